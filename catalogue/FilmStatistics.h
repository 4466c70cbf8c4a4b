#pragma once

#include "catalogue/Film.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The counts of the statistics page: films by genre, medium, owner, age rating and rating,
// and the rows and chart values each of its tabs shows. No windows here, so that the
// counting and the ordering can be checked on their own.

// A list of (key, count) pairs in the order the keys first came up, with a one-entry
// lookup cache for runs of the same key.
class CountTable
{
public:
    struct Entry
    {
        uint32_t key = 0;
        long count = 0;
        bool operator==(const Entry&) const = default;
    };

    // Adds one to the key's count; a new key gets an entry at the end.
    void Add(uint32_t key);
    // Creates the key's entry with count 0 unless it exists.
    void Create(uint32_t key);
    // The key's count, 0 for a key without entry.
    long Count(uint32_t key) const;
    long Sum() const;

    // Largest count first: for each position i, every later position whose count is greater
    // than the count at i is exchanged with i. Equal counts end in the order this leaves.
    void OrderByCount();
    // Largest key first, by the same exchange rule.
    void OrderByKey();

    const std::vector<Entry>& Entries() const { return m_entries; }
    size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }

private:
    // Index of the key's entry, or Size().
    size_t Find(uint32_t key) const;

    std::vector<Entry> m_entries;
    mutable size_t m_cache = 0;
};

// The five count tables. The rating table starts with the keys 0 to 5.
struct FilmCounts
{
    FilmCounts();

    CountTable genre;
    CountTable medium;
    CountTable owner;
    CountTable ageRating;
    CountTable rating;
};

// Counts one film: once per genre id into the genre table, once into each other table.
void CountFilm(FilmCounts& counts, const Film& film);
// Orders the tables as the page shows them: genre, medium and owner by count, age rating by
// key, both largest first; the rating table keeps its order.
void OrderCounts(FilmCounts& counts);
// Counts every film of the store in one pass and orders the tables.
FilmCounts CountFilms();

// The tabs of the statistics page.
enum StatisticsTab : int
{
    kStatGenre = 0,
    kStatMedium = 1,
    kStatOwner = 2,
    kStatAgeRating = 3,
    kStatRating = 4,
};
constexpr int kStatisticsTabCount = 5;

// Slices of the chart at most; a table with more entries shows the rest as one slice.
constexpr size_t kStatisticsTopEntries = 14;
constexpr size_t kChartMaxValues = 20;

// Colours as 0x00BBGGRR.
using StatColour = uint32_t;
extern const std::array<StatColour, 20> kDefaultChartColours;
extern const std::array<StatColour, 20> kAgeRatingChartColours;
extern const std::array<StatColour, 20> kRatingChartColours;

// One row of the statistics list. name is markup: master data names are escaped.
struct StatisticsRow
{
    std::string name;
    long count = 0;
    bool hasKey = false;
    uint32_t key = 0;
    bool rule = false;      // the "<line>" row before the total
    bool showsCount = true; // false for the rule
    // (key + 1) * 256 + row index for a row of one key, the row index otherwise; the low
    // byte picks the row's colour mark.
    uint32_t RowValue(size_t index) const;
};

// What one tab shows: titles, list rows, chart values and colours.
struct StatisticsView
{
    int titleText = 0;
    int noteText = 0;
    std::vector<StatisticsRow> rows;
    std::vector<double> chartValues;
    std::vector<StatColour> palette;
    // The table was empty: the notice shows instead of the header, the chart an empty pie.
    bool noData = false;
    // Keys summed up in the "Sonstige" row (genre, medium and owner tabs).
    std::vector<uint32_t> otherKeys;
    // Row index of the "Sonstige" row, or -1.
    int otherRow = -1;
    // Row index of the films without age rating (age rating tab), or -1.
    int unratedRow = -1;
};

// Builds a tab's rows and chart values from the ordered counts. ageSystem: the age rating
// system of the options (0 German .. 4 Spanish; anything else counts as German).
StatisticsView BuildStatisticsView(int tab, const FilmCounts& counts, int ageSystem);

// How many films the catalogue holds and how many of them carry each genre id (the side
// panel's genre menu).
struct GenreFilmCounts
{
    int films = 0;
    std::unordered_map<uint32_t, int> perGenre;
};
// Walks all films of the store.
GenreFilmCounts CountFilmsPerGenre();
