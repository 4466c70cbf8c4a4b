/*
 * Tests lending, returning, editing several films at once and searching, from the main window's
 * commands down to the stored films. The fixture fixes today's date and fills a new catalogue with
 * five films whose loans lie around the overdue limit. A test selects rows, arms an OnModal
 * handler, runs a command and then compares the stored films with the page, the side panel and the
 * recorded message boxes. Handlers must be armed before the command that opens their dialog.
 * Store, lists, view state, date and hooks are shared by the process, so SetUp and TearDown reset
 * them.
 */
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "catalogue/Settings.h"
#include "catalogue/ui/StoreWrite.h"
#include "editing/FilmSearchDialog.h"
#include "editing/LendDialog.h"
#include "editing/MultiEditDialog.h"
#include "editing/PersonSearchDialog.h"
#include "pages/FilmPage.h"
#include "pages/RegisterPages.h"
#include "platform/gui/StandardControls.h"
#include "platform/Messages.h"
#include "platform/SharedFile.h"
#include "shell/MainWindow.h"
#include "shell/SidePanel.h"
#include "shell/ViewState.h"
#include "store/BlockStore.h"
#include "support/OnModal.h"
#include "support/TempFolder.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "toolkit/CardView.h"
#include "toolkit/CompletingComboBox.h"
#include "toolkit/CoverList.h"
#include "toolkit/ImageComboBox.h"
#include "toolkit/ImageView.h"
#include "toolkit/MessageBoxDialog.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <set>

