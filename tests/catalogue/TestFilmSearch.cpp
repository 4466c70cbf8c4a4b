/*
 * Checks how a search finds its films: from a text to the matching persons, from the criteria of a
 * FilmSearch to a single film, and over the whole store. The fixture keeps one film and a sorted
 * person list in memory. Criteria aren't combined; the first one set decides, and the title text
 * comes after rating and genre. The last test fills the global store in a temporary folder and
 * deletes the store file at its end.
 */
#include "catalogue/FilmSearch.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

Person MakePerson(uint32_t id, const std::string& name, int32_t role)
{
    Person p;
    p.id = id;
    p.name = name;
    p.role = role;
    return p;
}

// Persons: two directors and two actors, one with an accented capital.
class SearchCriteria : public ::testing::Test
{
protected:
    SearchCriteria()
    {
        persons.AddPerson(MakePerson(10, "Ingmar Bergman", kRoleDirector));
        persons.AddPerson(MakePerson(11, "Robert Altman", kRoleDirector));
        persons.AddPerson(MakePerson(12, "Liv Ullmann", kRoleActor));
        persons.AddPerson(MakePerson(13, "Émile Berling", kRoleActor));
        persons.SortPersons();
        film.title = "Szenen einer Ehe";
        film.ean = "4006680012345";
        film.description = "Johan und Marianne";
        film.ageRating = 4; // DE 16+
        film.genreIds = {100, 101};
        film.personIds = {10, 12};
    }
    PersonList persons;
    Film film;
};

