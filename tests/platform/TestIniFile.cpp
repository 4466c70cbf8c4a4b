/*
 * Checks reading and writing of INI files against real files in a temporary folder. Most tests put
 * exact bytes on disk, call GetProfileString or WriteProfileString, and compare the returned value
 * or the whole file, so a change in spacing, line ends or order shows up. The fixture gives each
 * test its own folder and the path of an INI file that does not exist until something writes it.
 * The IniFileWritable test does without the fixture, as it needs several paths and a folder with
 * its write permission taken away.
 */
#include "platform/IniFile.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <iostream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    TempFolder folder;
    // Must stay below folder: members are initialized in the order of their declaration, and this
    // one calls folder.file().
    std::string ini = folder.file("test.ini");

    // The default is a text no test stores as a value, so a missing key can be told from a key
    // whose value is empty.
    std::string Get(const std::string& section, const std::string& key, const std::string& def = "<default>")
    {
        return GetProfileString(ini, section, key, def);
    }
};

TEST_F(IniFileTest, MissingFileGivesDefaultAndIsNotCreated)
{
    EXPECT_EQ(Get("Sec", "Key", "dflt"), "dflt");
    EXPECT_FALSE(std::filesystem::exists(ini));
}

TEST_F(IniFileTest, WrittenValuesReadBack)
{
    ASSERT_TRUE(WriteProfileString(ini, "GLOBAL", "Nummer", "A12"));
    ASSERT_TRUE(WriteProfileString(ini, "GLOBAL", "Eingabe", "Grüße & mehr"));
    ASSERT_TRUE(WriteProfileString(ini, "Buro-PC", "LastChild", "5"));
    ASSERT_TRUE(WriteProfileString(ini, "GLOBAL", "Nummer", "A13"));

    EXPECT_EQ(Get("GLOBAL", "Nummer"), "A13");
    EXPECT_EQ(Get("GLOBAL", "Eingabe"), "Grüße & mehr");
    EXPECT_EQ(Get("Buro-PC", "LastChild"), "5");
    // LastChild exists only under Buro-PC; a lookup that ignored the section would give 5 here.
    EXPECT_EQ(Get("GLOBAL", "LastChild"), "<default>");
    EXPECT_EQ(Get("Other", "Nummer"), "<default>");
    // A13 stands where A12 stood, before Eingabe, although it was written last. A blank line
    // separates the sections, but none precedes the first.
    EXPECT_EQ(TempFolder::read(ini),
              "[GLOBAL]\nNummer=A13\nEingabe=Grüße & mehr\n\n[Buro-PC]\nLastChild=5\n");
}

