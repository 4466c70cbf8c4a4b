/*
 * Runs the command-line tool on a store in a temporary folder and checks what editing, deleting
 * and refused commands do to it. The tests add films, keep the printed ids, run further commands
 * and judge the result by the fields that list prints, by the raw bytes of the store file and by
 * the verdict of check. Exit status 0 stands for success, 1 for damage that check found and 2 for
 * a refused or failed command. Later tests damage the store, replace it, lock it from outside and
 * let four processes change it at once.
 */
#include "platform/SharedFile.h"
#include "tool/ToolRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <unistd.h>

namespace {

class EditTest : public ::testing::Test
{
protected:
    // Raw bytes of the store file; comparing two of these shows whether a command wrote anything,
    // even a change that list would not print.
    std::string Store() const { return TempFolder::read(dir + "daten/flimo3.vdt"); }
    // The list row of a film by its id; empty when it is not listed.
    std::vector<std::string> Row(const std::string& id) const
    {
        for (const auto& row : Rows(Tool({"--folder", dir, "list"}).out))
            if (row[0] == id)
                return row;
        return {};
    }
    // Adds a film and returns the id the tool prints on its first line. A failed add is only
    // recorded, because the ASSERT macros need a function that returns void, so the caller goes on
    // with whatever was printed.
    std::string Add(std::vector<std::string> options) const
    {
        // The folder and the command go in front, so callers pass just the film's own options.
        options.insert(options.begin(), {"--folder", dir, "add"});
        const Result r = Tool(options);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out.substr(0, r.out.find('\n'));
    }

    TempFolder folder;
    // Initialised from folder, so it has to be declared after it. Paths are built as dir +
    // "daten/...", so it must end with a separator.
    std::string dir = folder.path();
};

// Columns of the list: 0 id, 1 number, 2 title, 3 year, 6 rating, 10 genreIds, 11 languageIds,
// 13 lentDate, 14 lentTo, 16 ean, 21 description.
TEST_F(EditTest, EditChangesOnlyTheGivenFields)
{
    // The built-in entries the film names (genres 1 and 2, languages 41 and 42).
    ASSERT_EQ(Tool({"--folder", dir, "init"}).status, 0);
    const std::string id = Add({"--title", "Metropolis", "--number", "7", "--year", "1927", "--rating", "4",
                                "--genres", "1,2", "--languages", "41", "--ean", "123", "--lent-date",
                                "2026-01-02", "--lent-to", "Anna", "--description", "kurz"});
    // A neighbour with a long description, stored after the first film; an edit that grew over its
    // own blocks would show up here.
    const std::string other = Add({"--title", "Nachbar", "--description", std::string(300, 'n')});
    const std::vector<std::string> before = Row(id);

    const struct
    {
        std::vector<std::string> options;
        // List column to the value expected there after the edit; columns not named must stay as
        // they were.
        std::map<int, std::string> changed;
    } cases[] = {
        {{"--year", "1926"}, {{3, "1926"}}},
        {{"--genres", ""}, {{10, ""}}},
        {{"--title", "Metropolis <Director's Cut>", "--languages", "41,42"},
         {{2, "Metropolis <Director's Cut>"}, {11, "41,42"}}},
        // Grows past its run (moves), then shrinks back (stays).
        {{"--description", std::string(900, 'g')}, {{21, std::string(900, 'g')}}},
        {{"--description", "wieder kurz"}, {{21, "wieder kurz"}}},
        {{"--lent-date", "", "--lent-to", ""}, {{13, ""}, {14, ""}}},
    };
    // Carries over from case to case, so each comparison also shows that earlier edits are still
    // in place. After the second case, for example, column 3 must still be 1926 while column 10 is
    // empty.
    std::vector<std::string> expected = before;
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--folder", dir, "edit", id};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Result r = Tool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        for (const auto& [column, value] : c.changed)
            expected[column] = value;
        // Compares the whole row, so a field that was lost or altered without being named in the
        // options fails the case too.
        EXPECT_EQ(Row(id), expected) << c.options[0];
    }
    EXPECT_EQ(Row(other)[21], std::string(300, 'n'));
    EXPECT_EQ(Tool({"--folder", dir, "check"}).status, 0);
}

