/*
 * Checks the details page over a real store: which lines a film gets, how the page steps through
 * neighbouring films, and what editing, rating, printing, deleting and reloading leave behind. A
 * test puts a film id into the view state, opens the page, sends commands and reads back the page,
 * the view state and the stored film. Editor and menus are replaced through static function
 * members of the page, questions through the message box hook. The reload tests add a film
 * database server that the whole suite shares.
 */
#include "catalogue/FilmTexts.h"
#include "online/FilmDatabase.h"
#include "online/FilmDbServer.h"
#include "output/gui/PrintOutput.h"
#include "output/gui/ReportView.h"
#include "output/PageDocument.h"
#include "pages/DetailsPage.h"
#include "pages/FilmPage.h"
#include "PagesFixture.h"
#include "platform/gui/StandardControls.h"
#include "platform/MarkupText.h"
#include "shell/Commands.h"
#include "texts/Texts.h"
#include "toolkit/CardView.h"
#include "toolkit/CoverList.h"
#include "toolkit/LabelledImage.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/MessageBoxDialog.h"

#include <algorithm>
#include <QImage>
#include <QPainter>

namespace {

// Reduces the expected lines to their icons, the form in which ShownIcons reads them back from the
// report.
std::vector<int> Icons(const std::vector<DetailsLine>& lines)
{
    std::vector<int> icons;
    for (const DetailsLine& line : lines)
        icons.push_back(line.icon);
    return icons;
}

class DetailsPageTest : public PagesTest
{
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // The editor function is static, so a lambda that refers to a test's local variables would
        // outlive that test. The previous value is kept and TearDown puts it back.
        originalEdit = DetailsPage::editFilm;
        DetailsPage::editFilm = nullptr;
    }
    void TearDown() override
    {
        DetailsPage::editFilm = originalEdit;
        PagesTest::TearDown();
    }

    std::function<bool(Film&, QWidget*, int)> originalEdit;

    DetailsPage* OpenDetails(uint32_t film)
    {
        // The page takes its film from the view state, so the id has to be there before the page
        // is opened. An id of 0 means no film.
        TheViewState().detailsFilm = film;
        return Open<DetailsPage>(kPageDetails);
    }

    // The report's rows up to the description, with their codes (the lines' icons).
    static std::vector<int> ShownIcons(DetailsPage& page)
    {
        const ReportModel& model = page.Report()->Model();
        std::vector<int> icons;
        // A wrapped line fills several rows with the same code, and these count once; rows with
        // code 0 are skipped. Codes 5, 5, 0, 7 give 5, 7.
        for (size_t row = 0; row < model.rows.size(); ++row)
            if (model.codes[row] != 0 && (icons.empty() || icons.back() != model.codes[row]))
                icons.push_back(model.codes[row]);
        return icons;
    }

    static std::string ReportText(DetailsPage& page)
    {
        std::string text;
        for (const std::string& row : page.Report()->Model().rows)
            text += row + "\n";
        return text;
    }

    // A film with every optional field set, lent, with a cover and a description.
    uint32_t FullFilm()
    {
        QImage cover(200, 300, QImage::Format_RGB32);
        cover.fill(QColor(40, 70, 120));
        // The painter is a temporary that ends with this statement, so it has let go of the image
        // before the image is saved.
        QPainter(&cover).fillRect(20, 20, 160, 120, QColor(230, 200, 90));
        cover.save(QString::fromStdString(CoverPath("voll.jpg")));
        const uint32_t director = AddPerson("Fritz <Lang>", kRoleDirector);
        const uint32_t actor = AddPerson("Brigitte Helm", kRoleActor);
        // AddPerson writes to the store alone; the reload brings both names into the list in
        // memory.
        ThePersonList().LoadPersons();
        Film film;
        film.number = "7";
        // Title, director, borrower and description contain markup characters on purpose, to show
        // that data is not read as tags.
        film.title = "Metropolis <b>1927</b>";
        film.year = 1927;
        film.ageRating = 4;
        film.rating = 4;
        film.runningTime = 153;
        film.mediumId = IdOf("DVD");
        film.ownerId = IdOf("Ich");
        film.locationId = IdOf("Standardlager");
        film.genreIds = {IdOf("Drama")};
        film.languageIds = {TheGroupList().FirstOfKind(kKindLanguage)};
        film.personIds = {director, actor};
        film.coverFile = "voll.jpg";
        // The tab has to come out as a blank: the test looks for "Eine Stadt der Zukunft" in the
        // report.
        film.description = "Eine Stadt\tder Zukunft <i>und</i>\r\nihre Maschinen.";
        film.lentDate = Date{12, 3, 2025};
        film.lentTo = "Anna <Nachbarin>";
        EXPECT_TRUE(film.Insert(true));
        return film.id;
    }
};

