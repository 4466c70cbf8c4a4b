/*
 * Checks how passwords are stored and compared, and how wrong entries and the index release are
 * handled. Two stored forms occur: the older scrambled text, built here with ScramblePassword, and
 * the hashed form that begins with kHashMarker. CheckPassword takes both and replaces an accepted
 * older one in the settings by a hash, so its cases write the stored value first and read it again
 * afterwards. PasswordTries is given its times as arguments, so its test waits for nothing.
 */
#include "catalogue/Folders.h"
#include "catalogue/Settings.h"
#include "options/Password.h"
#include "options/YouthProtection.h"
#include "platform/TextCodec.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace {

using namespace std::chrono_literals;

// The settings of a fresh program folder.
class PasswordTest : public ::testing::Test
{
protected:
    PasswordTest()
    {
        SetProgramFolder(program.path());
        std::filesystem::create_directory(program.file("daten"));
        // IsIndexReleased keeps its answer for the whole process. It is dropped here and again at
        // the end, or a test could see the release of the one before.
        ForgetIndexRelease();
    }
    ~PasswordTest() override
    {
        // This body runs before the member program is destroyed, so the folder is reset while its
        // object still exists.
        ForgetIndexRelease();
        SetProgramFolder("");
    }

    TempFolder program;
};

// A Windows-1252 text as the older versions typed it.
std::string Cp1252(const std::string& utf8)
{
    return Utf8ToCp1252(utf8);
}

TEST(UnscramblePassword, ReadsTheOlderFormBack)
{
    std::string allBytes;
    for (int b = 1; b < 256; ++b)
        allBytes += static_cast<char>(b);
    std::string longMixed;
    // 140 rounds of a, E, x and the bytes 0xFC and 0xFF; the 700 characters scramble to 1402.
    for (int i = 0; i < 700; ++i)
        longMixed += static_cast<char>("aEx\xfc\xff"[i % 5]);
    const struct
    {
        const char* what;
        std::string password;
    } cases[] = {
        {"empty", ""},
        {"plain", "geheim"},
        {"with A and E", "AaEeAaEeAaEe"},
        {"umlauts", Cp1252("Grüße Öl")},
        {"byte 255", "\xff\xff"},
        {"every byte 1..255", allBytes},
        {"several hundred characters", std::string(600, 'x')},
        {"several hundred, with A/E, umlauts and 255", longMixed},
    };
    for (const auto& c : cases) {
        // UnscramblePassword is not told the start, so the scrambled text alone has to be enough
        // to read it back. The length does not depend on the start: "geheim" gives 2 + 2 * 6 = 14.
        for (int start : {0, 5, 6, 17, 48}) {
            const std::string scrambled = ScramblePassword(c.password, start);
            EXPECT_EQ(scrambled.size(), 2 + 2 * c.password.size()) << c.what;
            EXPECT_EQ(UnscramblePassword(scrambled), c.password) << c.what << " from " << start;
        }
    }
}

TEST(UnscramblePassword, HandEditedValuesGiveSomeTextWithoutError)
{
    // The last value needs its explicit length, since the zero byte would otherwise end it.
    const std::string values[] = {"", "x", "??", "ZZZZZ", "k", std::string(3000, '#'), std::string("\xff\x00\x01", 3)};
    for (const std::string& s : values)
        EXPECT_NO_THROW(UnscramblePassword(s)) << s;
    // Two characters stand for the empty password.
    EXPECT_EQ(UnscramblePassword(ScramblePassword("", 12)), "");
    EXPECT_FALSE(IsPasswordSet(ScramblePassword("", 12)));
    EXPECT_FALSE(IsPasswordSet(""));
    EXPECT_TRUE(IsPasswordSet(ScramblePassword("a", 12)));
    EXPECT_TRUE(IsPasswordSet(std::string(kHashMarker) + "nonsense"));
}

TEST_F(PasswordTest, CheckPasswordCases)
{
    const std::string hashed = HashPassword("Geheim Öl");
    ASSERT_EQ(hashed.rfind(kHashMarker, 0), 0u);
    // Case is ignored for umlauts too, but ß does not equal SS, so "GRÜSSE" fails against "Grüße".
    // The older form holds Windows-1252 bytes while entries are UTF-8, so byte 255 is entered as
    // Cp1252ToUtf8 gives it.
    const struct
    {
        const char* what;
        std::string stored;
        std::string entered;
        bool accepted;
    } cases[] = {
        {"hashed, same", hashed, "Geheim Öl", true},
        {"hashed, other case", hashed, "GEHEIM öL", true},
        {"hashed, wrong", hashed, "Geheim Ol", false},
        {"hashed, empty entry", hashed, "", false},
        {"hashed, damaged", hashed.substr(0, hashed.size() - 6), "Geheim Öl", false},
        {"hashed, marker only", kHashMarker, "", false},
        {"hashed, garbage", std::string(kHashMarker) + "$argon2id$v=19$m=x", "x", false},
        {"hashed, overlong", std::string(kHashMarker) + std::string(5000, '$'), "x", false},
        {"older, same", ScramblePassword("geheim", 7), "geheim", true},
        {"older, other case", ScramblePassword("GeHeim", 7), "gEhEIM", true},
        {"older, umlauts in other case", ScramblePassword(Cp1252("Grüße"), 3), "GRÜSSE", false},
        {"older, umlauts", ScramblePassword(Cp1252("Grüße"), 3), "grÜße", true},
        {"older, byte 255", ScramblePassword("a\xff", 30), "A" + Cp1252ToUtf8("\xff"), true},
        {"older, 600 characters", ScramblePassword(std::string(600, 'e'), 48), std::string(600, 'E'), true},
        {"older, wrong", ScramblePassword("geheim", 7), "geheimer", false},
    };
    for (const auto& c : cases) {
        // The stored text goes into the settings as well as into the call, because an accepted
        // older password is replaced there.
        Settings().WriteStoredPassword(c.stored);
        EXPECT_EQ(CheckPassword(c.stored, c.entered), c.accepted) << c.what;
        const std::string after = ReadPassword();
        // Both conditions count: "older, wrong" has no marker either, but a refused entry must
        // leave the stored text as it was.
        const bool olderReplaced = c.accepted && c.stored.rfind(kHashMarker, 0) != 0;
        if (olderReplaced) {
            // The older form is gone; the hashed form accepts the password.
            EXPECT_EQ(after.rfind(kHashMarker, 0), 0u) << c.what;
            EXPECT_TRUE(CheckPassword(after, c.entered)) << c.what;
        } else {
            EXPECT_EQ(after, c.stored) << c.what;
        }
    }
}