TEST_F(EditTest, DeleteRemovesTheFilmAndFreesItsBlocks)
{
    // 600 characters cannot fit into two blocks of 256 bytes, so the delete has to free a run of
    // several blocks and not just its first one.
    const std::string a = Add({"--title", "A", "--description", std::string(600, 'a')});
    const std::string b = Add({"--title", "B"});
    const Result r = Tool({"--folder", dir, "delete", a});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Row(a).empty());
    EXPECT_EQ(Row(b)[2], "B");
    const Result check = Tool({"--folder", dir, "check"});
    EXPECT_EQ(check.status, 0) << check.out;
    // The count comes from check, which gives a second view of the store besides list: of two
    // films added, one is left.
    EXPECT_NE(check.out.find("films\t1\n"), std::string::npos) << check.out;
}

TEST_F(EditTest, FailuresExitWithTwoAndChangeNothing)
{
    const std::string id = Add({"--title", "Film"});
    // Films and persons draw on the same ids, so this one exists in the store but is not a film;
    // edit must refuse it just like the unknown id 99. Taking one character works because ids in
    // this small store have a single digit.
    const std::string person =
        Tool({"--folder", dir, "add-person", "--name", "Fritz Lang", "--role", "0"}).out.substr(0, 1);
    // Taken after the setup, so that any later difference comes from one of the refused commands.
    const std::string before = Store();
    const std::string tooLong(59900, 'x');
    const struct
    {
        std::vector<std::string> args;
        // A part of the error line that is enough to tell the reason for the refusal.
        std::string message;
    } cases[] = {
        {{"edit", "99", "--year", "1"}, "no film with id 99"},
        {{"delete", "99"}, "no film with id 99"},
        {{"edit", person, "--year", "1"}, "no film with id " + person},
        {{"delete"}, "needs the id"},
        {{"edit", "x1"}, "needs the id"},
        {{"delete", "-1"}, "needs the id"},
        {{"edit", id, "--rating", "9"}, "--rating"},
        {{"edit", id, "--title", ""}, "--title"},
        {{"edit", id, "--lent-to", "Anna"}, "together"},
        {{"delete", id, "--year", "1"}, "unknown option"},
        {{"edit", id, "--description", tooLong}, "zu lang"},
        {{"add", "--title", "Lang", "--description", tooLong}, "zu lang"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--folder", dir};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Tool(args);
        // A refusal has a fixed form: status 2, nothing on standard output, exactly one line on
        // standard error and a store that is the same byte for byte.
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(Store(), before) << c.message;
    }
}

// Ids of master-data entries name an existing entry of the option's kind, person ids an
// existing person; anything else is refused before the store is touched. Built-in entries:
// 1 and 24 genres, 34 an owner, 35 a location, 36 a medium, 41 a language.
TEST_F(EditTest, ReferenceOptionsNeedExistingEntriesOfTheirKind)
{
    ASSERT_EQ(Tool({"--folder", dir, "init"}).status, 0);
    const Result added = Tool({"--folder", dir, "add-person", "--name", "Fritz Lang", "--role", "0"});
    // Cut at the line end rather than after one character, because init has already used up the
    // low ids for the built-in entries.
    const std::string person = added.out.substr(0, added.out.find('\n'));
    const std::string id = Add({"--title", "Film"});
    const std::string before = Store();
    const struct
    {
        std::vector<std::string> args;
        // The complete error text after the program name. Ids that do not exist and ids of another
        // kind get different endings. In "1,41" the first id is a valid genre, yet the second one
        // makes the whole list fail. For persons, 1 counts as not existing although it is a
        // built-in genre.
        std::string message;
    } refused[] = {
        {{"add", "--title", "X", "--owner", "77777"}, "--owner needs the id of an owner: 77777 does not exist"},
        {{"edit", id, "--genres", "999"}, "--genres needs the id of a genre: 999 does not exist"},
        {{"add", "--title", "X", "--persons", "1"}, "--persons needs ids of persons: 1 does not exist"},
        {{"edit", id, "--persons", person + ",77777"}, "--persons needs ids of persons: 77777 does not exist"},
        {{"edit", id, "--medium", "24"}, "--medium needs the id of a medium: 24 is a genre"},
        {{"edit", id, "--genres", "1,41"}, "--genres needs the id of a genre: 41 is a language"},
        {{"edit", id, "--languages", "36"}, "--languages needs the id of a language: 36 is a medium"},
        {{"edit", id, "--location", "34"}, "--location needs the id of a location: 34 is an owner"},
        {{"add", "--title", "X", "--owner", "35"}, "--owner needs the id of an owner: 35 is a location"},
    };
    for (const auto& c : refused) {
        std::vector<std::string> args = {"--folder", dir};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Tool(args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        // Compared as a whole, so the wording, the article before the kind and the single line end
        // are all fixed by this test.
        EXPECT_EQ(r.err, "flimo3-tool: " + c.message + "\n");
        EXPECT_EQ(Store(), before) << c.message;
    }

    // Entries of the right kind, and 0 for no medium, owner or location, are taken.
    const Result taken = Tool({"--folder", dir, "edit", id, "--medium", "0", "--owner", "34", "--location", "35",
                               "--genres", "1,24", "--languages", "41", "--persons", person});
    // Shows that the refusals above come from the ids and not from the options themselves, since
    // the same options pass with fitting entries.
    EXPECT_EQ(taken.status, 0) << taken.err;
    EXPECT_EQ(Row(id)[10], "1,24");
    EXPECT_EQ(Tool({"--folder", dir, "check"}).status, 0);
}

// Damaged store files: check reports each damage with exit 1; list and check never crash.
TEST_F(EditTest, CheckAndListOnDamagedStores)
{
    // Block size of the store file. The offsets below are block number times kBlock plus a byte
    // within the block's head, as in 5 * kBlock + 1 = 1281.
    constexpr size_t kBlock = 256;
    // Film 1: blocks 1-2, film 2: block 3, film 3: blocks 4-6, film 4: block 7.
    for (const size_t length : {300, 10, 600, 10})
        Add({"--title", "T", "--description", std::string(length, 'd')});
    const std::string clean = Store();
    // The films take 2 + 1 + 3 + 1 = 7 blocks behind block 0, which makes 8 * 256 = 2048 bytes.
    // The damage below aims at fixed blocks, so the test stops here if the layout differs.
    ASSERT_EQ(clean.size(), 8 * kBlock);
    ASSERT_EQ(Tool({"--folder", dir, "check"}).status, 0);

    // Takes the bytes by value and returns the changed copy, so clean stays intact and calls can
    // be nested to change several bytes.
    auto set = [](std::string bytes, size_t at, char value) {
        bytes[at] = value;
        return bytes;
    };
    const struct
    {
        const char* name;
        // The cases change these bytes of a block's head: 0 used, 1 sequence number, 2 run length,
        // 3 type, 4 id. Cutting at 5 * kBlock keeps blocks 0 to 4, so film 3 has only the first of
        // its three blocks. The stray block is film 2's block 3, changed to carry id 3, sequence
        // number 1 and run length 3, so it looks like a middle part of film 3 standing before that
        // film's start in block 4.
        std::string bytes;
        // Text that check must print somewhere in its report; other findings may stand beside it.
        const char* finding;
    } cases[] = {
        {"continuation with another id", set(clean, 2 * kBlock + 4, 9), "disagrees"},
        {"continuation with wrong sequence", set(clean, 5 * kBlock + 1, 7), "disagrees"},
        {"continuation with another run length", set(clean, 6 * kBlock + 2, 2), "disagrees"},
        {"continuation of another type", set(clean, 2 * kBlock + 3, 17), "disagrees"},
        {"run start with a sequence number", set(clean, 3 * kBlock + 1, 1), "sequence number"},
        {"run length past the end", set(clean, 7 * kBlock + 2, 9), "ends past the file"},
        {"run length zero", set(clean, 3 * kBlock + 2, 0), "run length 0"},
        {"truncated last block", clean.substr(0, 7 * kBlock + 100), "not a whole number of blocks"},
        {"run cut by the end of the file", clean.substr(0, 5 * kBlock), "ends past the file"},
        {"unknown type", set(clean, 3 * kBlock + 3, 99), "unknown entity type"},
        {"id above the counter", set(clean, 3 * kBlock + 4, 50), "not below"},
        {"used byte 2", set(clean, 3 * kBlock, 2), "used byte"},
        {"stray block before its run", set(set(set(clean, 3 * kBlock + 4, 3), 3 * kBlock + 1, 1), 3 * kBlock + 2, 3),
         "cannot be loaded"},
        // A one-block film that claims two blocks: its fields end before the second one.
        {"fields end before the run length", clean.substr(0, 7 * kBlock) +
                                                 set(set(clean.substr(7 * kBlock, kBlock), 2, 2), 2, 2) +
                                                 set(set(set(clean.substr(7 * kBlock, kBlock), 1, 1), 2, 2), 8, 0),
         "before the 2 blocks"},
    };
    for (const auto& c : cases) {
        TempFolder::write(dir + "daten/flimo3.vdt", c.bytes);
        const Result check = Tool({"--folder", dir, "check"});
        // Status 1 and not 2: a damaged store is a result that check reports, not a failure of the
        // command.
        EXPECT_EQ(check.status, 1) << c.name << "\n" << check.out << check.err;
        EXPECT_NE(check.out.find(c.finding), std::string::npos) << c.name << "\n" << check.out;
        const Result list = Tool({"--folder", dir, "list"});
        // Depending on the damage, list may still print films or give up; both are accepted, as
        // long as it ends with one of its regular codes.
        EXPECT_TRUE(list.status == 0 || list.status == 2) << c.name;
    }

    // Random damage to the heads: whatever it is, both commands end normally.
    std::mt19937 random(5);
    for (int round = 0; round < 40; ++round) {
        // Each round starts from the undamaged bytes, so damage does not pile up. Three hits
        // follow, each on one of the first 8 bytes of a block from 1 to 7; block 0 is left alone.
        std::string bytes = clean;
        for (int i = 0; i < 3; ++i)
            bytes[(1 + random() % 7) * kBlock + random() % 8] = static_cast<char>(random());
        // Rounds 0, 5, 10 and so on also cut the file at a random length from 0 to 2047, mostly in
        // the middle of a block.
        if (round % 5 == 0)
            bytes.resize(random() % bytes.size());
        TempFolder::write(dir + "daten/flimo3.vdt", bytes);
        for (const char* command : {"check", "list"}) {
            const Result r = Tool({"--folder", dir, command});
            EXPECT_GE(r.status, 0) << command << " crashed in round " << round;
            EXPECT_LE(r.status, 2) << command << " in round " << round;
        }
    }
}

// A file in the store's place that is not a store is never written: the commands that
// write exit 2 with one line, the readers end normally.
TEST_F(EditTest, FileThatIsNotAStoreIsNeverWritten)
{
    Add({"--title", "Film"});
    std::string text = "#!/bin/sh\necho not a store\n";
    // Makes the file 27 + 768 = 795 bytes long, so it holds three full blocks and a rest and
    // cannot be turned away merely for being shorter than a block.
    text += std::string(3 * 256, 'x');
    TempFolder::write(dir + "daten/flimo3.vdt", text);
    const struct
    {
        std::vector<std::string> args;
        // The readers differ: list finds no films and succeeds, while check reports the file as
        // damaged.
        int status;
    } cases[] = {
        {{"add", "--title", "X"}, 2},
        {{"add-person", "--name", "N", "--role", "1"}, 2},
        {{"edit", "1", "--year", "3"}, 2},
        {{"delete", "1"}, 2},
        {{"list"}, 0},
        {{"check"}, 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--folder", dir};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Tool(args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << "\n" << r.out << r.err;
        if (c.status == 2) {
            EXPECT_EQ(r.out, "") << c.args[0];
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
        // Checked after every command, the readers included, and against the full text, so even
        // one changed byte would be noticed.
        EXPECT_EQ(Store(), text) << c.args[0];
    }
}

// A store that another workstation holds past the lock wait cannot be read to its end: a
// command that reads it fails with one line instead of printing part of the catalogue.
TEST_F(EditTest, StoreHeldElsewhereFailsInsteadOfListingPart)
{
    const std::string id = Add({"--title", "Film"});
    SharedFile other;
    ASSERT_TRUE(other.Open(dir + "daten/flimo3.vdt"));
    // The range of 2^40 bytes reaches far past the end of the file, so it covers whatever part of
    // the store a command wants to lock.
    ASSERT_TRUE(other.LockRange(0, int64_t(1) << 40));
    const std::vector<std::string> commands[] = {{"list"}, {"list", "--names"}, {"pdf", "list", dir + "l.pdf"}};
    for (const auto& command : commands) {
        std::vector<std::string> args = {"--folder", dir};
        args.insert(args.end(), command.begin(), command.end());
        const Result r = Tool(args);
        EXPECT_EQ(r.status, 2) << command[0] << "\n" << r.out << r.err;
        // Rows must not be printed before the whole store has been read, or a script could take a
        // part for the complete list.
        EXPECT_EQ(r.out, "") << command[0];
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("could not be read"), std::string::npos) << r.err;
    }
    // The pdf command must not leave an output file behind when reading fails.
    EXPECT_FALSE(std::ifstream(dir + "l.pdf").good());
    // Has to come before Row, which runs list and would fail as well while the lock is held. The
    // film is then found again, so the failed commands did no harm.
    ASSERT_TRUE(other.UnlockRange(0, int64_t(1) << 40));
    EXPECT_FALSE(Row(id).empty());
}

// Four processes at once: two add films of 1 to 5 blocks, two edit films of their own
// between 1 and 5 blocks. Afterwards every film holds what was last written for it.
TEST_F(EditTest, ProcessesAddingAndEditingAtOnceLoseNothing)
{
    constexpr int kOperations = 150;
    constexpr int kOwnFilms = 5;
    // Description lengths of 1 to 5 blocks.
    auto length = [](std::mt19937& random) { return static_cast<size_t>(random() % 1150); };
    // Filled before the fork, so each child inherits the ids in its own copy of the memory.
    std::vector<std::string> own[2];
    for (int editor = 0; editor < 2; ++editor)
        for (int i = 0; i < kOwnFilms; ++i)
            own[editor].push_back(Add({"--title", "E" + std::to_string(editor) + "-" + std::to_string(i)}));

    std::vector<pid_t> children;
    for (int p = 0; p < 4; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // A seed of its own for each process; with a shared one, both adders would write the
            // same sequence of lengths.
            std::mt19937 random(100 + p);
            // What this process wrote last, per film: id, title, description.
            std::map<std::string, std::pair<std::string, std::string>> last;
            for (int i = 0; i < kOperations; ++i) {
                const std::string title = "P" + std::to_string(p) + "-" + std::to_string(i);
                // One letter repeated, chosen by the round (27 gives b), so a description mixed
                // from two writes would not match.
                const std::string description(length(random), static_cast<char>('a' + (i % 26)));
                if (p < 2) {
                    const Result r = Tool({"--folder", dir, "add", "--title", title, "--description", description});
                    // A child cannot report through GoogleTest, so it passes the failure on in its
                    // exit code: 12 is an add that ended with 2, 22 an edit that did. _exit also
                    // keeps the child from returning into the test run and from running the
                    // fixture's destructors.
                    if (r.status != 0)
                        _exit(10 + r.status);
                    last[r.out.substr(0, r.out.find('\n'))] = {title, description};
                } else {
                    // Process 2 edits the films in own[0] and process 3 those in own[1]. As no
                    // film has two writers, the last value of each is known without any order
                    // between the processes.
                    const std::string& id = own[p - 2][random() % kOwnFilms];
                    const Result r =
                        Tool({"--folder", dir, "edit", id, "--title", title, "--description", description});
                    if (r.status != 0)
                        _exit(20 + r.status);
                    last[id] = {title, description};
                }
            }
            // The map exists only in the child's memory, so it goes to the parent as a file of
            // tab-separated lines, which Rows can split like the output of list.
            std::string expected;
            for (const auto& [id, film] : last)
                expected += id + "\t" + film.first + "\t" + film.second + "\n";
            TempFolder::write(dir + "expected" + std::to_string(p), expected);
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        // False when a signal ended the child; the exit code has a meaning only when this holds.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }

    std::map<std::string, std::vector<std::string>> listed;
    const auto rows = Rows(Tool({"--folder", dir, "list"}).out);
    // Row 0 is not a film, so counting starts at 1. emplace refuses a key it already has, which
    // reveals an id given to two films.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_TRUE(listed.emplace(rows[i][0], rows[i]).second) << "id listed twice: " << rows[i][0];
    // 2 * 5 films from the setup and 2 * 150 added ones make 310; fewer means that one process
    // overwrote what another had added.
    EXPECT_EQ(listed.size(), 2u * kOwnFilms + 2u * kOperations);
    size_t checked = 0;
    for (int p = 0; p < 4; ++p) {
        for (const auto& row : Rows(TempFolder::read(dir + "expected" + std::to_string(p)))) {
            // A description of length 0 must still give a third, empty field, since row[2] is read
            // below.
            ASSERT_EQ(row.size(), 3u);
            const auto it = listed.find(row[0]);
            ASSERT_NE(it, listed.end()) << "film " << row[0] << " is lost";
            EXPECT_EQ(it->second[2], row[1]) << "film " << row[0];
            EXPECT_EQ(it->second[21], row[2]) << "film " << row[0];
            ++checked;
        }
    }
    // Also requires that both editors wrote each of their five films at least once, because a film
    // never edited is missing from the expected files.
    EXPECT_EQ(checked, 2u * kOperations + 2u * kOwnFilms);
    const Result check = Tool({"--folder", dir, "check"});
    EXPECT_EQ(check.status, 0) << check.out;
}

} // namespace
