/*
 * Follows the statistics from counting to display. CountFilm adds one film to the CountTables of a
 * FilmCounts, OrderCounts sorts those tables, and BuildStatisticsView turns one of them into rows,
 * chart values and colours, with entry names from the global TheGroupList. The view tests fill
 * that list by hand and clear it before and after. The last test stores films in a temporary
 * folder and has CountFilms do the counting and ordering in one call.
 */
#include "catalogue/CatalogueStart.h"
#include "catalogue/FilmStatistics.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "platform/MarkupText.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<CountTable::Entry>;

CountTable TableOf(const std::vector<std::pair<uint32_t, int>>& adds)
{
    CountTable table;
    for (const auto& [key, times] : adds)
        for (int i = 0; i < times; ++i)
            table.Add(key);
    return table;
}

TEST(CountTable, AddsInFirstSeenOrderAndLooksUpAnyKey)
{
    CountTable table;
    for (uint32_t key : {7u, 7u, 3u, 7u, 9u, 3u})
        table.Add(key);
    EXPECT_EQ(table.Entries(), (Entries{{7, 3}, {3, 2}, {9, 1}}));
    EXPECT_EQ(table.Count(3), 2);
    EXPECT_EQ(table.Count(7), 3);
    EXPECT_EQ(table.Count(4), 0);
    EXPECT_EQ(table.Sum(), 6);
    // Create leaves an existing key alone, so 9 keeps its count of 1. The new key 4 is added at
    // the end with 0.
    table.Create(9);
    table.Create(4);
    EXPECT_EQ(table.Entries(), (Entries{{7, 3}, {3, 2}, {9, 1}, {4, 0}}));
}

