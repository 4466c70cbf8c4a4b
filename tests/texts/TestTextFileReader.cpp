/*
 * Checks how TextFileReader turns the bytes of a file into UTF-8 lines. The tests write exact
 * bytes into a temporary folder, open them with the reader and collect the lines through ReadAll,
 * which goes on until ReadString returns false. A table of small inputs covers encodings, marks
 * and line ends; separate tests cover very long lines, Rewind and a file that does not exist.
 */
#include "support/TempFolder.h"
#include "texts/TextFileReader.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Encoding = TextFileReader::Encoding;

// UTF-16 LE bytes of a UTF-8 text, without byte-order mark.
std::string Utf16Le(const std::string& utf8)
{
    // QString holds a character above U+FFFF as a surrogate pair, so U+1F600 comes out as the
    // bytes 3D D8 00 DE, while ö (U+00F6) gives F6 00.
    const QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::string out;
    for (QChar c : s) {
        out += static_cast<char>(c.unicode() & 0xFF);
        out += static_cast<char>(c.unicode() >> 8);
    }
    return out;
}

const std::string kUtf16Bom = "\xFF\xFE";
const std::string kUtf8Bom = "\xEF\xBB\xBF";

// Starts at the reader's current position, so the rewind test can call it twice on one reader.
std::vector<std::string> ReadAll(TextFileReader& file)
{
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadString(line))
        lines.push_back(line);
    return lines;
}

struct ReadCase
{
    const char* name;
    std::string bytes;
    Encoding encoding;
    std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a case instead of
// dumping the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadLines : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadLines, GivesUtf8LinesWithoutLineEnds)
{
    const ReadCase& c = GetParam();
    TempFolder folder;
    TempFolder::write(folder.file("in.txt"), c.bytes);
    TextFileReader file;
    ASSERT_TRUE(file.Open(folder.file("in.txt")));
    EXPECT_EQ(file.GetEncoding(), c.encoding);
    EXPECT_EQ(ReadAll(file), c.lines);
}

// A hex escape takes in all hex digits that follow it, so the literals are split before letters
// such as e and b. Inputs with zero bytes pass their length, as the string would otherwise end at
// the first zero. In the lone surrogate case the bytes 00 D8 are U+D800 without a partner, and the
// expected EF BF BD is U+FFFD in its place.
INSTANTIATE_TEST_SUITE_P(
    Encodings, ReadLines,
    ::testing::Values(
        ReadCase{"Cp1252", "Gr\xF6\xDF" "e\r\nTitel \x96 Untertitel\n", Encoding::EightBit,
                 {"Größe", "Titel – Untertitel"}},
        ReadCase{"Utf8WithoutMark", "Größe\nzwei\n", Encoding::EightBit, {"Größe", "zwei"}},
        ReadCase{"Utf8Mark", kUtf8Bom + "eins\r\nGröße", Encoding::Utf8, {"eins", "Größe"}},
        ReadCase{"Utf8MarkWithCp1252Line", kUtf8Bom + "Gr\xF6\xDF" "e\n", Encoding::Utf8, {"Größe"}},
        ReadCase{"Utf16", kUtf16Bom + Utf16Le("Größe\r\nzwei\n\xF0\x9F\x98\x80 drei"), Encoding::Utf16LE,
                 {"Größe", "zwei", "\xF0\x9F\x98\x80 drei"}},
        ReadCase{"Utf16LoneSurrogate", kUtf16Bom + std::string("a\0\x00\xD8" "b\0", 6), Encoding::Utf16LE,
                 {"a\xEF\xBF\xBD" "b"}},
        // A zero character is dropped: stored, it would end the text there.
        ReadCase{"Utf16ZeroCharacter", kUtf16Bom + std::string("A\0\0\0B\0", 6), Encoding::Utf16LE, {"AB"}},
        ReadCase{"ZeroByte", std::string("A\0B\n", 4), Encoding::EightBit, {"AB"}},
        ReadCase{"Utf16OddLastByte", kUtf16Bom + Utf16Le("a\nb") + "c", Encoding::Utf16LE, {"a", "b"}},
        ReadCase{"EmptyLinesKept", "a\n\nb\n", Encoding::EightBit, {"a", "", "b"}},
        ReadCase{"LoneCarriageReturnKept", "a\rb\r\n", Encoding::EightBit, {"a\rb"}},
        ReadCase{"EmptyFile", "", Encoding::EightBit, {}},
        ReadCase{"Utf8MarkOnly", kUtf8Bom, Encoding::Utf8, {}},
        ReadCase{"Utf16MarkOnly", kUtf16Bom, Encoding::Utf16LE, {}},
        ReadCase{"IncompleteUtf8Mark", "\xEF\xBB", Encoding::EightBit, {"ï»"}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Lines longer than the read buffer, and a character whose bytes straddle its end.
TEST(UniStdioFile, LongLinesAcrossBufferEnds)
{
    TempFolder folder;
    // In the 8-bit file the two bytes of ä lie at offsets 65535 and 65536, on both sides of 64
    // KiB. In the UTF-16 file the mark and 65535 characters take 131072 bytes, so ä starts exactly
    // at 128 KiB.
    const std::string longLine = std::string(65535, 'x') + "ä" + std::string(100000, 'y');
    TempFolder::write(folder.file("8bit.txt"), longLine + "\nende\n");
    TempFolder::write(folder.file("utf16.txt"), kUtf16Bom + Utf16Le(longLine + "\r\nende"));

    for (const char* name : {"8bit.txt", "utf16.txt"}) {
        SCOPED_TRACE(name);
        TextFileReader file(folder.file(name));
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(ReadAll(file), (std::vector<std::string>{longLine, "ende"}));
    }
}

TEST(UniStdioFile, RewindStartsAfterTheMark)
{
    TempFolder folder;
    TempFolder::write(folder.file("utf8.txt"), kUtf8Bom + "eins\nzwei\n");
    TempFolder::write(folder.file("utf16.txt"), kUtf16Bom + Utf16Le("eins\nzwei\n"));
    for (const char* name : {"utf8.txt", "utf16.txt"}) {
        SCOPED_TRACE(name);
        TextFileReader file(folder.file(name));
        EXPECT_EQ(ReadAll(file), (std::vector<std::string>{"eins", "zwei"}));
        ASSERT_TRUE(file.Rewind());
        EXPECT_EQ(ReadAll(file), (std::vector<std::string>{"eins", "zwei"}));
    }
}

TEST(UniStdioFile, MissingFileFails)
{
    TempFolder folder;
    TextFileReader file;
    EXPECT_FALSE(file.Open(folder.file("missing.txt")));
    EXPECT_FALSE(file.IsOpen());
    // Not empty at first, so that the last check shows that a failed read clears the string.
    std::string line = "old";
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.empty());
}

} // namespace