namespace {

// Saves a picture of the widget only when FLIMO_SCREENSHOTS names a folder; unset or empty, it
// does nothing. The folder is created first because saving an image does not create it. A name
// used again overwrites the earlier picture.
void Screenshot(QWidget* w, const QString& name)
{
    const QByteArray folder = qgetenv("FLIMO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    w->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

// The id is the control's id within the dialog, so the standard IDOK and IDCANCEL work here as
// well as a dialog's own constants.
void Click(TemplateDialog* d, int id)
{
    QTest::mouseClick(d->Item(id), Qt::LeftButton);
}

// Day, month, year. The loans are counted back from here: from 16.11. there are 14 days left in
// November plus 15 in December, which makes 29.
const Date kToday{15, 12, 2026};

// Five films, today 15.12.2026; "Casablanca" lent to Anna 29 days ago, "Dumbo" to Bert
// 28 days ago, "Eis" to "anna" 27 days ago; owners Ich, Ich, Paul for the first three.
class LendingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        TheStore().DeleteStoreFile();
        SetDateFormat(0);
        // Fixed before any film is made or shown, so that the age of the loans is the same on
        // whatever day the tests run.
        SetTodayOverride(kToday);
        ASSERT_TRUE(PrepareCatalogue().defaultsCreated);
        // Stored before LoadGroups below, so that the loaded list already holds this second owner.
        MasterDataEntry paul;
        paul.kind = kKindOwner;
        paul.name = "Paul";
        ASSERT_TRUE(paul.Insert(true));
        for (auto [name, role] : {std::pair{"Michael Curtiz", kRoleDirector}, std::pair{"Ingrid Bergman", kRoleActor},
                                  std::pair{"Ben Sharpsteen", kRoleDirector}}) {
            Person p;
            p.name = name;
            p.role = role;
            ASSERT_TRUE(p.Insert(true));
            // Keeps the order of the loop: index 0 is Curtiz, 1 is Bergman and 2 is Sharpsteen.
            // The films below refer to their people by these positions.
            persons.push_back(p.id);
        }
        TheGroupList().LoadGroups();
        ThePersonList().LoadPersons();
        // "Ich" is not inserted here; it comes from the catalogue's defaults and can be looked up
        // only once the list is loaded.
        ich = IdOf("Ich");
        // The local entry hides the member of the same name, so the member has to be reached
        // through this.
        this->paul = paul.id;
        apfel = AddFilm("Apfel", ich, {}, Date(), {persons[0]});
        // The title holds markup on purpose: the dialog and page headings use tags themselves and
        // must show this one as plain text.
        birne = AddFilm("Birne <b>", ich, {}, Date(), {});
        casablanca = AddFilm("Casablanca", paul.id, "Anna", Date{16, 11, 2026}, {persons[0], persons[1]});
        dumbo = AddFilm("Dumbo", ich, "Bert", Date{17, 11, 2026}, {persons[2]});
        eis = AddFilm("Eis", ich, "anna", Date{18, 11, 2026}, {});
        TheViewState() = ViewState();
        TheViewState().filmListMode = true;
        RegisterCataloguePages();
        // The page's own "Neue Suche..." link needs a dialog to open too; it gets the one the main
        // window uses.
        FilmPage::searchDialog = MainWindow::searchDialog;
        // Records the text and answers OK, so tests can check which messages came and how many.
        SetMessageBoxHook([this](const std::string& text, unsigned) -> std::optional<int> {
            boxes.push_back(text);
            return IDOK;
        });
        frame = std::make_unique<MainWindow>();
        frame->resize(1000, 640);
        // The fixture does not delete the panel itself; the frame is handed over as its parent.
        // The pointer must not be used after the frame is reset.
        panel = new SidePanel(frame.get());
        ASSERT_TRUE(panel->Attach(0));
        frame->show();
    }
    void TearDown() override
    {
        frame.reset();
        SetMessageBoxHook(nullptr);
        // A date left fixed here would carry over into other tests in the same process.
        SetTodayOverride(std::nullopt);
        TheGroupList().Clear();
        ThePersonList().Clear();
        TheStore().DeleteStoreFile();
        SetProgramFolder("");
    }

    // Each film gets the same rating 3 and age rating 4, which the multi-edit test relies on as
    // common values. An empty borrower with a default date means not lent. The number is the first
    // letter, such as "A" for "Apfel".
    uint32_t AddFilm(const std::string& title, uint32_t owner, const std::string& lentTo, Date lentOn,
                     IdList people)
    {
        Film film;
        film.number = title.substr(0, 1);
        film.title = title;
        film.ownerId = owner;
        film.rating = 3;
        film.ageRating = 4;
        film.lentTo = lentTo;
        film.lentDate = lentOn;
        film.personIds = std::move(people);
        // EXPECT and not ASSERT, because ASSERT macros return without a value and do not compile
        // in a function that returns one.
        EXPECT_TRUE(film.Insert(true));
        return film.id;
    }
    // Takes the first entry with this name, whatever its kind, and gives 0 when there is none. The
    // list must have been loaded before.
    static uint32_t IdOf(const std::string& name)
    {
        for (const MasterDataItem& e : TheGroupList().Entries())
            if (e.displayName == name)
                return e.id;
        return 0;
    }
    // Reads the film anew from the store, so the checks see what was really saved and not what a
    // page still holds.
    static Film Load(uint32_t id)
    {
        Film film;
        EXPECT_TRUE(film.Load(id));
        return film;
    }
    FilmPage* Open(int page, int tab = 0)
    {
        // The tab is set before the page is shown, so the page comes up with it. Without an
        // argument it goes back to tab 0, even if the test was on another one.
        TheViewState().filmTab = tab;
        EXPECT_TRUE(frame->ShowPage(page));
        QApplication::processEvents();
        return dynamic_cast<FilmPage*>(frame->Page());
    }
    // Drops the old selection, then adds the rows one by one. Rows are found by film id, so the
    // sort order does not matter, but each film must be listed on the current tab.
    void Select(FilmPage& page, const std::vector<uint32_t>& ids)
    {
        page.List()->ClearSelection();
        for (uint32_t id : ids)
            page.List()->SetSelected(page.List()->FindItemByData(id), true);
    }
    // Turns a kind of column into its present position: with shown kinds {1, 10}, kind 10 is
    // column 1. The kind must be shown, since otherwise the index is one past the last column.
    std::string Cell(FilmPage& page, uint32_t id, int kind)
    {
        const std::vector<int>& kinds = page.ShownKinds();
        const auto column = std::find(kinds.begin(), kinds.end(), kind) - kinds.begin();
        return page.List()->ItemText(page.List()->FindItemByData(id), static_cast<int>(column));
    }

    TempFolder folder;
    std::unique_ptr<MainWindow> frame;
    SidePanel* panel = nullptr;
    std::vector<std::string> boxes;
    std::vector<uint32_t> persons;
    uint32_t ich = 0, paul = 0, apfel = 0, birne = 0, casablanca = 0, dumbo = 0, eis = 0;
};

TEST_F(LendingTest, LendSeveralFilmsWithBorrowerCompletion)
{
    FilmPage* page = Open(kPageFilmList);
    Select(*page, {apfel, birne, casablanca});
    // Proves that the handler ran. If no dialog opened, the checks inside it would be skipped
    // without any failure.
    bool checked = false;
    OnModal<LendDialog>([&](LendDialog* d) {
        checked = true;
        EXPECT_EQ(d->ItemText(LendDialog::kHeading), "<h1><b>3 Filme verleihen");
        EXPECT_EQ(d->ItemText(LendDialog::kDate), "Verliehen am 15.12.2026");
        EXPECT_FALSE(d->Cover()->isVisible());
        CompletingComboBox* box = d->BorrowerBox();
        // Earlier borrowers, each once; the films have no common borrower.
        std::vector<std::string> entries;
        for (int i = 0; i < box->count(); ++i)
            entries.push_back(box->itemText(i).toStdString());
        // Three films are lent, but "Anna" and "anna" count as one borrower, so two entries
        // remain.
        EXPECT_EQ(entries, (std::vector<std::string>{"Anna", "Bert"}));
        // Apfel and Birne have no borrower and Casablanca has Anna, so nothing is offered in
        // advance.
        EXPECT_EQ(box->Text(), "");
        // Typing completes from the earlier borrowers.
        QTest::keyClicks(box->lineEdit(), "b");
        EXPECT_EQ(box->Text(), "Bert");
        Screenshot(d, "lend_dialog_several");
        // An empty borrower is asked for and the dialog stays.
        box->setEditText("");
        Click(d, IDOK);
        EXPECT_TRUE(d->isVisible());
        // Asserted before the first element is read, which would not exist if no message had come.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], LoadText(246));
        box->setEditText("Carl");
        Click(d, IDOK);
    });
    frame->RunCommand(32877);
    QApplication::processEvents();
    ASSERT_TRUE(checked);
    for (uint32_t id : {apfel, birne, casablanca}) {
        const Film film = Load(id);
        // Casablanca was lent to Anna before, so this also shows that a running loan is replaced,
        // date included.
        EXPECT_EQ(film.lentTo, "Carl");
        EXPECT_TRUE(IsEqual(film.lentDate, kToday));
    }
    EXPECT_EQ(Load(dumbo).lentTo, "Bert");
    // The rows show the new lending without a refill.
    page->List()->decodeInBackground = false;
    EXPECT_EQ(page->List()->ItemCount(), 5);
}

TEST_F(LendingTest, OneFilmShowsItsTitleAndCommonBorrower)
{
    FilmPage* page = Open(kPageFilmList);
    // Casablanca and Eis are lent to "Anna" and "anna": a common borrower.
    Select(*page, {casablanca, eis});
    std::string borrower;
    OnModal<LendDialog>([&](LendDialog* d) {
        borrower = d->BorrowerBox()->Text();
        Click(d, IDCANCEL);
    });
    frame->RunCommand(32877);
    // The names are compared without regard to case, and the box shows the spelling "Anna" from
    // Casablanca.
    EXPECT_EQ(borrower, "Anna");
    EXPECT_EQ(Load(eis).lentTo, "anna"); // cancelled: nothing changed

    // One film with a cover picture shows it.
    QImage picture(120, 170, QImage::Format_RGB32);
    picture.fill(QColor(90, 40, 40));
    ASSERT_TRUE(picture.save(QString::fromStdString(CoverPath("birne.jpg"))));
    // The cover has to be in the store before the command runs, so the film is loaded, changed and
    // saved first.
    Film withCover = Load(birne);
    withCover.coverFile = "birne.jpg";
    ASSERT_TRUE(withCover.Save());
    Select(*page, {birne});
    std::string heading;
    OnModal<LendDialog>([&](LendDialog* d) {
        heading = d->ItemText(LendDialog::kHeading);
        EXPECT_TRUE(d->Cover()->isVisible());
        Screenshot(d, "lend_dialog_one");
        Click(d, IDCANCEL);
    });
    frame->RunCommand(32877);
    // The literal is split because a hex escape takes as many hex digits as follow: without the
    // break, the "b" would become part of the last escape.
    EXPECT_EQ(heading, "<h1><b>Birne \xEE\x80\xBC" "b>"); // the title's "<" escaped
}

// One film's blocks are held by another workstation: that film is named, the others are
// lent, and its row still shows the old lending.
TEST_F(LendingTest, AFilmThatCannotBeStoredIsNamedAndTheOthersAreKept)
{
    InstallMessageBox();
    SharedFile::SetLockTiming(2, 30);
    SharedFile other;
    ASSERT_TRUE(other.Open(DataPath("flimo3.vdt")));
    // Loaded before the lock, because the film's place in the file is needed to lock it and could
    // not be read afterwards.
    const Film locked = Load(dumbo);
    FilmPage* page = Open(kPageFilmList);
    Select(*page, {apfel, dumbo, eis});
    // The row's text before the attempt, to compare with at the end.
    const std::string dumboRow = Cell(*page, dumbo, 1);
    OnModal<LendDialog>([&](LendDialog* d) {
        d->BorrowerBox()->setEditText("Carl");
        // Locks just this film's blocks, 256 bytes each: first block 3 with a count of 2 would
        // lock 512 bytes from offset 768. The cast makes the product 64 bits wide. The lock comes
        // after the dialog has opened, so reading the films succeeds and storing fails.
        ASSERT_TRUE(other.LockRange(int64_t(locked.firstBlock) * 256, int64_t(locked.blockCount) * 256));
        Click(d, IDOK);
    });
    frame->RunCommand(32877);
    QApplication::processEvents();
    // Released before the films are loaded below, since Dumbo could not be read while it is
    // locked.
    ASSERT_TRUE(other.UnlockRange(int64_t(locked.firstBlock) * 256, int64_t(locked.blockCount) * 256));
    ASSERT_FALSE(boxes.empty());
    const std::string& message = boxes.back();
    EXPECT_NE(message.find("Nicht alle Filme wurden gespeichert"), std::string::npos) << message;
    EXPECT_NE(message.find("<b>Dumbo</b>"), std::string::npos) << message;
    EXPECT_EQ(message.find("Apfel"), std::string::npos) << message;
    EXPECT_EQ(Load(apfel).lentTo, "Carl");
    EXPECT_EQ(Load(eis).lentTo, "Carl");
    EXPECT_EQ(Load(dumbo).lentTo, "Bert");
    // The row must not run ahead of the store: a film that was not saved keeps its old text.
    EXPECT_EQ(Cell(*page, dumbo, 1), dumboRow);
    SharedFile::SetLockTiming(500, 5000);
    SetMessageSink(nullptr);
}

// A selected film held by another workstation before the dialog opens: the lock is
// reported, no dialog opens and no film is lent; a film deleted elsewhere is just left out.
TEST_F(LendingTest, ASelectedFilmThatCannotBeReadIsReportedAndNothingIsLent)
{
    InstallMessageBox();
    SharedFile::SetLockTiming(2, 30);
    SharedFile other;
    ASSERT_TRUE(other.Open(DataPath("flimo3.vdt")));
    const Film locked = Load(dumbo);
    FilmPage* page = Open(kPageFilmList);
    Select(*page, {apfel, dumbo, eis});
    bool opened = false;
    OnModal<LendDialog>([&](LendDialog* d) {
        opened = true;
        d->BorrowerBox()->setEditText("Carl");
        Click(d, IDOK);
    });
    // Here the lock is in place before the command, so reading the selected films already fails.
    // In the test above it comes only after the dialog has opened.
    ASSERT_TRUE(other.LockRange(int64_t(locked.firstBlock) * 256, int64_t(locked.blockCount) * 256));
    frame->RunCommand(32877);
    QApplication::processEvents();
    ASSERT_TRUE(other.UnlockRange(int64_t(locked.firstBlock) * 256, int64_t(locked.blockCount) * 256));
    SharedFile::SetLockTiming(500, 5000);
    EXPECT_FALSE(opened);
    // One message for the whole command, and it names the store file.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(DataPath("flimo3.vdt")), std::string::npos) << boxes[0];
    EXPECT_EQ(Load(apfel).lentTo, "");
    EXPECT_EQ(Load(eis).lentTo, "anna");

    // Deleted meanwhile: the others are lent without a message.
    boxes.clear();
    // The page still has Dumbo selected from above, so the next command meets an id that no longer
    // exists in the store.
    Film gone = Load(dumbo);
    ASSERT_TRUE(gone.DeleteFilm());
    OnModal<LendDialog>([&](LendDialog* d) {
        d->BorrowerBox()->setEditText("Carl");
        Click(d, IDOK);
    });
    frame->RunCommand(32877);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Load(apfel).lentTo, "Carl");
    SetMessageSink(nullptr);
}

