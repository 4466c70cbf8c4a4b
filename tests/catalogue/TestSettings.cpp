/*
 * Tests how settings are kept in an ini file with one section per workstation and a GLOBAL section
 * shared by them all. Most tests put raw text into the file and compare what the typed getters
 * make of it; others call the writers and read back through a second Settings object or from the
 * file itself. The table kSettings drives the tests for stored values, defaults and writing, so a
 * setting added there is covered by all three. The remaining tests fix the treatment of empty,
 * malformed and out-of-range text, which differs from setting to setting.
 */
#include "catalogue/Folders.h"
#include "catalogue/Settings.h"
#include "platform/IniFile.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Gives the form that lists have in the ini file, so results compare directly with stored text:
// {1, 0, 1} becomes "1,0,1" and an empty list "".
std::string Join(const std::vector<int>& values)
{
    std::string text;
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? "," : "") + std::to_string(values[i]);
    return text;
}

std::string Join(const PrintMargins& m)
{
    // The vector type is spelled out to pick the other overload; a bare list of four numbers could
    // also stand for PrintMargins.
    return Join(std::vector<int>{m.left, m.top, m.right, m.bottom});
}

// Settings of the workstation "PC" in daten/data.ini of a fresh program folder.
class SettingsTest : public ::testing::Test
{
protected:
    SettingsTest()
    {
        // Lets a default-constructed Settings find the same file as the member "settings".
        SetProgramFolder(program.path());
        // The folder must exist before a test writes data.ini into it.
        std::filesystem::create_directory(program.file("daten"));
    }
    ~SettingsTest() override { SetProgramFolder(""); }

    void WriteIni(const std::string& text) { TempFolder::write(file, text); }
    // Stores any text under a key, going round the typed writers: WriteLastChild takes a number
    // and could not store "zz". A failed ASSERT ends this helper, not the test that called it.
    void SetLocal(const std::string& key, const std::string& value)
    {
        ASSERT_TRUE(WriteProfileString(file, "PC", key, value));
    }
    void SetGlobal(const std::string& key, const std::string& value)
    {
        ASSERT_TRUE(WriteProfileString(file, "GLOBAL", key, value));
    }

    TempFolder program;
    // The three members build on each other, so their order matters: the folder, the file in it,
    // the settings reading that file.
    std::string file = program.file("daten/data.ini");
    Settings settings{file, "PC"};
};

