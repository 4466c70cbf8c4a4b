/*
 * Checks a store on two levels and collects what it finds as lines of text. CheckStoreFile walks
 * the raw blocks, which BlockWindow brings into memory, and passes each complete run to
 * CheckValue, which decodes it with the matching entity. CheckFilmReferences works on decoded
 * films and looks their ids up in the shared group and person lists, which the caller must have
 * loaded. Both return false when the store could not be read; damage they find goes into the
 * problem lines and leaves the result true.
 */
#include "tool/StoreCheck.h"

#include "catalogue/Film.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/PersonList.h"
#include "catalogue/Person.h"
#include "platform/SharedFile.h"
#include "store/StoredEntity.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

std::string At(uint32_t block)
{
    return "block " + std::to_string(block) + ": ";
}

// A fresh entity of a stored type, to decode its values; null for an unknown type.
std::unique_ptr<StoredEntity> EntityOfType(uint8_t type)
{
    switch (type) {
    case kTypeGroup:
        return std::make_unique<MasterDataEntry>();
    case kTypeFilm:
        return std::make_unique<Film>();
    case kTypePerson:
        return std::make_unique<Person>();
    default:
        return nullptr;
    }
}

// Decodes the value of a whole run as loading it does and reports a value whose fields
// do not end in its last block: the record was cut, or a field was written wrongly.
void CheckValue(const uint8_t* run, uint32_t blocks, const BlockHead& head, uint32_t at,
                std::vector<std::string>& problems)
{
    constexpr int kBlock = BlockStore::kBlockSize;
    std::unique_ptr<StoredEntity> entity = EntityOfType(head.type);
    if (!entity)
        return;
    // The limit is tested before any payload is copied, so an overlong run gives one line and is
    // not decoded.
    if (head.runLength > BlockStore::kMaxReadBlocks) {
        problems.push_back(At(at) + "run of " + std::to_string(head.runLength) +
                           " blocks is longer than a record can be (" + std::to_string(BlockStore::kMaxReadBlocks) +
                           ")");
        return;
    }
    // Every block of a run has its own head. Only the payloads are joined here, so positions in
    // the buffer count payload bytes and can be compared with multiples of kPayloadSize.
    ExchangeBuffer buffer(false);
    for (uint32_t k = 0; k < blocks; ++k)
        buffer.AppendValue(run + static_cast<size_t>(k) * kBlock + BlockStore::kHeadSize, BlockStore::kPayloadSize);
    // Exchange takes the entity's fields from the buffer one after the other, so the position
    // afterwards is the length the record really uses.
    entity->Exchange(buffer);
    const size_t end = buffer.Position();
    // The end has to fall into the last block. In a run of 3 blocks, an end beyond 3 payloads is
    // reported as past the run, and an end for which 2 blocks suffice as before it.
    if (end > static_cast<size_t>(blocks) * BlockStore::kPayloadSize)
        problems.push_back(At(at) + "the fields of id " + std::to_string(head.id) + " end at byte " +
                           std::to_string(end) + ", past its " + std::to_string(blocks) + " blocks");
    else if (BlocksForLength(end) < head.runLength)
        problems.push_back(At(at) + "the fields of id " + std::to_string(head.id) + " end at byte " +
                           std::to_string(end) + ", before the " + std::to_string(head.runLength) +
                           " blocks its run length says");
}

} // namespace

namespace {

// The file read in windows of consecutive blocks; a last partial block reads with zeros
// after it, blocks past the end as zeros.
class BlockWindow
{
public:
    BlockWindow(SharedFile& file, int64_t length, uint32_t windowBlocks)
        : m_file(file), m_length(length), m_capacity(windowBlocks),
          m_bytes(static_cast<size_t>(windowBlocks) * BlockStore::kBlockSize)
    {
    }

    // Blocks first .. first + count - 1 in one piece (count at most the window); null when
    // the file could not be read.
    const uint8_t* Blocks(uint32_t first, uint32_t count)
    {
        // A reload starts the window at first, because the walk moves forward. With blocks 0 to
        // 16383 loaded, a request for 10 blocks from 16380 would end at 16390, so the window is
        // filled again from 16380. A reload overwrites m_bytes, so pointers returned earlier no
        // longer show their old blocks.
        if (first < m_first || first + count > m_first + m_count) {
            if (!Fill(first))
                return nullptr;
        }
        return &m_bytes[static_cast<size_t>(first - m_first) * BlockStore::kBlockSize];
    }

private:
    bool Fill(uint32_t first)
    {
        constexpr int64_t kBlock = BlockStore::kBlockSize;
        const int64_t offset = static_cast<int64_t>(first) * kBlock;
        // The part of the window that the file covers, 0 when first lies past its end. A file of
        // 2.5 blocks read from block 1 wants 1.5 blocks, and the rest is zeroed below.
        const size_t wanted =
            static_cast<size_t>(std::clamp<int64_t>(m_length - offset, 0, static_cast<int64_t>(m_bytes.size())));
        size_t got = 0;
        if (!m_file.ReadAt(offset, m_bytes.data(), wanted, &got) || got != wanted) {
            // The bytes may be partly overwritten by now, so the window is marked empty and the
            // next request reads again.
            m_count = 0;
            return false;
        }
        std::memset(m_bytes.data() + got, 0, m_bytes.size() - got);
        m_first = first;
        // The full capacity even at the end of the file, since the zeroed rest counts as loaded.
        m_count = m_capacity;
        return true;
    }