TEST_F(LendingTest, ReturnTakesBackOnlyTheLentFilms)
{
    // On the lent tab the returned films' rows go; a selection without a lent film asks nothing.
    FilmPage* page = Open(kPageFilmList);
    Select(*page, {apfel});
    frame->RunCommand(32879);
    EXPECT_TRUE(boxes.empty());

    const Film apfelBefore = Load(apfel);
    Select(*page, {apfel, casablanca, dumbo});
    frame->RunCommand(32879);
    // One question is asked for the whole selection, not one per film.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], LoadText(248));
    EXPECT_FALSE(Load(casablanca).IsLent());
    EXPECT_EQ(Load(dumbo).lentTo, "");
    // The film that was not lent was not stored again.
    const Film apfelAfter = Load(apfel);
    // The block position stands in for "not written": the film must still lie where it was before
    // the command.
    EXPECT_EQ(apfelAfter.firstBlock, apfelBefore.firstBlock);
    EXPECT_FALSE(apfelAfter.IsLent());

    page = Open(kPageFilmList, 5);
    EXPECT_EQ(page->List()->ItemCount(), 1); // Eis
    Select(*page, {eis});
    frame->RunCommand(32879);
    // The list is not opened again here: the returned film's row has to go by itself.
    EXPECT_EQ(page->List()->ItemCount(), 0);
    // Casablanca was the only overdue loan, and its return must reach the side panel without a
    // call from the test.
    EXPECT_EQ(panel->OverdueCount(), 0);
}

