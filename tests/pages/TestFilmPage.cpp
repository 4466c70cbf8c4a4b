/*
 * Checks the film page as a list and as a gallery of cards, over a store of five known films.
 * Tests set tab, filters and search in the view state or options in the settings, open page 1
 * (list) or 2 (gallery) through the main window, and read back film ids, headings, cells and
 * message boxes. Commands arrive as WM_COMMAND messages or as real key and mouse events, and a
 * hook answers the questions. View state, settings, hooks and lists are global, so what a test
 * changes there matters to the order of its steps.
 */
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/FilmFilter.h"
#include "catalogue/FilmLending.h"
#include "catalogue/FilmTexts.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "catalogue/Settings.h"
#include "catalogue/ui/StoreWrite.h"
#include "pages/FilmPage.h"
#include "pages/RegisterPages.h"
#include "pages/ViewOptionsDialog.h"
#include "platform/gui/DrawSurface.h"
#include "platform/MarkupText.h"
#include "platform/Messages.h"
#include "platform/SharedFile.h"
#include "shell/MainWindow.h"
#include "shell/MenuBuilder.h"
#include "shell/ViewState.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "toolkit/CardView.h"
#include "toolkit/ControlNotify.h"
#include "toolkit/CoverList.h"
#include "toolkit/ImageComboBox.h"
#include "toolkit/Markup.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/TabBar.h"
#include "transfer/CatalogueExport.h"
#include "transfer/ui/FileChooser.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <set>
#include <string>
#include <vector>

