/*
 * Runs the persons page against a small store of films and persons and checks its tabs, its
 * commands and the statistics in its list. A test puts the tab, and where needed the search text,
 * into the shared view state, opens the page, selects rows by person id and sends a command. It
 * then compares list cells, count bar and heading with the expected texts, and reloads records
 * from the store to see what was really saved. The edit and search dialogs are static hooks
 * replaced by lambdas, so they have to be restored for the tests that follow.
 */
#include "catalogue/FilmTexts.h"
#include "output/PageDocument.h"
#include "pages/FilmPage.h"
#include "pages/PersonsPage.h"
#include "PagesFixture.h"
#include "shell/Commands.h"
#include "texts/Texts.h"
#include "toolkit/ColumnBar.h"
#include "toolkit/CoverList.h"
#include "toolkit/MarkupList.h"
#include "toolkit/TabBar.h"

#include <algorithm>
#include <utility>

namespace {

// Persons and films:
//   Lang (director, favourite)  Metropolis 5 (Drama, Action), M 4 (Drama), Nibelungen 0 (Action)
//   Helm (actor)                 Metropolis
//   Ohne (actor)                 no films
//   Rühmann (actor)              Feuerzangenbowle 0
//   Lang (actor)                 same name, other role, no films
class PersonsPageTest : public PagesTest
{
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        originalEdit = PersonsPage::editPerson;
        // The hook is static and shared by all tests. It stays null until a test installs its own
        // editor, and TearDown puts the original back.
        PersonsPage::editPerson = nullptr;
        drama = IdOf("Drama");
        action = IdOf("Action");
        lang = AddPerson("Fritz Lang", kRoleDirector, true);
        helm = AddPerson("Brigitte <Helm>", kRoleActor);
        ohne = AddPerson("Ohne Film", kRoleActor);
        ruehmann = AddPerson("Heinz Rühmann", kRoleActor);
        // The same name in another role is a record of its own with its own id. The tests for new
        // persons and for the actors tab build on this.
        langActor = AddPerson("Fritz Lang", kRoleActor);
        metropolis = AddFilm("Metropolis", 5, {lang, helm}, {drama, action});
        m = AddFilm("M", 4, {lang}, {drama});
        nibelungen = AddFilm("Nibelungen", 0, {lang}, {action});
        bowle = AddFilm("Feuerzangenbowle", 0, {ruehmann});
        // ThePersonList holds persons in memory, so it is loaded after they have all been added. A
        // test that adds more persons has to load it again.
        ThePersonList().LoadPersons();
    }
    void TearDown() override
    {
        PersonsPage::editPerson = originalEdit;
        PagesTest::TearDown();
    }

    // The tab is set before the page opens, because the page takes its starting tab from the view
    // state.
    PersonsPage* OpenPersons(int tab)
    {
        TheViewState().personTab = tab;
        return Open<PersonsPage>(kPagePersons);
    }

    // The result is negative when the person has no row on the current tab.
    static int RowOf(PersonsPage& page, uint32_t id) { return page.List()->FindItemByData(id); }
    static std::string Cell(PersonsPage& page, uint32_t id, int column)
    {
        const int row = RowOf(page, id);
        // A missing row gives a readable text instead of an access with a negative index. The tab
        // table below also uses it to state that the director is absent from the actors tab.
        return row < 0 ? "(no row)" : page.List()->ItemText(row, column);
    }
    // Replaces the selection rather than adding to it. Each id must have a row on the current tab,
    // since the row number is passed on without a check.
    void Select(PersonsPage& page, std::vector<uint32_t> ids)
    {
        page.List()->ClearSelection();
        for (uint32_t id : ids)
            page.List()->SetSelected(RowOf(page, id), true);
        QApplication::processEvents();
    }

    std::function<bool(Person&, QWidget*)> originalEdit;
    uint32_t drama = 0, action = 0, lang = 0, helm = 0, ohne = 0, ruehmann = 0, langActor = 0;
    uint32_t metropolis = 0, m = 0, nibelungen = 0, bowle = 0;
};

