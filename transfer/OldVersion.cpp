/*
 * Carries the lists, persons, films and cover pictures of the previous version into the new store,
 * and searches disks for folders that hold such a version. Run wraps Transfer, which first deletes
 * the store file and then works in a fixed order: the five lists, the persons, the films. TakeList
 * and the person loop fill m_maps with pairs of old index and new id, and FillFilm turns the
 * references in a film record into ids through these maps, so a film can only be converted after
 * everything it refers to. OldVersionSearchRoots supplies the starting folders, and
 * SearchOldVersions walks one of them at a time.
 */
#include "transfer/OldVersion.h"

#include "catalogue/Folders.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/Person.h"
#include "platform/Messages.h"
#include "platform/TextCodec.h"
#include "store/BlockStore.h"
#include "texts/TextFileReader.h"
#include "texts/Texts.h"
#include "transfer/Backup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <QStorageInfo>
#include <sys/stat.h>

namespace {

// Text numbers for LoadText; each text is the single entry of its list when besitzer.txt or
// lagerort.txt does not exist.
constexpr int kTextOwnerDefault = 130;
constexpr int kTextLocationDefault = 131;
// The takeover uses the first 100 lines of a list.
constexpr int kListIndexes = 100;

// Strips spaces only; tabs and other white space stay. Text made up of nothing but spaces gives an
// empty string, which TakeList later passes over as an unused line.
std::string Trimmed(const std::string& text)
{
    const size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos)
        return {};
    const size_t end = text.find_last_not_of(' ');
    return text.substr(begin, end - begin + 1);
}

// True for regular files only, so a folder of the same name does not count. stat follows symbolic
// links, so a link to a regular file does.
bool FileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

// Builds the list that stands in for a missing file. Entries go in from index 0 without gaps, and
// the index matters: film records refer to a list entry by its position, so reordering a default
// list would give films the wrong genre, language or medium. An unknown file name returns the list
// as constructed.
OldList OldDefaults(const std::string& fileName)
{
    OldList list;
    auto set = [&list](const std::vector<std::pair<int, std::string>>& entries) {
        for (size_t i = 0; i < entries.size(); ++i) {
            list.symbols[i] = entries[i].first;
            list.names[i] = entries[i].second;
        }
    };
    if (fileName == "genre.txt") {
        const char* genres[] = {
            "Abenteuer",       "Action",    "Animation",   "Comedy",       "Dokumentation", "Drama",
            "Erotik",          "Familie",   "Fantasy",     "Filmoperette", "Historienfilm", "Horror",
            "Kinderfilm",      "Klassiker", "Komödie",     "Kriegsfilm",   "Kriminalfilm",  "Monumentalfilm",
            "Musik",           "Mystery",   "Ratgeber",    "Revuefilm",    "Romanze",       "Satire",
            "Science Fiction", "Serie",     "Sport",       "Thriller",     "Tragikomödie",  "TV-Serie",
            "Unterhaltung",    "Western",   "Zeichentrick"};
        std::vector<std::pair<int, std::string>> entries;
        // The symbol alternates by position: "Abenteuer" at index 0 gets 11, "Action" at index 1
        // gets 12.
        for (size_t i = 0; i < std::size(genres); ++i)
            entries.emplace_back(i % 2 == 0 ? 11 : 12, genres[i]);
        set(entries);
    } else if (fileName == "besitzer.txt") {
        set({{6, LoadText(kTextOwnerDefault)}});
    } else if (fileName == "lagerort.txt") {
        set({{30, LoadText(kTextLocationDefault)}});
    } else if (fileName == "sprachen.txt") {
        set({{14, "Deutsch"},
             {17, "Englisch"},
             {18, "Französisch"},
             {22, "Türkisch"},
             {19, "Italienisch"},
             {20, "Polnisch"},
             {24, "Spanisch"},
             {23, "Holländisch"},
             {25, "Dänisch"},
             {26, "Finnisch"},
             {27, "Norwegisch"},
             {28, "Schwedisch"}});
    } else if (fileName == "medium.txt") {
        set({{37, "DVD"}, {33, "Video"}, {32, "VCD"}, {32, "CD"}, {36, "Blu-ray"}});
    }
    return list;
}

