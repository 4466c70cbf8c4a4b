#include "transfer/TitleImport.h"

#include "catalogue/Film.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Settings.h"
#include "online/FilmDatabase.h"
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

size_t CountOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t pos = 0; (pos = text.find(what, pos)) != std::string::npos; pos += what.size())
        ++n;
    return n;
}

} // namespace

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
    if (CountOf(line, "\",\"") > 2)
        return ',';
    if (tabs == 0)
        return line.find(';') != std::string::npos ? ';' : ',';
    return '\t';
}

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

ImportFileProblem ReadImportHead(const std::string& path, ImportFileHead& head)
{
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
    return ImportFileProblem::None;
}

ImportFileProblem ReadImportTitles(const std::string& path, char separator, int column,
                                   std::vector<std::string>& titles)
{
    titles.clear();
    TextFileReader file;
    if (!file.Open(path))
        return ImportFileProblem::CannotOpen;
    std::string line;
    if (!file.ReadString(line))
        return ImportFileProblem::Empty;
    std::unordered_set<std::string> seen;
    while (file.ReadString(line)) {
        const std::vector<std::string> pieces = SplitLine(WithoutNul(line), separator);
        if (column < 0 || static_cast<size_t>(column) >= pieces.size())
            continue;
        std::string title = pieces[static_cast<size_t>(column)];
        title.erase(std::remove(title.begin(), title.end(), '"'), title.end());
        // Empty lines and blank cells are no titles: they would be looked up and listed
        // as not found.
        if (title.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        if (seen.insert(LowerUtf8(title)).second)
            titles.push_back(title);
    }
    return ImportFileProblem::None;
}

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
    if (complete)
        *complete = !film.IterationFailed();
    for (std::string& t : titles)
        if (knownSet.count(LowerUtf8(t)))
            t.clear();
    return known;
}

int ChooseResult(const OnlineResultList& results, const std::string& searched, bool& uncertain)
{
    uncertain = false;
    if (results.count <= 0)
        return -1;
    if (results.count == 1)
        return 0;
    const std::string lower = LowerUtf8(searched);
    for (int i = 0; i < results.count; ++i)
        if (LowerUtf8(results.entries[static_cast<size_t>(i)].title) == lower)
            return i;
    uncertain = true;
    if (searched.size() > 2) {
        for (int i = 0; i < results.count; ++i)
            if (LowerUtf8(results.entries[static_cast<size_t>(i)].title).compare(0, lower.size(), lower) == 0)
                return i;
    }
    return 0;
}

TitleImport::TitleImport(std::vector<std::string> titles, std::vector<std::string> knownTitles, int source)
    : m_titles(std::move(titles)), m_known(std::move(knownTitles)), m_source(source)
{
}

void TitleImport::Run(const std::atomic<bool>& cancel, const Progress& progress, const Report& report)
{
    Settings settings;
    const MasterDataList& groups = TheGroupList();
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
    for (int w = 0; w < total && !cancel.load(); ++w) {
        if (progress)
            progress(w, total, notFound);
        const std::string& title = m_titles[static_cast<size_t>(w)];
        if (title.empty())
            continue;
        ImportOutcome outcome = ImportTitle(title);
        if (outcome.kind == ImportOutcome::NotFound || outcome.kind == ImportOutcome::Indexed ||
            outcome.kind == ImportOutcome::NotStored || outcome.kind == ImportOutcome::SearchFailed)
            ++notFound;
        if (report)
            report(outcome);
        m_outcomes.push_back(std::move(outcome));
    }
    settings.WriteNummer(m_number);
    if (progress)
        progress(total, total, notFound);
}

ImportOutcome TitleImport::ImportTitle(const std::string& title)
{
    ImportOutcome outcome;
    outcome.title = title;
    outcome.kind = ImportOutcome::NotFound;
    std::string searched = title;
    ReplaceAll(searched, " (A)", "");

    auto results = std::make_unique<OnlineResultList>();
    const bool searchedOk =
        m_source == kSourceFrench ? SearchFrench(searched, *results) : SearchGerman(searched, *results);
    // No answer is no finding: the title may well exist.
    if (!searchedOk) {
        outcome.kind = ImportOutcome::SearchFailed;
        return outcome;
    }
    bool uncertain = false;
    const int chosen = ChooseResult(*results, searched, uncertain);
    if (chosen < 0)
        return outcome;
    OnlineFilm entry;
    const uint32_t onlineId = results->entries[static_cast<size_t>(chosen)].id;
    if (!FetchFilm(m_source == kSourceFrench ? kSourceFrench : kSourceGerman, onlineId, entry, true)) {
        outcome.kind = ImportOutcome::SearchFailed;
        return outcome;
    }
    if (entry.title.empty())
        return outcome;
    outcome.takenTitle = entry.title;

    Film film;
    ApplyOnlineFilm(film, entry);
    const std::string lowerTaken = LowerUtf8(film.title);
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
    outcome.kind = uncertain ? ImportOutcome::Uncertain : ImportOutcome::Entered;
    outcome.filmId = film.id;
    return outcome;
}

std::vector<std::string> TitleImport::NotFound() const
{
    std::vector<std::string> list;
    for (const ImportOutcome& o : m_outcomes)
        if (o.kind == ImportOutcome::NotFound || o.kind == ImportOutcome::Indexed ||
            o.kind == ImportOutcome::NotStored || o.kind == ImportOutcome::SearchFailed)
            list.push_back(o.title);
    return list;
}

bool SaveTitleList(const std::vector<std::string>& titles, const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    for (const std::string& t : titles)
        out << t << "\r\n";
    out.close();
    return !out.fail();
}
