/*
 * Keeps a file of fixed-size blocks that several processes may share, guarding access with
 * byte-range locks. Block 0 is the header; in the others a first byte of 0 means free, and bytes 4
 * to 7 hold the id of the record using the block. Public calls nest through Open and Close, which
 * only count, while the file handle stays open between them so that a header lock taken by
 * ReadHeader lasts until ReleaseHeader. An in-memory block map answers searches for ids and free
 * runs; it can lag behind other processes, so FindFreeRun checks its find against the file.
 */
#include "store/BlockStore.h"

#include "platform/Messages.h"
#include "store/RestoreMarks.h"
#include "texts/Texts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

BlockStore::BlockStore() : m_path("daten.vdt") {}

BlockStore::~BlockStore() = default;

BlockStore& TheStore()
{
    static BlockStore store;
    return store;
}

namespace {

// The innermost capture of this thread; while it is null, errors go to a message box.
thread_local StoreErrorCapture* t_capture = nullptr;

} // namespace

// Captures form a stack through m_outer, so they must end in reverse order on the thread that made
// them.
StoreErrorCapture::StoreErrorCapture(Takes takes) : m_outer(t_capture), m_takes(takes)
{
    t_capture = this;
}

StoreErrorCapture::~StoreErrorCapture()
{
    t_capture = m_outer;
    // An inner error is passed outwards only to a capture that takes all, and only if that one has
    // no text yet.
    if (m_outer && m_outer->m_takes == Takes::All && m_outer->m_text.empty())
        m_outer->m_text = m_text;
}

void ReportStoreError(const std::string& markup)
{
    if (!t_capture) {
        ShowMessage(markup, MB_ICONEXCLAMATION);
        return;
    }
    // The first error is kept; later ones are dropped.
    if (t_capture->m_text.empty())
        t_capture->m_text = markup;
}

bool BlockStore::Open()
{
    // Only the outermost Open checks the path, so the file is not exchanged in the middle of a
    // nested operation.
    if (m_openCount > 0) {
        ++m_openCount;
        return true;
    }
    if (!m_file.IsOpen() || !m_file.StillAt(m_path)) {
        // Locks belong to the open file: a new one holds none. A file that was replaced
        // (a restored backup) has blocks of its own, so the map of the old one goes.
        if (m_file.IsOpen())
            InvalidateMap();
        m_headerHeld = false;
        // A store set aside by an unfinished restore is never replaced by a new empty one.
        struct stat st;
        if (::stat(m_path.c_str(), &st) != 0 && errno == ENOENT && RestoreLeftBehind(m_path)) {
            ReportStoreError(FileErrorText(m_path, "an unfinished restore of a backup set this file aside"));
            return false;
        }
        if (!m_file.Open(m_path)) {
            // A failed Open leaves the count at 0, so the caller must not match it with a Close.
            ReportStoreError(FileErrorText(m_path));
            return false;
        }
    }
    m_openCount = 1;
    return true;
}

bool BlockStore::IsReadOnly()
{
    struct stat st;
    // A missing file does not count as read-only.
    if (stat(m_path.c_str(), &st) != 0)
        return false;
    if (m_file.IsOpen() && m_file.StillAt(m_path))
        return m_file.ReadOnly();
    // Asked without reporting: a file that cannot be opened at all is reported by the read
    // that follows.
    SharedFile probe;
    return probe.Open(m_path) && probe.ReadOnly();
}

void BlockStore::ReleaseFile()
{
    // Closing the handle also gives up its locks, so this is done only while no operation is open,
    // and the header flag goes with it.
    if (m_openCount == 0) {
        m_file.Close();
        m_headerHeld = false;
    }
}

bool BlockStore::IsOpen() const
{
    return m_openCount > 0;
}

void BlockStore::Close()
{
    if (m_openCount <= 0)
        return;
    // The handle is deliberately left open: closing it here would lose a held header lock.
    if (--m_openCount < 1)
        m_openCount = 0;
}

