/*
 * Checks how the program's folders and file paths are formed, how the folder of the previous
 * version is found and how free file names are chosen. Each test runs in a temporary working
 * directory with its own configuration folder, so real user settings are not read. The program
 * folder and the old version's folder are remembered after the first request; the fixture resets
 * both before and after each test, and a test that changes the stored path has to reset the second
 * one itself.
 */
#include "catalogue/Folders.h"
#include "platform/IniFile.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

// A fresh program folder (the working directory) and an empty user profile per test.
class FoldersTest : public ::testing::Test
{
protected:
    // The members are constructed before this body runs, so both temporary folders already exist
    // here.
    FoldersTest()
    {
        // The value is copied before setenv replaces it. The optional keeps an unset variable
        // apart from an empty one.
        if (const char* value = getenv("XDG_CONFIG_HOME"))
            oldConfigHome = value;
        setenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit().constData(), 1);
        // An empty path makes the next request form the folder from the working directory again.
        SetProgramFolder("");
        ResetOldVersionFolder();
    }
    ~FoldersTest() override
    {
        SetProgramFolder("");
        ResetOldVersionFolder();
        if (oldConfigHome)
            setenv("XDG_CONFIG_HOME", oldConfigHome->c_str(), 1);
    }

    // The registry value in which the previous version left its folder.
    void SetOldVersionRegistryPath(const std::string& path)
    {
        // The value lives in an INI file below XDG_CONFIG_HOME, which the constructor has pointed
        // at the temporary folder.
        const std::string folder = configDir.path().toStdString() + "/Lindenkontor";
        // Does nothing when the folder exists, so a test can call this repeatedly to replace the
        // value.
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(WriteProfileString(folder + "/Flimo.ini", "Flimo", "Path", path));
    }

    // The content is empty because only the existence of the name matters to the tests.
    static void Touch(const std::string& path) { TempFolder::write(path, ""); }

    QTemporaryDir configDir;
    std::optional<std::string> oldConfigHome;
    TempFolder program;
};

