// The store check reads the file in windows: what it finds does not depend on where the
// windows end.
#include "catalogue/Film.h"
#include "store/StoredEntity.h"
#include "support/TempFolder.h"
#include "tool/StoreCheck.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

constexpr size_t kBlock = BlockStore::kBlockSize;

// A store of three-block films that passes the check window by a few hundred blocks, so
// that runs cross the window's edges.
std::string LargeStore(const TempFolder& folder, uint32_t runs)
{
    TheStore().SetPath(folder.file("probe.vdt"));
    Film film;
    film.title = "Vorlage";
    film.description = std::string(600, 'd');
    EXPECT_TRUE(film.Insert(true));
    EXPECT_EQ(film.blockCount, 3u);
    const std::string bytes = TempFolder::read(folder.file("probe.vdt"));
    TheStore().DeleteStoreFile();
    TheStore().SetPath("daten.vdt");
    const std::string run = bytes.substr(kBlock, 3 * kBlock);

    // Two free blocks after the header put a run across the window's edge.
    std::string store = bytes.substr(0, kBlock) + std::string(2 * kBlock, '\0');
    WriteLe32(reinterpret_cast<uint8_t*>(store.data()) + 4, runs + 1);
    store.reserve((3 + 3 * static_cast<size_t>(runs)) * kBlock);
    for (uint32_t id = 1; id <= runs; ++id) {
        std::string r = run;
        for (size_t k = 0; k < 3; ++k)
            WriteLe32(reinterpret_cast<uint8_t*>(r.data()) + k * kBlock + 4, id);
        store += r;
    }
    return store;
}

TEST(StoreCheck, FindsTheSameInEveryWindowSize)
{
    TempFolder folder;
    const uint32_t runs = kCheckWindowBlocks / 3 + 100;
    std::string bytes = LargeStore(folder, runs);
    const uint32_t total = static_cast<uint32_t>(bytes.size() / kBlock);
    auto block = [&](uint32_t j) { return reinterpret_cast<uint8_t*>(bytes.data()) + static_cast<size_t>(j) * kBlock; };

    // Block kCheckWindowBlocks is the second block of a run that starts in the first window:
    // a wrong sequence number there breaks the run across the edge.
    ASSERT_EQ(BlockHead::From(block(kCheckWindowBlocks)).sequence, 1);
    block(kCheckWindowBlocks)[1] = 7;
    // The run after the edge takes the id of the first run: a duplicate a window apart.
    const uint32_t late = kCheckWindowBlocks + 2;
    ASSERT_EQ(BlockHead::From(block(late)).sequence, 0);
    for (uint32_t k = 0; k < 3; ++k)
        WriteLe32(block(late + k) + 4, 1);
    // The last run is cut off by the end of the file.
    bytes.resize(bytes.size() - 100);

    const std::string path = folder.file("flimo3.vdt");
    TempFolder::write(path, bytes);
    const std::vector<std::string> expected = {
        "the file length " + std::to_string(bytes.size()) + " is not a whole number of blocks",
        "block " + std::to_string(kCheckWindowBlocks) + ": block 1 of the run at block " +
            std::to_string(kCheckWindowBlocks - 1) + " disagrees (sequence 7, length 3, type 16, id " +
            std::to_string(BlockHead::From(block(kCheckWindowBlocks - 1)).id) + ")",
        "block " + std::to_string(kCheckWindowBlocks) + ": run starts with sequence number 7",
        "block " + std::to_string(late) + ": id 1 also has a run at block 3",
        "block 3: id 1 cannot be loaded: this block names it before its run at block " + std::to_string(late),
    };
    // The whole file in one window reads it as one piece.
    StoreCheckResult whole;
    std::string error;
    ASSERT_TRUE(CheckStoreFile(path, whole, error, total + 1)) << error;
    EXPECT_EQ(whole.blocks, total);
    for (const std::string& problem : expected)
        EXPECT_NE(std::find(whole.problems.begin(), whole.problems.end(), problem), whole.problems.end())
            << problem;

    for (const uint32_t window : {uint32_t{1}, uint32_t{256}, uint32_t{1000}, kCheckWindowBlocks}) {
        SCOPED_TRACE("window of " + std::to_string(window) + " blocks");
        StoreCheckResult result;
        ASSERT_TRUE(CheckStoreFile(path, result, error, window)) << error;
        EXPECT_EQ(result.blocks, whole.blocks);
        EXPECT_EQ(result.freeBlocks, whole.freeBlocks);
        EXPECT_EQ(result.runsByType, whole.runsByType);
        EXPECT_EQ(result.problems, whole.problems);
    }
}

} // namespace
