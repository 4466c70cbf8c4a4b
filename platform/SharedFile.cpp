/*
 * Reads, writes, resizes and locks byte ranges of a file that several programs may have open. Open
 * sets the descriptor, the read-only flag and the file's identity, on which the other methods
 * depend until Close. Offsets are passed with each transfer, so there is no shared file position
 * to keep. LockRange retries a non-blocking lock until a time limit, with timing and a wait hook
 * shared by all objects. The caller pairs it with UnlockRange; reads and writes take no lock
 * themselves.
 */
#include "platform/SharedFile.h"

#include "platform/WriteFault.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Pause between two lock attempts and limit for the whole wait, in milliseconds. Both are plain
// unguarded values, to be set while no other thread is in LockRange.
int g_retryMs = 500;
int g_timeoutMs = 5000;
std::function<void(bool)>& LockWaitHook()
{
    static std::function<void(bool)> hook;
    return hook;
}

// Makes one attempt and returns at once. Open-file-description locks belong to the open file, not
// to the process, so two SharedFile objects in one process exclude each other too, and closing one
// leaves the locks of the other in place.
bool SetLock(int fd, short type, int64_t offset, int64_t length)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    fl.l_pid = 0; // required for open-file-description locks
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

} // namespace

// Closing the last descriptor of the open file also releases the locks held through it.
SharedFile::~SharedFile()
{
    Close();
}

// Closes any previous file first, so one object can be reused. A missing file is created when the
// folder allows it.
bool SharedFile::Open(const std::string& path)
{
    Close();
    do {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    } while (m_fd < 0 && errno == EINTR);
    // Only refusals of write access lead to the second attempt; other errors, such as a missing
    // folder, are final.
    if (m_fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM)) {
        // A file that may not be written can still be read; the cause of the first
        // failure stays when it cannot (it does not exist, say).
        const int cause = errno;
        do {
            m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0) {
            errno = cause;
            return false;
        }
        m_readOnly = true;
    }
    if (m_fd < 0)
        return false;
    // Device and inode identify the file itself, whatever its name is later; StillAt compares
    // them.
    struct stat st;
    if (fstat(m_fd, &st) == 0) {
        m_device = st.st_dev;
        m_inode = st.st_ino;
    }
    return true;
}

// May be called repeatedly. The flag is reset so that the next Open starts as writable again.
void SharedFile::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_readOnly = false;
}

// When another file is renamed over path, the descriptor still refers to the old one. The inode
// numbers then differ and the result is false, which tells the caller to open the path again.
bool SharedFile::StillAt(const std::string& path) const
{
    struct stat named;
    if (m_fd < 0 || stat(path.c_str(), &named) != 0)
        return false;
    return named.st_dev == m_device && named.st_ino == m_inode;
}

int64_t SharedFile::Size() const
{
    struct stat st;
    if (m_fd < 0 || fstat(m_fd, &st) != 0)
        return -1;
    return st.st_size;
}