TEST_F(PersonsPageTest, EveryTabShowsItsPersonsWithFilmCountsRatingsAndGenres)
{
    struct Row
    {
        uint32_t person;
        const char* films;
        const char* rating;
        const char* genres;
    };
    // Lang's average is (5 + 4) / 2 = 4,50; counting the unrated film would give 3,00. A person
    // with no rated film gets a dash. Genres of all films are merged without repeats and sorted,
    // so Drama, Action, Drama and Action become "Action, Drama".
    const Row rows[] = {
        {lang, "3", "4,50", "Action, Drama"}, // rated 5, 4 and not rated: the unrated film stays out
        {helm, "1", "5,00", "Action, Drama"},
        {ohne, "0", "-", ""},
        {ruehmann, "1", "-", ""},
    };
    // Opened twice: the statistics are computed anew, not added up.
    for (int visit = 0; visit < 2; ++visit) {
        // If the counts were added up, Lang would show 6 films instead of 3 on the second visit.
        PersonsPage* page = OpenPersons(PersonsPage::kTabSearch);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->List()->ItemCount(), 5); // empty search text: everybody
        for (const Row& row : rows) {
            const uint32_t id = row.person;
            EXPECT_EQ(Cell(*page, id, 1), row.films) << id;
            EXPECT_EQ(Cell(*page, id, 2), row.rating) << id;
            EXPECT_EQ(Cell(*page, id, 3), row.genres) << id;
        }
    }

    struct TabCase
    {
        int tab;
        std::vector<uint32_t> persons;
        std::string langName; // the director's name cell on that tab
        std::string count;
        std::string header; // the name column's
    };
    // A favourite is marked bold and red on the directors tab, but appears as a plain name on the
    // favourites tab, where everybody listed is one.
    const TabCase tabs[] = {
        {PersonsPage::kTabFavourites, {lang}, "Fritz Lang", "1 Darsteller", "Name"},
        {PersonsPage::kTabDirectors, {lang}, "<b><red>Fritz Lang", "1 Regisseur", "Regisseure"},
        {PersonsPage::kTabActors, {helm, ohne, ruehmann, langActor}, "(no row)", "4 Darsteller", "Darsteller"},
    };
    for (const TabCase& c : tabs) {
        SCOPED_TRACE(c.tab);
        PersonsPage* page = OpenPersons(c.tab);
        ASSERT_NE(page, nullptr);
        std::vector<uint32_t> shown;
        for (int row = 0; row < page->List()->ItemCount(); ++row)
            shown.push_back(page->List()->ItemData(row));
        // Both lists are sorted because this test checks who is shown, not in which order.
        std::sort(shown.begin(), shown.end());
        std::vector<uint32_t> expected = c.persons;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(Cell(*page, lang, 0), c.langName);
        EXPECT_EQ(page->List()->ColumnTitle(0), c.header);
        EXPECT_EQ(page->CountBar()->ColumnText(0), "<b>" + c.count);
        // The heading texts are numbered in the order of the tab constants, so a tab's number is
        // its offset from text 5136.
        EXPECT_EQ(page->ItemText(PersonsPage::kHeading), "<h1><b>" + LoadText(5136 + c.tab));
        Screenshot(frame.get(), QStringLiteral("persons-tab%1").arg(c.tab));
    }
}

TEST_F(PersonsPageTest, SearchTabFiltersByNameAndEscapesTheSearchText)
{
    // The text finds "Brigitte <Helm>", which shows that case is ignored and that the search
    // compares the plain name, not its escaped form.
    TheViewState().personSearchText = "HELM>";
    PersonsPage* page = OpenPersons(PersonsPage::kTabSearch);
    ASSERT_EQ(page->List()->ItemCount(), 1);
    EXPECT_EQ(page->List()->ItemData(0), helm);
    // The name is data: its "<" does not start a tag, neither in the cell nor in the heading.
    EXPECT_EQ(page->List()->ItemText(0, 0).find('<'), std::string::npos);
    TheViewState().personSearchText = "<b>";
    // Selecting the tab that is already open makes the page take up the changed search text.
    page->SelectTab(PersonsPage::kTabSearch);
    EXPECT_EQ(page->ItemText(PersonsPage::kHeading).find("'<b>'"), std::string::npos);
    Screenshot(frame.get(), "persons-search");
}

