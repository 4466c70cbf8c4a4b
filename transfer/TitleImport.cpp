/*
 * Imports films by title from a delimited text file into the catalogue, looking each one up with
 * an online provider. The heading line yields the separator and the likely title and year columns,
 * and the rows below it then give parallel lists of titles and years. Titles already in the
 * catalogue are blanked in place, so that both lists keep their indexes, and the lower-case known
 * titles go on to the import object. Its run turns each title that is left into one outcome, and
 * the result lists and counts are derived from those outcomes afterwards.
 */
#include "transfer/TitleImport.h"

#include "catalogue/Film.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Settings.h"
#include "online/FilmProvider.h"
#include "online/Takeover.h"
#include "platform/StringUtil.h"
#include "platform/TextCodec.h"
#include "texts/TextFileReader.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <unordered_set>

namespace {

// Drops U+0000 (a UTF-16 file read as text, or a damaged file): it would end the text early
// wherever it is stored.
std::string WithoutNul(std::string line)
{
    line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());
    return line;
}

// Strips c from both ends only. A text made up entirely of c becomes empty, because the second
// loop stops where the first one ended.
void TrimChar(std::string& text, char c)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && text[begin] == c)
        ++begin;
    while (end > begin && text[end - 1] == c)
        --end;
    text = text.substr(begin, end - begin);
}

// Counts occurrences that do not overlap. The search moves on by the length of what, so what must
// not be empty or the position would never advance.
size_t CountOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t pos = 0; (pos = text.find(what, pos)) != std::string::npos; pos += what.size())
        ++n;
    return n;
}

// A year cell: four digits, blanks around them allowed; anything else is no year.
int YearOf(const std::string& cell)
{
    const size_t begin = cell.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return 0;
    const size_t end = cell.find_last_not_of(" \t\r") + 1;
    // The length is checked after trimming, so " 1999 " gives 1999 while "99" and "1999/2000" give
    // 0, the value used throughout for an unknown year.
    if (end - begin != 4)
        return 0;
    int year = 0;
    for (size_t i = begin; i < end; ++i) {
        if (cell[i] < '0' || cell[i] > '9')
            return 0;
        year = year * 10 + (cell[i] - '0');
    }
    return year;
}

// Failures are defined by exclusion: a kind added to ImportOutcome counts as a failure, and shows
// up in the lists, until it is named here.
bool IsImportFailure(ImportOutcome::Kind kind)
{
    return kind != ImportOutcome::Skipped && kind != ImportOutcome::Entered && kind != ImportOutcome::AlreadyThere;
}

} // namespace

// A separator inside double quotes does not split: with ';' the line "a;b";c gives a;b and c.
// Quotes stay in the piece while it is collected and are trimmed at its ends afterwards. There is
// always at least one piece, and a separator at the end of the line adds an empty one, so column
// numbers stay in step with the heading.
std::vector<std::string> SplitLine(const std::string& line, char separator)
{
    std::vector<std::string> pieces;
    std::string piece;
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    pieces.push_back(piece);
    for (std::string& p : pieces) {
        TrimChar(p, '"');
        TrimChar(p, '\'');
    }
    return pieces;
}

// The tests run from strong evidence to weak, and their order decides mixed lines: two tabs win
// over any number of semicolons.
char DetectSeparator(const std::string& firstLine)
{
    std::string line;
    for (char c : firstLine)
        if (c != '\r' && c != '\n')
            line += c;
    const size_t tabs = CountOf(line, "\t");
    if (tabs >= 2)
        return '\t';
    if (CountOf(line, ";") >= 3)
        return ';';
    // More than two of these joints means at least four quoted columns.
    if (CountOf(line, "\",\"") > 2)
        return ',';
    // Weak evidence only from here. "Titel;Jahr" has no tab and a single semicolon, so it gives
    // ';'; a lone "Titel" gives ','; exactly one tab gives the tab below.
    if (tabs == 0)
        return line.find(';') != std::string::npos ? ';' : ',';
    return '\t';
}

