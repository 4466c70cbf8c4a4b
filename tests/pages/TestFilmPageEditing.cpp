/*
 * Drives the film page through its real dialogs, then checks both the stored film and what the
 * page shows. Each test arms an OnModal handler for the dialog it expects and then runs a command
 * on the main window; the handler types and clicks in the open dialog. A handler whose click leads
 * to a further dialog arms the handler for that one first. Store, lists, view state, hooks and
 * lock timing are shared by the whole process, so they are reset in SetUp, in TearDown or at the
 * end of the test that changed them.
 */
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/FilmFilter.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/PersonList.h"
#include "catalogue/ui/StoreWrite.h"
#include "editing/FilmEditDialog.h"
#include "editing/MasterDataEntryDialog.h"
#include "editing/NewFilmWizard.h"
#include "pages/FilmPage.h"
#include "pages/RegisterPages.h"
#include "platform/gui/StandardControls.h"
#include "platform/Messages.h"
#include "platform/SharedFile.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "shell/ViewState.h"
#include "store/BlockStore.h"
#include "support/OnModal.h"
#include "support/TempFolder.h"
#include "texts/Texts.h"
#include "toolkit/CardView.h"
#include "toolkit/CoverList.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/Palette.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

// The film page's "Neu" and "Bearbeiten" open the wizard and the edit dialog and show
// what they stored.
class FilmPageEditingTest : public ::testing::Test
{
protected:
    // The order matters: the program folder is set before the data path is asked for, and an old
    // store file is deleted before PrepareCatalogue runs. The assertion on defaultsCreated makes
    // sure that a test starts from a new catalogue and not from a left-over one.
    void SetUp() override
    {
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        TheStore().DeleteStoreFile();
        ApplyStartupPalette();
        ASSERT_TRUE(PrepareCatalogue().defaultsCreated);
        TheGroupList().LoadGroups();
        ThePersonList().LoadPersons();
        Film film;
        film.number = "1";
        film.title = "Apfel";
        ASSERT_TRUE(film.Insert(true));
        // The id is read only after Insert has stored the film; the tests find its row by this id
        // and not by a row number.
        apfel = film.id;
        // The view state outlives a test, so a search or tab chosen by an earlier one would
        // otherwise decide which films are listed here.
        TheViewState() = ViewState();
        RegisterCataloguePages();
        // Answers a message box with OK at once, so that no test waits for a user. Tests that need
        // the text replace this hook with one that records it.
        SetMessageBoxHook([](const std::string&, unsigned) -> std::optional<int> { return IDOK; });
        frame = std::make_unique<MainWindow>();
        frame->resize(1000, 640);
        frame->show();
    }
    void TearDown() override
    {
        // The window goes first, while the lists and the store its page works with are still in
        // place.
        frame.reset();
        SetMessageBoxHook(nullptr);
        TheGroupList().Clear();
        ThePersonList().Clear();
        TheStore().DeleteStoreFile();
        SetProgramFolder("");
    }
    // Shows a page and lets the queued events run, so the page has settled before a test looks at
    // it. The result is null when the shown page is not a FilmPage, so callers check it before
    // use.
    FilmPage* Open(int page)
    {
        EXPECT_TRUE(frame->ShowPage(page));
        QApplication::processEvents();
        return dynamic_cast<FilmPage*>(frame->Page());
    }

    TempFolder folder;
    std::unique_ptr<MainWindow> frame;
    uint32_t apfel = 0;
};