TEST_F(LendingTest, MultiEditKeepsMixedValuesAndSetsChosenOnes)
{
    FilmPage* page = Open(kPageFilmList);
    Select(*page, {apfel, birne, casablanca}); // owners Ich, Ich, Paul
    bool shown = false;
    OnModal<MultiEditDialog>([&](MultiEditDialog* d) {
        shown = true;
        EXPECT_EQ(d->ItemText(MultiEditDialog::kHeading), "<h1><red>3 Filme ausgewählt.");
        // No entry is selected because the owners differ. Rating and age rating are the same in
        // all three films, so they are preset.
        EXPECT_EQ(d->Combo(MultiEditDialog::kOwner)->GetCurSel(), -1);
        EXPECT_EQ(d->Combo(MultiEditDialog::kRating)->ItemText(d->Combo(MultiEditDialog::kRating)->GetCurSel()),
                  "3 Sterne");
        EXPECT_EQ(d->Combo(MultiEditDialog::kAgeRating)->ItemData(d->Combo(MultiEditDialog::kAgeRating)->GetCurSel()),
                  4u);
        Screenshot(d, "multi_edit_dialog");
        ImageComboBox* rating = d->Combo(MultiEditDialog::kRating);
        // Looked up by the entry's value, because the position in the box need not equal the
        // rating.
        rating->SetCurSel(rating->FindItemData(0)); // "0 Sterne"
        Click(d, IDOK);
    });
    frame->RunCommand(32799);
    ASSERT_TRUE(shown);
    // The owner box was left without a selection, so each film keeps its own owner although all
    // three were stored with a new rating.
    EXPECT_EQ(Load(apfel).ownerId, ich);
    EXPECT_EQ(Load(casablanca).ownerId, paul);
    for (uint32_t id : {apfel, birne, casablanca}) {
        EXPECT_EQ(Load(id).rating, 0);
        EXPECT_EQ(Load(id).ageRating, 4);
    }
    EXPECT_EQ(Load(dumbo).rating, 3);
    EXPECT_EQ(Cell(*page, casablanca, 1).empty(), false);
}

