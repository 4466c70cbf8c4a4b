#include "catalogue/CatalogueStart.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Settings.h"
#include "platform/gui/WindowMessage.h"
#include "platform/SharedFile.h"
#include "shell/Application.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "shell/Pages.h"
#include "shell/StartupQuestions.h"
#include "shell/ViewState.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"
#include "texts/Texts.h"
#include "toolkit/CommandAction.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/TemplateDialog.h"

#include <gtest/gtest.h>
#include <QCloseEvent>
#include <QDir>
#include <QMenu>

namespace {

class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheViewState() = ViewState();
    }
    void TearDown() override { SetProgramFolder(""); }

    TempFolder folder;
};

TEST(StartUp, PageRules)
{
    const std::pair<int, int> start[] = {{0, 0}, {2, 2}, {6, 6}, {7, 7}, {8, 7}, {9, 7}, {-1, 7}};
    for (const auto& [lastChild, page] : start)
        EXPECT_EQ(StartPage(lastChild), page) << lastChild;
    const std::pair<int, int> stored[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 5}, {6, 6}, {7, 2}};
    for (const auto& [page, lastChild] : stored)
        EXPECT_EQ(LastChildFor(page), lastChild) << page;
    EXPECT_TRUE(AsksForVersion("/VERSION"));
    EXPECT_TRUE(AsksForVersion("-x /Version"));
    EXPECT_FALSE(AsksForVersion("version"));
}

TEST(StartUp, ArgumentsOfTheProgramAndOthersLeftToQt)
{
    struct Case
    {
        std::vector<std::string> args;
        bool version;
        bool help;
        std::string folder;
        std::string error;
    };
    const Case cases[] = {
        {{}, false, false, "", ""},
        {{"--version"}, true, false, "", ""},
        {{"--help"}, false, true, "", ""},
        {{"-h"}, false, true, "", ""},
        {{"--folder", "/x/y"}, false, false, "/x/y", ""},
        {{"-platform", "offscreen", "--folder", "a b"}, false, false, "a b", ""},
        {{"--folder", "--version"}, true, false, "", "--folder needs a folder"},
        {{"--folder"}, false, false, "", "--folder needs a folder"},
        {{"--folder", ""}, false, false, "", "--folder needs a folder"},
        {{"/version", "--style", "fusion"}, false, false, "", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "flimo3");
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const StartArguments start = ReadStartArguments(static_cast<int>(args.size()), argv.data());
        const std::string name = args.size() > 1 ? args[1] : "(none)";
        EXPECT_EQ(start.version, c.version) << name;
        EXPECT_EQ(start.help, c.help) << name;
        EXPECT_EQ(start.folder, c.folder) << name;
        EXPECT_EQ(start.error, c.error) << name;
    }
}

TEST_F(MainFrameTest, VersionSwitchWritesTheBuildsVersion)
{
    char program[] = "flimo3";
    char version[] = "/version";
    char* argv[] = {program, version, nullptr};
    EXPECT_EQ(RunFlimo3(2, argv), 0);
    EXPECT_EQ(TempFolder::read(ProgramPath("version.htm")), FLIMO_VERSION);
}

TEST_F(MainFrameTest, HiddenHelpPanelIsStoredForTheNextStart)
{
    ASSERT_TRUE(Settings().WriteShowHelp(1));
    ConnectHelpPanelSetting();
    EXPECT_TRUE(TemplateDialog::HelpShown());
    TemplateDialog dialog(39990);
    ASSERT_TRUE(dialog.Create());
    SendMessage(&dialog, WM_COMMAND, MakeWParam(TemplateDialog::kHelpPanel, BN_CLICKED), 0);
    EXPECT_EQ(Settings().ShowHelp(), 0);
    SendMessage(&dialog, WM_COMMAND, MakeWParam(TemplateDialog::kHelpPanel, BN_CLICKED), 0);
    EXPECT_EQ(Settings().ShowHelp(), 1);
    TemplateDialog::SetHelpShownKeeper(nullptr);
    TemplateDialog::SetHelpShown(true);
}

