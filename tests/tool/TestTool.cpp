/*
 * Tests the command-line tool from outside: each test starts it as a process on a fresh temporary
 * folder and looks at exit status, output and error text. As used here, status 0 is success, 1
 * means the check command found damage, and 2 is a refused or failed call with a single line of
 * error. State passes from one call to the next only through the files in the folder, so ids
 * printed by one command are cut out and given to the following ones. Two tests go around the
 * tool, by changing store bytes or by storing a film directly, to create damage that it would not
 * write itself.
 */
#include "catalogue/Film.h"
#include "store/BlockStore.h"
#include "tool/ToolRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <sys/stat.h>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <vector>

namespace {

// Gives each test its own folder. The path is built from the folder object, so that object has to
// be declared first.
class ToolTest : public ::testing::Test
{
protected:
    TempFolder folder;
    std::string dir = folder.path();
};

// Sends a tab, a line break and a backslash through the store, since these would disturb a listing
// that has one film per line and tabs between columns.
TEST_F(ToolTest, AddThenListShowsEveryColumn)
{
    Result add = Tool({"--folder", dir, "add", "--title", "Das Boot\tU-96", "--number", "A12", "--year", "1981",
                       "--running-time", "149", "--age-rating", "4", "--rating", "5", "--ean", "4030521234567",
                       "--description", "Erste Zeile\nZweite \\ Zeile", "--lent-date", "2026-11-30", "--lent-to",
                       "Anna"});
    ASSERT_EQ(add.status, 0) << add.err;
    EXPECT_EQ(add.out, "1\n");

    Result list = Tool({"--folder", dir, "list"});
    ASSERT_EQ(list.status, 0) << list.err;
    const auto rows = Rows(list.out);
    ASSERT_EQ(rows.size(), 2u);
    // Both header and film row must have 22 fields. A tab printed unescaped from the title would
    // give the film row one more.
    ASSERT_EQ(rows[0].size(), 22u);
    EXPECT_EQ(rows[0][0], "id");
    EXPECT_EQ(rows[0][21], "description");
    const auto& f = rows[1];
    ASSERT_EQ(f.size(), 22u);
    // The first 15 columns in order. References that were not given are listed as 0, and lists
    // that were not given are left blank.
    const std::vector<std::string> expected = {"1", "A12", "Das Boot\\tU-96", "1981", "149", "4", "5", "0", "0",
                                               "0", "", "", "", "2026-11-30", "Anna"};
    EXPECT_EQ(std::vector<std::string>(f.begin(), f.begin() + 15), expected);
    EXPECT_EQ(f[15].size(), 10u); // today's date
    EXPECT_EQ(f[16], "4030521234567");
    // The line break passed in as \n comes back as \r\n, shown in escaped form, and the single
    // backslash is doubled so that it cannot be taken for the start of an escape.
    EXPECT_EQ(f[21], "Erste Zeile\\r\\nZweite \\\\ Zeile");
}

TEST_F(ToolTest, FailuresExitWithTwoAndWriteNothing)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string message;
    };
    // The expected text is a fragment, usually the option at fault, so the rest of the wording can
    // change without breaking the test.
    const std::vector<Case> cases = {
        {{"--folder", dir + "missing", "list"}, "no such folder"},
        {{"--folder", dir, "add"}, "--title"},
        {{"--folder", dir, "add", "--title", "X", "--year", "19x1"}, "--year"},
        // A film's year lies from 1870 to five years ahead.
        {{"--folder", dir, "add", "--title", "X", "--year", "1869"}, "--year needs 0 or a year from 1870"},
        {{"--folder", dir, "add", "--title", "X", "--year", "9999"}, "--year needs 0 or a year from 1870"},
        {{"--folder", dir, "add", "--title", "X", "--rating", "6"}, "--rating"},
        {{"--folder", dir, "add", "--title", "X", "--lent-date", "2026-02-30", "--lent-to", "A"}, "--lent-date"},
        {{"--folder", dir, "add", "--title", "X", "--lent-to", "A"}, "together"},
        {{"--folder", dir, "add", "--title", "X", "--genres", "1,,2"}, "--genres"},
        {{"--folder", dir, "add", "--title", "X", "--persons", "0"}, "--persons"},
        {{"--folder", dir, "frobnicate"}, "unknown command"},
    };
    for (const Case& c : cases) {
        const Result r = Tool(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Exactly one newline means one complete line: neither an unfinished message nor a usage
        // text after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // The store is examined once after all the calls, so a write by any of the refused ones is
    // caught here.
    EXPECT_EQ(TempFolder::read(dir + "daten/flimo3.vdt"), "");
}

TEST_F(ToolTest, HelpOfEveryCommandIsItsUsage)
{
    // Help after the command, and where an option of the command may stand.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--help"}, "usage: flimo3-tool [--folder DIR]"},
        {{"-h"}, "usage: flimo3-tool [--folder DIR]"},
        {{"init", "--help"}, "usage: flimo3-tool init"},
        {{"list", "--names", "--help"}, "usage: flimo3-tool list [--names]"},
        {{"groups", "-h"}, "usage: flimo3-tool groups"},
        {{"persons", "--help"}, "usage: flimo3-tool persons"},
        {{"add-person", "--help"}, "usage: flimo3-tool add-person --name N"},
        {{"add", "--help"}, "usage: flimo3-tool add --title T"},
        {{"edit", "--help"}, "usage: flimo3-tool edit ID"},
        {{"edit", "3", "--help"}, "usage: flimo3-tool edit ID"},
        {{"delete", "--help"}, "usage: flimo3-tool delete ID"},
        {{"check", "--help"}, "usage: flimo3-tool check"},
        {{"generate", "--help"}, "usage: flimo3-tool generate --count N"},
        {{"online", "--help"}, "usage: flimo3-tool online COMMAND"},
        {{"online", "search", "--help"}, "usage: flimo3-tool online COMMAND"},
        {{"backup", "--help"}, "usage: flimo3-tool backup FILE"},
        {{"restore", "--help"}, "usage: flimo3-tool restore FILE"},
        {{"import", "--help"}, "usage: flimo3-tool import FILE"},
        {{"transfer", "--help"}, "usage: flimo3-tool transfer --from DIR"},
        {{"pdf", "--help"}, "usage: flimo3-tool pdf list [--landscape] [--all-columns] OUT.pdf"},
    };
    for (const auto& [args, usage] : cases) {
        // The folder is passed even for help, so a command that ran in spite of the option would
        // leave its traces there.
        std::vector<std::string> call = {"--folder", dir};
        call.insert(call.end(), args.begin(), args.end());
        const Result r = Tool(call);
        EXPECT_EQ(r.status, 0) << args[0];
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the output begins with the usage text.
        EXPECT_EQ(r.out.rfind(usage, 0), 0u) << r.out;
        EXPECT_EQ(r.err, "") << args[0];
    }
    // Nothing was written by asking.
    struct stat st;
    // stat fails for a path that does not exist, so a result other than 0 means the data folder
    // was not created.
    EXPECT_NE(stat((dir + "daten").c_str(), &st), 0);
}

