/*
 * Runs the new-film wizard from the search text to the stored film against a local server with a
 * small catalogue of its own. Answers arrive asynchronously, so a test starts a search, waits
 * until the wizard is idle and only then looks at its state, which moves from input over the list
 * to the preview. A single hit goes straight to the preview. The server is shared by the whole
 * suite, while host overrides and the youth protection release are global and are reset around
 * each test. Further tests check the preview markup, the cells of the result rows and the
 * reloading of film data in the edit dialog.
 */
#include "catalogue/FilmEdit.h"
#include "editing/FilmEditDialog.h"
#include "editing/FilmEditing.h"
#include "editing/NewFilmWizard.h"
#include "editing/OnlineWorker.h"
#include "editing/WizardTexts.h"
#include "EditingFixture.h"
#include "online/FilmDatabase.h"
#include "online/FilmDbServer.h"
#include "online/RawServer.h"
#include "options/YouthProtection.h"
#include "texts/Language.h"
#include "toolkit/ImageComboBox.h"
#include "toolkit/ImageView.h"
#include "toolkit/MarkupList.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLineEdit>
#include <thread>

namespace {

// The stand-in server's catalogue: two Metropolis films, one Casablanca, an indexed film,
// and a title with markup characters.
std::string WizardCatalogue()
{
    // The ids return in the tests: 11 as the onlineId of Casablanca, 12 in the double check and
    // the reload, 13 in the name of a cover file. "Metro" has to match two titles and "Casablanca"
    // one, so a further row with either word would change which state the wizard reaches.
    return "id\ttitle\tyear\trunningTime\tmpaa\tgenre\tdirector\timdbRating\timdbVotes\tdistributor\tindexed"
           "\n"
           "11\tCasablanca\t1942\t102\tPG\tDrama\tMichael Curtiz\t8.5\t1000\tWarner\t0\n"
           "12\tMetropolis\t1927\t153\tG\tScience Fiction\tFritz Lang\t8.3\t900\tUFA\t0\n"
           "13\tMetropolis Reloaded\t2001\t107\tPG-13\tAnimation\tRintaro\t7.3\t90\tToho\t0\n"
           "14\tGefährlicher Film\t1980\t90\tNC-17\tHorror\tJemand\t5.0\t10\tX\t1\n"
           "15\tTom & Jerry <b>Der Film</b>\t1992\t84\tG\tComedy\tPhil Roman\t5.0\t10\tX\t0\n";
}

// Extends the editing fixture with the server and with helpers to open the wizard, search and
// wait. The German and French databases are both redirected to the local server; a test that wants
// other behaviour replaces the override itself and leaves the clean-up to TearDown.
class WizardTest : public EditingTest
{
protected:
    static void SetUpTestSuite()
    {
        // The folder and the catalogue file have to exist before the server, which is given the
        // path of the file.
        catalogueFolder = std::make_unique<TempFolder>();
        TempFolder::write(catalogueFolder->file("films.tsv"), WizardCatalogue());
        server = std::make_unique<FilmDbServer>(catalogueFolder->file("films.tsv"));
    }
    static void TearDownTestSuite()
    {
        // The server goes first, since the file it was given lies in the folder.
        server.reset();
        catalogueFolder.reset();
    }
    void SetUp() override
    {
        EditingTest::SetUp();
        // A server without a port ends the test here, as a fatal failure in SetUp keeps the test
        // body from running.
        ASSERT_GT(server->Port(), 0);
        SetOnlineHostOverride(kSourceGerman, server->Host());
        SetOnlineHostOverride(kSourceFrench, server->Host());
        // The hook and the release outlive a single test. A release left over from an earlier one
        // would let the indexed film through without a question.
        NewFilmWizard::releaseYouthProtection = nullptr;
        ForgetIndexRelease();
    }
    void TearDown() override
    {
        // Requests still under way get up to five seconds to finish before the overrides and the
        // base fixture are taken down.
        WaitForWorkers(5000);
        SetOnlineHostOverride(kSourceGerman, "");
        SetOnlineHostOverride(kSourceFrench, "");
        NewFilmWizard::releaseYouthProtection = nullptr;
        ForgetIndexRelease();
        EditingTest::TearDown();
    }
    // Only starts the search and returns before the answer is there, so callers follow it with
    // WaitIdle. The text replaces what was in the field and must be long enough to enable the
    // button, otherwise the click does nothing.
    static void Search(NewFilmWizard* d, const std::string& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(d->Item(NewFilmWizard::kSearchText));
        edit->setText(QString::fromStdString(text));
        QTest::mouseClick(d->Item(NewFilmWizard::kSearch), Qt::LeftButton);
    }
    static bool WaitIdle(NewFilmWizard* d)
    {
        QElapsedTimer t;
        t.start();
        // qWait keeps the event loop running, which the wizard needs to receive its answer; a
        // plain sleep would block it. After ten seconds the loop gives up and the function returns
        // false, so callers wrap it in ASSERT_TRUE.
        while (d->Busy() && t.elapsed() < 10000)
            QTest::qWait(10);
        return !d->Busy();
    }
    std::unique_ptr<NewFilmWizard> Open()
    {
        auto d = std::make_unique<NewFilmWizard>();
        // EXPECT is used because the ASSERT macros only work in functions that return void.
        EXPECT_TRUE(d->Create());
        d->show();
        return d;
    }
    // Stores a film directly, past the wizard and its checks. With the default onlineId of 0 it is
    // not taken for a copy of an online film; a catalogue id makes it one.
    uint32_t AddFilm(const std::string& number, int32_t onlineId = 0)
    {
        Film film;
        film.number = number;
        film.title = "Vorhanden " + number;
        film.onlineId = onlineId;
        EXPECT_TRUE(film.Insert(true));
        return film.id;
    }

