/*
 * Decides which films the page shows and turns them into headings, list columns, gallery cards and
 * CSV rows. FilmPassesFilter chooses by tab and leaves age limits to the bit sets behind
 * AgeCategoryPasses. The column functions repair stored flags, orders and widths, which may be too
 * short or hold stray numbers, before OrderedListColumns combines flags and order. Cards and
 * export both draw on FilmFieldText, and the CSV functions share one field numbering that extends
 * the column kinds. Between calls only GalleryLineCounter keeps anything: the flags and settings
 * it took at construction.
 */
#include "catalogue/FilmFilter.h"

#include "catalogue/FilmTexts.h"
#include "catalogue/MasterDataList.h"
#include "platform/MarkupText.h"
#include "texts/TextNumbers.h"
#include "texts/Texts.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// Age-rating codes by scale: DE 1..6, NL 7..11, US 12..16, FR 17..21, ES 22..29.
enum Code : int {
    // Each name's position is the code compared with film.ageRating and also its bit in a CodeSet,
    // so inserting a name would shift all later codes. Code 0, no rating, has no name here.
    De0 = 1, De6, De12, De16, De18, DeIndex,
    Nl0, Nl6, Nl9, Nl12, Nl16,
    UsG, UsPG, UsPG13, UsR, UsNC17,
    Fr0, Fr10, Fr12, Fr16, Fr18,
    Es0, Es7, Es0x, Es7x, Es12, Es16, Es18, Es18X,
};

using CodeSet = uint32_t; // bit c: code c passes

constexpr CodeSet Set(std::initializer_list<int> codes)
{
    // The highest code is 29, so every bit fits into 32; a code of 32 or more would stop the
    // constants below from compiling.
    CodeSet s = 0;
    for (int c : codes)
        s |= CodeSet{1} << c;
    return s;
}

// Code 0 is in none of these named sets, so a film without a rating passes only category 10 or no
// category at all.
constexpr CodeSet kUpTo0 = Set({De0, Nl0, UsG, Fr0, Es0, Es0x});
constexpr CodeSet kUpTo6 = kUpTo0 | Set({De6, Nl6});
// An "up to" set is not the complement of its "from" set: UsPG passes both kUpTo12 and kFrom12,
// and UsPG13 both kUpTo16 and kFrom16.
constexpr CodeSet kUpTo12 = Set({De0, De6, De12, Nl0, Nl6, Nl9, Nl12, UsG, UsPG, Fr0, Fr10, Fr12, Es0, Es7, Es0x,
                                 Es7x, Es12});
constexpr CodeSet kUpTo16 = kUpTo12 | Set({De16, Nl16, UsPG13, Fr16, Es16});
constexpr CodeSet kFrom6 = Set({De6, De12, De16, De18, Nl6, Nl9, Nl12, Nl16, UsPG, UsPG13, UsR, UsNC17, Fr10, Fr12,
                                Fr16, Fr18, Es7, Es7x, Es12, Es16, Es18, Es18X});
constexpr CodeSet kFrom12 = Set({De12, De16, De18, Nl12, Nl16, UsPG, UsPG13, UsR, UsNC17, Fr12, Fr16, Fr18, Es12,
                                 Es16, Es18, Es18X});
constexpr CodeSet kFrom16 = Set({De16, De18, Nl16, UsPG13, UsR, UsNC17, Fr16, Fr18, Es16, Es18, Es18X});
constexpr CodeSet kFrom18 = Set({De18, Nl16, UsR, UsNC17, Fr18, Es18, Es18X});
constexpr CodeSet kUpTo9 = kUpTo6 | Set({Nl9, Es7, Es7x});
constexpr CodeSet kFrom9 = kFrom12 | Set({Nl9, Fr10});
constexpr CodeSet kUpTo10 = kUpTo9 | Set({Fr10});
constexpr CodeSet kUpTo7 = Set({De0, De6, Nl0, Nl6, UsG, Es0, Es7, Es0x, Es7x});