TEST_F(IniFileTest, NamesMatchWithoutRegardToCase)
{
    TempFolder::write(ini, "[Global]\nNummer=7\n[Ärger]\nÖl=1\n");
    // The umlauts take two bytes each in UTF-8, so folding only ASCII letters would fail on them.
    // Globa and Numme make sure that a mere prefix of a name does not match.
    const struct
    {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Global", "Nummer", "7"},
        {"GLOBAL", "NUMMER", "7"},
        {"global", "nummer", "7"},
        {"ÄRGER", "öl", "1"},
        {"ärger", "ÖL", "1"},
        {"Globa", "Nummer", "<default>"},
        {"Global", "Numme", "<default>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Get(c.section, c.key), c.expected) << c.section << "/" << c.key;

    // Writing under another spelling changes the existing entry instead of adding one.
    ASSERT_TRUE(WriteProfileString(ini, "GLOBAL", "NUMMER", "8"));
    ASSERT_TRUE(WriteProfileString(ini, "ärger", "öL", "2"));
    // The names keep the spelling they have in the file; only the values change.
    EXPECT_EQ(TempFolder::read(ini), "[Global]\nNummer=8\n[Ärger]\nÖl=2\n");
}

TEST_F(IniFileTest, ValueTextRules)
{
    // The byte-order mark stands directly before [S] and has to be skipped, or the first section
    // would not be found. CRLF and LF lines are mixed on purpose: no carriage return may end up in
    // a value.
    TempFolder::write(ini, "\xEF\xBB\xBF[S]\r\n"
                           "plain=value\r\n"
                           "  spaced  =   inner  blanks  \t\r\n"
                           "equals=a=b=c\r\n"
                           "empty=\r\n"
                           "novalue\r\n"
                           "dquoted=\"  kept  \"\r\n"
                           "squoted='x'\r\n"
                           "halfquoted=\"x\r\n"
                           ";comment=1\r\n"
                           "dup=first\r\n"
                           "dup=second\r\n"
                           "[ Padded ]\n"
                           "k=padded\n"
                           "[S]\n"
                           "late=ignored\n"
                           "[Last]\n"
                           "nolineend=end");
    // The first equals sign splits the line, so equals gives a=b=c. Blanks around a value go,
    // unless a matching pair of quotes encloses them; the quotes themselves are then removed. A
    // single quote without its partner stays part of the value.
    const struct
    {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"S", "plain", "value"},        {"S", "spaced", "inner  blanks"},
        {"S", "equals", "a=b=c"},       {"S", "empty", ""},
        {"S", "novalue", "<default>"},  {"S", "dquoted", "  kept  "},
        {"S", "squoted", "x"},          {"S", "halfquoted", "\"x"},
        {"S", ";comment", "<default>"}, {"S", "dup", "first"},
        {"Padded", "k", "padded"},      {"S", "late", "<default>"}, // only the first section of a name counts
        {"Last", "nolineend", "end"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Get(c.section, c.key), c.expected) << c.section << "/" << c.key;
}

TEST_F(IniFileTest, EightBitTextIsReadAsWindows1252)
{
    // The byte FC is not valid UTF-8, yet the last line of the same file is, so one decision for
    // the whole file would garble one of them. The bytes 80, 93 and 94 are printable in
    // Windows-1252 but control characters in Latin-1.
    TempFolder::write(ini, "[B\xFCro]\nName=M\xFCller \x80 \x93x\x94\nUtf8=M\xC3\xBCller\n");
    EXPECT_EQ(Get("Büro", "Name"), "Müller € “x”");
    EXPECT_EQ(Get("Büro", "Utf8"), "Müller");
}

TEST_F(IniFileTest, ValueIsCutAtMaxChars)
{
    TempFolder::write(ini, "[S]\nascii=abcdef\nwide=äöüß\n");
    EXPECT_EQ(GetProfileString(ini, "S", "ascii", "", 3), "abc");
    // The limit counts characters, not bytes: the two letters returned take four bytes in UTF-8.
    EXPECT_EQ(GetProfileString(ini, "S", "wide", "", 2), "äö");
    EXPECT_EQ(GetProfileString(ini, "S", "wide", "", 10), "äöüß");
    // The limit applies to the default as well.
    EXPECT_EQ(GetProfileString(ini, "S", "missing", "defaults", 3), "def");
}

TEST_F(IniFileTest, WritesKeepEveryOtherLine)
{
    // Comments, blank lines, odd spacing and a byte that is not UTF-8 must all survive a write
    // unchanged, so a writer may not decode and re-encode the whole file.
    const std::string original = "; settings of the catalogue\n"
                                 "[GLOBAL]\n"
                                 "  Nummer = 12   \n"
                                 "; the password\n"
                                 "Eingabe=xyz\n"
                                 "\n"
                                 "; per workstation\n"
                                 "[PC1]\n"
                                 "LastChild=2\n"
                                 "Old=M\xFCller\n";
    // A replaced line keeps its indentation but loses the blanks around the equals sign and at the
    // end: "  Nummer = 12   " becomes "  Nummer=13". A new key goes before the blank line that
    // ends its section, so that the comment after it stays with the next section.
    const struct
    {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
        std::string expected;
    } cases[] = {
        {"existing key replaced in place", "global", "nummer", "13",
         "; settings of the catalogue\n[GLOBAL]\n  Nummer=13\n; the password\nEingabe=xyz\n\n"
         "; per workstation\n[PC1]\nLastChild=2\nOld=M\xFCller\n"},
        {"new key after the last key of its section", "GLOBAL", "Fsk", "2",
         "; settings of the catalogue\n[GLOBAL]\n  Nummer = 12   \n; the password\nEingabe=xyz\nFsk=2\n\n"
         "; per workstation\n[PC1]\nLastChild=2\nOld=M\xFCller\n"},
        {"new key in the last section", "PC1", "ColorSet", "1",
         "; settings of the catalogue\n[GLOBAL]\n  Nummer = 12   \n; the password\nEingabe=xyz\n\n"
         "; per workstation\n[PC1]\nLastChild=2\nOld=M\xFCller\nColorSet=1\n"},
        {"new section at the end", "PC2", "LastChild", "6",
         "; settings of the catalogue\n[GLOBAL]\n  Nummer = 12   \n; the password\nEingabe=xyz\n\n"
         "; per workstation\n[PC1]\nLastChild=2\nOld=M\xFCller\n\n[PC2]\nLastChild=6\n"},
    };
    for (const auto& c : cases) {
        // Each case starts from the same text, so no result depends on the case before it.
        TempFolder::write(ini, original);
        ASSERT_TRUE(WriteProfileString(ini, c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(TempFolder::read(ini), c.expected) << c.name;
    }
}

TEST_F(IniFileTest, WritesFollowTheFilesLineEnds)
{
    // A missing line end is added before anything is appended: "[A]\nx=1" becomes
    // "[A]\nx=1\nk=v\n", not "x=1k=v". A new section gets a blank line in front, except in an
    // empty file.
    const struct
    {
        const char* name;
        std::string original;
        const char* section;
        std::string expected;
    } cases[] = {
        {"CRLF file, new key", "[A]\r\nx=1\r\n", "A", "[A]\r\nx=1\r\nk=v\r\n"},
        {"CRLF file, new section", "[A]\r\nx=1\r\n", "B", "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
        {"no line end at the end, new key", "[A]\nx=1", "A", "[A]\nx=1\nk=v\n"},
        {"no line end at the end, new section", "[A]\nx=1", "B", "[A]\nx=1\n\n[B]\nk=v\n"},
        {"empty section header last", "[A]", "A", "[A]\nk=v\n"},
        {"empty file", "", "A", "[A]\nk=v\n"},
        {"byte-order mark kept", "\xEF\xBB\xBF[A]\n", "A", "\xEF\xBB\xBF[A]\nk=v\n"},
    };
    for (const auto& c : cases) {
        TempFolder::write(ini, c.original);
        ASSERT_TRUE(WriteProfileString(ini, c.section, "k", "v")) << c.name;
        EXPECT_EQ(TempFolder::read(ini), c.expected) << c.name;
        EXPECT_EQ(Get(c.section, "k"), "v") << c.name;
    }
}

TEST_F(IniFileTest, WriteCreatesTheFileButNotTheFolder)
{
    // Only the file itself may be created; a missing parent folder makes the write fail.
    EXPECT_FALSE(WriteProfileString(folder.file("missing/test.ini"), "S", "k", "v"));
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing")));

    ASSERT_TRUE(WriteProfileString(ini, "S", "k", "v"));
    EXPECT_EQ(TempFolder::read(ini), "[S]\nk=v\n");
}

TEST_F(IniFileTest, WritesLeaveNoWorkingFilesBehind)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(WriteProfileString(ini, "S", "k" + std::to_string(i), "v"));
    // The listing covers the whole folder, so a temporary or lock file left next to the INI file
    // would fail the comparison.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"test.ini"});
}

TEST_F(IniFileTest, ConcurrentWritersLoseNoEntry)
{
    // Each write reads the whole file and replaces it; without the writers taking turns
    // one writer's new key would be lost in the other's replacement.
    constexpr int kWriters = 4;
    // With 4 writers the file ends up with 100 different keys, w0k0 to w3k24, so no writer
    // overwrites another's entry on purpose.
    constexpr int kKeysEach = 25;
    std::vector<std::thread> writers;
    // The writer number is captured by value because the loop changes w while the threads run.
    // Results of the writes are not checked here; a failed one shows up below as a missing key.
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([this, w] {
            for (int k = 0; k < kKeysEach; ++k)
                WriteProfileString(ini, "S", "w" + std::to_string(w) + "k" + std::to_string(k), "x");
        });
    for (auto& t : writers)
        t.join();
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeysEach; ++k) {
            const std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
            EXPECT_EQ(Get("S", key), "x") << key;
        }
}

} // namespace

namespace {

TEST(IniFileWritable, TellsWhetherASettingCouldBeWritten)
{
    TempFolder folder;
    const std::string locked = folder.file("locked/");
    std::filesystem::create_directory(locked);
    TempFolder::write(locked + "data.ini", "[A]\nB=1\n");
    TempFolder::write(folder.file("data.ini"), "[A]\nB=1\n");
    // Reading and entering the folder stay allowed, so data.ini can still be reached; only
    // creating, replacing or deleting entries is refused. The file had to be written before this.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root passes this check whatever the permission bits say, and the refusal could not be tested
    // then.
    const bool permissionsHold = access(locked.c_str(), W_OK) != 0;

    EXPECT_TRUE(IniFileWritable(folder.file("data.ini")));
    EXPECT_TRUE(IniFileWritable(folder.file("new.ini")));
    // Neither the file nor its folder has to exist for a true result.
    EXPECT_TRUE(IniFileWritable(folder.file("missing/new.ini")));
    if (permissionsHold) {
        std::string why;
        // Only the folder lost its write permission, so the answer cannot rest on the file's own
        // permissions alone.
        EXPECT_FALSE(IniFileWritable(locked + "data.ini", &why));
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(WriteProfileString(locked + "data.ini", "A", "B", "2"));
    } else {
        std::cout << "[ SKIPPED  ] a folder without write permission is writable here (running as root)\n";
    }
    // Without this, data.ini could not be deleted from the folder during clean-up. The checks
    // above use EXPECT, which does not leave the test early, so this line is reached after a
    // failed check too.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

} // namespace
