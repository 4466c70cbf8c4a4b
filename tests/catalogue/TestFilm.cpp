/*
 * Checks a film record mostly in memory: how the next film number is derived, which texts a search
 * finds, how ids are taken out of a film and how age rating codes map to texts and scales. Only
 * the last test writes to the store, taking one film through insert, load and delete in a
 * temporary folder. The override of today's date and the store behind TheStore() outlive a single
 * test, so the test that sets one of them also resets it or deletes the store file at its end.
 */
#include "catalogue/Film.h"
#include "platform/Messages.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(FilmNumber, NextNumber)
{
    // Each pair is a number and its successor. The digits are counted up and may grow by a place
    // (9 to 10), while text around them stays. Spaces directly before the digits are dropped
    // ("Film 12" gives "Film13"), those after them are kept ("99 " gives "100 "). Without digits a
    // 1 goes in front, so an empty number becomes "1".
    const std::pair<const char*, const char*> cases[] = {
        {"41", "42"},       {"A12", "A13"},         {"DVD-099b", "DVD-100b"}, {"Film 12", "Film13"},
        {"abc", "1abc"},    {"", "1"},              {"9", "10"},              {"123456789", "123456790"},
        {"1234567890", "1234567891"}, {"x 0 y", "x1 y"}, {"99 ", "100 "},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(NextNumber(in), out) << in;
}

TEST(FilmSearch, MatchesText)
{
    // "Happy End" stands only in the description, so the two "happy end" cases differ in nothing
    // but the flag.
    Film film;
    film.title = "Die Ärzte im Einsatz";
    film.ean = "4030521234567";
    film.description = "Ein Film über Ärzte.\r\nMit Happy End.";
    struct Case
    {
        const char* text;
        bool inDescription;
        bool matches;
    };
    const Case cases[] = {
        {"", false, false},
        {"ärzte", false, true},        // title, lower-cased without regard to case
        {"einsatz", false, true},
        {"rzte im", false, true},      // an ASCII part inside a title with umlauts
        {"im einsatz!", false, false},
        {"4030521", false, false},     // seven digits never look at the EAN
        {"40305212", false, true},     // eight digits starting with a number do
        {"00000012", false, false},    // the first six read as 0: no EAN search
        {"happy end", false, false},
        {"happy end", true, true},
        {"12345678", true, false},     // an EAN-like text does not fall back to the description
    };
    // The flag is printed too, since the same text occurs with both values.
    for (const Case& c : cases)
        EXPECT_EQ(film.MatchesText(c.text, c.inDescription), c.matches) << c.text << " " << c.inDescription;
}

TEST(FilmRecord, NewFilmIsEmptyAndDatedToday)
{
    // Must be set before the film is constructed, because a new film takes its added date from
    // today.
    SetTodayOverride(Date{15, 12, 2026});
    Film film;
    EXPECT_TRUE(IsEqual(film.addedDate, Date{15, 12, 2026}));
    EXPECT_EQ(film.id, 0u);
    EXPECT_TRUE(film.title.empty() && film.number.empty() && film.coverFile.empty());
    EXPECT_TRUE(film.genreIds.empty() && film.languageIds.empty() && film.personIds.empty());
    EXPECT_EQ(film.mediumId + film.ownerId + film.locationId, 0u);
    EXPECT_FALSE(film.IsLent());
    film.lentTo = "Anna"; // a borrower without a date is not a lending
    EXPECT_FALSE(film.IsLent());
    // Gives later tests the real date again.
    SetTodayOverride(std::nullopt);
}

TEST(FilmRecord, RemoveIdsFromEveryList)
{
    Film film;
    film.genreIds = {1, 7, 2};
    film.languageIds = {41, 42};
    film.personIds = {7, 100};
    // One set of ids is applied to all three lists: 7 leaves both genres and persons, 42 leaves
    // the languages, and the remaining ids keep their order.
    EXPECT_TRUE(film.RemoveIds({7, 42}));
    EXPECT_EQ(film.genreIds, (IdList{1, 2}));
    EXPECT_EQ(film.languageIds, (IdList{41}));
    EXPECT_EQ(film.personIds, (IdList{100}));
    // The result tells whether anything was removed, so an id the film does not hold gives false.
    EXPECT_FALSE(film.RemoveIds({999}));
}

TEST(FilmRecord, RemoveIdsSetsMediumOwnerAndLocationToNone)
{
    Film film;
    film.mediumId = 36;
    film.ownerId = 30;
    film.locationId = 31;
    // Single references become 0 instead of being erased; the owner, 30, is not in the set and
    // stays.
    EXPECT_TRUE(film.RemoveIds({36, 31}));
    EXPECT_EQ(film.mediumId, 0u);
    EXPECT_EQ(film.ownerId, 30u);
    EXPECT_EQ(film.locationId, 0u);
    EXPECT_TRUE(film.RemoveIds({30}));
    EXPECT_EQ(film.ownerId, 0u);
    // None stays none: 0 is never an entry's id.
    EXPECT_FALSE(film.RemoveIds({0}));
}

TEST(FilmRecord, AgeRatingTextsAndScales)
{
    EXPECT_EQ(AgeRatingText(0), "keine Altersangabe");
    EXPECT_EQ(AgeRatingText(6), "indiziert");
    EXPECT_EQ(AgeRatingText(29), "ab 18 Jahren (X)");
    // A code without a text of its own falls back to the text of code 0.
    EXPECT_EQ(AgeRatingText(99), AgeRatingText(0));
    // The first and last code of each scale, so a shifted boundary shows: 1 to 6 German, 7 to 11
    // Dutch, 12 to 16 US, 17 to 21 French, 22 to 29 Spanish. Codes 0 and 30 lie just outside.
    const std::pair<int, AgeRatingScale> scales[] = {
        {0, AgeRatingScale::None},   {1, AgeRatingScale::German},  {6, AgeRatingScale::German},
        {7, AgeRatingScale::Dutch},  {11, AgeRatingScale::Dutch},  {12, AgeRatingScale::US},
        {16, AgeRatingScale::US},    {17, AgeRatingScale::French}, {21, AgeRatingScale::French},
        {22, AgeRatingScale::Spanish}, {29, AgeRatingScale::Spanish}, {30, AgeRatingScale::None},
    };
    for (const auto& [code, scale] : scales)
        EXPECT_EQ(ScaleOfAgeRating(code), scale) << code;
}

// Every field survives the store in its place, and deleting frees the film.
TEST(FilmRecord, StoredFieldsRoundTripAndDelete)
{
    TempFolder folder;
    TheStore().SetPath(folder.file("flimo3.vdt"));
    Film film;
    film.number = "A7";
    film.title = "Metropolis";
    film.description = "Zeile 1\r\nZeile 2";
    film.coverFile = "dvd42.jpg";
    film.bigCoverFile = "xxl42.jpg";
    film.ean = "4006680054310";
    // Medium, owner and location get different ids, so fields exchanged in the wrong order would
    // be noticed.
    film.mediumId = 36;
    film.year = 1927;
    film.ageRating = 2;
    film.rating = 5;
    film.runningTime = 153;
    film.onlineId = 42;
    film.onlineSource = 1;
    film.ownerId = 34;
    film.locationId = 35;
    film.languageIds = {41};
    // Deliberately not ascending: the order of the list has to survive as well.
    film.genreIds = {25, 14};
    film.personIds = {60, 61, 62};
    film.lentDate.SetDate(2026, 11, 30);
    film.lentTo = "Anna";
    // Insert assigns the new id that the load below looks up.
    ASSERT_TRUE(film.Insert(true));

    Film back;
    ASSERT_TRUE(back.Load(film.id));
    EXPECT_EQ(back.number, film.number);
    EXPECT_EQ(back.title, film.title);
    EXPECT_EQ(back.description, film.description);
    EXPECT_EQ(back.coverFile, film.coverFile);
    EXPECT_EQ(back.bigCoverFile, film.bigCoverFile);
    EXPECT_EQ(back.ean, film.ean);
    EXPECT_EQ(back.mediumId, 36u);
    EXPECT_EQ(back.year, 1927);
    EXPECT_EQ(back.ageRating, 2);
    EXPECT_EQ(back.rating, 5);
    EXPECT_EQ(back.runningTime, 153);
    EXPECT_EQ(back.onlineId, 42);
    EXPECT_EQ(back.onlineSource, 1);
    EXPECT_EQ(back.ownerId, 34u);
    EXPECT_EQ(back.locationId, 35u);
    EXPECT_EQ(back.languageIds, film.languageIds);
    EXPECT_EQ(back.genreIds, film.genreIds);
    EXPECT_EQ(back.personIds, film.personIds);
    EXPECT_TRUE(IsEqual(back.lentDate, film.lentDate));
    // The added date was never set here; it comes from the constructor and must be stored like the
    // other fields.
    EXPECT_TRUE(IsEqual(back.addedDate, film.addedDate));
    EXPECT_EQ(back.lentTo, "Anna");

    // A film that was never stored has nothing to free, so deleting it reports false.
    Film never;
    EXPECT_FALSE(never.DeleteFilm());
    // Deletes through the loaded copy; afterwards the id can no longer be loaded into a fresh
    // film.
    ASSERT_TRUE(back.DeleteFilm());
    EXPECT_FALSE(Film().Load(film.id));
    TheStore().DeleteStoreFile();
}

} // namespace