std::string BlockStore::GetPath() const
{
    return m_path;
}

void BlockStore::SetPath(const std::string& path)
{
    if (path == m_path)
        return;
    // A store of another file needs a new block map.
    m_path = path;
    // With an operation in progress the handle stays; the next outermost Open compares it with the
    // new path.
    if (m_openCount == 0)
        m_file.Close();
    InvalidateMap();
}

uint32_t BlockStore::GetBlockCount() const
{
    int64_t length;
    if (IsOpen()) {
        length = m_file.Size();
    } else {
        struct stat st;
        length = stat(m_path.c_str(), &st) == 0 ? st.st_size : 0;
    }
    if (length <= 0)
        return 0;
    // Rounds up, so a partly written last block counts: one block plus one byte gives 2.
    return static_cast<uint32_t>((length + kBlockSize - 1) / kBlockSize);
}

bool BlockStore::LockRange(int64_t offset, int64_t length)
{
    return m_file.LockRange(offset, length);
}

bool BlockStore::UnlockRange(int64_t offset, int64_t length)
{
    return m_file.UnlockRange(offset, length);
}

bool BlockStore::LockBlocks(int64_t offset, int64_t length)
{
    // While the header is held its block is left out, because the matching unlock would otherwise
    // give the header lock away. Blocks 0 to 2 then lock only 1 and 2; block 0 alone needs no
    // lock.
    if (m_headerHeld && offset < kBlockSize) {
        length -= kBlockSize - offset;
        offset = kBlockSize;
        if (length <= 0)
            return true;
    }
    return LockRange(offset, length);
}

void BlockStore::UnlockBlocks(int64_t offset, int64_t length)
{
    // Must cut the range just as LockBlocks did, so the header flag may not change between the two
    // calls.
    if (m_headerHeld && offset < kBlockSize) {
        length -= kBlockSize - offset;
        offset = kBlockSize;
        if (length <= 0)
            return;
    }
    UnlockRange(offset, length);
}

// The caller has the file open and the range locked.
bool BlockStore::ReadBlocksLocked(uint32_t count, uint32_t first, uint8_t* buffer)
{
    size_t got = 0;
    const size_t length = static_cast<size_t>(count) * kBlockSize;
    const bool ok = m_file.ReadAt(static_cast<int64_t>(first) * kBlockSize, buffer, length, &got);
    // What the file does not hold (a cut last block) reads as zero.
    std::memset(buffer + std::min(got, length), 0, length - std::min(got, length));
    if (!ok)
        ReportStoreError(FileErrorText(m_path));
    return ok;
}

bool BlockStore::ReadBlocks(uint32_t count, uint32_t first, uint8_t* buffer)
{
    if (!Open()) {
        std::memset(buffer, 0, static_cast<size_t>(count) * kBlockSize);
        return false;
    }
    const uint32_t total = GetBlockCount();
    if (first >= total) {
        std::memset(buffer, 0, static_cast<size_t>(count) * kBlockSize);
        Close();
        return false;
    }
    // A read reaching past the end succeeds with zeros for the rest: with 10 blocks, reading 5
    // from block 8 reads 2 and clears 3. A read starting past the end fails.
    const uint32_t n = std::min(count, total - first);
    std::memset(buffer + static_cast<size_t>(n) * kBlockSize, 0, static_cast<size_t>(count - n) * kBlockSize);
    const int64_t offset = static_cast<int64_t>(first) * kBlockSize;
    const int64_t length = static_cast<int64_t>(n) * kBlockSize;
    if (!LockBlocks(offset, length)) {
        Close();
        return false;
    }
    const bool ok = ReadBlocksLocked(n, first, buffer);
    UnlockBlocks(offset, length);
    Close();
    return ok;
}

