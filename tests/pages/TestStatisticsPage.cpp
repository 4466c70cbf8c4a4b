/*
 * Tests the statistics page against a real store file in a temporary folder, with the main window
 * around it. A shared fixture inserts five films, and the tests count them by genre, medium,
 * owner, age rating and rating, then follow a row to the film list or print the page. The view
 * state, settings, store and group list are process-wide, so set-up builds them from scratch and
 * tear-down clears them again. Page changes and commands travel through the event queue, which is
 * why events are processed before results are read.
 */
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/FilmFilter.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Settings.h"
#include "output/gui/PrintOutput.h"
#include "output/PageDocument.h"
#include "output/PdfCheck.h"
#include "pages/FilmPage.h"
#include "pages/RegisterPages.h"
#include "pages/StatisticsPage.h"
#include "platform/MarkupText.h"
#include "shell/ColourSets.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "shell/ViewState.h"
#include "statistics/PieChart.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"
#include "texts/Language.h"
#include "toolkit/CoverList.h"
#include "toolkit/LegendList.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/TabBar.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTest>
#include <set>
#include <string>
#include <vector>

namespace {

// Does nothing unless FLIMO_SCREENSHOTS names a folder, so a normal run writes no pictures. The
// folder is created with its parents when it is not there yet.
void Screenshot(QWidget* w, const QString& name)
{
    const QByteArray folder = qgetenv("FLIMO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    w->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

// The built-in master data, a second owner, a genre whose name looks like markup and:
//   A  Drama, Komödie  DVD      Ich   DE 16 (4)   3 stars
//   B  Komödie         Blu-Ray  Ich   none (0)    0 stars
//   C  Drama           DVD      Paul  DE 16 (4)   5 stars
//   D  no genre        DVD      Ich   DE 6 (2)    0 stars
//   E  Drama, <i>Kunst Blu-Ray  Ich   NL 16 (11)  2 stars
class StatisticsPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: DataPath is asked for the store's place after the program folder
        // points into the temporary folder, and the store file is deleted before PrepareCatalogue
        // so that it has to create the defaults.
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        TheStore().DeleteStoreFile();
        ASSERT_TRUE(PrepareCatalogue().defaultsCreated);
        paul = InsertGroup(kKindOwner, "Paul");
        art = InsertGroup(kKindGenre, "<i>Kunst");
        // The two groups above went into the store; the list is read again here because IdOf and
        // the pages look names up in the list.
        TheGroupList().LoadGroups();
        drama = IdOf("Drama");
        comedy = IdOf("Komödie");
        dvd = IdOf("DVD");
        bluRay = IdOf("Blu-Ray");
        ich = IdOf("Ich");
        a = AddFilm("A", {drama, comedy}, dvd, ich, 4, 3);
        b = AddFilm("B", {comedy}, bluRay, ich, 0, 0);
        c = AddFilm("C", {drama}, dvd, paul, 4, 5);
        d = AddFilm("D", {}, dvd, ich, 2, 0);
        e = AddFilm("E", {drama, art}, bluRay, ich, 11, 2);
        // The view state outlives a test, so a tab or film filter left by an earlier one would
        // change what the page shows.
        TheViewState() = ViewState();
        TheViewState().filmListMode = true;
        RegisterCataloguePages();
        // Answers message boxes with OK so that none waits for a user, and keeps their texts for
        // the tests. The hook holds this, so TearDown has to remove it before the fixture goes.
        SetMessageBoxHook([this](const std::string& text, unsigned) -> std::optional<int> {
            boxes.push_back(text);
            return IDOK;
        });
    }

    void TearDown() override
    {
        // The window goes first, while the lists and the store that its pages work with are still
        // filled.
        frame.reset();
        SetMessageBoxHook(nullptr);
        // The printing test's hooks refer to its local variables, which no longer exist once the
        // test body has ended.
        OutputHooks::printDialog = nullptr;
        OutputHooks::saveDialog = nullptr;
        // The colour set is written back while the program folder still points at the temporary
        // folder; the screenshot test leaves set 1 behind.
        Settings().WriteColorSet(0);
        ApplyColourSet(0);
        TheGroupList().Clear();
        TheStore().DeleteStoreFile();
        SetProgramFolder("");
    }

    static uint32_t InsertGroup(int32_t kind, const std::string& name)
    {
        MasterDataEntry group;
        group.kind = kind;
        group.name = name;
        EXPECT_TRUE(group.Insert(true));
        return group.id;
    }

    static uint32_t IdOf(const std::string& name)
    {
        for (const MasterDataItem& entry : TheGroupList().Entries())
            if (entry.displayName == name)
                return entry.id;
        // Records the failure and returns 0. A gtest ASSERT cannot be used in a function that
        // returns a value, so the caller runs on with 0 as the id.
        ADD_FAILURE() << "no entry " << name;
        return 0;
    }

    static uint32_t AddFilm(const std::string& title, IdList genres, uint32_t medium, uint32_t owner,
                            int age, int rating)
    {
        Film film;
        film.number = title;
        film.title = title;
        film.genreIds = std::move(genres);
        film.mediumId = medium;
        film.ownerId = owner;
        film.ageRating = age;
        film.rating = rating;
        EXPECT_TRUE(film.Insert(true));
        return film.id;
    }

    // Shows the statistics page in the one window of the test, which is built on first use and
    // reused afterwards. Calling it again from the film list leads back to a newly counted page. A
    // wrong page type gives a recorded failure and null, so callers that use the pointer check it
    // first.
    StatisticsPage* Open()
    {
        if (!frame) {
            frame = std::make_unique<MainWindow>();
            frame->resize(1000, 640);
            frame->show();
        }
        EXPECT_TRUE(frame->ShowPage(kPageStatistics));
        QApplication::processEvents();
        auto* page = dynamic_cast<StatisticsPage*>(frame->Page());
        EXPECT_NE(page, nullptr);
        return page;
    }

    // Sends a real mouse click to the middle of the tab, so the tab bar's hit test and its
    // notification to the page are tested along with the switch.
    static void ClickTab(StatisticsPage& page, int tab)
    {
        QTest::mouseClick(page.Tabs(), Qt::LeftButton, {}, page.Tabs()->TabRect(tab).center());
        QApplication::processEvents();
    }

    static std::vector<std::string> Column(const StatisticsPage& page, int column)
    {
        std::vector<std::string> cells;
        for (int row = 0; row < page.List()->ItemCount(); ++row)
            cells.push_back(page.List()->ItemText(row, column));
        return cells;
    }

    // Collects the ids as a set, so the film list's sort order does not matter to the comparison.
    // The window must exist; if another page is showing, a failure is recorded and the set stays
    // empty.
    std::set<uint32_t> FilmsShown()
    {
        std::set<uint32_t> ids;
        auto* films = dynamic_cast<FilmPage*>(frame->Page());
        EXPECT_NE(films, nullptr);
        if (films)
            for (int row = 0; row < films->List()->ItemCount(); ++row)
                ids.insert(films->List()->ItemData(row));
        return ids;
    }

    // Declared before the window and therefore destroyed after it, as members go in reverse order.
    TempFolder folder;
    std::unique_ptr<MainWindow> frame;
    // Texts of the message boxes that came up during the test, in order; the printing test expects
    // none.
    std::vector<std::string> boxes;
    // Ids handed out by the store in SetUp; they stay 0 if SetUp stops at its assertion.
    uint32_t drama = 0, comedy = 0, art = 0, dvd = 0, bluRay = 0, ich = 0, paul = 0;
    uint32_t a = 0, b = 0, c = 0, d = 0, e = 0;
};

TEST_F(StatisticsPageTest, TabsShowTheirRowsAndChart)
{
    StatisticsPage* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Tab(), kStatGenre);
    // List cells are markup, so the page has to escape the genre name; unescaped, "<i>" would be
    // taken for a tag instead of being shown.
    EXPECT_EQ(Column(*page, 0), (std::vector<std::string>{"Drama", "Komödie", EscapeMarkup("<i>Kunst")}));
    // A film counts once under each of its genres and not at all without one: Drama has A, C and
    // E, Komödie A and B, Kunst E. That makes 6 for five films, and this table has no total row.
    EXPECT_EQ(Column(*page, 1), (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(page->Chart()->Count(), 3);
    EXPECT_EQ(page->List()->ItemColour(0), QColor(0x00, 0xE6, 0x78));
    EXPECT_EQ(page->List()->ItemColour(2), QColor(0x00, 0x78, 0xF0));

    // Expected content of one tab. The slices belong to the leading rows, so their number is also
    // the index of the first row without a colour mark.
    struct Case
    {
        int tab;
        std::vector<std::string> names;
        std::vector<std::string> counts;
        int slices;
    };
    // Medium and owner list what occurs, the largest count first, while age and rating list their
    // fixed values, zeros included. The age rows add up to 1+0+1+0+2+0+0 = 4 against a total of 5:
    // film E has rating 11, which has no row of its own but still counts in the total.
    const Case cases[] = {
        {kStatMedium, {"DVD", "Blu-Ray", "<line>", "Gesamt:"}, {"3", "2", "", "5"}, 2},
        {kStatOwner, {"Ich", "Paul", "<line>", "Gesamt:"}, {"4", "1", "", "5"}, 2},
        {kStatAgeRating,
         {"keine Altersangabe", AgeRatingText(1), AgeRatingText(2), AgeRatingText(3), AgeRatingText(4),
          AgeRatingText(5), AgeRatingText(6), "<line>", "Gesamt:"},
         {"1", "0", "1", "0", "2", "0", "0", "", "5"},
         7},
        {kStatRating,
         {"0 Sterne", "1 Stern", "2 Sterne", "3 Sterne", "4 Sterne", "5 Sterne", "<line>", "Gesamt:"},
         {"2", "0", "1", "1", "0", "1", "", "5"},
         6},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.tab);
        ClickTab(*page, t.tab);
        EXPECT_EQ(page->Tab(), t.tab);
        EXPECT_EQ(Column(*page, 0), t.names);
        EXPECT_EQ(Column(*page, 1), t.counts);
        EXPECT_EQ(page->Chart()->Count(), t.slices);
        // Only the rows with a slice have a colour mark.
        EXPECT_TRUE(page->List()->ItemColour(t.slices - 1).isValid());
        // The row after the last slice is the "<line>" rule, for example row 2 of the medium tab
        // with its two slices.
        EXPECT_FALSE(page->List()->ItemColour(t.slices).isValid());
    }
    // A selection does not survive a tab switch.
    page->List()->SelectOnly(1);
    EXPECT_TRUE(frame->CommandEnabled(cmd::kShowFilms));
    ClickTab(*page, kStatMedium);
    EXPECT_FALSE(frame->CommandEnabled(cmd::kShowFilms));
    ClickTab(*page, kStatRating);
    // A double click on a row shows its films.
    const QRect row = page->List()->ItemRect(5);
    QTest::mouseDClick(page->List()->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(page->List()->FirstSelected(), 5);
    QApplication::processEvents(); // the list's command to the page
    QApplication::processEvents(); // the page's command to the main window
    EXPECT_EQ(TheViewState().currentPage, kPageFilmList);
    EXPECT_EQ(FilmsShown(), (std::set<uint32_t>{c}));
    // The tab is shown again the next time the page opens; counting happens again then.
    AddFilm("F", {}, dvd, paul, 0, 4);
    page = Open();
    EXPECT_EQ(page->Tab(), kStatRating);
    // Film F has 4 stars, so row 4 goes from 0 to 1. The old count would mean that the page kept
    // its figures from the first opening.
    EXPECT_EQ(Column(*page, 1)[4], "1");
}

TEST_F(StatisticsPageTest, EmptyCollectionShowsTheNotice)
{
    // Removes the fixture's films one by one, loading each before it is deleted; the groups stay
    // in the store.
    for (uint32_t id : {a, b, c, d, e}) {
        Film film;
        ASSERT_TRUE(film.Load(id));
        ASSERT_TRUE(film.DeleteFilm());
    }
    StatisticsPage* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->Item(StatisticsPage::kNotice)->isVisible());
    EXPECT_FALSE(page->Item(StatisticsPage::kChartHeader)->isVisible());
    EXPECT_EQ(page->List()->ItemCount(), 0);
    // The chart reports three slices even though the list has no rows, so its count does not tell
    // whether the collection is empty.
    EXPECT_EQ(page->Chart()->Count(), 3);
    Screenshot(frame.get(), "statistik-leer");
    ClickTab(*page, kStatAgeRating);
    // The age tab has its seven fixed rows even with no films, so the notice gives way to the list
    // and chart.
    EXPECT_FALSE(page->Item(StatisticsPage::kNotice)->isVisible());
    EXPECT_EQ(page->Chart()->Count(), 7);
}

// "Filme anzeigen" on a row opens the film page with that row's films; the side panel's
// genre does not narrow them further.
TEST_F(StatisticsPageTest, ShowFilmsOfEachTable)
{
    // One row to open: the statistics tab and row, then the film page tab and the films expected
    // there.
    struct Case
    {
        int tab;
        int row;
        int filmTab;
        std::set<uint32_t> films;
    };
    // Rows are those of the first test, so genre row 2 is Kunst with film E and medium row 1 is
    // Blu-Ray with B and E. The target tab can differ within one table: age 0 leads to the age
    // tab, age 4 to the search tab. That search finds A and C but not E, whose rating is 11.
    const Case cases[] = {
        {kStatGenre, 0, kTabSearch, {a, c, e}}, {kStatGenre, 2, kTabSearch, {e}},
        {kStatMedium, 1, kTabMedium, {b, e}},   {kStatOwner, 1, kTabOwner, {c}},
        {kStatAgeRating, 0, kTabAge, {b}},      {kStatAgeRating, 4, kTabSearch, {a, c}},
        {kStatRating, 0, kTabRating, {b, d}},   {kStatRating, 5, kTabRating, {c}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << t.tab << "/" << t.row);
        // Leftovers that would spoil the result if they stayed in force: the genre Komödie would
        // drop C and E from the Drama row, and no fixture film is titled "Apfel".
        TheViewState().genreFilter = comedy;
        TheViewState().search.titleText = "Apfel";
        // Set before the page opens, because the page takes its starting tab from the view state.
        TheViewState().statisticsTab = t.tab;
        StatisticsPage* page = Open();
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(frame->CommandEnabled(cmd::kShowFilms));
        page->List()->SelectOnly(t.row);
        EXPECT_TRUE(frame->CommandEnabled(cmd::kShowFilms));
        frame->RunCommand(cmd::kShowFilms);
        // The change to the film page comes through the event queue, so the view state is not read
        // before the queue has run.
        QApplication::processEvents();
        EXPECT_EQ(TheViewState().currentPage, kPageFilmList);
        EXPECT_EQ(TheViewState().filmTab, t.filmTab);
        EXPECT_EQ(TheViewState().genreFilter, 0u);
        EXPECT_EQ(FilmsShown(), t.films);
    }
    // The rule and the total lead to no films.
    TheViewState().statisticsTab = kStatMedium;
    StatisticsPage* page = Open();
    // With two media, row 2 is the rule and row 3 the total. Both the command's state and the
    // filter function itself have to refuse them.
    for (int row : {2, 3}) {
        page->List()->SelectOnly(row);
        EXPECT_FALSE(frame->CommandEnabled(cmd::kShowFilms)) << row;
        // A state of its own, so that the call cannot touch the one the window uses.
        ViewState state;
        EXPECT_FALSE(FilterFilmsOfRow(kStatMedium, page->View(), row, state));
    }
    // Films without a medium or owner count under key 0, which the film page reads as "all".
    AddFilm("G", {}, 0, 0, 0, 0);
    for (int tab : {kStatMedium, kStatOwner}) {
        TheViewState().statisticsTab = tab;
        page = Open();
        // The row without a name carries item data 258 and must stand third in both tables. Among
        // the owners it ties with Paul at one film and still comes after him.
        const int row = page->List()->FindItemByData(256 + 2);
        ASSERT_EQ(row, 2) << tab;
        EXPECT_EQ(page->List()->ItemText(row, 0), "ohne Angabe");
        page->List()->SelectOnly(row);
        // Were the command enabled, key 0 would open the whole collection instead of the one film
        // counted here.
        EXPECT_FALSE(frame->CommandEnabled(cmd::kShowFilms)) << tab;
    }
}

TEST_F(StatisticsPageTest, OthersRowShowsTheRemainingGenres)
{
    // Fourteen genres in four films each outrank the fixture's three.
    for (int i = 0; i < 14; ++i) {
        const uint32_t genre = InsertGroup(kKindGenre, "Neu " + std::to_string(i));
        // Four films are needed to beat Drama, the fixture's largest genre with three.
        for (int n = 0; n < 4; ++n)
            AddFilm("N", {genre}, dvd, ich, 0, 0);
    }
    // The new genres must be in the group list before the page is built.
    TheGroupList().LoadGroups();
    StatisticsPage* page = Open();
    ASSERT_EQ(page->List()->ItemCount(), 15);
    EXPECT_EQ(page->List()->ItemText(14, 0), "Sonstige");
    // The sum of the genres left over, 3 + 2 + 1. It counts entries and not films: A and E have
    // two of these genres each, so the row says 6 while the film page below shows four films.
    EXPECT_EQ(page->List()->ItemText(14, 1), "6");
    Screenshot(frame.get(), "statistik-sonstige");
    page->List()->SelectOnly(14);
    frame->RunCommand(cmd::kShowFilms);
    QApplication::processEvents();
    EXPECT_EQ(TheViewState().filmTab, kTabSearch);
    // The combined row becomes a search for several genres at once; the set comparison leaves
    // their order open.
    EXPECT_EQ(
        std::set<uint32_t>(TheViewState().search.genreSet.begin(), TheViewState().search.genreSet.end()),
        (std::set<uint32_t>{drama, comedy, art}));
    EXPECT_EQ(FilmsShown(), (std::set<uint32_t>{a, b, c, e}));
}

// Printing fills the page documents and prints the landscape one at once; the preview's
// "Pdf speichern" then writes the same page.
TEST_F(StatisticsPageTest, PrintsChartAndListDirectly)
{
    TheViewState().statisticsTab = kStatGenre;
    StatisticsPage* page = Open();
    const std::string printed = folder.path() + "gedruckt.pdf";
    int dialogs = 0;
    // Takes the place of the print dialog. It sends the output to a PDF file, whose text can be
    // read back, and returns true as for a confirmed dialog.
    OutputHooks::printDialog = [&](QWidget*, QPrinter& printer, int pageCount) {
        ++dialogs;
        EXPECT_EQ(pageCount, 1);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(printed));
        return true;
    };
    frame->RunCommand(cmd::kPrint);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(TheViewState().currentPage, kPageStatistics);
    std::string report;
    ASSERT_TRUE(QpdfCheck(printed, &report)) << report;
    const std::string printedText = PdfText(printed);
    // The genre name has to come out literally on paper, neither in its escaped form nor as
    // italics.
    for (const char* text : {"Genre", "Drama", "Komödie", "<i>Kunst", "3"})
        EXPECT_NE(printedText.find(text), std::string::npos) << text;

