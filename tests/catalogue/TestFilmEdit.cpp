/*
 * Follows a film through editing by hand: free film numbers, numbers read from typed text,
 * defaults for a new film, and values taken from a film and applied back to it. The fixture points
 * the global store, the master data list and the program folder at a temporary folder and resets
 * them afterwards. ApplyEditValues touches the film, the settings and the cover files in one call,
 * so its tests look at all three. The last tests insert films and search or change them across the
 * store.
 */
#include "catalogue/CatalogueChanges.h"
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/FilmEdit.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Settings.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A store with the built-in master data in a temporary program folder.
class FilmEditTest : public ::testing::Test
{
protected:
    // The order counts: the program folder comes first so that the paths built afterwards lie in
    // the temporary folder, and an old store file has to be gone before PrepareCatalogue, since
    // the defaults are expected for a fresh store. LoadGroups then fills the list that FirstOfKind
    // reads.
    void SetUp() override
    {
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        TheStore().DeleteStoreFile();
        ASSERT_TRUE(PrepareCatalogue().defaultsCreated);
        TheGroupList().LoadGroups();
    }
    void TearDown() override
    {
        TheGroupList().Clear();
        TheStore().DeleteStoreFile();
        SetProgramFolder("");
    }
    // Returns the id that the film carries after Insert. A failed insert is reported with
    // EXPECT_TRUE because the ASSERT macros can't be used in a function that returns a value.
    uint32_t AddFilm(const std::string& number, int32_t onlineId = 0, const std::string& ean = {},
                     IdList genres = {})
    {
        Film film;
        film.number = number;
        film.title = "Film " + number;
        film.onlineId = onlineId;
        film.ean = ean;
        film.genreIds = std::move(genres);
        EXPECT_TRUE(film.Insert(true));
        return film.id;
    }
    TempFolder folder;
};

TEST(FilmNumbers, FreeNumberSkipsTakenOnesIgnoringCaseAndBlanks)
{
    const std::vector<std::string> taken = {"12", "13", "a 7", "DVD-1", "abc"};
    struct Case
    {
        const char* number;
        bool taken;
        const char* next;
    };
    // Tracing 12: it is taken and so is 13, which leaves 14. A7 equals the stored "a 7" once case
    // and blanks are ignored, and the suggestion keeps the typed letters as A8. A number still
    // free comes back unchanged, and one without digits gets a 1 in front.
    const Case cases[] = {
        {"12", true, "14"},       {"  12", true, "14"}, {"1 2", true, "2"},    {"A7", true, "A8"},
        {"dvd-1", true, "dvd-2"}, {"14", false, "14"},  {"ABC", true, "1ABC"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilmNumberTaken(c.number, taken), c.taken) << c.number;
        EXPECT_EQ(NextFreeFilmNumber(c.number, taken), c.next) << c.number;
    }
}

TEST(FilmNumbers, ReadingNumbersFromFields)
{
    struct Case
    {
        const char* text;
        bool leadingOk;
        int leading;
        bool wholeOk;
    };
    const Case cases[] = {
        {"95 Minuten", true, 95, false},  {"", true, 0, true},    {"  2004 ", true, 2004, true},
        {"abc", false, 0, false},         {"-3", true, -3, true}, {"19x9", true, 19, false},
        {"99999999999", false, 0, false}, {"-", false, 0, false},
    };
    for (const Case& c : cases) {
        // Loaded with a value that no case expects, so a reader that reports success without
        // storing a result is caught. The eleven-digit number has to fail instead of being cut to
        // 32 bits.
        int32_t value = -77;
        EXPECT_EQ(ReadLeadingInt(c.text, value), c.leadingOk) << c.text;
        if (c.leadingOk)
            EXPECT_EQ(value, c.leading) << c.text;
        EXPECT_EQ(ReadWholeInt(c.text, value), c.wholeOk) << c.text;
    }
    // The length of 5 is given because a string built from the bare literal would end at the zero
    // byte. That byte is dropped and the text after it kept.
    EXPECT_EQ(CleanTypedText(std::string("ab\0cd", 5)), "abcd");
}

