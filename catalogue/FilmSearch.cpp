/*
 * Tests films against a search and collects the ids of those that match. The search is first
 * turned into a matcher, which folds the text or hashes the person set once; the walk over the
 * store then asks that matcher film by film. One criterion alone decides each test.
 */
#include "catalogue/FilmSearch.h"

#include "catalogue/PersonList.h"
#include "platform/TextCodec.h"

#include <algorithm>

namespace {

bool Contains(const IdList& ids, uint32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool ContainsAny(const IdList& ids, const IdList& wanted)
{
    return std::any_of(wanted.begin(), wanted.end(), [&](uint32_t id) { return Contains(ids, id); });
}

} // namespace

void ClearOtherCriteria(FilmSearch& search)
{
    // Matches tests age rating, genre and genre set before the text, so a leftover one would
    // decide in its place.
    search.ageRatingCode = -1;
    search.genreId = 0;
    search.genreSet.clear();
    search.personSet.clear();
}

IdList PersonsMatching(const PersonList& persons, const std::string& text)
{
    IdList ids;
    const std::string lower = LowerUtf8(text);
    // Each name contains the empty string, so without this exit an empty text would return the
    // whole list.
    if (lower.empty())
        return ids;
    for (const PersonEntry& p : persons.Entries())
        if (LowerUtf8(p.name).find(lower) != std::string::npos)
            ids.push_back(p.id);
    return ids;
}

FilmSearchMatcher::FilmSearchMatcher(const FilmSearch& search) : m_search(search)
{
    if (search.byText)
        m_lowerText = LowerUtf8(search.titleText);
    else
        m_persons.insert(search.personSet.begin(), search.personSet.end());
}

bool FilmSearchMatcher::Matches(const Film& film) const
{
    const FilmSearch& s = m_search;
    // Code 0 is a criterion too (films without a rating), so only a negative code counts as unset.
    if (s.ageRatingCode >= 0)
        return film.ageRating == s.ageRatingCode;
    if (s.genreId != 0)
        return Contains(film.genreIds, s.genreId);
    if (!s.genreSet.empty())
        return ContainsAny(film.genreIds, s.genreSet);
    if (s.byText)
        return film.MatchesText(m_lowerText, s.inDescription);
    return std::any_of(film.personIds.begin(), film.personIds.end(),
                       [this](uint32_t id) { return m_persons.count(id) != 0; });
}

bool FilmMatchesSearch(const Film& film, const FilmSearch& search)
{
    return FilmSearchMatcher(search).Matches(film);
}

std::vector<uint32_t> SearchFilms(const FilmSearch& search)
{
    const FilmSearchMatcher matcher(search);
    std::vector<uint32_t> ids;
    Film film;
    while (film.FindNext())
        if (matcher.Matches(film))
            ids.push_back(film.id);
    return ids;
}
