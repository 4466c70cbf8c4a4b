/*
 * Exercises the backup archive from both ends: bytes built by hand are compared with what
 * WriteArchive produces or are fed to CheckArchive and the restore functions, and the last tests
 * drive the same paths through the command-line tool. The fixture gives each test its own program
 * folder and a separate archive folder, and points the process-wide folder setting, store path and
 * message sink at them for the duration of the test. Refused or failed operations are judged by
 * taking a snapshot of the program folder before and after and requiring both to be equal.
 */
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "platform/Messages.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"
#include "tool/ToolRunner.h"
#include "transfer/Backup.h"

#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Shifting takes the lowest byte first, so the result is little-endian whatever the byte order of
// the host: 900 (0x384) becomes 84 03 00 00.
std::string Le32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// A header as the archive format describes it, built here byte by byte.
std::string Header(const std::string& name, uint32_t length, uint32_t count, uint32_t folder,
                   uint32_t format = 16)
{
    // The name field is always 80 bytes, padded with zeros, so a header is 4 + 80 + 3 * 4 = 96
    // bytes. A name of 80 or more characters fills the field and leaves no terminating zero, which
    // one of the damaged archives below relies on.
    std::string nameField = name.substr(0, 80);
    nameField.resize(80, '\0');
    return Le32(format) + nameField + Le32(length) + Le32(count) + Le32(folder);
}

// Every file below a folder with its content, symbolic links and folders included by name.
std::map<std::string, std::string> Snapshot(const std::string& root)
{
    // Keys are full paths, so two snapshots can be compared only when taken of the same root.
    // Permissions and times are not recorded.
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        const std::string path = e.path().string();
        // is_regular_file follows links, so a link to a file is stored with the content of its
        // target. Whatever is not a regular file gets the marker, which makes an added or removed
        // empty folder show up in a comparison too.
        files[path] = e.is_regular_file() ? TempFolder::read(path) : std::string("<dir>");
    }
    return files;
}

// GoogleTest builds a new fixture for each test, so both temporary folders exist before SetUp and
// outlive TearDown. The settings changed in SetUp belong to the whole process and have to be put
// back by hand.
class BackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program folder has to be set first, because EnsureFolders and DataPath work relative
        // to it.
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        // Store failures are answered silently.
        SetMessageSink([](const std::string&, unsigned) { return static_cast<int>(IDOK); });
    }
    void TearDown() override
    {
        // Without this reset a later test in the same process would inherit the silent sink and a
        // store path inside a temporary folder that is about to go.
        SetMessageSink(nullptr);
        TheStore().SetPath("daten.vdt");
        SetProgramFolder("");
    }

    // The program folder's files for a small catalogue.
    void WriteSmallCatalogue()
    {
        // The explicit length of 11 keeps the zero byte in the middle; built from the bare literal
        // the string would end after "STORE". The zero shows that content is copied by length and
        // not as text.
        TempFolder::write(DataPath("flimo3.vdt"), std::string("STORE\0BYTES", 11));
        TempFolder::write(DataPath("data.ini"), "[GLOBAL]\r\nNummer=7\r\n");
        TempFolder::write(CoverPath("dvd1.jpg"), "JPEG");
    }

    TempFolder folder;
    // The archives of a test lie outside the program folder.
    TempFolder archives;
};

// Pins the format byte for byte: store, settings, then covers, each header carrying the total
// count 3, and folder number 0 for the data folder or 1 for the covers. The whole archive is 3 *
// 96 + 11 + 20 + 4 = 323 bytes.
TEST_F(BackupTest, ArchiveHoldsExactlyTheHeadersAndFiles)
{
    WriteSmallCatalogue();
    const std::string path = archives.file("a.bk3");
    ASSERT_TRUE(WriteArchive(BuildBackupList(), path));
    const std::string expected = Header("flimo3.vdt", 11, 3, 0) + std::string("STORE\0BYTES", 11) +
                                 Header("data.ini", 20, 3, 0) + "[GLOBAL]\r\nNummer=7\r\n" +
                                 Header("dvd1.jpg", 4, 3, 1) + "JPEG";
    EXPECT_EQ(TempFolder::read(path), expected);
}

