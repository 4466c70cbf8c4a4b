#include "store/StoredEntity.h"

#include "platform/Messages.h"
#include "texts/Texts.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
constexpr size_t kBlock = BlockStore::kBlockSize;
constexpr size_t kPayload = BlockStore::kPayloadSize;
constexpr size_t kHead = BlockStore::kHeadSize;
} // namespace

struct StoredEntity::Iteration
{
    std::vector<uint8_t> window = std::vector<uint8_t>(BlockStore::kWindowBlocks * kBlock);
    uint32_t total = 0;
    uint32_t windowFirst = 0;
    uint32_t windowCount = 0;
    uint32_t position = 1;
    // Broken run heads are repaired only in a store file.
    bool repair = true;

    bool Holds(uint32_t first, uint32_t count) const
    {
        return first >= windowFirst && first + count <= windowFirst + windowCount;
    }
    uint8_t* Block(uint32_t block) { return &window[(block - windowFirst) * kBlock]; }
};

StoredEntity::StoredEntity(uint8_t type) : entityType(type) {}

StoredEntity::~StoredEntity()
{
    EndIteration();
}

StoredEntity::StoredEntity(const StoredEntity& other)
    : entityType(other.entityType), id(other.id), firstBlock(other.firstBlock), blockCount(other.blockCount),
      stored(other.stored)
{
}

StoredEntity& StoredEntity::operator=(const StoredEntity& other)
{
    if (this != &other) {
        EndIteration();
        entityType = other.entityType;
        id = other.id;
        firstBlock = other.firstBlock;
        blockCount = other.blockCount;
        stored = other.stored;
    }
    return *this;
}

void StoredEntity::Clear()
{
    EndIteration();
    id = 0;
    firstBlock = 0;
    blockCount = 0;
    stored = 0;
}

BlockStore& StoredEntity::GetStore() const
{
    return TheStore();
}

size_t StoredEntity::Serialise(ExchangeBuffer& buffer)
{
    Exchange(buffer);
    return buffer.Position();
}

void StoredEntity::BuildBlocks(const ExchangeBuffer& buffer, size_t length, uint32_t count, uint8_t* blocks) const
{
    for (uint32_t k = 0; k < count; ++k) {
        uint8_t* block = blocks + k * kBlock;
        std::memset(block, 0, kBlock);
        block[0] = 1;
        block[1] = static_cast<uint8_t>(k);
        block[2] = static_cast<uint8_t>(count);
        block[3] = entityType;
        WriteLe32(block + 4, id);
        const size_t from = k * kPayload;
        if (from < length)
            std::memcpy(block + kHead, buffer.Data() + from, std::min(kPayload, length - from));
    }
}

void StoredEntity::ReadFromBlocks(uint8_t* blocks, uint32_t n)
{
    // The payloads are joined in place, each moved down over the heads before it, and
    // read from there without a copy.
    const uint32_t joined = std::min<uint32_t>(n, BlockStore::kMaxReadBlocks);
    for (uint32_t k = 1; k < joined; ++k)
        std::memmove(blocks + kHead + k * kPayload, blocks + k * kBlock + kHead, kPayload);
    ExchangeBuffer buffer(blocks + kHead, joined * kPayload);
    Exchange(buffer);
}

bool StoredEntity::Fits(const ExchangeBuffer& buffer, size_t length) const
{
    if (!buffer.Overflowed() && length <= kMaxValueLength)
        return true;
    ReportStoreError(FormatText(kTextRecordTooLarge, static_cast<unsigned long>(kMaxValueLength)));
    return false;
}