namespace {

// Does nothing unless FLIMO_SCREENSHOTS names a folder; the folder is created when it is absent.
void Screenshot(QWidget* w, const QString& name)
{
    const QByteArray folder = qgetenv("FLIMO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    w->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

// A store with the built-in master data, a second owner, a director and five films:
//   Apfel       Drama,    DVD,     Ich,  DE 16+ (4),  3 stars, 1999
//   Äpfel       Komödie,  Blu-ray, Ich,  NL 16+ (11), 0 stars, lent
//   Casablanca  Drama,    DVD,     Paul, US R (15),   5 stars, lent, cover picture
//   Dumbo       no genre, DVD,     Ich,  none (0),    0 stars
//   Eis         Drama,    Blu-ray, Ich,  indexed (6), 2 stars
class FilmPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        // The assertion on defaultsCreated needs a store that does not exist yet.
        TheStore().DeleteStoreFile();
        SetDateFormat(0);
        ASSERT_TRUE(PrepareCatalogue().defaultsCreated);
        MasterDataEntry paul;
        paul.kind = kKindOwner;
        paul.name = "Paul";
        ASSERT_TRUE(paul.Insert(true));
        Person curtiz;
        curtiz.name = "Michael Curtiz";
        curtiz.role = kRoleDirector;
        ASSERT_TRUE(curtiz.Insert(true));
        // Loaded after Paul and the director were inserted, so both are in the lists. IdOf
        // searches TheGroupList and would find nothing before this.
        TheGroupList().LoadGroups();
        ThePersonList().LoadPersons();
        drama = IdOf("Drama");
        comedy = IdOf("Komödie");
        dvd = IdOf("DVD");
        bluRay = IdOf("Blu-Ray");
        ich = IdOf("Ich");
        // The local entry hides the member of the same name, hence `this->`.
        this->paul = paul.id;
        director = curtiz.id;

        QImage cover(200, 300, QImage::Format_RGB32);
        cover.fill(QColor(40, 70, 120));
        // The temporary painter ends here, before the image is saved.
        QPainter(&cover).fillRect(20, 20, 160, 120, QColor(230, 200, 90));
        cover.save(QString::fromStdString(CoverPath("casablanca.jpg")));

        apfel = AddFilm("1", "Apfel", {drama}, dvd, ich, 4, 3, 1999, false);
        aepfel = AddFilm("2", "Äpfel", {comedy}, bluRay, ich, 11, 0, 2004, true);
        // The number "10" is chosen for the sort tests: as text it would stand before "2", as a
        // number it comes last.
        casablanca = AddFilm("10", "Casablanca", {drama}, dvd, this->paul, 15, 5, 1942, true, "casablanca.jpg");
        dumbo = AddFilm("3", "Dumbo", {}, dvd, ich, 0, 0, 1941, false);
        eis = AddFilm("4", "Eis", {drama}, bluRay, ich, 6, 2, 2010, false);

        // The view state is global and would carry tab, filters and search over from the test
        // before.
        TheViewState() = ViewState();
        RegisterCataloguePages();
        // `answer` is read at the moment of the question, so tests change it between two commands.
        // The boxes add up until a test clears them.
        SetMessageBoxHook([this](const std::string& text, unsigned style) -> std::optional<int> {
            boxes.push_back({text, style});
            return answer;
        });
        FilmPage::searchDialog = nullptr;
    }

    void TearDown() override
    {
        // The window goes first: a closing film page stores its selection and column widths, and
        // it still finds lists and settings in place.
        frame.reset();
        SetMessageBoxHook(nullptr);
        FilmPage::searchDialog = nullptr;
        TheGroupList().Clear();
        ThePersonList().Clear();
        TheStore().DeleteStoreFile();
        SetProgramFolder("");
    }

    // Inserts a film directed by Michael Curtiz. A lent film went to Anna on 12 March 2025, a date
    // the tests of the lent tab count from.
    uint32_t AddFilm(const std::string& number, const std::string& title, IdList genres, uint32_t medium,
                     uint32_t owner, int age, int rating, int year, bool lent, const std::string& cover = {})
    {
        Film film;
        film.number = number;
        film.title = title;
        film.genreIds = std::move(genres);
        film.mediumId = medium;
        film.ownerId = owner;
        film.ageRating = age;
        film.rating = rating;
        film.year = year;
        // Gives the films different running times that follow from the year: 1942 % 7 is 3, so
        // Casablanca runs 93 minutes.
        film.runningTime = 90 + year % 7;
        film.coverFile = cover;
        film.personIds = {director};
        if (lent) {
            film.lentDate = Date{12, 3, 2025};
            film.lentTo = "Anna";
        }
        EXPECT_TRUE(film.Insert(true));
        return film.id;
    }

    static uint32_t IdOf(const std::string& name)
    {
        for (const MasterDataItem& e : TheGroupList().Entries())
            if (e.displayName == name)
                return e.id;
        ADD_FAILURE() << "no entry " << name;
        return 0;
    }

    // The window is made on first use and then kept, so a test that opens several pages switches
    // within the same window. A pointer from an earlier call is not to be used once another page
    // is shown.
    FilmPage* Open(int page)
    {
        if (!frame) {
            frame = std::make_unique<MainWindow>();
            frame->resize(1000, 640);
            frame->show();
        }
        EXPECT_TRUE(frame->ShowPage(page));
        auto* dlg = dynamic_cast<FilmPage*>(frame->Page());
        EXPECT_NE(dlg, nullptr);
        // Work the page posted to itself, such as selecting the requested film, runs here before
        // the test looks at it.
        QApplication::processEvents();
        return dlg;
    }

    // The films of the list's rows or of the grid's cards, in their order.
    static std::vector<uint32_t> Shown(const FilmPage& page)
    {
        std::vector<uint32_t> ids;
        if (page.ListMode()) {
            for (int row = 0; row < page.List()->ItemCount(); ++row)
                ids.push_back(page.List()->ItemData(row));
        } else {
            for (int pos = 0; pos < page.Grid()->CardCount(); ++pos)
                ids.push_back(page.Grid()->Card(pos).id);
        }
        return ids;
    }

    // For tests in which the order of the films does not matter.
    static std::set<uint32_t> ShownSet(const FilmPage& page)
    {
        const std::vector<uint32_t> ids = Shown(page);
        return {ids.begin(), ids.end()};
    }

    void SelectRows(FilmPage& page, const std::vector<uint32_t>& ids)
    {
        // The old selection goes first, so that afterwards exactly the given films are selected.
        // The order of the ids has no effect on the order of the rows.
        page.List()->ClearSelection();
        for (uint32_t id : ids)
            page.List()->SetSelected(page.List()->FindItemByData(id), true);
    }

    // The notification code in the high word is 0, as for a menu command. Posted follow-up work
    // has run when this returns.
    void Command(FilmPage& page, int command)
    {
        SendMessage(&page, WM_COMMAND, MakeWParam(static_cast<unsigned>(command), 0), 0);
        QApplication::processEvents();
    }

    TempFolder folder;
    std::unique_ptr<MainWindow> frame;
    std::vector<std::pair<std::string, unsigned>> boxes;
    std::optional<int> answer = IDOK;
    uint32_t drama = 0, comedy = 0, dvd = 0, bluRay = 0, ich = 0, paul = 0, director = 0;
    uint32_t apfel = 0, aepfel = 0, casablanca = 0, dumbo = 0, eis = 0;
};

// The fixture's ids, for the tables of cases.
struct Ids
{
    uint32_t apfel, aepfel, casablanca, dumbo, eis, drama, comedy, dvd, paul, director;
};

// `set` changes a fresh view state before the page opens, and `expected` names the films that have
// to pass.
struct FilterCase
{
    const char* name;
    std::function<void(ViewState&, const Ids&)> set;
    std::function<std::set<uint32_t>(const Ids&)> expected;
};

TEST_F(FilmPageTest, EveryTabShowsTheFilmsThatPass)
{
    using T = Ids;
    // The values have to stand in the order of the struct's members: they share one type, so the
    // compiler would not notice two that were swapped.
    const Ids ids{apfel, aepfel, casablanca, dumbo, eis, drama, comedy, dvd, paul, director};
    // Age categories compare by meaning and not by code. "From 18, German" lets codes 11 and 15
    // pass but not 4, and "up to 16" with the genre Drama leaves Apfel, because Casablanca and Eis
    // fail on their ratings. A category beyond the table passes nothing, and neither does a person
    // search without persons.
    const FilterCase cases[] = {
        {"all", [](ViewState&, const T&) {},
         [](const T& t) { return std::set{t.apfel, t.aepfel, t.casablanca, t.dumbo, t.eis}; }},
        {"all, genre", [](ViewState& s, const T& t) { s.genreFilter = t.drama; },
         [](const T& t) { return std::set{t.apfel, t.casablanca, t.eis}; }},
        {"medium", [](ViewState& s, const T& t) { s.filmTab = 1, s.mediumFilter = t.dvd; },
         [](const T& t) { return std::set{t.apfel, t.casablanca, t.dumbo}; }},
        {"medium and genre",
         [](ViewState& s, const T& t) { s.filmTab = 1, s.mediumFilter = t.dvd, s.genreFilter = t.drama; },
         [](const T& t) { return std::set{t.apfel, t.casablanca}; }},
        {"all media", [](ViewState& s, const T&) { s.filmTab = 1; },
         [](const T& t) { return std::set{t.apfel, t.aepfel, t.casablanca, t.dumbo, t.eis}; }},
        {"owner", [](ViewState& s, const T& t) { s.filmTab = 2, s.ownerFilter = t.paul; },
         [](const T& t) { return std::set{t.casablanca}; }},
        {"from 18, German", [](ViewState& s, const T&) { s.filmTab = 3, s.ageCategory = 8; },
         [](const T& t) { return std::set{t.aepfel, t.casablanca}; }},
        {"indexed", [](ViewState& s, const T&) { s.filmTab = 3, s.ageCategory = 9; },
         [](const T& t) { return std::set{t.eis}; }},
        {"no age rating", [](ViewState& s, const T&) { s.filmTab = 3, s.ageCategory = 10; },
         [](const T& t) { return std::set{t.dumbo}; }},
        {"up to 16, with genre", [](ViewState& s, const T& t) { s.filmTab = 3, s.ageCategory = 4, s.genreFilter = t.drama; },
         [](const T& t) { return std::set{t.apfel}; }},
        {"every age", [](ViewState& s, const T&) { s.filmTab = 3, s.ageCategory = 0; },
         [](const T& t) { return std::set{t.apfel, t.aepfel, t.casablanca, t.dumbo, t.eis}; }},
        {"beyond the table", [](ViewState& s, const T&) { s.filmTab = 3, s.ageCategory = 40; },
         [](const T&) { return std::set<uint32_t>{}; }},
        {"0 stars", [](ViewState& s, const T&) { s.filmTab = 4, s.ratingFilter = 0; },
         [](const T& t) { return std::set{t.aepfel, t.dumbo}; }},
        {"5 stars", [](ViewState& s, const T&) { s.filmTab = 4, s.ratingFilter = 5; },
         [](const T& t) { return std::set{t.casablanca}; }},
        {"all ratings", [](ViewState& s, const T&) { s.filmTab = 4, s.ratingFilter = -1; },
         [](const T& t) { return std::set{t.apfel, t.aepfel, t.casablanca, t.dumbo, t.eis}; }},
        {"lent, genre ignored", [](ViewState& s, const T& t) { s.filmTab = 5, s.genreFilter = t.drama; },
         [](const T& t) { return std::set{t.aepfel, t.casablanca}; }},
        {"search text", [](ViewState& s, const T&) { s.filmTab = 6, s.search.titleText = "CASA"; },
         [](const T& t) { return std::set{t.casablanca}; }},
        {"search age code wins",
         [](ViewState& s, const T&) { s.filmTab = 6, s.search.ageRatingCode = 6, s.search.titleText = "casa"; },
         [](const T& t) { return std::set{t.eis}; }},
        {"search genre", [](ViewState& s, const T& t) { s.filmTab = 6, s.search.genreId = t.comedy; },
         [](const T& t) { return std::set{t.aepfel}; }},
        {"search genre set, side genre ignored",
         [](ViewState& s, const T& t) {
             // The side genre alone would leave Äpfel; the set of two genres decides instead and
             // lets four films pass.
             s.filmTab = 6, s.search.genreSet = {t.comedy, t.drama}, s.genreFilter = t.comedy;
         },
         [](const T& t) { return std::set{t.apfel, t.aepfel, t.casablanca, t.eis}; }},
        {"search persons", [](ViewState& s, const T& t) { s.filmTab = 6, s.search.byText = false, s.search.personSet = {t.director}; },
         [](const T& t) { return std::set{t.apfel, t.aepfel, t.casablanca, t.dumbo, t.eis}; }},
        {"search no persons", [](ViewState& s, const T&) { s.filmTab = 6, s.search.byText = false; },
         [](const T&) { return std::set<uint32_t>{}; }},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before each case, so that a filter set by an earlier one does not narrow the next.
        TheViewState() = ViewState();
        c.set(TheViewState(), ids);
        FilmPage* page = Open(1);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(ShownSet(*page), c.expected(ids));
        // The filter box shows on the tabs with a filter only.
        const int tab = TheViewState().filmTab;
        // Tabs 1 to 4 are medium, owner, age and rating. All films (0), lent (5) and search (6)
        // have no filter box.
        EXPECT_EQ(page->FilterCombo()->isVisibleTo(page), tab >= 1 && tab <= 4);
        EXPECT_EQ(page->Tabs()->GetCurSel(), tab);
    }
}

TEST_F(FilmPageTest, FilterComboEntriesAndChoosingOne)
{
    TheViewState().filmTab = 3;
    TheViewState().ageCategory = 8;
    FilmPage* page = Open(1);
    ImageComboBox* combo = page->FilterCombo();
    std::vector<std::string> expected = {"Alle Altersfreigaben"};
    // With the German system the position in the box equals the category: entry 0 is "all",
    // followed by categories 1 to 10.
    for (int v = 1; v <= 10; ++v)
        expected.push_back(LoadText(kAgeCategoryTextBase + v));
    EXPECT_EQ(combo->Texts(), expected);
    EXPECT_EQ(combo->ItemText(combo->GetCurSel()), "Filme ab 18 Jahren");

    // Choosing "Filme ohne Angabe" sets the field and refills.
    combo->SetCurSel(10);
    // The notification that a user's choice would send is sent by hand after the selection was
    // set.
    SendMessage(page, WM_COMMAND, MakeWParam(FilmPage::kFilterCombo, ComboNotify::SelChange), 0);
    EXPECT_EQ(TheViewState().ageCategory, 10);
    EXPECT_EQ(Shown(*page), std::vector<uint32_t>{dumbo});

    // The rating tab: "Alle Bewertungen", then 0 to 5 stars with texts 135 and 136.
    page->SelectTab(4);
    EXPECT_EQ(combo->Texts(), (std::vector<std::string>{"Alle Bewertungen", "0 Sterne", "1 Stern", "2 Sterne",
                                                        "3 Sterne", "4 Sterne", "5 Sterne"}));
    EXPECT_EQ(combo->GetCurSel(), 0);
    // Entry 0 stands for all ratings, so a position is the number of stars plus one: entry 1 asks
    // for 0 stars.
    combo->SetCurSel(1);
    SendMessage(page, WM_COMMAND, MakeWParam(FilmPage::kFilterCombo, ComboNotify::SelChange), 0);
    EXPECT_EQ(TheViewState().ratingFilter, 0);
    EXPECT_EQ(ShownSet(*page), (std::set{aepfel, dumbo}));

    // The Dutch rating system offers its own categories, then "Filme ohne Angabe".
    Settings().WriteAgeRatingSystem(1);
    // The box is filled when a tab is selected, so the changed setting shows after this call.
    page->SelectTab(3);
    expected = {"Alle Altersfreigaben"};
    for (int v : {11, 12, 13, 14, 15, 16, 17, 18, 10})
        expected.push_back(LoadText(kAgeCategoryTextBase + v));
    EXPECT_EQ(combo->Texts(), expected);
    // Category 10 was chosen above and is still selected, although it now stands at position 9
    // instead of 10.
    EXPECT_EQ(combo->ItemText(combo->GetCurSel()), "Filme ohne Angabe");

    // The owner tab lists every owner after "Alle Besitzer".
    page->SelectTab(2);
    EXPECT_EQ(combo->Texts(), (std::vector<std::string>{"Alle Besitzer", "Ich", "Paul"}));
}

TEST_F(FilmPageTest, HeadingFollowsTabGenreAndSearch)
{
    FilmPage* page = Open(1);
    EXPECT_EQ(page->ItemText(FilmPage::kHeading), "<h1><b>Alle Filme");
    TheViewState().genreFilter = drama;
    // A tab of -1 keeps the current tab and builds heading and rows again from the changed view
    // state.
    page->SelectTab(-1);
    EXPECT_EQ(page->ItemText(FilmPage::kHeading), "<h1><b>Drama");
    page->SelectTab(5);
    // The genre filter still holds Drama, but the lent tab ignores it in its heading as well.
    EXPECT_EQ(page->ItemText(FilmPage::kHeading), "<h1><b>Verliehene Filme");

    FilmSearch& search = TheViewState().search;
    search.titleText = "casa";
    page->SelectTab(6);
    EXPECT_EQ(page->ItemText(FilmPage::kHeading), "<h1><b>Suchen nach 'casa'    <link>Neue Suche...</link>");
    // Five entries, of which the heading names four and then adds "...".
    search.genreSet = {drama, comedy, drama, comedy, drama};
    page->SelectTab(-1);
    EXPECT_EQ(page->ItemText(FilmPage::kHeading), "<h1><b>Genre: Drama, Komödie, Drama, Komödie...");
    // Text, genre set and age code are now set together. The age code wins in the heading, as the
    // genre set won over the text before it.
    search.ageRatingCode = 4;
    page->SelectTab(-1);
    EXPECT_EQ(page->ItemText(FilmPage::kHeading), "<h1><b>Altersfreigabe: " + AgeRatingText(4));
}

TEST_F(FilmPageTest, SearchTabWithoutTextAsksAndStaysWhenCancelled)
{
    FilmPage* page = Open(1);
    int asked = 0;
    // Returning false stands for a cancelled dialog; the page then has to put the tab bar back to
    // the tab it came from.
    FilmPage::searchDialog = [&](QWidget*) {
        ++asked;
        return false;
    };
    // The tab bar is moved first and the page told afterwards, the order in which a click on a tab
    // arrives.
    page->Tabs()->SetCurSel(6);
    SendMessage(page, WM_COMMAND, MakeWParam(MainPage::kTabRow, 0), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(TheViewState().filmTab, 0);
    EXPECT_EQ(page->Tabs()->GetCurSel(), 0);
    EXPECT_EQ(Shown(*page).size(), 5u);

    // This replacement fills in the search words itself and returns true, after which the page may
    // go to the search tab.
    FilmPage::searchDialog = [&](QWidget*) {
        ++asked;
        TheViewState().search.titleText = "eis";
        return true;
    };
    // The cancelled attempt put the tab bar back to 0, so this message brings no change of tab and
    // must not ask again.
    SendMessage(page, WM_COMMAND, MakeWParam(MainPage::kTabRow, 0), 0); // still tab 0: nothing
    EXPECT_EQ(asked, 1);
    page->Tabs()->SetCurSel(6);
    SendMessage(page, WM_COMMAND, MakeWParam(MainPage::kTabRow, 0), 0);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(TheViewState().filmTab, 6);
    EXPECT_EQ(Shown(*page), std::vector<uint32_t>{eis});
}

TEST_F(FilmPageTest, ListColumnsFromTheSettings)
{
    struct Case
    {
        std::string fields;
        std::vector<int> kinds;
    };
    // A setting is a list of on and off flags whose position is the column kind. Kinds past its
    // end keep their defaults, so "1,0,1" gives 0 and 2 plus the default 4 to 7. With both title
    // kinds, 1 and 2, switched off, kind 1 is shown all the same. The last case has a sixteenth
    // flag, one more than there are kinds, and it has no effect.
    const Case cases[] = {
        {"", {1, 4, 5, 6, 7}},
        {"0,0,0", {1, 4, 5, 6, 7}},
        {"1,0,1", {0, 2, 4, 5, 6, 7}},
        {"0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,1", {1, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // Written before the page opens, because opening is when the columns are built from it.
        Settings().WriteLocalString("ListField0", c.fields);
        FilmPage* page = Open(1);
        EXPECT_EQ(page->ShownKinds(), c.kinds);
        ASSERT_EQ(page->List()->ColumnCount(), static_cast<int>(c.kinds.size()));
        for (size_t i = 0; i < c.kinds.size(); ++i)
            EXPECT_EQ(page->List()->ColumnTitle(static_cast<int>(i)), LoadText(4208 + c.kinds[i]));
        // Sorted by the title column, wherever it stands.
        const int title = static_cast<int>(std::find_if(c.kinds.begin(), c.kinds.end(),
                                                        [](int k) { return k == 1 || k == 2; }) -
                                           c.kinds.begin());
        EXPECT_EQ(page->List()->SortColumn(), title);
    }
    // Every row is 40 pixels high.
    EXPECT_EQ(dynamic_cast<FilmPage*>(frame->Page())->List()->RowHeight(), 40);
}

TEST_F(FilmPageTest, RowsSortedByTitleThenByTheClickedColumn)
{
    FilmPage* page = Open(1);
    // Sorted by "Titel & Regie" when the page opens; texts compare byte-wise.
    EXPECT_EQ(Shown(*page), (std::vector<uint32_t>{apfel, casablanca, dumbo, eis, aepfel}));
    // The cell has two lines, the title in bold and the director below it.
    EXPECT_EQ(page->List()->ItemText(1, 0), "<b>Casablanca\nRegie: Michael Curtiz");
    page->List()->SortByColumn(1); // "Jahrgang", by number
    EXPECT_EQ(Shown(*page), (std::vector<uint32_t>{dumbo, casablanca, apfel, aepfel, eis}));
    // A refill keeps the sort column.
    page->SelectTab(5);
    EXPECT_EQ(Shown(*page), (std::vector<uint32_t>{casablanca, aepfel}));

    // "Nummer": trailing number, then text.
    Settings().WriteLocalString("ListField0", "1");
    page = Open(1);
    // The view state still holds the lent tab from above, so the tab with all films has to be
    // selected again.
    page->SelectTab(0);
    page->List()->SortByColumn(0);
    // The numbers are 1, 2, 3, 4 and 10. Compared as text, Casablanca's "10" would come second.
    EXPECT_EQ(Shown(*page), (std::vector<uint32_t>{apfel, aepfel, dumbo, eis, casablanca}));
}

TEST_F(FilmPageTest, SortDirectionAndOptionsKeptAcrossTabsRestartsAndTheGallery)
{
    FilmPage* page = Open(1);
    // Qt delivers mouse events of a header view to its viewport, so the click has to go there.
    QWidget* header = page->List()->header()->viewport();
    const int title = page->List()->SortColumn();
    // 20 pixels into the column keep the click away from the edge, where a press would resize the
    // column instead of sorting.
    const QPoint titleHeader(page->List()->ColumnLeft(title) + 20, header->height() / 2);
    QTest::mouseClick(header, Qt::LeftButton, {}, titleHeader);
    // The list is already sorted by title, so a click on that header turns the direction round.
    EXPECT_EQ(Shown(*page), (std::vector<uint32_t>{aepfel, eis, dumbo, casablanca, apfel}));
    EXPECT_EQ(page->List()->header()->sortIndicatorOrder(), Qt::DescendingOrder);

    // Another tab, with its own columns (the lent tab adds one), and back.
    page->SelectTab(5);
    EXPECT_EQ(Shown(*page), (std::vector<uint32_t>{aepfel, casablanca}));
    page->SelectTab(0);
    EXPECT_EQ(Shown(*page), (std::vector<uint32_t>{aepfel, eis, dumbo, casablanca, apfel}));
    EXPECT_TRUE(page->List()->SortDescending());

    // The gallery and a page opened anew (as after a restart) follow.
    page = Open(2);
    EXPECT_EQ(Shown(*page), (std::vector<uint32_t>{aepfel, eis, dumbo, casablanca, apfel}));
    // Destroying the window takes its pages along, so the new list has to get the sort order from
    // outside them.
    frame.reset();
    page = Open(1);
    EXPECT_EQ(Shown(*page), (std::vector<uint32_t>{aepfel, eis, dumbo, casablanca, apfel}));

    // Sorted by the year column (by number), ascending.
    const int year = static_cast<int>(std::find(page->ShownKinds().begin(), page->ShownKinds().end(),
                                                static_cast<int>(FilmColumn::Year)) -
                                      page->ShownKinds().begin());
    header = page->List()->header()->viewport();
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(page->List()->ColumnLeft(year) + 10, header->height() / 2));
    // Choosing another column starts ascending again, although the title was sorted descending.
    EXPECT_EQ(Shown(*page), (std::vector<uint32_t>{dumbo, casablanca, apfel, aepfel, eis}));
    EXPECT_EQ(Shown(*Open(2)), (std::vector<uint32_t>{dumbo, casablanca, apfel, aepfel, eis}));
    // The sort is stored as a column kind and not as a position, so it still fits where other
    // columns are shown and in the gallery, which has none.
    EXPECT_EQ(ReadFilmSort().kind, static_cast<int>(FilmColumn::Year));
    EXPECT_FALSE(ReadFilmSort().descending);
}

TEST_F(FilmPageTest, SortOptionsOfTheViewOptions)
{
    const uint32_t dark = AddFilm("5", "The Dark", {}, dvd, ich, 0, 0, 2000, false);
    // Shows the title without the director. The kinds past the third flag keep their defaults.
    Settings().WriteLocalString("ListField0", "0,0,1");
    // Without its article "The Dark" sorts under D; by the alphabet "Äpfel" beside "Apfel".
    const struct
    {
        bool articles, alphabet;
        std::vector<uint32_t> expected;
    } cases[] = {
        {false, false, {apfel, casablanca, dumbo, eis, dark, aepfel}},
        {true, false, {apfel, casablanca, dark, dumbo, eis, aepfel}},
        {false, true, {apfel, aepfel, casablanca, dumbo, eis, dark}},
        {true, true, {apfel, aepfel, casablanca, dark, dumbo, eis}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.articles) + std::to_string(c.alphabet));
        Settings().WriteLocalInt("SortOhneArtikel", c.articles ? 1 : 0);
        Settings().WriteLocalInt("SortAlphabet", c.alphabet ? 1 : 0);
        // The settings were written just before, and both views are opened anew to read them. They
        // have to agree on the order.
        EXPECT_EQ(Shown(*Open(1)), c.expected);
        EXPECT_EQ(Shown(*Open(2)), c.expected);
    }
}

TEST_F(FilmPageTest, CountLine)
{
    FilmPage* page = Open(1);
    EXPECT_EQ(page->ItemText(FilmPage::kCountLine), "<b>5 Filme");
    // The owner filter counts on the owner tab alone, so the tab is selected as well. Paul owns
    // Casablanca only, which also calls for the singular in the text.
    TheViewState().ownerFilter = paul;
    page->SelectTab(2);
    EXPECT_EQ(page->ItemText(FilmPage::kCountLine), "<b>1 Film");
}

TEST_F(FilmPageTest, DeleteAsksOnceForSeveralRows)
{
    FilmPage* page = Open(1);
    // Nothing is selected when the page opens, so there is nothing to delete yet.
    EXPECT_FALSE(frame->CommandEnabled(32801));
    SelectRows(*page, {apfel, dumbo, eis});
    EXPECT_TRUE(frame->CommandEnabled(32801));

    answer = IDCANCEL;
    Command(*page, 32801);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, LoadText(204));
    // MB_DEFBUTTON2 makes Cancel the default button, so a careless Enter does not delete.
    EXPECT_EQ(boxes[0].second, static_cast<unsigned>(MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(Shown(*page).size(), 5u);

    answer = IDOK;
    Command(*page, 32801);
    // One question was cancelled and one confirmed, which makes two boxes for three rows: the
    // films are not asked about one by one.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(Shown(*page), (std::vector<uint32_t>{casablanca, aepfel}));
    EXPECT_EQ(page->ItemText(FilmPage::kCountLine), "<b>2 Filme");
    Film film;
    // A page that merely dropped its rows would pass the checks above, so the store is asked as
    // well.
    EXPECT_FALSE(film.Load(apfel));
    EXPECT_FALSE(film.Load(eis));
    EXPECT_TRUE(film.Load(casablanca));

    // One row: text 203 with the title.
    SelectRows(*page, {casablanca});
    Command(*page, 32801);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[2].first.find("der Film <b>Casablanca</b> entfernt"), std::string::npos) << boxes[2].first;
    EXPECT_EQ(Shown(*page), std::vector<uint32_t>{aepfel});
}

TEST_F(FilmPageTest, AfterADeleteTheNextFilmIsSelected)
{
    // Order: Apfel, Casablanca, Dumbo, Eis, Äpfel, in the list and the gallery. Each case
    // deletes from what the cases before it left.
    const struct
    {
        int mode;
        uint32_t deleted;
        uint32_t next;
    } cases[] = {
        {1, casablanca, dumbo},
        {1, aepfel, eis}, // the last row: the one before it
        {2, apfel, dumbo},
        {1, dumbo, eis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        FilmPage* page = Open(c.mode);
        if (c.mode == 1)
            SelectRows(*page, {c.deleted});
        else
            page->Grid()->SetCurrent(page->Grid()->FindCard(c.deleted));
        Command(*page, 32801);
        EXPECT_EQ(page->SelectedFilms(), std::vector<uint32_t>{c.next});
    }
}

TEST_F(FilmPageTest, GalleryShowsTheFilmCount)
{
    FilmPage* page = Open(2);
    QWidget* count = page->Item(FilmPage::kCountLine);
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->isVisibleTo(page));
    EXPECT_EQ(page->ItemText(FilmPage::kCountLine), "<b>5 Filme");
    TheViewState().ownerFilter = paul;
    page->SelectTab(2);
    EXPECT_EQ(page->ItemText(FilmPage::kCountLine), "<b>1 Film");
    // Paul stays in the owner filter, but the first tab does not look at it. All five films are
    // back, and four remain after the deletion.
    page->SelectTab(0);
    page->Grid()->SetCurrent(page->Grid()->FindCard(dumbo));
    Command(*page, 32801);
    EXPECT_EQ(page->ItemText(FilmPage::kCountLine), "<b>4 Filme");
}

TEST_F(FilmPageTest, EscapeLeavesTheFilmPageShown)
{
    for (int mode : {1, 2}) {
        FilmPage* page = Open(mode);
        // The key goes to the list or the grid, where the focus of a user would be.
        QTest::keyClick(page->MainControl(), Qt::Key_Escape);
        QApplication::processEvents();
        // It has to be the same page object, not a new one put in its place.
        EXPECT_EQ(frame->Page(), page);
        EXPECT_TRUE(page->isVisible()) << mode;
    }
}

TEST_F(FilmPageTest, DeleteTheCurrentCard)
{
    FilmPage* page = Open(2);
    page->Grid()->SetCurrent(page->Grid()->FindCard(dumbo));
    Command(*page, 32801);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].first.find("<b>Dumbo</b>"), std::string::npos);
    // FindCard gives -1 for a film that has no card.
    EXPECT_EQ(page->Grid()->FindCard(dumbo), -1);
    EXPECT_EQ(page->Grid()->CardCount(), 4);
}