// Reads one list file, line n becoming entry n. The defaults apply only when the file does not
// exist; one that exists but cannot be opened gives a list without entries. A line has the form
// "symbol;name": "12;Action" as the second line sets symbols[1] to 12 and names[1] to "Action".
OldList ReadOldList(const std::string& path, const std::string& fileName)
{
    if (!FileExists(path))
        return OldDefaults(fileName);
    OldList list;
    TextFileReader file;
    if (!file.Open(path))
        return list;
    std::string line;
    // An empty line still uses up its n, so the lines after it keep the positions that the film
    // records refer to.
    for (int n = 0; n < OldList::kMaxLines && file.ReadString(line); ++n) {
        line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());
        // A CR of a line end the reader left in place (a lone CR) is no part of the name.
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        // Trimming comes before the split, so spaces directly after the semicolon remain part of
        // the name.
        line = Trimmed(line);
        const size_t semicolon = line.find(';');
        // Without a semicolon the whole line is the name, and the symbol keeps the value OldList
        // starts with.
        if (semicolon == std::string::npos) {
            list.names[static_cast<size_t>(n)] = line;
            continue;
        }
        const std::string symbol = line.substr(0, semicolon);
        char* end = nullptr;
        // strtol stops at the first character that is no digit, so "12x" gives 12. When it finds
        // no number at all, end stays at the start of the text and the symbol becomes -1, as it
        // does for a value outside the 32-bit range.
        const long value = std::strtol(symbol.c_str(), &end, 10);
        list.symbols[static_cast<size_t>(n)] =
            end != symbol.c_str() && value >= INT32_MIN && value <= INT32_MAX ? static_cast<int>(value) : -1;
        list.names[static_cast<size_t>(n)] = line.substr(semicolon + 1);
    }
    return list;
}

// Translates an old symbol number for locations, media and owners; genres and languages get their
// symbols in other ways in TakeList. Several old numbers may share one new number: 11, 12, 13 and
// 29 all become 35. Numbers without a counterpart, 5 among them, give -1.
int ConvertSymbol(int oldSymbol)
{
    switch (oldSymbol) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
        return 33;
    case 6:
    case 7:
        return 44;
    case 8:
        return 46;
    case 9:
        return 47;
    case 10:
        return 49;
    case 11:
    case 12:
    case 13:
    case 29:
        return 35;
    case 30:
        return 34;
    case 31:
        return 36;
    case 32:
        return 37;
    case 33:
        return 38;
    case 34:
        return 43;
    case 35:
        return 42;
    case 36:
        return 40;
    case 37:
        return 39;
    default:
        return -1;
    }
}

// The old language symbols 14 to 28 lie in one block and move down to 0 to 14, so 17 becomes 3.
// Anything outside the block gives -1.
int ConvertLanguageSymbol(int oldSymbol)
{
    return oldSymbol >= 14 && oldSymbol <= 28 ? oldSymbol - 14 : -1;
}

// Appends without looking for an existing entry; the two vectors must grow together, as Find uses
// one position for both.
void IndexMap::Add(int32_t oldIndex, uint32_t id)
{
    m_old.push_back(oldIndex);
    m_ids.push_back(id);
}

// Searches from the front, so of two entries with the same old index the one added first wins. 0
// means not found, and FillFilm relies on that for references to persons that do not exist.
uint32_t IndexMap::Find(int32_t oldIndex) const
{
    for (size_t i = 0; i < m_old.size(); ++i)
        if (m_old[i] == oldIndex)
            return m_ids[i];
    return 0;
}

// Accepts the folder with or without a closing separator. An empty folder is left as it is, which
// makes the path relative to the current directory.
bool HasOldVersion(const std::string& folder)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    return FileExists(path + "daten/film.dat");
}