TEST_F(FilmEditTest, NewFilmDefaultsFromSettingsElseFirstEntry)
{
    Settings settings;
    Film film;
    ApplyNewFilmDefaults(film, settings);
    EXPECT_EQ(film.ownerId, TheGroupList().FirstOfKind(kKindOwner));
    EXPECT_EQ(film.locationId, TheGroupList().FirstOfKind(kKindLocation));

    ASSERT_TRUE(settings.WriteOwnerId(4711));
    ASSERT_TRUE(settings.WriteStorageLocationId(4712));
    Film second;
    ApplyNewFilmDefaults(second, settings);
    EXPECT_EQ(second.ownerId, 4711u);
    EXPECT_EQ(second.locationId, 4712u);

    Film preset;
    preset.ownerId = 9;
    ApplyNewFilmDefaults(preset, settings);
    EXPECT_EQ(preset.ownerId, 9u);
}

TEST_F(FilmEditTest, EditValuesRoundTripAndWriteDefaultsBack)
{
    Film film;
    film.number = "7";
    film.title = "Titel";
    film.coverFile = "dvd5.jpg";
    film.bigCoverFile = "xxl5.jpg";
    film.lentDate = Date{3, 4, 2020};
    film.lentTo = "Anna";
    film.genreIds = {1, 2};
    FilmEditValues v = EditValuesOf(film);
    EXPECT_EQ(v.coverPath, CoverPath("dvd5.jpg"));
    EXPECT_TRUE(v.lent);

    // Unchanged cover: both names stay. Lent box off: the date goes, the name stays.
    v.lent = false;
    v.locationId = 31;
    v.ownerId = 32;
    Settings settings;
    ApplyEditValues(film, v, settings);
    EXPECT_EQ(film.coverFile, "dvd5.jpg");
    EXPECT_EQ(film.bigCoverFile, "xxl5.jpg");
    EXPECT_EQ(film.lentDate.day, 0);
    EXPECT_EQ(film.lentTo, "Anna");
    EXPECT_EQ(settings.StorageLocationId(), 31u);
    EXPECT_EQ(settings.OwnerId(), 32u);

    // A picked picture is copied under its name and the large cover is dropped.
    const std::string picked = folder.file("mein cover.jpg");
    TempFolder::write(picked, "jpeg bytes");
    v.coverPath = picked;
    film.bigCoverFile = "xxl5.jpg";
    ApplyEditValues(film, v, settings);
    EXPECT_EQ(film.coverFile, "mein cover.jpg");
    EXPECT_TRUE(film.bigCoverFile.empty());
    EXPECT_EQ(TempFolder::read(CoverPath("mein cover.jpg")), "jpeg bytes");

    // Another picture of the same name does not overwrite the cover already there.
    const std::string elsewhere = folder.file("tmp/mein cover.jpg");
    TempFolder::write(elsewhere, "other bytes");
    v.coverPath = elsewhere;
    // A fresh film without a cover, so the picture counts as new. Its name is taken in the covers
    // folder, and a 2 goes in before the extension.
    Film second;
    ApplyEditValues(second, v, settings);
    EXPECT_EQ(second.coverFile, "mein cover2.jpg");
    EXPECT_EQ(TempFolder::read(CoverPath("mein cover.jpg")), "jpeg bytes");
    EXPECT_EQ(TempFolder::read(CoverPath("mein cover2.jpg")), "other bytes");

    // Picking the file in the covers folder itself copies nothing; clearing empties both.
    v.coverPath = CoverPath("mein cover.jpg");
    ApplyEditValues(film, v, settings);
    EXPECT_EQ(film.coverFile, "mein cover.jpg");
    v.coverPath.clear();
    film.bigCoverFile = "xxl5.jpg";
    ApplyEditValues(film, v, settings);
    EXPECT_TRUE(film.coverFile.empty());
    EXPECT_TRUE(film.bigCoverFile.empty());
}