TEST_F(FilmPageEditingTest, NewFilmByHandIsAddedAndSelectedAndTheWizardComesAgain)
{
    FilmPage* page = Open(kPageFilmList);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(frame->CommandEnabled(cmd::kNewFilm));
    int wizards = 0;
    // Three handlers are nested in the order the dialogs appear: wizard, edit dialog, wizard
    // again. Each inner one is armed before the click that opens its dialog; armed later, it would
    // miss it.
    OnModal<NewFilmWizard>([&](NewFilmWizard* wizard) {
        ++wizards;
        OnModal<FilmEditDialog>([&](FilmEditDialog* edit) {
            edit->SelectTab(0);
            QTest::keyClicks(edit->Item(FilmEditDialog::kTitle), "Birne");
            // The wizard opens again for the next film: close it then.
            OnModal<NewFilmWizard>([&](NewFilmWizard* again) {
                ++wizards;
                QTest::mouseClick(again->Item(2), Qt::LeftButton);
            });
            QTest::mouseClick(edit->Item(1), Qt::LeftButton);
        });
        SendMessage(wizard, WM_COMMAND, MakeWParam(NewFilmWizard::kManualLink, BN_CLICKED), 0);
    });
    frame->RunCommand(cmd::kNewFilm);
    QApplication::processEvents();
    EXPECT_EQ(wizards, 2);
    // "Apfel" from SetUp and the new "Birne". The one selected row must be the new film, which is
    // proved by loading it from the store by its id.
    ASSERT_EQ(page->List()->ItemCount(), 2);
    const std::vector<uint32_t> selected = page->SelectedFilms();
    ASSERT_EQ(selected.size(), 1u);
    Film film;
    ASSERT_TRUE(film.Load(selected[0]));
    EXPECT_EQ(film.title, "Birne");
}

TEST_F(FilmPageEditingTest, EditRefreshesTheRowAndCancelStoresNothing)
{
    FilmPage* page = Open(kPageFilmList);
    ASSERT_NE(page, nullptr);
    page->List()->SelectOnly(page->List()->FindItemByData(apfel));
    QApplication::processEvents();
    ASSERT_TRUE(frame->CommandEnabled(cmd::kEditFilm));
    // Cancel comes first on purpose: the stored title must still be "Apfel" after it. With OK
    // first, "Apfelkuchen" would already be stored and the cancel round could prove nothing.
    for (bool ok : {false, true}) {
        OnModal<FilmEditDialog>([ok](FilmEditDialog* edit) {
            edit->SelectTab(0);
            SetWindowText(edit->Item(FilmEditDialog::kTitle), "Apfelkuchen");
            // Item 1 is the OK button and item 2 is Cancel, the usual IDOK and IDCANCEL values.
            QTest::mouseClick(edit->Item(ok ? 1 : 2), Qt::LeftButton);
        });
        frame->RunCommand(cmd::kEditFilm);
        QApplication::processEvents();
        Film film;
        ASSERT_TRUE(film.Load(apfel));
        EXPECT_EQ(film.title, ok ? "Apfelkuchen" : "Apfel");
    }
    const int row = page->List()->FindItemByData(apfel);
    bool shown = false;
    // Looks through all columns, so the test does not depend on where the title stands. The old
    // title "Apfel" cannot match, since the longer "Apfelkuchen" is searched for.
    for (int c = 0; c < page->List()->ColumnCount(); ++c)
        shown = shown || page->List()->ItemText(row, c).find("Apfelkuchen") != std::string::npos;
    EXPECT_TRUE(shown);
}

