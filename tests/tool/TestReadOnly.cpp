/*
 * Checks that a catalogue which cannot be written still answers reading commands, and that writing
 * commands are refused with one line saying so. SetUp fills the catalogue while it is writable,
 * records its listing and store bytes, and only then takes write access away or finds out whether
 * that is possible here. Run hides the difference between the two ways from the test body. After
 * all commands have run, the listing and the bytes are compared with the recorded ones.
 */
#include "tool/ToolRunner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How the catalogue is made read-only: the store file without write permission (which
// does not stop root), or the whole program folder on a read-only mount seen only by the
// tool's process (a private mount namespace, so nothing is left mounted).
enum class Way
{
    StoreFilePermission,
    ReadOnlyMount,
};

// Gives the command's exit status, or -1 when it did not end by exiting, for instance when a
// signal killed it. The wait status from std::system has to be decoded first: an exit with 2 is
// not returned as 2.
int Shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ReadOnlyTest : public ::testing::TestWithParam<Way>
{
protected:
    void SetUp() override
    {
        // All data, including the backup that the restore case needs, must be made before write
        // access is taken away.
        ASSERT_EQ(Tool({"--folder", dir, "init"}).status, 0);
        const Result added = Tool({"--folder", dir, "add", "--title", "Der Film", "--year", "1999"});
        ASSERT_EQ(added.status, 0) << added.err;
        filmId = added.out.substr(0, added.out.find('\n'));
        ASSERT_EQ(Tool({"--folder", dir, "add-person", "--name", "Anna", "--role", "1"}).status, 0);
        ASSERT_EQ(Tool({"--folder", dir, "backup", outside.file("before.bk3")}).status, 0);
        listed = Tool({"--folder", dir, "list"}).out;
        store = TempFolder::read(dir + "daten/flimo3.vdt");

        if (GetParam() == Way::StoreFilePermission) {
            const std::string path = dir + "daten/flimo3.vdt";
            ASSERT_EQ(chmod(path.c_str(), 0444), 0);
            // Opening for writing shows whether the permission bits bind this user at all. If the
            // open succeeds, the case would test a writable store, so the mode is put back and the
            // test skipped.
            const int fd = open(path.c_str(), O_RDWR);
            if (fd >= 0) {
                close(fd);
                chmod(path.c_str(), 0644);
                GTEST_SKIP() << "the store file can be written without write permission (running as root); "
                                "the read-only mount case covers read-only data";
            }
        } else {
            // The probe mounts the folder and then tries to create a file in it. The negation
            // makes the script succeed only if both mounts worked and the touch was refused. Any
            // other outcome skips the test.
            const std::string probe = MountPrefix() + "! touch " + Quote(dir + "probe") + " 2>/dev/null";
            if (Shell("unshare -m sh -c " + Quote(probe) + " 2>/dev/null") != 0)
                GTEST_SKIP() << "no private read-only mount here (unshare -m and mount need root)";
        }
    }

    // Runs after a skipped test as well. In the mount case the folder was read-only just inside
    // the child's namespace, so there is no mount to undo here.
    void TearDown() override { chmod((dir + "daten/flimo3.vdt").c_str(), 0644); }

    // Shell lines that mount the program folder read-only over itself.
    std::string MountPrefix() const
    {
        // The bind comes first so that the remount changes this one mount and not the whole file
        // system beneath it. The closing && keeps the command appended by the caller from running
        // if a mount failed.
        return "mount --bind " + Quote(dir) + " " + Quote(dir) + " && mount -o remount,bind,ro " + Quote(dir) +
               " " + Quote(dir) + " && ";
    }

    // Runs the tool on the read-only catalogue.
    Result Run(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"--folder", dir});
        if (GetParam() == Way::StoreFilePermission)
            return Tool(args);
        // The output files lie outside the catalogue, which the tool sees as read-only.
        TempFolder scratch;
        std::string tool = FLIMO_TOOL_PATH;
        for (const std::string& a : args)
            tool += " " + Quote(a);
        const std::string outFile = scratch.file("out");
        const std::string errFile = scratch.file("err");
        Result r;
        // Two shells read this line, so it is quoted twice: the arguments for the inner sh, then
        // the whole script for the outer one. With exec the tool takes the inner shell's place,
        // and its exit status comes back as the status of the command.
        r.status = Shell("unshare -m sh -c " + Quote(MountPrefix() + "exec " + tool) + " >" + Quote(outFile) +
                         " 2>" + Quote(errFile));
        r.out = TempFolder::read(outFile);
        r.err = TempFolder::read(errFile);
        return r;
    }

    // The order matters: dir is initialised from folder, and members are initialised in the order
    // of their declaration.
    TempFolder folder;
    std::string dir = folder.path();
    // Stays writable in both cases, so backups and PDFs have somewhere to go and a refusal can
    // only come from the catalogue.
    TempFolder outside;
    std::string filmId;
    std::string listed;
    std::string store;
};

TEST_P(ReadOnlyTest, ReadingCommandsWorkAndWritingCommandsFailSayingReadOnly)
{
    TempFolder::write(outside.file("titles.txt"), "Noch ein Film\n");
    const struct
    {
        std::vector<std::string> args;
        int status;
        std::string shown; // in the output (status 0) or in the error line (status 2)
    } cases[] = {
        {{"list"}, 0, "Der Film"},
        {{"list", "--names"}, 0, "Der Film"},
        {{"groups"}, 0, "Abenteuer"},
        {{"persons"}, 0, "Anna"},
        {{"check"}, 0, "consistent"},
        {{"pdf", "list", outside.file("list.pdf")}, 0, ""},
        {{"backup", outside.file("copy.bk3")}, 0, "flimo3.vdt"},
        {{"add", "--title", "Neu"}, 2, "read-only"},
        {{"edit", filmId, "--year", "2000"}, 2, "read-only"},
        {{"delete", filmId}, 2, "read-only"},
        {{"add-person", "--name", "Bert", "--role", "0"}, 2, "read-only"},
        {{"generate", "--count", "2"}, 2, "read-only"},
        {{"import", outside.file("titles.txt")}, 2, "read-only"},
        {{"restore", outside.file("before.bk3")}, 2, "read-only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status == 0) {
            EXPECT_EQ(r.err, "");
            EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
    // The refused commands ran in between, so a partial write by one of them would show up in
    // either comparison.
    EXPECT_EQ(Run({"list"}).out, listed);
    EXPECT_EQ(TempFolder::read(dir + "daten/flimo3.vdt"), store);
    EXPECT_GT(TempFolder::read(outside.file("list.pdf")).size(), 0u);
}

// The names replace the default numbering of the two cases, so a skip or failure says which way it
// concerns.
INSTANTIATE_TEST_SUITE_P(Ways, ReadOnlyTest, ::testing::Values(Way::StoreFilePermission, Way::ReadOnlyMount),
                         [](const auto& info) {
                             return info.param == Way::StoreFilePermission ? std::string("StoreFilePermission")
                                                                           : std::string("ReadOnlyMount");
                         });

} // namespace