TEST_F(BackupTest, ListLeavesOutThumbsAndFoldersAndMissingFilesGoInEmpty)
{
    // Both spellings are written because the name has to be recognised regardless of case.
    TempFolder::write(CoverPath("thumbs.db"), "x");
    TempFolder::write(CoverPath("THUMBS.DB"), "x");
    std::filesystem::create_directory(CoverPath("sub"));
    // The store and the settings are listed although neither file exists at this point; only
    // covers depend on what is found in the folder.
    EXPECT_EQ(BuildBackupList(), (std::vector<std::string>{"daten/flimo3.vdt", "daten/data.ini"}));

    // No store and no settings yet: two empty entries, each header announcing two.
    const std::string path = archives.file("empty.bk3");
    ASSERT_TRUE(WriteArchive(BuildBackupList(), path));
    EXPECT_EQ(TempFolder::read(path), Header("flimo3.vdt", 0, 2, 0) + Header("data.ini", 0, 2, 0));
}

TEST_F(BackupTest, NamesAnArchiveCannotHoldAreLeftOutAndListed)
{
    WriteSmallCatalogue();
    // With its extension the name has 84 characters, while the 80-byte field holds at most 79 and
    // a terminating zero.
    const std::string longName = std::string(80, 'n') + ".jpg";
    TempFolder::write(CoverPath(longName), "long");
    std::vector<std::string> skipped;
    const std::string path = archives.file("a.bk3");
    // Leaving a file out is not a failure: the call still returns true, and the caller learns of
    // it only through the list, which gives the name with its folder.
    ASSERT_TRUE(WriteArchive(BuildBackupList(), path, &skipped));
    EXPECT_EQ(skipped, std::vector<std::string>{"bilder/" + longName});
    std::vector<ArchiveEntry> entries;
    std::string detail;
    ASSERT_EQ(CheckArchive(path, entries, detail), ArchiveProblem::None) << detail;
    // The announced count must not include the skipped file. Had the headers said 4 with three
    // entries present, CheckArchive would have reported the archive as damaged.
    EXPECT_EQ(entries.size(), 3u);
}

TEST_F(BackupTest, FailedBackupRemovesItsArchiveAndSaysSo)
{
    WriteSmallCatalogue();
    // A folder in the archive's place cannot be written.
    const std::string path = archives.file("dir.bk3");
    std::filesystem::create_directory(path);
    Failure error;
    EXPECT_FALSE(WriteArchive(BuildBackupList(), path, nullptr, &error));
    // Failure carries two texts: a German message for the user and a single English line, which is
    // the one tests print on an unexpected failure.
    EXPECT_NE(error.message.find("Sicherung ist fehlgeschlagen"), std::string::npos);
    EXPECT_NE(error.line.find("nothing was written"), std::string::npos);
}

TEST_F(BackupTest, ArchiveOverOneOfItsOwnFilesIsRefused)
{
    WriteSmallCatalogue();
    // The link lies outside the program folder but leads to the store, so comparing path strings
    // would not be enough to notice that source and target are the same file.
    std::filesystem::create_symlink(DataPath("flimo3.vdt"), archives.file("link.bk3"));
    const auto before = Snapshot(folder.path());
    for (const std::string& path :
         {DataPath("flimo3.vdt"), DataPath("data.ini"), CoverPath("dvd1.jpg"), archives.file("link.bk3")}) {
        SCOPED_TRACE(path);
        Failure error;
        EXPECT_FALSE(WriteArchive(BuildBackupList(), path, nullptr, &error));
        EXPECT_NE(error.line.find("must not replace"), std::string::npos) << error.line;
        EXPECT_EQ(Snapshot(folder.path()), before);
    }
    // The link itself must survive as well, not be replaced by a regular file of that name.
    EXPECT_TRUE(std::filesystem::is_symlink(archives.file("link.bk3")));
}