// Stores the named entries of one list and records which id each line received. The key in the map
// is the line index i, not the old symbol, because that is what the film records hold. On a failed
// Insert the reason goes into counts and the result is false; entries stored before it stay in the
// store.
bool OldVersionTakeover::TakeList(const std::string& fileName, int32_t kind, IndexMap& map, TransferCounts& counts)
{
    const OldList list = ReadOldList(OldVersionPath("daten\\" + fileName), fileName);
    for (int i = 0; i < kListIndexes; ++i) {
        const std::string& name = list.names[static_cast<size_t>(i)];
        if (name.empty())
            continue;
        MasterDataEntry group;
        group.kind = kind;
        const int oldSymbol = list.symbols[static_cast<size_t>(i)];
        group.name = name;
        // A name that matches a built-in genre in any case is stored as a text number with an
        // empty name, and its symbol is the position k. Other genres keep their name and get
        // symbol 35. The symbol from the old list is not used for genres.
        if (kind == kKindGenre) {
            group.symbol = 35;
            for (int k = 0; k < kBuiltInGenreCount; ++k) {
                if (EqualsNoCase(name, LoadText(kFirstGenreText + k))) {
                    group.textId = kFirstGenreText + k;
                    group.symbol = k;
                    group.name.clear();
                    break;
                }
            }
        } else if (kind == kKindLanguage) {
            // The converted symbol holds only for languages that are not built in; a match below
            // replaces it and, as with genres, swaps the name for a text number.
            group.symbol = ConvertLanguageSymbol(oldSymbol);
            for (int k = 0; k < static_cast<int>(std::size(kBuiltInLanguageSymbols)); ++k) {
                if (EqualsNoCase(name, LoadText(kFirstLanguageText + k))) {
                    group.textId = kFirstLanguageText + k;
                    group.symbol = kBuiltInLanguageSymbols[k];
                    group.name.clear();
                    break;
                }
            }
        } else {
            group.symbol = ConvertSymbol(oldSymbol);
        }
        if (!group.Insert(true)) {
            counts.failed = true;
            counts.failure = "the entry \"" + name + "\" of " + fileName + " could not be stored";
            return false;
        }
        // The id is read after Insert, once the entry is stored.
        map.Add(i, group.id);
        ++counts.groups;
    }
    return true;
}

// Converts one old record into a film, in memory only. Values outside their range are replaced by
// a neutral one and noted in problems with the slot number, so one damaged field does not cost the
// whole film. The maps must be complete before the first call.
void OldVersionTakeover::FillFilm(const OldFilmRecord& old, const Maps& maps, Film& film, std::vector<std::string>& problems)
{
    const std::string where = "film.dat slot " + std::to_string(old.slot) + ": ";
    film.Clear();
    // 0 or a negative number counts as no number, and the field stays as Clear left it.
    if (old.externNumber > 0)
        film.number = std::to_string(old.externNumber);
    film.lentTo = old.Name();
    film.year = old.year;
    if (old.year < 0 || old.year > 9999) {
        problems.push_back(where + "year " + std::to_string(old.year) + " taken as none");
        film.year = 0;
    }
    film.title = OldText(old.title, sizeof old.title);
    film.description = OldText(old.description, sizeof old.description);
    film.coverFile = OldText(old.coverFile, sizeof old.coverFile);
    film.ean = OldText(old.ean, sizeof old.ean);
    // OldText copes with a field that has no zero byte by taking all its bytes; the check only
    // reports that the text may have been cut.
    if (!std::memchr(old.title, 0, sizeof old.title))
        problems.push_back(where + "title without end");
    if (!std::memchr(old.description, 0, sizeof old.description))
        problems.push_back(where + "description without end");
    // Flag i stands for line i of the list. There are 100 flags and TakeList looks at 100 lines,
    // so both cover the same indexes.
    for (size_t i = 0; i < OldFilmRecord::kFlagCount; ++i) {
        if (old.genres[i])
            film.genreIds.push_back(maps.genres.Find(static_cast<int32_t>(i)));
        if (old.languages[i])
            film.languageIds.push_back(maps.languages.Find(static_cast<int32_t>(i)));
    }
    // The old scale marks "none" with 5, the new one with 0, so the real ratings move up by one: 0
    // becomes 1 and 4 becomes 5.
    if (old.ageRating == 5) {
        film.ageRating = 0;
    } else if (old.ageRating >= 0 && old.ageRating < 5) {
        film.ageRating = old.ageRating + 1;
    } else {
        // Other values would land in another country's scale.
        film.ageRating = 0;
        problems.push_back(where + "age rating " + std::to_string(old.ageRating) + " taken as none");
    }
    film.ownerId = maps.owners.Find(old.owner);
    for (int32_t ref : old.persons) {
        if (ref <= 0)
            continue;
        const uint32_t id = maps.persons.Find(ref);
        if (id == 0)
            problems.push_back(where + "person number " + std::to_string(ref) + " does not exist");
        // A person entered twice in the old record is taken once, and the order of first
        // appearance is kept.
        if (std::find(film.personIds.begin(), film.personIds.end(), id) == film.personIds.end())
            film.personIds.push_back(id);
    }
    film.runningTime = old.runningTime;
    if (old.runningTime < 0) {
        problems.push_back(where + "running time " + std::to_string(old.runningTime) + " taken as 0");
        film.runningTime = 0;
    }
    film.lentDate = old.lentDate;
    film.locationId = maps.locations.Find(old.location);
    film.rating = old.rating;
    if (old.rating < 0 || old.rating > 5) {
        problems.push_back(where + "rating " + std::to_string(old.rating) + " taken as 0");
        film.rating = 0;
    }
    film.onlineId = old.onlineId;
    film.mediumId = maps.media.Find(old.medium);
}