    SharedFile& m_file;
    int64_t m_length;
    uint32_t m_capacity;
    std::vector<uint8_t> m_bytes;
    // m_bytes holds the blocks from m_first up to, but not including, m_first + m_count. A count
    // of 0 makes the first request read.
    uint32_t m_first = 0;
    uint32_t m_count = 0;
};

} // namespace

bool CheckStoreFile(const std::string& path, StoreCheckResult& result, std::string& error, uint32_t windowBlocks)
{
    constexpr int kBlock = BlockStore::kBlockSize;
    SharedFile file;
    if (!file.Open(path)) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // The whole file stays locked during the walk so that it sees one consistent state.
    if (!file.LockRange(0, 0)) {
        error = path + ": the store stayed locked by another program for 5 seconds";
        return false;
    }
    // The walk is a lambda called on the spot, so that each of its returns still passes the one
    // UnlockRange below.
    const bool checked = [&] {
        const int64_t length = file.Size();
        if (length < 0) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
        // A run is read in one piece, so the window holds the longest run.
        BlockWindow window(file, length, std::max<uint32_t>(windowBlocks, 256));
        auto readError = [&] {
            // A short read need not set errno, so EIO stands in for 0.
            error = path + ": " + std::strerror(errno ? errno : EIO);
            return false;
        };
        // Rounded up, so that a partial last block is walked too: 2.5 blocks of data give a total
        // of 3.
        const uint32_t total = static_cast<uint32_t>((length + kBlock - 1) / kBlock);
        result.blocks = total;
        if (total == 0)
            return true;

        auto& problems = result.problems;
        if (length % kBlock != 0)
            problems.push_back("the file length " + std::to_string(length) + " is not a whole number of blocks");
        const uint8_t* header = window.Blocks(0, 1);
        if (!header)
            return readError();
        // The header keeps the next free id in bytes 4 to 7. It is read now because the next
        // request may reload the window under header.
        const uint32_t counter = ReadLe32(header + 4);
        if (header[0] != 1)
            problems.push_back(At(0) + "header mark is " + std::to_string(header[0]) + ", not 1");

        std::unordered_map<uint32_t, uint32_t> firstRunOf;
        // The first block that names each id: where loading by id looks for it. The walk
        // meets every block in order, so a run's start knows every block before it.
        std::unordered_map<uint32_t, uint32_t> firstBlockOf;
        auto met = [&](uint32_t j, const uint8_t* block) {
            if (block[0] != 0)
                firstBlockOf.try_emplace(ReadLe32(block + 4), j);
        };
        uint32_t i = 1;
        // i is the block where a run should start. Each pass moves it on by at least one block, so
        // the walk ends on damaged data too.
        while (i < total) {
            const uint8_t* start = window.Blocks(i, 1);
            if (!start)
                return readError();
            met(i, start);
            const BlockHead head = BlockHead::From(start);
            if (head.used == 0) {
                ++result.freeBlocks;
                ++i;
                continue;
            }
            if (head.type != 15 && head.type != 16 && head.type != 17)
                problems.push_back(At(i) + "unknown entity type " + std::to_string(head.type));
            if (head.used != 1)
                problems.push_back(At(i) + "used byte is " + std::to_string(head.used));
            if (head.sequence != 0)
                problems.push_back(At(i) + "run starts with sequence number " + std::to_string(head.sequence));
            // There would be no blocks to fetch or compare for this length, so the walk tries the
            // next block as a start.
            if (head.runLength == 0) {
                problems.push_back(At(i) + "run length 0");
                ++i;
                continue;
            }
            if (head.id == 0)
                problems.push_back(At(i) + "id 0");
            else if (head.id >= counter)
                problems.push_back(At(i) + "id " + std::to_string(head.id) + " is not below the header's next id " +
                                   std::to_string(counter));
            // emplace keeps the first run of an id, so a third run is also reported against the
            // first.
            const auto [it, fresh] = firstRunOf.emplace(head.id, i);
            if (!fresh)
                problems.push_back(At(i) + "id " + std::to_string(head.id) + " also has a run at block " +
                                   std::to_string(it->second));
            // Counted before the rest of the run is compared, so damaged runs and unknown types
            // are included.
            ++result.runsByType[head.type];

            const uint32_t end = i + head.runLength;
            if (end > total)
                problems.push_back(At(i) + "run of " + std::to_string(head.runLength) +
                                   " blocks ends past the file (" + std::to_string(total) + " blocks)");
            // This can reload the window and overwrite what start points to, so from here on only
            // head and run are used. The count stops at the file's end for a run that goes past
            // it.
            const uint8_t* run = window.Blocks(i, std::min(end, total) - i);
            if (!run)
                return readError();
            // k counts the blocks that agree, the first included. If the third block of a run of 4
            // differs, k stops at 2, CheckValue is left out and the walk goes on at i + 2.
            uint32_t k = 1;
            for (; i + k < std::min(end, total); ++k) {
                const uint8_t* block = run + static_cast<size_t>(k) * kBlock;
                const BlockHead b = BlockHead::From(block);
                if (b.used != head.used || b.sequence != k || b.runLength != head.runLength || b.type != head.type ||
                    b.id != head.id) {
                    problems.push_back(At(i + k) + "block " + std::to_string(k) + " of the run at block " +
                                       std::to_string(i) + " disagrees (sequence " + std::to_string(b.sequence) +
                                       ", length " + std::to_string(b.runLength) + ", type " +
                                       std::to_string(b.type) + ", id " + std::to_string(b.id) + ")");
                    break;
                }
                // The block that broke a run is not entered here but when the walk takes it as the
                // next start.
                met(i + k, block);
            }
            // A leftover block at 5 that names id 7 hides a run of id 7 at block 9, since the
            // search by id stops at block 5.
            const auto first = firstBlockOf.find(head.id);
            if (head.sequence == 0 && first != firstBlockOf.end() && first->second != i)
                problems.push_back(At(first->second) + "id " + std::to_string(head.id) +
                                   " cannot be loaded: this block names it before its run at block " +
                                   std::to_string(i));
            if (k == head.runLength)
                CheckValue(run, k, head, i, problems);
            // After a broken run, go on with the block that broke it.
            i += k;
        }
        return true;
    }();
    file.UnlockRange(0, 0);
    return checked;
}

