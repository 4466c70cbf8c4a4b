#include "transfer/RestoreRecovery.h"

#include "catalogue/Folders.h"
#include "platform/MarkupText.h"
#include "platform/TemporaryNames.h"
#include "store/RestoreMarks.h"
#include "texts/Texts.h"
#include "transfer/Backup.h"
#include "transfer/TransferTexts.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kJournalHead = "flimo3 restore journal 1";
constexpr const char* kJournalEnd = "end";
// Temporary files of another computer or without an owner are removed after this long
// untouched: a file being written changes more often.
constexpr time_t kStaleSeconds = 24 * 60 * 60;

std::string JournalPath()
{
    return DataPath(kRestoreJournalName);
}

std::string InFolder(uint32_t folder, const std::string& name)
{
    return folder == kFolderCovers ? CoverPath(name) : DataPath(name);
}

bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool LockWhole(int fd)
{
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Flushes a folder's entries (renames, new and removed names) to the disk.
bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool WriteText(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// What a journal says: the temporary files created so far and, once complete, the files
// to be replaced. complete is false when the end mark is missing (the restore was cut off
// before it replaced anything).
struct JournalText
{
    std::vector<RestoreJournalEntry> temporaries; // folder and temporary only
    std::vector<RestoreJournalEntry> entries;
    bool complete = false;
};

// Only the restore's own names in its own folders: a damaged journal removes nothing else.
bool IsRestoreName(const std::string& name)
{
    return name.rfind(kRestoreTemporaryPrefix, 0) == 0 && IsPlainFileName(name);
}

JournalText ReadJournal(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t n;
    ::lseek(fd, 0, SEEK_SET);
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            text.append(buffer, static_cast<size_t>(n));
    JournalText journal;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kJournalHead)
        return journal;
    while (std::getline(in, line)) {
        if (line == kJournalEnd) {
            journal.complete = in.peek() == std::char_traits<char>::eof();
            break;
        }
        std::vector<std::string> fields;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '\t'))
            fields.push_back(cell);
        RestoreJournalEntry e;
        if (fields.size() == 3 && fields[0] == "new" && IsRestoreName(fields[2])) {
            e.folder = fields[1] == "1" ? kFolderCovers : kFolderData;
            e.temporary = fields[2];
            journal.temporaries.push_back(std::move(e));
        } else if (fields.size() == 5 && fields[0] == "replace" && IsPlainFileName(fields[2]) &&
                   IsRestoreName(fields[3]) && IsRestoreName(fields[4])) {
            e.folder = fields[1] == "1" ? kFolderCovers : kFolderData;
            e.name = fields[2];
            e.temporary = fields[3];
            e.aside = fields[4];
            journal.entries.push_back(std::move(e));
        } else {
            break;
        }
    }
    return journal;
}

// Puts the journal's files in place; false with a reason when a rename fails.
bool Complete(const std::vector<RestoreJournalEntry>& entries, std::string& reason)
{
    for (const RestoreJournalEntry& e : entries) {
        const std::string temporary = InFolder(e.folder, e.temporary);
        if (Exists(temporary) && ::rename(temporary.c_str(), InFolder(e.folder, e.name).c_str()) != 0) {
            reason = InFolder(e.folder, e.name) + ": " + SystemErrorText();
            return false;
        }
    }
    for (uint32_t folder : {kFolderData, kFolderCovers})
        SyncFolder(InFolder(folder, ""));
    for (const RestoreJournalEntry& e : entries)
        ::unlink(InFolder(e.folder, e.aside).c_str());
    return true;
}

// Puts the old files back and removes the new ones not yet in place.
bool RollBack(const std::vector<RestoreJournalEntry>& entries, std::string& reason)
{
    bool ok = true;
    for (const RestoreJournalEntry& e : entries) {
        const std::string temporary = InFolder(e.folder, e.temporary);
        const std::string aside = InFolder(e.folder, e.aside);
        if (Exists(temporary)) {
            ::unlink(temporary.c_str());
            ::unlink(aside.c_str()); // a second name of the old file, which is still in place
        } else if (Exists(aside) && ::rename(aside.c_str(), InFolder(e.folder, e.name).c_str()) != 0) {
            reason = InFolder(e.folder, e.name) + ": " + SystemErrorText();
            ok = false;
        }
    }
    for (uint32_t folder : {kFolderData, kFolderCovers})
        SyncFolder(InFolder(folder, ""));
    return ok;
}

RestoreRecovery::Outcome Recover(std::string& reason)
{
    using Outcome = RestoreRecovery::Outcome;
    const std::string path = JournalPath();
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return Outcome::None;
        reason = path + ": " + SystemErrorText();
        return Outcome::Failed;
    }
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (!LockWhole(fd))
        return Outcome::Busy;
    // The restore that held it may have removed it meanwhile.
    struct stat named, held;
    if (::stat(path.c_str(), &named) != 0 || ::fstat(fd, &held) != 0 || named.st_ino != held.st_ino ||
        named.st_dev != held.st_dev)
        return Outcome::None;
    const JournalText journal = ReadJournal(fd);
    // Every new file was written before the journal was complete; a new file is gone only
    // when it is in place already. When one is missing and so is its target, the restore
    // cannot be completed: the old files go back.
    bool completable = journal.complete;
    for (const RestoreJournalEntry& e : journal.entries)
        if (!Exists(InFolder(e.folder, e.temporary)) && !Exists(InFolder(e.folder, e.name)))
            completable = false;
    const bool done = completable ? Complete(journal.entries, reason) : RollBack(journal.entries, reason);
    // New files written before the journal was complete never took any place.
    if (!journal.complete)
        for (const RestoreJournalEntry& t : journal.temporaries)
            ::unlink(InFolder(t.folder, t.temporary).c_str());
    if (!done)
        return Outcome::Failed;
    if (::unlink(path.c_str()) != 0 || !SyncFolder(DataPath(""))) {
        reason = path + ": " + SystemErrorText();
        return Outcome::Failed;
    }
    return completable ? Outcome::Completed : Outcome::RolledBack;
}