// The last matching heading wins, as the loop does not stop at the first. Without a match the
// first column is taken, so the result is usable as an index whenever there are columns.
int PreselectColumn(const std::vector<std::string>& columns)
{
    int chosen = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const std::string& c = columns[i];
        if (EqualsNoCase(c, "titel") || EqualsNoCase(c, "filmtitel") || EqualsNoCase(c, "name") ||
            EqualsNoCase(c, "filmname"))
            chosen = static_cast<int>(i);
    }
    return chosen;
}

// Unlike the title column this may be absent: -1 makes ReadImportTitles give every title the year
// 0.
int PreselectYearColumn(const std::vector<std::string>& columns)
{
    int chosen = -1;
    for (size_t i = 0; i < columns.size(); ++i) {
        const std::string& c = columns[i];
        if (EqualsNoCase(c, "jahr") || EqualsNoCase(c, "year") || EqualsNoCase(c, "année") ||
            EqualsNoCase(c, "jaar"))
            chosen = static_cast<int>(i);
    }
    return chosen;
}

ImportFileProblem ReadImportHead(const std::string& path, ImportFileHead& head)
{
    // Reset first, so that a file that cannot be opened or is empty does not leave the columns of
    // an earlier file in head.
    head = ImportFileHead();
    TextFileReader file;
    if (!file.Open(path))
        return ImportFileProblem::CannotOpen;
    std::string line;
    if (!file.ReadString(line))
        return ImportFileProblem::Empty;
    line = WithoutNul(line);
    head.separator = DetectSeparator(line);
    head.columns = SplitLine(line, head.separator);
    head.preselected = PreselectColumn(head.columns);
    head.yearColumn = PreselectYearColumn(head.columns);
    return ImportFileProblem::None;
}

