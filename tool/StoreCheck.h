#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What a block-by-block walk over a store file found.
struct StoreCheckResult
{
    uint32_t blocks = 0;
    uint32_t freeBlocks = 0;
    std::map<int, uint32_t> runsByType; // entity type -> number of runs
    std::vector<std::string> problems;
};

// Blocks read at a time by the check (4 MB): its memory does not grow with the store.
constexpr uint32_t kCheckWindowBlocks = 16384;

// Reads the store file at path block by block, in windows of windowBlocks blocks, under a
// lock of the whole file, and reports runs, free blocks and every inconsistency. False
// when the file cannot be read.
bool CheckStoreFile(const std::string& path, StoreCheckResult& result, std::string& error,
                    uint32_t windowBlocks = kCheckWindowBlocks);

// Adds one line to problems for every reference of a stored film to a master-data entry or
// person that does not exist (any more): genres, languages, medium, owner, location and
// persons, against TheGroupList and ThePersonList as loaded. False when the store could not
// be read to its end.
bool CheckFilmReferences(std::vector<std::string>& problems);