// Copies one picture into the covers folder and replaces a file of the same name there. A missing
// source is passed over, and the error code overload keeps a failed copy from throwing; in both
// cases the film is still taken and covers is not raised.
void OldVersionTakeover::CopyPicture(const std::string& oldRelative, const std::string& name, TransferCounts& counts)
{
    // A name from an old record must stay a name in the covers folder.
    if (!IsPlainFileName(name)) {
        counts.problems.push_back("picture \"" + name + "\" not copied: not a plain file name");
        return;
    }
    const std::string from = OldVersionPath(oldRelative);
    if (!FileExists(from))
        return;
    std::error_code error;
    if (std::filesystem::copy_file(from, CoverPath(name), std::filesystem::copy_options::overwrite_existing,
                                   error))
        ++counts.covers;
}

// The capture has to exist before Transfer starts, or the store's messages would not be collected.
// Its text is appended only when the run failed, giving for example: the person "X" could not be
// stored: reason.
TransferCounts OldVersionTakeover::Run(const std::atomic<bool>& stop, const Progress& progress)
{
    // The store's reason for a failed write goes into the failure, not to a window.
    StoreErrorCapture storeErrors;
    TransferCounts counts = Transfer(stop, progress);
    if (counts.failed && !storeErrors.Text().empty())
        counts.failure += ": " + MarkupToPlainLine(storeErrors.Text());
    return counts;
}