TEST_F(BackupTest, FailedBackupKeepsAnOlderArchiveOfThatName)
{
    WriteSmallCatalogue();
    // Written before the limit is set, since 64 KiB would exceed it. The cover alone is four times
    // the 16 KiB allowed later, so the archive cannot be completed.
    TempFolder::write(CoverPath("big.jpg"), std::string(64 * 1024, 'p'));
    const std::string path = archives.file("old.bk3");
    TempFolder::write(path, "OLDER ARCHIVE");
    // A file size limit makes the write fail part-way (EFBIG instead of the signal).
    auto* const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit oldLimit;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    struct rlimit limit = oldLimit;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    limit.rlim_cur = 16 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    Failure error;
    // The result is kept and checked only after limit and signal handler are restored; an
    // assertion that returned from here would leave the rest of the process unable to write larger
    // files.
    const bool written = WriteArchive(BuildBackupList(), path, nullptr, &error);
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.line.empty());
    // The old content survives only if the new archive is completed elsewhere and then moved into
    // place, rather than written over the existing file.
    EXPECT_EQ(TempFolder::read(path), "OLDER ARCHIVE");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(archives.path()),
                            std::filesystem::directory_iterator()),
              1);

    // Without the limit the archive takes the older one's place.
    ASSERT_TRUE(WriteArchive(BuildBackupList(), path, nullptr, &error)) << error.line;
    std::vector<ArchiveEntry> entries;
    std::string detail;
    EXPECT_EQ(CheckArchive(path, entries, detail), ArchiveProblem::None) << detail;
}