    // The chart goes into the document as its one picture, while the list is printed as text, as
    // the search above shows.
    const PageDocument& landscape = TheLandscapeDocument();
    EXPECT_TRUE(landscape.Landscape());
    EXPECT_EQ(landscape.PageCount(), 1);
    ASSERT_EQ(landscape.images.size(), 1u);
    EXPECT_FALSE(landscape.images[0].picture.isNull());
    EXPECT_FALSE(ThePortraitDocument().Landscape());

    frame->ShowPage(kPagePrintPreview);
    QApplication::processEvents();
    const std::string saved = folder.path() + "statistik";
    // The name is returned without an ending; saving has to add ".pdf", which the check below
    // relies on.
    OutputHooks::saveDialog = [&](QWidget*, const std::string&, const std::string&) { return saved; };
    frame->RunCommand(cmd::kPdfSave);
    ASSERT_TRUE(QpdfCheck(saved + ".pdf", &report)) << report;
    const std::string savedText = PdfText(saved + ".pdf");
    EXPECT_NE(savedText.find("Drama"), std::string::npos);
    EXPECT_NE(savedText.find("<i>Kunst"), std::string::npos);
    // Printing and saving ran without a message box, so no error was reported either.
    EXPECT_TRUE(boxes.empty());
    if (const QByteArray shots = qgetenv("FLIMO_SCREENSHOTS"); !shots.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(shots));
        // QFile::copy does not replace an existing file, so an older statistik.pdf in that folder
        // stays as it is.
        QFile::copy(QString::fromStdString(saved + ".pdf"), QString::fromLocal8Bit(shots) + "/statistik.pdf");
    }
}

// Every tab in the cinema and the white colour set, for looking at.
TEST_F(StatisticsPageTest, Screenshots)
{
    for (int set : {0, 1}) {
        Settings().WriteColorSet(set);
        ApplyColourSet(set);
        // The window is dropped after the set has changed, so that Open builds it in the new
        // colours.
        frame.reset();
        StatisticsPage* page = Open();
        ASSERT_NE(page, nullptr);
        for (int tab = 0; tab < kStatisticsTabCount; ++tab) {
            // Tabs are clicked explicitly, tab 0 too, since the second window opens on the tab the
            // first one ended with.
            ClickTab(*page, tab);
            EXPECT_EQ(page->Tab(), tab);
            if (tab == 1) {
                page->List()->SelectOnly(1);
                QTest::qWait(300); // the idle update enables "Filme anzeigen"
            }
            Screenshot(frame.get(), QStringLiteral("statistik-%1-tab%2").arg(set).arg(tab));
        }
        if (set == 1)
            EXPECT_EQ(page->Tabs()->textColour, QColor(255, 255, 255));
    }
}

} // namespace