TEST_F(FoldersTest, PathsAreFormedFromTheWorkingDirectoryAtTheFirstRequest)
{
    const std::string root = program.path();
    // This first request fixes the program folder, so it has to come before the change of
    // directory.
    EXPECT_EQ(ProgramFolder(), root);

    // Changing the working directory later does not move the program folder.
    QTemporaryDir elsewhere;
    ASSERT_EQ(chdir(elsewhere.path().toLocal8Bit().constData()), 0);
    // The paths are computed while this array is filled, thus after the change of directory. The
    // data and cover folders end in a slash, but the temp folder without a file name does not.
    const struct
    {
        std::string actual;
        std::string expected;
    } cases[] = {
        {ProgramFolder(), root},
        {DataPath(), root + "daten/"},
        {DataPath("flimo3.vdt"), root + "daten/flimo3.vdt"},
        {CoverPath(), root + "bilder/"},
        {CoverPath("dvd12.jpg"), root + "bilder/dvd12.jpg"},
        {TempPath(), root + "tmp"},
        {TempPath("import.xml"), root + "tmp/import.xml"},
        {BackupPath(), root + "backup/AutoBackup.bk3"},
        {ProgramPath("manual/index.pdf"), root + "manual/index.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST_F(FoldersTest, SetProgramFolderAddsTheSlashOnce)
{
    SetProgramFolder("/srv/films");
    EXPECT_EQ(ProgramFolder(), "/srv/films/");
    EXPECT_EQ(DataPath("data.ini"), "/srv/films/daten/data.ini");
    SetProgramFolder("/srv/films/");
    EXPECT_EQ(ProgramFolder(), "/srv/films/");
    // The working directory is still the temporary program folder, so the empty path leads back to
    // it.
    SetProgramFolder("");
    EXPECT_EQ(ProgramFolder(), program.path());
}

TEST_F(FoldersTest, OldVersionPathJoinsWithOneSeparator)
{
    // A slash is added only if the path ends in neither kind of separator, so "C:\Alt" becomes
    // "C:\Alt/" while "C:\Alt\" stays. The folder keeps its backslashes; the joined file path has
    // them all turned into slashes. An empty folder stays empty and gives a relative path.
    const struct
    {
        const char* registryPath;
        const char* folder;
        const char* filmFile;
    } cases[] = {
        {"C:\\Alt", "C:\\Alt/", "C:/Alt/daten/film.dat"},
        {"C:\\Alt\\", "C:\\Alt\\", "C:/Alt/daten/film.dat"},
        {"/mnt/win/Flimo", "/mnt/win/Flimo/", "/mnt/win/Flimo/daten/film.dat"},
        {"/mnt/win/Flimo/", "/mnt/win/Flimo/", "/mnt/win/Flimo/daten/film.dat"},
        {"", "", "daten/film.dat"},
    };
    for (const auto& c : cases) {
        SetOldVersionRegistryPath(c.registryPath);
        // Without this the folder remembered from the previous case would be returned again.
        ResetOldVersionFolder();
        EXPECT_EQ(OldVersionFolder(), c.folder) << c.registryPath;
        EXPECT_EQ(OldVersionPath("daten\\film.dat"), c.filmFile) << c.registryPath;
    }
}

TEST_F(FoldersTest, OldVersionFolderIsEmptyWithoutTheRegistryValue)
{
    EXPECT_EQ(OldVersionFolder(), "");
    EXPECT_EQ(OldVersionPath("bilder\\dvd1.jpg"), "bilder/dvd1.jpg");
}

TEST_F(FoldersTest, OldVersionFolderIsReadOnceAndCanBeReplaced)
{
    SetOldVersionRegistryPath("/old/one");
    EXPECT_EQ(OldVersionFolder(), "/old/one/");
    // The new value is written but has no effect, as the first one has already been read.
    SetOldVersionRegistryPath("/old/two");
    EXPECT_EQ(OldVersionFolder(), "/old/one/");

    // Replaces the remembered folder directly and, like the stored value, may be given without its
    // final slash.
    SetOldVersionFolder("/picked/by/user");
    EXPECT_EQ(OldVersionPath("daten\\film.dat"), "/picked/by/user/daten/film.dat");
}

TEST_F(FoldersTest, UniqueFileNameFindsAFreeName)
{
    // Counting starts at 2 and takes the first gap: with AutoBackup and AutoBackup3 present the
    // result is AutoBackup2. The number goes before the last dot, and a name without an extension
    // gets ".tmp" before the search, so an existing "dvd12" does not block "dvd12.tmp". Upper and
    // lower case count as equal, umlauts included.
    const struct
    {
        std::vector<std::string> existing;
        std::string name;
        std::string expected;
    } cases[] = {
        {{}, "AutoBackup.bk3", "AutoBackup.bk3"},
        {{"AutoBackup.bk3"}, "AutoBackup.bk3", "AutoBackup2.bk3"},
        {{"AutoBackup.bk3", "AutoBackup2.bk3"}, "AutoBackup.bk3", "AutoBackup3.bk3"},
        {{"AutoBackup.bk3", "AutoBackup3.bk3"}, "AutoBackup.bk3", "AutoBackup2.bk3"},
        {{"autobackup.BK3", "AUTOBACKUP2.bk3"}, "AutoBackup.bk3", "AutoBackup3.bk3"},
        {{"Übersicht.txt"}, "übersicht.txt", "übersicht2.txt"},
        {{}, "notes", "notes.tmp"},
        {{"notes.tmp"}, "notes", "notes2.tmp"},
        {{}, "notes.", "notes.tmp"},
        {{}, ".hidden", ".tmp"},
        {{"archive.tar.gz"}, "archive.tar.gz", "archive.tar2.gz"},
        {{"dvd12"}, "dvd12", "dvd12.tmp"},
    };
    for (const auto& c : cases) {
        // A new folder per case, so that files of earlier cases do not take up names.
        TempFolder folder;
        for (const auto& name : c.existing)
            Touch(folder.file(name));
        EXPECT_EQ(UniqueFileName(folder.file(c.name)), folder.file(c.expected)) << c.name;
    }
}

TEST_F(FoldersTest, UniqueFileNameStopsCountingAt4999)
{
    TempFolder folder;
    Touch(folder.file("cover.jpg"));
    // With every number up to the limit in use, the last name tried is returned although that file
    // exists. A caller cannot take the result as proof that the name is free.
    for (int i = 2; i <= 4999; ++i)
        Touch(folder.file("cover" + std::to_string(i) + ".jpg"));
    EXPECT_EQ(UniqueFileName(folder.file("cover.jpg")), folder.file("cover4999.jpg"));
}

TEST_F(FoldersTest, UniqueFileNameSplitsAtEverySeparator)
{
    Touch(program.file("present.txt"));
    // Slash, backslash and colon all count as separators, and the name starts after the last of
    // them. A path without any is returned as it is, without even the ".tmp" extension.
    const struct
    {
        const char* path;
        const char* expected;
    } cases[] = {
        {"present.txt", "present.txt"}, // no separator: unchanged even though it exists
        {"notes", "notes"},
        {"./present.txt", "./present2.txt"},
        {"C:notes", "C:notes.tmp"},
        {"dir\\notes", "dir\\notes.tmp"},
        {"C:\\dir/sub:x\\notes", "C:\\dir/sub:x\\notes.tmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UniqueFileName(c.path), c.expected) << c.path;
}

TEST_F(FoldersTest, GetFileNameTakesTheTextAfterTheLastSeparator)
{
    // The same three separators apply here. A path that ends in one has an empty file name.
    const struct
    {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/home/user/Bilder/cover.jpg", "cover.jpg"},
        {"C:\\Bilder\\cover.jpg", "cover.jpg"},
        {"C:\\Bilder/sub\\cover.jpg", "cover.jpg"},
        {"C:cover.jpg", "cover.jpg"},
        {"cover.jpg", "cover.jpg"},
        {"/home/user/", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFileName(c.path), c.expected) << c.path;
}

TEST_F(FoldersTest, EnsureFoldersCreatesOnlyWhatIsMissing)
{
    // One of the four folders exists beforehand, so it must be absent from the returned list.
    std::filesystem::create_directory(program.file("bilder"));
    const std::vector<std::string> created = EnsureFolders();
    EXPECT_EQ(created, (std::vector<std::string>{program.file("daten/"), program.file("tmp/"),
                                                 program.file("backup/")}));
    for (const char* name : {"daten", "bilder", "tmp", "backup"})
        EXPECT_TRUE(std::filesystem::is_directory(program.file(name))) << name;
    // A second call finds everything in place and reports nothing.
    EXPECT_TRUE(EnsureFolders().empty());
}

TEST_F(FoldersTest, EnsureFoldersCreatesAMissingProgramFolder)
{
    // Neither "new" nor "films" exists yet, so the parents have to be created too. They are not
    // counted in the result, which holds just the four subfolders.
    SetProgramFolder(program.file("new/films"));
    EXPECT_EQ(EnsureFolders().size(), 4u);
    EXPECT_TRUE(std::filesystem::is_directory(program.file("new/films/daten")));
}

} // namespace