// Umlauts and accented e lose their marks, and "ß" becomes a single "s". "Ñandú" shows that
// letters outside this set stay as they are. The row of 17 accented letters gives 17 plain ones,
// so letters are counted rather than bytes and nothing is cut. An empty host name falls back to
// the shared section.
TEST(ComputerSectionName, ReplacesLettersAndKeepsTheWholeName)
{
    const struct
    {
        std::string host;
        std::string expected;
    } cases[] = {
        {"Büro-PC", "Buro-PC"},
        {"ÄÖÜäöüßéè", "AOUaousee"},
        {"WORKSTATION-0123", "WORKSTATION-0123"},
        // Two workstations whose names share the first 15 characters keep apart.
        {"wohnzimmer-pc-01", "wohnzimmer-pc-01"},
        {"wohnzimmer-pc-02", "wohnzimmer-pc-02"},
        {"Überlänge-Rechner", "Uberlange-Rechner"},
        {"ééééééééééééééééé", "eeeeeeeeeeeeeeeee"},
        {"B\xFC"
         "ro",
         "Buro"}, // an 8-bit host name is read as Windows-1252
        {"Ñandú", "Ñandú"},
        {"", "GLOBAL"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Settings::ComputerSectionName(c.host), c.expected) << c.host;
}

TEST_F(SettingsTest, DefaultSettingsAreThoseOfTheDataFolderAndThisComputer)
{
    const Settings here;
    EXPECT_EQ(here.FilePath(), file);
    EXPECT_EQ(here.GlobalSection(), "GLOBAL");
    EXPECT_EQ(here.ComputerSection(), Settings::ComputerSectionName(Settings::ComputerName()));
    // The computer name is used without a domain part, so it holds no dot.
    EXPECT_EQ(Settings::ComputerName().find('.'), std::string::npos);
}

TEST_F(SettingsTest, WorkstationsShareOnlyTheGlobalSection)
{
    ASSERT_TRUE(settings.WriteLastChild(5));
    ASSERT_TRUE(settings.WriteNummer("A7"));

    const Settings other(file, "Other-PC");
    // The 5 stored for "PC" is not seen here; 2 is the default.
    EXPECT_EQ(other.LastChild(), 2);
    EXPECT_EQ(other.Nummer(), "A7");
    // Sections appear in the order of their first write, with an empty line between them.
    EXPECT_EQ(TempFolder::read(file), "[PC]\nLastChild=5\n\n[GLOBAL]\nNummer=A7\n");
}

// Every setting with its key, section, a stored value and its default.
struct SettingCase
{
    // Appears in failure messages. The keys as such are checked against kDataIni.
    const char* name;
    // Returns text so that numbers, lists and strings fit into one table. The generic lambdas
    // below get a const Settings here and a changeable one in "write".
    std::function<std::string(const Settings&)> read;
    std::function<bool(Settings&)> write; // writes the stored value of the fixture
    const char* stored;
    // What "read" gives when the file does not exist.
    const char* fallback;
};

// Longer than the two widths stored in the table, so that filling up from the defaults becomes
// visible.
const std::vector<int> kWidthDefaults{10, 20, 30};
const std::vector<int> kFieldDefaults{1, 1, 1, 1};

// The stored value is what reading gives, which for lists is more than what was written. The
// storage location 4000000000 lies above the largest signed 32-bit number, 2147483647, so it must
// pass through unsigned types all the way.
const SettingCase kSettings[] = {
    {"ColorSet", [](auto& s) { return std::to_string(s.ColorSet()); },
     [](auto& s) { return s.WriteColorSet(2); }, "2", "0"},
    {"LastChild", [](auto& s) { return std::to_string(s.LastChild()); },
     [](auto& s) { return s.WriteLastChild(5); }, "5", "2"},
    {"ShowHelp", [](auto& s) { return std::to_string(s.ShowHelp()); },
     [](auto& s) { return s.WriteShowHelp(0); }, "0", "1"},
    {"FarbeFragen", [](auto& s) { return std::to_string(s.AskColourSet()); },
     [](auto& s) { return s.WriteAskColourSet(0); }, "0", "1"},
    {"FontSize", [](auto& s) { return std::to_string(s.FontSize()); },
     [](auto& s) { return s.WriteFontSize(100); }, "100", "90"},
    {"LagerID", [](auto& s) { return std::to_string(s.StorageLocationId()); },
     [](auto& s) { return s.WriteStorageLocationId(4000000000UL); }, "4000000000", "0"},
    {"BesitzerID", [](auto& s) { return std::to_string(s.OwnerId()); },
     [](auto& s) { return s.WriteOwnerId(36); }, "36", "0"},
    {"Spalten", [](auto& s) { return std::to_string(s.GalleryColumnCount()); },
     [](auto& s) { return s.WriteGalleryColumnCount(4); }, "4", "3"},
    {"ListWidth0", [](auto& s) { return Join(s.ListWidth(0, kWidthDefaults)); },
     [](auto& s) {
         // Two widths are written and three read back: 100 and 200 from the file, 30 from the
         // defaults.
         return s.WriteListWidth(0, {100, 200});
     },
     "100,200,30", "10,20,30"},
    {"ListField0", [](auto& s) { return Join(s.ListField(0, kFieldDefaults)); },
     [](auto& s) {
         return s.WriteListField(0, {1, 0, 1});
     },
     "1,0,1,1", "1,1,1,1"},
    {"ListField1", [](auto& s) { return Join(s.ListField(1, kFieldDefaults)); },
     [](auto& s) {
         // The index is part of the key. ListField0 and ListField1 hold different lists at the
         // same time, so mixing them up would fail a test.
         return s.WriteListField(1, {0, 0});
     },
     "0,0,1,1", "1,1,1,1"},
    {"IndexFrei", [](auto& s) { return std::to_string(s.YouthProtectionRelease()); },
     [](auto& s) { return s.WriteYouthProtectionRelease(1); }, "1", "0"},
    {"FreiAnfordern", [](auto& s) { return std::to_string(s.ReleaseRequest()); },
     [](auto& s) { return s.WriteReleaseRequest(1); }, "1", "0"},
    {"Nummer", [](auto& s) { return s.Nummer(); }, [](auto& s) { return s.WriteNummer("DVD-099b"); },
     "DVD-099b", "1"},
    {"DvdArchiv", [](auto& s) { return std::to_string(s.OnlineDatabase(0)); },
     [](auto& s) { return s.WriteOnlineDatabase(1); }, "1", "0"},
    {"Fsk", [](auto& s) { return std::to_string(s.AgeRatingSystem(0)); }, [](auto& s) { return s.WriteAgeRatingSystem(3); }, "3",
     "0"},
    {"DruckenRand", [](auto& s) { return Join(s.GetPrintMargins()); },
     [](auto& s) {
         return s.WritePrintMargins({5, 6, 7, 8});
     },
     "5,6,7,8", "10,10,10,10"},
    {"Eingabe", [](auto& s) { return s.StoredPassword(); }, [](auto& s) { return s.WriteStoredPassword("$h$salt$hash"); },
     "$h$salt$hash", ""},
};

// data.ini as a workstation "PC" leaves it.
const char* const kDataIni = "[GLOBAL]\r\n"
                             "Nummer=DVD-099b\r\n"
                             "DvdArchiv=1\r\n"
                             "Fsk=3\r\n"
                             "DruckenRand=5,6,7,8\r\n"
                             "Eingabe=$h$salt$hash\r\n"
                             "\r\n"
                             "[PC]\r\n"
                             "ColorSet=2\r\n"
                             "LastChild=5\r\n"
                             "ShowHelp=0\r\n"
                             "FarbeFragen=0\r\n"
                             "FontSize=100\r\n"
                             "LagerID=4000000000\r\n"
                             "BesitzerID=36\r\n"
                             "Spalten=4\r\n"
                             "ListWidth0=100,200\r\n"
                             "ListField0=1,0,1\r\n"
                             "ListField1=0,0\r\n"
                             "IndexFrei=1\r\n"
                             "FreiAnfordern=1\r\n";

TEST_F(SettingsTest, SettingsAreReadFromTheirKeys)
{
    // This text has CRLF line ends while other tests write plain LF; both must be readable.
    WriteIni(kDataIni);
    for (const auto& c : kSettings)
        EXPECT_EQ(c.read(settings), c.stored) << c.name;
}

TEST_F(SettingsTest, DeletingDataIniRestoresEveryDefault)
{
    WriteIni(kDataIni);
    std::filesystem::remove(file);
    for (const auto& c : kSettings)
        EXPECT_EQ(c.read(settings), c.fallback) << c.name;
}

TEST_F(SettingsTest, WrittenSettingsReadBack)
{
    // All values are written before the first is read, so a writer that overwrites the key of
    // another one is noticed.
    for (const auto& c : kSettings)
        ASSERT_TRUE(c.write(settings)) << c.name;
    // A new object can know the values from the file alone.
    const Settings again(file, "PC");
    for (const auto& c : kSettings)
        EXPECT_EQ(c.read(again), c.stored) << c.name;
}

TEST_F(SettingsTest, EmptyEntriesGiveTheDefault)
{
    // An entry of blanks only, as for Spalten, counts as empty too.
    WriteIni("[GLOBAL]\nNummer=\nFsk=\n[PC]\nLastChild=\nSpalten=  \nLagerID=\n");
    EXPECT_EQ(settings.Nummer(), "1");
    // The default of the rating scale depends on the language passed in, here 2.
    EXPECT_EQ(settings.AgeRatingSystem(2), 2);
    EXPECT_EQ(settings.LastChild(), 2);
    EXPECT_EQ(settings.GalleryColumnCount(), 3);
    EXPECT_EQ(settings.StorageLocationId(), 0u);
    EXPECT_EQ(settings.GetGlobalString("Nummer", "x"), ""); // the plain text read keeps the empty entry
}

// Numbers are read up to the first character that is not a digit, so "2x" is 2. Text without a
// number reads as 0, which is also the default set, and a number too large for an int counts as
// out of range.
TEST_F(SettingsTest, ColourSetOutside0To2GivesTheDefaultSet)
{
    const struct
    {
        const char* stored;
        int expected;
    } cases[] = {{"1", 1}, {"2", 2}, {"3", 0}, {"-1", 0}, {"99999999999", 0}, {"x", 0}, {"2x", 2}};
    for (const auto& c : cases) {
        SetLocal("ColorSet", c.stored);
        EXPECT_EQ(settings.ColorSet(), c.expected) << c.stored;
    }
}

// The 7 applies to numbers outside the range, not to missing or unreadable entries: "x" reads as
// 0, which is a valid page, and a missing entry gives 2.
TEST_F(SettingsTest, StartPageOutside0To7Becomes7)
{
    const struct
    {
        const char* stored;
        int expected;
    } cases[] = {{"0", 0}, {"2", 2}, {"7", 7}, {"8", 7}, {"9", 7}, {"-1", 7}, {"3x", 3}, {"x", 0}};
    for (const auto& c : cases) {
        SetLocal("LastChild", c.stored);
        EXPECT_EQ(settings.LastChild(), c.expected) << c.stored;
    }
}

// The nearest limit is taken, not the default: "111" gives 110, although the default is 90.
TEST_F(SettingsTest, FontSizeIsClampedTo90To110)
{
    const struct
    {
        const char* stored;
        int expected;
    } cases[] = {{"0", 90}, {"89", 90}, {"90", 90}, {"105", 105}, {"110", 110}, {"111", 110}, {"-5", 90}};
    for (const auto& c : cases) {
        SetLocal("FontSize", c.stored);
        EXPECT_EQ(settings.FontSize(), c.expected) << c.stored;
    }
}

// Settings written by hand or by another program: values outside their range give the
// default, so that no page gets a colour set, rating scale or database that does not exist.
TEST_F(SettingsTest, GarbageValuesGiveTheDefaults)
{
    WriteIni("[GLOBAL]\nFsk=77\nDvdArchiv=-3\n[PC]\nColorSet=3\nFontSize=99999999999\nLastChild=zz\n");
    EXPECT_EQ(settings.ColorSet(), 0);
    // 77 is refused, and the default that replaces it follows the language: 0 for language 0, 3
    // for language 3. The database below behaves alike.
    EXPECT_EQ(settings.AgeRatingSystem(0), 0);
    EXPECT_EQ(settings.AgeRatingSystem(3), 3);
    EXPECT_EQ(settings.OnlineDatabase(0), 0);
    EXPECT_EQ(settings.OnlineDatabase(3), 1);
    // Clamped like any other font size, so a number too large for an int ends at the upper limit.
    EXPECT_EQ(settings.FontSize(), 110);
    // "zz" reads as 0 and stays 0, since that page exists.
    EXPECT_EQ(settings.LastChild(), 0);
    const struct
    {
        const char* stored;
        int expected;
    } colourSets[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 0}, {"-1", 0}, {"2147483648", 0}, {"Blau", 0}};
    for (const auto& c : colourSets) {
        SetLocal("ColorSet", c.stored);
        EXPECT_EQ(settings.ColorSet(), c.expected) << c.stored;
    }
    SetLocal("ListWidth0", "2147483647,-4,7,1001,x");
    // Each refused width is replaced by the default at its own position: 2147483647 by 10 and -4
    // by 20. The 7 is kept. There is no fourth default for the refused 1001, so it becomes 0, as
    // does the unreadable "x".
    EXPECT_EQ(settings.ListWidth(0, {10, 20, 30}), (std::vector<int>{10, 20, 7, 0, 0}));
    SetGlobal("Fsk", "4");
    SetGlobal("DvdArchiv", "1");
    EXPECT_EQ(settings.AgeRatingSystem(0), 4);
    EXPECT_EQ(settings.OnlineDatabase(0), 1);
    // The four databases 0..3 are kept, the next value is the default again.
    for (const auto& [stored, expected] : {std::pair{"2", 2}, {"3", 3}, {"4", 0}}) {
        SetGlobal("DvdArchiv", stored);
        EXPECT_EQ(settings.OnlineDatabase(0), expected) << stored;
    }
}

