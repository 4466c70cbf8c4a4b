#include "transfer/Backup.h"

#include "catalogue/Folders.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/PersonList.h"
#include "platform/MarkupText.h"
#include "platform/Messages.h"
#include "platform/StringUtil.h"
#include "platform/TemporaryNames.h"
#include "platform/WriteFault.h"
#include "store/BlockStore.h"
#include "store/ByteOrder.h"
#include "texts/Texts.h"
#include "transfer/RestoreRecovery.h"
#include "transfer/TransferTexts.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files a restore writes before they take their places begin with this.
constexpr const char* kTemporaryPrefix = ".restore-";

// Files are copied in pieces of this size.
constexpr size_t kCopyPiece = 1 << 20;

// A file descriptor closed when it goes out of scope.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    // Closes the file; false when the close reported an error (a late write failure).
    bool Reset()
    {
        bool ok = true;
        if (m_fd >= 0)
            ok = ::close(m_fd) == 0;
        m_fd = -1;
        return ok;
    }

private:
    int m_fd;
};

int OpenFile(const std::string& path, int flags, mode_t mode = 0666)
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, const void* data, size_t length)
{
    const auto* p = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t n = WriteSome(fd, p, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Reads up to length bytes; the number read, -1 on error.
ssize_t ReadFull(int fd, void* data, size_t length)
{
    auto* p = static_cast<char*>(data);
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::read(fd, p + done, length - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// Copies exactly length bytes from one file to the other; false with errno on a read or
// write error, with errno 0 when the source ended early.
bool CopyBytes(int from, int to, uint64_t length, std::vector<char>& buffer)
{
    while (length > 0) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(length, buffer.size()));
        const ssize_t n = ReadFull(from, buffer.data(), piece);
        if (n < 0)
            return false;
        if (static_cast<size_t>(n) < piece) {
            errno = 0;
            return false;
        }
        if (!WriteAll(to, buffer.data(), piece))
            return false;
        length -= piece;
    }
    return true;
}

std::string ErrnoText()
{
    const std::string text = SystemErrorText();
    return text.empty() ? "the file ended early" : text;
}

std::string FolderPath(uint32_t folder, const std::string& name)
{
    return folder == kFolderCovers ? CoverPath(name) : DataPath(name);
}

void RemoveTemporaries(const std::vector<std::string>& temporaries)
{
    for (const std::string& t : temporaries)
        if (!t.empty())
            ::unlink(t.c_str());
}

} // namespace

uint32_t ArchiveFormat()
{
    return static_cast<uint32_t>(std::strtoul(LoadText(kTextArchiveFormat).c_str(), nullptr, 10));
}

std::vector<std::string> BuildBackupList()
{
    std::vector<std::string> list = {"daten/flimo3.vdt", "daten/data.ini"};
    const std::string folder = CoverPath();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return list;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // Temporary files of restores, downloads and saves are no covers.
        if (name == "." || name == ".." || EqualsNoCaseAscii(name, "thumbs.db") || IsTemporaryFileName(name))
            continue;
        struct stat st;
        if (::stat((folder + name).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            continue;
        list.push_back("bilder/" + name);
    }
    ::closedir(dir);
    return list;
}

void SplitBackupEntry(const std::string& entry, uint32_t& folder, std::string& name)
{
    const bool data = entry.find("daten/") != std::string::npos;
    folder = !data && entry.find("bilder/") != std::string::npos ? kFolderCovers : kFolderData;
    name = entry;
    ReplaceAll(name, "daten/", "");
    ReplaceAll(name, "bilder/", "");
}

std::string ArchiveHeader(const std::string& name, uint32_t length, uint32_t count, uint32_t folder)
{
    std::string header(kArchiveHeaderSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(header.data());
    WriteLe32(p, ArchiveFormat());
    std::memcpy(p + 4, name.data(), std::min(name.size(), kArchiveMaxName));
    WriteLe32(p + 84, length);
    WriteLe32(p + 88, count);
    WriteLe32(p + 92, folder);
    return header;
}

bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name.size() > kArchiveMaxName || name == "." || name == "..")
        return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

bool IsLinkOutsideProgramFolder(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return false;
    char* real = ::realpath(path.c_str(), nullptr);
    char* folder = ::realpath(ProgramFolder().c_str(), nullptr);
    // A link that leads nowhere brings in nothing; it goes in empty as a missing file does.
    const bool outside = real && folder && std::string(real).rfind(std::string(folder) + "/", 0) != 0;
    std::free(real);
    std::free(folder);
    return outside;
}

bool SkippedAsLink(const std::string& entry)
{
    uint32_t folder = kFolderData;
    std::string name;
    SplitBackupEntry(entry, folder, name);
    return name.size() <= kArchiveMaxName && IsLinkOutsideProgramFolder(FolderPath(folder, name));
}

namespace {

// WriteArchive without messages: false with a reason.
bool WriteArchiveFile(const std::vector<std::string>& list, const std::string& path,
                      std::vector<std::string>* skipped, std::string& reason)
{
    struct Item
    {
        uint32_t folder;
        std::string name;
    };
    std::vector<Item> items;
    for (const std::string& entry : list) {
        Item item;
        SplitBackupEntry(entry, item.folder, item.name);
        // A longer name would come back cut off, under a name no film refers to. A link to
        // a file outside the program folder would bring in a file that is not the catalogue's.
        if (item.name.size() > kArchiveMaxName || item.name.empty() ||
            IsLinkOutsideProgramFolder(FolderPath(item.folder, item.name))) {
            if (skipped)
                skipped->push_back(entry);
            continue;
        }
        items.push_back(item);
    }

    Fd archive(OpenFile(path, O_WRONLY | O_CREAT | O_TRUNC));
    if (!archive.Valid()) {
        reason = SystemErrorText();
        return false;
    }
    const auto count = static_cast<uint32_t>(items.size());
    std::vector<char> buffer(kCopyPiece);
    for (const Item& item : items) {
        const std::string source = FolderPath(item.folder, item.name);
        Fd in(OpenFile(source, O_RDONLY));
        struct stat st;
        uint32_t length = 0;
        // Files an archive cannot describe (not regular, 4 GB and more) go in with length 0,
        // as files that cannot be read do.
        if (in.Valid() && fstat(in.Get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= UINT32_MAX)
            length = static_cast<uint32_t>(st.st_size);
        const std::string header = ArchiveHeader(item.name, length, count, item.folder);
        if (!WriteAll(archive.Get(), header.data(), header.size())) {
            reason = SystemErrorText();
            return false;
        }
        // Exactly the announced bytes: a file that changes meanwhile must not shift the
        // entries after it.
        if (length > 0 && !CopyBytes(in.Get(), archive.Get(), length, buffer)) {
            reason = source + ": " + ErrnoText();
            return false;
        }
    }
    if (::fsync(archive.Get()) != 0 || !archive.Reset()) {
        reason = SystemErrorText();
        return false;
    }
    return true;
}

} // namespace

namespace {

// The file an archive goes to: the target of a symbolic link, so that the link stays.
std::string ArchiveTarget(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string target = real;
            std::free(real);
            return target;
        }
    }
    return path;
}

// The entry of the list that is the file at path itself, or empty: an archive written over
// one of the files it holds would destroy that file.
std::string ArchivedFileAt(const std::vector<std::string>& list, const std::string& path)
{
    struct stat target;
    if (::stat(path.c_str(), &target) != 0)
        return {};
    for (const std::string& entry : list) {
        uint32_t folder = kFolderData;
        std::string name;
        SplitBackupEntry(entry, folder, name);
        struct stat st;
        if (!name.empty() && ::stat(FolderPath(folder, name).c_str(), &st) == 0 &&
            st.st_dev == target.st_dev && st.st_ino == target.st_ino)
            return entry;
    }
    return {};
}

// Writes the archive to a temporary file beside path and renames it to path when it is
// complete: a failure leaves an older archive of that name as it was. Devices and pipes
// are written directly.
bool WriteArchiveReplacing(const std::vector<std::string>& list, const std::string& path,
                           std::vector<std::string>* skipped, std::string& reason)
{
    const std::string target = ArchiveTarget(path);
    const std::string archived = ArchivedFileAt(list, target);
    if (!archived.empty()) {
        reason = "this is the archived file " + archived + ", which the archive must not replace";
        return false;
    }
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return WriteArchiveFile(list, target, skipped, reason);
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary;
    for (int attempt = 0; attempt < 100 && temporary.empty(); ++attempt) {
        temporary =
            folder + "." + base + ".part-" + TemporaryOwnerTag() + "-" + std::to_string(attempt);
        Fd claim(OpenFile(temporary, O_WRONLY | O_CREAT | O_EXCL));
        if (claim.Valid())
            break;
        if (errno != EEXIST) {
            reason = SystemErrorText();
            return false;
        }
        temporary.clear();
    }
    if (temporary.empty()) {
        reason = "no free temporary name";
        return false;
    }
    if (!WriteArchiveFile(list, temporary, skipped, reason)) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        reason = SystemErrorText();
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

bool WriteArchive(const std::vector<std::string>& list, const std::string& path,
                  std::vector<std::string>* skipped, Failure* error)
{
    std::string reason;
    if (WriteArchiveReplacing(list, path, skipped, reason))
        return true;
    if (error)
        *error = {path + ": " + reason + " (nothing was written)",
                  FormatText(kTextBackupFailed, EscapeMarkup(path), EscapeMarkup(reason))};
    return false;
}

ArchiveProblem CheckArchive(const std::string& path, std::vector<ArchiveEntry>& entries, std::string& detail)
{
    entries.clear();
    Fd in(OpenFile(path, O_RDONLY));
    struct stat st;
    if (!in.Valid() || fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        detail = SystemErrorText();
        return ArchiveProblem::CannotOpen;
    }
    const int64_t size = st.st_size;
    const uint32_t format = ArchiveFormat();
    int64_t offset = 0;
    uint32_t announced = 0;
    do {
        uint8_t header[kArchiveHeaderSize];
        const ssize_t n = ::pread(in.Get(), header, sizeof header, offset);
        if (n < 0) {
            detail = SystemErrorText();
            return ArchiveProblem::CannotOpen;
        }
        if (entries.empty() && n >= 4 && ReadLe32(header) != format) {
            detail = "the format number is " + std::to_string(ReadLe32(header)) + ", not " +
                     std::to_string(format);
            return ArchiveProblem::WrongFormat;
        }
        if (n < kArchiveHeaderSize) {
            detail = entries.empty() ? "the file is too short for an archive"
                                     : "the archive ends after " + std::to_string(entries.size()) + " of " +
                                           std::to_string(announced) + " entries";
            return entries.empty() && n < 4 ? ArchiveProblem::WrongFormat : ArchiveProblem::Damaged;
        }
        if (ReadLe32(header) != format) {
            detail = "entry " + std::to_string(entries.size() + 1) + " has the format number " +
                     std::to_string(ReadLe32(header));
            return ArchiveProblem::WrongFormat;
        }
        ArchiveEntry e;
        const auto* nameBytes = reinterpret_cast<const char*>(header + 4);
        const size_t nameLength = strnlen(nameBytes, kArchiveNameSize);
        e.name.assign(nameBytes, nameLength);
        e.length = ReadLe32(header + 84);
        e.count = ReadLe32(header + 88);
        e.folder = ReadLe32(header + 92);
        e.offset = offset + kArchiveHeaderSize;
        const std::string which = "entry " + std::to_string(entries.size() + 1);
        if (entries.empty()) {
            announced = e.count;
            if (announced == 0) {
                detail = "the archive announces no entries";
                return ArchiveProblem::Damaged;
            }
        } else if (e.count != announced) {
            detail = which + " announces " + std::to_string(e.count) + " entries, the first " +
                     std::to_string(announced);
            return ArchiveProblem::Damaged;
        }
        // Names of the restore's own temporary files are refused too: an entry must not
        // land on another entry's temporary file.
        if (nameLength >= kArchiveNameSize || !IsPlainFileName(e.name) ||
            e.name.rfind(kTemporaryPrefix, 0) == 0) {
            detail = which + " has the name \"" + e.name + "\", which is not a plain file name";
            return ArchiveProblem::UnsafeName;
        }
        if (e.folder != kFolderData && e.folder != kFolderCovers) {
            detail = which + " has the unknown folder " + std::to_string(e.folder);
            return ArchiveProblem::Damaged;
        }
        if (e.offset + e.length > size) {
            detail = which + " (\"" + e.name + "\") is longer than the rest of the file";
            return ArchiveProblem::Damaged;
        }
        offset = e.offset + e.length;
        entries.push_back(std::move(e));
    } while (entries.size() < announced);
    return ArchiveProblem::None;
}

namespace {

// Makes a folder that does not exist yet.
bool EnsureFolder(const std::string& folder)
{
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    return ::mkdir(folder.c_str(), 0777) == 0;
}

// Flushes a folder's entries (renames, new and removed names) to the disk.
void SyncFolder(const std::string& folder)
{
    Fd dir(OpenFile(folder, O_RDONLY | O_DIRECTORY));
    if (dir.Valid())
        ::fsync(dir.Get());
}

// Creates a new file of a name of its own in folder (permissions as any new file gets). The
// name carries this computer and process, so that a later start can tell whether its
// owner still runs.
int CreateTemporary(const std::string& folder, std::string& path)
{
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        path = folder + kTemporaryPrefix + TemporaryOwnerTag() + "-" + std::to_string(++counter);
        const int fd = OpenFile(path, O_WRONLY | O_CREAT | O_EXCL);
        if (fd >= 0 || errno != EEXIST) {
            if (fd < 0)
                path.clear();
            return fd;
        }
    }
    path.clear();
    errno = EEXIST;
    return -1;
}

// The test switch: the step after which a restore stops as if killed (0: none), and the
// steps of the current restore.
int g_stopAfterStep = 0;
int g_stepsTaken = 0;

// Counts a step; true when the restore must stop here.
bool StopHere()
{
    ++g_stepsTaken;
    return g_stopAfterStep > 0 && g_stepsTaken >= g_stopAfterStep;
}

std::string NameIn(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

// Writes every entry to a temporary file in its target folder, then the journal, then
// replaces the old files. Each old file first gets a second name (its aside name), so that
// a failure part-way can put everything back and a start after a kill can finish or undo
// the restore from the journal.
bool RestoreEntries(const std::string& path, const std::vector<ArchiveEntry>& entries, std::string& reason)
{
    g_stepsTaken = 0;
    const std::string stopped = "the restore was stopped by the test switch";
    Fd in(OpenFile(path, O_RDONLY));
    if (!in.Valid()) {
        reason = path + ": " + SystemErrorText();
        return false;
    }
    for (uint32_t folder : {kFolderData, kFolderCovers})
        if (!EnsureFolder(FolderPath(folder, ""))) {
            reason = FolderPath(folder, "") + ": " + SystemErrorText();
            return false;
        }
    RestoreJournal journal;
    if (!journal.Claim(reason))
        return false;
    auto giveUp = [&journal](const std::vector<std::string>& temporaries) {
        RemoveTemporaries(temporaries);
        std::string ignored;
        journal.Remove(ignored);
        return false;
    };
    std::vector<std::string> temporaries(entries.size());
    std::vector<char> buffer(kCopyPiece);
    for (size_t i = 0; i < entries.size(); ++i) {
        const ArchiveEntry& e = entries[i];
        if (e.length == 0)
            continue;
        const std::string target = FolderPath(e.folder, e.name);
        Fd out(CreateTemporary(FolderPath(e.folder, ""), temporaries[i]));
        if (!out.Valid()) {
            reason = target + ": " + SystemErrorText();
            return giveUp(temporaries);
        }
        if (!journal.Note(e.folder, NameIn(temporaries[i]), reason))
            return giveUp(temporaries);
        const bool ok = ::lseek(in.Get(), e.offset, SEEK_SET) == e.offset &&
                        CopyBytes(in.Get(), out.Get(), e.length, buffer);
        if (!ok || !out.Reset()) {
            reason = target + ": " + ErrnoText();
            return giveUp(temporaries);
        }
        if (StopHere()) {
            reason = stopped;
            return false;
        }
    }
    // Every file is on the disk before any takes an old one's place: one flush of each
    // target file system instead of one per file, which would cost thousands of flushes.
    for (uint32_t folder : {kFolderData, kFolderCovers}) {
        Fd dir(OpenFile(FolderPath(folder, ""), O_RDONLY | O_DIRECTORY));
        if (dir.Valid() && ::syncfs(dir.Get()) != 0) {
            reason = FolderPath(folder, "") + ": " + SystemErrorText();
            return giveUp(temporaries);
        }
    }
    std::vector<RestoreJournalEntry> plan;
    for (size_t i = 0; i < entries.size(); ++i)
        if (!temporaries[i].empty())
            plan.push_back({entries[i].folder, entries[i].name, NameIn(temporaries[i]), NameIn(temporaries[i]) + "a"});
    if (!journal.Write(plan, reason))
        return giveUp(temporaries);
    if (StopHere()) {
        reason = stopped;
        return false;
    }
    // Now the new files take the places of the old ones. The old file keeps a second name
    // until the end, so that a rename failing part-way can put everything back.
    std::vector<const RestoreJournalEntry*> done;
    auto rollBack = [&] {
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            const std::string target = FolderPath((*it)->folder, (*it)->name);
            const std::string aside = FolderPath((*it)->folder, (*it)->aside);
            struct stat st;
            if (::lstat(aside.c_str(), &st) == 0)
                ::rename(aside.c_str(), target.c_str());
            else
                ::unlink(target.c_str());
        }
        for (const RestoreJournalEntry& p : plan)
            ::unlink(FolderPath(p.folder, p.aside).c_str());
        for (uint32_t folder : {kFolderData, kFolderCovers})
            SyncFolder(FolderPath(folder, ""));
        return giveUp(temporaries);
    };
    for (const RestoreJournalEntry& p : plan) {
        const std::string target = FolderPath(p.folder, p.name);
        const std::string aside = FolderPath(p.folder, p.aside);
        const std::string temporary = FolderPath(p.folder, p.temporary);
        struct stat st;
        if (::lstat(target.c_str(), &st) == 0) {
            // A second name keeps the old file in place; where the file system has no hard
            // links it is moved aside, which the journal covers as well.
            // A folder in a file's place stays and fails the restore.
            if (S_ISDIR(st.st_mode))
                errno = EISDIR;
            if (S_ISDIR(st.st_mode) ||
                (::link(target.c_str(), aside.c_str()) != 0 && ::rename(target.c_str(), aside.c_str()) != 0)) {
                reason = target + ": " + SystemErrorText();
                return rollBack();
            }
            if (StopHere()) {
                reason = stopped;
                return false;
            }
        }
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            reason = target + ": " + SystemErrorText();
            if (::lstat(target.c_str(), &st) != 0)
                ::rename(aside.c_str(), target.c_str());
            ::unlink(aside.c_str());
            return rollBack();
        }
        done.push_back(&p);
        if (StopHere()) {
            reason = stopped;
            return false;
        }
    }
    for (uint32_t folder : {kFolderData, kFolderCovers})
        SyncFolder(FolderPath(folder, ""));
    for (const RestoreJournalEntry& p : plan) {
        const std::string aside = FolderPath(p.folder, p.aside);
        struct stat st;
        if (::lstat(aside.c_str(), &st) != 0)
            continue;
        ::unlink(aside.c_str());
        if (StopHere()) {
            reason = stopped;
            return false;
        }
    }
    // The restore is complete; without its journal no start touches its files again.
    std::string ignored;
    journal.Remove(ignored);
    return true;
}

} // namespace

void StopRestoreAfterStep(int step)
{
    g_stopAfterStep = step;
}

int RestoreStepsTaken()
{
    return g_stepsTaken;
}

bool RestoreArchive(const std::string& path, Failure* error)
{
    std::vector<ArchiveEntry> entries;
    std::string detail;
    const ArchiveProblem problem = CheckArchive(path, entries, detail);
    if (problem != ArchiveProblem::None) {
        if (!error)
            return false;
        error->line = path + ": " + detail;
        error->icon = MB_ICONEXCLAMATION;
        if (problem == ArchiveProblem::WrongFormat) {
            error->message = LoadText(kTextNotAnArchive);
            error->icon = MB_ICONINFORMATION;
        } else if (problem == ArchiveProblem::CannotOpen) {
            error->message = FileErrorText(path, detail);
        } else {
            error->message = FormatText(kTextArchiveDamaged, EscapeMarkup(path));
        }
        return false;
    }
    std::string reason;
    if (!RestoreEntries(path, entries, reason)) {
        if (error)
            *error = {"nothing was restored: " + reason, FormatText(kTextRestoreFailed, EscapeMarkup(reason))};
        return false;
    }
    return true;
}

namespace {

std::string WriteAutoBackup(std::string& reason)
{
    const std::string folder = ProgramPath("backup/");
    if (!EnsureFolder(folder)) {
        reason = folder + ": " + SystemErrorText();
        return {};
    }
    // Never over an older automatic backup, even one that appeared since the name was chosen.
    std::string path;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = UniqueFileName(BackupPath());
        Fd claim(OpenFile(path, O_WRONLY | O_CREAT | O_EXCL));
        if (claim.Valid())
            break;
        if (errno != EEXIST) {
            reason = path + ": " + SystemErrorText();
            return {};
        }
        path.clear();
    }
    if (path.empty()) {
        reason = BackupPath() + ": no free name";
        return {};
    }
    if (!WriteArchiveFile(BuildBackupList(), path, nullptr, reason)) {
        ::unlink(path.c_str());
        reason = path + ": " + reason;
        return {};
    }
    return path;
}

} // namespace