TEST_F(DetailsPageTest, ShowsEveryLineOfAFullAndOfABareFilm)
{
    const uint32_t full = FullFilm();
    const uint32_t bare = AddFilm("Nur Titel", 0);
    // Both films meet the same expectations. The cover differs: its picture is null exactly for
    // the bare film.
    for (const uint32_t id : {full, bare}) {
        SCOPED_TRACE(id == full ? "full" : "bare");
        DetailsPage* page = OpenDetails(id);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->FilmShown());
        Film film;
        ASSERT_TRUE(film.Load(id));
        // Every line in its order, the lending only for the lent film.
        EXPECT_EQ(ShownIcons(*page), Icons(FilmDetailsLines(film)));
        EXPECT_EQ(page->ItemText(DetailsPage::kHeading), FilmDetailsHeading(&film));
        EXPECT_EQ(page->Cover()->Picture().isNull(), id == bare);
        // CommandEnabled may give no value. With value_or(false) a command the page does not know
        // fails here, just like a disabled one.
        EXPECT_TRUE(page->CommandEnabled(cmd::kEditFilm).value_or(false));
        EXPECT_TRUE(page->CommandEnabled(cmd::kReloadOnline).value_or(false));
        Screenshot(frame.get(), id == full ? "details-full" : "details-bare");
    }
    // Data text stays text: the title's tags, the borrower's "<" and the description's.
    DetailsPage* page = OpenDetails(full);
    const std::string text = ReportText(*page);
    EXPECT_EQ(text.find("<Lang>"), std::string::npos);
    EXPECT_EQ(text.find("<Nachbarin>"), std::string::npos);
    EXPECT_EQ(text.find("<i>"), std::string::npos);
    EXPECT_NE(text.find("Eine Stadt der Zukunft"), std::string::npos);
    // The opening bracket is replaced by a literal sign while the closing one stays as typed,
    // hence "Nachbarin>" after it.
    EXPECT_NE(text.find("Anna " + std::string(kLiteralLessThan) + "Nachbarin>"), std::string::npos);
    EXPECT_NE(page->ItemText(DetailsPage::kHeading).find(std::string(kLiteralLessThan) + "b>1927"),
              std::string::npos);
}

TEST_F(DetailsPageTest, WithoutFilmShowsTheEmptyHeadingAndDisablesTheFilmCommands)
{
    DetailsPage* page = OpenDetails(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ItemText(DetailsPage::kHeading), LoadText(196));
    EXPECT_TRUE(page->Report()->Model().rows.empty());
    // Here the fallback is true, so a command without a value fails the check instead of passing
    // as disabled.
    for (int command : {cmd::kEditFilm, cmd::kDeleteFilm, cmd::kReloadOnline, cmd::kCoverPrint, cmd::kPrint,
                        cmd::kPreviousFilm, cmd::kNextFilm})
        EXPECT_FALSE(page->CommandEnabled(command).value_or(true)) << command;
    EXPECT_TRUE(page->CommandEnabled(cmd::kNewFilm).value_or(false));
    Screenshot(frame.get(), "details-none");
}

// The band colour goes to the badges' labels only; the picture controls beside them keep
// their own colours and pictures.
TEST_F(DetailsPageTest, OnlyTheBadgesLabelsTakeTheBandsColour)
{
    DetailsPage* page = OpenDetails(FullFilm());
    ASSERT_NE(page, nullptr);
    // The cover's background is taken as the band colour, and the labels and badges are measured
    // against it.
    const QColor band = page->Cover()->background;
    for (int id : {DetailsPage::kAgeLabel, DetailsPage::kRatingLabel}) {
        auto* label = dynamic_cast<MarkupLabel*>(page->Item(id));
        ASSERT_NE(label, nullptr) << id;
        EXPECT_EQ(label->background, band) << id;
    }
    // A newly made control supplies the default text and hover colours, so the test names no
    // colour itself.
    const LabelledImage fresh;
    for (LabelledImage* control : {page->Cover(), page->AgeBadge(), page->RatingBadge()}) {
        EXPECT_EQ(control->background, band);
        EXPECT_EQ(control->textColour, fresh.textColour);
        EXPECT_EQ(control->hoverColour, fresh.hoverColour);
        EXPECT_FALSE(control->Picture().isNull());
    }
}