TEST_F(FilmPageTest, ReturnRefreshesOrRemovesTheRows)
{
    // Flags for kinds 0 to 10 with 1 and 10 switched on: the title and the lending.
    Settings().WriteLocalString("ListField0", "0,1,0,0,0,0,0,0,0,0,1");
    FilmPage* page = Open(1);
    ASSERT_EQ(page->ShownKinds(), (std::vector<int>{1, 10}));
    // The row is remembered to show later that a returned film is refreshed in place and does not
    // move.
    const int row = page->List()->FindItemByData(casablanca);
    EXPECT_EQ(page->List()->ItemText(row, 1), "12.03.2025\nAnna");

    // Nothing selected: nothing asked.
    page->List()->ClearSelection();
    Command(*page, 32879);
    EXPECT_TRUE(boxes.empty());

    SelectRows(*page, {casablanca});
    answer = IDCANCEL;
    Command(*page, 32879);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, LoadText(248));
    Film film;
    // `film` is a copy of the stored record, so it is loaded again after each command.
    ASSERT_TRUE(film.Load(casablanca));
    EXPECT_TRUE(film.IsLent());

    answer = IDOK;
    Command(*page, 32879);
    ASSERT_TRUE(film.Load(casablanca));
    EXPECT_FALSE(film.IsLent());
    EXPECT_EQ(film.lentTo, "");
    EXPECT_EQ(page->List()->FindItemByData(casablanca), row); // refreshed in place
    EXPECT_EQ(page->List()->ItemText(row, 1), "");

    // On the lent tab the returned film's row goes.
    page->SelectTab(5);
    EXPECT_EQ(Shown(*page), std::vector<uint32_t>{aepfel});
    // The answer is still IDOK, so this return goes through. It takes the last lent film away, and
    // an empty list counts as "0 Filme", in the plural.
    SelectRows(*page, {aepfel});
    Command(*page, 32879);
    EXPECT_TRUE(Shown(*page).empty());
    EXPECT_EQ(page->ItemText(FilmPage::kCountLine), "<b>0 Filme");
}