TEST_F(ToolTest, VersionIsTheBuildsVersion)
{
    // No folder is given: the version has to be available without a catalogue.
    const Result r = Tool({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("flimo3-tool ") + FLIMO_VERSION + "\n");
}

TEST_F(ToolTest, WithoutFolderTheCatalogueHereElseTheUserDataFolder)
{
    // The tool inherits this variable from the test's environment. The test needs it set, and
    // needs a data folder in which no earlier run has left films, because the row counts below are
    // exact.
    const char* dataHome = getenv("XDG_DATA_HOME");
    ASSERT_NE(dataHome, nullptr);
    const std::string userData = std::string(dataHome) + "/flimo3/";

    // No catalogue here: the user's data folder is made and used.
    ASSERT_EQ(Tool({"add", "--title", "Elsewhere"}, dir).status, 0);
    // Run from within the data folder, the tool finds a catalogue in its working folder and lists
    // that one. Two rows are the header and the one film.
    const auto there = Rows(Tool({"list"}, userData).out);
    ASSERT_EQ(there.size(), 2u);
    EXPECT_EQ(there[1][2], "Elsewhere");
    struct stat st;
    EXPECT_NE(stat((dir + "daten").c_str(), &st), 0);

    // With a catalogue here, this one.
    ASSERT_EQ(Tool({"--folder", dir, "init"}).status, 0);
    ASSERT_EQ(Tool({"add", "--title", "Here"}, dir).status, 0);
    const auto here = Rows(Tool({"--folder", dir, "list"}).out);
    ASSERT_EQ(here.size(), 2u);
    EXPECT_EQ(here[1][2], "Here");
    // Still two rows: the second film went to the catalogue in the working folder and not to the
    // user's.
    EXPECT_EQ(Rows(Tool({"list"}, userData).out).size(), 2u);
}

TEST_F(ToolTest, UnknownOptionsAndMissingValuesAreOneLine)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus", "list"}, "unknown option --bogus"},
        {{"--folder"}, "option --folder needs a value"},
        {{"--language"}, "option --language needs a value"},
        {{}, "no command given"},
        {{"list", "--bogus"}, "unknown option --bogus"},
        {{"list", "extra"}, "unknown option extra"},
        {{"add", "--title"}, "option --title needs a value"},
        {{"add", "--title", "X", "--year"}, "option --year needs a value"},
        {{"add-person", "--name", "N", "--role"}, "option --role needs a value"},
        {{"generate", "--count"}, "option --count needs a value"},
        {{"edit", "1", "--colour", "red"}, "unknown option --colour"},
        {{"online", "search", "--source"}, "option --source needs a value"},
        {{"online", "search", "--bogus", "x"}, "unknown option --bogus"},
        {{"import", "titles.txt", "--column"}, "option --column needs a value"},
        {{"backup", "--bogus", "x.bk3"}, "unknown option --bogus"},
        {{"transfer", "--from"}, "option --from needs a value"},
        {{"pdf", "list", "--bogus"}, "unknown option --bogus"},
    };
    // Most calls get the temporary folder put in front. A bare --folder or --language is sent just
    // as it is, so that it is the last word and its value is really missing. The empty entry
    // becomes a call with a folder and no command.
    for (const auto& [args, message] : cases) {
        std::vector<std::string> call = args;
        // The test for emptiness has to come first, because an empty entry has no args[0] to look
        // at.
        if (args.empty() || args[0] != "--folder")
            call.insert(call.begin(), {"--folder", dir});
        if (!args.empty() && (args[0] == "--folder" || args[0] == "--language"))
            call = args;
        const Result r = Tool(call);
        EXPECT_EQ(r.status, 2) << message;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "") << message;
    }
    EXPECT_EQ(TempFolder::read(dir + "daten/flimo3.vdt"), "");
}