// Index: category value 1..39.
constexpr std::array<CodeSet, kAgeCategoryLast + 1> kCategories = {
    0,
    kUpTo0, kUpTo6, kUpTo12, kUpTo16, kFrom6, kFrom12, kFrom16, kFrom18, Set({DeIndex}), Set({0}), // 1..10
    kUpTo0, kUpTo6, kUpTo9, kUpTo12, kFrom6, kFrom9, kFrom12, kFrom16,                            // 11..18
    kUpTo0, kUpTo10, kUpTo12, kUpTo16, kFrom9, kFrom12, kFrom16, kFrom18,                         // 19..26
    kUpTo0, Set({UsPG}), Set({UsPG13}), Set({UsR}), Set({UsNC17}),                                 // 27..31
    kUpTo0, kUpTo7, kUpTo12, kUpTo16, kFrom6, kFrom12, kFrom16, kFrom18,                          // 32..39
};

// Lines of a gallery card at least: short cards are padded.
constexpr size_t kCardLeastLines = 6;

bool Contains(const IdList& ids, uint32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A master-data name as it enters the heading's markup.
std::string GroupName(uint32_t id)
{
    return EscapeMarkup(TheGroupList().FindGroup(id).displayName);
}

} // namespace

bool AgeCategoryPasses(int category, int code)
{
    // Tested before the code's range, so without a category even an out-of-range code passes.
    if (category <= 0)
        return true;
    // The category bound protects the table index, the code bound the shift.
    if (category > kAgeCategoryLast || code < 0 || code >= kAgeRatingCodeCount)
        return false;
    // Category 13 is kUpTo9, for example: code 9 (Nl9) has its bit set and passes, code 10 (Nl12)
    // does not.
    return (kCategories[static_cast<size_t>(category)] >> code) & 1u;
}

int AgeCategoryIcon(int category)
{
    // The age-rating code shown for each category 1..39; "bis" and "ab" categories show the
    // code of their age limit.
    static constexpr std::array<int, kAgeCategoryLast> codes = {
        1,  2,  3,  4,  2,  3,  4,  5,  6, 0, // German, then "ohne Angabe"
        7,  8,  9,  10, 8,  9,  10, 11,       // Dutch
        17, 18, 19, 20, 18, 19, 20, 21,       // French
        12, 13, 14, 15, 16,                   // US
        22, 23, 26, 27, 23, 26, 27, 28,       // Spanish
    };
    if (category < 1 || category > kAgeCategoryLast)
        return -1;
    // Category 13 reads codes[12] = 9 and gives icon 10; category 10 reads 0 and gives icon 1.
    return codes[static_cast<size_t>(category - 1)] + 1;
}

std::vector<int> AgeCategoriesOfSystem(int system)
{
    int first = 1, last = 9;
    // The blocks do not follow the system numbers: system 2 takes 27..31, behind the 19..26 of
    // system 3.
    switch (system) {
    case 1:
        first = 11, last = 18;
        break;
    case 2:
        first = 27, last = 31;
        break;
    case 3:
        first = 19, last = 26;
        break;
    case 4:
        first = 32, last = 39;
        break;
    default:
        break;
    }
    std::vector<int> values;
    for (int v = first; v <= last; ++v)
        values.push_back(v);
    // The German block stops at 9, so 10 is added here once for every system.
    values.push_back(kAgeCategoryNone);
    return values;
}

bool FilmPassesFilter(const Film& film, const FilmFilterState& state, const FilmSearchMatcher* search)
{
    // Worked out up front for the tabs that combine it with their own filter; the lent and search
    // tabs return without looking at it.
    const bool genre = state.genreFilter == 0 || Contains(film.genreIds, state.genreFilter);
    switch (state.filmTab) {
    case kTabMedium:
        return genre && (state.mediumFilter == 0 || state.mediumFilter == film.mediumId);
    case kTabOwner:
        return genre && (state.ownerFilter == 0 || state.ownerFilter == film.ownerId);
    case kTabAge:
        return genre && AgeCategoryPasses(state.ageCategory, film.ageRating);
    // Off is a negative number here, not 0 as with the ids, so that films rated 0 can be picked
    // out.
    case kTabRating:
        return genre && (state.ratingFilter < 0 || state.ratingFilter == film.rating);
    case kTabLent:
        return film.IsLent();
    case kTabSearch:
        // Without a prepared matcher the criteria are prepared anew on each call, which is costly
        // over a whole list.
        return search ? search->Matches(film) : FilmMatchesSearch(film, state.search);
    default:
        return genre;
    }
}