TEST_F(MainFrameTest, HistoryAndBack)
{
    MainWindow frame;
    // The first page has nothing to go back to (not the options page that was never shown).
    ASSERT_TRUE(frame.ShowPage(kPageGallery));
    EXPECT_TRUE(TheViewState().pageHistory.empty());
    EXPECT_FALSE(frame.CommandEnabled(53262));
    ASSERT_TRUE(frame.ShowPage(kPageDetails));
    ASSERT_TRUE(frame.ShowPage(kPageGallery));
    EXPECT_EQ(TheViewState().pageHistory, (std::vector<int>{2, 3}));
    // Showing the page already shown re-creates it without a history entry.
    MainPage* before = frame.Page();
    ASSERT_TRUE(frame.ShowPage(kPageGallery));
    EXPECT_NE(frame.Page(), before);
    EXPECT_EQ(TheViewState().pageHistory.size(), 2u);

    frame.RunCommand(53262);
    EXPECT_EQ(TheViewState().currentPage, kPageDetails);
    frame.RunCommand(53262);
    EXPECT_EQ(TheViewState().currentPage, kPageGallery);
    EXPECT_TRUE(TheViewState().pageHistory.empty());
    EXPECT_FALSE(frame.CommandEnabled(53262));
    EXPECT_FALSE(frame.ShowPage(8));
    EXPECT_EQ(TheViewState().currentPage, kPageGallery);
}

TEST_F(MainFrameTest, FilmPageCommandFollowsTheLastMode)
{
    MainWindow frame;
    frame.ShowPage(kPageFilmList);
    frame.ShowPage(kPagePersons);
    frame.RunCommand(32852);
    EXPECT_EQ(TheViewState().currentPage, kPageFilmList);
    frame.RunCommand(32776); // "Filme": the gallery
    frame.ShowPage(kPageStatistics);
    frame.RunCommand(32852);
    EXPECT_EQ(TheViewState().currentPage, kPageGallery);
}

TEST_F(MainFrameTest, BackIsEnabledOnlyWithHistory)
{
    MainWindow frame;
    EXPECT_FALSE(frame.CommandEnabled(53262));
    frame.ShowPage(kPageOptions);
    EXPECT_FALSE(frame.CommandEnabled(53262));
    frame.ShowPage(kPagePersons);
    EXPECT_TRUE(frame.CommandEnabled(53262));
    EXPECT_TRUE(frame.CommandEnabled(32887));
}

// Menus of a page that keep their own values in data() (the details page's rating and
// age-rating menus) stay usable while the command states are updated; command actions
// follow the commands.
TEST_F(MainFrameTest, CommandStatesLeaveOtherMenusAlone)
{
    MainWindow frame;
    frame.ShowPage(kPageOptions);
    QMenu menu(&frame);
    QAction* rating = menu.addAction(QStringLiteral("3 Sterne"));
    rating->setData(3);
    QAction* back = menu.addAction(QStringLiteral("Back"));
    SetActionCommand(back, 53262);
    frame.UpdateCommandStates();
    EXPECT_TRUE(rating->isEnabled());
    EXPECT_FALSE(back->isEnabled());
    frame.ShowPage(kPagePersons);
    frame.UpdateCommandStates();
    EXPECT_TRUE(rating->isEnabled());
    EXPECT_TRUE(back->isEnabled());
}

TEST_F(MainFrameTest, ClosingStoresTheStartPage)
{
    const std::pair<int, int> cases[] = {{kPageDetails, 2}, {kPagePersons, 6}, {kPageManual, 2}, {kPageOptions, 0}};
    for (const auto& [page, lastChild] : cases) {
        MainWindow frame;
        frame.ShowPage(page);
        frame.close();
        EXPECT_EQ(Settings().LastChild(), lastChild) << page;
    }
}