    static std::unique_ptr<TempFolder> catalogueFolder;
    static std::unique_ptr<FilmDbServer> server;
};
std::unique_ptr<TempFolder> WizardTest::catalogueFolder;
std::unique_ptr<FilmDbServer> WizardTest::server;

TEST_F(WizardTest, SearchListPreviewAndBack)
{
    auto d = Open();
    EXPECT_EQ(d->State(), NewFilmWizard::kInput);
    EXPECT_FALSE(d->Item(NewFilmWizard::kNext)->isVisible());
    EXPECT_EQ(d->ItemText(NewFilmWizard::kNumber), "1");
    auto* edit = qobject_cast<QLineEdit*>(d->Item(NewFilmWizard::kSearchText));
    // One letter leaves the search button disabled; with four more the text is "Metro" and the
    // button is enabled.
    QTest::keyClicks(edit, "M");
    EXPECT_FALSE(d->Item(NewFilmWizard::kSearch)->isEnabled());
    QTest::keyClicks(edit, "etro");
    EXPECT_TRUE(d->Item(NewFilmWizard::kSearch)->isEnabled());
    Screenshot(d.get(), "wizard-0-input");
    QTest::mouseClick(d->Item(NewFilmWizard::kSearch), Qt::LeftButton);
    ASSERT_TRUE(WaitIdle(d.get()));
    EXPECT_FALSE(d->Item(NewFilmWizard::kWaiting)->isVisible());
    ASSERT_EQ(d->State(), NewFilmWizard::kList);
    MarkupList* list = d->Results();
    ASSERT_EQ(list->ItemCount(), 2);
    EXPECT_EQ(list->ColumnTitle(2), "Laufzeit");
    EXPECT_EQ(list->ItemText(0, 0), "Metropolis");
    EXPECT_EQ(list->ItemText(0, 2), "153 Min.");
    // The first row is selected without any action by the user, which is why the button for the
    // next step is enabled at once.
    EXPECT_EQ(list->FirstSelected(), 0);
    EXPECT_TRUE(d->Item(NewFilmWizard::kNext)->isEnabled());
    EXPECT_EQ(d->ItemText(NewFilmWizard::kNext), "<b>Weiter");
    Screenshot(d.get(), "wizard-1-list");

    // Row 1 is "Metropolis Reloaded" with id 13, so the cover checked below carries that number.
    list->SelectOnly(1);
    QTest::mouseClick(d->Item(NewFilmWizard::kNext), Qt::LeftButton);
    ASSERT_TRUE(WaitIdle(d.get()));
    ASSERT_EQ(d->State(), NewFilmWizard::kPreviewState);
    EXPECT_EQ(d->Chosen().title, "Metropolis Reloaded");
    EXPECT_NE(d->ItemText(NewFilmWizard::kPreview).find("<b>Metropolis Reloaded"), std::string::npos);
    EXPECT_EQ(d->ItemText(NewFilmWizard::kNext), "<b>Eintragen");
    EXPECT_FALSE(d->Item(NewFilmWizard::kLocation)->isVisible()); // only one storage location
    EXPECT_TRUE(dynamic_cast<ImageView*>(d->Item(NewFilmWizard::kCover))->HasPicture());
    // The cover is already in the pictures folder during the preview, before the film is entered.
    // That is why leaving the preview has to clean up.
    EXPECT_TRUE(std::filesystem::exists(CoverPath(CoverFileName(13))));
    Screenshot(d.get(), "wizard-2-preview");

    // Back from the preview: the cover of the film not taken leaves the pictures folder.
    QTest::mouseClick(d->Item(NewFilmWizard::kBack), Qt::LeftButton);
    EXPECT_FALSE(std::filesystem::exists(CoverPath(CoverFileName(13))));
    EXPECT_EQ(d->State(), NewFilmWizard::kList);
    // Going back to the list keeps both hits; only the next step back, to the input, empties it.
    EXPECT_EQ(d->Results()->ItemCount(), 2);
    QTest::mouseClick(d->Item(NewFilmWizard::kBack), Qt::LeftButton);
    EXPECT_EQ(d->State(), NewFilmWizard::kInput);
    EXPECT_EQ(d->Results()->ItemCount(), 0);
}

// Closing the wizard on a preview removes the cover it fetched, but never a picture that
// was there before.
TEST_F(WizardTest, ClosingDropsOnlyTheCoverThePreviewBrought)
{
    const std::string before = CoverPath(CoverFileName(11));
    // The pass without a file comes first, because the second one creates the picture. In both
    // passes the file has to be there during the preview, and afterwards its existence must equal
    // the loop variable.
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed);
        if (existed)
            TempFolder::write(before, "picture of a stored film");
        auto d = Open();
        Search(d.get(), "Casablanca");
        ASSERT_TRUE(WaitIdle(d.get()));
        ASSERT_EQ(d->State(), NewFilmWizard::kPreviewState);
        ASSERT_TRUE(std::filesystem::exists(before));
        // The wizard is destroyed while still on the preview, with no button clicked, so the
        // clean-up must not depend on Back or Cancel.
        d.reset();
        EXPECT_EQ(std::filesystem::exists(before), existed);
    }
}