// The output menu's JSON and HTML exports: the whole catalogue, whatever the page shows.
TEST_F(FilmPageTest, JsonAndHtmlExportsWriteTheWholeCatalogue)
{
    FilmPage* page = Open(1);
    // A rating filter stands in the view state, yet both exports have to report five films.
    TheViewState().ratingFilter = 5;
    EXPECT_TRUE(frame->CommandEnabled(61800));
    EXPECT_TRUE(frame->CommandEnabled(61801));
    std::vector<std::string> asked;
    std::string chosen;
    // The hook stands in for the file dialog. It notes the filter and the proposed name, and it
    // returns `chosen` by reference, so each case can set its own path.
    SetFileDialogHook([&](bool save, const std::string& filter, const std::string& proposed) {
        EXPECT_TRUE(save);
        asked = {filter, proposed};
        return std::optional<std::string>(chosen);
    });
    // `written` can differ from `chosen`: the JSON export adds the missing extension to
    // "catalogue", while the HTML export takes the folder name as it is.
    const struct
    {
        int command;
        std::string chosen, written;
        std::vector<std::string> asked;
    } cases[] = {
        {61800, folder.file("catalogue"), folder.file("catalogue.json"), {"JSON-Datei (*.json)", "flimo3.json"}},
        {61801, folder.file("site"), folder.file("site"), {"", LoadText(61809)}},
    };
    // `asked` and the boxes are compared for each case, so the boxes are cleared before the
    // command.
    for (const auto& c : cases) {
        chosen = c.chosen;
        boxes.clear();
        Command(*page, c.command);
        EXPECT_EQ(asked, c.asked);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].first, FormatText(61807, c.written, "5 Filme"));
        EXPECT_EQ(boxes[0].second, static_cast<unsigned>(MB_ICONINFORMATION));
    }
    const QJsonDocument json =
        QJsonDocument::fromJson(QByteArray::fromStdString(TempFolder::read(folder.file("catalogue.json"))));
    EXPECT_EQ(json["films"].toArray().size(), 5);
    EXPECT_NE(TempFolder::read(folder.file("site/index.html")).find("Casablanca"), std::string::npos);
    // Covers are exported under the film's id. An image that cannot be read has height 0, so this
    // also proves that the file is a picture.
    EXPECT_TRUE(QImage(QString::fromStdString(folder.file("site/covers/" + std::to_string(casablanca) + ".jpg")))
                    .height() > 0);

    // A folder with other files is refused with a message; a cancelled dialog does nothing.
    QDir().mkpath(QString::fromStdString(folder.file("mine")));
    TempFolder::write(folder.file("mine/notes.txt"), "mine");
    chosen = folder.file("mine");
    boxes.clear();
    Command(*page, 61801);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, FormatText(61810, chosen));
    // The refusal has to come before anything is written into the foreign folder.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder.file("mine/index.html"))));
    chosen.clear();
    boxes.clear();
    Command(*page, 61800);
    Command(*page, 61801);
    EXPECT_TRUE(boxes.empty());
    // The hook refers to local variables of this test, so it has to be gone when they are.
    SetFileDialogHook(nullptr);
}