// separator, column and yearColumn are meant to be those found by ReadImportHead or chosen from
// its columns. When years is given, it gets exactly one value for each title, at the same index.
ImportFileProblem ReadImportTitles(const std::string& path, char separator, int column,
                                   std::vector<std::string>& titles, int yearColumn, std::vector<int>* years)
{
    titles.clear();
    if (years)
        years->clear();
    TextFileReader file;
    if (!file.Open(path))
        return ImportFileProblem::CannotOpen;
    std::string line;
    // This first line is the heading; it is read only to get past it and never becomes a title.
    if (!file.ReadString(line))
        return ImportFileProblem::Empty;
    std::unordered_set<std::string> seen;
    while (file.ReadString(line)) {
        const std::vector<std::string> pieces = SplitLine(WithoutNul(line), separator);
        // A row too short for the title column is passed over, not treated as an error.
        if (column < 0 || static_cast<size_t>(column) >= pieces.size())
            continue;
        std::string title = pieces[static_cast<size_t>(column)];
        // SplitLine trims quotes at the ends only; those inside the title are removed here.
        title.erase(std::remove(title.begin(), title.end(), '"'), title.end());
        // Empty lines and blank cells are no titles: they would be looked up and listed
        // as not found.
        if (title.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        // Duplicates are recognised regardless of case. The first spelling stays, together with
        // the year of its row; a different year in a later row is ignored.
        if (!seen.insert(LowerUtf8(title)).second)
            continue;
        titles.push_back(title);
        if (years)
            years->push_back(yearColumn >= 0 && static_cast<size_t>(yearColumn) < pieces.size()
                                 ? YearOf(pieces[static_cast<size_t>(yearColumn)])
                                 : 0);
    }
    return ImportFileProblem::None;
}

// Known titles are emptied, not erased, because the years belong to them by index; Run skips the
// empty ones. The returned titles are in lower case and without duplicates, the form ImportTitle
// compares against.
std::vector<std::string> ClearKnownTitles(std::vector<std::string>& titles, bool* complete)
{
    std::vector<std::string> known;
    std::unordered_set<std::string> knownSet;
    Film film;
    while (film.FindNext()) {
        std::string lower = LowerUtf8(film.title);
        if (knownSet.insert(lower).second)
            known.push_back(std::move(lower));
    }
    // False means that reading the films broke off, so the known titles may be only a part and
    // some titles already in the catalogue may not have been cleared.
    if (complete)
        *complete = !film.IterationFailed();
    for (std::string& t : titles)
        if (knownSet.count(LowerUtf8(t)))
            t.clear();
    return known;
}

// Makes titles comparable across case, punctuation and a leading article: "The Matrix: Reloaded"
// and "Matrix Reloaded" both become "matrix reloaded", and "L'Avventura" becomes "avventura". The
// result is for comparing only and is never stored.
std::string NormalisedTitle(const std::string& title)
{
    // Punctuation (ASCII) becomes a space; letters of other scripts stay as they are.
    std::string spaced;
    for (char c : LowerUtf8(title)) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are parts of UTF-8 sequences and must pass unchanged, or letters such
        // as "é" would be torn apart. The apostrophe is kept for now because the "l'" step needs
        // it.
        const bool punctuation = u < 0x80 && !(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9') && c != '\'';
        spaced += punctuation ? ' ' : c;
    }
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < spaced.size()) {
        const size_t begin = spaced.find_first_not_of(' ', pos);
        if (begin == std::string::npos)
            break;
        size_t end = spaced.find(' ', begin);
        if (end == std::string::npos)
            end = spaced.size();
        words.push_back(spaced.substr(begin, end - begin));
        pos = end;
    }
    static const char* const kArticles[] = {"der", "die", "das", "the", "a", "an", "le", "la", "les", "de", "het", "een"};
    // A title that is nothing but an article keeps it, otherwise it would normalise to nothing. At
    // most one article is removed.
    if (words.size() > 1) {
        for (const char* article : kArticles) {
            if (words.front() == article) {
                words.erase(words.begin());
                break;
            }
        }
    }
    // "l'" is joined to its word.
    if (!words.empty() && words.front().size() > 2 && words.front().compare(0, 2, "l'") == 0)
        words.front().erase(0, 2);
    std::string normalised;
    for (const std::string& w : words) {
        // Apostrophes inside a word ("Schindler's") are dropped, not spaced.
        std::string word;
        for (char c : w)
            if (c != '\'')
                word += c;
        if (word.empty())
            continue;
        if (!normalised.empty())
            normalised += ' ';
        normalised += word;
    }
    return normalised;
}

bool IsUncertainHit(const std::string& searched, int year, const std::string& foundTitle, int foundYear)
{
    if (NormalisedTitle(searched) != NormalisedTitle(foundTitle))
        return true;
    // A year of 0 is unknown and contradicts nothing; 1999 against 2000 does, even if the titles
    // agree.
    return year != 0 && foundYear != 0 && year != foundYear;
}

// Picks in four steps: same normalised title with a fitting year, same title with any year, a
// title starting with the searched text, then simply the first result. Searching "Solaris" for
// 2002 among entries from 1972 and 2002 takes the second; for 1990 it takes the first and marks it
// uncertain. Returns -1 only when there are no results.
int ChooseResult(const OnlineResultList& results, const std::string& searched, bool& uncertain, int year)
{
    uncertain = false;
    if (results.count <= 0)
        return -1;
    const std::string normalised = NormalisedTitle(searched);
    auto entry = [&results](int i) -> const OnlineFilm& { return results.entries[static_cast<size_t>(i)]; };
    auto yearFits = [year](int found) { return year == 0 || found == 0 || found == year; };
    int chosen = -1;
    for (int i = 0; i < results.count && chosen < 0; ++i)
        if (NormalisedTitle(entry(i).title) == normalised && yearFits(entry(i).year))
            chosen = i;
    for (int i = 0; i < results.count && chosen < 0; ++i)
        if (NormalisedTitle(entry(i).title) == normalised)
            chosen = i;
    const std::string lower = LowerUtf8(searched);
    if (chosen < 0 && searched.size() > 2) {
        for (int i = 0; i < results.count && chosen < 0; ++i)
            if (LowerUtf8(entry(i).title).compare(0, lower.size(), lower) == 0)
                chosen = i;
    }
    if (chosen < 0)
        chosen = 0;
    // Hits from the last two steps always end up uncertain, since an equal normalised title would
    // have been taken earlier: "Alien" may pick "Aliens", but it is not entered unseen.
    uncertain = IsUncertainHit(searched, year, entry(chosen).title, entry(chosen).year);
    return chosen;
}