TEST_F(MainFrameTest, PagesScaleTheirControls)
{
    MainWindow frame;
    frame.resize(1000, 700);
    frame.show(); // hidden widgets get their resize events only when shown
    frame.ShowPage(kPageOptions);
    MainPage* page = frame.Page();
    ASSERT_NE(page, nullptr);
    QWidget* heading = page->Item(1010);
    ASSERT_NE(heading, nullptr);
    page->resize(1000, 600);
    const QRect a = heading->geometry();
    page->resize(2000, 600);
    const QRect b = heading->geometry();
    EXPECT_NEAR(b.width(), 2 * a.width(), 2);
    EXPECT_NEAR(b.left(), 2 * a.left(), 2);
    EXPECT_EQ(b.height(), a.height());
}

} // namespace

namespace {

// The one-time questions of the start are spent only when they were really asked: the
// colour question stays pending without the colour dialog, and an accepted takeover offer
// comes again at the next start while the takeover is not there.
TEST_F(MainFrameTest, OneTimeStartQuestionsAreKeptUntilUsed)
{
    std::vector<std::string> shown;
    int answer = IDYES;
    SetMessageBoxHook([&](const std::string& text, unsigned) -> std::optional<int> {
        shown.push_back(text);
        return answer;
    });
    MainWindow frame;
    frame.ShowPage(kPageGallery);

    // Colour question: nothing to show yet, so "FarbeFragen" stays on.
    EXPECT_FALSE(frame.CommandEnabled(32892));
    frame.RunCommand(32892);
    SendMessage(&frame, WM_COMMAND, 32892, 0);
    EXPECT_EQ(Settings().AskColourSet(), 1);
    int asked = 0;
    int result = MainWindow::kColourDialogNotShown;
    MainWindow::colourDialog = [&](QWidget*) {
        ++asked;
        return result;
    };
    // A dialog that could not be built has not asked.
    SendMessage(&frame, WM_COMMAND, 32892, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Settings().AskColourSet(), 1);
    result = -1; // shown and cancelled: asked
    SendMessage(&frame, WM_COMMAND, 32892, 0);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Settings().AskColourSet(), 0);
    MainWindow::colourDialog = nullptr;

    // Takeover: a previous version with a film file.
    SetOldVersionFolder(folder.path() + "alt/");
    QDir().mkpath(QString::fromStdString(folder.file("alt/daten")));
    TempFolder::write(folder.file("alt/daten/film.dat"), "x");
    struct Step
    {
        bool firstStart;
        int answer;
        bool available;
        std::vector<int> texts; // the texts shown
        int pending;            // "UebernahmeFragen" afterwards
        int page;               // the page shown afterwards
    };
    const Step steps[] = {
        {false, IDYES, false, {}, 0, kPageGallery},         // not the first start: nothing
        {true, IDYES, false, {251, 291}, 1, kPageGallery},  // accepted, not there yet
        {false, IDYES, false, {251, 291}, 1, kPageGallery}, // asked again
        {false, IDYES, true, {251}, 0, kPageOptions},       // there: page 0 and 32797
        {true, IDNO, false, {251}, 0, kPageGallery},        // declined
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(&step - steps);
        shown.clear();
        answer = step.answer;
        TakeoverAvailable() = [&step] { return step.available; };
        frame.ShowPage(kPageGallery);
        OfferTakeover(frame, step.firstStart, kPageGallery);
        std::vector<std::string> expected;
        for (int text : step.texts)
            expected.push_back(LoadText(text));
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(Settings().GetGlobalInt("UebernahmeFragen", 0), step.pending);
        EXPECT_EQ(TheViewState().currentPage, step.page);
    }
    // Without the film file nothing is asked, even with an offer pending.
    Settings().WriteGlobalInt("UebernahmeFragen", 1);
    ResetOldVersionFolder();
    SetOldVersionFolder(folder.path() + "leer/");
    shown.clear();
    OfferTakeover(frame, true, kPageGallery);
    EXPECT_TRUE(shown.empty());

    TakeoverAvailable() = nullptr;
    ResetOldVersionFolder();
    SetMessageBoxHook(nullptr);
}