bool StoredEntity::Insert(bool assignNewId)
{
    ExchangeBuffer buffer(true);
    const size_t length = Serialise(buffer);
    if (!Fits(buffer, length))
        return false;
    BlockStore& store = GetStore();
    if (!store.Open())
        return false;
    uint8_t header[kBlock];
    if (!store.ReadHeader(header)) {
        store.Close();
        return false;
    }
    // The header stays locked until the run is written: another process that inserts at
    // the same time must not pick the same free run or the same end of the file.
    bool ok = true;
    if (assignNewId) {
        uint32_t newId = std::max<uint32_t>(ReadLe32(header + 4), 1);
        // In a damaged file an entity may carry an id at or above the header's counter; a new
        // id must not repeat it, or loading by id would find the old entity instead.
        if (store.MapValid() || store.LoadBlockMap())
            newId = store.MaxIdInMap() == UINT32_MAX ? UINT32_MAX : std::max(newId, store.MaxIdInMap() + 1);
        if (newId == UINT32_MAX) {
            store.ReleaseHeader();
            store.Close();
            return false;
        }
        WriteLe32(header + 4, newId + 1);
        ok = store.WriteHeader(header, true, false);
        if (ok)
            id = newId;
    }
    ok = ok && InsertRun(buffer, length);
    store.ReleaseHeader();
    store.Close();
    return ok;
}

bool StoredEntity::InsertRun(const ExchangeBuffer& buffer, size_t length)
{
    BlockStore& store = GetStore();
    const uint32_t n = BlocksForLength(length);
    std::vector<uint8_t> blocks(n * kBlock);
    BuildBlocks(buffer, length, n, blocks.data());
    const uint32_t first = store.FindFreeRun(n);
    if (first == 0 || !store.WriteRun(n, first, blocks.data()))
        return false;
    blockCount = n;
    firstBlock = first;
    stored = 1;
    store.SetMapRange(first, n, id);
    return true;
}

bool StoredEntity::Save()
{
    ExchangeBuffer buffer(true);
    const size_t length = Serialise(buffer);
    if (stored == 1 && !Fits(buffer, length))
        return false;
    BlockStore& store = GetStore();
    if (!store.Open())
        return false;
    // Writers take the header lock in turn, so that no insert takes blocks between the
    // check of a range and its writing, and two saves of one entity cannot both move it.
    uint8_t header[kBlock];
    if (!store.ReadHeader(header)) {
        store.Close();
        return false;
    }
    const bool ok = SaveLocked(buffer, length);
    store.ReleaseHeader();
    store.Close();
    return ok;
}

uint32_t StoredEntity::RunLengthAt(uint32_t block) const
{
    if (block == 0)
        return 0;
    uint8_t b[kBlock];
    if (!GetStore().ReadBlocks(1, block, b))
        return 0;
    const BlockHead head = BlockHead::From(b);
    const bool start = head.used != 0 && head.sequence == 0 && head.type == entityType && head.id == id;
    return start ? std::max<uint32_t>(head.runLength, 1) : 0;
}