TEST_F(FilmPageTest, CsvExportWritesTheShownColumnsAndRows)
{
    Film film;
    ASSERT_TRUE(film.Load(dumbo));
    film.title = "Dumbo \"der fliegende Elefant\"";
    ASSERT_TRUE(film.Save());
    // Fifteen flags with 0, 1, 4 and 14 switched on: number, title with director, year and rating.
    Settings().WriteLocalString("ListField0", "1,1,0,0,1,0,0,0,0,0,0,0,0,0,1");
    FilmPage* page = Open(1);
    ASSERT_EQ(page->ShownKinds(), (std::vector<int>{0, 1, 4, 14}));
    // Zero stars leaves Dumbo and Äpfel, and the export keeps the title order in which they are
    // shown.
    TheViewState().ratingFilter = 0;
    page->SelectTab(4);
    EXPECT_TRUE(frame->CommandEnabled(32885));

    const std::string path = folder.file("export.csv");
    std::vector<std::string> asked;
    // Stands in for the save dialog and notes the proposed name and the filter. The returned path
    // is where the page writes.
    FilmPage::saveFileDialog = [&](QWidget*, const std::string& name, const std::string& filter) {
        asked = {name, filter};
        return path;
    };
    // "Yes": the shown columns, the title and the director in columns of their own, the
    // quotes of a title kept (doubled).
    answer = IDYES;
    Command(*page, 32885);
    EXPECT_EQ(asked, (std::vector<std::string>{"filme.csv",
                                               "CSV- oder Textdatei (*.txt *.csv);;Alle Dateien (*)"}));
    // The file starts with the UTF-8 byte order mark. The combined title and director column is
    // split in two, so four shown columns give five fields.
    EXPECT_EQ(TempFolder::read(path), "\xEF\xBB\xBF"
                                      "\"Nummer\";\"Filmtitel\";\"Regie\";\"Jahrgang\";\"Bewertung\"\r\n"
                                      "\"3\";\"Dumbo \"\"der fliegende Elefant\"\"\";\"Michael Curtiz\";\"1941\";\"0\"\r\n"
                                      "\"2\";\"Äpfel\";\"Michael Curtiz\";\"2004\";\"0\"\r\n");
    // The first box asks which fields to write, the second reports success.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].first, LoadText(61141));
    EXPECT_EQ(boxes[1].first, LoadText(253));
    EXPECT_EQ(boxes[1].second, static_cast<unsigned>(MB_ICONINFORMATION));

    // "No": every field of every shown film, a description with its line break and ";".
    film.description = "Ein Elefant; er fliegt.\r\nZweite Zeile";
    film.ean = "4010232012345";
    ASSERT_TRUE(film.Save());
    answer = IDNO;
    Command(*page, 32885);
    const std::string all = TempFolder::read(path);
    // The header ends at the first line break, and none of its field names contains one.
    EXPECT_EQ(all.substr(0, all.find("\r\n")),
              "\xEF\xBB\xBF\"Nummer\";\"Filmtitel\";\"Regie\";\"Jahrgang\";\"Laufzeit\";\"FSK\";\"Genre\";"
              "\"Sprachen\";\"Darsteller\";\"Verliehen\";\"Medium\";\"Besitzer\";\"Lagerort\";\"Bewertung\";"
              "\"EAN-Code\";\"Beschreibung\"");
    EXPECT_NE(all.find(";\"4010232012345\";\"Ein Elefant; er fliegt.\r\nZweite Zeile\"\r\n"), std::string::npos)
        << all;
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 4); // header, two films, one line break
    boxes.clear();

    // Cancelling the question writes nothing.
    answer = IDCANCEL;
    // The file is emptied first, so that a write despite the cancelled question would be seen.
    TempFolder::write(path, "");
    Command(*page, 32885);
    EXPECT_EQ(TempFolder::read(path), "");
    EXPECT_EQ(boxes.size(), 1u);
    boxes.clear();
    answer = IDYES;

    // A file that cannot be written: the file error, not the success message.
    InstallMessageBox();
    // The folder "missing" is never created, so opening the file for writing fails.
    const std::string unwritable = folder.file("missing/export.csv");
    FilmPage::saveFileDialog = [&](QWidget*, const std::string&, const std::string&) {
        return unwritable;
    };
    Command(*page, 32885);
    // The question and the error, and no success message after them.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].first.find("missing/export.csv"), std::string::npos) << boxes[1].first;
    EXPECT_EQ(boxes[1].second, static_cast<unsigned>(MB_ICONEXCLAMATION));
    SetMessageSink(nullptr);
    boxes.clear();

    // Cancelled file dialog: nothing written, only the question shown.
    FilmPage::saveFileDialog = [](QWidget*, const std::string&, const std::string&) { return std::string(); };
    Command(*page, 32885);
    EXPECT_EQ(boxes.size(), 1u);

    // Not in the gallery.
    Open(2);
    EXPECT_FALSE(frame->CommandEnabled(32885));
}

TEST_F(FilmPageTest, GalleryCardsAndTheirOrder)
{
    FilmPage* page = Open(2);
    CardView* grid = page->Grid();
    EXPECT_TRUE(grid->isVisibleTo(page));
    EXPECT_FALSE(page->List()->isVisibleTo(page));
    EXPECT_EQ(grid->VisibleColumns(), 3);
    EXPECT_EQ(grid->pictureLines, 5);
    // In the list's order: by title, byte by byte.
    EXPECT_EQ(Shown(*page), (std::vector<uint32_t>{apfel, casablanca, dumbo, eis, aepfel}));
    const AdressCard& card = grid->Card(grid->FindCard(casablanca));
    // Traced for Casablanca: the running time is 90 + 1942 % 7 = 93, the age icon is one above the
    // rating code 15, and each star is one entry in the last line.
    EXPECT_EQ(card.lines, (std::vector<std::string>{"Casablanca", "Michael Curtiz", "1942", "93 min.",
                                                    "<icon>16</icon> " + AgeRatingText(15),
                                                    "<icon>1,1,1,1,1</icon>"}));
    EXPECT_EQ(card.coverFile, "casablanca.jpg");

    // On the lent tab every card shows its lending (8 days ago: not overdue).
    SetTodayOverride(Date{20, 3, 2025});
    page->SelectTab(5);
    // The card is fetched again, because changing the tab fills the grid anew.
    const AdressCard& lent = grid->Card(grid->FindCard(casablanca));
    // The real date is back before the next ASSERT can end the test.
    SetTodayOverride(std::nullopt);
    ASSERT_EQ(lent.lines.size(), 7u);
    // The lending comes before the stars, so the card grows from six lines to seven.
    EXPECT_EQ(lent.lines[5], "<red>Verliehen: 12.03.2025 (Anna)");
    EXPECT_EQ(lent.lines[6], "<icon>1,1,1,1,1</icon>");
}

TEST_F(FilmPageTest, GalleryBuildsTheCardsItDraws)
{
    // Enough films for many columns; some with line feeds in number, title or borrower,
    // which make their cards longer than six lines.
    for (int i = 0; i < 120; ++i) {
        Film film;
        film.number = i % 7 == 3 ? "N\n" + std::to_string(i) : std::to_string(100 + i);
        film.title = "Film " + std::to_string(100 + i) + (i % 5 == 1 ? "\nzweite\ndritte Zeile" : "");
        film.personIds = {director};
        film.year = 1950 + i;
        if (i % 4 == 0) {
            film.lentDate = Date{1, 2, 2025};
            film.lentTo = i % 8 == 0 ? "Anna\nBerlin" : "Paul";
        }
        ASSERT_TRUE(film.Insert(true));
    }
    // ListField1 holds the gallery's flags as ListField0 holds those of the list.
    Settings().WriteLocalString("ListField1", "1,0,0,1,1,1,1,0,0,0,0,0,0,0,1");
    for (const int tab : {0, 5}) {
        FilmPage* page = Open(2);
        page->SelectTab(tab);
        CardView* grid = page->Grid();
        // repaint() draws at once instead of later, so the lines of the visible cards are built
        // when the checks begin.
        grid->viewport()->repaint();
        // The last card has to lie well outside the view, otherwise the checks on cards that are
        // not built would prove nothing.
        ASSERT_GT(grid->ColumnCount(), grid->VisibleColumns() * 2) << tab;
        const std::vector<int> visible = grid->VisibleCards();
        const std::vector<int> flags = Settings().ListField(1, DefaultListFields(1));
        // Laid out with the lines each card has, and only the cards in view built; reading
        // a card builds its lines as the page shows them.
        for (int pos = 0; pos < grid->CardCount(); ++pos) {
            // LinesBuilt has to be asked before Card(pos) is called, since reading a card builds
            // its lines.
            const bool inView = std::find(visible.begin(), visible.end(), pos) != visible.end();
            EXPECT_EQ(grid->LinesBuilt(pos), inView) << pos;
            const int lineTotal = grid->Card(pos).lineTotal;
            Film film;
            ASSERT_TRUE(film.Load(grid->Card(pos).id));
            // Every lending here is overdue: on the lent tab its card has one line more.
            const int overdueDays = tab == 5 && film.IsLent() ? DaysLent(film, Today()) : -1;
            EXPECT_EQ(grid->Card(pos).lines, GalleryCardLines(film, flags, tab == 5, overdueDays)) << film.title;
            // The line total was counted for the layout before the lines existed. If the two
            // differed, the card would get the wrong height.
            EXPECT_EQ(lineTotal, static_cast<int>(grid->Card(pos).lines.size())) << film.title;
        }
        // Cards far from view give their lines up again when the grid is drawn.
        grid->viewport()->repaint();
        EXPECT_FALSE(grid->LinesBuilt(grid->CardCount() - 1));
        EXPECT_TRUE(grid->LinesBuilt(visible.front()));
    }
}

