/*
 * Fills a catalogue film from an online entry. Plain fields are copied by ApplyEntryFields, while
 * genres, languages and persons are resolved to ids by comparing MatchKey keys with the shared
 * group and person lists, which may gain new entries on the way. OnlineFilmFits goes through the
 * same field copy on a scratch film and measures the result. It has to run before ApplyOnlineFilm,
 * which inserts into the store as it goes and takes nothing back.
 */
#include "online/Takeover.h"

#include "catalogue/Film.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "online/FilmProvider.h"
#include "platform/TextCodec.h"
#include "store/StoredEntity.h"

#include <algorithm>

namespace {

// The first n characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, size_t n)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so others are counted as starts. The
        // cut falls just before the start of character n + 1 and cannot split a multi-byte
        // character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == n)
                return text.substr(0, i);
            ++count;
        }
    }
    return text;
}

} // namespace

std::string MatchKey(const std::string& name, size_t maxCharacters)
{
    // The cut comes before the separators are removed, so spaces, commas and hyphens count towards
    // maxCharacters.
    const std::string cut = maxCharacters == std::string::npos ? name : FirstCharacters(name, maxCharacters);
    std::string key;
    // "Science-Fiction" and "science fiction" both become "sciencefiction" and so match.
    for (char c : LowerUtf8(cut))
        if (c != ' ' && c != ',' && c != '-')
            key += c;
    return key;
}

void MatchMasterEntries(const std::vector<std::string>& names, int32_t kind, bool create, IdList& ids)
{
    // The result replaces the old ids, unlike in MatchPersons, which appends.
    ids.clear();
    std::vector<std::string> keys;
    for (const std::string& n : names)
        keys.push_back(MatchKey(n));
    std::vector<bool> found(names.size(), false);
    MasterDataList& groups = TheGroupList();
    // The names of an entry in the order they are tried: first the display names of all
    // entries (an entry the user named wins), then the built-in names in every language.
    auto matchPass = [&](bool builtInNames) {
        for (const MasterDataItem& g : groups.Entries()) {
            if (g.kind != kind)
                continue;
            std::vector<std::string> entryKeys;
            if (builtInNames) {
                for (const std::string& name : BuiltInNames(g))
                    entryKeys.push_back(MatchKey(name));
            } else {
                entryKeys.push_back(MatchKey(g.displayName));
            }
            for (size_t i = 0; i < keys.size(); ++i) {
                // A name matched in the display-name pass is skipped here in the second one, so a
                // built-in name cannot take it over. One entry may answer several names, but its
                // id is stored once.
                if (found[i] || std::find(entryKeys.begin(), entryKeys.end(), keys[i]) == entryKeys.end())
                    continue;
                found[i] = true;
                if (std::find(ids.begin(), ids.end(), g.id) == ids.end())
                    ids.push_back(g.id);
            }
        }
    };
    matchPass(false);
    matchPass(true);
    // The ids in list order, as the names of the answer were matched before.
    std::vector<uint32_t> ordered;
    for (const MasterDataItem& g : groups.Entries())
        if (std::find(ids.begin(), ids.end(), g.id) != ids.end())
            ordered.push_back(g.id);
    ids.assign(ordered.begin(), ordered.end());
    if (!create)
        return;
    bool added = false;
    for (size_t i = 0; i < names.size(); ++i) {
        // A name made up only of separators, such as " - ", has an empty key and creates no entry.
        if (found[i] || keys[i].empty())
            continue;
        // Two names of the answer with one key make one entry.
        for (size_t k = i + 1; k < names.size(); ++k)
            if (keys[k] == keys[i])
                found[k] = true;
        MasterDataEntry group;
        group.kind = kind;
        group.name = names[i];
        // When the insert fails, the name is left out and the takeover goes on. Its duplicates are
        // already marked as found and are not tried again.
        if (!group.Insert(true))
            continue;
        ids.push_back(group.id);
        groups.AddGroupEntry(group);
        added = true;
    }
    // Sorting waits until the loop is done, so new ids stand behind the matched ones in the order
    // of the answer.
    if (added)
        groups.SortGroups();
}

