#pragma once

#include "store/BlockStore.h"
#include "store/ExchangeBuffer.h"

#include <cstdint>
#include <initializer_list>
#include <memory>

// Entity types of the block store.
enum EntityType : uint8_t { kTypeGroup = 15, kTypeFilm = 16, kTypePerson = 17 };

// Base of every stored entity. A derived class writes and reads its fields in Exchange;
// this class cuts the value into blocks and finds, stores, moves and frees them.
class StoredEntity
{
public:
    explicit StoredEntity(uint8_t entityType);
    virtual ~StoredEntity();
    // Copies the entity, not an iteration in progress.
    StoredEntity(const StoredEntity& other);
    StoredEntity& operator=(const StoredEntity& other);

    virtual void Clear();
    virtual void Exchange(ExchangeBuffer& buffer) = 0;
    virtual BlockStore& GetStore() const;

    // Stores the entity in a new run; with assignNewId it first takes a new id.
    bool Insert(bool assignNewId);
    // Writes the entity back: in place when it fits, moved when it grew, freed when stored = 0.
    bool Save();
    bool Load(uint32_t id);
    bool ReadEntityAt(uint32_t block);
    // Delivers the next entity of this type in block order; false at the end.
    bool FindNext();
    // Ends an iteration before FindNext returned false.
    void EndIteration();
    // True when the last iteration ended because the store could not be opened or read
    // (another workstation held it past the lock wait, or a read error), not at its end:
    // what it delivered is then incomplete.
    bool IterationFailed() const { return m_iterationFailed; }
    // One pass over the store for several entity types: delivers the next entity, in block
    // order, of the type of one of the entities into that entity and returns it; nullptr at
    // the end. The first entity holds the iteration.
    static StoredEntity* FindNextOfAny(std::initializer_list<StoredEntity*> entities);

    uint8_t entityType;
    uint32_t id = 0;
    uint32_t firstBlock = 0;
    uint32_t blockCount = 0;
    uint8_t stored = 0;

private:
    struct Iteration;

    // The next entity of one of the entities' types, read into that entity; nullptr at
    // the end. This entity holds the iteration.
    StoredEntity* FindNextOf(std::initializer_list<StoredEntity*> entities);

    // Serialises the entity and returns the value's length.
    size_t Serialise(ExchangeBuffer& buffer);
    // False, with a message, when the value is too long for one run (texts were cut or
    // it passes kMaxValueLength): such a record would read back differently.
    bool Fits(const ExchangeBuffer& buffer, size_t length) const;
    // With the header lock held: stores the value in a new free run.
    bool InsertRun(const ExchangeBuffer& buffer, size_t length);
    // With the header lock held: writes the value back in place or moves it.
    bool SaveLocked(const ExchangeBuffer& buffer, size_t length);
    // Length of this entity's run starting at block, 0 when no run of it starts there.
    uint32_t RunLengthAt(uint32_t block) const;
    // Builds the blocks of a used run for a value of the given length.
    void BuildBlocks(const ExchangeBuffer& buffer, size_t length, uint32_t count, uint8_t* blocks) const;
    // Joins the payloads of n blocks and reads the fields from them; the blocks are
    // overwritten.
    void ReadFromBlocks(uint8_t* blocks, uint32_t n);
    // Reads the run at block; expectedId 0 accepts any id. The run is read in one piece
    // when its length is guessed right.
    bool ReadEntityAt(uint32_t block, uint32_t expectedId, uint32_t guessedLength);

    std::unique_ptr<Iteration> m_iteration;
    bool m_iterationFailed = false;
};

// The longest value a run holds: what is read back of a run is at most kMaxReadBlocks blocks.
constexpr size_t kMaxValueLength = static_cast<size_t>(BlockStore::kMaxReadBlocks) * BlockStore::kPayloadSize;

// Interface text: a record that is too long to be stored.
constexpr int kTextRecordTooLarge = 61001;

// Number of blocks a value of the given length occupies (at least one).
inline uint32_t BlocksForLength(size_t length)
{
    const size_t n = (length + BlockStore::kPayloadSize - 1) / BlockStore::kPayloadSize;
    return static_cast<uint32_t>(n == 0 ? 1 : n);
}