// Reaching the end of the file is a success with fewer bytes: 20 bytes asked for at offset 90 of a
// 100-byte file give true and *got = 10. Callers that need the full length have to check got.
// After an error, got still counts the bytes read before it.
bool SharedFile::ReadAt(int64_t offset, void* buffer, size_t length, size_t* got) const
{
    size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < length) {
        const ssize_t n = ::pread(m_fd, out + done, length - done, offset + static_cast<int64_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (got)
                *got = done;
            return false;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    if (got)
        *got = done;
    return true;
}

// Repeats until everything is written, since one call may take only part of the data. On failure
// the bytes before the failing call are already in the file.
bool SharedFile::WriteAt(int64_t offset, const void* buffer, size_t length)
{
    if (m_readOnly) {
        errno = EROFS;
        return false;
    }
    size_t done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < length) {
        const ssize_t n = PwriteSome(m_fd, in + done, length - done, offset + static_cast<int64_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes sure that space for the range exists, so that later writes into it do not run out of disk.
bool SharedFile::Reserve(int64_t offset, int64_t length)
{
    if (m_fd < 0)
        return false;
    if (length <= 0)
        return true;
    for (;;) {
        if (AllocateSome(m_fd, offset, length) == 0)
            return true;
        if (errno == EINTR)
            continue;
        // Only a file system or kernel without the operation leads to the fallback. A full disk,
        // for instance, is reported at once.
        if (errno != EOPNOTSUPP && errno != ENOSYS)
            return false;
        break;
    }
    // Without fallocate: the zeros are written where the file does not reach yet.
    const int64_t size = Size();
    if (size < 0)
        return false;
    // Existing data must not be overwritten: for offset 100, length 50 and size 120, 30 zeros go
    // to 120. With size 200 the length becomes -50 and WriteZeros does nothing.
    const int64_t from = std::max(offset, size);
    return WriteZeros(from, offset + length - from);
}

// A length beyond the end makes the file longer, and the added part reads as zeros.
bool SharedFile::Truncate(int64_t length)
{
    if (m_fd < 0)
        return false;
    while (::ftruncate(m_fd, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool SharedFile::Zero(int64_t offset, int64_t length)
{
    if (m_fd < 0)
        return false;
    if (length <= 0)
        return true;
    for (;;) {
        // Punching a hole makes the range read as zeros and gives its whole blocks back to the
        // file system; the size stays.
        if (::fallocate(m_fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset),
                        static_cast<off_t>(length)) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EOPNOTSUPP && errno != ENOSYS)
            return false;
        break;
    }
    return WriteZeros(offset, length);
}

// Uses one buffer of at most 1 MiB, so memory use does not grow with the range: 2.5 MiB are
// written as 1, 1 and 0.5 MiB.
bool SharedFile::WriteZeros(int64_t offset, int64_t length)
{
    if (length <= 0)
        return true;
    const std::vector<char> zeros(static_cast<size_t>(std::min<int64_t>(length, 1 << 20)), 0);
    for (int64_t at = offset; at < offset + length; at += static_cast<int64_t>(zeros.size())) {
        const size_t n = static_cast<size_t>(std::min<int64_t>(offset + length - at, static_cast<int64_t>(zeros.size())));
        if (!WriteAt(at, zeros.data(), n))
            return false;
    }
    return true;
}

// With the initial timing it tries about every 500 ms and gives up at the first failed attempt
// after 5000 ms or more. The limit is tested after an attempt, so a timeout of 0 still makes one.
bool SharedFile::LockRange(int64_t offset, int64_t length)
{
    if (m_fd < 0)
        return false;
    // The steady clock keeps the limit right when the system time is changed during the wait.
    const auto start = std::chrono::steady_clock::now();
    bool waiting = false;
    // Every way out passes through here, so a hook that was told true also hears false. A lock
    // obtained at once never calls it.
    auto result = [&](bool locked) {
        if (waiting && LockWaitHook())
            LockWaitHook()(false);
        return locked;
    };
    for (;;) {
        // A write lock needs a descriptor open for writing. A read-only file therefore takes a
        // shared lock, which still keeps writers out but lets other readers in.
        if (SetLock(m_fd, m_readOnly ? F_RDLCK : F_WRLCK, offset, length))
            return result(true);
        // EAGAIN and EACCES both mean that another holder has the range; other errors would not go
        // away by waiting.
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return result(false);
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (waited.count() >= g_timeoutMs)
            return result(false);
        waiting = true;
        // Called before each pause, so the hook can hear true several times in one wait.
        if (LockWaitHook())
            LockWaitHook()(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(g_retryMs));
    }
}

// Ranges are split by the system, so unlocking part of a locked range leaves the rest locked.
bool SharedFile::UnlockRange(int64_t offset, int64_t length)
{
    return m_fd >= 0 && SetLock(m_fd, F_UNLCK, offset, length);
}

// An empty function removes the hook, as LockRange tests it before each call.
void SharedFile::SetLockWaitHook(std::function<void(bool waiting)> hook)
{
    LockWaitHook() = std::move(hook);
}

// Applies to all objects; LockRange reads the values anew in every round.
void SharedFile::SetLockTiming(int retryMs, int timeoutMs)
{
    g_retryMs = retryMs;
    g_timeoutMs = timeoutMs;
}
