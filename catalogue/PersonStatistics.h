#pragma once

#include <cstddef>
#include <functional>
#include <string>

class Film;
class MasterDataList;
class PersonList;

// The statistics the persons page shows per person: how often the person is named in the
// films, the sum of those films' ratings and the genres of those films. One pass over the
// films; from kNoGenresFrom persons on the genres are left out.
constexpr size_t kNoGenresFrom = 10001;

// Clears and recomputes filmCount, ratingSum, ratedCount and genreIds of every entry of the
// list. A film counts once per occurrence of the person in its persons; ratingSum and
// ratedCount count only films with a rating. Genres (kind 0 entries of the
// group list) appear in group list order, each once.
void ComputePersonStatistics(PersonList& persons, const MasterDataList& groups,
                             const std::function<bool(Film& film)>& nextFilm);
// The same over all stored films.
void ComputePersonStatistics(PersonList& persons, const MasterDataList& groups);

// The average rating cell (pass the rated films' count): ratingSum × 100, divided by
// ratedCount when that is greater than 1, with a comma before the last two digits ("3,50", "0,75"); "-" when it is 0.
std::string AverageRatingText(int ratedCount, int ratingSum);
