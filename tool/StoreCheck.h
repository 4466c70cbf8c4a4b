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

// Reads the store file at path block by block (under the same locks as the program)
// and reports runs, free blocks and every inconsistency. False when the file cannot be read.
bool CheckStoreFile(const std::string& path, StoreCheckResult& result, std::string& error);

// Adds one line to problems for every reference of a stored film to a master-data entry or
// person that does not exist (any more): genres, languages, medium, owner, location and
// persons, against TheGroupList and ThePersonList as loaded. False when the store could not
// be read to its end.
bool CheckFilmReferences(std::vector<std::string>& problems);