TEST_F(FilmPageTest, GallerySettings)
{
    // The number of columns is held between 2 and 9: 1 becomes 2, 12 becomes 9, and 5 stays.
    const std::pair<std::string, int> spalten[] = {{"1", 2}, {"12", 9}, {"5", 5}};
    for (const auto& [value, columns] : spalten) {
        Settings().WriteLocalString("Spalten", value);
        EXPECT_EQ(Open(2)->Grid()->VisibleColumns(), columns) << value;
    }
    Settings().WriteLocalString("ListField1", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    FilmPage* page = Open(2);
    const AdressCard& card = page->Grid()->Card(page->Grid()->FindCard(eis));
    // With all flags off the title remains, and the card keeps its six lines with empty texts.
    EXPECT_EQ(card.lines, (std::vector<std::string>{"Eis", "", "", "", "", ""}));
}

TEST_F(FilmPageTest, FilmToSelectIsSelectedAndStoredOnClose)
{
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        TheViewState().filmToSelect = eis;
        FilmPage* page = Open(mode);
        QApplication::processEvents();
        // The request is used once and reset, so a later visit does not jump back to this film.
        EXPECT_EQ(TheViewState().filmToSelect, 0u);
        EXPECT_EQ(page->SelectedFilms(), std::vector<uint32_t>{eis});
        if (mode == 1) {
            // Dumbo is named first, but Apfel stands higher in the list, so Apfel is the first
            // selected film.
            SelectRows(*page, {dumbo, apfel});
        } else {
            page->Grid()->SetCurrent(page->Grid()->FindCard(dumbo));
        }
        const uint32_t first = page->SelectedFilms().front();
        // Showing another page closes the film page, which then stores its first selected film for
        // the next visit.
        frame->ShowPage(kPageOptions);
        EXPECT_EQ(TheViewState().filmToSelect, first);
    }
    // A film that is not shown is not selected, and the request is used up.
    TheViewState().filmToSelect = aepfel;
    TheViewState().ownerFilter = paul;
    TheViewState().filmTab = 2;
    FilmPage* page = Open(1);
    QApplication::processEvents();
    EXPECT_EQ(TheViewState().filmToSelect, 0u);
    EXPECT_TRUE(page->SelectedFilms().empty());
}

TEST_F(FilmPageTest, DetailsShowsTheFirstSelectedFilm)
{
    FilmPage* page = Open(1);
    // The selection is given against the order of the list, to show that the rows decide and not
    // the order of selecting.
    SelectRows(*page, {eis, dumbo});
    Command(*page, 32823); // the details page replaces the film page
    EXPECT_EQ(TheViewState().detailsFilm, dumbo); // first in list order
    EXPECT_EQ(TheViewState().currentPage, kPageDetails);

    // A double-click on a card does the same for the current card.
    page = Open(2);
    page->Grid()->SetCurrent(page->Grid()->FindCard(eis));
    SendMessage(page, WM_COMMAND, MakeWParam(FilmPage::kCardGrid, CardView::kNotifyDoubleClick), 0);
    QApplication::processEvents();
    EXPECT_EQ(TheViewState().detailsFilm, eis);
    EXPECT_EQ(TheViewState().currentPage, kPageDetails);
}

TEST_F(FilmPageTest, ChangedColumnWidthsAreStoredOnClose)
{
    FilmPage* page = Open(1);
    ASSERT_EQ(page->ShownKinds(), (std::vector<int>{1, 4, 5, 6, 7}));
    // Not resized by the user: nothing stored.
    frame->ShowPage(kPageOptions);
    // Default widths are not written down, so an untouched list leaves the setting empty.
    EXPECT_EQ(Settings().GetLocalString("ListWidth0"), "");

    page = Open(1);
    CoverList* list = page->List();
    // Widths are kept in digits of the list font. Averaging over four zeros gives the width of
    // one.
    const int unit = QFontMetrics(list->ListFont().ToQFont(), list).horizontalAdvance("0000") / 4;
    // Twelve digits plus 14 pixels beside the text, which is stored as 12.
    list->SetColumnWidth(1, 12 * unit + 14); // "Jahrgang"
    // Setting a width from code does not count as a user's change, so the flag is set by hand.
    list->SetUserResized(true);
    frame->ShowPage(kPageOptions);
    const std::vector<int> widths = Settings().ListWidth(0, DefaultListWidths());
    ASSERT_EQ(widths.size(), 15u);
    // The widths are stored by kind: the resized column stands at position 1 but has kind 4.
    EXPECT_EQ(widths[4], 12);
    EXPECT_EQ(widths[0], 6); // kinds not shown keep theirs
    EXPECT_EQ(widths[14], 20);
}

TEST_F(FilmPageTest, CommandsEnabledBySelectionAndMode)
{
    FilmPage* page = Open(1);
    // These commands work on selected films, so they are off while nothing is selected.
    for (int command : {32799, 32801, 32877, 32879, 32823})
        EXPECT_FALSE(frame->CommandEnabled(command)) << command;
    // The search is the main window's, always there; the view options in both modes, with
    // or without a selection (TestViewOptionsAndColours).
    for (int command : {32775, 32854, 32887, 32885, 32778, 32873})
        EXPECT_TRUE(frame->CommandEnabled(command)) << command;
    SelectRows(*page, {apfel});
    for (int command : {32799, 32801, 32877, 32879, 32823})
        EXPECT_TRUE(frame->CommandEnabled(command)) << command;
    // The context menu of rows and cards shows the same.
    std::unique_ptr<QMenu> menu(MenuBuilder(frame.get()).BuildContextMenu(173, nullptr));
    ASSERT_NE(menu, nullptr);
    frame->UpdateMenu(*menu);
    std::map<int, bool> enabled;
    for (QAction* action : menu->actions())
        if (action->data().toInt() > 0)
            enabled[action->data().toInt()] = action->isEnabled();
    EXPECT_EQ(
        enabled,
        (std::map<int, bool>{
            {32775, true}, {32799, true}, {32801, true}, {32823, true}, {32877, true}, {32879, true}}));
    // "Neu", "Bearbeiten" and "Verleihen" open their dialogs: TestFilmPageEditing, TestLending.
    // The search command is left to the main window.
    EXPECT_EQ(SendMessage(page, WM_COMMAND, MakeWParam(32778u, 0), 0), 0);

    page->List()->ClearSelection();
    page = Open(2);
    EXPECT_FALSE(frame->CommandEnabled(32801));
    // Making a card current is enough to enable the commands that need a film.
    page->Grid()->SetCurrent(0);
    EXPECT_TRUE(frame->CommandEnabled(32801));
    EXPECT_TRUE(frame->CommandEnabled(32799));
    EXPECT_TRUE(frame->CommandEnabled(32877));
    // The export writes the columns of the list, so it is off in the gallery.
    EXPECT_FALSE(frame->CommandEnabled(32885));
    EXPECT_TRUE(frame->CommandEnabled(32873));
}

TEST_F(FilmPageTest, Screenshots)
{
    FilmPage* page = Open(1);
    // Covers are decoded at once, so that they are in the picture when it is taken; selecting the
    // tab again fills the rows with this setting.
    page->List()->decodeInBackground = false;
    page->SelectTab(-1);
    SelectRows(*page, {casablanca});
    QApplication::processEvents();
    Screenshot(frame.get(), "film_page_list");
    TheViewState().filmTab = 3;
    TheViewState().ageCategory = 0;
    // Asks the gallery to select Casablanca when it opens, the film that has a cover.
    TheViewState().filmToSelect = casablanca;
    Open(2);
    QApplication::processEvents();
    Screenshot(frame.get(), "film_page_gallery");
}

} // namespace

