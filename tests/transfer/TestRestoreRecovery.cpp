/*
 * Checks that a restore cut off at any point ends, after recovery, as the whole old catalogue or
 * the whole new one, and that temporary files are cleared without touching live ones. The fixture
 * points the program at a temporary folder; the tests fill it from a map of paths to contents,
 * call the restore, the recovery or the command-line tool, and compare the folder with a second
 * map. Because the comparison covers the complete data and covers folders, a forgotten journal or
 * temporary file fails a test just as a wrong content does.
 */
#include "catalogue/Folders.h"
#include "platform/Messages.h"
#include "platform/TemporaryNames.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"
#include "tool/ToolRunner.h"
#include "transfer/Backup.h"
#include "transfer/RestoreRecovery.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;
using Outcome = RestoreRecovery::Outcome;

// Every file of the data and covers folders by its path below the program folder.
Files FilesOf(const std::string& root)
{
    // An entry that is not a regular file, such as a directory, is kept as "<other>", so something
    // unexpected still shows up in a comparison. The root has to end in a separator, since the
    // folder name is appended to it directly.
    Files files;
    for (const char* sub : {"daten", "bilder"})
        for (const auto& e : fs::directory_iterator(root + sub))
            files[std::string(sub) + "/" + e.path().filename().string()] =
                e.is_regular_file() ? TempFolder::read(e.path().string()) : std::string("<other>");
    return files;
}

// Makes the two folders hold exactly the given files. Emptying them first keeps one round or case
// from seeing what the one before it left behind.
void PutFiles(const std::string& root, const Files& files)
{
    for (const char* sub : {"daten", "bilder"})
        for (const auto& e : fs::directory_iterator(root + sub))
            fs::remove_all(e.path());
    for (const auto& [path, content] : files)
        TempFolder::write(root + path, content);
}

// The pid of a process that has ended.
pid_t EndedProcess()
{
    // The child has to be waited for: until then it stays in the process table as a zombie and its
    // pid would still count as existing. It leaves by _exit so that it does not run the test
    // program's exit handlers or flush its buffers a second time.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Cuts the tag at its last hyphen, so a host name that has hyphens itself stays whole:
// "my-pc-4711" gives "my-pc".
std::string HostOfThisTag()
{
    const std::string tag = TemporaryOwnerTag();
    return tag.substr(0, tag.rfind('-'));
}

void MakeOld(const std::string& path)
{
    // Both times go back three days, 259200 seconds. It has to be called after the file is
    // written, as writing sets the modification time to now.
    struct utimbuf times = {};
    times.actime = times.modtime = ::time(nullptr) - 3 * 24 * 60 * 60;
    ::utime(path.c_str(), &times);
}

// The program folder, store path, message sink and stop step are global, so SetUp points them at
// this test and TearDown puts them back for the next one.
class RestoreRecoveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program folder comes first, because the folders and the data path below are derived
        // from it.
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        // Answers each message with OK, so that no test waits for a user.
        SetMessageSink([](const std::string&, unsigned) { return static_cast<int>(IDOK); });
    }
    void TearDown() override
    {
        // The stop step outlives the test object; a value left behind would cut off a restore in a
        // later test.
        StopRestoreAfterStep(0);
        SetMessageSink(nullptr);
        TheStore().Close();
        TheStore().ReleaseFile();
        TheStore().SetPath("daten.vdt");
        SetProgramFolder("");
    }

    TempFolder folder;
    // Lies outside the program folder, so archives are not part of what is restored or compared,
    // and a link into it counts as a link to the outside.
    TempFolder archives;
};

