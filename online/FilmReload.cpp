#include "online/FilmReload.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/FilmTexts.h"
#include "catalogue/Groups.h"
#include "catalogue/Persons.h"
#include "online/FilmDatabase.h"
#include "online/Takeover.h"
#include "platform/MarkupText.h"
#include "store/VarBase.h"
#include "texts/Texts.h"

#include <algorithm>

namespace {

bool Contains(const CMyDWordArray& ids, uint32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The ids of the names (all), kept when the film had them or they are new (not in before),
// then the film's other ids.
CMyDWordArray MergeIds(const CMyDWordArray& all, const CMyDWordArray& before, const CMyDWordArray& current)
{
    CMyDWordArray merged;
    for (uint32_t id : all)
        if ((!Contains(before, id) || Contains(current, id)) && !Contains(merged, id))
            merged.push_back(id);
    for (uint32_t id : current)
        if (!Contains(merged, id))
            merged.push_back(id);
    return merged;
}

void MatchNamedPersons(const ReloadedNames& names, bool create, CMyDWordArray& ids)
{
    MatchPersons(names.directors, kRoleDirector, ids, create);
    MatchPersons(names.actors, kRoleActor, ids, create);
}

} // namespace

bool ReloadFilmOnline(const CFilm& film, ReloadedFilm& reloaded, std::string* error)
{
    OnlineFilm entry;
    // An answer without a title (the database no longer knows the id) would blank the film.
    if (film.onlineId == 0 ||
        !FetchFilm(film.onlineSource, static_cast<uint32_t>(film.onlineId), entry, true) ||
        entry.title.empty()) {
        if (error)
            *error = LoadText(kTextReloadFailed);
        return false;
    }
    if (!OnlineFilmFits(film, entry)) {
        if (error)
            *error = FormatText(kTextReloadTooLong, EscapeMarkup(ShortTitle(film.title)));
        return false;
    }
    reloaded.film = film;
    reloaded.names = {entry.languages, entry.directors, entry.actors};
    // The takeover without its languages and persons, which it would create.
    OnlineFilm known = entry;
    known.languages.clear();
    known.directors.clear();
    known.actors.clear();
    ApplyOnlineFilm(reloaded.film, known);
    MatchMasterEntries(entry.languages, kKindLanguage, false, reloaded.film.languageIds);
    MatchNamedPersons(reloaded.names, false, reloaded.film.personIds);
    return true;
}

bool CreateReloadedEntries(CFilm& film, const ReloadedNames& names, std::string* error)
{
    StoreErrorCapture capture;
    CMyDWordArray before;
    CMyDWordArray all;
    MatchMasterEntries(names.languages, kKindLanguage, false, before);
    MatchMasterEntries(names.languages, kKindLanguage, true, all);
    film.languageIds = MergeIds(all, before, film.languageIds);
    before.clear();
    all.clear();
    MatchNamedPersons(names, false, before);
    MatchNamedPersons(names, true, all);
    film.personIds = MergeIds(all, before, film.personIds);
    // An entry that could not be stored is missing from the film: it is not stored either.
    if (!capture.Text().empty()) {
        if (error)
            *error = capture.Text();
        return false;
    }
    return true;
}

bool StoreReloadedFilm(ReloadedFilm& reloaded, std::string* error)
{
    return CreateReloadedEntries(reloaded.film, reloaded.names, error) && StoreFilm(reloaded.film, error);
}
