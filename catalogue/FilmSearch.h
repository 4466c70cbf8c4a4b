#pragma once

#include "catalogue/Film.h"
#include "store/ExchangeBuffer.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class PersonList;

// The criteria of the film page's search tab. The first criterion that is set decides.
struct FilmSearch
{
    int ageRatingCode = -1;
    uint32_t genreId = 0;
    IdList genreSet;
    bool byText = true; // match titleText (true) or personSet (false)
    std::string titleText;
    bool inDescription = false;
    std::string personText;
    IdList personSet;
};

// Clears the criteria that only the statistics and persons pages set (age rating, genre,
// genre set, person set); the texts the search dialog shows stay.
void ClearOtherCriteria(FilmSearch& search);

// The ids of the persons whose name contains the text, without regard to case, in the
// list's order; directors and actors alike. An empty text matches nobody.
IdList PersonsMatching(const PersonList& persons, const std::string& text);

// A search prepared for testing many films: the text is folded to lower case once and
// the person set is hashed, so that a person search with thousands of persons stays one
// lookup per person of the film.
class FilmSearchMatcher
{
public:
    explicit FilmSearchMatcher(const FilmSearch& search);
    bool Matches(const Film& film) const;

private:
    FilmSearch m_search;
    std::string m_lowerText;
    std::unordered_set<uint32_t> m_persons;
};

// One film against the search (prepares the search for this film only).
bool FilmMatchesSearch(const Film& film, const FilmSearch& search);

// Walks every film of the store: the ids of those that match, in store order.
std::vector<uint32_t> SearchFilms(const FilmSearch& search);