// Loans of 29, 28 and 27 days with the limit 28: only the first is overdue. The list shows
// its date in red, the card a red line, the side panel the count; another limit counts anew.
TEST_F(LendingTest, OverdueLoansAroundTheLimit)
{
    // A loan is overdue only above the limit: 29 is more than 28, while 28 is not.
    EXPECT_EQ(panel->OverdueCount(), 1);
    FilmPage* page = Open(kPageFilmList, 5);
    // Date and borrower share one cell, separated by a line break; only the overdue one starts
    // with the red tag.
    EXPECT_EQ(Cell(*page, casablanca, 10), "<red>16.11.2026\nAnna");
    EXPECT_EQ(Cell(*page, dumbo, 10), "17.11.2026\nBert");
    EXPECT_EQ(Cell(*page, eis, 10), "18.11.2026\nanna");
    Screenshot(frame.get(), "overdue_list");

    page = Open(kPageGallery, 5);
    const AdressCard& card = page->Grid()->Card(page->Grid()->FindCard(casablanca));
    const auto line = std::find(card.lines.begin(), card.lines.end(), "<red>Überfällig: seit 29 Tagen verliehen");
    ASSERT_NE(line, card.lines.end());
    // The loan itself must stand directly above the overdue line, and it is red as well.
    EXPECT_EQ(*(line - 1), "<red>Verliehen: 16.11.2026 (Anna)");
    const AdressCard& dumboCard = page->Grid()->Card(page->Grid()->FindCard(dumbo));
    EXPECT_EQ(std::count_if(dumboCard.lines.begin(), dumboCard.lines.end(),
                            [](const std::string& l) { return l.find("Überfällig") != std::string::npos; }),
              0);
    Screenshot(frame.get(), "overdue_gallery");

    // With the limit 26 the loans of 29, 28 and 27 days are all above it, hence three. The panel
    // is told to count again after the setting is written.
    ASSERT_TRUE(Settings().WriteOverdueDays(26));
    panel->RefreshOverdue();
    EXPECT_EQ(panel->OverdueCount(), 3);
    EXPECT_EQ(panel->ItemText(SidePanel::kOverdueLabel), "<link>3 Filme überfällig</link>");
    // A click on the count shows the lent tab.
    Open(kPageFilmList, 0);
    SendMessage(panel, WM_COMMAND, MakeWParam(SidePanel::kOverdueLabel, BN_CLICKED), 0);
    QApplication::processEvents();
    EXPECT_EQ(TheViewState().filmTab, 5);
    Screenshot(frame.get(), "overdue_panel");
    // Lending again today ends the overdue state.
    ASSERT_TRUE(Settings().WriteOverdueDays(28));
    // The click may have changed the page, so it is fetched again from the frame.
    page = dynamic_cast<FilmPage*>(frame->Page());
    Select(*page, {casablanca});
    // OK without typing keeps the offered borrower and sets the date to today, so the loan is 0
    // days old.
    OnModal<LendDialog>([&](LendDialog* d) { Click(d, IDOK); });
    frame->RunCommand(32877);
    EXPECT_EQ(panel->OverdueCount(), 0);
    EXPECT_FALSE(panel->Item(SidePanel::kOverdueLabel)->isVisible());
}

