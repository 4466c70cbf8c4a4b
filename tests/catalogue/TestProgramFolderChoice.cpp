/*
 * Tests which folder becomes the program folder, what entering it does, and where files shared
 * with an installation are then found. ChooseProgramFolder is checked as a function of five
 * strings, while EnterProgramFolder takes its candidates from its argument, the working directory,
 * the profile and the environment, and makes the chosen folder the working directory. That state
 * belongs to the whole process, so the fixture points the XDG variables into its own temporary
 * folder and resets the program and installed data folders afterwards.
 */
#include "catalogue/Folders.h"
#include "catalogue/ProgramFolderChoice.h"
#include "platform/Profile.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <QTemporaryDir>

namespace {

// Below the working directory: "catalogue/" holds a catalogue, "empty/" does not; a profile
// and a data folder of the test's own.
class FolderChoiceTest : public ::testing::Test
{
protected:
    FolderChoiceTest()
    {
        // The values are copied into strings here because a pointer from getenv may no longer hold
        // after the setenv calls below.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            if (const char* value = getenv(name))
                oldEnvironment.emplace_back(name, value);
        setenv("XDG_CONFIG_HOME", (root + "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "data").c_str(), 1);
        std::filesystem::create_directories(root + "catalogue/daten");
        // An empty store file is enough: a folder counts as a catalogue because the file is there,
        // not because of what is in it.
        TempFolder::write(root + "catalogue/daten/flimo3.vdt", "");
        std::filesystem::create_directories(root + "empty/daten");
        SetProgramFolder("");
    }
    ~FolderChoiceTest() override
    {
        SetProgramFolder("");
        SetInstalledDataFolder("");
        for (const auto& [name, value] : oldEnvironment)
            setenv(name.c_str(), value.c_str(), 1);
    }

    TempFolder work;
    // Initialised from "work", so it must stay declared after it. Names are appended without a
    // separator, so the path has to end in a slash.
    const std::string root = work.path();
    std::vector<std::pair<std::string, std::string>> oldEnvironment;
};

TEST_F(FolderChoiceTest, GivenThenCurrentThenProfileThenUserData)
{
    const std::string cat = root + "catalogue";
    const std::string empty = root + "empty";
    struct Case
    {
        const char* name;
        // In this order: given, current, profile, data home, home.
        FolderCandidates candidates;
        std::string folder;
        FolderSource source;
    };
    // The expected folders carry no trailing slash even where the candidate has one: "/d/" gives
    // "/d/flimo3".
    const Case cases[] = {
        {"given wins over a catalogue here", {empty + "/", cat, cat, "/d", "/h"}, empty, FolderSource::Given},
        {"a missing given folder is still the choice", {root + "missing", cat, "", "", "/h"}, root + "missing",
         FolderSource::Given},
        {"current with a catalogue", {"", cat + "/", empty, "/d", "/h"}, cat, FolderSource::Current},
        {"current wins over the profile", {"", cat, empty, "/d", "/h"}, cat, FolderSource::Current},
        {"profile when current has no catalogue", {"", empty, cat + "/", "/d", "/h"}, cat, FolderSource::Profile},
        {"a folder with daten/ but no store is none", {"", empty, empty, "/d", "/h"}, "/d/flimo3",
         FolderSource::UserData},
        {"a profile path that does not exist", {"", empty, root + "gone", "/d/", "/h"}, "/d/flimo3",
         FolderSource::UserData},
        {"no data home: below home", {"", empty, "", "", "/h"}, "/h/.local/share/flimo3", FolderSource::UserData},
        {"a relative data home is ignored", {"", empty, "", "rel/data", "/h/"}, "/h/.local/share/flimo3",
         FolderSource::UserData},
    };
    for (const Case& c : cases) {
        const FolderChoice choice = ChooseProgramFolder(c.candidates);
        EXPECT_EQ(choice.folder, c.folder) << c.name;
        EXPECT_EQ(choice.source, c.source) << c.name;
    }
}

TEST_F(FolderChoiceTest, EnteringMakesTheUserDataFolderAndReadsTheProfile)
{
    std::string error;
    // The working directory holds no catalogue and the profile names none: the data folder.
    ASSERT_TRUE(EnterProgramFolder("", &error)) << error;
    // Unlike FolderChoice::folder, ProgramFolder() ends in a slash.
    EXPECT_EQ(ProgramFolder(), root + "data/flimo3/");
    EXPECT_TRUE(std::filesystem::is_directory(root + "data/flimo3"));

    // Now the profile names the catalogue folder.
    ASSERT_TRUE(WriteAppProfileString(kProfileSection, kProfilePath, root + "catalogue"));
    // The working directory is now data/flimo3, which has no store, so the profile gets its turn.
    ASSERT_TRUE(EnterProgramFolder("", &error)) << error;
    EXPECT_EQ(ProgramFolder(), root + "catalogue/");

    // It is the working directory now, and wins as such over a profile naming another one.
    ASSERT_TRUE(WriteAppProfileString(kProfileSection, kProfilePath, root + "elsewhere"));
    ASSERT_TRUE(EnterProgramFolder("", &error)) << error;
    EXPECT_EQ(ProgramFolder(), root + "catalogue/");

    // A failed entry must leave the program folder as it was.
    EXPECT_FALSE(EnterProgramFolder(root + "missing", &error));
    EXPECT_EQ(error, "no such folder: " + root + "missing");
    EXPECT_EQ(ProgramFolder(), root + "catalogue/");

    // A data folder that cannot be made.
    TempFolder::write(root + "file", "");
    setenv("XDG_DATA_HOME", (root + "file").c_str(), 1);
    // Leaves the catalogue folder first. As the working directory it would win again, and the data
    // folder would never be tried.
    ASSERT_TRUE(EnterProgramFolder(root + "empty", &error)) << error;
    EXPECT_FALSE(EnterProgramFolder("", &error));
    // rfind with position 0 tests for a prefix, so further text after the path is accepted.
    EXPECT_EQ(error.rfind("cannot make the folder " + root + "file/flimo3", 0), 0u) << error;
}

// The folder is decided for each file anew, so one program folder can mix its own files with
// installed ones.
TEST_F(FolderChoiceTest, SharedFilesComeFromTheProgramFolderElseTheInstalledOne)
{
    std::filesystem::create_directories(root + "share/manual");
    TempFolder::write(root + "share/lang_flm3.ini", "installed");
    TempFolder::write(root + "share/manual/manual_fr.pdf", "installed");
    TempFolder::write(root + "catalogue/lang_flm3.ini", "own");
    SetInstalledDataFolder(root + "share");
    SetProgramFolder(root + "catalogue");
    const struct
    {
        std::string relative;
        std::string folder;
    } cases[] = {
        {"lang_flm3.ini", root + "catalogue/"},       // both have it: the program folder's
        {"manual/manual_fr.pdf", root + "share/"},    // only installed
        {"manual/manual_de.pdf", root + "catalogue/"}, // neither: the program folder's name
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SharedFileFolder(c.relative), c.folder) << c.relative;
        EXPECT_EQ(SharedFilePath(c.relative), c.folder + c.relative) << c.relative;
    }
}

TEST(InstalledDataFolder, LiesNextToTheProgramsBinFolder)
{
    SetInstalledDataFolder("");
    // On Linux this link names the running executable. Two steps up from /x/bin/program is /x,
    // which gives /x/share/flimo3/.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(InstalledDataFolder(), (program.parent_path().parent_path() / "share/flimo3").string() + "/");
}

} // namespace