TEST_F(DetailsPageTest, StepsThroughTheFilmPagesOrderAndStopsAtBothEnds)
{
    // The films are added out of title order, so an order taken from the store instead of the list
    // would show up.
    const uint32_t c = AddFilm("Cäsar", 1), a = AddFilm("Anton", 2), b = AddFilm("Berta", 3);
    TheViewState().filmListMode = true;
    auto* films = Open<FilmPage>(kPageFilmList);
    ASSERT_NE(films, nullptr);
    // Sorted by title: Anton, Berta, Cäsar; the details open on Berta.
    films->List()->SelectOnly(films->List()->FindItemByData(b));
    Command(films, cmd::kShowDetails);
    QApplication::processEvents();
    // The details page has replaced the film page, so `films` is stale until it is fetched again
    // after kBack.
    auto* page = dynamic_cast<DetailsPage*>(frame->Page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(TheViewState().detailsOrder, (std::vector<uint32_t>{a, b, c}));
    EXPECT_EQ(page->CurrentFilm().id, b);

    // One command with the film expected afterwards and the state of both stepping commands.
    struct Step
    {
        int command;
        uint32_t expected;
        bool previousEnabled, nextEnabled;
    };
    // The order is a, b, c and the walk starts at b: next gives c, next again stays at c, then
    // previous gives b, a and a.
    const Step steps[] = {
        {cmd::kNextFilm, c, true, false},     {cmd::kNextFilm, c, true, false}, // stays at the end
        {cmd::kPreviousFilm, b, true, true},  {cmd::kPreviousFilm, a, false, true},
        {cmd::kPreviousFilm, a, false, true}, // stays at the start
    };
    for (const Step& step : steps) {
        frame->RunCommand(step.command);
        QApplication::processEvents();
        EXPECT_EQ(page->CurrentFilm().id, step.expected);
        EXPECT_EQ(TheViewState().detailsFilm, step.expected);
        // The main window's view of the command and the page's own button are checked separately,
        // since both have to follow the step.
        EXPECT_EQ(frame->CommandEnabled(cmd::kPreviousFilm), step.previousEnabled);
        EXPECT_EQ(frame->CommandEnabled(cmd::kNextFilm), step.nextEnabled);
        EXPECT_EQ(page->Item(cmd::kPreviousFilm)->isEnabled(), step.previousEnabled);
        EXPECT_EQ(page->Item(cmd::kNextFilm)->isEnabled(), step.nextEnabled);
    }
    // Back on the film page the film shown last is selected.
    frame->RunCommand(cmd::kBack);
    QApplication::processEvents();
    films = dynamic_cast<FilmPage*>(frame->Page());
    ASSERT_NE(films, nullptr);
    // The last step ended on Anton, so Anton is selected and not Berta, with whom the details were
    // opened.
    EXPECT_EQ(films->SelectedFilms(), std::vector<uint32_t>{a});
}

TEST_F(DetailsPageTest, DoubleClickInTheGalleryOpensTheDetailsInTheCardsOrder)
{
    const uint32_t a = AddFilm("Anton", 2), b = AddFilm("Berta", 3);
    TheViewState().filmListMode = false;
    auto* films = Open<FilmPage>(kPageGallery);
    ASSERT_NE(films, nullptr);
    // The notification carries no card, so the card meant has to be the current one before it is
    // sent.
    films->Grid()->SetCurrent(films->Grid()->FindCard(b));
    Command(films, FilmPage::kCardGrid, CardView::kNotifyDoubleClick);
    QApplication::processEvents();
    auto* page = dynamic_cast<DetailsPage*>(frame->Page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->CurrentFilm().id, b);
    EXPECT_EQ(TheViewState().detailsOrder.size(), 2u);
    EXPECT_NE(std::find(TheViewState().detailsOrder.begin(), TheViewState().detailsOrder.end(), a),
              TheViewState().detailsOrder.end());
}

TEST_F(DetailsPageTest, EditAndRatingSaveAndRebuild)
{
    const uint32_t id = AddFilm("Alt", 2);
    // The start value -2 tells an editor that was never called from one called with tab 0.
    int tabAsked = -2;
    // The replacement saves the film itself and reports the result; the page then has to show the
    // new title in its heading.
    DetailsPage::editFilm = [&](Film& film, QWidget*, int tab) {
        tabAsked = tab;
        film.title = "Neu";
        return film.Save();
    };
    DetailsPage* page = OpenDetails(id);
    Command(page, cmd::kEditFilm);
    EXPECT_EQ(tabAsked, 0);
    EXPECT_EQ(page->ItemText(DetailsPage::kHeading), "<h1><b>Neu");

    // The rating commands follow one another from kRate0, so an offset of 5 asks for five stars.
    Command(page, cmd::kRate0 + 5);
    Film film;
    ASSERT_TRUE(film.Load(id));
    EXPECT_EQ(film.rating, 5);
    EXPECT_EQ(WindowText(page->RatingBadge()), "<r>" + FormatText(136, 5));

    // The badges' menus: a new age rating is saved; the rating menu offers the current one.
    const auto originalAge = DetailsPage::ageMenu;
    const auto originalRating = DetailsPage::ratingMenu;
    int offered = -1;
    // The menu functions return the chosen value. This one picks age code 4, shown as "16+"; the
    // rating one returns the current value, so the rating stays at 5.
    DetailsPage::ageMenu = [](QWidget*, const QPoint&, int) { return 4; };
    DetailsPage::ratingMenu = [&](QWidget*, const QPoint&, int current) { return offered = current; };
    Command(page, DetailsPage::kAgeBadge);
    Command(page, DetailsPage::kRatingBadge);
    // Both menus are put back before the next ASSERT, which could leave the test early.
    DetailsPage::ageMenu = originalAge;
    DetailsPage::ratingMenu = originalRating;
    ASSERT_TRUE(film.Load(id));
    EXPECT_EQ(film.ageRating, 4);
    EXPECT_EQ(film.rating, 5);
    EXPECT_EQ(offered, 5);
    EXPECT_EQ(WindowText(page->AgeBadge()), "<r>16+");
}

TEST_F(DetailsPageTest, PrintOpensThePreviewWithTheFilm)
{
    DetailsPage* page = OpenDetails(AddFilm("Zum Drucken", 3));
    Command(page, cmd::kPrint);
    QApplication::processEvents();
    EXPECT_EQ(TheViewState().currentPage, kPagePrintPreview);
    // Printing prepares the portrait and the landscape document together, so both have at least
    // one page.
    EXPECT_GE(ThePortraitDocument().PageCount(), 1);
    EXPECT_GE(TheLandscapeDocument().PageCount(), 1);
}

TEST_F(DetailsPageTest, DeleteAsksAndReturnsToTheFilmPage)
{
    const uint32_t id = AddFilm("Weg damit", 2);
    DetailsPage* page = OpenDetails(id);
    // The refused question comes first and must leave the film in the store; the same command is
    // then confirmed.
    answer = IDCANCEL;
    Command(page, cmd::kDeleteFilm);
    Film film;
    EXPECT_TRUE(film.Load(id));
    answer = IDOK;
    Command(page, cmd::kDeleteFilm);
    QApplication::processEvents();
    EXPECT_FALSE(film.Load(id));
    // The view state gives up the id, so no later visit points to the deleted film.
    EXPECT_EQ(TheViewState().detailsFilm, 0u);
    EXPECT_NE(dynamic_cast<FilmPage*>(frame->Page()), nullptr);
}

// Reload against the stand-in film database: a film entered by hand is refused with text 206;
// an online film is asked about (text 205) and replaced by the database's data.
class DetailsReloadTest : public DetailsPageTest
{
protected:
    // The film file has to be written before the server is created from it. One server serves the
    // suite, and it is stopped before its folder is removed.
    static void SetUpTestSuite()
    {
        catalogueFolder = std::make_unique<TempFolder>();
        // Tab-separated, with the column names in the first line. The single film has id 11, so a
        // request for 99 finds nothing.
        TempFolder::write(
            catalogueFolder->file("films.tsv"),
            "id\ttitle\tyear\trunningTime\tmpaa\tgenre\tdirector\timdbRating\timdbVotes\tdistributor"
            "\tindexed\n"
            "11\tCasablanca\t1942\t102\tPG\tDrama\tMichael Curtiz\t8.5\t1000\tWarner\t0\n");
        server = std::make_unique<FilmDbServer>(catalogueFolder->file("films.tsv"));
    }
    static void TearDownTestSuite()
    {
        server.reset();
        catalogueFolder.reset();
    }
    void SetUp() override
    {
        DetailsPageTest::SetUp();
        ASSERT_GT(server->Port(), 0);
        // Sends requests for the German source to the test server. The setting is global, so
        // TearDown takes it back.
        SetOnlineHostOverride(kSourceGerman, server->Host());
    }
    void TearDown() override
    {
        SetOnlineHostOverride(kSourceGerman, "");
        DetailsPageTest::TearDown();
    }
    // An online id of 0 makes a film entered by hand. The own title and the 3 stars show later
    // what a reload replaced and what it kept.
    uint32_t AddOnlineFilm(int32_t onlineId)
    {
        Film film;
        film.number = "1";
        film.title = "Eigener Titel";
        film.rating = 3;
        film.onlineId = onlineId;
        EXPECT_TRUE(film.Insert(true));
        return film.id;
    }

    static std::unique_ptr<TempFolder> catalogueFolder;
    static std::unique_ptr<FilmDbServer> server;
};
std::unique_ptr<TempFolder> DetailsReloadTest::catalogueFolder;
std::unique_ptr<FilmDbServer> DetailsReloadTest::server;

TEST_F(DetailsReloadTest, ReloadsOnlyFilmsFromTheOnlineDatabaseAndOnlyWhenConfirmed)
{
    struct Case
    {
        const char* name;
        int32_t onlineId;
        int answer;
        int text;          // the box shown first
        const char* title; // afterwards
    };
    const Case cases[] = {
        {"entered by hand", 0, IDOK, 206, "Eigener Titel"},
        {"cancelled", 11, IDCANCEL, 205, "Eigener Titel"},
        {"confirmed", 11, IDOK, 205, "Casablanca"},
        {"unknown online id", 99, IDOK, 205, "Eigener Titel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new film for each case, so a reload that succeeded cannot influence the cases after
        // it.
        const uint32_t id = AddOnlineFilm(c.onlineId);
        DetailsPage* page = OpenDetails(id);
        // Cleared after the page was opened, so that the boxes counted below belong to the reload
        // command.
        boxes.clear();
        answer = c.answer;
        Command(page, cmd::kReloadOnline);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].first, LoadText(c.text));
        Film film;
        ASSERT_TRUE(film.Load(id));
        EXPECT_EQ(film.title, c.title);
        EXPECT_EQ(film.rating, 3); // the user's own data stay
        // The stored film and the page's own copy are checked separately, because a reload has to
        // update both.
        EXPECT_EQ(page->CurrentFilm().title, c.title);
        if (std::string(c.name) == "confirmed") {
            EXPECT_EQ(film.year, 1942);
            EXPECT_EQ(boxes.size(), 1u); // no message confirms the success
        }
        if (std::string(c.name) == "unknown online id") {
            EXPECT_EQ(boxes.size(), 2u); // the failed request is reported
        }
    }
}