// Does the actual takeover. A failed or stopped run returns early and leaves in the store what was
// written up to then. A stop request is looked at after each stored person or film, not while the
// lists are taken.
TransferCounts OldVersionTakeover::Transfer(const std::atomic<bool>& stop, const Progress& progress)
{
    TransferCounts counts;
    // Maps of an earlier run must go: Find returns the first match, so old ids would win over the
    // new ones.
    m_maps = Maps();
    BlockStore& store = TheStore();
    // From here on the previous content of the store is gone. If the deletion fails, the run ends
    // before any old file is read.
    if (!store.DeleteStoreFile()) {
        counts.failed = true;
        counts.failure = "the store " + store.GetPath() + " could not be replaced";
        return counts;
    }

    OldPersonTable personTable(OldVersionPath("daten\\darsteller.dat"));
    OldFilmTable filmTable(OldVersionPath("daten\\film.dat"));
    // Progress counts in tens of records: 250 persons and 1000 films give a range of 125. The sum
    // is formed in 64 bits because two 32-bit counts could overflow.
    const int range =
        static_cast<int>((static_cast<int64_t>(personTable.GetCount()) + filmTable.GetCount()) / 10);
    if (progress)
        progress(0, range);

    // The first list that fails ends the chain; TakeList has already entered the reason in counts.
    if (!TakeList("genre.txt", kKindGenre, m_maps.genres, counts) ||
        !TakeList("sprachen.txt", kKindLanguage, m_maps.languages, counts) ||
        !TakeList("lagerort.txt", kKindLocation, m_maps.locations, counts) ||
        !TakeList("medium.txt", kKindMedium, m_maps.media, counts) ||
        !TakeList("besitzer.txt", kKindOwner, m_maps.owners, counts))
        return counts;

    int done = 0;
    int shown = 0;
    // Reports only when the tens change: the 9th record is silent, the 10th reports 1, the 20th
    // reports 2.
    auto step = [&] {
        ++done;
        if (progress && done / 10 != shown) {
            shown = done / 10;
            progress(shown, range);
        }
    };

    OldPersonRecord oldPerson;
    while (personTable.ScanNext(oldPerson)) {
        Person person;
        person.name = oldPerson.Name();
        person.role = oldPerson.typ;
        if (person.role != kRoleDirector && person.role != kRoleActor) {
            counts.problems.push_back("darsteller.dat slot " + std::to_string(oldPerson.slot) + ": role " +
                                      std::to_string(oldPerson.typ) + " taken as actor");
            person.role = kRoleActor;
        }
        if (!person.Insert(true)) {
            counts.failed = true;
            counts.failure = "the person \"" + person.name + "\" could not be stored";
            personTable.Stop();
            return counts;
        }
        // Films refer to a person by nummer, not by slot, so nummer is the key.
        m_maps.persons.Add(oldPerson.nummer, person.id);
        ++counts.persons;
        step();
        if (stop.load()) {
            // Stop only sets a flag; the extra ScanNext lets the table see it and returns false
            // without a record.
            personTable.Stop();
            personTable.ScanNext(oldPerson);
            counts.stopped = true;
            return counts;
        }
    }
    // Problems are collected after the loop, because the table adds to them while it scans.
    counts.problems.insert(counts.problems.end(), personTable.Problems().begin(),
                           personTable.Problems().end());

    OldFilmRecord oldFilm;
    while (filmTable.ScanNext(oldFilm)) {
        Film film;
        FillFilm(oldFilm, m_maps, film, counts.problems);
        if (!film.coverFile.empty())
            CopyPicture("bilder\\" + film.coverFile, film.coverFile, counts);
        // The large picture is named after the online id: 123 gives "xxl123.jpg". The film gets
        // the name only if that file exists in the old version.
        if (film.onlineId > 0) {
            const std::string big =
                "xxl" + std::to_string(static_cast<unsigned long>(film.onlineId)) + ".jpg";
            if (FileExists(OldVersionPath("xxl\\" + big))) {
                film.bigCoverFile = big;
                CopyPicture("xxl\\" + big, big, counts);
            }
        }
        if (!film.Insert(true)) {
            counts.failed = true;
            counts.failure = "the film \"" + film.title + "\" could not be stored";
            filmTable.Stop();
            filmTable.ScanNext(oldFilm);
            return counts;
        }
        ++counts.films;
        step();
        if (stop.load()) {
            filmTable.Stop();
            filmTable.ScanNext(oldFilm);
            counts.stopped = true;
            return counts;
        }
    }
    counts.problems.insert(counts.problems.end(), filmTable.Problems().begin(), filmTable.Problems().end());
    // ScanNext returns false both at the end and after an error, so only this check tells a
    // complete run from one that broke off. Records read before the error remain stored. If both
    // tables failed, the reason of the person table is given.
    if (personTable.Failed() || filmTable.Failed()) {
        counts.failed = true;
        const std::string& why =
            personTable.ErrorText().empty() ? filmTable.ErrorText() : personTable.ErrorText();
        counts.failure = "the old record files could not be read to their end" + (why.empty() ? "" : ": " + why);
    }
    // The range counts slots, free ones included, while step counts records taken, so the display
    // can fall short of its end; this call fills it.
    if (progress)
        progress(range, range);
    return counts;
}

