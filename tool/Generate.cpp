/*
 * Fills the open catalogue with random persons and films built from fixed German word lists. One
 * seeded generator feeds every choice, so an added or removed draw shifts all later ones. Persons
 * are stored first because films refer to them by id, and genres, media, owners, locations and
 * languages are picked from the master data already there. Nothing is rolled back: after a failure
 * the records stored so far stay, and the film counter is still written if the film loop had
 * begun.
 */
#include "tool/Generate.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/Film.h"
#include "catalogue/FilmEdit.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Person.h"
#include "catalogue/Settings.h"
#include "platform/Messages.h"

#include <random>
#include <vector>

namespace {

const char* const kFirst[] = {"Anna",  "Bernd", "Clara", "Dieter", "Eva",   "Frank",  "Greta", "Hans",
                              "Ida",   "Jonas", "Karin", "Lukas",  "Marie", "Nils",   "Olga",  "Paul",
                              "Rita",  "Sven",  "Tina",  "Uwe",    "Vera",  "Walter", "Yvonne", "Zoë"};
const char* const kLast[] = {"Albers", "Brandt", "Curtius", "Dietrich", "Ebert",  "Fischer", "Günther", "Hoffmann",
                             "Ingram", "Jäger",  "Krüger",  "Lorenz",   "Meier",  "Neumann", "Ostwald", "Peters",
                             "Quandt", "Richter", "Schulz", "Thiele",   "Ulrich", "Vogel",   "Weber",   "Zimmer"};
const char* const kTitleWords[] = {"Nacht",  "Stadt",  "Schatten", "Reise",  "Liebe",  "Krieg",   "Sommer",
                                   "Winter", "Spiel",  "Herz",     "Geheimnis", "Insel", "Fluss", "Himmel",
                                   "Zeit",   "Traum",  "Feuer",    "Wind",   "Spur",   "Brücke",  "König"};
const char* const kTitleStarts[] = {"Die",  "Der",   "Das",       "Eine",      "Im",        "Jenseits der",
                                    "Zwischen", "Unter der", "Am Ende der", "Die letzte", "Der große", "Das kleine"};
const char* const kDescriptionWords[] = {
    "ein",    "junger", "Mann",   "eine",     "Frau",   "sucht",  "findet",    "verliert", "in",
    "der",    "Stadt",  "seinen", "Bruder",   "ihre",   "Liebe",  "zwischen",  "zwei",     "Welten",
    "nach",   "dem",    "Krieg",  "über",     "Grenzen", "hinweg", "während",  "Sommers",  "und",
    "Schuld", "Mut",    "Verrat", "Freundschaft", "Hoffnung", "große", "Geschichte", "erzählt"};

// N is deduced from the array, so a word list can grow without a count to maintain; a plain
// pointer does not compile here.
template <typename T, size_t N> const T& Pick(std::mt19937& rng, const T (&items)[N])
{
    return items[rng() % N];
}

std::string Description(std::mt19937& rng)
{
    std::string text;
    // The target is 300 to 799 bytes; the last word may carry the text past it.
    const size_t length = 300 + rng() % 500;
    bool sentenceStart = true;
    while (text.size() < length) {
        std::string word = Pick(rng, kDescriptionWords);
        // Only ASCII letters are raised: "über" begins with a multi-byte UTF-8 character and stays
        // as it is.
        if (sentenceStart && !word.empty() && word[0] >= 'a' && word[0] <= 'z')
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        text += word;
        sentenceStart = rng() % 9 == 0;
        text += sentenceStart ? ". " : " ";
    }
    // Both endings appended in the loop finish with a space, so this replaces a space and never a
    // letter. The text cannot be empty, as length is at least 300.
    text.back() = '.';
    return text;
}

// Reads the list as it is in memory, so LoadGroups has to run before it.
std::vector<uint32_t> IdsOfKind(int32_t kind)
{
    std::vector<uint32_t> ids;
    for (const MasterDataItem& g : TheGroupList().Entries())
        if (g.kind == kind)
            ids.push_back(g.id);
    return ids;
}

} // namespace