TEST_F(WizardTest, OneHitSkipsTheListAndBackShowsIt)
{
    auto d = Open();
    Search(d.get(), "Casablanca");
    ASSERT_TRUE(WaitIdle(d.get()));
    ASSERT_EQ(d->State(), NewFilmWizard::kPreviewState);
    QTest::mouseClick(d->Item(NewFilmWizard::kBack), Qt::LeftButton);
    // Back leads to the list although the user never saw it, so the hit has to be filled in even
    // when the list is skipped.
    EXPECT_EQ(d->State(), NewFilmWizard::kList);
    ASSERT_EQ(d->Results()->ItemCount(), 1);
    EXPECT_EQ(d->Results()->ItemText(0, 0), "Casablanca");
}

TEST_F(WizardTest, NothingFoundAndServerErrorKeepTheInput)
{
    auto d = Open();
    Search(d.get(), "Zzyzx");
    ASSERT_TRUE(WaitIdle(d.get()));
    EXPECT_EQ(d->State(), NewFilmWizard::kInput);
    EXPECT_TRUE(BoxShown(185));

    // Port 1 of the local machine stands for a server that cannot be reached. The failure has its
    // own message, 181, distinct from 185 for a search without hits, and both leave the wizard on
    // the input.
    SetOnlineHostOverride(kSourceGerman, "http://127.0.0.1:1");
    Search(d.get(), "Casablanca");
    ASSERT_TRUE(WaitIdle(d.get()));
    EXPECT_EQ(d->State(), NewFilmWizard::kInput);
    EXPECT_TRUE(BoxShown(181));
}

