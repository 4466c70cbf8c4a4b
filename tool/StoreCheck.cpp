#include "tool/StoreCheck.h"

#include "platform/SharedFile.h"
#include "store/VarBase.h"

#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace {

std::string At(uint32_t block)
{
    return "block " + std::to_string(block) + ": ";
}

} // namespace

bool CheckStoreFile(const std::string& path, StoreCheckResult& result, std::string& error)
{
    constexpr int kBlock = CVarBase::kBlockSize;
    SharedFile file;
    if (!file.Open(path)) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // The whole file is read under one lock so that the walk sees one consistent state.
    if (!file.LockRange(0, 0)) {
        error = path + ": the store stayed locked by another program for 5 seconds";
        return false;
    }
    const int64_t length = file.Size();
    std::vector<uint8_t> bytes(static_cast<size_t>(length > 0 ? length : 0));
    size_t got = 0;
    const bool read = file.ReadAt(0, bytes.data(), bytes.size(), &got);
    file.UnlockRange(0, 0);
    if (!read || got != bytes.size()) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const uint32_t total = static_cast<uint32_t>((bytes.size() + kBlock - 1) / kBlock);
    bytes.resize(static_cast<size_t>(total) * kBlock, 0);
    result.blocks = total;
    if (total == 0)
        return true;

    auto& problems = result.problems;
    if (bytes.size() % kBlock != 0 || length % kBlock != 0)
        problems.push_back("the file length " + std::to_string(length) + " is not a whole number of blocks");
    const uint8_t* header = bytes.data();
    const uint32_t counter = ReadLe32(header + 4);
    if (header[0] != 1)
        problems.push_back(At(0) + "header mark is " + std::to_string(header[0]) + ", not 1");

    std::unordered_map<uint32_t, uint32_t> firstRunOf;
    uint32_t i = 1;
    while (i < total) {
        const BlockHead head = BlockHead::From(&bytes[static_cast<size_t>(i) * kBlock]);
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
        const auto [it, fresh] = firstRunOf.emplace(head.id, i);
        if (!fresh)
            problems.push_back(At(i) + "id " + std::to_string(head.id) + " also has a run at block " +
                               std::to_string(it->second));
        ++result.runsByType[head.type];

        const uint32_t end = i + head.runLength;
        if (end > total)
            problems.push_back(At(i) + "run of " + std::to_string(head.runLength) + " blocks ends past the file (" +
                               std::to_string(total) + " blocks)");
        uint32_t k = 1;
        for (; i + k < std::min(end, total); ++k) {
            const BlockHead b = BlockHead::From(&bytes[static_cast<size_t>(i + k) * kBlock]);
            if (b.used != head.used || b.sequence != k || b.runLength != head.runLength || b.type != head.type ||
                b.id != head.id) {
                problems.push_back(At(i + k) + "block " + std::to_string(k) + " of the run at block " +
                                   std::to_string(i) + " disagrees (sequence " + std::to_string(b.sequence) +
                                   ", length " + std::to_string(b.runLength) + ", type " +
                                   std::to_string(b.type) + ", id " + std::to_string(b.id) + ")");
                break;
            }
        }
        // After a broken run, go on with the block that broke it.
        i += k;
    }
    return true;
}
