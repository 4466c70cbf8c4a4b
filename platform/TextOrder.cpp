#include "platform/TextOrder.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace {

struct Entry
{
    uint64_t chunk;  // eight bytes of the key from the depth sorted by, big-endian, zero-padded
    const char* key; // the key's bytes, read without going through the key list
    size_t size;
    uint32_t tie;
    int row;
};

uint64_t Chunk(const Entry& e, size_t from)
{
    unsigned char bytes[8] = {};
    if (e.size > from)
        std::memcpy(bytes, e.key + from, std::min<size_t>(8, e.size - from));
    uint64_t value = 0;
    for (unsigned char b : bytes)
        value = value << 8 | b;
    return value;
}

struct Range
{
    size_t first, last, depth;
};

} // namespace

std::vector<int> TextOrder(const std::vector<std::string>& keys, const std::vector<uint32_t>* ties)
{
    std::vector<Entry> entries(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        entries[i] = {0, keys[i].data(), keys[i].size(), ties ? (*ties)[i] : 0, static_cast<int>(i)};

    // Eight bytes at a time: the rows are sorted by the bytes from depth on as a number, and
    // each run of equal numbers by the next eight bytes. Zero padding keeps the order of the
    // numbers that of the texts: where they differ, the first differing byte of the texts
    // differs the same way, or the shorter text ended. A run in which no key goes on holds
    // keys that are equal but for zeros at their end: the shorter key first, then the ties.
    std::vector<Range> pending;
    if (entries.size() > 1)
        pending.push_back({0, entries.size(), 0});
    while (!pending.empty()) {
        const Range r = pending.back();
        pending.pop_back();
        const auto begin = entries.begin() + static_cast<std::ptrdiff_t>(r.first);
        const auto end = entries.begin() + static_cast<std::ptrdiff_t>(r.last);
        bool goesOn = false;
        for (auto it = begin; it != end; ++it) {
            goesOn |= it->size > r.depth;
            it->chunk = Chunk(*it, r.depth);
        }
        if (!goesOn) {
            std::sort(begin, end, [](const Entry& a, const Entry& b) {
                return std::make_tuple(a.size, a.tie, a.row) < std::make_tuple(b.size, b.tie, b.row);
            });
            continue;
        }
        std::sort(begin, end, [](const Entry& a, const Entry& b) { return a.chunk < b.chunk; });
        for (auto run = begin; run != end;) {
            auto next = run + 1;
            while (next != end && next->chunk == run->chunk)
                ++next;
            if (next - run > 1)
                pending.push_back({static_cast<size_t>(run - entries.begin()),
                                   static_cast<size_t>(next - entries.begin()), r.depth + 8});
            run = next;
        }
    }
    std::vector<int> order(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        order[i] = entries[i].row;
    return order;
}