TEST_F(WizardTest, FrenchDatabaseShowsTheYearColumn)
{
    // The setting is written before the wizard is opened. With the French database the third
    // column holds the year, where the German one has the running time.
    ASSERT_TRUE(Settings().WriteOnlineDatabase(1));
    auto d = Open();
    Search(d.get(), "Metropolis");
    ASSERT_TRUE(WaitIdle(d.get()));
    ASSERT_EQ(d->State(), NewFilmWizard::kList);
    EXPECT_EQ(d->Results()->ColumnTitle(2), "Jahrgang");
    EXPECT_EQ(d->Results()->ItemText(0, 2), "1927");
}

TEST_F(WizardTest, MarkupInDataIsShownAsText)
{
    OnlineFilm film;
    film.title = "Tom & Jerry <b>Der Film</b>";
    film.directors = {"<red>Phil"};
    film.description = "Zeile <br>\r\nZweite";
    // The second argument is the tab position at which the values start.
    const std::string preview = PreviewMarkup(film, 80);
    EXPECT_EQ(preview.find("<b>Der"), std::string::npos);
    EXPECT_EQ(preview.find("<red>"), std::string::npos);
    // The description has a "<br>" followed by a line break of its own. Together they must give
    // one break, not two, while the second line still starts after a "<br>".
    EXPECT_EQ(DescriptionMarkup(film.description).find("<br><br>"), std::string::npos);
    EXPECT_NE(DescriptionMarkup(film.description).find("<br>Zweite"), std::string::npos);
    film.title = std::string(41, 'x');
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the preview begins with the bold title.
    EXPECT_EQ(PreviewMarkup(film, 80).rfind("<b>x", 0), 0u); // a long title stands alone
}

// Every label of the preview ends before its value in every interface language (the
// French "Classification :" once ran into its value).
TEST_F(WizardTest, PreviewValuesStartPastTheWidestLabel)
{
    // The language table and the current language are global, so the end of the test sets German
    // again and clears the table.
    ASSERT_TRUE(LoadLanguageFile(std::string(FLIMO_SOURCE_DIR) + "/resources/lang_flm3.ini", ""));
    const QFontMetrics metrics(QApplication::font());
    for (int language : {kGerman, kDutch, kEnglish, kFrench}) {
        SetCurrentLanguage(language);
        // The position is computed from the font metrics, as label widths differ with the font of
        // the machine. Each label is measured together with its colon and has to stay below it.
        const int tab = PreviewValueTab(metrics);
        const std::string colon = language == kFrench ? " :" : ":"; // French sets a space before it
        for (int label : {186, 187, 188, 189, 179, 190, 198})
            EXPECT_LT(metrics.horizontalAdvance(QString::fromStdString(LoadText(label) + colon)), tab)
                << language << ": " << LoadText(label);
        // An empty film is enough here, because this label appears even without a value. The
        // second check looks for the computed position itself in the markup: a tab of 80 would
        // read "<tab80>".
        EXPECT_NE(PreviewMarkup(OnlineFilm(), tab).find(LoadText(187) + colon + "<tab"), std::string::npos);
        EXPECT_NE(PreviewMarkup(OnlineFilm(), tab).find("<tab" + std::to_string(tab) + ">"), std::string::npos);
    }
    SetCurrentLanguage(kGerman);
    TheLanguageTable().Clear();
}