// True for a temporary name: the restore's, downloads', archives' (".NAME.part-...") and, in
// the data folder, the settings' (".data.ini.<owner>-XXXXXX").
bool IsTemporaryIn(uint32_t folder, const std::string& name)
{
    if (IsTemporaryFileName(name))
        return true;
    return folder == kFolderData && name.size() > 1 && name[0] == '.' && name.find('.', 1) != std::string::npos &&
           name != "." && name != "..";
}

int RemoveIn(const std::string& folder, bool data)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    const time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (!IsTemporaryIn(data ? kFolderData : kFolderCovers, name))
            continue;
        const std::string path = folder + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const TemporaryOwner owner = OwnerOfTemporary(name);
        const bool gone = owner == TemporaryOwner::Gone ||
                          (owner == TemporaryOwner::Unknown && now - st.st_mtime > kStaleSeconds);
        if (gone && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

} // namespace

RestoreJournal::~RestoreJournal()
{
    Leave();
}

bool RestoreJournal::Claim(std::string& reason)
{
    const std::string path = JournalPath();
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        reason = errno == EEXIST ? path + ": another restore is running or was cut off" : path + ": " + SystemErrorText();
        return false;
    }
    if (!LockWhole(m_fd) || !WriteText(m_fd, std::string(kJournalHead) + "\n")) {
        reason = path + ": " + SystemErrorText();
        ::unlink(path.c_str());
        Leave();
        return false;
    }
    return true;
}

bool RestoreJournal::Note(uint32_t folder, const std::string& temporary, std::string& reason)
{
    if (!WriteText(m_fd, std::string("new\t") + (folder == kFolderCovers ? "1" : "0") + "\t" + temporary + "\n")) {
        reason = JournalPath() + ": " + SystemErrorText();
        return false;
    }
    return true;
}

bool RestoreJournal::Write(const std::vector<RestoreJournalEntry>& entries, std::string& reason)
{
    std::string text;
    for (const RestoreJournalEntry& e : entries)
        text += std::string("replace\t") + (e.folder == kFolderCovers ? "1" : "0") + "\t" + e.name + "\t" +
                e.temporary + "\t" + e.aside + "\n";
    text += std::string(kJournalEnd) + "\n";
    if (!WriteText(m_fd, text) || ::fsync(m_fd) != 0 || !SyncFolder(DataPath(""))) {
        reason = JournalPath() + ": " + SystemErrorText();
        return false;
    }
    return true;
}

bool RestoreJournal::Remove(std::string& reason)
{
    if (::unlink(JournalPath().c_str()) != 0 || !SyncFolder(DataPath(""))) {
        reason = JournalPath() + ": " + SystemErrorText();
        return false;
    }
    Leave();
    return true;
}

void RestoreJournal::Leave()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool IsTemporaryFileName(const std::string& name)
{
    return name.rfind(kRestoreTemporaryPrefix, 0) == 0 || name.rfind(".download-", 0) == 0 ||
           (name.size() > 1 && name[0] == '.' && name.find(".part-", 1) != std::string::npos);
}

int RemoveLeftovers()
{
    return RemoveIn(DataPath(""), true) + RemoveIn(CoverPath(""), false) +
           RemoveIn(ProgramPath("backup/"), false);
}

RestoreRecovery RecoverProgramFolder()
{
    RestoreRecovery result;
    std::string reason;
    result.outcome = Recover(reason);
    using Outcome = RestoreRecovery::Outcome;
    // The temporary files of a restore that runs or could not be finished stay with its journal.
    if (result.outcome != Outcome::Busy && result.outcome != Outcome::Failed)
        result.leftoversRemoved = RemoveLeftovers();
    switch (result.outcome) {
    case Outcome::Completed:
        result.report = {"a restore that was cut off has been completed: the folder holds the restored catalogue",
                         LoadText(kTextRestoreCompleted), MB_ICONINFORMATION};
        break;
    case Outcome::RolledBack:
        result.report = {"a restore that was cut off has been undone: the folder holds the catalogue from before it",
                         LoadText(kTextRestoreUndone), MB_ICONINFORMATION};
        break;
    case Outcome::Failed:
        result.report = {"a restore that was cut off could not be completed or undone: " + reason,
                         FormatText(kTextRestoreUnfinished, EscapeMarkup(reason)), MB_ICONEXCLAMATION};
        break;
    case Outcome::None:
    case Outcome::Busy:
        break;
    }
    return result;
}
