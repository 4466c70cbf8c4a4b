#pragma once

#include "catalogue/Film.h"
#include "platform/Date.h"

#include <cstdint>
#include <string>
#include <vector>

// Lending and taking back films, the loans that are overdue, and the values the
// multi-edit dialog sets for several films at once. The dialogs collect the values; the
// film page applies them film by film and stores each film that changed.

// What the lending dialog shows for the films it lends.
struct LendingValues
{
    int filmCount = 0;
    std::string title;          // the one film's title; empty for several
    std::string coverFile;      // the one film's cover file; empty for several
    std::string commonBorrower; // the borrower all films are lent to (case ignored), or empty

    // The first film sets title, cover and borrower; every further one clears title and
    // cover, and the borrower unless the film's borrower equals it without regard to case.
    void AddFilm(const Film& film);
};

// Lends the film to the borrower today. False (nothing changed, nothing to store) when it
// is lent to exactly that name since today already.
bool ApplyLending(Film& film, const std::string& borrower, const Date& today);
// Takes the film back: clears date and borrower. False for a film that is not lent.
bool ApplyReturn(Film& film);

// Adds a borrower to a list of names unless the list holds it already (case ignored).
void AddBorrower(std::vector<std::string>& names, const std::string& name);
// The borrowers of every film of the store, each once, sorted without regard to case.
std::vector<std::string> StoredBorrowers();

// Days a film is lent on the given day (0 on the day it was lent); -1 for a film that is
// not lent or a day before the lending.
int DaysLent(const Film& film, const Date& today);
// A film lent longer than limitDays days (a limit of 0 or less marks nothing).
bool IsOverdue(const Film& film, const Date& today, int limitDays);
// Walks every film of the store: how many are overdue.
int CountOverdueFilms(const Date& today, int limitDays);

// The values of the multi-edit dialog. A mixed value (age rating and rating -1, ids 0)
// means that every film keeps its own value.
struct MultiEditValues
{
    static constexpr int kMixed = -1;

    int filmCount = 0;
    int ageRating = kMixed;
    uint32_t locationId = 0;
    uint32_t ownerId = 0;
    uint32_t mediumId = 0;
    int rating = kMixed;

    // The first film sets every value; a further film whose field differs makes it mixed.
    void AddFilm(const Film& film);
    // Sets the values that are not mixed on the film; true when the film changed.
    bool ApplyTo(Film& film) const;
};