// The preview names built-in entries as the catalogue does, whatever the answer's language,
// and leaves out what the answer does not know.
TEST_F(WizardTest, PreviewShowsBuiltInNamesAndNoEmptyValues)
{
    OnlineFilm film;
    film.title = "Brazil";
    // "anglais" is recognised as a built-in language and appears as "Englisch"; "Klingonisch"
    // matches none and is passed on unchanged.
    film.languages = {"anglais", "Klingonisch"};
    std::string preview = PreviewMarkup(film, 80);
    EXPECT_NE(preview.find(">Englisch, Klingonisch<br>"), std::string::npos) << preview;
    // The film has no running time and no directors yet, so neither the unit nor the label for the
    // director may appear.
    EXPECT_EQ(preview.find("min."), std::string::npos) << preview;
    EXPECT_EQ(preview.find(LoadText(179)), std::string::npos) << preview; // "Regie"
    film.languages.clear();
    film.genres = {"Drame"};
    film.runningTime = 142;
    preview = PreviewMarkup(film, 80);
    EXPECT_NE(preview.find(">Drama<br>"), std::string::npos) << preview;
    EXPECT_NE(preview.find("142"), std::string::npos) << preview;
    // The third cell of a German row is the running time, left blank when it is 0.
    EXPECT_EQ(ResultRowCells(OnlineFilm(), kSourceGerman)[2], "");

    // TMDb and Wikidata hits: a differing original title, no medium, the year when known.
    OnlineFilm hit;
    hit.title = "Die fabelhafte Welt der Amélie";
    hit.originalTitle = "Le Fabuleux Destin d'Amélie Poulain";
    hit.year = 2001;
    hit.runningTime = 122;
    EXPECT_EQ(ResultRowCells(hit, kSourceTmdb),
              (std::vector<std::string>{"Die fabelhafte Welt der Amélie (Le Fabuleux Destin d'Amélie Poulain)", "",
                                        "2001"}));
    // An original title equal to the title is not repeated in brackets, and the year 0 counts as
    // unknown.
    hit.originalTitle = hit.title;
    hit.year = 0;
    EXPECT_EQ(ResultRowCells(hit, kSourceWikidata),
              (std::vector<std::string>{"Die fabelhafte Welt der Amélie", "", ""}));
    // The French row does not blank an unknown year but shows it with four digits.
    EXPECT_EQ(ResultRowCells(hit, kSourceFrench)[2], "0000");
}

TEST_F(WizardTest, NumberCheckWithItsThreeAnswers)
{
    // Numbers 1 and 2 are taken and every round proposes 1 again, so the wizard has to ask each
    // time.
    AddFilm("1");
    AddFilm("2");
    struct Case
    {
        int answer;
        bool entered;
        const char* number;
        const char* proposal;
    };
    // Yes takes the next free number: 1 and 2 are taken, so the film gets 3 and the next proposal
    // is 4. No keeps the duplicate 1 and proposes 2. Cancel enters nothing and leaves the wizard
    // open.
    const Case cases[] = {{IDYES, true, "3", "4"}, {IDNO, true, "1", "2"}, {IDCANCEL, false, "", ""}};
    for (const Case& c : cases) {
        // The proposal moves on with every film entered, so it is put back before each round.
        ASSERT_TRUE(Settings().WriteNummer("1"));
        boxes.clear();
        answers = {c.answer};
        bool stayed = false;
        OnModal<NewFilmWizard>([&](NewFilmWizard* d) {
            Search(d, "Casablanca");
            ASSERT_TRUE(WaitIdle(d));
            EXPECT_EQ(d->State(), NewFilmWizard::kPreviewState);
            QTest::mouseClick(d->Item(NewFilmWizard::kNext), Qt::LeftButton);
            // A wizard still visible after this click did not enter the film. The handler then
            // closes it with Cancel so that NewFilm can return.
            if (d->isVisible()) {
                stayed = true;
                QTest::mouseClick(d->Item(2), Qt::LeftButton);
            }
        });
        Film film;
        const bool entered = NewFilm(film, nullptr);
        EXPECT_EQ(entered, c.entered) << c.answer;
        EXPECT_TRUE(BoxShown(193)) << c.answer;
        if (c.entered) {
            Film stored;
            ASSERT_TRUE(stored.Load(film.id));
            EXPECT_EQ(stored.number, c.number);
            EXPECT_EQ(stored.title, "Casablanca");
            EXPECT_EQ(stored.onlineId, 11);
            EXPECT_EQ(stored.year, 1942);
            // Location and owner were not chosen in the wizard, so they fall back to the first
            // entry of their kind. The location used is also written to the settings.
            EXPECT_EQ(stored.locationId, TheGroupList().FirstOfKind(kKindLocation));
            EXPECT_EQ(stored.ownerId, TheGroupList().FirstOfKind(kKindOwner));
            EXPECT_EQ(Settings().Nummer(), c.proposal);
            EXPECT_EQ(Settings().StorageLocationId(), stored.locationId);
            // Each run enters Casablanca again: the double check asks next time.
            stored.onlineId = 0;
            stored.ean.clear();
            ASSERT_TRUE(stored.Save());
        } else {
            EXPECT_TRUE(stayed);
        }
    }
}