TEST_F(BackupTest, RoundTripRestoresStoreSettingsAndCovers)
{
    Film first;
    first.title = "Vorher";
    ASSERT_TRUE(first.Insert(true));
    TempFolder::write(DataPath("data.ini"), "[GLOBAL]\r\nNummer=2\r\n");
    TempFolder::write(CoverPath("dvd1.jpg"), "COVER1");
    const std::string path = archives.file("round.bk3");
    ASSERT_TRUE(WriteArchive(BuildBackupList(), path));
    // Taken before the later inserts, so the restored store can be compared byte for byte with its
    // state at the time of the backup.
    const std::string storeBefore = TempFolder::read(DataPath("flimo3.vdt"));

    // Changes after the backup: more films, other settings, a changed and a new cover.
    for (const char* t : {"Nachher 1", "Nachher 2", "Nachher 3"}) {
        Film f;
        f.title = t;
        // The long text makes the store grow well beyond the backed-up file, so what the running
        // store remembers about its blocks no longer fits after the restore.
        f.description = std::string(2000, 'x');
        ASSERT_TRUE(f.Insert(true));
    }
    TempFolder::write(DataPath("data.ini"), "[GLOBAL]\r\nNummer=9\r\n");
    TempFolder::write(CoverPath("dvd1.jpg"), "CHANGED");
    TempFolder::write(CoverPath("dvd2.jpg"), "NEW");

    // Restored as another process would: the running store must notice the new file itself.
    Failure error;
    // Nothing here tells TheStore() about the replacement, neither a new SetPath nor a reload; the
    // checks below depend on it finding out alone.
    ASSERT_TRUE(RestoreArchive(path, &error)) << error.line;
    EXPECT_EQ(TempFolder::read(DataPath("flimo3.vdt")), storeBefore);
    EXPECT_EQ(TempFolder::read(DataPath("data.ini")), "[GLOBAL]\r\nNummer=2\r\n");
    EXPECT_EQ(TempFolder::read(CoverPath("dvd1.jpg")), "COVER1");
    // A restore replaces files; it deletes none.
    EXPECT_EQ(TempFolder::read(CoverPath("dvd2.jpg")), "NEW");
    // No temporary file is left behind.
    for (const auto& [p, content] : Snapshot(folder.path()))
        EXPECT_EQ(p.find(".restore-"), std::string::npos) << p;

    // The running store reads the restored file: one film, and a new film goes into free
    // blocks of the restored file, not where the old map had them.
    Film again;
    again.title = "Neu";
    // Inserting is the first access after the restore and the riskiest one: with an outdated block
    // map it would write to the wrong place and could spoil the restored film.
    ASSERT_TRUE(again.Insert(true));
    std::vector<std::string> titles;
    Film f;
    while (f.FindNext())
        titles.push_back(f.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Vorher", "Neu"}));
    Film loaded;
    // The id was given out before the backup and is valid again, because the restored file has the
    // same bytes as then.
    ASSERT_TRUE(loaded.Load(first.id));
    EXPECT_EQ(loaded.title, "Vorher");
}

TEST_F(BackupTest, RestoreSavesTheCurrentDataFirst)
{
    WriteSmallCatalogue();
    const std::string path = archives.file("other.bk3");
    // This archive holds the settings only, so the restore must replace that one file and leave
    // store and cover alone.
    TempFolder::write(path, Header("data.ini", 5, 1, 0) + "[NEW]");
    std::string autoBackup;
    Failure error;
    ASSERT_TRUE(RestoreWithAutoBackup(path, autoBackup, &error)) << error.line;
    EXPECT_EQ(TempFolder::read(DataPath("data.ini")), "[NEW]");
    // BackupPath() is asked after the backup was made and still gives the same name, so it is a
    // fixed path and not the next free one.
    EXPECT_EQ(autoBackup, BackupPath());
    // Restoring the automatic backup undoes the restore.
    ASSERT_TRUE(RestoreArchive(autoBackup, &error)) << error.line;
    EXPECT_EQ(TempFolder::read(DataPath("data.ini")), "[GLOBAL]\r\nNummer=7\r\n");
    EXPECT_EQ(TempFolder::read(DataPath("flimo3.vdt")), std::string("STORE\0BYTES", 11));
}

// An existing automatic backup is never overwritten here: the first call takes the fixed name, the
// second finds it in use and adds a number starting at 2.
TEST_F(BackupTest, SecondAutomaticBackupTakesANewName)
{
    WriteSmallCatalogue();
    EXPECT_EQ(MakeAutoBackup(), BackupPath());
    EXPECT_EQ(MakeAutoBackup(), folder.file("backup/AutoBackup2.bk3"));
}

// Hostile and damaged archives: each is refused before anything changes.
struct BadArchive
{
    // Names the case in the failure output through SCOPED_TRACE, since all cases share one loop.
    const char* what;
    std::string bytes;
    ArchiveProblem problem;
};

TEST_F(BackupTest, HostileAndDamagedArchivesChangeNothing)
{
    // Two sound entries, used as the base for the cut archive: 96 + 3 + 50 = 149 bytes keep the
    // first entry whole and 50 of the 96 bytes of the second header.
    const std::string good = Header("flimo3.vdt", 3, 2, 0) + "abc" + Header("dvd1.jpg", 2, 2, 1) + "xy";
    // Several cases put the fault in the second entry, so the whole archive has to be checked
    // before the first file is written. The expected values also fix how faults are told apart: an
    // empty file counts as a wrong format, a header cut short as damage, and a name using the
    // prefix of the restore's own temporary files as unsafe.
    const std::vector<BadArchive> cases = {
        {"parent folder", Header("../evil.txt", 3, 1, 0) + "abc", ArchiveProblem::UnsafeName},
        {"parent folder in covers", Header("dvd1.jpg", 1, 2, 1) + "a" + Header("..", 1, 2, 1) + "b",
         ArchiveProblem::UnsafeName},
        {"absolute name", Header("/tmp/flimo-evil", 3, 1, 0) + "abc", ArchiveProblem::UnsafeName},
        {"backslash", Header("..\\evil", 3, 1, 1) + "abc", ArchiveProblem::UnsafeName},
        {"drive", Header("C:evil", 3, 1, 1) + "abc", ArchiveProblem::UnsafeName},
        {"control character", Header("a\nb", 3, 1, 0) + "abc", ArchiveProblem::UnsafeName},
        {"empty name", Header("", 3, 1, 0) + "abc", ArchiveProblem::UnsafeName},
        {"name without end", Header(std::string(80, 'a'), 3, 1, 0) + "abc", ArchiveProblem::UnsafeName},
        {"fewer entries than announced",
         Header("flimo3.vdt", 3, 3, 0) + "abc" + Header("data.ini", 1, 3, 0) + "i", ArchiveProblem::Damaged},
        {"length past the end", Header("flimo3.vdt", 3, 2, 0) + "abc" + Header("dvd1.jpg", 900, 2, 1) + "xy",
         ArchiveProblem::Damaged},
        {"header cut short", good.substr(0, 96 + 3 + 50), ArchiveProblem::Damaged},
        {"another format number", Header("flimo3.vdt", 3, 1, 0, 15) + "abc", ArchiveProblem::WrongFormat},
        {"another format later",
         Header("flimo3.vdt", 3, 2, 0) + "abc" + Header("dvd1.jpg", 2, 2, 1, 17) + "xy",
         ArchiveProblem::WrongFormat},
        {"empty file", "", ArchiveProblem::WrongFormat},
        {"no entries announced", Header("flimo3.vdt", 3, 0, 0) + "abc", ArchiveProblem::Damaged},
        {"counts differ", Header("flimo3.vdt", 3, 2, 0) + "abc" + Header("dvd1.jpg", 2, 5, 1) + "xy",
         ArchiveProblem::Damaged},
        {"unknown folder", Header("flimo3.vdt", 3, 1, 2) + "abc", ArchiveProblem::Damaged},
        {"temporary name", Header(".restore-1-1", 3, 1, 0) + "abc", ArchiveProblem::UnsafeName},
    };
    WriteSmallCatalogue();
    const auto before = Snapshot(folder.path());
    for (const BadArchive& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = archives.file("bad.bk3");
        TempFolder::write(path, c.bytes);
        std::vector<ArchiveEntry> entries;
        std::string detail;
        // CheckArchive is asked directly for the exact reason, because the restore below shows
        // only its texts, and Damaged and UnsafeName share one of them.
        EXPECT_EQ(CheckArchive(path, entries, detail), c.problem) << detail;
        std::string autoBackup;
        Failure error;
        EXPECT_FALSE(RestoreWithAutoBackup(path, autoBackup, &error));
        if (c.problem == ArchiveProblem::WrongFormat)
            EXPECT_NE(error.message.find("keine Flimo 3-Sicherungsdatei"), std::string::npos);
        else
            EXPECT_NE(error.message.find("beschädigt"), std::string::npos) << error.message;
        // Not even an automatic backup was written.
        EXPECT_EQ(Snapshot(folder.path()), before);
    }
    // The snapshot sees nothing outside the program folder, so places there that a bad name could
    // reach are looked at separately.
    EXPECT_FALSE(std::filesystem::exists("/tmp/flimo-evil"));
    EXPECT_FALSE(std::filesystem::exists(archives.file("evil.txt")));
}

TEST_F(BackupTest, TrailingBytesAfterTheAnnouncedEntriesAreIgnored)
{
    const std::string path = archives.file("tail.bk3");
    // The announced count of 1 ends the reading, so the 13 bytes that follow are not taken for a
    // broken second header.
    TempFolder::write(path, Header("flimo3.vdt", 3, 1, 0) + "abc" + "half a header");
    Failure error;
    EXPECT_TRUE(RestoreArchive(path, &error)) << error.line;
    EXPECT_EQ(TempFolder::read(DataPath("flimo3.vdt")), "abc");
}

TEST_F(BackupTest, RestoreFailingPartWayLeavesEverythingAsBefore)
{
    WriteSmallCatalogue();
    // The entry that will fail comes last, so the store and the settings are already due for
    // replacement when it is reached and have to be brought back.
    const std::string archive = Header("flimo3.vdt", 3, 3, 0) + "new" + Header("data.ini", 3, 3, 0) + "ini" +
                                Header("blocked", 3, 3, 1) + "pic";
    const std::string path = archives.file("a.bk3");
    TempFolder::write(path, archive);

    // A folder where a cover file should go: the last rename fails after the others.
    std::filesystem::create_directory(CoverPath("blocked"));
    const auto before = Snapshot(folder.path());
    Failure error;
    EXPECT_FALSE(RestoreArchive(path, &error));
    EXPECT_NE(error.line.find("blocked"), std::string::npos) << error.line;
    // Equality covers the two replaced files, the folder in the way and the absence of leftover
    // temporary files.
    EXPECT_EQ(Snapshot(folder.path()), before);
    std::filesystem::remove(CoverPath("blocked"));

    // The covers folder is a file: the cover's temporary file cannot be created.
    std::filesystem::remove_all(CoverPath());
    TempFolder::write(folder.file("bilder"), "not a folder");
    // A new snapshot is needed because removing the covers folder also removed dvd1.jpg.
    const auto before2 = Snapshot(folder.path());
    EXPECT_FALSE(RestoreArchive(path, &error));
    EXPECT_EQ(Snapshot(folder.path()), before2);
    std::filesystem::remove(folder.file("bilder"));
    std::filesystem::create_directory(folder.file("bilder"));

    // A read-only covers folder (not for root, who may write anyway).
    ::chmod(CoverPath().c_str(), 0555);
    // Permission bits do not bind root, so the actual access is asked for and the check is skipped
    // where the restore could succeed.
    const bool writable = ::access(CoverPath().c_str(), W_OK) == 0;
    if (!writable) {
        const auto before3 = Snapshot(folder.path());
        EXPECT_FALSE(RestoreArchive(path, &error));
        EXPECT_EQ(Snapshot(folder.path()), before3);
    }
    ::chmod(CoverPath().c_str(), 0755);
}

TEST_F(BackupTest, PlainFileNames)
{
    // Dots are refused only when they make up the whole name, as in "." and ".."; within a longer
    // name they are ordinary characters.
    for (const char* ok : {"flimo3.vdt", "data.ini", "dvd12.jpg", "Mein Bild (1).JPG", "..a", "a..b"})
        EXPECT_TRUE(IsPlainFileName(ok)) << ok;
    for (const std::string& bad :
         {std::string(""), std::string("."), std::string(".."), std::string("a/b"), std::string("a\\b"),
          std::string("c:x"), std::string("a\tb"), std::string("a\x7f"), std::string(80, 'x')})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
    // The longest name allowed: 79 characters plus the terminating zero fill the 80-byte field,
    // and the 80 characters refused above leave no room for it.
    EXPECT_TRUE(IsPlainFileName(std::string(79, 'x')));
}

TEST_F(BackupTest, ToolRestoresIntoAnEmptyProgramFolder)
{
    // A program folder without any folder yet, an archive with a cover only.
    TempFolder empty;
    const std::string path = archives.file("cover.bk3");
    TempFolder::write(path, Header("dvd1.jpg", 4, 1, 1) + "JPEG");
    // The restore has to create the covers folder itself, and a missing store or settings file
    // does not stop it.
    Result r = Tool({"--folder", empty.path(), "restore", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(TempFolder::read(empty.file("bilder/dvd1.jpg")), "JPEG");

    // A refused archive creates nothing there.
    TempFolder empty2;
    TempFolder::write(path, Header("../dvd1.jpg", 4, 1, 1) + "JPEG");
    r = Tool({"--folder", empty2.path(), "restore", path});
    EXPECT_EQ(r.status, 2);
    // Folders count as entries in a snapshot, so zero means that not even an empty covers folder
    // was created before the archive was refused.
    EXPECT_EQ(Snapshot(empty2.path()).size(), 0u);
}

TEST_F(BackupTest, ToolBacksUpAndRefusesADamagedArchiveWithOneLine)
{
    // A real store: the tool reads it again after a restore.
    Film film;
    film.title = "Gesichert";
    ASSERT_TRUE(film.Insert(true));
    TempFolder::write(DataPath("data.ini"), "[GLOBAL]\r\nNummer=7\r\n");
    TempFolder::write(CoverPath("dvd1.jpg"), "JPEG");
    // The size depends on how the store lays out its blocks, so it is read from the file instead
    // of being written here as a number.
    const std::string storeSize = std::to_string(TempFolder::read(DataPath("flimo3.vdt")).size());
    const std::string path = archives.file("tool.bk3");
    Result r = Tool({"--folder", folder.path(), "backup", path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Rows(r.out), (std::vector<std::vector<std::string>>{{"name", "folder", "bytes"},
                                                                  {"flimo3.vdt", "daten", storeSize},
                                                                  {"data.ini", "daten", "20"},
                                                                  {"dvd1.jpg", "bilder", "4"}}));

    // Cut in the middle of the cover: refused, one line, nothing written (no automatic backup).
    const std::string bytes = TempFolder::read(path);
    // The cover is the last entry, so two of its four announced bytes are missing while every
    // header is intact.
    TempFolder::write(path, bytes.substr(0, bytes.size() - 2));
    // Differs from the archived cover, so both a restore that should not have happened and the
    // later successful one become visible.
    TempFolder::write(CoverPath("dvd1.jpg"), "CHANGED");
    const auto before = Snapshot(folder.path());
    r = Tool({"--folder", folder.path(), "restore", path});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("dvd1.jpg"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(Snapshot(folder.path()), before);

    TempFolder::write(path, bytes);
    r = Tool({"--folder", folder.path(), "restore", path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(TempFolder::read(CoverPath("dvd1.jpg")), "JPEG");
    // The equal snapshots above rule out a backup left by the refused attempt, so this one comes
    // from the successful restore: the tool saves the current data first, as RestoreWithAutoBackup
    // does.
    EXPECT_TRUE(std::filesystem::exists(BackupPath()));
}

} // namespace