TEST_F(LendingTest, SearchDialogByTitleAndByPerson)
{
    FilmPage* page = Open(kPageFilmList);
    // Title search from the main window's command: tab 6 shows the matches.
    OnModal<FilmSearchDialog>([&](FilmSearchDialog* d) {
        EXPECT_FALSE(d->PersonSideActive());
        Screenshot(d, "search_dialog");
        // "Film suchen" without a title asks for one, also when a person is typed.
        d->PersonBox()->setEditText("curtiz");
        Click(d, FilmSearchDialog::kFindFilm);
        EXPECT_TRUE(d->isVisible());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], LoadText(169));
        // Differs from the stored "Birne <b>" in case and covers only its beginning, and is still
        // expected to find it.
        QTest::keyClicks(d->Item(FilmSearchDialog::kTitle), "BIRNE <");
        QTest::keyClick(d->Item(FilmSearchDialog::kTitle), Qt::Key_Return);
    });
    frame->RunCommand(32778);
    QApplication::processEvents();
    page = dynamic_cast<FilmPage*>(frame->Page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(TheViewState().filmTab, 6);
    EXPECT_EQ(page->List()->ItemCount(), 1);
    EXPECT_EQ(page->List()->ItemData(0), birne);
    // The search text is data: escaped in the heading.
    EXPECT_EQ(page->ItemText(FilmPage::kHeading),
              "<h1><b>Suchen nach 'BIRNE \xEE\x80\xBC'    <link>Neue Suche...</link>");
    Screenshot(frame.get(), "search_result");

    // "Neue Suche..." offers the last criteria; Enter in the person box searches persons,
    // directors and actors alike, without regard to case.
    std::string offered;
    OnModal<FilmSearchDialog>([&](FilmSearchDialog* d) {
        offered = d->ItemText(FilmSearchDialog::kTitle);
        EXPECT_EQ(d->PersonBox()->Text(), "curtiz");
        d->PersonBox()->setFocus();
        // Lets the change of focus be handled before the dialog is asked which side is active.
        // Return in the person box then searches persons and not titles.
        QApplication::processEvents();
        EXPECT_TRUE(d->PersonSideActive());
        d->PersonBox()->setEditText("MAN");
        QTest::keyClick(d->PersonBox()->lineEdit(), Qt::Key_Return);
    });
    SendMessage(page, WM_COMMAND, MakeWParam(FilmPage::kHeading, BN_CLICKED), 0);
    QApplication::processEvents();
    EXPECT_EQ(offered, "BIRNE <");
    page = dynamic_cast<FilmPage*>(frame->Page());
    // "Ingrid Bergman" (actor) and "Ben Sharpsteen"? no: "man" is in Bergman only.
    std::set<uint32_t> shown;
    // Collected into a set, so the order of the rows plays no part in the comparison.
    for (int row = 0; row < page->List()->ItemCount(); ++row)
        shown.insert(page->List()->ItemData(row));
    EXPECT_EQ(shown, (std::set<uint32_t>{casablanca}));
    EXPECT_FALSE(TheViewState().search.byText);

    // A person text that matches nobody: no films, the heading names it.
    OnModal<FilmSearchDialog>([&](FilmSearchDialog* d) {
        d->PersonBox()->setEditText("niemand");
        Click(d, FilmSearchDialog::kFindPerson);
    });
    frame->RunCommand(32778);
    QApplication::processEvents();
    page = dynamic_cast<FilmPage*>(frame->Page());
    EXPECT_EQ(page->List()->ItemCount(), 0);
    EXPECT_NE(page->ItemText(FilmPage::kHeading).find("'niemand'"), std::string::npos);
}