std::string FilmSearchHeading(const FilmSearch& search)
{
    // The first criterion that is set wins: age code, single genre, genre set, then text or
    // person. Code 0 is a real search, for films without a rating, so only a negative code means
    // unset.
    if (search.ageRatingCode >= 0)
        return FormatPrintf("%s: %s", {LoadText(219), AgeRatingText(search.ageRatingCode)});
    if (search.genreId != 0)
        return FormatPrintf("%s: %s", {LoadText(kTextGenre), GroupName(search.genreId)});
    if (!search.genreSet.empty()) {
        std::string text = LoadText(kTextGenre) + ": ";
        // At most four names are shown; a set of six gives four names followed by "...".
        for (size_t i = 0; i < search.genreSet.size() && i < 4; ++i)
            text += (i ? ", " : "") + GroupName(search.genreSet[i]);
        if (search.genreSet.size() > 4)
            text += "...";
        return text;
    }
    // Typed text is escaped because the heading is drawn as markup.
    return FormatText(168, EscapeMarkup(search.byText ? search.titleText : search.personText));
}

std::string FilmPageHeading(const FilmFilterState& state)
{
    std::string text;
    // Lent and search come before the genre because they ignore it; otherwise a genre still chosen
    // would head a list it does not narrow.
    if (state.filmTab == kTabLent)
        text = LoadText(166);
    else if (state.filmTab == kTabSearch)
        text = FilmSearchHeading(state.search);
    else if (state.genreFilter != 0)
        text = GroupName(state.genreFilter);
    else
        text = LoadText(kTextAllFilms);
    return "<h1><b>" + text;
}

const FilmColumnInfo& FilmColumnOf(int kind)
{
    static const FilmColumnInfo columns[kFilmColumnCount] = {
        {4208, 6, 7}, {4209, 20, 0}, {4210, 20, 0}, {4211, 15, 0}, {4212, 8, 1},
        {4213, 8, 1}, {4214, 4, 1},  {4215, 20, 0}, {4216, 20, 0}, {4217, 20, 0},
        {4218, 14, 2}, {4219, 10, 0}, {4220, 15, 0}, {4221, 15, 0}, {4222, 20, 0},
    };
    // A kind outside the table gets the nearest end column instead of reading past it. CsvHeader
    // therefore has to catch its two extra fields first.
    return columns[std::clamp(kind, 0, kFilmColumnCount - 1)];
}

std::vector<int> DefaultListFields(int mode)
{
    std::vector<int> flags(kFilmColumnCount, 0);
    const std::vector<int> shown = mode == 0 ? std::vector<int>{1, 4, 5, 6, 7} : std::vector<int>{2, 3, 4, 5, 6, 14};
    for (int kind : shown)
        flags[static_cast<size_t>(kind)] = 1;
    return flags;
}

std::vector<int> DefaultListWidths()
{
    std::vector<int> widths;
    for (int kind = 0; kind < kFilmColumnCount; ++kind)
        widths.push_back(FilmColumnOf(kind).defaultWidth);
    return widths;
}

std::vector<int> ShownListColumns(const std::vector<int>& flags)
{
    // Flags missing from a short list count as off.
    auto flag = [&](int kind) { return kind < static_cast<int>(flags.size()) && flags[static_cast<size_t>(kind)] != 0; };
    std::vector<int> kinds;
    for (int kind = 0; kind < kFilmColumnCount; ++kind) {
        // Guarantees a column with the title: empty flags give just {1}, while flags with only 2
        // and 4 set give {2, 4}.
        const bool forced = kind == 1 && !flag(2);
        if (flag(kind) || forced)
            kinds.push_back(kind);
    }
    return kinds;
}