// The cover print of a film with a small cover fetches the large one and stores its file
// name into the film as stored then: a change another workstation made while the
// question was open stays.
TEST_F(DetailsReloadTest, CoverPrintKeepsChangesMadeMeanwhile)
{
    QImage small(150, 210, QImage::Format_RGB32);
    small.fill(Qt::darkGreen);
    ASSERT_TRUE(small.save(QString::fromStdString(CoverPath("klein.png"))));
    const uint32_t id = AddOnlineFilm(11);
    {
        Film film;
        ASSERT_TRUE(film.Load(id));
        film.coverFile = "klein.png";
        ASSERT_TRUE(film.Save());
    }
    // Replaces the fixture's hook. The film is changed and saved while the question is open, so a
    // command that later wrote back the copy it had read before would lose this title.
    SetMessageBoxHook([&](const std::string& text, unsigned style) -> std::optional<int> {
        boxes.push_back({text, style});
        Film elsewhere;
        EXPECT_TRUE(elsewhere.Load(id));
        elsewhere.title = "Anderswo geändert";
        EXPECT_TRUE(elsewhere.Save());
        return IDYES; // fetch the large cover
    });
    EXPECT_TRUE(CoverPrintCommand(nullptr, id));
    // One box means the question alone: fetching the large cover raised no error message.
    ASSERT_EQ(boxes.size(), 1u);
    Film stored;
    ASSERT_TRUE(stored.Load(id));
    // The new file name contains the film's online id, 11.
    EXPECT_EQ(stored.bigCoverFile, "xxl11.jpg");
    EXPECT_EQ(stored.title, "Anderswo geändert");
}

} // namespace