// Another workstation holding the store past the lock wait would leave the master data
// empty for the whole run: the start asks to try again, or ends.
TEST_F(MainFrameTest, ReadOnlyCatalogueTurnsTheWritingCommandsOffAndSaysSoInTheTitle)
{
    MainWindow frame;
    MainWindow::viewOptions = [](QWidget*) {};
    frame.ShowPage(kPageFilmList);
    frame.ShowPage(kPagePersons);
    const std::string name = LoadText(128);
    const std::string title = frame.windowTitle().toStdString();
    EXPECT_EQ(title.rfind(name + " \u2013 Personen", 0), 0u) << title;
    // New film, edit, delete, rating, online reload, favourites, persons, master data,
    // import, takeover, lending.
    const int writing[] = {32775, 32799, 32801, 32832, 32837, 32839, 32860, 32862, 32864,
                           32866, 32868, 32815, 32875, 32797, 32877, 32879};
    // Pages, back, output, view options stay.
    const int reading[] = {32793, 32776, 32857, 53262, 32887, 32873};
    for (const int command : writing)
        EXPECT_TRUE(CommandWritesCatalogue(command)) << command;
    for (const int command : reading) {
        EXPECT_FALSE(CommandWritesCatalogue(command)) << command;
        EXPECT_TRUE(frame.CommandEnabled(command)) << command;
    }

    frame.SetReadOnly(true);
    EXPECT_NE(frame.windowTitle().toStdString().find(name + " (schreibgeschützt)"), std::string::npos);
    for (const int command : writing)
        EXPECT_FALSE(frame.CommandEnabled(command)) << command;
    for (const int command : reading)
        EXPECT_TRUE(frame.CommandEnabled(command)) << command;
    frame.ShowPage(kPageGallery);
    EXPECT_NE(frame.windowTitle().toStdString().find("schreibgeschützt"), std::string::npos);
    // A link of the side panel or a key sends the command without asking whether it is on.
    bool asked = false;
    MainWindow::newFilm = [&](QWidget*, uint32_t&) { return asked = true, false; };
    SendMessage(&frame, WM_COMMAND, MakeWParam(static_cast<unsigned>(cmd::kNewFilm), 0), 0);
    EXPECT_FALSE(asked);
    MainWindow::newFilm = nullptr;

    frame.SetReadOnly(false);
    EXPECT_EQ(frame.windowTitle().toStdString().find("schreibgeschützt"), std::string::npos);
    MainWindow::viewOptions = nullptr;
}

TEST_F(MainFrameTest, StartWithTheStoreHeldElsewhereAsksToTryAgain)
{
    TheStore().SetPath(DataPath("flimo3.vdt"));
    ASSERT_TRUE(PrepareCatalogue().defaultsCreated);
    const size_t groups = TheGroupList().Size();
    ASSERT_GT(groups, 0u);
    TheStore().ReleaseFile();

    SharedFile::SetLockTiming(2, 30);
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        SharedFile other;
        ASSERT_TRUE(other.Open(DataPath("flimo3.vdt")));
        ASSERT_TRUE(other.LockRange(0, int64_t(1) << 40));
        int asked = 0;
        SetMessageBoxHook([&](const std::string& text, unsigned) -> std::optional<int> {
            ++asked;
            EXPECT_EQ(text, LoadText(61003));
            // The other workstation is done by the time the user answers.
            EXPECT_TRUE(other.UnlockRange(0, int64_t(1) << 40));
            return answer;
        });
        CatalogueStartResult result;
        EXPECT_EQ(LoadCatalogueForStart(result), answer == IDYES);
        EXPECT_EQ(asked, 1);
        if (answer == IDYES) {
            EXPECT_FALSE(result.readFailed);
            EXPECT_EQ(result.groupCount, groups);
        }
        TheStore().ReleaseFile();
    }
    SharedFile::SetLockTiming(500, 5000);
    SetMessageBoxHook(nullptr);
}

} // namespace
