/*
 * Derives file paths from two remembered base folders, the program folder and the previous
 * version's folder. Both are optionals behind one mutex: an unset one is filled by the next
 * request, and the setters replace or reset it. The path functions take the lock only inside
 * ProgramFolder or OldVersionFolder and go on with their own copy of the text. UniqueFileName and
 * EnsureFolders also look at the folders on disk.
 */
#include "catalogue/Folders.h"

#include "platform/Profile.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <unordered_set>

namespace {

constexpr const char* kOldVersionKey = "HKEY_CURRENT_USER/Software/Lindenkontor/Flimo/Flimo";
constexpr const char* kOldVersionValue = "Path";
// Highest number UniqueFileName puts before the extension, which bounds its search.
constexpr int kLastCounter = 4999;

// Folders are asked for from worker threads too.
std::mutex& FolderMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Callers hold FolderMutex for as long as they use the reference.
std::optional<std::string>& ProgramFolderValue()
{
    static std::optional<std::string> folder;
    return folder;
}

// Unset means not read yet; an empty string is a valid remembered answer and does not cause
// another registry read.
std::optional<std::string>& OldFolderValue()
{
    static std::optional<std::string> folder;
    return folder;
}

// An empty text would become "/", the root, so SetProgramFolder handles that case before calling.
std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// The previous version's folder rule: "/" is added unless the text already ends in a
// separator of either kind; an empty text stays empty.
std::string WithOldSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

// Lower-case names let UniqueFileName treat "Film.jpg" and "film.JPG" as the same file. A folder
// that cannot be opened gives an empty set.
std::unordered_set<std::string> LowerNamesIn(const std::string& folder)
{
    std::unordered_set<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.insert(LowerUtf8(name));
    }
    closedir(dir);
    return names;
}

} // namespace

std::string ProgramFolder()
{
    // std::mutex is not recursive, so code already holding it must not call this function.
    std::lock_guard lock(FolderMutex());
    std::optional<std::string>& folder = ProgramFolderValue();
    if (!folder) {
        char buf[4096];
        folder = getcwd(buf, sizeof buf) ? WithSlash(buf) : std::string("./");
    }
    return *folder;
}

void SetProgramFolder(const std::string& folder)
{
    std::lock_guard lock(FolderMutex());
    if (folder.empty())
        ProgramFolderValue().reset();
    else
        ProgramFolderValue() = WithSlash(folder);
}

std::string DataPath(const std::string& name)
{
    return ProgramFolder() + "daten/" + name;
}

std::string CoverPath(const std::string& name)
{
    return ProgramFolder() + "bilder/" + name;
}

std::string TempPath(const std::string& name)
{
    return name.empty() ? ProgramFolder() + "tmp" : ProgramFolder() + "tmp/" + name;
}

std::string BackupPath()
{
    return ProgramFolder() + "backup/AutoBackup.bk3";
}

std::string ProgramPath(const std::string& relative)
{
    return ProgramFolder() + relative;
}

std::string OldVersionFolder()
{
    {
        std::lock_guard lock(FolderMutex());
        if (OldFolderValue())
            return *OldFolderValue();
    }
    // Read outside the lock; two first requests at once read the same value.
    const std::string folder = WithOldSeparator(ReadRegistryString(kOldVersionKey, kOldVersionValue));
    std::lock_guard lock(FolderMutex());
    // Checked again because a SetOldVersionFolder call may have come in between; its folder then
    // stays in force.
    if (!OldFolderValue())
        OldFolderValue() = folder;
    return *OldFolderValue();
}

void SetOldVersionFolder(const std::string& folder)
{
    std::lock_guard lock(FolderMutex());
    OldFolderValue() = WithOldSeparator(folder);
}

void ResetOldVersionFolder()
{
    std::lock_guard lock(FolderMutex());
    OldFolderValue().reset();
}

std::string OldVersionPath(const std::string& relative)
{
    // The old installation kept Windows paths; on this system "/" separates folders.
    std::string path = OldVersionFolder() + relative;
    // Runs over the joined path because the folder may hold backslashes too: "D:\Alt\" and
    // "daten\film.dat" give "D:/Alt/daten/film.dat".
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string UniqueFileName(const std::string& path)
{
    size_t sep = path.find_last_of("\\/");
    if (sep == std::string::npos)
        sep = path.rfind(':');
    if (sep == std::string::npos)
        return path;
    const std::string folder = path.substr(0, sep + 1);
    const std::string name = path.substr(sep + 1);

    std::string base = name;
    std::string extension = "tmp";
    // The last dot splits the name: "film.tar.gz" has the base "film.tar" and the extension "gz",
    // while "film." becomes "film.tmp".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        base = name.substr(0, dot);
        if (dot != 0 && dot + 1 != name.size())
            extension = name.substr(dot + 1);
    }

    const std::unordered_set<std::string> existing = LowerNamesIn(folder);
    std::string candidate = base + "." + extension;
    // With "film.jpg" and "film2.jpg" present, the result is "film3.jpg".
    for (int counter = 2; existing.count(LowerUtf8(candidate)) && counter <= kLastCounter; ++counter)
        candidate = base + std::to_string(counter) + "." + extension;
    return folder + candidate;
}

std::string GetFileName(const std::string& path)
{
    size_t sep = path.find_last_of("\\/");
    if (sep == std::string::npos)
        sep = path.rfind(':');
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::vector<std::string> EnsureFolders()
{
    std::vector<std::string> created;
    for (const std::string& folder : {DataPath(), CoverPath(), TempPath() + "/", ProgramPath("backup/")}) {
        // Cuts off the last character unconditionally, so each listed folder must end in "/";
        // TempPath() has none, hence the one added above.
        const std::filesystem::path path = folder.substr(0, folder.size() - 1);
        std::error_code error;
        if (std::filesystem::is_directory(path, error))
            continue;
        // Creates missing parents too. With the error code a failure returns false instead of
        // throwing, and the folder is left out of the result.
        if (std::filesystem::create_directories(path, error))
            created.push_back(folder);
    }
    return created;
}