TEST_F(PersonsPageTest, DeleteAsksTwiceOnFavouritesAndRemovesThePersonFromItsFilms)
{
    // Favourites tab, Yes: only the favourite flag goes.
    PersonsPage* page = OpenPersons(PersonsPage::kTabFavourites);
    Select(*page, {lang});
    EXPECT_EQ(page->SelectedPerson(), lang);
    // On the favourites tab Yes removes just the flag, so the person still loads afterwards.
    // Deleting the record is answered with OK, as the last step below shows.
    answer = IDYES;
    Command(page, cmd::kDeletePerson);
    QApplication::processEvents();
    Person person;
    ASSERT_TRUE(person.Load(lang));
    EXPECT_FALSE(person.favourite);
    EXPECT_EQ(page->List()->ItemCount(), 0);

    // Directors tab, Cancel on the question: nothing changes.
    page = OpenPersons(PersonsPage::kTabDirectors);
    Select(*page, {lang});
    // Drops the box recorded on the favourites tab, so that the count of 1 below belongs to this
    // question alone.
    boxes.clear();
    answer = IDCANCEL;
    Command(page, cmd::kDeletePerson);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, LoadText(230));
    EXPECT_TRUE(person.Load(lang));

    // OK: the person leaves the store, the person list, the list and every film.
    answer = IDOK;
    // Nothing is selected anew here: the selection made before the cancelled question must still
    // be in place.
    Command(page, cmd::kDeletePerson);
    EXPECT_FALSE(person.Load(lang));
    EXPECT_LT(ThePersonList().FindPersonIndex(lang), 0);
    EXPECT_EQ(RowOf(*page, lang), -1);
    // The directors tab counts with text 231, while the favourites and actors tabs use text 232.
    EXPECT_EQ(page->CountBar()->ColumnText(0), "<b>" + FormatText(231, 0));
    for (uint32_t id : {metropolis, m, nibelungen}) {
        Film film;
        ASSERT_TRUE(film.Load(id));
        EXPECT_EQ(std::count(film.personIds.begin(), film.personIds.end(), lang), 0) << film.title;
        // Lang was the only director of these three films, so removing him leaves the director
        // text empty.
        EXPECT_EQ(FilmDirectors(film), "");
    }
    Film film;
    ASSERT_TRUE(film.Load(metropolis));
    EXPECT_EQ(film.personIds, IdList{helm});
}

TEST_F(PersonsPageTest, DeletingTenOrMoreRebuildsTheList)
{
    std::vector<uint32_t> many;
    for (int i = 0; i < 10; ++i)
        many.push_back(AddPerson("Statist " + std::to_string(i), kRoleActor));
    // Helm shares this film with two of the persons to be deleted. Her count must therefore be 2
    // at the end, for Metropolis and this film, although the film record loses two ids.
    AddFilm("Massenszene", 2, {many[0], many[9], helm});
    ThePersonList().LoadPersons();
    PersonsPage* page = OpenPersons(PersonsPage::kTabActors);
    // Four actors from SetUp and the ten new ones. After the deletion 4 rows remain, and 5 persons
    // in the list because the director is not on this tab.
    ASSERT_EQ(page->List()->ItemCount(), 14);
    Select(*page, many);
    answer = IDOK;
    Command(page, cmd::kDeletePerson);
    EXPECT_EQ(page->List()->ItemCount(), 4);
    EXPECT_EQ(ThePersonList().Size(), 5u);
    EXPECT_EQ(Cell(*page, helm, 1), "2"); // statistics computed again
    Person person;
    for (uint32_t id : many)
        EXPECT_FALSE(person.Load(id));
}

TEST_F(PersonsPageTest, NewPersonWithAnExistingNameAndRoleSelectsTheExistingRow)
{
    // The editor fills in only the name, in lower case. The role comes from the open tab, and a
    // match in name and role, ignoring case, selects the existing row instead of storing a second
    // person.
    PersonsPage::editPerson = [](Person& person, QWidget*) {
        person.name = "fritz lang";
        return true;
    };
    // On the directors tab the new person is a director: the existing one is selected.
    PersonsPage* page = OpenPersons(PersonsPage::kTabDirectors);
    const size_t before = ThePersonList().Size();
    Command(page, cmd::kNewPerson);
    EXPECT_EQ(ThePersonList().Size(), before);
    EXPECT_EQ(page->SelectedPerson(), lang);
    // On the actors tab a person of that name exists as an actor too.
    page = OpenPersons(PersonsPage::kTabActors);
    Command(page, cmd::kNewPerson);
    EXPECT_EQ(ThePersonList().Size(), before);
    EXPECT_EQ(page->SelectedPerson(), langActor);
    // A new name is stored, appended and selected, with no films.
    PersonsPage::editPerson = [](Person& person, QWidget*) {
        person.name = "Lil Dagover";
        return true;
    };
    Command(page, cmd::kNewPerson);
    EXPECT_EQ(ThePersonList().Size(), before + 1);
    const uint32_t added = page->SelectedPerson();
    ASSERT_NE(added, 0u);
    // The new row stands at the end, even though the name would sort earlier.
    EXPECT_EQ(page->List()->ItemData(page->List()->ItemCount() - 1), added);
    EXPECT_EQ(Cell(*page, added, 2), "-");
    // Four actors from SetUp plus the new one make 5.
    EXPECT_EQ(page->CountBar()->ColumnText(0), "<b>" + FormatText(232, 5));
}