TitleImport::TitleImport(std::vector<std::string> titles, std::vector<std::string> knownTitles, int source,
                         std::vector<int> years)
    : m_titles(std::move(titles)), m_years(std::move(years)), m_known(std::move(knownTitles)), m_source(source)
{
    // Missing years become 0 and surplus ones are cut, so Run can index both lists with the same
    // number.
    m_years.resize(m_titles.size(), 0);
}

// Handles the titles in order and records one outcome for each that is not empty. A cancel takes
// effect between titles; the lookup in progress is finished first.
void TitleImport::Run(const std::atomic<bool>& cancel, const Progress& progress, const Report& report)
{
    Settings settings;
    const MasterDataList& groups = TheGroupList();
    // An id of 0 in the settings means none is set; the first owner, and below the first location,
    // of the master data then stands in.
    m_owner =
        settings.OwnerId() ? static_cast<uint32_t>(settings.OwnerId()) : groups.FirstOfKind(kKindOwner);
    m_location =
        settings.StorageLocationId() ? static_cast<uint32_t>(settings.StorageLocationId()) : groups.FirstOfKind(kKindLocation);
    m_number = settings.Nummer();
    if (m_number.empty())
        m_number = "1";
    m_released = settings.YouthProtectionRelease() == 1;
    m_outcomes.clear();

    const int total = static_cast<int>(m_titles.size());
    int notFound = 0;
    int failuresInRow = 0;
    for (int w = 0; w < total; ++w) {
        const std::string& title = m_titles[static_cast<size_t>(w)];
        if (title.empty())
            continue;
        ImportOutcome outcome;
        outcome.title = title;
        // The titles after a cancel, or after the database stopped answering, are listed
        // as such: they were never looked up.
        if (cancel.load()) {
            outcome.kind = ImportOutcome::Cancelled;
        } else if (failuresInRow >= kFailuresInRow) {
            outcome.kind = ImportOutcome::ConnectionFailed;
        } else {
            if (progress)
                progress(w, total, notFound);
            outcome = ImportTitle(title, m_years[static_cast<size_t>(w)]);
            // Any answer, even that nothing was found, resets the count. Once the limit is reached
            // no lookup takes place any more, so the count stays there and the remaining titles
            // are listed as failed connections.
            failuresInRow = outcome.kind == ImportOutcome::ConnectionFailed ? failuresInRow + 1 : 0;
        }
        if (IsImportFailure(outcome.kind))
            ++notFound;
        // Reported before it is stored, because the next step moves the outcome away.
        if (report)
            report(outcome);
        m_outcomes.push_back(std::move(outcome));
    }
    settings.WriteNummer(m_number);
    if (progress)
        progress(total, total, notFound);
}