// The number of pieces decides, not their content. Three pieces give all four defaults, and a
// fifth is ignored. ",,," has four empty pieces, each read as 0, so its margins are 0 and not 10.
TEST_F(SettingsTest, PrintMarginsNeedFourPieces)
{
    const struct
    {
        const char* stored;
        const char* expected;
    } cases[] = {
        {"5,5,5", "10,10,10,10"}, {"1,2,3,4", "1,2,3,4"}, {"1,2,3,4,5", "1,2,3,4"}, {" 7, 8,9 ,x", "7,8,9,0"},
        {"", "10,10,10,10"},      {",,,", "0,0,0,0"},     {"15", "10,10,10,10"},
    };
    for (const auto& c : cases) {
        SetGlobal("DruckenRand", c.stored);
        EXPECT_EQ(Join(settings.GetPrintMargins()), c.expected) << c.stored;
    }
}

// Languages 1 to 4 have defaults of their own; numbers outside that range, -1 included, get 0 for
// both.
TEST_F(SettingsTest, LanguageDecidesTheDefaultsOfDatabaseAndRatingScale)
{
    const struct
    {
        int language;
        int dvdArchiv;
        int fsk;
    } cases[] = {
        {-1, 0, 0}, {0, 0, 0}, {1, 2, 1}, {2, 2, 2}, {3, 1, 3}, {4, 0, 4}, {5, 0, 0}, {6, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settings.OnlineDatabase(c.language), c.dvdArchiv) << c.language;
        EXPECT_EQ(settings.AgeRatingSystem(c.language), c.fsk) << c.language;
    }

    // A stored choice wins over the language.
    ASSERT_TRUE(settings.WriteOnlineDatabase(0));
    ASSERT_TRUE(settings.WriteAgeRatingSystem(0));
    // A stored 0 is a choice and must not be taken for a missing entry, for which language 3 would
    // give 1 and 3.
    EXPECT_EQ(settings.OnlineDatabase(3), 0);
    EXPECT_EQ(settings.AgeRatingSystem(3), 0);
}