std::string MakeAutoBackup(Failure* error)
{
    std::string reason;
    const std::string path = WriteAutoBackup(reason);
    if (path.empty() && error)
        *error = {reason, FormatText(kTextBackupFailed, EscapeMarkup(BackupPath()), EscapeMarkup(reason))};
    return path;
}

bool RestoreWithAutoBackup(const std::string& path, std::string& autoBackup, Failure* error)
{
    autoBackup.clear();
    // A refused archive must not cost an automatic backup.
    std::vector<ArchiveEntry> entries;
    std::string detail;
    if (CheckArchive(path, entries, detail) != ArchiveProblem::None)
        return RestoreArchive(path, error);
    std::string reason;
    autoBackup = WriteAutoBackup(reason);
    if (autoBackup.empty()) {
        if (error)
            *error = {"the current data could not be saved as an automatic backup, nothing was restored: " + reason,
                      FormatText(kTextAutoBackupBeforeRestoreFailed, EscapeMarkup(reason))};
        return false;
    }
    if (!RestoreArchive(path, error))
        return false;
    ReloadCatalogue();
    return true;
}

bool ReloadCatalogue()
{
    BlockStore& store = TheStore();
    store.ReleaseFile();
    store.InvalidateMap();
    const bool groups = TheGroupList().LoadGroups();
    return ThePersonList().LoadPersons() && groups;
}