std::string GroupKindWords(int32_t kind)
{
    switch (kind) {
    case kKindGenre:
        return "a genre";
    case kKindOwner:
        return "an owner";
    case kKindLocation:
        return "a location";
    case kKindLanguage:
        return "a language";
    case kKindMedium:
        return "a medium";
    default:
        return "an entry of kind " + std::to_string(kind);
    }
}

std::string GroupReferenceFault(uint32_t id, int32_t kind)
{
    const MasterDataItem& entry = TheGroupList().FindGroup(id);
    // FindGroup answers an id it does not hold with an entry whose id is 0.
    if (entry.id == 0)
        return kNoSuchEntry;
    if (entry.kind != kind)
        return GroupKindWords(entry.kind);
    return {};
}

bool CheckFilmReferences(std::vector<std::string>& problems)
{
    const PersonList& persons = ThePersonList();
    Film film;
    while (film.FindNext()) {
        // One line each: the title without its tabs and line breaks.
        std::string title = film.title;
        for (char& c : title)
            if (c == '\t' || c == '\r' || c == '\n')
                c = ' ';
        const std::string which = "film " + std::to_string(film.id) + " \"" + title + "\" ";
        auto checkGroup = [&](const char* field, uint32_t id, int32_t kind) {
            // 0 means that nothing is chosen, so it is no reference.
            if (id == 0)
                return;
            const std::string fault = GroupReferenceFault(id, kind);
            // The two faults need different grammar: "names genre 12 does not exist", but "names
            // genre 12, which is a language".
            if (fault == kNoSuchEntry)
                problems.push_back(which + field + " " + std::to_string(id) + " " + fault);
            else if (!fault.empty())
                problems.push_back(which + field + " " + std::to_string(id) + ", which is " + fault);
        };
        for (uint32_t id : film.genreIds)
            checkGroup("names genre", id, kKindGenre);
        for (uint32_t id : film.languageIds)
            checkGroup("names language", id, kKindLanguage);
        checkGroup("has medium", film.mediumId, kKindMedium);
        checkGroup("has owner", film.ownerId, kKindOwner);
        checkGroup("has location", film.locationId, kKindLocation);
        for (uint32_t id : film.personIds)
            if (persons.FindPersonIndex(id) < 0)
                problems.push_back(which + "names person " + std::to_string(id) + " who does not exist");
    }
    // FindNext ends the loop both after the last film and on a failure, and only this call tells
    // the two apart.
    return !film.IterationFailed();
}