void MatchPersons(const std::vector<std::string>& names, int32_t personRole, IdList& ids, bool create)
{
    constexpr size_t kKeyCharacters = 50;
    std::vector<std::string> keys;
    for (const std::string& n : names)
        keys.push_back(MatchKey(n, kKeyCharacters));
    std::vector<bool> found(names.size(), false);
    PersonList& persons = ThePersonList();
    // Counts the names still without a person, which lets the walk through the person list end
    // early.
    size_t open = names.size();
    for (const PersonEntry& p : persons.Entries()) {
        if (open == 0)
            break;
        const std::string key = MatchKey(p.name, kKeyCharacters);
        for (size_t i = 0; i < keys.size(); ++i) {
            if (!found[i] && keys[i] == key) {
                ids.push_back(p.id);
                found[i] = true;
                --open;
                // One person record answers at most one name. Matched ids therefore arrive in the
                // order of the person list, not of the answer.
                break;
            }
        }
    }
    if (open == 0 || !create)
        return;
    for (size_t i = 0; i < names.size(); ++i) {
        if (found[i])
            continue;
        Person person;
        person.name = names[i];
        person.role = personRole;
        if (!person.Insert(true))
            continue;
        ids.push_back(person.id);
        persons.AddPerson(person);
    }
    persons.SortPersons();
}

namespace {

// The fields of the takeover that come straight from the entry.
void ApplyEntryFields(Film& film, const OnlineFilm& entry)
{
    film.onlineId = static_cast<int32_t>(entry.id);
    film.onlineSource = entry.source;
    film.title = entry.title;
    film.year = entry.year;
    // The index flag outranks the rating delivered with the entry.
    film.ageRating = entry.indexed ? kAgeRatingIndexed : entry.ageRating;
    // Without a cover link the film keeps the cover file it has.
    if (!entry.coverLink.empty())
        film.coverFile = FilmProviderFor(entry.source).CoverFileName(entry.id);
    film.runningTime = entry.runningTime;
    // Databases without EANs must not erase the one stored with the film.
    if (!entry.ean.empty())
        film.ean = entry.ean;
    film.description.clear();
    // Line ends become "\r\n" whichever form arrives: "a\nb\r\nc" is stored as "a\r\nb\r\nc".
    // Dropping "\r" first keeps existing pairs from being doubled.
    for (char c : entry.description) {
        if (c == '\r')
            continue;
        if (c == '\n')
            film.description += '\r';
        film.description += c;
    }
}

} // namespace

bool OnlineFilmFits(const Film& film, const OnlineFilm& entry)
{
    // Measures a record by running its own Exchange on a scratch buffer, so the check follows the
    // record layout without a second list of fields.
    auto fits = [](StoredEntity& entity) {
        ExchangeBuffer buffer(true);
        entity.Exchange(buffer);
        return !buffer.Overflowed() && buffer.Position() <= kMaxValueLength;
    };
    // Works on a copy; the caller's film stays unchanged even when the answer is yes.
    Film probe = film;
    ApplyEntryFields(probe, entry);
    // At most one id per name; the ids' values do not change the length.
    probe.genreIds.assign(entry.genres.size(), 1);
    probe.languageIds.assign(entry.languages.size(), 1);
    probe.personIds.assign(entry.directors.size() + entry.actors.size(), 1);
    if (!fits(probe))
        return false;
    // The languages, genres and persons the takeover may create.
    auto entriesFit = [&fits](const std::vector<std::string>& names, int32_t kind) {
        // Names are measured without looking whether the list already has them, so the check can
        // refuse an entry whose long name would not have been created.
        for (const std::string& name : names) {
            MasterDataEntry created;
            created.kind = kind;
            created.name = name;
            if (!fits(created))
                return false;
        }
        return true;
    };
    // Mirrors the create arguments in ApplyOnlineFilm: languages may be created for any entry,
    // genres only with createGenres. A change there needs the same change here.
    if (!entriesFit(entry.languages, kKindLanguage) ||
        (entry.createGenres && !entriesFit(entry.genres, kKindGenre)))
        return false;
    for (const auto* names : {&entry.directors, &entry.actors}) {
        for (const std::string& name : *names) {
            Person person;
            person.name = name;
            if (!fits(person))
                return false;
        }
    }
    return true;
}

bool ApplyOnlineFilm(Film& film, const OnlineFilm& entry)
{
    ApplyEntryFields(film, entry);
    film.mediumId = TheGroupList().MediumForType(entry.mediaType == kMediaTypeBluRay);
    MatchMasterEntries(entry.genres, kKindGenre, entry.createGenres, film.genreIds);
    MatchMasterEntries(entry.languages, kKindLanguage, true, film.languageIds);
    // Needed because both calls below append. Directors go first; a director created by the first
    // call is in the person list for the second, so someone who also acts is not created again.
    film.personIds.clear();
    MatchPersons(entry.directors, kRoleDirector, film.personIds);
    MatchPersons(entry.actors, kRoleActor, film.personIds);
    return true;
}