TEST_F(WizardTest, DoubleCheckAsksBeforeASecondCopy)
{
    // The stored film has the online id of "Metropolis", the hit selected first in the list; its
    // number 7 plays no part in the match.
    AddFilm("7", 12);
    // Cancel comes first because it stores nothing, so the second round meets the same single
    // copy. OK then enters the film in spite of it.
    for (int answer : {IDCANCEL, IDOK}) {
        boxes.clear();
        answers = {answer};
        OnModal<NewFilmWizard>([&](NewFilmWizard* d) {
            Search(d, "Metropolis");
            ASSERT_TRUE(WaitIdle(d));
            // "Metropolis" has two hits, so the first click leads from the list to the preview and
            // the second one tries to enter the film.
            QTest::mouseClick(d->Item(NewFilmWizard::kNext), Qt::LeftButton);
            ASSERT_TRUE(WaitIdle(d));
            QTest::mouseClick(d->Item(NewFilmWizard::kNext), Qt::LeftButton);
            if (d->isVisible()) {
                EXPECT_EQ(d->State(), NewFilmWizard::kPreviewState);
                QTest::mouseClick(d->Item(2), Qt::LeftButton);
            }
        });
        Film film;
        EXPECT_EQ(NewFilm(film, nullptr), answer == IDOK);
        EXPECT_TRUE(BoxShown(194));
    }
}

TEST_F(WizardTest, IndexedFilmNeedsTheYouthProtectionRelease)
{
    auto d = Open();
    Search(d.get(), "Gefährlicher");
    ASSERT_TRUE(WaitIdle(d.get()));
    // No release: the state does not change (the single hit stays in the list).
    EXPECT_TRUE(BoxShown(255));
    EXPECT_EQ(d->State(), NewFilmWizard::kList);
    // The release dialog left with OK but the box cleared: still no release.
    NewFilmWizard::releaseYouthProtection = [](QWidget*) {
        // The hook returns true although nothing was released. The wizard has to ask for the
        // release itself and must not rely on the return value.
        SetIndexReleased(false);
        return true;
    };
    boxes.clear();
    QTest::mouseClick(d->Item(NewFilmWizard::kNext), Qt::LeftButton);
    ASSERT_TRUE(WaitIdle(d.get()));
    EXPECT_TRUE(BoxShown(255));
    EXPECT_EQ(d->State(), NewFilmWizard::kList);
    NewFilmWizard::releaseYouthProtection = [](QWidget*) {
        SetIndexReleased(true);
        return true;
    };
    boxes.clear();
    QTest::mouseClick(d->Item(NewFilmWizard::kNext), Qt::LeftButton);
    ASSERT_TRUE(WaitIdle(d.get()));
    // The message also appears when the release is then granted, so it is no sign of a refusal;
    // the state tells the two apart.
    EXPECT_TRUE(BoxShown(255));
    EXPECT_EQ(d->State(), NewFilmWizard::kPreviewState);
    EXPECT_NE(d->ItemText(NewFilmWizard::kPreview).find("indiziert"), std::string::npos);
}