bool BlockStore::WriteBlocks(uint32_t count, uint32_t first, const uint8_t* buffer)
{
    if (!Open())
        return false;
    const int64_t offset = static_cast<int64_t>(first) * kBlockSize;
    const int64_t length = static_cast<int64_t>(count) * kBlockSize;
    if (!LockBlocks(offset, length)) {
        Close();
        return false;
    }
    const bool ok = m_file.WriteAt(offset, buffer, static_cast<size_t>(length));
    if (!ok)
        ReportStoreError(FileErrorText(m_path));
    UnlockBlocks(offset, length);
    Close();
    return ok;
}

// Unlike WriteBlocks, this undoes a failed write, so that no half-written run is left behind. The
// caller should hold the header lock, since the file may grow.
bool BlockStore::WriteRun(uint32_t count, uint32_t first, const uint8_t* buffer)
{
    if (!Open())
        return false;
    const int64_t offset = static_cast<int64_t>(first) * kBlockSize;
    const int64_t length = static_cast<int64_t>(count) * kBlockSize;
    if (!LockBlocks(offset, length)) {
        Close();
        return false;
    }
    // Only the holder of the header lock grows the file, so its length stays until the
    // run is written.
    const int64_t oldSize = m_file.Size();
    bool ok = oldSize >= 0;
    // Space is reserved before any data is written, so a full disk shows up while the existing
    // blocks are still untouched. With 10 blocks, a run of 5 from block 8 reserves 3.
    if (ok && offset + length > oldSize)
        ok = m_file.Reserve(oldSize, offset + length - oldSize);
    const bool grown = ok;
    ok = ok && m_file.WriteAt(offset, buffer, static_cast<size_t>(length));
    if (!ok) {
        // The clean-up calls may change errno, so it is put back for the report.
        const int error = errno;
        // Blocks that existed before are zeroed, which marks them free, but only if the write was
        // tried; the added ones are cut off next. In the example, 8 and 9 are zeroed and the file
        // returns to 10 blocks.
        if (grown && offset < oldSize)
            m_file.Zero(offset, std::min(oldSize, offset + length) - offset);
        if (oldSize >= 0 && m_file.Size() > oldSize)
            m_file.Truncate(oldSize);
        errno = error;
        ReportStoreError(FileErrorText(m_path));
    }
    UnlockBlocks(offset, length);
    Close();
    return ok;
}

bool BlockStore::FreeBlocks(uint32_t count, uint32_t first)
{
    if (!Open())
        return false;
    const int64_t offset = static_cast<int64_t>(first) * kBlockSize;
    const int64_t length = static_cast<int64_t>(count) * kBlockSize;
    if (!LockBlocks(offset, length)) {
        Close();
        return false;
    }
    // Zeroing clears the first byte, which is what marks a block free. The block map is not
    // touched here; SetMapRange with id 0 does that.
    const bool ok = m_file.Zero(offset, length);
    if (!ok)
        ReportStoreError(FileErrorText(m_path));
    UnlockBlocks(offset, length);
    Close();
    return ok;
}

// On success the header stays locked after the return, so that the caller can change it and write
// it back without another process coming between. WriteHeader with release, or ReleaseHeader, must
// follow.
bool BlockStore::ReadHeader(uint8_t* header)
{
    std::memset(header, 0, kBlockSize);
    if (!Open())
        return false;
    if (!LockRange(0, kBlockSize)) {
        Close();
        return false;
    }
    // The length is taken under the lock, so that of two processes finding an empty
    // file only the first creates the header.
    bool ok;
    if (GetBlockCount() > 0) {
        ok = ReadBlocksLocked(1, 0, header);
    } else {
        header[0] = kHeaderMark;
        WriteLe32(header + 4, 1);
        ok = m_file.WriteAt(0, header, kBlockSize);
        if (!ok)
            ReportStoreError(FileErrorText(m_path));
    }
    // A file whose first block is not a store header belongs to something else: writing a
    // counter and blocks into it would destroy it.
    if (ok && header[0] != kHeaderMark) {
        ReportStoreError(FormatText(kTextNotAStore, m_path));
        ok = false;
    }
    if (ok)
        m_headerHeld = true;
    else
        UnlockRange(0, kBlockSize);
    Close();
    return ok;
}