// Looks up one title and enters its film when nothing speaks against it. The outcome starts as
// NotFound, so an early return that sets no kind means just that.
ImportOutcome TitleImport::ImportTitle(const std::string& title, int year)
{
    ImportOutcome outcome;
    outcome.title = title;
    outcome.kind = ImportOutcome::NotFound;
    std::string searched = title;
    // Only the search text loses the suffix; the outcome keeps the title as it stood in the file.
    ReplaceAll(searched, " (A)", "");

    auto results = std::make_unique<OnlineResultList>();
    FilmProvider& provider = FilmProviderFor(std::max(m_source, 0));
    const bool searchedOk = provider.Search(searched, *results, nullptr);
    // No answer is no finding: the title may well exist.
    if (!searchedOk) {
        outcome.kind = ImportOutcome::ConnectionFailed;
        return outcome;
    }
    bool uncertain = false;
    const int chosen = ChooseResult(*results, searched, uncertain, year);
    if (chosen < 0)
        return outcome;
    OnlineFilm entry;
    const uint32_t onlineId = results->entries[static_cast<size_t>(chosen)].id;
    if (!provider.Fetch(onlineId, entry, true, nullptr)) {
        outcome.kind = ImportOutcome::ConnectionFailed;
        return outcome;
    }
    if (entry.title.empty())
        return outcome;
    // Set before the doubt is checked, so that ListLines can show which film was offered. The
    // fetched entry is compared again because its title or year may differ from the result list.
    outcome.takenTitle = entry.title;
    // A film of another title or year is not entered in place of the one searched for.
    if (uncertain || IsUncertainHit(searched, year, entry.title, entry.year)) {
        outcome.kind = ImportOutcome::Uncertain;
        return outcome;
    }

    Film film;
    ApplyOnlineFilm(film, entry);
    const std::string lowerTaken = LowerUtf8(film.title);
    // Compares the title the film would be stored under, not the one searched for, so a different
    // spelling in the file still finds the film.
    if (std::find(m_known.begin(), m_known.end(), lowerTaken) != m_known.end()) {
        outcome.kind = ImportOutcome::AlreadyThere;
        return outcome;
    }
    if (entry.indexed && !m_released) {
        outcome.kind = ImportOutcome::Indexed;
        return outcome;
    }
    film.ownerId = m_owner;
    film.locationId = m_location;
    film.number = m_number;
    // When storing fails, the number and the known titles stay unchanged, and the next film gets
    // the same number.
    if (!film.Insert(true)) {
        outcome.kind = ImportOutcome::NotStored;
        return outcome;
    }
    // Two import titles that lead to the same film enter it once.
    m_known.push_back(lowerTaken);
    m_number = NextNumber(m_number);
    // The number is kept after every film, so that an interrupted import never hands a
    // number out twice.
    Settings().WriteNummer(m_number);
    outcome.kind = ImportOutcome::Entered;
    outcome.filmId = film.id;
    return outcome;
}

// Broader than the kind of that name: cancelled, uncertain, indexed and unstored titles are
// included, in import order.
std::vector<std::string> TitleImport::NotFound() const
{
    std::vector<std::string> list;
    for (const ImportOutcome& o : m_outcomes)
        if (IsImportFailure(o.kind))
            list.push_back(o.title);
    return list;
}

// The position in the result is the value of the kind; kinds that did not occur stay 0.
std::vector<int> TitleImport::Counts() const
{
    std::vector<int> counts(ImportOutcome::kKindCount, 0);
    for (const ImportOutcome& o : m_outcomes)
        ++counts[o.kind];
    return counts;
}

// Groups the failures by kind in the order of the enumeration, with an empty line between groups
// and no heading for a kind without titles. An uncertain hit shows both titles, such as "Alien →
// Aliens".
std::vector<std::string> TitleImport::ListLines(const std::function<std::string(ImportOutcome::Kind)>& heading) const
{
    std::vector<std::string> lines;
    for (int k = 0; k < ImportOutcome::kKindCount; ++k) {
        const auto kind = static_cast<ImportOutcome::Kind>(k);
        if (!IsImportFailure(kind))
            continue;
        bool first = true;
        for (const ImportOutcome& o : m_outcomes) {
            if (o.kind != kind)
                continue;
            if (first) {
                if (!lines.empty())
                    lines.emplace_back();
                lines.push_back(heading(kind));
                first = false;
            }
            lines.push_back(kind == ImportOutcome::Uncertain && !o.takenTitle.empty()
                                ? o.title + " \u2192 " + o.takenTitle
                                : o.title);
        }
    }
    return lines;
}

bool SaveTitleList(const std::vector<std::string>& titles, const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    for (const std::string& t : titles)
        out << t << "\r\n";
    // Closing writes out what is still buffered, so an error such as a full disk shows only in the
    // check after it.
    out.close();
    return !out.fail();
}
