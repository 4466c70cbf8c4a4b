/*
 * Counts the films of the store by key and turns one of the tables into the rows, chart values and
 * colours of a statistics tab. A single walk feeds each film to five tables, which are put in
 * display order once it ends; building a view only reads them. The group tabs keep the order they
 * find, so a view built from unordered counts would sum up the wrong entries as the rest. The
 * count per genre is a walk of its own and has no order.
 */
#include "catalogue/FilmStatistics.h"

#include "catalogue/FilmTexts.h"
#include "catalogue/MasterDataList.h"
#include "platform/MarkupText.h"
#include "texts/Texts.h"

#include <optional>
#include <utility>

namespace {

// Interface texts of the page.
constexpr int kTextGenre = 198, kTextMedium = 199, kTextOwner = 202, kTextAgeRating = 219, kTextRatings = 226;
constexpr int kTextOthers = 218, kTextTotal = 220, kTextStars = 136;
// The row of films without an entry, or naming one deleted since.
constexpr int kTextNotSet = 61052;
constexpr int kNoteGenre = 221, kNoteMedium = 222, kNoteOwner = 223, kNoteAgeRating = 224, kNoteRating = 225;

// Exchange sort: for each i, every later j that comes before i is swapped with i.
template <typename Before> void ExchangeOrder(std::vector<CountTable::Entry>& entries, Before before)
{
    // Not stable: A 1, B 1, C 2 ordered by count becomes C 2, B 1, A 1, because the exchange
    // carries A behind B. Another sort could leave equal counts in a different order.
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j)
            if (before(entries[j], entries[i]))
                std::swap(entries[i], entries[j]);
}

// hasKey is a flag of its own because 0 is a usable key: the row of films without an entry and the
// row of zero stars both carry it.
StatisticsRow KeyRow(std::string name, long count, uint32_t key)
{
    StatisticsRow row;
    row.name = std::move(name);
    row.count = count;
    row.hasKey = true;
    row.key = key;
    return row;
}

StatisticsRow PlainRow(std::string name, long count)
{
    StatisticsRow row;
    row.name = std::move(name);
    row.count = count;
    return row;
}

// The rule and the total row under a list.
void AddTotal(StatisticsView& view, long sum)
{
    StatisticsRow rule;
    rule.name = "<line>";
    rule.rule = true;
    rule.showsCount = false;
    view.rows.push_back(rule);
    view.rows.push_back(PlainRow(FormatPrintf("%s:", {LoadText(kTextTotal)}), sum));
}

void BuildGroupTab(StatisticsView& view, const CountTable& table, bool withTotal)
{
    view.palette.assign(kDefaultChartColours.begin(), kDefaultChartColours.end());
    if (table.Empty()) {
        view.noData = true;
        // Three nearly equal slices that add up to 100, for the empty pie; the tab gets no rows
        // and no total.
        view.chartValues = {34, 33, 33};
        return;
    }
    // Films without an entry (key 0) and films naming an entry deleted since count together
    // in one named row, so that no row is nameless and the total stays the film count.
    const MasterDataList& groups = TheGroupList();
    std::vector<CountTable::Entry> entries;
    // An index, not a pointer, since push_back may move the entries; optional, since 0 is a valid
    // index.
    std::optional<size_t> notSet;
    for (const auto& e : table.Entries()) {
        if (e.key != 0 && groups.FindGroup(e.key).id != 0) {
            entries.push_back(e);
            continue;
        }
        // The joint row stands where the first of its entries stood, and later ones add to it
        // there. With 7 deleted, (3: 5) (7: 2) (0: 1) becomes (3: 5) (0: 3).
        if (!notSet) {
            notSet = entries.size();
            entries.push_back({0, 0});
        }
        entries[*notSet].count += e.count;
    }
    for (size_t i = 0; i < entries.size() && i < kStatisticsTopEntries; ++i) {
        // The interface text is markup already; only the group's name is data and needs escaping.
        const std::string name =
            entries[i].key == 0 ? LoadText(kTextNotSet) : EscapeMarkup(groups.FindGroup(entries[i].key).displayName);
        view.rows.push_back(KeyRow(name, entries[i].count, entries[i].key));
        view.chartValues.push_back(static_cast<double>(entries[i].count));
    }
    // With 20 entries, rows 0 to 13 show one each and row 14 sums up the other six. With exactly
    // 14 there is no such row.
    if (entries.size() > kStatisticsTopEntries) {
        long rest = 0;
        for (size_t i = kStatisticsTopEntries; i < entries.size(); ++i) {
            rest += entries[i].count;
            // The joint row's key 0 names no entry, so it adds to the count but not to the keys.
            if (entries[i].key != 0)
                view.otherKeys.push_back(entries[i].key);
        }
        // Taken before the push, so it is the index the new row gets.
        view.otherRow = static_cast<int>(view.rows.size());
        view.rows.push_back(PlainRow(LoadText(kTextOthers), rest));
        view.chartValues.push_back(static_cast<double>(rest));
    }
    // The genre tab goes without a total: a film counts once for each genre it carries, so the sum
    // would not be the number of films.
    if (withTotal)
        AddTotal(view, table.Sum());
}