std::vector<int> ListColumnOrder(const std::vector<int>& stored)
{
    std::vector<int> order;
    std::vector<bool> taken(kFilmColumnCount, false);
    // Accepts a kind once and only inside the table, so running it over the stored kinds and then
    // over all kinds yields a complete permutation. Stored {5, 5, 99, 2} becomes 5, 2, 0, 1, 3, 4,
    // 6 and so on to 14.
    auto take = [&](int kind) {
        if (kind >= 0 && kind < kFilmColumnCount && !taken[static_cast<size_t>(kind)]) {
            taken[static_cast<size_t>(kind)] = true;
            order.push_back(kind);
        }
    };
    for (int kind : stored)
        take(kind);
    for (int kind = 0; kind < kFilmColumnCount; ++kind)
        take(kind);
    return order;
}

std::vector<int> OrderedListColumns(const std::vector<int>& flags, const std::vector<int>& order)
{
    const std::vector<int> shown = ShownListColumns(flags);
    std::vector<int> kinds;
    // Walks the order and not the shown kinds, because the order decides the positions and the
    // flags only filter.
    for (int kind : ListColumnOrder(order))
        if (std::find(shown.begin(), shown.end(), kind) != shown.end())
            kinds.push_back(kind);
    return kinds;
}

std::vector<int> ListColumnWidths(const std::vector<int>& stored)
{
    std::vector<int> widths = DefaultListWidths();
    for (size_t kind = 0; kind < widths.size() && kind < stored.size(); ++kind) {
        // Stored {1, 500} gives 6, the default of kind 0, and 200. Kinds beyond the stored list
        // keep their defaults, surplus entries are ignored.
        if (stored[kind] >= kMinColumnWidth)
            widths[kind] = std::min(stored[kind], kMaxColumnWidth);
    }
    return widths;
}

int TitleColumnIndex(const std::vector<int>& kinds)
{
    // The result depends on the display order: {4, 2, 1} gives 1, the position of kind 2.
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == 1 || kinds[i] == 2)
            return static_cast<int>(i);
    return -1;
}

std::vector<std::string> GalleryCardLines(const Film& film, const std::vector<int>& flags, bool lentTab,
                                          int overdueDays)
{
    std::vector<std::string> lines;
    lines.reserve(6);
    // Every text is split at its line feeds (the title too).
    auto addLines = [&lines](std::string text) {
        size_t start = 0;
        for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        // A start of 0 means that no line feed was found, so the whole text can be moved. An empty
        // title still adds a line, which keeps the title on line one.
        if (start == 0)
            lines.push_back(std::move(text));
        else
            lines.push_back(text.substr(start));
    };
    addLines(film.title);
    for (int kind = 0; kind < kFilmColumnCount; ++kind) {
        // Kind 2 is the title, which already stands on top.
        if (kind == 2)
            continue;
        const bool flagged = kind < static_cast<int>(flags.size()) && flags[static_cast<size_t>(kind)] != 0;
        if (!flagged && !(kind == 10 && lentTab))
            continue;
        std::string field = FilmFieldText(film, kind, TextForm::Card);
        if (!field.empty())
            addLines(std::move(field));
        // Added even when the lending field itself came out empty, so the line counter has to
        // allow for it separately.
        if (kind == static_cast<int>(FilmColumn::Lent) && overdueDays >= 0 && film.IsLent())
            lines.push_back(FormatCount(kTextOverdueCardLine, overdueDays));
    }
    while (lines.size() < kCardLeastLines)
        lines.emplace_back();
    return lines;
}

GalleryLineCounter::GalleryLineCounter(const std::vector<int>& flags, bool lentTab)
    : m_flags(flags), m_lentTab(lentTab), m_buildAlways(CardTextsMayBreakLines())
{
    // Must select the same kinds as GalleryCardLines, or the bound in Lines no longer fits the
    // card.
    for (int kind = 0; kind < kFilmColumnCount; ++kind) {
        const bool flagged = kind < static_cast<int>(flags.size()) && flags[static_cast<size_t>(kind)] != 0;
        if (kind != 2 && (flagged || (kind == 10 && lentTab)))
            m_kinds.push_back(kind);
    }
}

