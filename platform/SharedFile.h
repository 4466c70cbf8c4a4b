#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// A data file opened for reading and writing by several processes at once, possibly on
// several workstations sharing a folder. Accesses are guarded by byte-range locks
// (open-file-description locks), which belong to this open file: ranges locked through
// one SharedFile never block each other.
class SharedFile
{
public:
    SharedFile() = default;
    ~SharedFile();
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

    // Opens for reading and writing, creating the file when it does not exist. An existing
    // file that cannot be written (read-only media, no write permission) is opened for
    // reading: its locks are then shared read locks and every write fails with EROFS.
    // On failure errno tells why.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // True when the open file could only be opened for reading.
    bool ReadOnly() const { return m_readOnly; }

    // True while the open file is still the one the path names (it was not deleted or
    // replaced since it was opened).
    bool StillAt(const std::string& path) const;

    // File length in bytes, -1 on failure.
    int64_t Size() const;

    // Reads up to length bytes at offset; *got receives the number read (short at the end of the file).
    bool ReadAt(int64_t offset, void* buffer, size_t length, size_t* got) const;
    bool WriteAt(int64_t offset, const void* buffer, size_t length);
    // Makes the file at least offset + length bytes long, the new bytes zero and their space
    // taken on the file system, so that writes into them cannot fail for lack of room. A
    // file system without fallocate gets the zeros written. On failure the file may have
    // grown part of the way.
    bool Reserve(int64_t offset, int64_t length);
    // Cuts the file to length bytes.
    bool Truncate(int64_t length);
    // Sets the range to zeros, giving its space back where the file system can (a hole);
    // elsewhere zeros are written. The length of the file stays.
    bool Zero(int64_t offset, int64_t length);

    // Exclusive lock of a byte range (a shared one on a file open for reading only). A range held by another process is retried every
    // 500 ms until 5000 ms have passed since the first attempt; then the call fails.
    bool LockRange(int64_t offset, int64_t length);
    bool UnlockRange(int64_t offset, int64_t length);

    // Retry timing, adjustable for tests.
    static void SetLockTiming(int retryMs, int timeoutMs);
    // Called while a lock held elsewhere is waited for: with true before every wait of the
    // retry loop, with false once the wait is over (lock taken or given up). The window
    // layer shows a wait cursor and keeps the window painted. Called on the waiting thread.
    static void SetLockWaitHook(std::function<void(bool waiting)> hook);

private:
    // Writes length zero bytes from offset, in pieces of at most 1 MB (where fallocate cannot).
    bool WriteZeros(int64_t offset, int64_t length);
    int m_fd = -1;
    bool m_readOnly = false;
    // Identity of the open file, taken when it was opened.
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
};