// Runs the same restore again and again, stopped one step later each time, until a run gets
// through. In this way each intermediate state is tried without the test knowing how many steps
// there are.
TEST_F(RestoreRecoveryTest, RestoreStoppedAfterAnyStepEndsAsTheOldOrTheNewCatalogue)
{
    const Files before = {{"daten/flimo3.vdt", "OLD STORE"},
                          {"daten/data.ini", "[GLOBAL]\r\nNummer=1\r\n"},
                          {"bilder/dvd1.jpg", "old cover 1"},
                          {"bilder/keep.jpg", "not in the archive"}};
    const Files restored = {{"daten/flimo3.vdt", "NEW STORE"},
                            {"daten/data.ini", "[GLOBAL]\r\nNummer=2\r\n"},
                            {"bilder/dvd1.jpg", "new cover 1"},
                            {"bilder/dvd2.jpg", "new cover 2"}};
    // The archive is made from the new state; each round then puts the old state back before it
    // restores.
    PutFiles(folder.path(), restored);
    const std::string archive = archives.file("new.bk3");
    ASSERT_TRUE(WriteArchive(BuildBackupList(), archive));
    // A restore leaves alone a cover that the archive does not hold, so keep.jpg belongs to the
    // expected new state as well.
    Files after = restored;
    after["bilder/keep.jpg"] = "not in the archive";

    // Both ends must occur at least once. Otherwise a recovery that only ever rolled back, or only
    // ever completed, would pass.
    bool sawOld = false, sawNew = false;
    for (int step = 1;; ++step) {
        SCOPED_TRACE("stopped after step " + std::to_string(step));
        PutFiles(folder.path(), before);
        StopRestoreAfterStep(step);
        Failure error;
        const bool finished = RestoreArchive(archive, &error);
        StopRestoreAfterStep(0);
        // No stop was reached, so the restore has fewer steps than this and all states have been
        // tried.
        if (finished) {
            EXPECT_EQ(FilesOf(folder.path()), after);
            break;
        }
        // Keeps the loop from running forever if the restore fails for a reason other than the
        // stop.
        ASSERT_LT(step, 50) << "the restore never finishes";
        // Until the recovery, no store is made in place of one that is set aside.
        if (!fs::exists(DataPath("flimo3.vdt"))) {
            EXPECT_FALSE(TheStore().Open());
            EXPECT_FALSE(fs::exists(DataPath("flimo3.vdt")));
        }
        const RestoreRecovery recovery = RecoverProgramFolder();
        const Files now = FilesOf(folder.path());
        if (recovery.outcome == Outcome::RolledBack) {
            EXPECT_EQ(now, before);
            sawOld = true;
        } else {
            EXPECT_EQ(recovery.outcome, Outcome::Completed);
            EXPECT_EQ(now, after);
            sawNew = true;
        }
        EXPECT_FALSE(recovery.report.line.empty());
        EXPECT_FALSE(recovery.report.message.empty());
        // The user is told once.
        EXPECT_EQ(RecoverProgramFolder().outcome, Outcome::None);
    }
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}

// A journal as the restore writes it once all new files are written.
std::string Journal(const std::vector<std::array<std::string, 4>>& replaces, bool complete = true)
{
    // The fields of a line are the folder (0 for daten, 1 for bilder), the target name, the new
    // file and the old file set aside. The first entry of the test below becomes "replace, 0,
    // flimo3.vdt, .restore-h-1-1, .restore-h-1-1a", parted by tabs.
    std::string text = "flimo3 restore journal 1\n";
    for (const auto& r : replaces)
        text += "replace\t" + r[0] + "\t" + r[1] + "\t" + r[2] + "\t" + r[3] + "\n";
    return text + (complete ? "end\n" : "");
}