TEST_F(ToolTest, StoreThatCannotBeOpenedIsOneLine)
{
    // A folder where the store file should be.
    ASSERT_EQ(Tool({"--folder", dir, "add", "--title", "A"}).status, 0);
    // The first add created the data folder and the store. The file is then replaced by a folder
    // of the same name, which cannot be opened for writing even by root, so the test does not
    // depend on permissions.
    std::remove((dir + "daten/flimo3.vdt").c_str());
    ASSERT_EQ(mkdir((dir + "daten/flimo3.vdt").c_str(), 0755), 0);
    const Result r = Tool({"--folder", dir, "add", "--title", "B"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Dateifehler"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(ToolTest, CheckFindsDamage)
{
    // A description of 300 characters does not fit into one block of 256 bytes. Each film takes
    // two, so after the header in block 0 the runs lie at blocks 1, 3 and 5.
    for (const char* title : {"Eins", "Zwei", "Drei"})
        ASSERT_EQ(Tool({"--folder", dir, "add", "--title", title, "--description", std::string(300, 'x')}).status, 0);
    // The undamaged store is checked first, so the findings further down can only come from the
    // bytes changed here.
    Result ok = Tool({"--folder", dir, "check"});
    EXPECT_EQ(ok.status, 0) << ok.out;
    EXPECT_NE(ok.out.find("films\t3\n"), std::string::npos) << ok.out;
    EXPECT_NE(ok.out.find("free\t0\n"), std::string::npos) << ok.out;

    const std::string path = dir + "daten/flimo3.vdt";
    std::string bytes = TempFolder::read(path);
    // In a block's head, byte 1 is the sequence number, byte 2 the length of the run and byte 4
    // the lowest byte of the id. Offset 2 * 256 + 1 is therefore the sequence number of block 2.
    bytes[2 * 256 + 1] = 5;  // second block of the first run: wrong sequence number
    bytes[3 * 256 + 4] = 3;  // the second run takes the id of the third
    // Adds a free block 7 and, as block 8, a copy of the first film's opening block with its
    // length set to 4. That run would need blocks 8 to 11, but the file ends after block 8.
    TempFolder::write(path, bytes + std::string(256, '\0') + bytes.substr(256, 256).replace(2, 1, "\x04"));
    const Result bad = Tool({"--folder", dir, "check"});
    // Damage found is status 1, which scripts can tell from the 2 of a check that could not be
    // carried out.
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("disagrees"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("also has a run"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("ends past the file"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("inconsistent\n"), std::string::npos);
}

// Films that name master-data entries or persons that do not exist, or entries of another
// kind, are findings, one line each; a film whose references all exist is not mentioned.
TEST_F(ToolTest, CheckReportsReferencesToMissingEntriesAndPersons)
{
    ASSERT_EQ(Tool({"--folder", dir, "init"}).status, 0);
    const Result person = Tool({"--folder", dir, "add-person", "--name", "Fritz Lang", "--role", "0"});
    ASSERT_EQ(person.status, 0) << person.err;
    const std::string lang = person.out.substr(0, person.out.find('\n'));
    ASSERT_EQ(Tool({"--folder", dir, "add", "--title", "Heil", "--persons", lang}).status, 0);
    // A film whose person exists must pass, so the later findings are due to the second film
    // alone.
    const Result sound = Tool({"--folder", dir, "check"});
    EXPECT_EQ(sound.status, 0) << sound.out;

    // The tool refuses such ids, so the film is stored directly. Built-in entries: 24 a genre,
    // 34 an owner, 35 a location, 36 a medium, 41 a language.
    TheStore().SetPath(dir + "daten/flimo3.vdt");
    // Mixes the two kinds of fault: ids from 9001 on do not exist, while 41, 36, 24 and 35 exist
    // but are of another kind than the field they stand in.
    Film orphan;
    orphan.title = "Verwaist\tmit Tab";
    orphan.genreIds = {9001, 9002, 41};
    orphan.languageIds = {9003, 36};
    orphan.mediumId = 24;
    orphan.ownerId = 35;
    orphan.locationId = 9006;
    // The first person exists and must not be reported. Only 9007 may appear among the findings.
    orphan.personIds = {static_cast<uint32_t>(std::stoul(lang)), 9007};
    ASSERT_TRUE(orphan.Insert(true));
    const Result bad = Tool({"--folder", dir, "check"});
    EXPECT_EQ(bad.status, 1) << bad.out;
    // The tab in the title is expected as a space, since tabs separate the fields of the output.
    const std::string prefix = "error\tfilm " + std::to_string(orphan.id) + " \"Verwaist mit Tab\" ";
    const std::vector<std::string> lines = {
        "names genre 9001 does not exist",        "names genre 9002 does not exist",
        "names genre 41, which is a language",    "names language 9003 does not exist",
        "names language 36, which is a medium",   "has medium 24, which is a genre",
        "has owner 35, which is a location",      "has location 9006 does not exist",
        "names person 9007 who does not exist"};
    for (const std::string& line : lines)
        EXPECT_NE(bad.out.find(prefix + line + "\n"), std::string::npos) << line << "\n" << bad.out;
    EXPECT_EQ(bad.out.find("Heil"), std::string::npos) << bad.out;
    // Five other lines, nine findings and the verdict make 15. The exact count also catches a
    // finding that is reported twice or was not expected.
    EXPECT_EQ(std::count(bad.out.begin(), bad.out.end(), '\n'), 5 + lines.size() + 1) << bad.out;
    EXPECT_NE(bad.out.find("inconsistent\n"), std::string::npos);
}

// A film added without a number gets the next free one from the counter on, and every added
// film's number moves the counter past it, as for a film entered in the window.
TEST_F(ToolTest, AddWithoutNumberTakesTheNextFreeNumber)
{
    // The steps build on each other. B's A7 moves the counter on, so C gets A8 and D A9. After "a
    // 11" the next number would be a12, but film 1 has been edited to just that, so F gets a13.
    const struct
    {
        std::vector<std::string> args;
        std::string number;
    } steps[] = {
        {{"add", "--title", "A"}, "1"},
        {{"add", "--title", "B", "--number", "A7"}, "A7"},
        {{"add", "--title", "C"}, "A8"},
        {{"add", "--title", "D", "--number", ""}, "A9"},
        // A number taken by hand is skipped.
        {{"add", "--title", "E", "--number", "a 11"}, "a 11"},
        {{"edit", "1", "--number", "a12"}, "a12"},
        {{"add", "--title", "F"}, "a13"},
    };
    std::string id;
    for (const auto& step : steps) {
        std::vector<std::string> args = {"--folder", dir};
        args.insert(args.end(), step.args.begin(), step.args.end());
        const Result r = Tool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // An added film's id is taken from the output, an edited one's from the arguments.
        id = step.args[0] == "edit" ? step.args[1] : r.out.substr(0, r.out.find('\n'));
        std::string number;
        // The number is read back from a new listing, so what counts is the stored value and not
        // what the command reported.
        for (const auto& row : Rows(Tool({"--folder", dir, "list"}).out))
            if (row[0] == id)
                number = row[1];
        EXPECT_EQ(number, step.number) << step.args[2];
    }
}

// Starts 15 rounds of four adding processes on one store. Lost updates would show as an id given
// twice, a film missing from the list or a store that fails the check.
TEST_F(ToolTest, ProcessesAddingAtOnceKeepTheStoreConsistent)
{
    constexpr int kRounds = 15;
    constexpr int kParallel = 4;
    std::set<std::string> ids;
    for (int round = 0; round < kRounds; ++round) {
        // All four processes of a round are started before the first is waited for. Reading each
        // one's output right after its start would run them one after another.
        std::vector<FILE*> pipes;
        for (int p = 0; p < kParallel; ++p) {
            const std::string title = "Film " + std::to_string(round) + "-" + std::to_string(p);
            // The descriptions are 100, 197, 294 and 391 characters long, so the processes compete
            // with films of different size.
            const std::string command = std::string(FLIMO_TOOL_PATH) + " --folder " + Quote(dir) +
                                        " add --title " + Quote(title) + " --description " +
                                        Quote(std::string(100 + 97 * p, 'd'));
            pipes.push_back(popen(command.c_str(), "r"));
        }
        for (FILE* pipe : pipes) {
            char buf[64] = {};
            // Leaves the last byte of the zeroed buffer alone, so it can be printed as a C string
            // in the message below.
            const size_t n = fread(buf, 1, sizeof buf - 1, pipe);
            // pclose waits for the process and gives its wait status, which is 0 only after an
            // exit with 0.
            EXPECT_EQ(pclose(pipe), 0);
            ASSERT_GT(n, 1u);
            // insert reports false in second if the id is already in the set, which covers earlier
            // rounds as well as this one.
            EXPECT_TRUE(ids.insert(std::string(buf, n)).second) << "id handed out twice: " << buf;
        }
    }
    const Result list = Tool({"--folder", dir, "list"});
    // The header and 15 * 4 films make 61 rows.
    EXPECT_EQ(Rows(list.out).size(), 1u + kRounds * kParallel);
    const Result check = Tool({"--folder", dir, "check"});
    EXPECT_EQ(check.status, 0) << check.out;
}

TEST_F(ToolTest, InitCreatesBuiltInEntriesOnce)
{
    const Result first = Tool({"--folder", dir, "--language", "0", "init"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("created groups\t52\n"), std::string::npos) << first.out;
    // The second init has to recognise the entries already there: it still counts 52 but reports
    // none as created.
    const Result second = Tool({"--folder", dir, "--language", "0", "init"});
    EXPECT_EQ(second.out.find("created"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("groups\t52\n"), std::string::npos);

    const auto rows = Rows(Tool({"--folder", dir, "--language", "0", "groups"}).out);
    ASSERT_EQ(rows.size(), 53u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"id", "kind", "symbol", "textId", "name", "displayName"}));
    std::map<std::string, std::vector<std::string>> byName;
    // Keyed by the display name in column 5. The rows start at 1 to leave out the header.
    for (size_t i = 1; i < rows.size(); ++i)
        byName[rows[i][5]] = rows[i];
    // The name column is blank for a built-in entry. What is displayed comes from the text id and
    // the language, so it can change with the language while the id stays.
    EXPECT_EQ(byName["Abenteuer"], (std::vector<std::string>{"1", "0", "0", "4112", "", "Abenteuer"}));
    EXPECT_EQ(byName["Ich"][0], "34");
    EXPECT_EQ(byName["Standardlager"][0], "35");
    EXPECT_EQ(byName["DVD"][0], "36");
    EXPECT_EQ(byName["Deutsch"][0], "41");
    // Sorted by display name.
    EXPECT_EQ(rows[1][5], "Abenteuer");
    EXPECT_EQ(rows[2][5], "Action");
}

TEST_F(ToolTest, NamesFollowTheLanguageAndPersonsSort)
{
    ASSERT_EQ(Tool({"--folder", dir, "--language", "0", "init"}).status, 0);
    // Each item line holds the German text and then one field per further language. After three
    // tabs comes the field for language 3, which is the one asked for below.
    TempFolder::write(dir + "lang_flm3.ini", "utf8=1\nitem=Abenteuer\t\t\tAventure\nitem=Deutsch\t\t\tAllemand\n");
    for (const auto& [name, role] :
         std::vector<std::pair<std::string, std::string>>{{"Zoe Zander", "1"}, {"adam ant", "1"}, {"Fritz Lang", "0"}}) {
        const Result r = Tool({"--folder", dir, "add-person", "--name", name, "--role", role});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const auto persons = Rows(Tool({"--folder", dir, "persons"}).out);
    ASSERT_EQ(persons.size(), 4u);
    // Sorting ignores case: by byte value the small "a" would come after both "F" and "Z".
    EXPECT_EQ(persons[1][3], "adam ant");
    EXPECT_EQ(persons[2][3], "Fritz Lang");
    EXPECT_EQ(persons[3][3], "Zoe Zander");
    EXPECT_EQ(persons[2][1], "0");

    // A film refers to its entries and persons by id; --names shows their names.
    const std::string lang = persons[2][0], zoe = persons[3][0], adam = persons[1][0];
    // The persons are passed in an order that is neither sorted nor grouped by role, so the
    // listing has to do both itself.
    ASSERT_EQ(Tool({"--folder", dir, "add", "--title", "Metropolis", "--medium", "36", "--genres", "1",
                    "--persons", zoe + "," + lang + "," + adam})
                  .status,
              0);
    const auto films = Rows(Tool({"--folder", dir, "--language", "0", "list", "--names"}).out);
    ASSERT_EQ(films.size(), 2u);
    EXPECT_EQ(films[1][7], "DVD");
    EXPECT_EQ(films[1][10], "Abenteuer");
    // Role 0 appears as the director in column 12, role 1 among the actors in column 13.
    EXPECT_EQ(films[1][12], "Fritz Lang");
    EXPECT_EQ(films[1][13], "adam ant, Zoe Zander"); // actors in list order

    const auto french = Rows(Tool({"--folder", dir, "--language", "3", "groups"}).out);
    std::set<std::string> names;
    for (const auto& row : french)
        names.insert(row[5]);
    EXPECT_TRUE(names.count("Aventure"));
    EXPECT_TRUE(names.count("Allemand"));
    EXPECT_TRUE(names.count("Action")); // no translation: stays German

    // The daten folder exists but has no language file in it. The command goes on with a warning
    // instead of failing.
    const Result missing = Tool({"--folder", dir + "daten", "--language", "3", "groups"});
    EXPECT_EQ(missing.status, 0);
    EXPECT_NE(missing.err.find("warning"), std::string::npos);
}

TEST_F(ToolTest, AddPersonChecksItsOptions)
{
    // The first list spells out its type, and the compiler takes the element type of the whole
    // braced list from it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"add-person", "--role", "1"}, {"add-person", "--name", "X"},
          {"add-person", "--name", "X", "--role", "2"}, {"--language", "9", "persons"}}) {
        std::vector<std::string> full = {"--folder", dir};
        full.insert(full.end(), args.begin(), args.end());
        const Result r = Tool(full);
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(ToolTest, EditRefusesAYearOutOfRangeAndInitMakesItsFolder)
{
    // Two levels that do not exist yet, and no slash at the end: init has to create the parent too
    // and join the path itself.
    const std::string fresh = dir + "neu/flimo";
    const Result init = Tool({"--folder", fresh, "init"});
    ASSERT_EQ(init.status, 0) << init.err;
    EXPECT_TRUE(std::filesystem::is_directory(fresh + "/daten"));
    const Result add = Tool({"--folder", fresh, "add", "--title", "X", "--year", "1995"});
    ASSERT_EQ(add.status, 0) << add.err;
    const std::string id = add.out.substr(0, add.out.find('\n'));
    const Result edit = Tool({"--folder", fresh, "edit", id, "--year", "1200"});
    EXPECT_EQ(edit.status, 2);
    EXPECT_NE(edit.err.find("--year"), std::string::npos) << edit.err;
    // Row 1 is the film and column 3 its year. The refused edit must have left the old value in
    // place.
    EXPECT_EQ(Rows(Tool({"--folder", fresh, "list"}).out)[1][3], "1995");
    // Other commands still refuse a folder that is not there.
    EXPECT_EQ(Tool({"--folder", dir + "nirgends", "list"}).status, 2);
    // Being refused is not enough: the command must not have created the folder on the way.
    EXPECT_FALSE(std::filesystem::exists(dir + "nirgends"));
}

TEST_F(ToolTest, GenerateFillsAConsistentCatalogue)
{
    // The fixed seed is there to make the run repeatable, so a failure can be looked into with the
    // same films.
    const Result r = Tool({"--folder", dir, "generate", "--count", "300", "--seed", "7"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "films\t300\n");
    const auto films = Rows(Tool({"--folder", dir, "--language", "0", "list", "--names"}).out);
    // 300 films and the header.
    ASSERT_EQ(films.size(), 301u);
    for (size_t i = 1; i < films.size(); ++i) {
        EXPECT_FALSE(films[i][7].empty()) << "medium of film " << i;
        EXPECT_FALSE(films[i][10].empty()) << "genres of film " << i;
        EXPECT_FALSE(films[i][12].empty()) << "director of film " << i;
    }
    const Result check = Tool({"--folder", dir, "check"});
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("films\t300\n"), std::string::npos);

    // No film gets a genre twice; a second run continues the numbers, none is given twice.
    ASSERT_EQ(Tool({"--folder", dir, "generate", "--count", "20", "--seed", "8"}).status, 0);
    const auto rows = Rows(Tool({"--folder", dir, "list"}).out);
    ASSERT_EQ(rows.size(), 321u);
    std::set<std::string> numbers;
    for (size_t i = 1; i < rows.size(); ++i) {
        EXPECT_TRUE(numbers.insert(rows[i][1]).second) << "number " << rows[i][1];
        std::set<std::string> genres;
        // Without --names column 10 holds the genre ids separated by commas. They are split so
        // that a repeated id fails the insert.
        std::stringstream ids(rows[i][10]);
        for (std::string genre; std::getline(ids, genre, ',');)
            EXPECT_TRUE(genres.insert(genre).second) << "genres " << rows[i][10];
    }
    // The 320 numbers are all different, and 320 is among them, which shows that the second run
    // counted on from the first.
    EXPECT_EQ(numbers.count("320"), 1u);
}

} // namespace
