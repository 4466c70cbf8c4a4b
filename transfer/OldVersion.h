#pragma once

#include "catalogue/Film.h"
#include "transfer/OldRecords.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The takeover of the previous version's data: its master-data text lists, persons, films
// and covers become a new block store. The old installation is only read.

// An old master-data list: line n of the file is index n (up to 200 lines), each line
// "symbol;name" after trimming spaces at both ends.
struct OldList
{
    static constexpr int kMaxLines = 200;
    std::array<int, kMaxLines> symbols;
    std::array<std::string, kMaxLines> names;

    OldList() { symbols.fill(-1); }
};

// Reads an old list file of the old "daten" folder ("genre.txt", "besitzer.txt",
// "lagerort.txt", "sprachen.txt", "medium.txt"); a missing file gives the old defaults.
// U+0000 is dropped.
OldList ReadOldList(const std::string& path, const std::string& fileName);
// The old defaults of a list file.
OldList OldDefaults(const std::string& fileName);

// Old owner, location and medium symbols to new ones; -1 for anything unknown.
int ConvertSymbol(int oldSymbol);
// Old language symbols 14..28 become 0..14; -1 otherwise.
int ConvertLanguageSymbol(int oldSymbol);

// Old index (or old person number) to new entity id.
class IndexMap
{
public:
    void Add(int32_t oldIndex, uint32_t id);
    // The id of the first pair with that old index; 0 when there is none.
    uint32_t Find(int32_t oldIndex) const;
    size_t Size() const { return m_old.size(); }

private:
    std::vector<int32_t> m_old;
    std::vector<uint32_t> m_ids;
};

// What the takeover did.
struct TransferCounts
{
    int films = 0;
    int persons = 0;
    int groups = 0;
    int covers = 0;
    bool stopped = false;
    bool failed = false;               // the store refused an entry
    std::string failure;               // what went wrong
    std::vector<std::string> problems; // damaged records and references, one line each
};

// True when the old folder holds "daten/film.dat".
bool HasOldVersion(const std::string& folder);

// The takeover itself (the work of the takeover thread). The old folder is the previous
// version's folder (OldVersionFolder). Deletes the store file and builds it anew; stop ends
// the work after the current record. Progress reports position and range (slots / 10).
class OldVersionTakeover
{
public:
    using Progress = std::function<void(int position, int range)>;

    TransferCounts Run(const std::atomic<bool>& stop, const Progress& progress = nullptr);

    // The film made from an old record with the maps of a takeover (no pictures copied).
    struct Maps
    {
        IndexMap genres, languages, locations, media, owners, persons;
    };
    static void FillFilm(const OldFilmRecord& old, const Maps& maps, Film& film,
                         std::vector<std::string>& problems);

private:
    TransferCounts Transfer(const std::atomic<bool>& stop, const Progress& progress);
    bool TakeList(const std::string& fileName, int32_t kind, IndexMap& map, TransferCounts& counts);
    void CopyPicture(const std::string& oldRelative, const std::string& name, TransferCounts& counts);

    Maps m_maps;
};

// One folder of a previous version found on disk.
struct FoundOldVersion
{
    std::string folder; // with a trailing "/"
    Date changed;       // of its "daten/film.dat"
    uint64_t bytes = 0; // size of its "daten/film.dat"
};

// Where the search for previous versions looks: the user's home folder, then the mount
// points of local disks (no pseudo or network file systems), each once.
std::vector<std::string> OldVersionSearchRoots();

// Walks the folders below root depth-first (symbolic links are not followed, other file
// systems mounted below root are not entered, unreadable folders are passed over) and reports every folder
// holding a file "flm.exe" (any case) and "daten/film.dat". onFolder is told each folder entered; stop ends
// the walk at the next folder or file. Returns the number of folders found.
int SearchOldVersions(const std::string& root, const std::atomic<bool>& stop,
                      const std::function<void(const std::string&)>& onFolder,
                      const std::function<void(const FoundOldVersion&)>& onFound);
