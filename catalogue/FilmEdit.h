#pragma once

#include "catalogue/Film.h"
#include "platform/Date.h"

#include <cstdint>
#include <string>
#include <vector>

class Settings;

// The film-level rules around the new-film wizard and the film edit dialog that need no
// window: the defaults of a new film, the working copy the edit dialog shows and what is
// taken back from it, the film number check and the double check of the wizard.

// The values the film edit dialog works on. The cover is a full path; empty = no cover.
struct FilmEditValues
{
    uint32_t filmId = 0;
    std::string number;
    std::string title;
    int32_t ageRating = 0;
    int32_t year = 0;
    int32_t runningTime = 0;
    uint32_t locationId = 0;
    uint32_t ownerId = 0;
    uint32_t mediumId = 0;
    int32_t rating = 0;
    std::string coverPath;
    bool lent = false;
    Date lentDate;
    std::string lentTo;
    IdList genreIds;
    IdList languageIds;
    IdList personIds;
    std::string description;
    int32_t onlineId = 0;
    int32_t onlineSource = 0;
};

// Owner and storage location of a new film when it has none: the settings "BesitzerID" and
// "LagerID", else the first entry of the kind in the master list.
void ApplyNewFilmDefaults(Film& film, const Settings& settings);

// The working copy of a film: the cover as covers folder + file name.
FilmEditValues EditValuesOf(const Film& film);

// Takes the working copy back into the film. A new film (id 0) without a number gets
// NumberForNewFilm. A cover path that differs from the film's
// full cover path is copied into the covers folder (CopyCoverIntoFolder) and becomes the
// cover file, the large cover is emptied; an empty path
// empties both. The lent date counts only while the lent flag is set. Writes the location
// and owner as "LagerID" and "BesitzerID". A failed copy is not reported.
void ApplyEditValues(Film& film, const FilmEditValues& values, Settings& settings);

// Copies the picked picture into the covers folder under its file name and returns the name
// it has there: the same name, or, when another picture of that name is there already,
// a free name beside it (UniqueFileName), so that no other film's cover is overwritten.
// Empty when the copy failed.
std::string CopyCoverIntoFolder(const std::string& path);

// A film's year is 0 (not known) or from 1870 to five years after this year.
constexpr int32_t kFirstFilmYear = 1870;
constexpr int32_t kFilmYearsAhead = 5;
bool FilmYearAllowed(int32_t year, int32_t thisYear);

// The number a new film without one gets: the next free number from the counter "Nummer"
// on, as the new-film wizard proposes it.
std::string NumberForNewFilm(const Settings& settings);
// After a new film was stored with its number: the counter moves past it, as the wizard does.
void AdvanceNumberCounter(const std::string& number, Settings& settings);

// Film numbers are equal ignoring case and every blank.
bool FilmNumbersEqual(const std::string& a, const std::string& b);
// The number texts of all stored films that are not empty.
std::vector<std::string> StoredFilmNumbers();
// True when the number equals one of the taken numbers.
bool FilmNumberTaken(const std::string& number, const std::vector<std::string>& taken);
// The first number from the given one on (incremented with NextNumber, starting again at
// "1" when incrementing gives the same text) that is not taken.
std::string NextFreeFilmNumber(const std::string& number, const std::vector<std::string>& taken);

// True when a stored film has that online id (not 0) or, else, that EAN code (not empty,
// compared ignoring case; films without EAN never match).
bool FilmAlreadyStored(int32_t onlineId, const std::string& ean);

// Text typed into an entry field as it may be stored: zero characters dropped (a zero
// would end the stored text early).
std::string CleanTypedText(std::string text);

// A whole integer with blanks around it; an empty text is 0. False for anything else.
bool ReadWholeInt(const std::string& text, int32_t& value);

// The leading integer of a text ("95 Minuten" gives 95). False when the text is not empty
// but does not start with an optionally signed number after blanks.
bool ReadLeadingInt(const std::string& text, int32_t& value);
