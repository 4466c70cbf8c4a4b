#include "online/FilmReload.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/FilmTexts.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/Person.h"
#include "online/FilmProvider.h"
#include "online/Takeover.h"
#include "platform/MarkupText.h"
#include "store/BlockStore.h"
#include "texts/Texts.h"

#include <algorithm>

namespace {

bool Contains(const IdList& ids, uint32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The ids of the names (all), kept when the film has them or they are new (not in known),
// then the film's other ids.
IdList MergeIds(const IdList& all, const IdList& known, const IdList& current)
{
    IdList merged;
    for (uint32_t id : all)
        if ((!Contains(known, id) || Contains(current, id)) && !Contains(merged, id))
            merged.push_back(id);
    for (uint32_t id : current)
        if (!Contains(merged, id))
            merged.push_back(id);
    return merged;
}

void MatchNamedPersons(const ReloadedNames& names, bool create, IdList& ids)
{
    MatchPersons(names.directors, kRoleDirector, ids, create);
    MatchPersons(names.actors, kRoleActor, ids, create);
}

} // namespace

bool ReloadFilmOnline(const Film& film, ReloadedFilm& reloaded, std::string* error)
{
    OnlineFilm entry;
    std::string why;
    // The film is reloaded from the database it was taken from. An answer without a title
    // (the database no longer knows the id) would blank the film.
    if (film.onlineId == 0 ||
        !FilmProviderFor(std::max(film.onlineSource, 0))
             .Fetch(static_cast<uint32_t>(film.onlineId), entry, true, &why) ||
        entry.title.empty()) {
        if (error)
            *error = why.empty() ? LoadText(kTextReloadFailed) : why;
        return false;
    }
    if (!OnlineFilmFits(film, entry)) {
        if (error)
            *error = FormatText(kTextReloadTooLong, EscapeMarkup(ShortTitle(film.title)));
        return false;
    }
    reloaded.film = film;
    reloaded.names = ReloadedNames();
    reloaded.names.languages = entry.languages;
    reloaded.names.directors = entry.directors;
    reloaded.names.actors = entry.actors;
    // The takeover without its languages and persons, which it would create.
    OnlineFilm known = entry;
    // Genres the catalogue lacks are not created by a reload either.
    known.createGenres = false;
    known.languages.clear();
    known.directors.clear();
    known.actors.clear();
    ApplyOnlineFilm(reloaded.film, known);
    MatchMasterEntries(entry.languages, kKindLanguage, false, reloaded.film.languageIds);
    MatchNamedPersons(reloaded.names, false, reloaded.film.personIds);
    reloaded.names.knownIds = reloaded.film.languageIds;
    reloaded.names.knownIds.insert(reloaded.names.knownIds.end(), reloaded.film.personIds.begin(),
                                   reloaded.film.personIds.end());
    return true;
}

bool CreateReloadedEntries(Film& film, const ReloadedNames& names, std::string* error)
{
    StoreErrorCapture capture;
    IdList all;
    MatchMasterEntries(names.languages, kKindLanguage, true, all);
    film.languageIds = MergeIds(all, names.knownIds, film.languageIds);
    all.clear();
    MatchNamedPersons(names, true, all);
    film.personIds = MergeIds(all, names.knownIds, film.personIds);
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