TEST_F(SearchCriteria, PersonsMatchingIgnoresCaseForDirectorsAndActorsAlike)
{
    const struct
    {
        const char* text;
        IdList ids; // in the list's order (sorted by name)
    } cases[] = {
        {"ber", {13, 10, 11}}, // "Émile Berling", "Ingmar Bergman", "Robert Altman"
        {"MAN", {10, 12, 11}}, // Ingmar BergMAN, Liv UllMANn, Robert AltMAN (list order)
        {"émile", {13}},      // an accented capital folds too
        {"ÉMILE", {13}},
        {"nobody", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // The text is sought anywhere in the name: "ber" is in Robert as well as in Bergman and
        // Berling. An empty text finds nobody, so it doesn't widen the search to everyone.
        IdList expected = c.ids;
        IdList got = PersonsMatching(persons, c.text);
        // The list's order is by name; compare as sets of the expected ids in that order.
        std::sort(expected.begin(), expected.end());
        // Both sides are sorted by id, so the order in which PersonsMatching returns them isn't
        // checked here.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected) << c.text;
    }
}

// Each criterion, and that the first one set decides.
TEST_F(SearchCriteria, EachCriterionAndTheirOrder)
{
    // Gives each case a search without a title text. The other fields keep their initial values,
    // under which rating, genre and genre set are unset and the search goes by text.
    auto search = [] {
        FilmSearch s;
        s.titleText.clear();
        return s;
    };
    // An empty title passes nothing, yet rating 4 passes with the title empty, so the criteria
    // aren't joined by "and". Genre 102 fails although genre 100 from the set is in the film, so
    // they aren't joined by "or" either. An empty genre set means no criterion, while an empty
    // person set passes nothing.
    const struct
    {
        const char* name;
        FilmSearch search;
        bool matches;
    } cases[] = {
        {"age rating equal", [&] { auto s = search(); s.ageRatingCode = 4; return s; }(), true},
        {"age rating other", [&] { auto s = search(); s.ageRatingCode = 5; return s; }(), false},
        {"age rating 0 is a criterion", [&] { auto s = search(); s.ageRatingCode = 0; return s; }(), false},
        {"age rating before title",
         [&] { auto s = search(); s.ageRatingCode = 5; s.titleText = "ehe"; return s; }(), false},
        {"genre contained", [&] { auto s = search(); s.genreId = 101; return s; }(), true},
        {"genre not contained", [&] { auto s = search(); s.genreId = 102; return s; }(), false},
        {"genre before genre set",
         [&] { auto s = search(); s.genreId = 102; s.genreSet = {100}; return s; }(), false},
        {"genre set any", [&] { auto s = search(); s.genreSet = {7, 101}; return s; }(), true},
        {"genre set none", [&] { auto s = search(); s.genreSet = {7, 8}; return s; }(), false},
        {"title part, case ignored", [&] { auto s = search(); s.titleText = "EINER"; return s; }(), true},
        {"title not there", [&] { auto s = search(); s.titleText = "Herbst"; return s; }(), false},
        {"empty title matches nothing", search(), false},
        {"description only when asked", [&] { auto s = search(); s.titleText = "marianne"; return s; }(), false},
        {"description asked",
         [&] { auto s = search(); s.titleText = "marianne"; s.inDescription = true; return s; }(), true},
        {"EAN", [&] { auto s = search(); s.titleText = "4006680012345"; return s; }(), true},
        {"EAN part", [&] { auto s = search(); s.titleText = "40066800"; return s; }(), true},
        {"other EAN", [&] { auto s = search(); s.titleText = "4006680099999"; return s; }(), false},
        {"person in set",
         [&] { auto s = search(); s.byText = false; s.personSet = {11, 12}; return s; }(), true},
        {"person not in set",
         [&] { auto s = search(); s.byText = false; s.personSet = {11, 13}; return s; }(), false},
        {"empty person set passes nothing", [&] { auto s = search(); s.byText = false; return s; }(), false},
        {"person search ignores title",
         [&] { auto s = search(); s.byText = false; s.titleText = "ehe"; return s; }(), false},
    };
    for (const auto& c : cases) {
        // The direct call and the matcher built from the same search have to agree on every case.
        EXPECT_EQ(FilmMatchesSearch(film, c.search), c.matches) << c.name;
        EXPECT_EQ(FilmSearchMatcher(c.search).Matches(film), c.matches) << c.name;
    }
}

TEST(SearchCriteriaReset, ClearOtherCriteriaKeepsTheTexts)
{
    FilmSearch s;
    s.ageRatingCode = 3;
    s.genreId = 7;
    s.genreSet = {1, 2};
    s.byText = false;
    s.titleText = "Alien";
    s.inDescription = true;
    s.personText = "scott";
    s.personSet = {5};
    ClearOtherCriteria(s);
    // Unset is -1, because 0 is a criterion of its own.
    EXPECT_EQ(s.ageRatingCode, -1);
    EXPECT_EQ(s.genreId, 0u);
    EXPECT_TRUE(s.genreSet.empty());
    // The person set is emptied while its text stays, so the set has to be filled again before a
    // person search can find anything.
    EXPECT_TRUE(s.personSet.empty());
    EXPECT_FALSE(s.byText);
    EXPECT_EQ(s.titleText, "Alien");
    EXPECT_TRUE(s.inDescription);
    EXPECT_EQ(s.personText, "scott");
}

TEST(StoredSearch, SearchFilmsWalksTheStoreInOrder)
{
    TempFolder folder;
    // There is no fixture here, so the test points the global store at its own file and removes
    // what is there before inserting.
    TheStore().SetPath(folder.file("flimo3.vdt"));
    TheStore().DeleteStoreFile();
    std::vector<uint32_t> ids;
    for (const char* title : {"Alien", "Aliens", "Blade Runner", "Alien³"}) {
        Film film;
        film.title = title;
        ASSERT_TRUE(film.Insert(true));
        ids.push_back(film.id);
    }
    FilmSearch s;
    s.titleText = "alien";
    // The ids come back in the order of insertion, and "Alien³" is among them because the text
    // need only be part of the title.
    EXPECT_EQ(SearchFilms(s), (std::vector<uint32_t>{ids[0], ids[1], ids[3]}));
    s.titleText = "runner";
    EXPECT_EQ(SearchFilms(s), (std::vector<uint32_t>{ids[2]}));
    TheStore().DeleteStoreFile();
}

} // namespace
