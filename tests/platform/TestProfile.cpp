/*
 * Checks where the user's profile folder lies, how registry-style paths lead to INI files, and how
 * the application profile stores values and secrets. The fixture points XDG_CONFIG_HOME and
 * XDG_CONFIG_DIRS at two temporary folders, so the user's own settings are neither read nor
 * changed, and puts the old environment back afterwards. Tests either place an INI file in one of
 * these folders and read it through the profile functions, or write through those functions and
 * then examine the file, its values and its permissions.
 */
#include "platform/IniFile.h"
#include "platform/Profile.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <QTemporaryDir>

namespace {

// Restores an environment variable when the test ends.
class EnvVar
{
public:
    explicit EnvVar(const char* name) : m_name(name)
    {
        // The text is copied because a later setenv may invalidate the pointer from getenv. A
        // variable that was not set leaves m_old without a value, which differs from one set to an
        // empty text.
        if (const char* value = getenv(name))
            m_old = value;
    }
    ~EnvVar()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    void Set(const std::string& value) { setenv(m_name, value.c_str(), 1); }
    void Unset() { unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* m_name;
    std::optional<std::string> m_old;
};

// Each test gets an empty user profile folder and an empty machine-wide folder.
class ProfileTest : public ::testing::Test
{
protected:
    // The body runs after all members exist, so the folders can be used here although they are
    // declared below the variables.
    ProfileTest()
    {
        configHome.Set(userDir.path().toStdString());
        // Earlier entries of this colon-separated list take precedence, so the test's folder comes
        // first.
        configDirs.Set(machineDir.path().toStdString() + ":/usr/share/xdg");
    }

    std::string User(const std::string& relative) const
    {
        return userDir.path().toStdString() + "/" + relative;
    }
    std::string Machine(const std::string& relative) const
    {
        return machineDir.path().toStdString() + "/" + relative;
    }
    static void WriteFile(const std::string& path, const std::string& text)
    {
        // Both folders start out empty, so the subfolders in a test's path have to be made first.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        TempFolder::write(path, text);
    }
    bool UserFolderIsEmpty() const { return std::filesystem::is_empty(userDir.path().toStdString()); }

