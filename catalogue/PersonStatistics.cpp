/*
 * Counts in a single pass over the films how often each listed person occurs and which ratings and
 * genres those films bring. The entries are cleared first, genres gather as one row of bits per
 * person while films arrive, and the rows become id lists only after the last film. Entry indexes
 * double as row numbers, so nothing may add, remove or sort persons while the pass runs, the film
 * callback included.
 */
#include "catalogue/PersonStatistics.h"

#include "catalogue/Film.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/PersonList.h"
#include "texts/Language.h"
#include "texts/Texts.h"

#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <vector>

void ComputePersonStatistics(PersonList& persons, const MasterDataList& groups,
                             const std::function<bool(Film& film)>& nextFilm)
{
    const size_t count = persons.Size();
    for (size_t i = 0; i < count; ++i) {
        persons[i].filmCount = 0;
        persons[i].ratingSum = 0;
        persons[i].ratedCount = 0;
        persons[i].genreIds.clear();
    }
    // The genres by their position in the group list; a person's genres are a bit set over
    // these positions, so that each is noted once and read back in list order.
    std::vector<uint32_t> genres;
    std::unordered_map<uint32_t, size_t> genrePosition;
    // With too many persons genres stays empty, which makes words 0 and switches off every later
    // genre step.
    if (count < kNoGenresFrom) {
        for (const MasterDataItem& entry : groups.Entries())
            if (entry.kind == kKindGenre && entry.id != 0 &&
                genrePosition.emplace(entry.id, genres.size()).second)
                genres.push_back(entry.id);
    }
    // Rounds up to whole words: 64 genres need 1, 65 need 2, none need 0.
    const size_t words = (genres.size() + 63) / 64;
    std::vector<uint64_t> noted(words * count, 0);

    Film film;
    std::vector<size_t> filmGenres;
    while (nextFilm(film)) {
        filmGenres.clear();
        if (words > 0)
            for (uint32_t id : film.genreIds)
                if (const auto it = genrePosition.find(id); it != genrePosition.end())
                    filmGenres.push_back(it->second);
        // An id that stands twice in one film is counted and rated twice, while its genre bits are
        // merely set again.
        for (uint32_t id : film.personIds) {
            const int index = persons.FindPersonIndex(id);
            if (index < 0)
                continue;
            PersonEntry& entry = persons[static_cast<size_t>(index)];
            ++entry.filmCount;
            // An unrated film (0) tells nothing about the person's films: it stays out of
            // the average.
            if (film.rating > 0) {
                entry.ratingSum += film.rating;
                ++entry.ratedCount;
            }
            // With 70 genres words is 2, so the person at index 3 starts at word 6, and position
            // 69 is bit 5 of the row's second word.
            uint64_t* bits = noted.data() + static_cast<size_t>(index) * words;
            for (size_t position : filmGenres)
                bits[position / 64] |= uint64_t{1} << (position % 64);
        }
    }
    if (words == 0)
        return;
    for (size_t i = 0; i < count; ++i) {
        const uint64_t* bits = noted.data() + i * words;
        for (size_t position = 0; position < genres.size(); ++position)
            if (bits[position / 64] & (uint64_t{1} << (position % 64)))
                persons[i].genreIds.push_back(genres[position]);
    }
}

void ComputePersonStatistics(PersonList& persons, const MasterDataList& groups)
{
    ComputePersonStatistics(persons, groups, [](Film& film) { return film.FindNext(); });
}

std::string AverageRatingText(int ratedCount, int ratingSum)
{
    // Calculates in hundredths: a sum of 7 over 2 films gives 700 / 2 = 350, any remainder being
    // dropped. A count of 0 skips the division.
    int value = ratingSum * 100;
    if (ratedCount > 1)
        value /= ratedCount;
    if (value == 0)
        return "-";
    char text[32];
    // Padding to three digits keeps a digit before the separator: 75 becomes "075" and is split
    // into "0" and "75".
    const int length = std::snprintf(text, sizeof text, "%03d", value);
    if (length < 3 || length >= static_cast<int>(sizeof text))
        return "-";
    return std::string(text, static_cast<size_t>(length) - 2) + DecimalSeparator(CurrentLanguage()) +
           std::string(text + length - 2, 2);
}
