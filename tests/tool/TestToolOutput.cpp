#include "tool/ToolCommands.h"
#include "tool/ToolRunner.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(TerminalSafe, ControlCharactersAndBrokenBytesBecomeReplacementCharacters)
{
    const struct
    {
        std::string in;
        std::string out;
    } cases[] = {
        {"Die Brücke\tam Fluß\n", "Die Brücke\tam Fluß\n"},
        // ESC starting a title-setting sequence ended by BEL, and a colour sequence.
        {"A\x1b]0;owned\x07Z", "A" + kReplacement + "]0;owned" + kReplacement + "Z"},
        {"\x1b[2J", kReplacement + "[2J"},
        {std::string("a\0b", 3), "a" + kReplacement + "b"},
        {"line\rover", "line" + kReplacement + "over"},
        {"del\x7f", "del" + kReplacement},
        // C1 controls as UTF-8 (U+009B CSI, U+0085 NEL); U+00A0 just after them stays.
        {"x\xc2\x9b" "31m", "x" + kReplacement + "31m"},
        {"\xc2\x85\xc2\x80\xc2\x9f\xc2\xa0", kReplacement + kReplacement + kReplacement + "\xc2\xa0"},
        // Bytes that are no UTF-8: a lone C1 byte, a cut sequence, an overlong form, a surrogate.
        {"a\x9b" "b", "a" + kReplacement + "b"},
        {"end\xe2\x82", "end" + kReplacement + kReplacement},
        {"\xc0\xaf", kReplacement + kReplacement},
        {"\xed\xa0\x80", kReplacement + kReplacement + kReplacement},
        // Well-formed characters of three and four bytes stay.
        {"\xe2\x82\xac \xf0\x9f\x8e\xac", "\xe2\x82\xac \xf0\x9f\x8e\xac"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerminalSafe(c.in), c.out) << c.in;
}

bool HasControlBytes(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f)
            return true;
        if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9f)
            return true;
    }
    return false;
}

TEST(ToolOutput, DataAndErrorLinesCannotDriveTheTerminal)
{
    TempFolder folder;
    const std::string dir = folder.path();
    const std::string hostile = "Film\x1b]0;owned\x07\xc2\x9b" "2J";
    const Result added = Tool({"--folder", dir, "add", "--title", hostile, "--lent-date", "2026-01-02",
                               "--lent-to", "Eve\x1b[8m"});
    ASSERT_EQ(added.status, 0) << added.err;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list"}, {"list", "--names"}}) {
        std::vector<std::string> full = {"--folder", dir};
        full.insert(full.end(), args.begin(), args.end());
        const Result r = Tool(full);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(HasControlBytes(r.out)) << r.out;
        EXPECT_NE(r.out.find("Film" + kReplacement + "]0;owned"), std::string::npos) << r.out;
    }
    const Result failed = Tool({"--folder", dir, "edit", "7\x1b[2J\nsecond line"});
    EXPECT_EQ(failed.status, 2);
    EXPECT_FALSE(HasControlBytes(failed.err)) << failed.err;
    EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1) << failed.err;
}

// Runs the tool from the folder start with the program folder elsewhere.
Result ToolFrom(const std::string& start, const std::vector<std::string>& args)
{
    TempFolder scratch;
    std::string command = "cd " + Quote(start) + " && " + FLIMO_TOOL_PATH;
    for (const std::string& a : args)
        command += " " + Quote(a);
    const std::string outFile = scratch.file("out");
    const std::string errFile = scratch.file("err");
    const int status = std::system((command + " >" + Quote(outFile) + " 2>" + Quote(errFile)).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, TempFolder::read(outFile), TempFolder::read(errFile)};
}

TEST(ToolOutput, RelativeFileArgumentsAreTakenFromTheStartFolder)
{
    TempFolder program;
    TempFolder start;
    const std::string dir = program.path();
    ASSERT_EQ(Tool({"--folder", dir, "add", "--title", "Der Film"}).status, 0);
    TempFolder::write(start.file("titel.csv"), "Der Film\n");
    ASSERT_EQ(mkdir(start.file("alt").c_str(), 0755), 0);

    const struct
    {
        std::vector<std::string> args;
        int status;
        std::string made;  // a file that must appear in the start folder, not in the program folder
        std::string shown; // a text of the output or the error line
    } cases[] = {
        {{"backup", "x.bk3"}, 0, "x.bk3", ""},
        {{"pdf", "list", "out.pdf"}, 0, "out.pdf", ""},
        {{"restore", "x.bk3"}, 0, "", "flimo3.vdt"},
        // The file is read (no server answers, so nothing is entered).
        {{"import", "titel.csv", "--host", "http://127.0.0.1:9"}, 0, "", "# "},
        {{"transfer", "--from", "alt"}, 2, "", "no previous version in " + start.file("alt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args = {"--folder", dir};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = ToolFrom(start.path(), args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE((r.out + r.err).find(c.shown), std::string::npos) << r.out << r.err;
        if (!c.made.empty()) {
            struct stat st;
            EXPECT_EQ(stat(start.file(c.made).c_str(), &st), 0) << c.made;
            EXPECT_NE(stat(program.file(c.made).c_str(), &st), 0) << c.made;
        }
    }
}

} // namespace