    // Members are destroyed in reverse order: the temporary folders go first, then the environment
    // gets its old values back.
    EnvVar configHome{"XDG_CONFIG_HOME"};
    EnvVar configDirs{"XDG_CONFIG_DIRS"};
    QTemporaryDir userDir;
    QTemporaryDir machineDir;
};

TEST_F(ProfileTest, ProfileFolderFollowsTheEnvironment)
{
    // HOME is not covered by the fixture, so this test saves and restores it itself.
    EnvVar home("HOME");
    home.Set("/home/someone");
    // A trailing slash is dropped. An unset, empty or relative value falls back to .config below
    // HOME.
    const struct
    {
        std::optional<std::string> configHome;
        const char* expected;
    } cases[] = {
        {"/srv/config", "/srv/config"},
        {"/srv/config/", "/srv/config"},
        {std::nullopt, "/home/someone/.config"},
        {"", "/home/someone/.config"},
        {"relative/config", "/home/someone/.config"}, // only absolute paths count
    };
    for (const auto& c : cases) {
        if (c.configHome)
            configHome.Set(*c.configHome);
        else
            configHome.Unset();
        // The variable changes between the cases, so a folder remembered from an earlier call
        // would fail here.
        EXPECT_EQ(ProfileFolder(), c.expected) << c.configHome.value_or("(unset)");
    }
}

TEST_F(ProfileTest, ReadRegistryStringFindsKeysWithoutRegardToCase)
{
    // Folder, file, extension and section are spelled differently from the paths below, so on a
    // case-sensitive file system the names have to be searched for rather than opened directly.
    WriteFile(User("lindenkontor/flimo.INI"), "[FLIMO]\nPath=C:\\Alt\n[Other]\nPath=elsewhere\n");
    // The last part of a path names the section, the one before it the INI file and those between
    // Software and the file its folders: Software/Lindenkontor/Flimo/Other reads [Other] in
    // lindenkontor/flimo.INI. Doubled and trailing slashes do not count. Whatever cannot be found
    // gives an empty text.
    const struct
    {
        const char* path;
        const char* value;
        const char* expected;
    } cases[] = {
        {"HKEY_CURRENT_USER/Software/Lindenkontor/Flimo/Flimo", "Path", "C:\\Alt"},
        {"hkey_current_user/SOFTWARE/LINDENKONTOR/flimo/flimo", "PATH", "C:\\Alt"},
        {"HKEY_CURRENT_USER/Software//Lindenkontor/Flimo/Flimo/", "Path", "C:\\Alt"},
        {"HKEY_CURRENT_USER/Software/Lindenkontor/Flimo/Other", "Path", "elsewhere"},
        {"HKEY_CURRENT_USER/Software/Lindenkontor/Flimo/Flimo", "Missing", ""},
        {"HKEY_CURRENT_USER/Software/Lindenkontor/Flimo/NoSection", "Path", ""},
        {"HKEY_CURRENT_USER/Software/Lindenkontor/Flimo2/Flimo", "Path", ""},
        {"HKEY_CURRENT_USER/Software/Other/Flimo/Flimo", "Path", ""},
        {"HKEY_CURRENT_USER/Lindenkontor/Flimo/Flimo", "Path", ""},           // not below Software
        {"HKEY_CURRENT_USER/Software/Lindenkontor/Flimo", "Path", ""},        // key of the folder
        {"HKEY_LOCAL_MACHINE/Software/Lindenkontor/Flimo/Flimo", "Path", ""}, // other hive
        {"HKEY_CURRENT_USER", "Path", ""},
        {"", "Path", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadRegistryString(c.path, c.value), c.expected) << c.path << " " << c.value;
}

TEST_F(ProfileTest, OtherRootsReadTheMachineWideFolder)
{
    WriteFile(Machine("Vendor/Tool.ini"), "[Setup]\nPath=/opt/tool\n");
    EXPECT_EQ(ReadRegistryString("HKEY_LOCAL_MACHINE/Software/Vendor/Tool/Setup", "Path"), "/opt/tool");
    // A first part that is no registry root at all leads to the machine-wide folder too.
    EXPECT_EQ(ReadRegistryString("anything/Software/Vendor/Tool/Setup", "Path"), "/opt/tool");
    // The user's root does not fall back to the machine-wide folder.
    EXPECT_EQ(ReadRegistryString("HKEY_CURRENT_USER/Software/Vendor/Tool/Setup", "Path"), "");
}

TEST_F(ProfileTest, ReadingCreatesNothing)
{
    EXPECT_EQ(ReadRegistryString("HKEY_CURRENT_USER", "Path"), "");
    EXPECT_EQ(ReadRegistryString("HKEY_CURRENT_USER/Software/Lindenkontor/Flimo/Flimo", "Path"), "");
    EXPECT_EQ(GetProfileInt(kProfileSection, kProfileLanguage, -1), -1);
    EXPECT_EQ(GetAppProfileString(kProfileSection, kProfilePath, "none"), "none");
    // A lookup may not leave a folder or an empty INI file behind, even for a key it did not find.
    EXPECT_TRUE(UserFolderIsEmpty());
}

TEST_F(ProfileTest, AppProfileValuesRoundTrip)
{
    // The user folder is still empty, so this first write has to create the subfolder as well,
    // which WriteProfileString does not do by itself.
    ASSERT_TRUE(WriteProfileInt(kProfileSection, kProfileLanguage, 3));
    ASSERT_TRUE(WriteProfileInt(kProfileSection, kProfileDateFormat, -1));
    ASSERT_TRUE(WriteAppProfileString(kProfileSection, kProfilePath, "/opt/flimo3/"));

    EXPECT_EQ(AppProfileFile(), User("lindenkontor/Flimo3.ini"));
    EXPECT_EQ(GetProfileInt(kProfileSection, kProfileLanguage, -1), 3);
    // Reading with 7 as the default shows that a stored -1 is a value like any other and not a
    // sign for a missing entry.
    EXPECT_EQ(GetProfileInt(kProfileSection, kProfileDateFormat, 7), -1);
    EXPECT_EQ(GetProfileInt(kProfileSection, "Unknown", 7), 7);
    EXPECT_EQ(GetAppProfileString(kProfileSection, kProfilePath, ""), "/opt/flimo3/");
    // Integers are stored as decimal text, and the literal names here pin down what the constants
    // stand for in the file.
    EXPECT_EQ(GetProfileString(User("lindenkontor/Flimo3.ini"), "Flimo3", "Language", ""), "3");
    // The application profile is a registry key like any other.
    EXPECT_EQ(ReadRegistryString("HKEY_CURRENT_USER/Software/Lindenkontor/Flimo3/Flimo3", "Path"),
              "/opt/flimo3/");
}

TEST_F(ProfileTest, AppProfileUsesExistingFoldersOfAnotherSpelling)
{
    WriteFile(User("LindenKontor/flimo3.ini"), "[flimo3]\nLanguage=1\n");
    EXPECT_EQ(GetProfileInt(kProfileSection, kProfileLanguage, -1), 1);
    // The write must find the existing file as the read did; otherwise a second profile would
    // appear next to it and split the settings.
    ASSERT_TRUE(WriteProfileInt(kProfileSection, kProfileDateFormat, 2));
    EXPECT_EQ(TempFolder::read(User("LindenKontor/flimo3.ini")), "[flimo3]\nLanguage=1\nDateFormat=2\n");
    EXPECT_FALSE(std::filesystem::exists(User("lindenkontor")));
}

TEST_F(ProfileTest, ProfileIntegersAreReadTolerantly)
{
    // Leading digits count and the rest is ignored, so 12abc gives 12 and abc gives 0. The default
    // of 99 is used for an empty value, not for one that is no number.
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        {"12", 12}, {"-4", -4}, {" 7", 7}, {"12abc", 12}, {"abc", 0}, {"", 99}, {"+5", 5},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteAppProfileString("Test", "Value", c.text));
        EXPECT_EQ(GetProfileInt("Test", "Value", 99), c.expected) << '"' << c.text << '"';
    }
}

} // namespace

