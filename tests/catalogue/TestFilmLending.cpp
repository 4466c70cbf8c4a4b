/*
 * Checks lending, returning, overdue loans and the editing of several films at once. LendingValues
 * and MultiEditValues are filled film by film with AddFilm and keep what the films have in common.
 * ApplyLending, ApplyReturn and ApplyTo change a film and tell whether anything changed. Up to the
 * StoredLoans fixture the films stay in memory and the current day is passed in; the fixture's
 * tests write to the global store in a temporary folder.
 */
#include "catalogue/FilmLending.h"
#include "catalogue/Settings.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

Film Lent(const std::string& title, const std::string& to, Date on)
{
    Film film;
    film.title = title;
    film.coverFile = title + ".jpg";
    film.lentTo = to;
    film.lentDate = on;
    return film;
}

TEST(LendingValues, CommonBorrowerIgnoresCaseAndSeveralFilmsHaveNoTitle)
{
    const Date day{1, 3, 2026};
    const struct
    {
        const char* name;
        std::vector<Film> films;
        std::string title, cover, borrower;
    } cases[] = {
        {"one film", {Lent("Alien", "Anna", day)}, "Alien", "Alien.jpg", "Anna"},
        {"one film not lent", {Lent("Alien", "", Date())}, "Alien", "Alien.jpg", ""},
        {"same borrower, other case", {Lent("A", "Anna", day), Lent("B", "ANNA", day)}, "", "", "Anna"},
        {"other borrower", {Lent("A", "Anna", day), Lent("B", "Bert", day)}, "", "", ""},
        {"a film not lent", {Lent("A", "Anna", day), Lent("B", "", Date())}, "", "", ""},
        {"cleared stays cleared", {Lent("A", "Anna", day), Lent("B", "Bert", day), Lent("C", "Anna", day)}, "", "", ""},
    };
    for (const auto& c : cases) {
        // One object takes the films of a case in turn. Anna followed by Bert clears the common
        // borrower, and a later Anna must not bring it back. With Anna and ANNA the first spelling
        // stays.
        LendingValues v;
        for (const Film& f : c.films)
            v.AddFilm(f);
        EXPECT_EQ(v.filmCount, static_cast<int>(c.films.size())) << c.name;
        EXPECT_EQ(v.title, c.title) << c.name;
        EXPECT_EQ(v.coverFile, c.cover) << c.name;
        EXPECT_EQ(v.commonBorrower, c.borrower) << c.name;
    }
}

TEST(Lending, SameDaySameNameChangesNothingOtherwiseDateAndName)
{
    const Date today{15, 12, 2026}, earlier{1, 12, 2026};
    // Unlike in LendingValues, names are compared exactly here: on the same day, going from anna
    // to Anna still counts as a change.
    const struct
    {
        const char* name;
        Film film;
        std::string borrower;
        bool changed;
    } cases[] = {
        {"not lent", Lent("A", "", Date()), "Anna", true},
        {"again today, same name", Lent("A", "Anna", today), "Anna", false},
        {"today, name in other case", Lent("A", "anna", today), "Anna", true},
        {"earlier day, same name", Lent("A", "Anna", earlier), "Anna", true},
        {"today, other name", Lent("A", "Bert", today), "Anna", true},
    };
    for (const auto& c : cases) {
        Film film = c.film;
        EXPECT_EQ(ApplyLending(film, c.borrower, today), c.changed) << c.name;
        EXPECT_TRUE(IsEqual(film.lentDate, today)) << c.name;
        EXPECT_EQ(film.lentTo, c.borrower) << c.name;
    }
}

TEST(Lending, ReturnClearsALendingAndLeavesOtherFilms)
{
    Film lent = Lent("A", "Anna", Date{1, 12, 2026});
    EXPECT_TRUE(ApplyReturn(lent));
    EXPECT_FALSE(lent.IsLent());
    EXPECT_EQ(lent.lentTo, "");
    Film notLent = Lent("B", "", Date());
    EXPECT_FALSE(ApplyReturn(notLent));
}

// Days lent across month and year ends and around the limit of 28 days.
TEST(Overdue, MarksLoansLongerThanTheLimit)
{
    const Date today{15, 12, 2026};
    auto lentDaysAgo = [&](int days) {
        // Counted back from today through the calendar.
        Date d{15, 12, 2026};
        for (int i = 0; i < days; ++i) {
            // Stepping back from 1 December gives day 0, so the month drops to 11 and the day
            // becomes 30. Month and year have to be settled before DaysInMonth is asked for the
            // last day.
            if (--d.day == 0) {
                if (--d.month == 0) {
                    d.month = 12;
                    --d.year;
                }
                d.day = DaysInMonth(d.year, d.month);
            }
        }
        return Lent("A", "Anna", d);
    };
    // The limit itself isn't overdue: with limit 28, a loan of 28 days passes and one of 29
    // doesn't. A limit of 0 or less turns the check off, so 29 days with limit 0 aren't overdue.
    const struct
    {
        int daysAgo, limit;
        bool overdue;
    } cases[] = {
        {27, 28, false}, {28, 28, false}, {29, 28, true}, {0, 28, false},  {400, 28, true},
        {3, 2, true},    {2, 2, false},   {29, 0, false}, {29, -5, false}, {365, 365, false},
    };
    for (const auto& c : cases) {
        const Film film = lentDaysAgo(c.daysAgo);
        EXPECT_EQ(DaysLent(film, today), c.daysAgo) << c.daysAgo;
        EXPECT_EQ(IsOverdue(film, today, c.limit), c.overdue) << c.daysAgo << " days, limit " << c.limit;
    }
    // -1 means that no days can be counted, because the date is missing or lies after today. It is
    // below any positive limit, so such a film isn't overdue.
    EXPECT_EQ(DaysLent(Lent("A", "Anna", Date()), today), -1);
    EXPECT_EQ(DaysLent(Lent("A", "Anna", Date{16, 12, 2026}), today), -1); // lent "tomorrow"
    EXPECT_FALSE(IsOverdue(Lent("A", "Anna", Date{16, 12, 2026}), today, 28));
    // A stored day past the month's end counts as its last day.
    EXPECT_EQ(DaysLent(Lent("A", "Anna", Date{31, 2, 2026}), Date{1, 3, 2026}), 1);
}

