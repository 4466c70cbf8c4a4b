/*
 * Passes writes and allocations on to the system, and can make them fail as on a full disk from a
 * chosen call on. The three wrappers first ask one gate, which counts the call and says how many
 * bytes may go through. Counter and fault are shared by all files and threads.
 */
#include "platform/WriteFault.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<int64_t> g_failFrom{0}; // 0: no fault
std::atomic<size_t> g_partialBytes{0};
std::atomic<int64_t> g_count{0};

// How many of length bytes the next write may write: length without a fault, fewer for
// the failing write, -1 (errno ENOSPC) once the file system is "full".
ssize_t Allowed(size_t length)
{
    // Read once, at the first call.
    static const int delayMs = [] {
        const char* value = std::getenv("FLIMO_WRITE_DELAY_MS");
        return value ? std::atoi(value) : 0;
    }();
    if (delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    const int64_t n = ++g_count;
    const int64_t from = g_failFrom.load();
    if (from == 0 || n < from)
        return static_cast<ssize_t>(length);
    const size_t partial = g_partialBytes.load();
    // With a threshold of 3 and 100 partial bytes, calls 1 and 2 pass whole, call 3 gets at most
    // 100 bytes and call 4 fails.
    if (n == from && partial > 0 && length > 0)
        return static_cast<ssize_t>(partial < length ? partial : length);
    errno = ENOSPC;
    return -1;
}

} // namespace

ssize_t WriteSome(int fd, const void* data, size_t length)
{
    const ssize_t allowed = Allowed(length);
    return allowed < 0 ? -1 : ::write(fd, data, static_cast<size_t>(allowed));
}

ssize_t PwriteSome(int fd, const void* data, size_t length, int64_t offset)
{
    const ssize_t allowed = Allowed(length);
    return allowed < 0 ? -1 : ::pwrite(fd, data, static_cast<size_t>(allowed), static_cast<off_t>(offset));
}

int AllocateSome(int fd, int64_t offset, int64_t length)
{
    const ssize_t allowed = Allowed(static_cast<size_t>(length));
    if (allowed == length)
        return ::fallocate(fd, 0, static_cast<off_t>(offset), static_cast<off_t>(length));
    // fallocate reports no short result, so the part is taken and the call still fails.
    if (allowed > 0)
        ::fallocate(fd, 0, static_cast<off_t>(offset), static_cast<off_t>(allowed));
    errno = ENOSPC;
    return -1;
}

void FailWritesFrom(int64_t n, size_t partialBytes)
{
    g_partialBytes = partialBytes;
    g_count = 0;
    // Set last, so that a write seeing the new threshold also sees its partial size.
    g_failFrom = n;
}

void ClearWriteFault()
{
    g_failFrom = 0;
    g_count = 0;
}

int64_t WritesCounted()
{
    return g_count.load();
}