namespace {

TEST_F(FilmPageTest, DeleteKeyOnTheRowsAndOnTheCards)
{
    FilmPage* page = Open(1);
    SelectRows(*page, {eis});
    // Cancelled, so the first half shows that the key reaches the question without removing a
    // film.
    answer = IDCANCEL;
    QTest::keyClick(page->List(), Qt::Key_Delete);
    QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].first.find("<b>Eis</b>"), std::string::npos);

    page = Open(2);
    page->Grid()->SetCurrent(page->Grid()->FindCard(apfel));
    answer = IDOK;
    QTest::keyClick(page->Grid(), Qt::Key_Delete);
    QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].first.find("<b>Apfel</b>"), std::string::npos);
    EXPECT_EQ(page->Grid()->FindCard(apfel), -1);
}

TEST_F(FilmPageTest, SidePanelChangeSelectsTheTabAgain)
{
    FilmPage* page = Open(2);
    EXPECT_EQ(Shown(*page).size(), 5u);
    TheViewState().genreFilter = comedy;
    // The side panel changes the view state and then sends this message; the result 1 says that
    // the page took it.
    EXPECT_EQ(SendMessage(page, FilmPage::kMsgSelectTab, 0), 1);
    EXPECT_EQ(Shown(*page), std::vector<uint32_t>{aepfel});
    EXPECT_EQ(page->ItemText(FilmPage::kHeading), "<h1><b>Komödie");

    TheViewState().search.titleText = "dumbo";
    EXPECT_EQ(SendMessage(page, FilmPage::kMsgSelectTab, 6), 1);
    EXPECT_EQ(TheViewState().filmTab, 6);
    EXPECT_EQ(page->Tabs()->GetCurSel(), 6);
    // Dumbo has no genre, so the comedy filter set above must not narrow the search.
    EXPECT_EQ(Shown(*page), std::vector<uint32_t>{dumbo});
}

TEST_F(FilmPageTest, ContextMenuCommandsReachThePageThroughTheMainWindow)
{
    FilmPage* page = Open(1);
    SelectRows(*page, {dumbo});
    answer = IDCANCEL;
    // A context menu command arrives at the main window, which hands it to the page.
    PostMessage(frame.get(), WM_COMMAND, MakeWParam(32801u, 0), 0);
    QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].first.find("<b>Dumbo</b>"), std::string::npos);
}

} // namespace

namespace {

// Titles and names that look like markup are shown, sorted, searched and exported as
// they are written, and never act as tags.
TEST_F(FilmPageTest, UserTextIsShownLiterally)
{
    // Each title resembles markup in another way: a lone bracket, an unknown tag, a link, an image
    // and bold text.
    const std::vector<std::string> titles = {"A < B", "Alien <Director's Cut>", "<link>", "<img99>", "<b>x"};
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < titles.size(); ++i)
        ids.push_back(AddFilm("<" + std::to_string(i), titles[i], {drama}, dvd, ich, 0, 1, 2000, false));
    Person odd;
    odd.name = "<red>Regie";
    odd.role = kRoleDirector;
    ASSERT_TRUE(odd.Insert(true));
    MasterDataEntry disc;
    disc.kind = kKindMedium;
    disc.name = "<line>Disk";
    ASSERT_TRUE(disc.Insert(true));
    Film lent;
    // The second film also gets a director and a borrower that look like tags, so several fields
    // of one record are tested together.
    ASSERT_TRUE(lent.Load(ids[1]));
    lent.personIds = {odd.id};
    lent.lentDate = Date{1, 2, 2025};
    lent.lentTo = "<gray>Bob";
    ASSERT_TRUE(lent.Save());
    // The new director and medium are in the store only; the page takes their names from the
    // lists.
    TheGroupList().LoadGroups();
    ThePersonList().LoadPersons();

    // List: number, "Titel & Regie", "Filmtitel" and "Verliehen" columns.
    Settings().WriteLocalString("ListField0", "1,1,1,0,0,0,0,0,0,0,1");
    FilmPage* page = Open(1);
    ASSERT_EQ(page->ShownKinds(), (std::vector<int>{0, 1, 2, 10}));
    CoverList* list = page->List();
    for (size_t i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(titles[i]);
        const int row = list->FindItemByData(ids[i]);
        ASSERT_GE(row, 0);
        EXPECT_EQ(list->PlainText(row, 0), "<" + std::to_string(i));
        EXPECT_EQ(list->PlainText(row, 1), titles[i]);
        EXPECT_EQ(list->PlainText(row, 2), titles[i]);
        // The caption reader sees words only (no tag, no error), the "Titel & Regie" cell
        // its own "<b>" and nothing else.
        std::string drawn;
        // The column "Filmtitel" adds no markup of its own, so a token other than a word would
        // come from the title.
        for (const MarkupToken& token : TokenizeCaption(list->ItemText(row, 2))) {
            EXPECT_EQ(token.kind, CaptionTag::Word) << token.text;
            drawn += token.text;
        }
        // ShownText turns the literal signs back into the characters that are drawn.
        EXPECT_EQ(DrawSurface::ShownText(drawn).toStdString(), titles[i]);
        const std::string twoLines = list->ItemText(row, 1);
        // The director is on the second line of the cell, so only the part before the line break
        // is examined.
        const std::vector<MarkupToken> first = TokenizeCaption(twoLines.substr(0, twoLines.find('\n')));
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first[0].kind, CaptionTag::Bold);
        for (size_t t = 1; t < first.size(); ++t)
            EXPECT_EQ(first[t].kind, CaptionTag::Word) << first[t].text;
    }
    Screenshot(frame.get(), "film_page_literal_titles");
    // Sorted by the characters as written: "<" comes before the letters.
    const std::vector<uint32_t> order = Shown(*page);
    // After the common "<" the next letter decides: b comes before i, and i before l.
    EXPECT_EQ(std::vector<uint32_t>(order.begin(), order.begin() + 3),
              (std::vector<uint32_t>{ids[4], ids[3], ids[2]}));
    const int lentRow = list->FindItemByData(ids[1]);
    // The cell holds date and borrower on two lines; the plain text is the first one.
    EXPECT_EQ(list->PlainText(lentRow, 3), "01.02.2025");
    EXPECT_EQ(list->ItemText(lentRow, 1).find("<red>"), std::string::npos);

    // The export gives back the original characters.
    const std::string path = folder.file("export.csv");
    // Called directly, which skips the question about the fields and the file dialog.
    ASSERT_TRUE(page->WriteCsv(path));
    const std::string csv = TempFolder::read(path);
    // Date and borrower stand on two lines in the list but are joined by a blank in the file.
    EXPECT_NE(csv.find("\"<1\";\"Alien <Director's Cut>\";\"<red>Regie\";\"01.02.2025 <gray>Bob\""),
              std::string::npos)
        << csv;

    // The delete question shows the title as written.
    SelectRows(*page, {ids[2]});
    answer = IDCANCEL;
    Command(*page, 32801);
    ASSERT_EQ(boxes.size(), 1u);
    // The bold tags around the title belong to the question, and the title between them is
    // escaped.
    EXPECT_NE(boxes[0].first.find("<b>" + EscapeMarkup("<link>") + "</b>"), std::string::npos);

    // Filter box: a medium's name is not read as the separator tag.
    page->SelectTab(1);
    ImageComboBox* combo = page->FilterCombo();
    const int item = combo->FindItemData(disc.id);
    ASSERT_GE(item, 0);
    EXPECT_FALSE(ReadComboItemMarkup(combo->ItemText(item)).line);
    // The name is stored escaped in the box; reading and unescaping it gives back what the user
    // typed.
    EXPECT_EQ(UnescapeMarkup(ReadComboItemMarkup(combo->ItemText(item)).text), "<line>Disk");

    // Heading: the search words are text; the only link is "Neue Suche...".
    TheViewState().search.titleText = "</link><link>x";
    page->SelectTab(6);
    int links = 0;
    for (const MarkupToken& token : TokenizeHtmlText(page->ItemText(FilmPage::kHeading)))
        links += token.kind == HtmlTextTag::Link || token.kind == HtmlTextTag::LinkEnd;
    // The start and the end of the page's own link make two. With the tags in the search words
    // read as well there would be four.
    EXPECT_EQ(links, 2);

    // Gallery: a director named "<red>..." does not turn the card line red.
    TheViewState().filmTab = 0;
    page = Open(2);
    const AdressCard& card = page->Grid()->Card(page->Grid()->FindCard(ids[1]));
    EXPECT_EQ(card.lines[0], "Alien <Director's Cut>");
    ASSERT_GE(card.lines.size(), 2u);
    EXPECT_FALSE(ReadCardLineMarkup(card.lines[1]).red);
    // The line is read as markup first and then turned into what is drawn, the way the card gets
    // its text.
    EXPECT_EQ(DrawSurface::ShownText(ReadCardLineMarkup(card.lines[1]).text).toStdString(), "<red>Regie");
}

} // namespace