// A film that cannot be stored because another workstation holds the catalogue's header
// is reported; the dialog stays open with what was typed and stores it once the lock is
// gone.
TEST_F(FilmPageEditingTest, LockedCatalogueIsReportedAndTheDialogStays)
{
    InstallMessageBox();
    InstallLockWaitDisplay();
    // Much smaller values than the 500 and 5000 set again at the end, since this test runs into a
    // lock on purpose.
    SharedFile::SetLockTiming(2, 30);
    std::vector<std::string> boxes;
    SetMessageBoxHook([&](const std::string& text, unsigned) -> std::optional<int> {
        boxes.push_back(text);
        return IDOK;
    });
    // A second handle on the same store file plays the other workstation. It locks nothing until a
    // handler calls LockRange.
    SharedFile other;
    ASSERT_TRUE(other.Open(DataPath("flimo3.vdt")));
    FilmPage* page = Open(kPageFilmList);
    ASSERT_NE(page, nullptr);
    for (bool edit : {true, false}) {
        SCOPED_TRACE(edit ? "edit" : "new by hand");
        // Without this the report from the edit round would still be in the list and would count
        // for the second round as well.
        boxes.clear();
        bool stayed = false, reported = false;
        OnModal<FilmEditDialog>([&](FilmEditDialog* d) {
            if (!edit) // the wizard comes again after the film: close it then
                OnModal<NewFilmWizard>([](NewFilmWizard* again) { QTest::mouseClick(again->Item(2), Qt::LeftButton); });
            d->SelectTab(0);
            SetWindowText(d->Item(FilmEditDialog::kTitle), "Gesperrt");
            // The lock is taken only now, after the dialog has opened and the title is typed, so
            // that storing is the step that meets it. ASSERT_TRUE can stand here because the
            // lambda returns void; on failure it leaves the lambda, not the test.
            ASSERT_TRUE(other.LockRange(0, 256));
            QTest::mouseClick(d->Item(1), Qt::LeftButton);
            // Noted while the lock is still held. The second click below stores the film and
            // closes the dialog, so this could not be checked afterwards.
            stayed = d->isVisible() && d->ItemText(FilmEditDialog::kTitle) == "Gesperrt";
            for (const std::string& b : boxes)
                reported = reported || b.find(LoadText(290)) != std::string::npos;
            ASSERT_TRUE(other.UnlockRange(0, 256));
            QTest::mouseClick(d->Item(1), Qt::LeftButton);
        });
        if (edit) {
            page->List()->SelectOnly(page->List()->FindItemByData(apfel));
            QApplication::processEvents();
            frame->RunCommand(cmd::kEditFilm);
        } else {
            OnModal<NewFilmWizard>([](NewFilmWizard* wizard) {
                SendMessage(wizard, WM_COMMAND, MakeWParam(NewFilmWizard::kManualLink, BN_CLICKED), 0);
            });
            frame->RunCommand(cmd::kNewFilm);
        }
        QApplication::processEvents();
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(reported);
        const std::vector<uint32_t> selected = page->SelectedFilms();
        ASSERT_EQ(selected.size(), 1u);
        Film film;
        ASSERT_TRUE(film.Load(selected[0]));
        EXPECT_EQ(film.title, "Gesperrt");
        // Both rounds store the title "Gesperrt", so only the id tells them apart: the edit round
        // must keep the old film, the other must have made a new one.
        EXPECT_EQ(selected[0] == apfel, edit);
    }
    SharedFile::SetLockTiming(500, 5000);
    SharedFile::SetLockWaitHook(nullptr);
    SetMessageSink(nullptr);
}

// A genre added in the edit dialog while another workstation holds the catalogue's header
// is reported instead of vanishing without a word.
TEST_F(FilmPageEditingTest, LockedCatalogueIsReportedForAGenreAddedInTheEditDialog)
{
    InstallMessageBox();
    InstallLockWaitDisplay();
    SharedFile::SetLockTiming(2, 30);
    std::vector<std::string> boxes;
    SetMessageBoxHook([&](const std::string& text, unsigned) -> std::optional<int> {
        boxes.push_back(text);
        return IDOK;
    });
    SharedFile other;
    ASSERT_TRUE(other.Open(DataPath("flimo3.vdt")));
    FilmPage* page = Open(kPageFilmList);
    ASSERT_NE(page, nullptr);
    page->List()->SelectOnly(page->List()->FindItemByData(apfel));
    QApplication::processEvents();
    int rowsBefore = -1, rowsAfter = -1;
    OnModal<FilmEditDialog>([&](FilmEditDialog* d) {
        d->SelectTab(1);
        rowsBefore = d->List(FilmEditDialog::kGenres)->ItemCount();
        OnModal<MasterDataEntryDialog>([&](MasterDataEntryDialog* entry) {
            SetWindowText(entry->Item(MasterDataEntryDialog::kName), "Gesperrt");
            // Locked just before OK, so the genre dialog has opened normally and only storing the
            // new entry fails.
            ASSERT_TRUE(other.LockRange(0, 256));
            QTest::mouseClick(entry->Item(1), Qt::LeftButton);
        });
        SendMessage(d, WM_COMMAND, MakeWParam(FilmEditDialog::kAdd, BN_CLICKED), 0);
        // Counted after SendMessage has come back and before the unlock: the genre that was not
        // stored must not appear as a row either.
        rowsAfter = d->List(FilmEditDialog::kGenres)->ItemCount();
        ASSERT_TRUE(other.UnlockRange(0, 256));
        QTest::mouseClick(d->Item(2), Qt::LeftButton);
    });
    frame->RunCommand(cmd::kEditFilm);
    QApplication::processEvents();
    EXPECT_EQ(rowsAfter, rowsBefore);
    bool reported = false;
    for (const std::string& b : boxes)
        reported = reported || b.find(LoadText(290)) != std::string::npos;
    EXPECT_TRUE(reported);
    SharedFile::SetLockTiming(500, 5000);
    SharedFile::SetLockWaitHook(nullptr);
    SetMessageSink(nullptr);
}

} // namespace

