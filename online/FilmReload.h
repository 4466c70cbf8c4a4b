#pragma once

#include "catalogue/Film.h"

#include <string>
#include <vector>

// Reloading a stored film from the online database it came from, as one change of the
// catalogue (see catalogue/CatalogueChanges.h for the error convention). The reload writes
// nothing: the languages and persons of the answer that are not stored yet are created
// only when the film is stored (StoreReloadedFilm, or CreateReloadedEntries before the
// film edit dialog stores its film).

// The names of the online answer whose entries the film needs, in the answer's order.
struct ReloadedNames
{
    std::vector<std::string> languages;
    std::vector<std::string> directors;
    std::vector<std::string> actors;
    // The ids the names had among the stored entries at the reload.
    IdList knownIds;

    bool Empty() const { return languages.empty() && directors.empty() && actors.empty(); }
};

struct ReloadedFilm
{
    // The film with the answer taken over; of its languages and persons only those stored
    // already are in its ids.
    Film film;
    ReloadedNames names;
};

// Interface texts of a failed reload: no answer (or one without a title: the database no
// longer knows the id), and a film that would not fit into the store.
constexpr int kTextReloadFailed = 181;
constexpr int kTextReloadTooLong = 61102;

// Fetches the film's online entry (with its cover) and takes it over into a copy of the
// film. Fails with text 181 when there is no answer or it has no title, with text 61102
// when the film or an entry it needs would not fit into the store. Touches no list and
// writes nothing, so it may run on a worker thread while the interface thread waits.
bool ReloadFilmOnline(const Film& film, ReloadedFilm& reloaded, std::string* error);

// Creates the languages and persons of the names that are not stored yet and puts the ids
// into the film: the ids of the names in their order, each kept when the film still has it
// or it was not stored at the reload (created now or by an earlier try), then the film's
// other ids. False (with the error text) when an
// entry could not be stored. Interface thread (changes TheGroupList and ThePersonList).
bool CreateReloadedEntries(Film& film, const ReloadedNames& names, std::string* error);

// CreateReloadedEntries, then StoreFilm. Interface thread.
bool StoreReloadedFilm(ReloadedFilm& reloaded, std::string* error);