TEST_F(WizardTest, LocationComboOnlyWithTwoLocations)
{
    // With a single location the combo box stays hidden in the preview, so a second one is stored.
    // The group list is reloaded and the setting written before the wizard opens, and the combo
    // box has to start on that location.
    MasterDataEntry cellar;
    cellar.kind = kKindLocation;
    cellar.name = "Keller";
    ASSERT_TRUE(cellar.Insert(true));
    TheGroupList().LoadGroups();
    ASSERT_TRUE(Settings().WriteStorageLocationId(cellar.id));
    auto d = Open();
    EXPECT_EQ(d->LocationCombo()->ItemData(d->LocationCombo()->GetCurSel()), cellar.id);
    Search(d.get(), "Casablanca");
    ASSERT_TRUE(WaitIdle(d.get()));
    EXPECT_TRUE(d->Item(NewFilmWizard::kLocation)->isVisible());
    EXPECT_TRUE(d->Item(NewFilmWizard::kLocationLabel)->isVisible());
    Screenshot(d.get(), "wizard-2-preview-locations");
}

TEST_F(WizardTest, ManualEntryContinuesWithTheEditDialog)
{
    // The edit dialog opens on the remembered tab, even for a new film, so the handler has to
    // switch to tab 0 before it types the title.
    FilmEditDialog::RememberedTab() = 2;
    OnModal<NewFilmWizard>([&](NewFilmWizard* d) {
        // The inner handler is registered while the wizard is open, because the edit dialog is
        // opened from within the Click on the link below. Its OK also ends the wizard, so the
        // outer handler clicks nothing more.
        OnModal<FilmEditDialog>([](FilmEditDialog* e) {
            EXPECT_EQ(e->windowTitle().toStdString(), "Neuer Film");
            EXPECT_EQ(e->Tab(), 2);
            Screenshot(e, "wizard-manual-edit");
            e->SelectTab(0);
            QTest::keyClicks(e->Item(FilmEditDialog::kTitle), "Von Hand");
            QTest::mouseClick(e->Item(1), Qt::LeftButton);
        });
        Click(d, NewFilmWizard::kManualLink);
    });
    Film film;
    ASSERT_TRUE(NewFilm(film, nullptr));
    Film stored;
    ASSERT_TRUE(stored.Load(film.id));
    EXPECT_EQ(stored.title, "Von Hand");
    // A film typed in by hand gets the same default owner and location as one found online.
    EXPECT_EQ(stored.ownerId, TheGroupList().FirstOfKind(kKindOwner));
    EXPECT_EQ(stored.locationId, TheGroupList().FirstOfKind(kKindLocation));
}