// An empty entry is an empty list and not a list with one 0. Otherwise every comma separates two
// numbers, so "1,2," ends in a third one, 0.
TEST_F(SettingsTest, ListsAreDecimalNumbersSeparatedByCommas)
{
    const struct
    {
        const char* stored;
        std::vector<int> expected;
    } cases[] = {
        {"", {}},
        {"5", {5}},
        {"1,0,1", {1, 0, 1}},
        {"1,,x,3", {1, 0, 0, 3}},
        {" 4, -2", {4, -2}},
        {"1,2,", {1, 2, 0}},
        {"12abc,7", {12, 7}},
    };
    for (const auto& c : cases) {
        SetLocal("Liste", c.stored);
        EXPECT_EQ(settings.GetLocalList("Liste"), c.expected) << c.stored;
    }

    ASSERT_TRUE(settings.WriteLocalList("Liste", {3, -1, 0}));
    EXPECT_EQ(settings.GetLocalString("Liste"), "3,-1,0");
}

TEST_F(SettingsTest, ListFieldTakesAtMost15StoredNumbers)
{
    const std::vector<int> defaults(15, 1);
    SetLocal("ListField0", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(settings.ListField(0, defaults), std::vector<int>(15, 0));
    // Without defaults the result still has 15 numbers, so the limit does not come from their
    // count.
    EXPECT_EQ(settings.ListField(0, {}), std::vector<int>(15, 0));

    SetLocal("ListWidth0", "50,60,70,80");
    // More stored numbers than defaults are kept, up to that limit.
    EXPECT_EQ(settings.ListWidth(0, {1, 2}), (std::vector<int>{50, 60, 70, 80}));
    // There is no entry ListWidth1, so the defaults come back unchanged.
    EXPECT_EQ(settings.ListWidth(1, {1, 2}), (std::vector<int>{1, 2}));
}

// The fallback serves missing and empty entries. Text without a number, such as "x", gives 0
// instead of the 5 passed in.
TEST_F(SettingsTest, NumbersAreConvertedTolerantly)
{
    WriteIni("[GLOBAL]\nA=12abc\nB=x\nC=-7\nD=\n[PC]\nU=4294967295\nV=x\nI= 42\n");
    EXPECT_EQ(settings.GetGlobalInt("A", 5), 12);
    EXPECT_EQ(settings.GetGlobalInt("B", 5), 0);
    EXPECT_EQ(settings.GetGlobalInt("C", 5), -7);
    EXPECT_EQ(settings.GetGlobalInt("D", 5), 5);
    EXPECT_EQ(settings.GetGlobalInt("Missing", 5), 5);
    // The largest 32-bit unsigned number, which would not fit into a signed int.
    EXPECT_EQ(settings.GetLocalUnsigned("U"), 4294967295UL);
    EXPECT_EQ(settings.GetLocalUnsigned("V"), 0u);
    EXPECT_EQ(settings.GetLocalUnsigned("Missing"), 0u);
    EXPECT_EQ(settings.GetLocalInt("I", 5), 42);
}

} // namespace
