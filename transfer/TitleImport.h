#pragma once

#include "online/OnlineFilm.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The title import: a text or CSV file with one film title (or EAN code) per line in one
// of its columns. Every title is looked up in the online film database and the film found
// is entered with its data and cover.

// Splits a line at every separator outside double quotes; each piece loses double quotes
// at both ends, then single quotes at both ends.
std::vector<std::string> SplitLine(const std::string& line, char separator);

// The separator of a file by its first line: tab, ";" or ",".
char DetectSeparator(const std::string& firstLine);

// The column preselected for the column names: the last one named "titel", "filmtitel",
// "name" or "filmname" (without regard to case), else 0.
int PreselectColumn(const std::vector<std::string>& columns);

// What the first line of an import file offers.
struct ImportFileHead
{
    char separator = ';';
    std::vector<std::string> columns;
    int preselected = 0;
};

// Why a file cannot be imported.
enum class ImportFileProblem
{
    None,
    CannotOpen, // text 239
    Empty,      // text 240
};

// Reads the first line of the file (encoding by byte-order mark).
ImportFileProblem ReadImportHead(const std::string& path, ImportFileHead& head);

// The titles of the chosen column of every line after the first: double quotes removed,
// U+0000 dropped, blank ones left out, each title once (compared without regard to case), in file order.
ImportFileProblem ReadImportTitles(const std::string& path, char separator, int column,
                                   std::vector<std::string>& titles);

// Empties every title equal (without regard to case) to the title of a film in the store.
// Returns the stored titles, in lower case. With complete given, it tells whether the store
// was read to its end (another workstation may hold it): otherwise films already stored
// would be imported again.
std::vector<std::string> ClearKnownTitles(std::vector<std::string>& titles, bool* complete = nullptr);

// The result the import takes for a searched text: with one result that one; else the first
// whose title equals the text, else (text longer than 2 characters) the first whose title
// begins with it, else the first; all without regard to case. -1 without results.
// uncertain is set when there were several results and none equals the text.
int ChooseResult(const OnlineResultList& results, const std::string& searched, bool& uncertain);

// What became of one title.
struct ImportOutcome
{
    enum Kind
    {
        Skipped,      // empty: a duplicate or a film already in the catalogue
        Entered,      // entered as film filmId
        Uncertain,    // entered as film filmId, but several results and none equal
        AlreadyThere, // the film found is already in the catalogue
        NotFound,     // no result, or the search or fetch failed
        Indexed,      // on the index and not released by the youth protection
        NotStored,    // the store refused the film
        SearchFailed, // the database did not answer the search or the fetch
    };
    Kind kind = Skipped;
    std::string title;      // as imported
    std::string takenTitle; // the title of the film found
    uint32_t filmId = 0;
};

// The import worker. Run goes through the titles one by one until all are done or cancel
// is set; progress is called before each title with its index. The catalogue's lists must
// be loaded (PrepareCatalogue); the caller keeps the store to itself while Run works.
class TitleImport
{
public:
    // source: 1 French database, anything else German.
    TitleImport(std::vector<std::string> titles, std::vector<std::string> knownTitles, int source);

    using Progress = std::function<void(int done, int total, int notFound)>;
    using Report = std::function<void(const ImportOutcome&)>;
    void Run(const std::atomic<bool>& cancel, const Progress& progress, const Report& report = nullptr);

    const std::vector<std::string>& Titles() const { return m_titles; }
    const std::vector<ImportOutcome>& Outcomes() const { return m_outcomes; }
    // The titles not found, indexed, not stored or not searched for lack of an answer, in
    // import order.
    std::vector<std::string> NotFound() const;
    // The number the next film would get.
    const std::string& NextNumberText() const { return m_number; }

private:
    ImportOutcome ImportTitle(const std::string& title);

    std::vector<std::string> m_titles;
    std::vector<std::string> m_known; // lower case
    int m_source;
    std::vector<ImportOutcome> m_outcomes;
    uint32_t m_owner = 0;
    uint32_t m_location = 0;
    std::string m_number;
    bool m_released = false;
};

// Writes the not-found titles as a UTF-8 text file, one per line; false when it failed.
bool SaveTitleList(const std::vector<std::string>& titles, const std::string& path);