// Row 0 holds the unrated films and has no key; after it comes one row per code of the system,
// also for codes no film has. The German codes 1 to 6 give seven rows. Films rated in another
// system have no row but are part of the total.
void BuildAgeRatingTab(StatisticsView& view, const CountTable& table, int ageSystem)
{
    view.palette.assign(kAgeRatingChartColours.begin(), kAgeRatingChartColours.end());
    view.unratedRow = 0;
    view.rows.push_back(PlainRow(AgeRatingText(0), table.Count(0)));
    const auto [first, last] = AgeRatingCodesOfSystem(ageSystem);
    for (int code = first; code <= last; ++code)
        view.rows.push_back(KeyRow(AgeRatingText(code), table.Count(static_cast<uint32_t>(code)),
                                   static_cast<uint32_t>(code)));
    // Has to come before AddTotal, or the rule and the total would become slices.
    for (const StatisticsRow& row : view.rows)
        view.chartValues.push_back(static_cast<double>(row.count));
    AddTotal(view, table.Sum());
}

void BuildRatingTab(StatisticsView& view, const CountTable& table)
{
    view.palette.assign(kRatingChartColours.begin(), kRatingChartColours.end());
    // Looks the counts up by star number, so the table's own order plays no part here.
    for (int stars = 0; stars <= 5; ++stars) {
        const std::string name = FormatCount(kTextStars, stars);
        const long count = table.Count(static_cast<uint32_t>(stars));
        view.rows.push_back(KeyRow(name, count, static_cast<uint32_t>(stars)));
        view.chartValues.push_back(static_cast<double>(count));
    }
    AddTotal(view, table.Sum());
}

} // namespace

// Twenty colours are enough for each tab: a group tab has at most 15 slices, the fourteen top
// entries and the rest.
const std::array<StatColour, 20> kDefaultChartColours = {
    0x78E600, 0x6464FF, 0xF07800, 0xE000E0, 0xE0E000, 0xA0C8FF, 0xFFFFFF, 0xC0C0C0, 0xFF8080, 0x00FFFF,
    0x80E000, 0x8080E0, 0xE08000, 0x0000A4, 0xC8FFFF, 0xFFA440, 0x40A4FF, 0xE6E6E6, 0xA0A0A0, 0xA400A4,
};
const std::array<StatColour, 20> kAgeRatingChartColours = {
    0xE6E6E6, 0xFFFFFF, 0x00FFFF, 0x3CD200, 0xF07800, 0x4646F5, 0x6E6E6E, 0xE000E0, 0xE0E000, 0xA0C8FF,
    0xFF8080, 0x80E000, 0x8080E0, 0xE08000, 0x0000A4, 0xC8FFFF, 0xFFA440, 0x40A4FF, 0xA0A0A0, 0xA400A4,
};
const std::array<StatColour, 20> kRatingChartColours = {
    0xE6E6E6, 0xF07800, 0x78E600, 0x6464FF, 0x40A4FF, 0x00FFFF, 0xE000E0, 0xE0E000, 0xA0C8FF, 0xFFFFFF,
    0xC0C0C0, 0xFF8080, 0x80E000, 0x8080E0, 0xE08000, 0x0000A4, 0xC8FFFF, 0xFFA440, 0xA0A0A0, 0xA400A4,
};

// The cached index is checked for range and key before use, so an outdated one costs a scan but
// gives no wrong result. Const calls write the cache as well, so two threads must not read one
// table at the same time.
size_t CountTable::Find(uint32_t key) const
{
    if (m_cache < m_entries.size() && m_entries[m_cache].key == key)
        return m_cache;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].key == key) {
            m_cache = i;
            return i;
        }
    }
    return m_entries.size();
}

