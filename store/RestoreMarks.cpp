/*
 * Tests for the journal with one lstat and scans the folder only when that fails.
 */
#include "store/RestoreMarks.h"

#include <dirent.h>
#include <sys/stat.h>

bool RestoreLeftBehind(const std::string& storePath)
{
    // The slash is kept: "data/store" gives "data/", a bare name "./".
    const size_t slash = storePath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string("./") : storePath.substr(0, slash + 1);
    // lstat also counts a dangling link.
    struct stat st;
    if (::lstat((folder + kRestoreJournalName).c_str(), &st) == 0)
        return true;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* e = ::readdir(dir))
        if (std::string(e->d_name).rfind(kRestoreTemporaryPrefix, 0) == 0)
            found = true;
    ::closedir(dir);
    return found;
}