// A secret turns an existing profile that others could read into one for its owner only,
// keeps its other values, and later ordinary writes keep the file closed.
TEST_F(ProfileTest, SecretsMakeTheProfileOwnerOnly)
{
    namespace fs = std::filesystem;
    ASSERT_TRUE(WriteProfileInt(kProfileSection, kProfileLanguage, 2));
    // The wider permissions are set explicitly, so the starting point does not depend on the umask
    // of the test run.
    fs::permissions(AppProfileFile(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                          fs::perms::others_read);
    ASSERT_TRUE(WriteAppProfileSecret(kProfileSection, "TmdbKey", "0123456789abcdef0123456789abcdef"));
    const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    // The comparison is exact: any further permission bit, or a missing one for the owner, fails.
    EXPECT_EQ(fs::status(AppProfileFile()).permissions(), ownerOnly);
    EXPECT_EQ(GetAppProfileString(kProfileSection, "TmdbKey", ""), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(GetProfileInt(kProfileSection, kProfileLanguage, -1), 2);
    // A write replaces the file, so the narrow permissions have to be carried over to the new one.
    ASSERT_TRUE(WriteProfileInt(kProfileSection, kProfileDateFormat, 1));
    EXPECT_EQ(fs::status(AppProfileFile()).permissions(), ownerOnly);
}

// A first value that is a secret creates the profile closed.
TEST_F(ProfileTest, ASecretCreatesAnOwnerOnlyProfile)
{
    // No file exists yet, so there are no permissions to take over, and a common umask such as 022
    // would let others read a new file.
    ASSERT_TRUE(WriteAppProfileSecret(kProfileSection, "TmdbKey", "token"));
    EXPECT_EQ(std::filesystem::status(AppProfileFile()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}