void CountTable::Add(uint32_t key)
{
    const size_t i = Find(key);
    if (i < m_entries.size()) {
        ++m_entries[i].count;
        return;
    }
    m_entries.push_back({key, 1});
    // Makes the next film with the same key hit at once.
    m_cache = m_entries.size() - 1;
}

void CountTable::Create(uint32_t key)
{
    if (Find(key) == m_entries.size())
        m_entries.push_back({key, 0});
}

long CountTable::Count(uint32_t key) const
{
    const size_t i = Find(key);
    return i < m_entries.size() ? m_entries[i].count : 0;
}

long CountTable::Sum() const
{
    long sum = 0;
    for (const Entry& e : m_entries)
        sum += e.count;
    return sum;
}

void CountTable::OrderByCount()
{
    ExchangeOrder(m_entries, [](const Entry& a, const Entry& b) { return a.count > b.count; });
    // The entries have moved, so the old index may now belong to another key.
    m_cache = 0;
}

void CountTable::OrderByKey()
{
    ExchangeOrder(m_entries, [](const Entry& a, const Entry& b) { return a.key > b.key; });
    m_cache = 0;
}

FilmCounts::FilmCounts()
{
    // Gives star numbers without films an entry too, and fixes the ascending order whichever
    // rating the walk meets first.
    for (uint32_t stars = 0; stars <= 5; ++stars)
        rating.Create(stars);
}

void CountFilm(FilmCounts& counts, const Film& film)
{
    // A film without genres leaves no trace in the genre table, whereas a medium or owner id of 0
    // is counted under key 0.
    for (uint32_t genre : film.genreIds)
        counts.genre.Add(genre);
    counts.medium.Add(film.mediumId);
    counts.owner.Add(film.ownerId);
    counts.ageRating.Add(static_cast<uint32_t>(film.ageRating));
    counts.rating.Add(static_cast<uint32_t>(film.rating));
}

void OrderCounts(FilmCounts& counts)
{
    counts.genre.OrderByCount();
    counts.medium.OrderByCount();
    counts.owner.OrderByCount();
    counts.ageRating.OrderByKey();
}

FilmCounts CountFilms()
{
    FilmCounts counts;
    Film film;
    while (film.FindNext())
        CountFilm(counts, film);
    // Waits for the end of the walk, because counts still grow and new keys are appended at the
    // end.
    OrderCounts(counts);
    return counts;
}

uint32_t StatisticsRow::RowValue(size_t index) const
{
    const uint32_t row = static_cast<uint32_t>(index);
    // Key 3 in row 2 gives 4 * 256 + 2 = 1026. The added 1 keeps key 0 apart from a row without
    // key: in row 0 they give 256 and 0. Row indexes must stay below 256 and keys below 16777215,
    // where the product would wrap.
    return hasKey ? (key + 1) * 256 + row : row;
}

StatisticsView BuildStatisticsView(int tab, const FilmCounts& counts, int ageSystem)
{
    StatisticsView view;
    switch (tab) {
    case kStatMedium:
        view.titleText = kTextMedium;
        view.noteText = kNoteMedium;
        BuildGroupTab(view, counts.medium, true);
        break;
    case kStatOwner:
        view.titleText = kTextOwner;
        view.noteText = kNoteOwner;
        BuildGroupTab(view, counts.owner, true);
        break;
    case kStatAgeRating:
        view.titleText = kTextAgeRating;
        view.noteText = kNoteAgeRating;
        BuildAgeRatingTab(view, counts.ageRating, ageSystem);
        break;
    case kStatRating:
        view.titleText = kTextRatings;
        view.noteText = kNoteRating;
        BuildRatingTab(view, counts.rating);
        break;
    // Takes the genre tab and also any tab number without a case of its own.
    default:
        view.titleText = kTextGenre;
        view.noteText = kNoteGenre;
        BuildGroupTab(view, counts.genre, false);
        break;
    }
    return view;
}

GenreFilmCounts CountFilmsPerGenre()
{
    GenreFilmCounts counts;
    Film film;
    while (film.FindNext()) {
        ++counts.films;
        // The ids are taken as the film holds them, without asking whether the genre still exists.
        for (const uint32_t id : film.genreIds)
            ++counts.perGenre[id];
    }
    return counts;
}