bool BlockStore::WriteHeader(const uint8_t* header, bool write, bool release)
{
    bool ok = true;
    if (write) {
        ok = Open() && m_file.WriteAt(0, header, kBlockSize);
        // The file is open here exactly when the Open above succeeded, so Close is matched; a
        // failed Open has reported its own error.
        if (IsOpen()) {
            if (!ok)
                ReportStoreError(FileErrorText(m_path));
            Close();
        }
    }
    if (release)
        ReleaseHeader();
    return ok;
}

void BlockStore::ReleaseHeader()
{
    if (!m_headerHeld)
        return;
    // Cleared before unlocking, so that later block locks cover the header again.
    m_headerHeld = false;
    if (Open()) {
        UnlockRange(0, kBlockSize);
        Close();
    }
}

// False only when a first byte was read and is not the mark; an unopened, empty or unreadable file
// gets the benefit of the doubt.
bool BlockStore::IsStoreFile() const
{
    if (!m_file.IsOpen() || m_file.Size() <= 0)
        return true;
    uint8_t mark = 0;
    size_t got = 0;
    return !m_file.ReadAt(0, &mark, 1, &got) || got != 1 || mark == kHeaderMark;
}

void BlockStore::InvalidateMap()
{
    m_blockMap.clear();
    m_firstBlockOf.clear();
    m_maxId = 0;
    m_mapValid = false;
    m_freeHint = 1;
}

void BlockStore::RebuildIndex()
{
    m_firstBlockOf.clear();
    m_maxId = 0;
    // Runs backwards so that the smallest block of an id is stored last and stays: for an id in
    // blocks 3, 4 and 9 the index ends at 3.
    for (uint32_t j = static_cast<uint32_t>(m_blockMap.size()); j-- > 1;) {
        if (m_blockMap[j] != 0) {
            m_firstBlockOf[m_blockMap[j]] = j;
            m_maxId = std::max(m_maxId, m_blockMap[j]);
        }
    }
}

bool BlockStore::LoadBlockMap()
{
    InvalidateMap();
    std::vector<uint8_t> window(static_cast<size_t>(kWindowBlocks) * kBlockSize);
    // Held across all windows, so that each nested ReadBlocks reads the same open file. The locks
    // are per window, so another process may write between two of them.
    if (!Open())
        return false;
    const uint32_t total = GetBlockCount();
    m_blockMap.assign(total, 0);
    bool ok = true;
    // The windows start at block 1: entry 0 stands for the header and is never searched, and
    // the header is left to the writer holding its lock (a reader need not wait for it).
    for (uint32_t i = 1; i < total && ok; i += kWindowBlocks) {
        const uint32_t n = std::min<uint32_t>(total - i, kWindowBlocks);
        ok = ReadBlocks(n, i, window.data());
        for (uint32_t k = 0; ok && k < n; ++k) {
            const uint8_t* block = &window[static_cast<size_t>(k) * kBlockSize];
            m_blockMap[i + k] = block[0] != 0 ? ReadLe32(block + 4) : 0;
        }
    }
    Close();
    m_mapValid = ok && total > 0;
    if (m_mapValid)
        RebuildIndex();
    else
        m_blockMap.clear();
    return m_mapValid;
}