// Lists the home folder first, then the mounted volumes, each path ending in '/'.
std::vector<std::string> OldVersionSearchRoots()
{
    std::vector<std::string> roots;
    auto add = [&roots](std::string path) {
        if (path.empty())
            return;
        if (path.back() != '/')
            path += '/';
        // The comparison comes after the slash is added, so "/data" and "/data/" count as one.
        // Only equal paths are merged; a home folder that lies within another root stays an entry
        // of its own.
        if (std::find(roots.begin(), roots.end(), path) == roots.end())
            roots.push_back(path);
    };
    if (const char* home = std::getenv("HOME"))
        add(home);
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QByteArray type = volume.fileSystemType();
        // File systems left out of the search: those the kernel provides without a disk behind
        // them, and network shares.
        static const char* const skipped[] = {
            "proc",     "sysfs",       "tmpfs",      "devtmpfs", "devpts", "cgroup", "cgroup2",    "overlay",
            "squashfs", "nfs",         "nfs4",       "cifs",     "smbfs",  "sshfs",  "fuse.sshfs", "autofs",
            "debugfs",  "tracefs",     "securityfs", "pstore",   "bpf",    "mqueue", "hugetlbfs",  "configfs",
            "fusectl",  "binfmt_misc", "ramfs",      "efivarfs", "nsfs"};
        if (std::find_if(std::begin(skipped), std::end(skipped),
                         [&type](const char* s) { return type == s; }) != std::end(skipped))
            continue;
        add(volume.rootPath().toStdString());
    }
    return roots;
}

// Walks the tree below root with a stack of its own instead of recursion and returns how many old
// versions it found. A folder counts when it holds flm.exe, in any case of letters, and the
// regular file daten/film.dat. Both callbacks may be empty. A root that cannot be queried gives 0.
int SearchOldVersions(const std::string& root, const std::atomic<bool>& stop,
                      const std::function<void(const std::string&)>& onFolder,
                      const std::function<void(const FoundOldVersion&)>& onFound)
{
    namespace fs = std::filesystem;
    int found = 0;
    // The walk stays on the root's file system: other mounts (/proc among them) are roots
    // of their own or no disks at all.
    struct stat rootStat;
    if (::stat(root.c_str(), &rootStat) != 0)
        return 0;
    std::vector<fs::path> pending = {fs::path(root)};
    while (!pending.empty() && !stop.load()) {
        const fs::path folder = pending.back();
        pending.pop_back();
        if (onFolder)
            onFolder(folder.string());
        // With the error code a folder that cannot be read is passed over instead of ending the
        // search by an exception; one without permission simply appears empty.
        std::error_code error;
        fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
        if (error)
            continue;
        std::vector<fs::path> subfolders;
        bool hasProgram = false;
        for (; it != fs::directory_iterator() && !stop.load(); it.increment(error)) {
            if (error)
                break;
            const fs::directory_entry& entry = *it;
            std::error_code typeError;
            // Links are not followed, so a link to a parent folder cannot make the walk go round
            // in circles.
            if (entry.is_symlink(typeError))
                continue;
            if (entry.is_directory(typeError)) {
                struct stat st;
                // Comparing the device number with that of the root is what keeps mount points
                // below it out of the walk.
                if (::lstat(entry.path().c_str(), &st) == 0 && st.st_dev == rootStat.st_dev)
                    subfolders.push_back(entry.path());
            } else if (EqualsNoCase(entry.path().filename().string(), "flm.exe")) {
                hasProgram = true;
            }
        }
        // Checked after the listing, so a stop request during it still lets a program file already
        // seen be reported.
        if (hasProgram) {
            const fs::path film = folder / "daten" / "film.dat";
            struct stat st;
            if (::stat(film.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                FoundOldVersion f;
                f.folder = folder.string();
                if (f.folder.back() != '/')
                    f.folder += '/';
                f.bytes = static_cast<uint64_t>(st.st_size);
                const std::time_t t = st.st_mtime;
                std::tm local{};
                localtime_r(&t, &local);
                // std::tm counts years from 1900 and months from 0: 104 and 2 stand for March
                // 2004.
                f.changed.SetDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
                ++found;
                if (onFound)
                    onFound(f);
            }
        }
        // Depth-first in name order: the first subfolder is walked next.
        std::sort(subfolders.begin(), subfolders.end(), std::greater<>());
        // The stack is taken from its back, hence the descending sort: a, b and c are pushed as c,
        // b, a, and a comes off first.
        pending.insert(pending.end(), subfolders.begin(), subfolders.end());
    }
    return found;
}