// Equal counts end where the exchange pass leaves them, which is not the order they came in.
TEST(CountTable, OrderByCountKeepsTheExchangeOrderOfTies)
{
    struct Case
    {
        std::vector<std::pair<uint32_t, int>> adds;
        Entries ordered;
    };
    // Traced for the first case, swapping whenever a later entry has the larger count: 1 2 3 4
    // becomes 2 1 3 4, then 4 1 3 2, 4 3 1 2 and 4 3 2 1. Keys 2 and 3 have changed places
    // although both count 2. A stable sort would give 4 2 3 1 and fail here.
    const Case cases[] = {
        {{{1, 1}, {2, 2}, {3, 2}, {4, 3}}, {{4, 3}, {3, 2}, {2, 2}, {1, 1}}},
        {{{1, 1}, {2, 3}, {3, 3}, {4, 2}, {5, 3}}, {{2, 3}, {3, 3}, {5, 3}, {4, 2}, {1, 1}}},
        {{{5, 2}, {6, 2}, {7, 2}}, {{5, 2}, {6, 2}, {7, 2}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        CountTable table = TableOf(c.adds);
        table.OrderByCount();
        EXPECT_EQ(table.Entries(), c.ordered);
        // The lookup still finds every key after the entries moved.
        for (const auto& e : c.ordered)
            EXPECT_EQ(table.Count(e.key), e.count);
    }
}

TEST(CountTable, OrderByKeyLargestFirst)
{
    CountTable table = TableOf({{0, 4}, {4, 1}, {2, 2}, {16, 1}});
    table.OrderByKey();
    EXPECT_EQ(table.Entries(), (Entries{{16, 1}, {4, 1}, {2, 2}, {0, 4}}));
}

Film FilmOf(IdList genres, uint32_t medium, uint32_t owner, int age, int rating)
{
    Film film;
    film.genreIds = std::move(genres);
    film.mediumId = medium;
    film.ownerId = owner;
    film.ageRating = age;
    film.rating = rating;
    return film;
}

// Master data in memory: genres 100.., media 200.., owners 300..; no store needed.
class StatisticsViewTest : public ::testing::Test
{
protected:
    // TheGroupList is global, so entries left by another test could give names to ids that have to
    // be unknown here.
    void SetUp() override { TheGroupList().Clear(); }
    void TearDown() override { TheGroupList().Clear(); }

    static void AddGroup(uint32_t id, int32_t kind, const std::string& name)
    {
        MasterDataEntry group;
        group.id = id;
        group.kind = kind;
        group.name = name;
        TheGroupList().AddGroupEntry(group);
    }

    static std::vector<std::string> Names(const StatisticsView& view)
    {
        std::vector<std::string> names;
        for (const StatisticsRow& row : view.rows)
            names.push_back(row.name);
        return names;
    }

    static std::vector<long> RowCounts(const StatisticsView& view)
    {
        std::vector<long> counts;
        for (const StatisticsRow& row : view.rows)
            counts.push_back(row.count);
        return counts;
    }
};

// A film with two genres adds 2 to the genre counts and 1 to every other table; films
// without an entry or naming a deleted one count in one named row.
TEST_F(StatisticsViewTest, CountsEveryTableOncePerFilmAndGenresPerGenre)
{
    AddGroup(100, kKindGenre, "Drama");
    AddGroup(101, kKindGenre, "<b>Krimi");
    AddGroup(200, kKindMedium, "DVD");
    AddGroup(201, kKindMedium, "Blu-ray");
    AddGroup(300, kKindOwner, "Ich");
    FilmCounts counts;
    CountFilm(counts, FilmOf({100, 101}, 200, 300, 4, 3));
    CountFilm(counts, FilmOf({101}, 201, 300, 0, 0));
    CountFilm(counts, FilmOf({}, 201, 399, 2, 5)); // owner 399 was deleted
    OrderCounts(counts);

    // Genres, media and owners are ordered by count, age codes by code from the largest, and
    // ratings by stars from 0 to 5, with an entry of 0 for stars that no film has.
    EXPECT_EQ(counts.genre.Entries(), (Entries{{101, 2}, {100, 1}}));
    EXPECT_EQ(counts.medium.Entries(), (Entries{{201, 2}, {200, 1}}));
    EXPECT_EQ(counts.owner.Entries(), (Entries{{300, 2}, {399, 1}}));
    EXPECT_EQ(counts.ageRating.Entries(), (Entries{{4, 1}, {2, 1}, {0, 1}}));
    EXPECT_EQ(counts.rating.Entries(), (Entries{{0, 1}, {1, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 1}}));

    const StatisticsView genre = BuildStatisticsView(kStatGenre, counts, 0);
    // Row names are markup, so a tag inside a genre's name has to be escaped. This view has no
    // total row; a sum over genres would count the first film twice.
    EXPECT_EQ(Names(genre), (std::vector<std::string>{EscapeMarkup("<b>Krimi"), "Drama"}));
    EXPECT_EQ(genre.chartValues, (std::vector<double>{2, 1}));
    EXPECT_EQ(genre.titleText, 198);
    EXPECT_EQ(genre.noteText, 221);
    EXPECT_FALSE(genre.noData);
    // A row value packs key and row number: (101 + 1) * 256 + 0 = 26112. The 1 added to the key
    // keeps key 0 apart from a row without a key, whose value is just its row number, like the 3
    // of the total row below.
    EXPECT_EQ(genre.rows[0].RowValue(0), (101u + 1) * 256);
    EXPECT_EQ(genre.rows[1].RowValue(1), (100u + 1) * 256 + 1);

    const StatisticsView owner = BuildStatisticsView(kStatOwner, counts, 0);
    EXPECT_EQ(Names(owner), (std::vector<std::string>{"Ich", "ohne Angabe", "<line>", "Gesamt:"}));
    EXPECT_EQ(RowCounts(owner), (std::vector<long>{2, 1, 0, 3}));
    EXPECT_TRUE(owner.rows[2].rule);
    EXPECT_FALSE(owner.rows[3].hasKey);
    EXPECT_EQ(owner.rows[3].RowValue(3), 3u);
    // The rule and the total are rows of the list but not parts of the chart.
    EXPECT_EQ(owner.chartValues, (std::vector<double>{2, 1}));

    // Films without an entry and films naming deleted ones share the row.
    FilmCounts orphans;
    // Genre 198, medium 298 and owner 398 have no entry in the list. The second film has no genre
    // and adds nothing to the genre table, so that row counts 1, while for media and owners the 0
    // and the unknown id add up to 2.
    CountFilm(orphans, FilmOf({198}, 298, 0, 0, 0));
    CountFilm(orphans, FilmOf({}, 0, 398, 0, 0));
    OrderCounts(orphans);
    for (int tab : {kStatGenre, kStatMedium, kStatOwner}) {
        const StatisticsView view = BuildStatisticsView(tab, orphans, 0);
        EXPECT_FALSE(view.noData) << tab;
        EXPECT_EQ(view.rows[0].name, "ohne Angabe") << tab;
        EXPECT_EQ(view.rows[0].count, tab == kStatGenre ? 1 : 2) << tab;
    }
    EXPECT_EQ(owner.palette.front(), 0x78E600u);
}

TEST_F(StatisticsViewTest, MoreThanFourteenGenresEndInOthers)
{
    FilmCounts counts;
    // Genre 100 + i is in 20 - i films: the order is 100, 101, ... by count.
    for (uint32_t i = 0; i < 20; ++i) {
        AddGroup(100 + i, kKindGenre, "Genre " + std::to_string(i));
        for (uint32_t n = 0; n < 20 - i; ++n)
            CountFilm(counts, FilmOf({100 + i}, 200, 300, 0, 0));
    }
    OrderCounts(counts);
    const StatisticsView view = BuildStatisticsView(kStatGenre, counts, 0);
    ASSERT_EQ(view.rows.size(), 15u);
    EXPECT_EQ(view.rows[13].name, "Genre 13");
    EXPECT_EQ(view.rows[14].name, "Sonstige");
    // Fourteen genres keep a row of their own, and the last six are added up to 21. This row has
    // no single key, so the ids it stands for are in otherKeys.
    EXPECT_EQ(view.rows[14].count, 6 + 5 + 4 + 3 + 2 + 1);
    EXPECT_FALSE(view.rows[14].hasKey);
    EXPECT_EQ(view.otherRow, 14);
    EXPECT_EQ(view.otherKeys, (std::vector<uint32_t>{114, 115, 116, 117, 118, 119}));
    EXPECT_EQ(view.chartValues.size(), 15u);
    EXPECT_EQ(view.chartValues.back(), 21);
}

TEST_F(StatisticsViewTest, EmptyCollection)
{
    const FilmCounts counts;
    for (int tab : {kStatGenre, kStatMedium, kStatOwner}) {
        const StatisticsView view = BuildStatisticsView(tab, counts, 0);
        EXPECT_TRUE(view.noData) << tab;
        EXPECT_TRUE(view.rows.empty()) << tab;
        // With nothing to count, the chart gets three nearly equal parts that add up to 100. They
        // aren't counts, so noData has to be looked at first.
        EXPECT_EQ(view.chartValues, (std::vector<double>{34, 33, 33})) << tab;
    }
    const StatisticsView age = BuildStatisticsView(kStatAgeRating, counts, 0);
    EXPECT_FALSE(age.noData);
    // These rows are fixed by the scale and not by the films: one for no rating plus codes 1 to 6
    // makes seven zeros, and 0 to 5 stars make six below.
    EXPECT_EQ(age.chartValues, std::vector<double>(7, 0.0));
    EXPECT_EQ(RowCounts(age).back(), 0);
    const StatisticsView rating = BuildStatisticsView(kStatRating, counts, 0);
    EXPECT_EQ(rating.chartValues, std::vector<double>(6, 0.0));
}

TEST_F(StatisticsViewTest, AgeRatingRowsFollowTheRatingSystem)
{
    FilmCounts counts;
    for (int age : {0, 0, 4, 2, 4, 12, 29})
        CountFilm(counts, FilmOf({}, 200, 300, age, 0));
    OrderCounts(counts);
    struct Case
    {
        int system;
        int firstCode, lastCode;
        std::vector<long> counts; // without rule and total
    };
    // System 0 shows codes 1 to 6: two films without a rating, one with code 2 and two with code
    // 4. Codes 12 and 29 lie outside and get no row, so the rows add up to 5 while the total says
    // 7. The unknown system 9 gives the same rows as system 0.
    const Case cases[] = {
        {0, 1, 6, {2, 0, 1, 0, 2, 0, 0}},
        {2, 12, 16, {2, 1, 0, 0, 0, 0}},
        {4, 22, 29, {2, 0, 0, 0, 0, 0, 0, 0, 1}},
        {9, 1, 6, {2, 0, 1, 0, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        const StatisticsView view = BuildStatisticsView(kStatAgeRating, counts, c.system);
        const size_t shown = c.counts.size();
        ASSERT_EQ(view.rows.size(), shown + 2) << c.system;
        std::vector<long> got = RowCounts(view);
        EXPECT_EQ(std::vector<long>(got.begin(), got.begin() + static_cast<long>(shown)), c.counts)
            << c.system;
        EXPECT_EQ(view.rows[0].name, "keine Altersangabe");
        EXPECT_FALSE(view.rows[0].hasKey);
        EXPECT_EQ(view.unratedRow, 0);
        EXPECT_EQ(view.rows[1].key, static_cast<uint32_t>(c.firstCode));
        EXPECT_EQ(view.rows[shown - 1].key, static_cast<uint32_t>(c.lastCode));
        EXPECT_EQ(view.rows[shown - 1].name, AgeRatingText(c.lastCode));
        // The total counts every film, also those of another rating system.
        EXPECT_EQ(view.rows.back().count, 7);
        EXPECT_EQ(view.chartValues.size(), shown);
        EXPECT_EQ(view.palette.front(), 0xE6E6E6u);
    }
}

TEST_F(StatisticsViewTest, RatingRowsZeroToFiveStars)
{
    FilmCounts counts;
    for (int rating : {5, 1, 5, 3})
        CountFilm(counts, FilmOf({}, 200, 300, 0, rating));
    OrderCounts(counts);
    const StatisticsView view = BuildStatisticsView(kStatRating, counts, 0);
    EXPECT_EQ(Names(view), (std::vector<std::string>{"0 Sterne", "1 Stern", "2 Sterne", "3 Sterne",
                                                     "4 Sterne", "5 Sterne", "<line>", "Gesamt:"}));
    EXPECT_EQ(RowCounts(view), (std::vector<long>{0, 1, 0, 1, 0, 2, 0, 4}));
    EXPECT_EQ(view.chartValues, (std::vector<double>{0, 1, 0, 1, 0, 2}));
    // The packing is the same as for genres, with the stars as the key: (5 + 1) * 256 + 5 = 1541.
    EXPECT_EQ(view.rows[5].RowValue(5), 6u * 256 + 5);
}

// CountFilms reads every stored film once.
TEST(CountFilms, CountsTheStoredFilms)
{
    TempFolder folder;
    TheStore().SetPath(folder.file("flimo3.vdt"));
    TheStore().DeleteStoreFile();
    ASSERT_TRUE(PrepareCatalogue().defaultsCreated);
    const uint32_t genre = TheGroupList().FirstOfKind(kKindGenre);
    for (int i = 0; i < 3; ++i) {
        Film film = FilmOf({genre}, 0, 0, i, i);
        film.title = "Film " + std::to_string(i);
        ASSERT_TRUE(film.Insert(true));
    }
    const FilmCounts counts = CountFilms();
    EXPECT_EQ(counts.genre.Entries(), (Entries{{genre, 3}}));
    // The films were stored with ages 0, 1, 2 and the entries come back as 2, 1, 0, so CountFilms
    // has already ordered its tables and no OrderCounts is needed.
    EXPECT_EQ(counts.ageRating.Entries(), (Entries{{2, 1}, {1, 1}, {0, 1}}));
    EXPECT_EQ(counts.rating.Sum(), 3);
    TheGroupList().Clear();
    TheStore().DeleteStoreFile();
}

} // namespace