TEST_F(WizardTest, SlowSearchKeepsTheWindowReactingAndCloseDropsTheAnswer)
{
    // The counter is atomic because the server's handler increments it while the test reads it. It
    // is declared before the server and so outlives the handler that refers to it.
    std::atomic<int> answered{0};
    RawServer slow([&](int fd, const std::string&, const std::atomic<bool>& stopping) {
        // The answer is held back for about 1.5 seconds (150 times 10 ms), in short steps so that
        // a stopping server does not have to wait for the full time.
        for (int i = 0; i < 150 && !stopping; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        RawServer::Send(fd, RawServer::Answer("<dvdsearch></dvdsearch>"));
        ++answered;
    });
    SetOnlineHostOverride(kSourceGerman, slow.Host());
    auto d = Open();
    Search(d.get(), "Casablanca");
    // The search runs elsewhere: the window keeps painting and taking input meanwhile.
    QTest::qWait(200);
    EXPECT_TRUE(d->Busy());
    EXPECT_TRUE(d->Item(NewFilmWizard::kWaiting)->isVisible());
    EXPECT_FALSE(d->Item(NewFilmWizard::kSearch)->isEnabled());
    QTest::keyClicks(d->Item(NewFilmWizard::kSearchText), "X");
    EXPECT_EQ(d->ItemText(NewFilmWizard::kSearchText), "CasablancaX");
    Screenshot(d.get(), "wizard-0-waiting");
    // Closing does not wait for the answer: the server has not sent it yet.
    QTest::mouseClick(d->Item(2), Qt::LeftButton);
    // A count of 0 shows that closing returned before the server had answered.
    EXPECT_EQ(answered.load(), 0);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), IDCANCEL);
    // The late answer finds nobody waiting for it.
    ASSERT_TRUE(WaitForWorkers(5000));
    // Once the worker has finished, the events are processed so that a queued answer would be
    // delivered now. It holds no films, so a wizard still listening would show a message; the
    // empty box list rules that out.
    QApplication::processEvents();
    EXPECT_EQ(answered.load(), 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(d->State(), NewFilmWizard::kInput);
    // A closed and destroyed wizard is no receiver either.
    auto second = Open();
    Search(second.get(), "Casablanca");
    // Here the object itself is gone while its request is still running, so the late answer must
    // not reach it.
    second.reset();
    ASSERT_TRUE(WaitForWorkers(5000));
    QApplication::processEvents();
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WizardTest, ReloadingFilmDataKeepsNumberLocationOwnerRatingAndLending)
{
    // The online id and source tie the film to "Metropolis" in the catalogue. Number, rating,
    // lending and owner are the user's own data, which the reload has to leave alone.
    Film film;
    film.number = "A7";
    film.title = "Alter Titel";
    film.onlineId = 12;
    film.onlineSource = kSourceGerman;
    film.rating = 4;
    film.lentDate = Date{1, 2, 2025};
    film.lentTo = "Rick";
    film.ownerId = TheGroupList().FirstOfKind(kKindOwner);
    ASSERT_TRUE(film.Insert(true));
    // The answers are used in order, one for each of the two clicks on reload.
    answers = {IDCANCEL, IDOK};
    OnModal<FilmEditDialog>([this](FilmEditDialog* d) {
        EXPECT_TRUE(d->Item(FilmEditDialog::kReload)->isVisible());
        Click(d, FilmEditDialog::kReload); // Cancel: nothing happens
        EXPECT_EQ(d->ItemText(FilmEditDialog::kTitle), "Alter Titel");
        Click(d, FilmEditDialog::kReload);
        EXPECT_TRUE(BoxShown(236));
        // The reload fills the fields of the open dialog; the OK at the end of the handler saves
        // them.
        EXPECT_EQ(d->ItemText(FilmEditDialog::kTitle), "Metropolis");
        EXPECT_EQ(d->ItemText(FilmEditDialog::kNumber), "A7");
        EXPECT_TRUE(d->CoverPicture()->HasPicture());
        Screenshot(d, "edit-reloaded");
        QTest::mouseClick(d->Item(1), Qt::LeftButton);
    });
    ASSERT_TRUE(EditFilm(film, nullptr, 0));
    Film stored;
    ASSERT_TRUE(stored.Load(film.id));
    EXPECT_EQ(stored.title, "Metropolis");
    EXPECT_EQ(stored.year, 1927);
    EXPECT_EQ(stored.runningTime, 153);
    EXPECT_EQ(stored.number, "A7");
    // The user's rating of 4 must not give way to the 8.3 in the catalogue.
    EXPECT_EQ(stored.rating, 4);
    EXPECT_EQ(stored.lentTo, "Rick");
    EXPECT_EQ(stored.lentDate.FormatIso(), (Date{1, 2, 2025}).FormatIso());
    // The file name is built from the online id, 12.
    EXPECT_EQ(stored.coverFile, "dvd12.jpg");
    // The film was inserted without persons, so these ids can only stem from the reloaded data.
    EXPECT_FALSE(stored.personIds.empty());
}

} // namespace