// The current year is passed in, so the upper limit is fixed at 2026 + 5 = 2031 whatever the clock
// says. 0 passes although it lies below 1870.
TEST(FilmYears, FromEighteenSeventyToFiveYearsAhead)
{
    const std::pair<int32_t, bool> cases[] = {
        {0, true},     {1870, true}, {1869, false}, {1999, true}, {2031, true},
        {2032, false}, {99999, false}, {-1995, false}, {1, false},
    };
    for (const auto& [year, allowed] : cases)
        EXPECT_EQ(FilmYearAllowed(year, 2026), allowed) << year;
}

// A new film entered by hand without a number gets the next free one from the counter on,
// as the wizard gives it; an edited film keeps an empty number.
TEST_F(FilmEditTest, NewFilmWithoutNumberGetsTheNextFreeOne)
{
    AddFilm("5");
    AddFilm("6");
    Settings settings;
    settings.WriteNummer("5");
    FilmEditValues v;
    v.title = "Von Hand";
    Film added;
    // The search starts at the counter: 5 and 6 are taken, so the film gets 7. Moving the counter
    // on to 8 is a separate call, made with the number the film really got.
    ApplyEditValues(added, v, settings);
    EXPECT_EQ(added.number, "7");
    AdvanceNumberCounter(added.number, settings);
    EXPECT_EQ(settings.Nummer(), "8");

    Film stored;
    stored.id = 42;
    ApplyEditValues(stored, v, settings);
    EXPECT_TRUE(stored.number.empty());
    v.number = "X1";
    Film typed;
    ApplyEditValues(typed, v, settings);
    EXPECT_EQ(typed.number, "X1");
}

TEST_F(FilmEditTest, DoubleCheckByOnlineIdOrEan)
{
    AddFilm("1", 500, "4030521234567");
    // This film has neither an online id nor an EAN. It would match the search for 0 and an empty
    // text below if empty values were compared.
    AddFilm("2", 0, "");
    EXPECT_TRUE(FilmAlreadyStored(500, ""));
    EXPECT_TRUE(FilmAlreadyStored(0, "4030521234567"));
    EXPECT_TRUE(FilmAlreadyStored(1, "4030521234567"));
    EXPECT_FALSE(FilmAlreadyStored(501, ""));
    EXPECT_FALSE(FilmAlreadyStored(0, ""));
    EXPECT_FALSE(FilmAlreadyStored(0, "123"));
    EXPECT_EQ(StoredFilmNumbers(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(FilmEditTest, RemovingIdsFromOtherFilms)
{
    const uint32_t a = AddFilm("1", 0, {}, {70, 71});
    const uint32_t b = AddFilm("2", 0, {}, {71});
    const uint32_t c = AddFilm("3", 0, {}, {72});
    std::vector<uint32_t> naming;
    // Films a and b both hold 71, but b is passed as the exception, so just a is reported. The
    // removal makes the same exception: a goes from 70, 71 to 70, b keeps 71 and c is untouched.
    EXPECT_TRUE(FilmsNaming({71}, b, naming, nullptr));
    EXPECT_EQ(naming, std::vector<uint32_t>{a});
    EXPECT_TRUE(RemoveIdsFromFilms({71}, b, nullptr));
    Film film;
    ASSERT_TRUE(film.Load(a));
    EXPECT_EQ(film.genreIds, (IdList{70}));
    ASSERT_TRUE(film.Load(b));
    EXPECT_EQ(film.genreIds, (IdList{71}));
    ASSERT_TRUE(film.Load(c));
    EXPECT_EQ(film.genreIds, (IdList{72}));
}

} // namespace