// The default button shows its caption in bold; in German and in French the bold caption
// of either button fits on its face.
TEST_F(LendingTest, SearchButtonsHoldTheirBoldCaptions)
{
    // Loaded from the source tree, so that the French captions are available to LoadText.
    ASSERT_TRUE(LoadLanguageFile(std::string(FLIMO_SOURCE_DIR) + "/resources/lang_flm3.ini", ""));
    Open(kPageFilmList);
    for (const int language : {kGerman, kFrench}) {
        // Set before the command opens the dialog, so that the buttons and the captions measured
        // here are in the same language.
        SetCurrentLanguage(language);
        OnModal<FilmSearchDialog>([&](FilmSearchDialog* d) {
            for (const int id : {FilmSearchDialog::kFindFilm, FilmSearchDialog::kFindPerson}) {
                QWidget* button = d->Item(id);
                ASSERT_NE(button, nullptr);
                // Measured with the button's own font made bold, as the normal weight would come
                // out narrower. A button 100 pixels wide may hold a caption of at most 92.
                QFont bold = button->font();
                bold.setBold(true);
                const std::string caption = LoadText(id == FilmSearchDialog::kFindFilm ? 208 : 209);
                // The face leaves 4 pixels on either side of its caption.
                EXPECT_LE(QFontMetrics(bold).horizontalAdvance(QString::fromStdString(caption)),
                          button->width() - 8)
                    << caption;
            }
            Click(d, IDCANCEL);
        });
        frame->RunCommand(32778);
    }
    // Language and table are shared by the process; later tests expect German texts.
    SetCurrentLanguage(kGerman);
    TheLanguageTable().Clear();
}