bool StoredEntity::SaveLocked(const ExchangeBuffer& buffer, size_t length)
{
    BlockStore& store = GetStore();
    // Where the run is now: another process may have moved the entity since this object
    // read it. Its blocks are those of the run, and those of a longer run this object
    // wrote before (freed by a shrink and maybe reused since).
    uint32_t oldFirst = firstBlock;
    uint32_t runLength = RunLengthAt(oldFirst);
    if (runLength == 0) {
        store.InvalidateMap();
        store.LoadBlockMap();
        oldFirst = store.FindInMap(id);
        runLength = RunLengthAt(oldFirst);
        if (runLength == 0)
            oldFirst = 0;
    }
    const uint32_t old = oldFirst == 0 ? 0 : std::max(runLength, oldFirst == firstBlock ? blockCount : 0);
    std::vector<uint8_t> current(static_cast<size_t>(old) * kBlock);
    if (old > 0 && !store.ReadBlocks(old, oldFirst, current.data()))
        return false;
    // A block is this entity's when its head names it; a block that names another entity
    // is never freed here.
    auto ours = [&](uint32_t k) {
        const BlockHead head = BlockHead::From(&current[static_cast<size_t>(k) * kBlock]);
        return head.used != 0 && head.id == id && head.type == entityType;
    };
    // Frees this entity's blocks of the old run, except those of the new run, in ranges of
    // consecutive blocks. *freedAny tells whether a range was freed before a failure.
    auto freeOld = [&](uint32_t newFirst, uint32_t newCount, bool* freedAny) {
        bool ok = true;
        for (uint32_t k = 0; k < old;) {
            const uint32_t j = oldFirst + k;
            if (!ours(k) || (j >= newFirst && j < newFirst + newCount)) {
                ++k;
                continue;
            }
            uint32_t n = 1;
            while (k + n < old && ours(k + n) && !(oldFirst + k + n >= newFirst && oldFirst + k + n < newFirst + newCount))
                ++n;
            if (!store.FreeBlocks(n, j)) {
                ok = false;
                break;
            }
            *freedAny = true;
            store.SetMapRange(j, n, 0);
            k += n;
        }
        return ok;
    };

    bool freedAny = false;
    if (stored != 1)
        return freeOld(0, 0, &freedAny);

    // The new value always goes to a new run, written whole before the old run is freed:
    // a write that fails leaves the old value as it was. A value that shrank takes a
    // smaller run and frees the larger one.
    const uint32_t keptFirst = firstBlock, keptCount = blockCount;
    if (!InsertRun(buffer, length))
        return false;
    if (freeOld(firstBlock, blockCount, &freedAny))
        return true;
    if (!freedAny) {
        // The old run could not be freed (held elsewhere): the new one goes again, so that
        // the entity keeps its one run.
        if (store.FreeBlocks(blockCount, firstBlock))
            store.SetMapRange(firstBlock, blockCount, 0);
        firstBlock = keptFirst;
        blockCount = keptCount;
    }
    return false;
}

bool StoredEntity::Load(uint32_t wanted)
{
    BlockStore& store = GetStore();
    if (!store.Open())
        return false;
    for (int pass = 1; pass <= 2; ++pass) {
        if (!store.MapValid() && !store.LoadBlockMap()) {
            store.Close();
            return false;
        }
        const uint32_t j = store.FindInMap(wanted);
        if (j != 0) {
            store.typeMismatch = false;
            if (ReadEntityAt(j, wanted, store.RunLengthInMap(j, wanted))) {
                store.Close();
                return true;
            }
            if (!store.typeMismatch) {
                store.Close();
                return false;
            }
        }
        if (pass == 2)
            break;
        store.InvalidateMap();
    }
    store.Close();
    return false;
}

bool StoredEntity::ReadEntityAt(uint32_t block)
{
    return ReadEntityAt(block, 0, 1);
}

bool StoredEntity::ReadEntityAt(uint32_t block, uint32_t expectedId, uint32_t guessedLength)
{
    BlockStore& store = GetStore();
    if (!store.Open())
        return false;
    uint32_t n = std::max<uint32_t>(guessedLength, 1);
    std::vector<uint8_t> blocks(n * kBlock);
    if (!store.ReadBlocks(n, block, blocks.data())) {
        store.Close();
        return false;
    }
    const BlockHead head = BlockHead::From(blocks.data());
    // A block of another type, or (when looking up by id) of another entity or not the
    // start of a run, means the block map is out of date.
    if (head.type != entityType || (expectedId != 0 && (head.id != expectedId || head.sequence != 0))) {
        store.typeMismatch = true;
        store.Close();
        return false;
    }
    const uint32_t length = std::max<uint32_t>(head.runLength, 1);
    if (length > n) {
        n = length;
        blocks.resize(n * kBlock);
        if (!store.ReadBlocks(n, block, blocks.data())) {
            store.Close();
            return false;
        }
    }
    store.Close();
    firstBlock = block;
    blockCount = head.runLength;
    id = head.id;
    stored = head.used;
    ReadFromBlocks(blocks.data(), length);
    return true;
}

bool StoredEntity::FindNext()
{
    return FindNextOf({this}) != nullptr;
}

