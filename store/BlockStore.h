#pragma once

#include "platform/SharedFile.h"
#include "store/ByteOrder.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The block store: one file of 256-byte blocks. Block 0 is the header with the next
// entity id; every entity is a run of consecutive blocks, each with an 8-byte head
// (used, sequence, run length, type, id) and 248 payload bytes.
class BlockStore
{
public:
    static constexpr int kBlockSize = 256;
    static constexpr int kPayloadSize = 248;
    static constexpr int kHeadSize = 8;
    static constexpr int kWindowBlocks = 1024;
    static constexpr int kMaxReadBlocks = 241;
    // First byte of the header block.
    static constexpr uint8_t kHeaderMark = 1;
    // Interface text: the file is not a store.
    static constexpr int kTextNotAStore = 61002;

    BlockStore();
    virtual ~BlockStore();
    BlockStore(const BlockStore&) = delete;
    BlockStore& operator=(const BlockStore&) = delete;

    // Open calls nest; the file is closed when the last Close balances the first Open.
    virtual bool Open();
    virtual bool IsOpen() const;
    virtual void Close();
    virtual std::string GetPath() const;
    virtual uint32_t GetBlockCount() const;

    void SetPath(const std::string& path);
    // True when the store file exists but can only be read (read-only media or no write
    // permission): it is opened for reading, and every write fails with a read-only error.
    bool IsReadOnly();
    // Gives up the file handle kept between operations (a forked process must, so that
    // its locks are its own).
    void ReleaseFile();

    bool LockRange(int64_t offset, int64_t length);
    bool UnlockRange(int64_t offset, int64_t length);

    // Reads min(count, blockCount - first) blocks into buffer (count * 256 bytes, zeroed first).
    bool ReadBlocks(uint32_t count, uint32_t first, uint8_t* buffer);
    bool WriteBlocks(uint32_t count, uint32_t first, const uint8_t* buffer);
    // Writes a new run into free blocks or past the end, all or nothing: the file first grows
    // to hold the run, and a write that fails part-way is undone (the blocks zeroed again,
    // the file cut back to its old length). The header lock must be held.
    bool WriteRun(uint32_t count, uint32_t first, const uint8_t* buffer);
    // Frees blocks: they read as zeros afterwards (their space is given back where the file
    // system can).
    bool FreeBlocks(uint32_t count, uint32_t first);

    // Reads block 0 and keeps it locked; creates it in an empty file.
    bool ReadHeader(uint8_t* header);
    // Writes block 0 when write is set, then releases the header lock unless asked to keep it.
    bool WriteHeader(const uint8_t* header, bool write, bool release = true);
    void ReleaseHeader();
    // True while this process holds the header lock taken by ReadHeader.
    bool HeaderHeld() const { return m_headerHeld; }

    // False when the file's first byte is not the header mark (the file is something else).
    // The mark is written once, when the header is created, so it is read without a lock.
    bool IsStoreFile() const;

    bool LoadBlockMap();
    // First block of a free run of n blocks, or the block count (append at the end).
    uint32_t FindFreeRun(uint32_t n);

    // Closes the file whatever the nesting, deletes it and forgets the block map.
    bool DeleteStoreFile();

    // Block map access for the entities.
    bool MapValid() const { return m_mapValid; }
    void InvalidateMap();
    void SetMapRange(uint32_t first, uint32_t count, uint32_t id);
    // Smallest block j >= 1 whose map entry is id; 0 when none.
    uint32_t FindInMap(uint32_t id) const;
    // Number of consecutive map entries from first on that hold id (at most 255).
    uint32_t RunLengthInMap(uint32_t first, uint32_t id) const;
    const std::vector<uint32_t>& BlockMap() const { return m_blockMap; }
    // The largest id in the block map; 0 when the map is empty or not loaded.
    uint32_t MaxIdInMap() const { return m_maxId; }

    bool typeMismatch = false;

private:
    // Lock and unlock of a block range. While the header is held, block 0 is left out:
    // the locks of one open file merge, so unlocking a range over block 0 would also drop
    // the header lock.
    bool LockBlocks(int64_t offset, int64_t length);
    void UnlockBlocks(int64_t offset, int64_t length);
    bool ReadBlocksLocked(uint32_t count, uint32_t first, uint8_t* buffer);
    void RebuildIndex();

    std::string m_path;
    int m_openCount = 0;
    // The handle stays open between operations while the path still names the same
    // file; this saves an open and a close per operation.
    SharedFile m_file;
    std::vector<uint32_t> m_blockMap;
    // Smallest block of each id in the map, kept beside it so that lookups need no scan.
    std::unordered_map<uint32_t, uint32_t> m_firstBlockOf;
    uint32_t m_maxId = 0;
    bool m_mapValid = false;
    bool m_headerHeld = false;
    // Every map entry below this block is in use.
    uint32_t m_freeHint = 1;
};

// The one store of the process.
BlockStore& TheStore();

// The failures of the store (a file error, text 29022 with the store path; a file that is
// no store; a record too large) as the text the user is to see. While a StoreErrorCapture
// lives on a thread, the failures of that thread are kept in it and not shown, so that the
// caller can hand the text on; without one they are shown through ShowMessage (one line on
// stderr in headless programs). That fallback stays because entities load themselves from
// the store in many places that cannot hand a text on (painting a row, say); every change
// function and each tool command holds a capture. Captures nest: an inner one passes its
// text outward.
class StoreErrorCapture
{
public:
    // Inner captures pass their text to an outer one unless it keeps only what no inner
    // capture took (a program's last net for failures nobody reported).
    enum class Takes
    {
        All,
        Unreported,
    };
    explicit StoreErrorCapture(Takes takes = Takes::All);
    ~StoreErrorCapture();
    StoreErrorCapture(const StoreErrorCapture&) = delete;
    StoreErrorCapture& operator=(const StoreErrorCapture&) = delete;

    // The text of the first failure since the capture began (the cause; later ones
    // follow from it); empty when there was none.
    const std::string& Text() const { return m_text; }

private:
    friend void ReportStoreError(const std::string& markup);
    std::string m_text;
    StoreErrorCapture* m_outer;
    Takes m_takes;
};

// Hands a failure of the store to the capture of this thread, else shows it.
void ReportStoreError(const std::string& markup);

// The head of one block.
struct BlockHead
{
    uint8_t used, sequence, runLength, type;
    uint32_t id;

    static BlockHead From(const uint8_t* block)
    {
        return {block[0], block[1], block[2], block[3], ReadLe32(block + 4)};
    }
};
