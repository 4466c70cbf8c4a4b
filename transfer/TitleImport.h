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

// The column preselected for the film's year: the last one named "Jahr", "Year", "Année" or
// "Jaar" (without regard to case), else -1 (no year column).
int PreselectYearColumn(const std::vector<std::string>& columns);

// What the first line of an import file offers.
struct ImportFileHead
{
    char separator = ';';
    std::vector<std::string> columns;
    int preselected = 0;
    int yearColumn = -1;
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
// With years given, it gets for each title the year of its line's yearColumn (0 when there
// is none or it is no year).
ImportFileProblem ReadImportTitles(const std::string& path, char separator, int column,
                                   std::vector<std::string>& titles, int yearColumn = -1,
                                   std::vector<int>* years = nullptr);

// Empties every title equal (without regard to case) to the title of a film in the store.
// Returns the stored titles, in lower case. With complete given, it tells whether the store
// was read to its end (another workstation may hold it): otherwise films already stored
// would be imported again.
std::vector<std::string> ClearKnownTitles(std::vector<std::string>& titles, bool* complete = nullptr);

// A title as titles are compared: lower case, punctuation as spaces, runs of spaces as one,
// without a leading article ("der", "die", "das", "the", "a", "an", "le", "la", "les", "l'",
// "de", "het", "een").
std::string NormalisedTitle(const std::string& title);

// The result the import takes for a searched text: the first whose normalised title equals
// the text's and whose year is the year given (0: any year; a result without a year counts
// as equal), else the first whose normalised title equals the text's, else (text longer
// than 2 characters) the first whose title begins with it, else the first; all without
// regard to case. -1 without results. uncertain is set when the title of the result taken
// differs from the text (after normalising), or its year from the year given.
int ChooseResult(const OnlineResultList& results, const std::string& searched, bool& uncertain, int year = 0);

// Whether a film found (title and year, 0 unknown) is not surely the one searched for.
bool IsUncertainHit(const std::string& searched, int year, const std::string& foundTitle, int foundYear);

// What became of one title.
struct ImportOutcome
{
    enum Kind
    {
        Skipped,      // empty: a duplicate or a film already in the catalogue
        Entered,          // entered as film filmId
        Uncertain,        // not entered: the film found differs in its title or year
        AlreadyThere,     // the film found is already in the catalogue
        NotFound,         // the database has no film of that title
        Indexed,          // on the index and not released by the youth protection
        NotStored,        // the store refused the film
        ConnectionFailed, // the database did not answer the search or the fetch
        Cancelled,        // not looked up: the import was cancelled before
    };
    static constexpr int kKindCount = Cancelled + 1;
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
    // source: 1 French database, anything else German. years: the year of each title from
    // the file (0 or missing: none).
    TitleImport(std::vector<std::string> titles, std::vector<std::string> knownTitles, int source,
                std::vector<int> years = {});

    // After this many titles in a row without an answer, the database is taken for
    // unreachable: the titles left are not looked up and fail the same way.
    static constexpr int kFailuresInRow = 3;

    // notFound: the titles that were not found, uncertain or failed so far.
    using Progress = std::function<void(int done, int total, int notFound)>;
    using Report = std::function<void(const ImportOutcome&)>;
    void Run(const std::atomic<bool>& cancel, const Progress& progress, const Report& report = nullptr);

    const std::vector<std::string>& Titles() const { return m_titles; }
    const std::vector<ImportOutcome>& Outcomes() const { return m_outcomes; }
    // The titles not entered, for another try: not found, uncertain, indexed, not stored,
    // failed for lack of an answer or cancelled, in import order.
    std::vector<std::string> NotFound() const;
    // The number of outcomes of each kind (indexed by ImportOutcome::Kind).
    std::vector<int> Counts() const;
    // The titles not entered as a list to print: under a heading line for each outcome
    // (heading(kind)), its titles; an uncertain one with the title found.
    std::vector<std::string> ListLines(const std::function<std::string(ImportOutcome::Kind)>& heading) const;
    // The number the next film would get.
    const std::string& NextNumberText() const { return m_number; }

private:
    ImportOutcome ImportTitle(const std::string& title, int year);

    std::vector<std::string> m_titles;
    std::vector<int> m_years;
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