// Keeps the map, the index of first blocks and the free hint in step after blocks were given to an
// id, or freed with id 0. Without a valid map there is nothing to update, as the next load reads
// the file.
void BlockStore::SetMapRange(uint32_t first, uint32_t count, uint32_t id)
{
    if (!m_mapValid || count == 0)
        return;
    if (m_blockMap.size() < static_cast<size_t>(first) + count)
        m_blockMap.resize(static_cast<size_t>(first) + count, 0);
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t j = first + k;
        const uint32_t old = m_blockMap[j];
        m_blockMap[j] = id;
        if (old != 0 && old != id) {
            // The id's smallest block moves on to its next block, if it has another.
            auto it = m_firstBlockOf.find(old);
            // If an id holds blocks 2, 3 and 8 and the first two are freed, its entry moves from 2
            // to 3 and then to 8.
            if (it != m_firstBlockOf.end() && it->second == j) {
                auto next = std::find(m_blockMap.begin() + j + 1, m_blockMap.end(), old);
                if (next == m_blockMap.end())
                    m_firstBlockOf.erase(it);
                else
                    it->second = static_cast<uint32_t>(next - m_blockMap.begin());
            }
        }
    }
    m_maxId = std::max(m_maxId, id);
    if (id != 0 && first >= 1) {
        auto it = m_firstBlockOf.find(id);
        if (it == m_firstBlockOf.end() || first < it->second)
            m_firstBlockOf[id] = first;
    }
    // Freed blocks below the hint pull it back, otherwise the search would skip them; it never
    // goes below 1.
    if (id == 0 && first < m_freeHint)
        m_freeHint = std::max<uint32_t>(first, 1);
}

uint32_t BlockStore::FindInMap(uint32_t id) const
{
    // 0 also means not found, which is unambiguous because block 0 is the header.
    if (id == 0)
        return 0;
    const auto it = m_firstBlockOf.find(id);
    return it == m_firstBlockOf.end() ? 0 : it->second;
}

uint32_t BlockStore::RunLengthInMap(uint32_t first, uint32_t id) const
{
    uint32_t n = 0;
    // Counts at most 255 blocks.
    while (first + n < m_blockMap.size() && n < 255 && m_blockMap[first + n] == id)
        ++n;
    return n;
}

// Returns the first block of a run of n free blocks, or the block count, meaning append at the
// end, when none is found or the map cannot be relied on.
uint32_t BlockStore::FindFreeRun(uint32_t n)
{
    if (!m_mapValid)
        LoadBlockMap();
    const uint32_t total = GetBlockCount();
    if (!m_mapValid)
        return total;
    const uint32_t limit = std::min<uint32_t>(total, static_cast<uint32_t>(m_blockMap.size()));
    // Every entry below the hint is in use, so the scan may start there.
    uint32_t i = std::max<uint32_t>(m_freeHint, 1);
    uint32_t runStart = 0, runLength = 0;
    uint32_t candidate = 0;
    bool sawFree = false;
    for (; i + n < limit; ++i) {
        if (m_blockMap[i] != 0) {
            runLength = 0;
            continue;
        }
        // The first free entry met becomes the new hint, as everything before it was seen in use.
        if (!sawFree) {
            sawFree = true;
            m_freeHint = i;
        }
        // With 12 blocks, 4 and 6 to 8 free and n = 3, block 4 starts a run, 5 resets it, and the
        // run from 6 is complete at 8.
        if (runLength++ == 0)
            runStart = i;
        if (runLength >= n) {
            candidate = runStart;
            break;
        }
    }
    if (!sawFree)
        m_freeHint = std::max<uint32_t>(i, 1);
    if (candidate == 0)
        return total;

    std::vector<uint8_t> blocks(static_cast<size_t>(n) * kBlockSize);
    // Another process may have used the blocks since the map was loaded, so the run is read again.
    // If one is taken, the map is dropped, this call appends, and the next search loads a new map.
    if (!ReadBlocks(n, candidate, blocks.data())) {
        InvalidateMap();
        return total;
    }
    for (uint32_t k = 0; k < n; ++k) {
        if (blocks[static_cast<size_t>(k) * kBlockSize] != 0) {
            InvalidateMap();
            return total;
        }
    }
    return candidate;
}

bool BlockStore::DeleteStoreFile()
{
    m_headerHeld = false;
    m_file.Close();
    // Close calls still due from outer operations find the count at 0 and do nothing.
    m_openCount = 0;
    InvalidateMap();
    if (::unlink(m_path.c_str()) == 0)
        return true;
    struct stat st;
    // A file that was already gone counts as deleted.
    return stat(m_path.c_str(), &st) != 0;
}
