/*
 * Checks the figures computed per person from a run of films: number of appearances, sum and count
 * of ratings, and the genres. Films reach ComputePersonStatistics one at a time through a
 * callback, here fed from a vector, and the results are written into the entries of the given
 * PersonList. AverageRatingText then turns count and sum into the displayed average, with the
 * decimal sign of the current language.
 */
#include "catalogue/Film.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "catalogue/PersonStatistics.h"
#include "texts/Language.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

MasterDataEntry Group(uint32_t id, int32_t kind, const std::string& name)
{
    MasterDataEntry group;
    group.id = id;
    group.kind = kind;
    group.name = name;
    return group;
}

Person MakePerson(uint32_t id, const std::string& name)
{
    Person person;
    person.id = id;
    person.name = name;
    return person;
}

// A rating of 0 means the film is not rated.
Film MakeFilm(int rating, IdList persons, IdList genres)
{
    Film film;
    film.rating = rating;
    film.personIds = std::move(persons);
    film.genreIds = std::move(genres);
    return film;
}

// Hands out the films one by one and ends the run by returning false. The position starts at 0 on
// each call, so the same films can be computed again.
void Compute(PersonList& persons, const MasterDataList& groups, const std::vector<Film>& films)
{
    size_t next = 0;
    ComputePersonStatistics(persons, groups, [&](Film& film) {
        if (next == films.size())
            return false;
        film = films[next++];
        return true;
    });
}

TEST(PersonStatistics, CountsEveryOccurrenceSumsRatingsAndGathersGenresInListOrder)
{
    MasterDataList groups;
    groups.AddGroupEntry(Group(1, kKindGenre, "Action"));
    groups.AddGroupEntry(Group(2, kKindOwner, "Paul")); // not a genre
    groups.AddGroupEntry(Group(3, kKindGenre, "Drama"));
    PersonList persons;
    persons.AddPerson(MakePerson(10, "Viel"));
    persons.AddPerson(MakePerson(11, "Einmal"));
    persons.AddPerson(MakePerson(12, "Ohne"));
    const std::vector<Film> films = {
        MakeFilm(5, {10, 11}, {3, 1}), MakeFilm(4, {10, 99}, {3, 2}), // 99: nobody
        MakeFilm(0, {10, 10}, {7}),                               // named twice, genre 7 unknown
    };
    // Computed twice: the second run starts from zero.
    for (int run = 0; run < 2; ++run) {
        Compute(persons, groups, films);
        const PersonEntry& viel = persons.FindPerson(10);
        // One each from the first two films and two from the third, which names the person twice.
        // The ratings give 5 + 4 + 0 = 9 from two rated films.
        EXPECT_EQ(viel.filmCount, 4);
        EXPECT_EQ(viel.ratingSum, 9);
        EXPECT_EQ(viel.ratedCount, 2);
        // The films name genres 3, 1, 3, 2 and 7. Duplicates are merged, 2 is an owner and 7
        // unknown, and the rest follows the group list, not the films.
        EXPECT_EQ(viel.genreIds, (IdList{1, 3}));
        EXPECT_EQ(persons.FindPerson(11).genreIds, (IdList{1, 3}));
        EXPECT_EQ(persons.FindPerson(12).filmCount, 0);
        EXPECT_TRUE(persons.FindPerson(12).genreIds.empty());
    }
}

// An unrated film does not pull the average down: a director with a film rated 3 and an
// unrated one averages 3,00, not 1,50.
TEST(PersonStatistics, AverageCountsRatedFilmsOnly)
{
    MasterDataList groups;
    PersonList persons;
    persons.AddPerson(MakePerson(10, "Joel Coen"));
    persons.AddPerson(MakePerson(11, "Unbewertet"));
    Compute(persons, groups, {MakeFilm(3, {10}, {}), MakeFilm(0, {10, 11}, {}), MakeFilm(0, {11}, {})});
    const PersonEntry& coen = persons.FindPerson(10);
    EXPECT_EQ(coen.filmCount, 2);
    EXPECT_EQ(coen.ratedCount, 1);
    EXPECT_EQ(AverageRatingText(coen.ratedCount, coen.ratingSum), "3,00");
    SetCurrentLanguage(kEnglish);
    EXPECT_EQ(AverageRatingText(coen.ratedCount, coen.ratingSum), "3.00");
    // The language is process-wide, so German is restored for the tests that follow.
    SetCurrentLanguage(kGerman);
    const PersonEntry& none = persons.FindPerson(11);
    EXPECT_EQ(none.filmCount, 2);
    EXPECT_EQ(AverageRatingText(none.ratedCount, none.ratingSum), "-");
}

TEST(PersonStatistics, LeavesOutGenresFromTenThousandAndOnePersons)
{
    MasterDataList groups;
    groups.AddGroupEntry(Group(1, kKindGenre, "Action"));
    PersonList persons;
    // Runs up to and including kNoGenresFrom, the smallest number of persons at which genres are
    // left out. Films are still counted.
    for (uint32_t id = 1; id <= kNoGenresFrom; ++id)
        persons.AddPerson(MakePerson(1000 + id, "P" + std::to_string(id)));
    Compute(persons, groups, {MakeFilm(3, {1001}, {1})});
    EXPECT_EQ(persons.FindPerson(1001).filmCount, 1);
    EXPECT_TRUE(persons.FindPerson(1001).genreIds.empty());
}

TEST(PersonStatistics, AverageRatingText)
{
    struct Case
    {
        int films, sum;
        const char* text;
    };
    // The average has two decimals: 3 / 4 gives "0,75" and 10 / 3 gives "3,33". A count of 0 gives
    // "-" instead of a division by zero, and so does a sum of 0.
    const Case cases[] = {{3, 9, "3,00"}, {1, 4, "4,00"}, {0, 0, "-"},    {2, 0, "-"},
                          {4, 3, "0,75"}, {2, 7, "3,50"}, {3, 10, "3,33"}};
    for (const Case& c : cases)
        EXPECT_EQ(AverageRatingText(c.films, c.sum), c.text) << c.films << " " << c.sum;
}

} // namespace