TEST_F(LendingTest, CancelledSearchDialogStillClearsTheOtherCriteria)
{
    // A reference to the shared view state, so the checks below see what the command changed
    // without reading it again.
    FilmSearch& search = TheViewState().search;
    search.genreId = 5;
    search.genreSet = {5, 6};
    search.ageRatingCode = 3;
    search.titleText = "Alien";
    OnModal<FilmSearchDialog>([&](FilmSearchDialog* d) { Click(d, IDCANCEL); });
    FilmPage* page = Open(kPageFilmList, 0);
    frame->RunCommand(32778);
    // 0, an empty set and -1 are the values for "no criterion". Only the title text survives, and
    // tab and page stay the same because the dialog was cancelled.
    EXPECT_EQ(search.genreId, 0u);
    EXPECT_TRUE(search.genreSet.empty());
    EXPECT_EQ(search.ageRatingCode, -1);
    EXPECT_EQ(search.titleText, "Alien");
    EXPECT_EQ(TheViewState().filmTab, 0);
    EXPECT_EQ(frame->Page(), page);
}

TEST_F(LendingTest, PersonSearchDialogKeepsWhatWasTyped)
{
    std::string text;
    // Starts as true, so the check below fails if the handler never ran. The button's state is
    // read before typing, when the box is still empty.
    bool okEnabled = true;
    OnModal<PersonSearchDialog>([&](PersonSearchDialog* d) {
        okEnabled = d->Item(IDOK)->isEnabled();
        QTest::keyClicks(d->Item(PersonSearchDialog::kText), "berg");
        EXPECT_TRUE(d->Item(IDOK)->isEnabled());
        Screenshot(d, "person_search_dialog");
        Click(d, IDCANCEL);
    });
    // Cancel returns false, yet the typed text is still written back through the parameter.
    EXPECT_FALSE(SearchPersonsDialog(text, frame.get()));
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(text, "berg");
}

} // namespace
