#pragma once

#include "online/OnlineFilm.h"
#include "store/ExchangeBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

class Film;

// Age-rating code of a film on the index of media harmful to minors.
constexpr int kAgeRatingIndexed = 6;

// Takes an online entry over into a film record: title, year, age rating, running time,
// EAN code, description, medium, genres, languages, persons, online id and source, and the
// cover file name when the entry has a cover link. Number, owner, location, rating, lending
// and notes stay. Missing languages and persons are created. Always true.
bool ApplyOnlineFilm(Film& film, const OnlineFilm& entry);

// True when the film record that ApplyOnlineFilm makes of film and entry, and every language
// and person it may create, fit into the store. Checked before the takeover, so that a film
// that cannot be stored leaves no new languages or persons behind.
bool OnlineFilmFits(const Film& film, const OnlineFilm& entry);

// The ids of the master-data entries of a kind whose names match the names (lower case,
// without " ", "," and "-"); with create, names without a match become new entries.
void MatchMasterEntries(const std::vector<std::string>& names, int32_t kind, bool create, IdList& ids);

// Appends the ids of the persons (of any role) whose names match the names by the first 50
// characters, lower case, without " ", "," and "-"; with create, names without a match
// become new persons of the given role.
void MatchPersons(const std::vector<std::string>& names, int32_t personRole, IdList& ids,
                  bool create = true);

// The key names are matched by.
std::string MatchKey(const std::string& name, size_t maxCharacters = std::string::npos);