namespace {

// A write that fails (here: the catalogue locked by another workstation until the lock
// wait gives up) is reported, and the rows stay as they were.
TEST_F(FilmPageTest, FailedWritesAreReportedAndTheRowsStay)
{
    InstallMessageBox(); // the store's messages reach the message box
    InstallLockWaitDisplay();
    // Short times let each case give up the wait quickly; the usual ones are put back at the end.
    SharedFile::SetLockTiming(2, 30);
    SharedFile other; // another workstation's hold on the whole store file
    ASSERT_TRUE(other.Open(DataPath("flimo3.vdt")));
    // The lock is taken while the question is open, after the films were read.
    SetMessageBoxHook([&](const std::string& text, unsigned style) -> std::optional<int> {
        boxes.push_back({text, style});
        // Only the first box is the question. Locking there fails the write but not the reading
        // before it, and the second box, the error, must not lock again.
        if (boxes.size() == 1) {
            // The range runs over 2 to the power of 40 bytes, far beyond the end of the store
            // file, so no part of it is left free.
            EXPECT_TRUE(other.LockRange(0, int64_t(1) << 40));
        }
        return IDOK;
    });

    struct Case
    {
        const char* name;
        int command;
        int tab;
        std::vector<uint32_t> films;
    };
    const Case cases[] = {
        {"delete one", 32801, 0, {casablanca}},
        {"delete several", 32801, 0, {apfel, casablanca}},
        {"return", 32879, 0, {casablanca}},
        {"return on the lent tab", 32879, 5, {casablanca, aepfel}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hook recognises the question by the number of boxes, so each case has to start with
        // none.
        boxes.clear();
        TheViewState().filmTab = c.tab;
        FilmPage* page = Open(1);
        const std::vector<uint32_t> before = Shown(*page);
        // The title cell is kept to show that the row was not refreshed with data that was never
        // stored.
        const std::vector<std::string> cells = {
            page->List()->ItemText(page->List()->FindItemByData(casablanca), 0)};
        SelectRows(*page, c.films);
        Command(*page, c.command);
        // The question and one report, even when several films failed.
        ASSERT_EQ(boxes.size(), 2u);
        if (c.command == 32801) {
            EXPECT_NE(boxes[1].first.find("Dateifehler"), std::string::npos) << boxes[1].first;
            EXPECT_NE(boxes[1].first.find(LoadText(290)), std::string::npos) << boxes[1].first;
        } else {
            // A return changes film by film; the films not stored are named.
            EXPECT_NE(boxes[1].first.find("Nicht alle Filme wurden gespeichert"), std::string::npos);
            EXPECT_NE(boxes[1].first.find("Casablanca"), std::string::npos) << boxes[1].first;
            // Äpfel is named exactly in the case that selected it together with Casablanca.
            EXPECT_EQ(boxes[1].first.find("Äpfel") != std::string::npos, c.films.size() == 2) << boxes[1].first;
        }
        EXPECT_EQ(Shown(*page), before);
        EXPECT_EQ(page->List()->ItemText(page->List()->FindItemByData(casablanca), 0), cells[0]);
        // The wait for the lock may show a busy cursor, and none may be left behind.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Released before the films are loaded below and before the next case reads the store.
        ASSERT_TRUE(other.UnlockRange(0, int64_t(1) << 40));
        for (uint32_t id : c.films) {
            Film film;
            ASSERT_TRUE(film.Load(id));
            // For a delete, loading the film is proof enough. A return has to leave the film lent
            // as well.
            EXPECT_TRUE(film.IsLent() || c.command == 32801);
        }
    }
    SharedFile::SetLockTiming(500, 5000);
    SharedFile::SetLockWaitHook(nullptr);
    SetMessageSink(nullptr);
}

} // namespace

namespace {

// The selected film is kept when the page switches between list and gallery (the old page
// stores it after the new one was created), and the keys reach the list or the grid.
TEST_F(FilmPageTest, SelectionAndFocusKeptAcrossViews)
{
    FilmPage* page = Open(1);
    frame->activateWindow();
    // A widget gets the focus only in an active window, so the checks on focus have to wait for
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    SelectRows(*page, {eis});
    page = Open(2);
    EXPECT_EQ(page->SelectedFilms(), std::vector<uint32_t>{eis});
    // The gallery has already used up the film handed over by the list.
    EXPECT_EQ(TheViewState().filmToSelect, 0u);
    EXPECT_TRUE(page->Grid()->hasFocus());

    // Keys go to the grid: Home makes the first card current.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    EXPECT_EQ(page->Grid()->Current(), 0);
    page->Grid()->SetCurrent(page->Grid()->FindCard(dumbo));

    page = Open(1);
    EXPECT_EQ(page->SelectedFilms(), std::vector<uint32_t>{dumbo});
    EXPECT_TRUE(page->List()->hasFocus());
    // Delete reaches the list: the question for the selected film.
    answer = IDCANCEL;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].first.find("<b>Dumbo</b>"), std::string::npos);

    // Through a page without a film list the film is kept for the next visit.
    frame->ShowPage(kPageOptions);
    // The options page shows no films, so it leaves the stored film alone until the gallery asks
    // for it.
    EXPECT_EQ(TheViewState().filmToSelect, dumbo);
    page = Open(2);
    EXPECT_EQ(page->SelectedFilms(), std::vector<uint32_t>{dumbo});
}

} // namespace

namespace {

// Every age category of the filter box shows the badge of an age rating it lets pass, and
// the first entries are interface texts (German and French).
TEST_F(FilmPageTest, FilterBoxIconsAndFirstEntriesInGermanAndFrench)
{
    struct Case
    {
        int language;
        std::vector<std::string> firsts;    // the first entry on tabs 1 to 4
        std::pair<std::string, int> sample; // an entry of the FSK tab and its icon
    };
    // The table is built before the loop sets a language, so both samples are untranslated texts;
    // they are compared in translation further down.
    const Case cases[] = {
        {kGerman,
         {"Alle Medien", "Alle Besitzer", "Alle Altersfreigaben", "Alle Bewertungen"},
         {"Filme bis 6 Jahre", 3}},
        {kFrench,
         {"Tous les supports", "Tous les propriétaires", "Toutes les classifications", "Toutes les notes"},
         {LoadText(kAgeCategoryTextBase + 20), 19}},
    };
    // Translations other than the built-in texts come from this file; the table is emptied again
    // at the end.
    ASSERT_TRUE(TheLanguageTable().LoadFile(FLIMO_SOURCE_DIR "/resources/lang_flm3.ini", ""));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Set before the page is opened, since its texts are fetched while it is built.
        SetCurrentLanguage(c.language);
        FilmPage* page = Open(1);
        ImageComboBox* combo = page->FilterCombo();
        for (int tab = 1; tab <= 4; ++tab) {
            page->SelectTab(tab);
            ASSERT_GT(combo->count(), 0);
            EXPECT_EQ(combo->ItemText(0), c.firsts[static_cast<size_t>(tab - 1)]);
        }
        page->SelectTab(3);
        bool sampleFound = false;
        // Entry 0 stands for all ratings and has no category whose badge could be checked.
        for (int i = 1; i < combo->count(); ++i) {
            const int category = static_cast<int>(combo->ItemData(i));
            const int icon = combo->ItemIcon(i);
            SCOPED_TRACE(combo->ItemText(i));
            // Icon code + 1 of strip 165; "ohne Angabe" the no-rating icon.
            EXPECT_TRUE(AgeCategoryPasses(category, icon - 1)) << icon;
            if (combo->ItemText(i) == Translate(c.sample.first, c.language)) {
                sampleFound = true;
                EXPECT_EQ(icon, c.sample.second);
            }
        }
        // Without this check a box that lacks the sample entry would go unnoticed, because the
        // comparison inside the loop would never run.
        EXPECT_TRUE(sampleFound);
    }
    // The language is global, and the other tests compare German texts.
    SetCurrentLanguage(kGerman);
    TheLanguageTable().Clear();
}

// Tests the choice of icons by itself, without a store or a page, over the categories of all
// rating systems up to the last.
TEST(AgeCategoryIcons, EachShowsACodeThatPasses)
{
    for (int category = 1; category <= kAgeCategoryLast; ++category)
        EXPECT_TRUE(AgeCategoryPasses(category, AgeCategoryIcon(category) - 1)) << category;
    // Indexed films have age code 6, and the icon is one above it.
    EXPECT_EQ(AgeCategoryIcon(9), 7); // "Indizierte Filme": the index badge
    EXPECT_EQ(AgeCategoryIcon(2), 3); // "Filme bis 6 Jahre": the "6" badge
    // Category 0 means every age and 40 lies beyond the table; neither has a badge, which gives
    // -1.
    EXPECT_EQ(AgeCategoryIcon(0), -1);
    EXPECT_EQ(AgeCategoryIcon(40), -1);
}

} // namespace

namespace {

TEST_F(FilmPageTest, LongTitleCutInTheDeleteQuestionAndNumberColumnWidth)
{
    std::string title;
    // 200 repeats of 13 characters make a title of 2600, far more than a message box can show.
    for (int i = 0; i < 200; ++i)
        title += "Langer Titel ";
    const uint32_t id = AddFilm("Teil 2", title, {}, dvd, ich, 0, 0, 2000, false);
    Settings().WriteLocalString("ListField0", "1,1");
    FilmPage* page = Open(1);
    ASSERT_EQ(page->ShownKinds().front(), 0);
    SelectRows(*page, {id});
    answer = IDCANCEL;
    Command(*page, 32801);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].first.find("<b>" + ShortTitle(title) + "</b>"), std::string::npos);
    // The limit holds for the whole question, so the full title cannot be hidden elsewhere in it.
    EXPECT_LT(boxes[0].first.size(), 400u);

    // The number column at its design width (6 digits) holds "Teil 2" on one line beside
    // the thumbnail: 40 px for the picture, 4 px padding at either side.
    CoverList* list = page->List();
    const QFontMetrics metrics(list->ListFont().ToQFont(), list);
    EXPECT_GE(list->DesignWidth(0) - 40 - 8, metrics.horizontalAdvance("Teil 2"));
}

} // namespace