TEST(MultiEdit, MixedValuesKeepEachFilmsOwn)
{
    auto film = [](int age, uint32_t location, uint32_t owner, uint32_t medium, int rating) {
        Film f;
        f.ageRating = age;
        f.locationId = location;
        f.ownerId = owner;
        f.mediumId = medium;
        f.rating = rating;
        return f;
    };
    std::vector<Film> films = {film(4, 7, 20, 30, 3), film(4, 7, 20, 31, 3), film(5, 7, 21, 30, 3)};
    MultiEditValues v;
    for (const Film& f : films)
        v.AddFilm(f);
    EXPECT_EQ(v.filmCount, 3);
    // Ages 4, 4 and 5 differ. Mixed ages need a value of their own because 0 is a real age code,
    // while for ids 0 says that there is no common entry: owners 20, 20 and 21 give 0.
    EXPECT_EQ(v.ageRating, MultiEditValues::kMixed);
    EXPECT_EQ(v.locationId, 7u);
    EXPECT_EQ(v.ownerId, 0u);
    EXPECT_EQ(v.mediumId, 0u);
    EXPECT_EQ(v.rating, 3);

    // Untouched: nothing changes.
    for (Film f : films)
        EXPECT_FALSE(v.ApplyTo(f));
    // "ab 12" for all, rating 0 for all; owners and media stay.
    v.ageRating = 3;
    // 0 is a rating to be written here and isn't taken as mixed.
    v.rating = 0;
    for (const Film& before : films) {
        Film f = before;
        EXPECT_TRUE(v.ApplyTo(f));
        EXPECT_EQ(f.ageRating, 3);
        EXPECT_EQ(f.rating, 0);
        EXPECT_EQ(f.ownerId, before.ownerId);
        EXPECT_EQ(f.mediumId, before.mediumId);
        EXPECT_EQ(f.locationId, 7u);
    }
    // Only the films that differ change.
    MultiEditValues owner;
    // The other fields keep their initial values, which leave a film as it is. The third film
    // already has owner 21, so ApplyTo reports no change for it.
    owner.ownerId = 21;
    Film a = films[0], c = films[2];
    EXPECT_TRUE(owner.ApplyTo(a));
    EXPECT_EQ(a.ownerId, 21u);
    EXPECT_FALSE(owner.ApplyTo(c));
}

class StoredLoans : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TheStore().SetPath(folder.file("flimo3.vdt"));
        TheStore().DeleteStoreFile();
    }
    void TearDown() override { TheStore().DeleteStoreFile(); }
    // ASSERT_TRUE leaves just this helper, so the calling test goes on after a failed insert, with
    // that failure recorded.
    void Insert(Film film) { ASSERT_TRUE(film.Insert(true)); }
    TempFolder folder;
};

// Sorted like the person list: by the lower-case text.
TEST_F(StoredLoans, BorrowersOnceSortedWithoutRegardToCase)
{
    const Date d{1, 12, 2026};
    Insert(Lent("A", "bert", d));
    Insert(Lent("B", "Anna", d));
    Insert(Lent("C", "", Date()));
    Insert(Lent("D", "ANNA", d));
    Insert(Lent("E", "Ärmel", d));
    Insert(Lent("F", "Carl", d));
    // Anna and ANNA are one borrower, named as first stored. ä sorts behind c by its code, so
    // Ärmel ends the list and doesn't stand with the A names.
    EXPECT_EQ(StoredBorrowers(), (std::vector<std::string>{"Anna", "bert", "Carl", "Ärmel"}));
}

TEST_F(StoredLoans, CountOverdueFilmsUsesTheLimit)
{
    Insert(Lent("A", "Anna", Date{16, 11, 2026})); // 29 days before 15.12.
    Insert(Lent("B", "Anna", Date{17, 11, 2026})); // 28 days
    Insert(Lent("C", "Bert", Date{1, 1, 2026}));
    Insert(Lent("D", "", Date()));
    const Date today{15, 12, 2026};
    // With limit 28 the loans of 29 days and from January count. Limit 27 adds the one of 28 days,
    // and 0 turns the count off.
    EXPECT_EQ(CountOverdueFilms(today, 28), 2);
    EXPECT_EQ(CountOverdueFilms(today, 27), 3);
    EXPECT_EQ(CountOverdueFilms(today, 0), 0);
}

TEST_F(StoredLoans, OverdueDaysSettingDefaultsTo28)
{
    Settings settings(folder.file("data.ini"), "PC");
    EXPECT_EQ(settings.OverdueDays(), 28);
    ASSERT_TRUE(settings.WriteOverdueDays(14));
    EXPECT_EQ(Settings(folder.file("data.ini"), "OTHER").OverdueDays(), 14); // shared by all
}

} // namespace