// A stored hash may ask for at most four times the cost the program writes (m=65536 KiB,
// t=2): a hand-made one with a huge cost would hold the password check for minutes.
TEST_F(PasswordTest, HashCostIsCappedBeforeHashing)
{
    const std::string written = HashPassword("x").substr(std::char_traits<char>::length(kHashMarker));
    EXPECT_TRUE(HashCostAcceptable(written)) << written;
    const std::string salt = "$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g";
    // The limits are 4 * 65536 = 262144 for m and 4 * 2 = 8 for t. One more of either is refused
    // even when the other is low, and so is a cost that is absent, empty or not a number.
    const struct
    {
        const char* cost;
        bool accepted;
    } cases[] = {
        {"m=262144,t=8,p=1", true},        {"m=262145,t=2,p=1", false},
        {"m=65536,t=9,p=1", false},        {"m=4194304,t=2,p=1", false},
        {"m=65536,t=4000000000,p=1", false}, {"t=2,p=1", false},
        {"m=65536,p=1", false},            {"m=99999999999,t=2,p=1", false},
        {"m=6x536,t=2,p=1", false},        {"m=,t=2,p=1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HashCostAcceptable(std::string("$argon2id$v=19$") + c.cost + salt), c.accepted) << c.cost;
    for (const char* broken : {"", "$", "$argon2id$v=19", "no dollar"})
        EXPECT_FALSE(HashCostAcceptable(broken)) << broken;
}

TEST_F(PasswordTest, TwoHashesOfOnePasswordDifferAndBothAccept)
{
    ASSERT_TRUE(WritePassword("Kino"));
    const std::string first = ReadPassword();
    ASSERT_TRUE(WritePassword("Kino"));
    const std::string second = ReadPassword();
    EXPECT_NE(first, second);
    for (const std::string& stored : {first, second}) {
        EXPECT_TRUE(CheckPassword(stored, "kino"));
        EXPECT_FALSE(CheckPassword(stored, "Kin0"));
        // The password is not in the stored text.
        EXPECT_EQ(stored.find("ino"), std::string::npos);
    }
    ASSERT_TRUE(WritePassword(""));
    EXPECT_EQ(ReadPassword(), "");
    EXPECT_FALSE(IsPasswordSet(ReadPassword()));
}

TEST(PasswordTries, WaitsAfterFiveWrongEntriesInARow)
{
    PasswordTries tries(3s);
    const auto t0 = PasswordTries::Clock::time_point{} + 100s;
    for (int i = 0; i < 4; ++i) {
        tries.Failed(t0);
        EXPECT_TRUE(tries.Accepts(t0)) << i;
    }
    tries.Failed(t0);
    // The fifth failure at t0 blocks entries until t0 + 3s: at t0 + 1s two seconds remain, and at
    // exactly t0 + 3s entries are taken again.
    EXPECT_FALSE(tries.Accepts(t0));
    EXPECT_FALSE(tries.Accepts(t0 + 2s));
    EXPECT_EQ(tries.Remaining(t0 + 1s), 2s);
    EXPECT_TRUE(tries.Accepts(t0 + 3s));
    // Every further wrong entry waits again.
    tries.Failed(t0 + 3s);
    EXPECT_FALSE(tries.Accepts(t0 + 4s));
    // A right entry starts the count anew.
    tries.Succeeded();
    // The wait begun at t0 + 3s would still run now; Succeeded ends it together with the count.
    EXPECT_TRUE(tries.Accepts(t0 + 4s));
    tries.Failed(t0 + 4s);
    EXPECT_TRUE(tries.Accepts(t0 + 4s));
    EXPECT_EQ(tries.FailuresInARow(), 1);
}

TEST_F(PasswordTest, ReleaseIsReadOnceAndOnlyOneCounts)
{
    const struct
    {
        const char* stored;
        bool released;
    } cases[] = {{"1", true}, {"0", false}, {"2", false}, {"-1", false}, {"", false}, {"1x", true}, {"ja", false}};
    // ForgetIndexRelease makes the next call read the setting again. The number at the start of
    // the text decides, so "1x" releases and "ja" does not.
    for (const auto& c : cases) {
        Settings().WriteYouthProtectionRelease(0);
        Settings().WriteLocalString("IndexFrei", c.stored);
        ForgetIndexRelease();
        EXPECT_EQ(IsIndexReleased(), c.released) << c.stored;
    }
    // The cache holds for the run; the dialog's OK sets it.
    Settings().WriteYouthProtectionRelease(1);
    // The last case, "ja", left false in the cache, so the 1 just written is not seen.
    EXPECT_FALSE(IsIndexReleased());
    SetIndexReleased(true);
    EXPECT_TRUE(IsIndexReleased());
}

} // namespace