TEST_F(PersonsPageTest, EditAndFavouritesKeepTheStatistics)
{
    PersonsPage::editPerson = [](Person& person, QWidget*) {
        person.name = "Brigitte Helm";
        person.favourite = true;
        return true;
    };
    PersonsPage* page = OpenPersons(PersonsPage::kTabActors);
    Select(*page, {helm});
    Command(page, cmd::kEditPerson);
    EXPECT_EQ(Cell(*page, helm, 0), "<b><red>Brigitte Helm");
    // The edit rewrites the row with new name and markup, and the film count must come through
    // unchanged.
    EXPECT_EQ(Cell(*page, helm, 1), "1");
    EXPECT_TRUE(ThePersonList().FindPerson(helm).favourite);

    Select(*page, {ohne, ruehmann});
    // CommandEnabled returns an optional. With value_or(false) a page that gives no answer fails
    // the check just as a disabled command does.
    EXPECT_TRUE(page->CommandEnabled(cmd::kAddFavourite).value_or(false));
    Command(page, cmd::kAddFavourite);
    for (uint32_t id : {ohne, ruehmann}) {
        Person person;
        ASSERT_TRUE(person.Load(id));
        EXPECT_TRUE(person.favourite);
    }
    page = OpenPersons(PersonsPage::kTabFavourites);
    // Lang is a favourite from SetUp, Helm became one through the edit, and the two just added
    // make 4. Removing one leaves 3.
    EXPECT_EQ(page->List()->ItemCount(), 4);
    Select(*page, {ohne});
    Command(page, cmd::kRemoveFavourite);
    EXPECT_EQ(page->List()->ItemCount(), 3);
    EXPECT_EQ(page->CountBar()->ColumnText(0), "<b>" + FormatText(232, 3));
}

TEST_F(PersonsPageTest, ShowFilmsListsThePersonsFilmsOnTheFilmPage)
{
    TheViewState().filmListMode = true;
    PersonsPage* page = OpenPersons(PersonsPage::kTabDirectors);
    Select(*page, {lang});
    Command(page, cmd::kShowFilms);
    QApplication::processEvents();
    // The cast gives null if the window still shows the persons page, and the check below then
    // stops the test before films is used.
    auto* films = dynamic_cast<FilmPage*>(frame->Page());
    ASSERT_NE(films, nullptr);
    EXPECT_EQ(TheViewState().filmTab, 6);
    std::vector<uint32_t> shown;
    for (int row = 0; row < films->List()->ItemCount(); ++row)
        shown.push_back(films->List()->ItemData(row));
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<uint32_t>{metropolis, m, nibelungen}));
    Screenshot(frame.get(), "persons-films");
}

TEST_F(PersonsPageTest, PrintOpensThePreviewWithTheList)
{
    PersonsPage* page = OpenPersons(PersonsPage::kTabActors);
    // Emptied first, so that any page found below comes from this print command.
    ThePortraitDocument().Clear();
    Command(page, cmd::kPrint);
    QApplication::processEvents();
    EXPECT_EQ(TheViewState().currentPage, kPagePrintPreview);
    EXPECT_GE(ThePortraitDocument().PageCount(), 1);
    Screenshot(frame.get(), "persons-print");
}

TEST_F(PersonsPageTest, SearchTabWithoutSearchTextNeedsTheSearchDialog)
{
    // The program registers the person search dialog; this test works without it first.
    const auto registered = std::exchange(PersonsPage::searchDialog, nullptr);
    PersonsPage* page = OpenPersons(PersonsPage::kTabActors);
    EXPECT_FALSE(page->CommandEnabled(cmd::kPersonSearch).value_or(true));
    // A click on the search tab without a dialog leaves the tab as it was.
    page->Tabs()->SetCurSel(PersonsPage::kTabSearch);
    Command(page, MainPage::kTabRow);
    EXPECT_EQ(page->Tabs()->GetCurSel(), PersonsPage::kTabActors);
    EXPECT_EQ(page->List()->ItemCount(), 4);
    // With a dialog that sets a text the search tab shows its result.
    PersonsPage::searchDialog = [](QWidget*) {
        // The lower case text must find "Heinz Rühmann", so the search also has to cope with a
        // letter outside ASCII.
        TheViewState().personSearchText = "rüh";
        return true;
    };
    page->Tabs()->SetCurSel(PersonsPage::kTabSearch);
    Command(page, MainPage::kTabRow);
    PersonsPage::searchDialog = registered;
    EXPECT_EQ(TheViewState().personTab, PersonsPage::kTabSearch);
    ASSERT_EQ(page->List()->ItemCount(), 1);
    EXPECT_EQ(page->List()->ItemData(0), ruehmann);
}

} // namespace