int GalleryLineCounter::Lines(const Film& film, int overdueDays) const
{
    if (!m_buildAlways) {
        // An upper bound, not the exact count: title lines, overdue line and the most each field
        // can take. Title, overdue line and four one-line fields make 6, so the answer is 6
        // without building; a fifth field makes 7 and the card is built.
        int bound = 1 + static_cast<int>(std::count(film.title.begin(), film.title.end(), '\n'));
        if (overdueDays >= 0 && film.IsLent() && std::find(m_kinds.begin(), m_kinds.end(), 10) != m_kinds.end())
            ++bound; // the overdue line
        for (int kind : m_kinds)
            bound += CardFieldLineBound(film, kind);
        if (bound <= static_cast<int>(kCardLeastLines))
            return static_cast<int>(kCardLeastLines);
    }
    return static_cast<int>(GalleryCardLines(film, m_flags, m_lentTab, overdueDays).size());
}

int GalleryColumns(int spalten)
{
    return std::clamp(spalten, 2, 9);
}

std::string CsvCellText(const std::string& cell)
{
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t end = cell.find('\n', start);
        const std::string line = cell.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string plain;
        // The seven characters of the tag are cut and the rest is kept as it stands: "<stars>7"
        // gives "7".
        if (line.rfind("<stars>", 0) == 0)
            plain = line.substr(7);
        else
            plain = UnescapeMarkup(PlainTextCaption(line));
        // Empty lines leave no double blank: "A\n\nB" becomes "A B".
        if (!plain.empty())
            out += (out.empty() ? "" : " ") + plain;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::erase(out, '\r');
    return out;
}

std::string CsvFileContent(const std::vector<std::string>& headers, const std::vector<std::vector<std::string>>& rows)
{
    // Headers and rows are written as they come, with no check that their cell counts match, so
    // the caller builds both from the same field list.
    auto line = [](const std::vector<std::string>& cells) {
        std::string text;
        for (size_t i = 0; i < cells.size(); ++i) {
            std::string cell;
            for (char c : cells[i])
                cell += c == '"' ? std::string("\"\"") : std::string(1, c);
            text += (i ? ";\"" : "\"") + cell + "\"";
        }
        return text + "\r\n";
    };
    std::string content = "\xEF\xBB\xBF";
    content += line(headers);
    for (const auto& row : rows)
        content += line(row);
    return content;
}

std::vector<int> CsvFields(const std::vector<int>& shownKinds, bool allFields)
{
    std::vector<int> fields;
    if (allFields) {
        // Kind 1 is left out because fields 2 and 3 carry its title and director.
        for (int field = 0; field <= kCsvFieldDescription; ++field)
            if (field != 1)
                fields.push_back(field);
        return fields;
    }
    // Keeps the first position of a repeated field: shown kinds {1, 4, 3} give 2, 3, 4.
    const auto add = [&fields](int field) {
        if (std::find(fields.begin(), fields.end(), field) == fields.end())
            fields.push_back(field);
    };
    for (int kind : shownKinds) {
        if (kind == 1) {
            add(2);
            add(3);
        } else {
            add(kind);
        }
    }
    return fields;
}

std::string CsvHeader(int field)
{
    // Both extra fields must be caught before FilmColumnOf, which would clamp 15 and 16 to column
    // 14 and return its header.
    if (field == kCsvFieldEan)
        return LoadText(kTextEanHeader);
    if (field == kCsvFieldDescription)
        return LoadText(4236);
    return LoadText(FilmColumnOf(field).headerText);
}

std::string CsvFieldText(const Film& film, int field)
{
    // Code and description are not markup, so they bypass CsvCellText, which would also join their
    // lines; the quoting in CsvFileContent keeps the breaks inside the field.
    if (field == kCsvFieldEan)
        return film.ean;
    if (field == kCsvFieldDescription)
        return film.description;
    return CsvCellText(FilmFieldText(film, field, TextForm::List));
}
