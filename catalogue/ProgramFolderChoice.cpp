/*
 * Picks the folder a run works in, enters it, and locates shared files there or in the installed
 * folder. The candidates are gathered from the process first, the choice then only tests for
 * files, and creating or entering a folder comes last, so the choice can be made from any set of
 * candidates without side effects. The installed folder is kept in a process-wide value whose
 * mutex both its getter and its setter hold.
 */
#include "catalogue/ProgramFolderChoice.h"

#include "catalogue/Folders.h"
#include "platform/Profile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace {

std::string WithoutSlash(std::string folder)
{
    // Stops at one character so that the root "/" survives; "/data//" becomes "/data".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

bool IsFile(const std::string& path)
{
    // With an error code the query does not throw, and a path that cannot be examined counts as no
    // file.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

std::mutex& InstalledMutex()
{
    // A local static is built on first use, so it is ready even for a call made during the
    // start-up of another source file.
    static std::mutex mutex;
    return mutex;
}

std::optional<std::string>& InstalledValue()
{
    static std::optional<std::string> folder;
    return folder;
}

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable and an empty one look the same to the caller.
    return value ? value : "";
}

} // namespace

bool IsProgramFolder(const std::string& folder)
{
    // The empty test must come first: WithSlash turns an empty text into "/", and the root would
    // be searched instead.
    return !folder.empty() && IsFile(WithSlash(folder) + "daten/flimo3.vdt");
}

FolderChoice ChooseProgramFolder(const FolderCandidates& candidates)
{
    // Taken without a look at the disk, so that a mistyped folder is reported by
    // EnterProgramFolder and not silently replaced by the next candidate.
    if (!candidates.given.empty())
        return {WithoutSlash(candidates.given), FolderSource::Given};
    if (IsProgramFolder(candidates.current))
        return {WithoutSlash(candidates.current), FolderSource::Current};
    if (IsProgramFolder(candidates.profilePath))
        return {WithoutSlash(candidates.profilePath), FolderSource::Profile};
    // A relative $XDG_DATA_HOME is invalid and ignored.
    const std::string dataHome = !candidates.dataHome.empty() && candidates.dataHome.front() == '/'
                                     ? candidates.dataHome
                                     : WithSlash(candidates.home) + ".local/share";
    return {WithSlash(dataHome) + "flimo3", FolderSource::UserData};
}

FolderCandidates CurrentFolderCandidates(const std::string& given)
{
    FolderCandidates candidates;
    candidates.given = given;
    std::error_code ec;
    // On failure the path is empty, and IsProgramFolder then passes over this candidate.
    candidates.current = std::filesystem::current_path(ec).string();
    candidates.profilePath = GetAppProfileString(kProfileSection, kProfilePath, "");
    candidates.dataHome = EnvironmentValue("XDG_DATA_HOME");
    candidates.home = EnvironmentValue("HOME");
    return candidates;
}

bool EnterProgramFolder(const std::string& given, std::string* error)
{
    const FolderChoice choice = ChooseProgramFolder(CurrentFolderCandidates(given));
    if (choice.source == FolderSource::Given && !IsFolder(choice.folder)) {
        if (error)
            *error = "no such folder: " + choice.folder;
        return false;
    }
    if (choice.source == FolderSource::UserData) {
        std::error_code ec;
        // Makes missing parent folders too; a folder that already exists is no error.
        std::filesystem::create_directories(choice.folder, ec);
        if (ec) {
            if (error)
                *error = "cannot make the folder " + choice.folder + ": " + ec.message();
            return false;
        }
    }
    if (chdir(choice.folder.c_str()) != 0) {
        if (error)
            *error = "cannot enter the folder " + choice.folder + ": " + std::strerror(errno);
        return false;
    }
    // Reached only once the working directory has changed, so a failed call leaves the program
    // folder setting untouched.
    SetProgramFolder("");
    return true;
}

std::string InstalledDataFolder()
{
    std::lock_guard lock(InstalledMutex());
    std::optional<std::string>& folder = InstalledValue();
    // An unset value means not yet determined. A failed look-up is stored as an empty text and
    // therefore not tried again.
    if (!folder) {
        std::error_code ec;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
        // Two steps up from the program file: "/usr/bin/tool" leads to "/usr" and so to
        // "/usr/share/flimo3/".
        folder = ec ? std::string() : WithSlash((program.parent_path().parent_path() / "share" / "flimo3").string());
    }
    return *folder;
}

void SetInstalledDataFolder(const std::string& folder)
{
    std::lock_guard lock(InstalledMutex());
    // After the reset the next InstalledDataFolder call works out the default again.
    if (folder.empty())
        InstalledValue().reset();
    else
        InstalledValue() = WithSlash(folder);
}

std::string SharedFileFolder(const std::string& relative)
{
    const std::string own = ProgramFolder();
    if (IsFile(own + relative))
        return own;
    const std::string installed = InstalledDataFolder();
    if (!installed.empty() && IsFile(installed + relative))
        return installed;
    // Neither folder has the file, so a returned path is no proof that it exists.
    return own;
}

std::string SharedFilePath(const std::string& relative)
{
    return SharedFileFolder(relative) + relative;
}
