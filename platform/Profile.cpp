/*
 * Maps registry-style keys to INI files and reads or writes single values in them. Each access
 * first has KeyFile find the folder and file by name without regard to case, then passes the file
 * and section to GetProfileString or WriteProfileString. Reads leave the disk unchanged, while
 * writes let KeyFile make missing folders first. Nothing is cached, so each call looks at the
 * environment and the file system again.
 */
#include "platform/Profile.h"

#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kCurrentUserRoot = "HKEY_CURRENT_USER";
constexpr const char* kSoftwareKey = "Software";
constexpr const char* kProfileExtension = ".ini";

// The size test keeps the root folder: "/etc/" becomes "/etc", but "/" stays "/".
std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// With "/a:/b" the result is "/a". A first entry that is not an absolute path is passed over in
// favour of the fixed folder.
std::string MachineFolder()
{
    const char* dirs = getenv("XDG_CONFIG_DIRS");
    if (dirs && *dirs == '/') {
        const std::string all = dirs;
        return WithoutTrailingSlash(all.substr(0, all.find(':')));
    }
    return "/etc/xdg";
}

bool IsDirectory(const std::string& path)
{
    // stat follows symbolic links, so a link to a folder counts as a folder.
    struct stat st = {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path)
{
    struct stat st = {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The name under which folder holds name, compared without regard to case; the exact
// spelling wins when it exists.
std::optional<std::string> FindEntry(const std::string& folder, const std::string& name, bool directory)
{
    auto fits = [&](const std::string& path) { return directory ? IsDirectory(path) : IsRegularFile(path); };
    if (fits(folder + "/" + name))
        return name;
    // The scan runs only when the exact spelling fails. Among several names differing only in
    // case, the first one readdir delivers wins, and that order is up to the file system.
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return std::nullopt;
    std::optional<std::string> found;
    while (dirent* entry = readdir(dir)) {
        const std::string candidate = entry->d_name;
        if (EqualsNoCase(candidate, name) && fits(folder + "/" + candidate)) {
            found = candidate;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Makes the parents first by recursion and stops at the first folder that exists. The test slash >
// 0 ends the recursion below the root.
bool MakeFolders(const std::string& path)
{
    if (path.empty() || IsDirectory(path))
        return true;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash)))
        return false;
    // Another process may make the same folder between the test above and this call, so EEXIST is
    // no failure.
    return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

// The INI file of the key whose parts below "Software" are keys[0..n-2] (the last part
// is the section). With create, missing folders are made and the file path is given
// even when the file does not exist yet.
std::optional<std::string> KeyFile(const std::string& root, const std::vector<std::string>& keys, bool create)
{
    // One part would be a section without a file; the index size() - 2 below also needs at least
    // two.
    if (keys.size() < 2)
        return std::nullopt;
    std::string folder = root;
    if (create && !MakeFolders(folder))
        return std::nullopt;
    // Walks all parts but the last two, which are file and section: {"A", "B", "Z"} enters folder
    // A, then looks for B.ini. Each step continues with the spelling found on disk.
    for (size_t i = 0; i + 2 < keys.size(); ++i) {
        std::optional<std::string> name = FindEntry(folder, keys[i], true);
        if (!name) {
            if (!create || mkdir((folder + "/" + keys[i]).c_str(), 0777) != 0)
                return std::nullopt;
            name = keys[i];
        }
        folder += "/" + *name;
    }
    const std::string fileName = keys[keys.size() - 2] + kProfileExtension;
    // An existing file in another spelling is reused even with create, so that no second file
    // appears beside it.
    if (const std::optional<std::string> name = FindEntry(folder, fileName, false))
        return folder + "/" + *name;
    if (!create)
        return std::nullopt;
    return folder + "/" + fileName;
}

// The section takes the last place, which KeyFile does not use for the path, so all sections share
// one file.
std::vector<std::string> AppKey(const std::string& section)
{
    return {kProfileCompany, kProfileApplication, section};
}

// strtol stops at the first character that does not fit: "12abc" gives 12, "abc" gives 0. Values
// outside the range of int are clamped to its ends instead of wrapping.
int ToInt(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

std::string ProfileFolder()
{
    // A relative path is ignored, as the XDG convention demands absolute ones. Without a usable
    // HOME the home folder comes from the user database.
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config && *config == '/')
        return WithoutTrailingSlash(config);
    const char* home = getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : "";
    }
    return WithoutTrailingSlash(std::string(home) + "/.config");
}

// For "HKEY_CURRENT_USER/Software/A/B/Z" the root gives the folder, "Software" is checked and
// removed, and {"A", "B", "Z"} remains: entry valueName of section Z in A/B.ini.
std::string ReadRegistryString(const std::string& path, const std::string& valueName)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        // For the last piece slash is npos; the length is then still beyond the end, and substr
        // cuts it there.
        pieces.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    if (pieces.size() < 2)
        return {};

    const std::string root = EqualsNoCase(pieces[0], kCurrentUserRoot) ? ProfileFolder() : MachineFolder();
    std::vector<std::string> keys;
    // Empty pieces are skipped, so doubled or trailing slashes name the same key.
    for (size_t i = 1; i < pieces.size(); ++i)
        if (!pieces[i].empty())
            keys.push_back(pieces[i]);
    if (keys.empty() || !EqualsNoCase(keys[0], kSoftwareKey))
        return {};
    keys.erase(keys.begin());

    const std::optional<std::string> file = KeyFile(root, keys, false);
    // KeyFile has refused lists of fewer than two parts, so keys.back() exists below.
    if (!file)
        return {};
    return GetProfileString(*file, keys.back(), valueName, "", 4095);
}

// Prefers the file that exists, in whatever spelling; otherwise composes the default path without
// making any folder.
std::string AppProfileFile()
{
    const std::string root = ProfileFolder();
    if (const std::optional<std::string> file = KeyFile(root, AppKey(kProfileSection), false))
        return *file;
    return root + "/" + kProfileCompany + "/" + kProfileApplication + kProfileExtension;
}

std::string GetAppProfileString(const std::string& section, const std::string& entry, const std::string& def)
{
    const std::optional<std::string> file = KeyFile(ProfileFolder(), AppKey(section), false);
    if (!file)
        return def;
    return GetProfileString(*file, section, entry, def);
}

// KeyFile has to run with create here, because WriteProfileString does not make the folder of the
// file.
bool WriteAppProfileString(const std::string& section, const std::string& entry, const std::string& value)
{
    const std::optional<std::string> file = KeyFile(ProfileFolder(), AppKey(section), true);
    return file && WriteProfileString(*file, section, entry, value);
}

// The order matters: the mode is narrowed first, and the value is written only if that worked.
bool WriteAppProfileSecret(const std::string& section, const std::string& entry, const std::string& value)
{
    const std::optional<std::string> file = KeyFile(ProfileFolder(), AppKey(section), true);
    if (!file)
        return false;
    // The mode given here applies only to a new file; fchmod below handles one that exists.
    // Without O_TRUNC the entries already in it survive.
    const int fd = open(file->c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Rewrites keep the file's mode, so the value is never in a file others can read.
    const bool ok = fchmod(fd, 0600) == 0;
    close(fd);
    return ok && WriteProfileString(*file, section, entry, value);
}

// The empty default makes a missing entry and an empty one look alike, and both give def. Text
// that is present but holds no number gives 0.
int GetProfileInt(const std::string& section, const std::string& entry, int def)
{
    const std::string text = GetAppProfileString(section, entry, "");
    return text.empty() ? def : ToInt(text);
}

// Every int survives the round trip through decimal text and ToInt.
bool WriteProfileInt(const std::string& section, const std::string& entry, int value)
{
    return WriteAppProfileString(section, entry, std::to_string(value));
}