// Runs the same steps in list and gallery. The films of the first round stay in the store, so each
// round compares with its own count taken beforehand, and the page number in the title keeps the
// matching titles apart.
TEST_F(FilmPageEditingTest, NewFilmOnTheSearchTabIsShownOnlyWhenItMatches)
{
    TheViewState().search.byText = true;
    TheViewState().search.titleText = "Apfel";
    for (int mode : {kPageFilmList, kPageGallery}) {
        SCOPED_TRACE(mode);
        FilmPage* page = Open(mode);
        ASSERT_NE(page, nullptr);
        page->SelectTab(kTabSearch);
        const size_t before = page->ListMode() ? static_cast<size_t>(page->List()->ItemCount())
                                               : static_cast<size_t>(page->Grid()->CardCount());
        // Two films by hand: one that does not match the search and one that does.
        std::vector<std::string> titles = {"Birne", "Apfelmus " + std::to_string(mode)};
        // Arms the handlers for one film and calls itself for the next. With two titles the wizard
        // opens three times: twice it leads to the edit dialog, and the third time the list is
        // empty and Cancel ends the chain. The std::function is captured by reference, so it must
        // live until RunCommand returns.
        std::function<void()> next = [&] {
            OnModal<NewFilmWizard>([&](NewFilmWizard* wizard) {
                if (titles.empty()) {
                    QTest::mouseClick(wizard->Item(2), Qt::LeftButton);
                    return;
                }
                const std::string title = titles.front();
                titles.erase(titles.begin());
                // The title is captured by value: it is a local of the wizard's handler and has
                // already been taken out of the list.
                OnModal<FilmEditDialog>([&, title](FilmEditDialog* edit) {
                    edit->SelectTab(0);
                    QTest::keyClicks(edit->Item(FilmEditDialog::kTitle), QString::fromStdString(title));
                    // Must come before the OK click, because storing the film brings up the next
                    // wizard.
                    next();
                    QTest::mouseClick(edit->Item(1), Qt::LeftButton);
                });
                SendMessage(wizard, WM_COMMAND, MakeWParam(NewFilmWizard::kManualLink, BN_CLICKED), 0);
            });
        };
        next();
        frame->RunCommand(cmd::kNewFilm);
        QApplication::processEvents();
        const size_t shown = page->ListMode() ? static_cast<size_t>(page->List()->ItemCount())
                                              : static_cast<size_t>(page->Grid()->CardCount());
        // Two films were added but only "Apfelmus" matches the search. If one film was shown
        // before, two are shown now and the count line reads "2 Filme"; "Birne" must not be
        // counted.
        EXPECT_EQ(shown, before + 1);
        EXPECT_EQ(page->ItemText(FilmPage::kCountLine), "<b>" + std::to_string(shown) + " Filme");
        for (uint32_t id : page->SelectedFilms()) {
            Film film;
            ASSERT_TRUE(film.Load(id));
            // rfind with position 0 looks only at the start of the title, so the result is 0 for
            // "Apfelmus ..." and npos for "Birne".
            EXPECT_EQ(film.title.rfind("Apfelmus", 0), 0u) << film.title;
        }
    }
}