int GenerateFilms(int count, uint32_t seed, std::string& error)
{
    std::mt19937 rng(seed);
    TheGroupList().LoadGroups();
    const std::vector<uint32_t> genres = IdsOfKind(kKindGenre), media = IdsOfKind(kKindMedium),
                                owners = IdsOfKind(kKindOwner), locations = IdsOfKind(kKindLocation),
                                languages = IdsOfKind(kKindLanguage);
    // Every film takes a medium and at least one genre, and an empty list would make the modulus
    // below zero. The other kinds may be empty and are tested where they are used.
    if (genres.empty() || media.empty()) {
        error = "the catalogue has no genres or media (run init first)";
        return 0;
    }

    // One person for every four films: a tenth directors, the rest actors.
    std::vector<uint32_t> directors, actors;
    // A count of 100 gives 25 persons, of whom numbers 0, 10 and 20 are directors; a count of 8
    // still gives 10, so there is at least one director and nine actors.
    const int persons = std::max(10, count / 4);
    for (int i = 0; i < persons; ++i) {
        Person p;
        p.name = std::string(Pick(rng, kFirst)) + " " + Pick(rng, kLast);
        p.role = i % 10 == 0 ? kRoleDirector : kRoleActor;
        p.favourite = rng() % 50 == 0;
        if (std::string why; !InsertPerson(p, &why)) {
            error = "a person could not be stored: " + MarkupToPlainLine(why);
            return 0;
        }
        (p.role == kRoleDirector ? directors : actors).push_back(p.id);
    }

    // Numbers continue from the counter as new films' numbers do; the counter moves past
    // every number given out.
    Settings settings;
    std::string number = NumberForNewFilm(settings);
    // The capture is by reference, so the value written is the one number has when this is called.
    // As number moves on before a film is stored, a film that fails uses up its number too.
    const auto keepCounter = [&] { settings.WriteNummer(number); };
    for (int i = 0; i < count; ++i) {
        Film film;
        film.number = number;
        number = NextNumber(number);
        film.title = std::string(Pick(rng, kTitleStarts)) + " " + Pick(rng, kTitleWords);
        if (rng() % 3 == 0)
            film.title += std::string(" der ") + Pick(rng, kTitleWords);
        film.description = Description(rng);
        // The ranges are 1920 to 2024 for the year, 75 to 184 for the running time, 0 to 6 for the
        // age rating and 0 to 5 for the rating.
        film.year = 1920 + static_cast<int32_t>(rng() % 105);
        film.runningTime = 75 + static_cast<int32_t>(rng() % 110);
        film.ageRating = static_cast<int32_t>(rng() % 7);
        film.rating = static_cast<int32_t>(rng() % 6);
        film.mediumId = media[rng() % media.size()];
        // An id of 0 stands for no owner, and likewise for no location in the next line.
        film.ownerId = owners.empty() ? 0 : owners[rng() % owners.size()];
        film.locationId = locations.empty() ? 0 : locations[rng() % locations.size()];
        // Up to three different genres.
        std::vector<uint32_t> pool = genres;
        // Draws one to three times; each drawn id leaves the copy, so no genre comes twice, and a
        // catalogue with fewer genres ends the loop early.
        for (int g = 1 + static_cast<int>(rng() % 3); g > 0 && !pool.empty(); --g) {
            const size_t pick = rng() % pool.size();
            film.genreIds.push_back(pool[pick]);
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        // Picks among the first three languages of the list at most, which keeps the films to a
        // few common values.
        if (!languages.empty())
            film.languageIds.push_back(languages[rng() % std::min<size_t>(languages.size(), 3)]);
        if (!directors.empty())
            film.personIds.push_back(directors[rng() % directors.size()]);
        for (int a = 2 + static_cast<int>(rng() % 4); a > 0 && !actors.empty(); --a)
            film.personIds.push_back(actors[rng() % actors.size()]);
        // The sum stays below 4001000000000, so the number has 13 digits for every draw.
        film.ean = std::to_string(4000000000000ULL + rng() % 999999999ULL);
        if (rng() % 20 == 0) {
            // Days stop at 28 so that the date exists in every month, February included.
            film.lentDate.SetDate(2026, 1 + static_cast<int>(rng() % 12), 1 + static_cast<int>(rng() % 28));
            film.lentTo = Pick(rng, kFirst);
        }
        if (std::string why; !StoreFilm(film, &why)) {
            error = "film " + std::to_string(i + 1) + " could not be stored: " + MarkupToPlainLine(why);
            keepCounter();
            // i is the number of films stored before this one, while the message counts from 1: a
            // failure at i = 4 reports film 5 and returns 4.
            return i;
        }
    }
    keepCounter();
    return count;
}
