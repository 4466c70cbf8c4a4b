#pragma once

#include "catalogue/Film.h"
#include "platform/Date.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Person;
class MasterDataEntry;
struct MultiEditValues;

// Every change of the catalogue, one function per change, for the windows and the tool.
// None of them opens a window or shows a message: each returns whether it succeeded and,
// when it failed, puts the text the user is to see into *error (markup: the store's file
// error, text 29022 with the store path; text 290 when the store stayed locked by another
// workstation). A false with an empty error means that there is nothing to tell (the entry
// was deleted elsewhere meanwhile). error may be null.
//
// Threads: the film functions (StoreFilm, DeleteStoredFilm, SetFilmRating,
// SetFilmAgeRating, ChangeStoredFilm and the lending, return and multi-edit ones,
// StoreBigCoverFile) touch the store only and may be called from a worker thread, one
// thread at a time. The functions of persons and master data (and DeletePersons) also
// change the in-memory lists (ThePersonList, TheGroupList) and belong to the interface
// thread.

// A new film (id 0) gets a new id and is marked stored; any other is stored in place.
bool StoreFilm(Film& film, std::string* error = nullptr);
// Deletes the film from the store (its cover files stay).
bool DeleteStoredFilm(Film& film, std::string* error);

// What became of a film edited from an earlier load (StoreEditedFilm).
enum class EditedFilmSave {
    Stored,
    ChangedElsewhere, // another workstation stored other values meanwhile: nothing written
    DeletedElsewhere, // another workstation deleted it meanwhile: nothing written
    Failed,           // not stored; the reason is in *error
};
// Stores the film that was edited from loaded (the film as it was read when the edit began)
// when the stored film is still as loaded. The stored film is read, compared and written
// while the store's header lock is held, so that no other writer comes in between. When it
// differs, *current (may be null) gets the stored version. A new film (id 0) is inserted.
EditedFilmSave StoreEditedFilm(Film& film, const Film& loaded, Film* current, std::string* error);
// True when the two films hold the same stored values (their place in the store aside).
bool SameStoredValues(const Film& a, const Film& b);

// Loads the film again (what another workstation changed meanwhile is kept), applies the
// change and stores it when change returned true. Load, change and save run while the store's
// header lock is held, so that no other writer's save falls between the load and the save. *changed (may be null) tells whether it
// was stored; film is the film as loaded and changed. False when the film could not be
// loaded or stored.
bool ChangeStoredFilm(uint32_t filmId, const std::function<bool(Film& film)>& change, Film& film,
                      bool* changed, std::string* error);
// The changes of the films page on one film of a selection, each through ChangeStoredFilm.
bool MultiEditFilm(uint32_t filmId, const MultiEditValues& values, Film& film, bool* changed,
                   std::string* error);
bool LendFilm(uint32_t filmId, const std::string& borrower, const Date& today, Film& film, bool* changed,
              std::string* error);
bool ReturnFilm(uint32_t filmId, Film& film, bool* changed, std::string* error);
// Rating (0..) and age-rating code of the stored film; true also when it had that value.
bool SetFilmRating(uint32_t filmId, int rating, std::string* error);
bool SetFilmAgeRating(uint32_t filmId, int code, std::string* error);
// Stores the large cover's file name into the film as it is stored now.
bool StoreBigCoverFile(uint32_t filmId, const std::string& bigCoverFile, std::string* error);

// A new person: stored with a new id and appended to ThePersonList (not sorted).
bool InsertPerson(Person& person, std::string* error);
// An edited person: stored, and its entry in ThePersonList takes the stored values
// (re-added when name or role changed; the entry's statistics stay). Not sorted.
bool SavePerson(Person& person, std::string* error);
// From this many persons on, DeletePersons reads the persons list again (with its
// statistics) instead of removing the entries one by one.
constexpr size_t kManyPersonsDeleted = 10;
// Deletes the persons one after the other and stops at the first that fails; the ids of
// those deleted go to *deleted. ThePersonList loses them (see kManyPersonsDeleted). Then
// their ids are removed from every film naming them, each film loaded again right before
// it is stored, so that another workstation's change of it is kept; stops at the first
// film that cannot be stored.
bool DeletePersons(const std::vector<uint32_t>& ids, std::vector<uint32_t>* deleted, std::string* error);
// The two steps DeletePersons takes the ids out of the films with: the stored films
// (except exceptFilm) that name any of the ids, found in one walk of the store; then each of
// those loaded again right before the ids are taken out and it is stored. A film deleted
// meanwhile is passed over; the first that cannot be stored ends the second step. The walk
// fails when the store could not be read to its end.
bool FilmsNaming(const IdList& ids, uint32_t exceptFilm, std::vector<uint32_t>& naming, std::string* error);
bool RemoveIdsFromStoredFilms(const std::vector<uint32_t>& filmIds, const IdList& ids,
                              std::string* error);
// Both steps: drops the ids (of deleted master-data entries) from every stored film except
// the one with id exceptFilm.
bool RemoveIdsFromFilms(const IdList& ids, uint32_t exceptFilm, std::string* error);

// A new master-data entry: stored with a new id, added to TheGroupList, which is sorted.
bool InsertGroupEntry(MasterDataEntry& group, std::string* error);
// An edited (renamed, new symbol) entry: stored, its TheGroupList entry refreshed and the
// list sorted when the entry is there.
bool SaveGroupEntry(MasterDataEntry& group, std::string* error);
// Deletes the entry with that id and takes it out of TheGroupList. The films keep its id
// (RemoveIdsFromFilms takes it out of them).
bool DeleteGroupEntry(uint32_t id, std::string* error);
// Deletes the entries one after the other and stops at the first that fails; the ids of
// those deleted go to *deleted (may be null). Then their ids are taken out of every stored
// film but exceptFilm (genres and languages lose them, medium, owner and location become
// none), so that no film is left naming an entry that no longer exists.
bool DeleteGroupEntries(const IdList& ids, uint32_t exceptFilm, IdList* deleted, std::string* error);

// Reads of one stored film, person or master-data entry for a window that is about to
// change it; false when it is not stored (any more) or cannot be read. Any thread for the
// film, the interface thread for the others. With error given, a film that is still stored
// but cannot be read (held by another workstation) gives its reason there, and one deleted
// meanwhile an empty text; without, the store shows its failures itself.
bool LoadFilm(uint32_t filmId, Film& film, std::string* error = nullptr);
bool LoadPerson(uint32_t id, Person& person);
bool LoadGroupEntry(uint32_t id, MasterDataEntry& group);
// Calls visit for every stored film, in store order (the film lists of the pages, the
// tool's list). False when the store could not be read to its end (held by another
// workstation past the lock wait, or damaged): the films visited are then not all.
bool ForEachFilm(const std::function<void(const Film& film)>& visit);
// Whether the store holds at least one film (any); false when it could not be read.
bool HasStoredFilms(bool& any);