TEST_F(RestoreRecoveryTest, RecoveryFinishesOrUndoesWhatTheJournalNames)
{
    const std::string entry = Journal({{"0", "flimo3.vdt", ".restore-h-1-1", ".restore-h-1-1a"},
                                       {"1", "dvd1.jpg", ".restore-h-1-2", ".restore-h-1-2a"}});
    // The expected files are the complete content of both folders, so the journal and the .restore
    // files must be gone after either outcome.
    struct Case
    {
        const char* what;
        Files files;
        Outcome outcome;
        Files expected;
    };
    // With a complete journal, recovery goes forward as long as each target is in place or its new
    // file is still there. In the third case the store has neither, so the cover that was already
    // replaced goes back too; otherwise an old store would stand beside a new cover.
    const Case cases[] = {
        {"store moved aside, nothing renamed yet (no hard links)",
         {{"daten/restore.journal", entry},
          {"daten/.restore-h-1-1", "NEW"},
          {"daten/.restore-h-1-1a", "OLD"},
          {"bilder/.restore-h-1-2", "new cover"},
          {"bilder/dvd1.jpg", "old cover"}},
         Outcome::Completed,
         {{"daten/flimo3.vdt", "NEW"}, {"bilder/dvd1.jpg", "new cover"}}},
        {"store replaced, cover not yet",
         {{"daten/restore.journal", entry},
          {"daten/flimo3.vdt", "NEW"},
          {"daten/.restore-h-1-1a", "OLD"},
          {"bilder/.restore-h-1-2", "new cover"},
          {"bilder/dvd1.jpg", "old cover"},
          {"bilder/.restore-h-1-2a", "old cover"}},
         Outcome::Completed,
         {{"daten/flimo3.vdt", "NEW"}, {"bilder/dvd1.jpg", "new cover"}}},
        {"a new file lost and its target gone: the old files go back",
         {{"daten/restore.journal", entry},
          {"daten/.restore-h-1-1a", "OLD"},
          {"bilder/dvd1.jpg", "new cover"},
          {"bilder/.restore-h-1-2a", "old cover"}},
         Outcome::RolledBack,
         {{"daten/flimo3.vdt", "OLD"}, {"bilder/dvd1.jpg", "old cover"}}},
        {"journal without its end: nothing was replaced",
         {{"daten/restore.journal", "flimo3 restore journal 1\nnew\t0\t.restore-h-1-1\nnew\t1\t.restore-h-1-2\n"},
          {"daten/flimo3.vdt", "OLD"},
          {"daten/.restore-h-1-1", "NE"},
          {"bilder/.restore-h-1-2", "new cover"},
          {"bilder/dvd1.jpg", "old cover"}},
         Outcome::RolledBack,
         {{"daten/flimo3.vdt", "OLD"}, {"bilder/dvd1.jpg", "old cover"}}},
        {"a damaged journal removes nothing it does not own",
         {{"daten/restore.journal", "flimo3 restore journal 1\nnew\t0\t../flimo3.vdt\n"},
          {"daten/flimo3.vdt", "OLD"}},
         Outcome::RolledBack,
         {{"daten/flimo3.vdt", "OLD"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutFiles(folder.path(), c.files);
        const RestoreRecovery recovery = RecoverProgramFolder();
        EXPECT_EQ(recovery.outcome, c.outcome);
        EXPECT_EQ(FilesOf(folder.path()), c.expected);
    }
}

TEST_F(RestoreRecoveryTest, StoreIsNeverCreatedOverOneSetAside)
{
    // Each leftover is tried alone: a journal, or an old file set aside, is enough to keep the
    // store from being created.
    for (const char* leftover : {"daten/restore.journal", "daten/.restore-h-1-1a"}) {
        SCOPED_TRACE(leftover);
        PutFiles(folder.path(), {{leftover, "x"}});
        TheStore().ReleaseFile();
        EXPECT_FALSE(TheStore().Open());
        EXPECT_FALSE(fs::exists(DataPath("flimo3.vdt")));
    }
    // With the leftovers gone the same call does create the store, which shows that they were the
    // reason for the refusals above.
    PutFiles(folder.path(), {});
    ASSERT_TRUE(TheStore().Open());
    TheStore().Close();
    EXPECT_TRUE(fs::exists(DataPath("flimo3.vdt")));
}

TEST_F(RestoreRecoveryTest, LeftoversOfEndedProcessesGoAndAreNeverArchived)
{
    // Both tags name this computer and differ in the process: one has ended, the other is this
    // test itself.
    const std::string host = HostOfThisTag();
    const std::string ended = host + "-" + std::to_string(EndedProcess());
    const std::string running = TemporaryOwnerTag();
    struct Case
    {
        std::string path;
        bool old; // untouched for days
        bool removed;
    };
    // For a file of this computer the process decides and age plays no part. A process of another
    // computer cannot be looked up here, and a name without a tag tells of none, so for these age
    // decides.
    const Case cases[] = {
        {"bilder/.restore-" + ended + "-1", false, true},
        {"bilder/.restore-" + running + "-1", false, false},
        {"bilder/.download-" + ended + "-Ab12Cd", false, true},
        {"bilder/.download-" + running + "-Ab12Cd", false, false},
        // Another computer's file may be written right now; only an old one goes.
        {"bilder/.download-otherhost-" + std::to_string(::getpid()) + "-Ab12Cd", false, false},
        {"bilder/.download-otherhost-1-Xy12Zz", true, true},
        {"bilder/.download-Xy12Zz", false, false},
        {"bilder/.download-Xy12Zq", true, true},
        {"daten/.data.ini." + ended + "-Ab12Cd", false, true},
        {"daten/.restore-" + ended + "-7a", false, true},
        {"backup/.AutoBackup.bk3.part-" + ended + "-0", false, true},
        // Covers and data files stay, however old.
        {"bilder/dvd1.jpg", true, false},
        {"daten/data.ini", true, false},
    };
    for (const Case& c : cases) {
        TempFolder::write(ProgramPath(c.path), "x");
        if (c.old)
            MakeOld(ProgramPath(c.path));
    }
    // Taken before the recovery, while the temporary files still exist; afterwards their absence
    // from the list would prove nothing.
    const std::vector<std::string> list = BuildBackupList();
    for (const Case& c : cases)
        if (c.path.rfind("bilder/.", 0) == 0)
            EXPECT_EQ(std::find(list.begin(), list.end(), c.path), list.end()) << c.path;

    // Without a journal there is no restore to report, yet the leftovers are cleared all the same.
    const RestoreRecovery recovery = RecoverProgramFolder();
    EXPECT_EQ(recovery.outcome, Outcome::None);
    EXPECT_TRUE(recovery.report.line.empty());
    int removed = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(fs::exists(ProgramPath(c.path)), !c.removed) << c.path;
        removed += c.removed ? 1 : 0;
    }
    // The count has to match as well, so nothing beyond the listed files was removed or counted.
    EXPECT_EQ(recovery.leftoversRemoved, removed);
}

TEST_F(RestoreRecoveryTest, BackupLeavesOutLinksToFilesOutsideTheProgramFolder)
{
    TempFolder::write(DataPath("flimo3.vdt"), "STORE");
    TempFolder::write(CoverPath("dvd1.jpg"), "COVER");
    TempFolder::write(archives.file("secret.txt"), "SECRET");
    fs::create_symlink(archives.file("secret.txt"), CoverPath("outside.jpg"));
    // A link that stays inside the program folder is archived with the content it leads to, here
    // the five bytes of "COVER".
    fs::create_symlink(CoverPath("dvd1.jpg"), CoverPath("inside.jpg"));
    std::vector<std::string> skipped;
    const std::string path = archives.file("a.bk3");
    ASSERT_TRUE(WriteArchive(BuildBackupList(), path, &skipped));
    EXPECT_EQ(skipped, std::vector<std::string>{"bilder/outside.jpg"});
    EXPECT_TRUE(SkippedAsLink(skipped[0]));
    // Looks through the raw bytes too, in case the content got in under another name.
    EXPECT_EQ(TempFolder::read(path).find("SECRET"), std::string::npos);
    std::vector<ArchiveEntry> entries;
    std::string detail;
    ASSERT_EQ(CheckArchive(path, entries, detail), ArchiveProblem::None) << detail;
    std::map<std::string, uint32_t> lengths;
    for (const ArchiveEntry& e : entries)
        lengths[e.name] = e.length;
    // A missing name would be inserted with length 0 here and fail as well; for the file that must
    // be absent, count is used because it inserts nothing.
    EXPECT_EQ(lengths["inside.jpg"], 5u);
    EXPECT_EQ(lengths.count("outside.jpg"), 0u);

    // The tool names the skipped link in its output but still ends with status 0, as the backup
    // itself succeeded.
    const Result r = Tool({"--folder", folder.path(), "backup", archives.file("b.bk3")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("bilder/outside.jpg\t-\tskipped: symbolic link to a file outside the program folder"),
              std::string::npos)
        << r.out;
}

TEST_F(RestoreRecoveryTest, ToolFinishesAnUnfinishedRestoreSaysSoOnceAndRuns)
{
    // The journal names one cover only, whose new file is ready, so the recovery can complete it.
    PutFiles(folder.path(), {{"daten/restore.journal", Journal({{"1", "dvd1.jpg", ".restore-h-1-2", ".restore-h-1-2a"}})},
                             {"bilder/.restore-h-1-2", "new cover"},
                             {"bilder/dvd1.jpg", "old cover"}});
    Result r = Tool({"--folder", folder.path(), "list"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The notice goes to the error output. The list on standard output still begins with its
    // heading, so a script reading it is not disturbed.
    EXPECT_NE(r.err.find("has been completed"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out.rfind("id\t", 0), 0u);
    EXPECT_EQ(TempFolder::read(CoverPath("dvd1.jpg")), "new cover");
    // The first run used up the journal, so the second has nothing to tell.
    r = Tool({"--folder", folder.path(), "list"});
    EXPECT_EQ(r.err, "");

    // A journal the tool cannot act on keeps it from making a new store.
    PutFiles(folder.path(), {{"daten/.restore-h-1-1a", "OLD"}});
    // A directory under the journal's name cannot be read as a journal file. The old store is
    // still set aside, and a new one made now would take its place.
    fs::create_directory(DataPath("restore.journal"));
    r = Tool({"--folder", folder.path(), "add", "--title", "Neu"});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_FALSE(fs::exists(DataPath("flimo3.vdt")));
}

} // namespace