StoredEntity* StoredEntity::FindNextOfAny(std::initializer_list<StoredEntity*> entities)
{
    return entities.size() == 0 ? nullptr : (*entities.begin())->FindNextOf(entities);
}

StoredEntity* StoredEntity::FindNextOf(std::initializer_list<StoredEntity*> entities)
{
    BlockStore& store = GetStore();
    if (!m_iteration) {
        m_iterationFailed = false;
        m_iteration = std::make_unique<Iteration>();
        if (!store.Open()) {
            m_iteration.reset();
            m_iterationFailed = true;
            return nullptr;
        }
        m_iteration->total = store.GetBlockCount();
        m_iteration->repair = store.IsStoreFile();
    }
    Iteration& it = *m_iteration;
    auto fill = [&](uint32_t from) {
        it.windowFirst = from;
        it.windowCount = std::min<uint32_t>(it.total - from, BlockStore::kWindowBlocks);
        if (!store.ReadBlocks(it.windowCount, from, it.window.data())) {
            it.windowCount = 0;
            return false;
        }
        return true;
    };

    while (it.position < it.total) {
        if (!it.Holds(it.position, 1) && !fill(it.position)) {
            m_iterationFailed = true;
            break;
        }
        uint8_t* b = it.Block(it.position);
        BlockHead head = BlockHead::From(b);

        // Repair a broken run head: a block that claims to continue a run but is not
        // followed by its next block is cleared.
        if (it.repair && head.used > 1 && head.id > 100000000 && head.runLength > 1 && head.sequence > 1 &&
            it.position + 1 < it.total) {
            uint8_t next[kBlock];
            // A next block that cannot be read (held elsewhere) says nothing about the head.
            if (!store.ReadBlocks(1, it.position + 1, next)) {
                m_iterationFailed = true;
                break;
            }
            const BlockHead n = BlockHead::From(next);
            if (n.id != head.id || n.runLength != head.runLength || n.sequence != head.sequence + 1) {
                std::memset(b, 0, kBlock);
                store.WriteBlocks(1, it.position, b);
                head = BlockHead::From(b);
            }
        }

        // Only the first block of a run starts an entity. A block further into a run, met
        // here, is left over from a write that was cut off (a shrink whose freeing of the
        // tail never happened): it is stepped over alone, so that the run after it is found.
        if (head.used != 0 && head.sequence != 0) {
            ++it.position;
            continue;
        }
        StoredEntity* entity = nullptr;
        for (StoredEntity* e : entities) {
            if (e->entityType == head.type) {
                entity = e;
                break;
            }
        }
        if (!entity || head.used == 0) {
            it.position += std::max<uint32_t>(head.runLength, 1);
            continue;
        }

        const uint32_t n = std::max<uint32_t>(head.runLength, 1);
        if (!it.Holds(it.position, std::min(n, it.total - it.position)) && !fill(it.position)) {
            m_iterationFailed = true;
            break;
        }
        if (!it.Holds(it.position, std::min(n, it.total - it.position)))
            break;
        // A run cut off by the end of the file, or by a block that does not continue it,
        // reads only its blocks; the iteration goes on after them.
        uint32_t available = std::min(n, it.windowFirst + it.windowCount - it.position);
        for (uint32_t k = 1; k < available; ++k) {
            const BlockHead next = BlockHead::From(it.Block(it.position + k));
            if (next.sequence != k || next.id != head.id || next.runLength != head.runLength ||
                next.type != head.type || next.used == 0) {
                available = k;
                break;
            }
        }
        const uint32_t position = it.position;
        it.position += available;
        entity->stored = head.used;
        entity->id = head.id;
        entity->firstBlock = position;
        entity->blockCount = head.runLength;
        entity->ReadFromBlocks(it.Block(position), available);
        return entity;
    }
    EndIteration();
    return nullptr;
}

void StoredEntity::EndIteration()
{
    if (m_iteration) {
        m_iteration.reset();
        GetStore().Close();
    }
}
