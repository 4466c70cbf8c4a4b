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

// What is wrong with a reference to the master-data entry id where an entry of that kind
// (kKindGenre ...) belongs, against TheGroupList as loaded: empty when the entry exists and
// is of that kind, else kNoSuchEntry or the entry's kind with its article ("a language").
inline constexpr char kNoSuchEntry[] = "does not exist";
std::string GroupReferenceFault(uint32_t id, int32_t kind);
// A kind of master-data entry in English with its article: "a genre", "an owner" ...
std::string GroupKindWords(int32_t kind);

// Adds one line to problems for every reference of a stored film to a master-data entry or
// person that does not exist (any more) or to an entry of another kind: genres, languages,
// medium, owner, location and persons, against TheGroupList and ThePersonList as loaded.
// False when the store could not be read to its end.
bool CheckFilmReferences(std::vector<std::string>& problems);
