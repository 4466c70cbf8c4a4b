#pragma once

#include "online/FilmProvider.h"
#include "online/OnlineFilm.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Wikidata as an online film database (source 3): items found by wbsearchentities, kept
// when they are films, read by wbgetentities; covers only from the item's film poster on
// Wikimedia Commons, with the picture's author and licence. No key; every request names
// the program in its user agent, as Wikimedia asks.

// Setting key of the pictures' server in the GLOBAL section of "data.ini" and its default
// (Wikidata's own is an online host: OnlineHost(kSourceWikidata)).
constexpr const char* kHostKeyCommons = "ServerCommons";
constexpr const char* kDefaultCommonsHost = "https://commons.wikimedia.org";

// The servers: an override set for this process, else the setting, else the default.
std::string WikidataHost();
std::string CommonsHost();
// Override a server for the rest of the run; empty returns to the setting.
void SetWikidataHostOverride(const std::string& host);
void SetCommonsHostOverride(const std::string& host);

// "Flimo3/VERSION (PROJECT ADDRESS) libcurl".
std::string WikimediaUserAgent();

// The language code of an interface language for Wikidata's labels ("en" for English).
std::string WikidataLanguage(int language);

// The numeric id of "Q123" or "123" (white space around it ignored); 0 for anything else.
uint32_t WikidataIdOfText(std::string_view text);

// Percent-encoding of the UTF-8 bytes of a text; letters, digits and "-_.~" stay.
std::string PercentEncode(std::string_view text);

// Request paths below the server root.
std::string WikidataSearchPath(const std::string& text, const std::string& language);
// props e.g. "labels|descriptions|claims"; labels and descriptions in language and English.
std::string WikidataEntitiesPath(const std::vector<std::string>& ids, const std::string& props,
                                 const std::string& language);
// The picture of a Commons file, width 0 for the original size.
std::string CommonsFilePath(const std::string& fileName, int width);
std::string CommonsImageInfoPath(const std::string& fileName);

// What the film readers need besides the answer.
struct WikidataReading
{
    std::string language = "en";
    // Age-rating scale (0 German, 2 US; the others have no rating property on Wikidata).
    int ageRatingSystem = 0;
    // True for a genre name the catalogue knows; unset keeps every genre.
    std::function<bool(const std::string&)> genreKnown;
};

// The items a film refers to, whose labels a second request brings.
struct WikidataReferences
{
    std::vector<std::string> directors;
    std::vector<std::string> cast; // in their order, at most kMaxCast
    std::vector<std::string> genres;
    std::vector<std::string> languages;
    std::vector<std::string> ageRatings;
    std::string poster; // the Commons file name of the film poster, empty for none

    static constexpr size_t kMaxCast = 15;
    // Every id once, in the order above.
    std::vector<std::string> AllIds() const;
};

// Readers, without any request. False when the answer is no JSON object or reports an
// error; error then gets a message for the user when given.
// The item ids of a wbsearchentities answer, in answer order.
bool ReadWikidataSearchIds(const std::string& answer, std::vector<std::string>& ids);
// Appends the films among the items of a wbgetentities answer to results, in the order of
// ids: title and the year of the earliest publication date.
bool ReadWikidataSearchHits(const std::string& answer, const std::vector<std::string>& ids,
                            const WikidataReading& reading, OnlineResultList& results);
// Reads the item Q<id> of a wbgetentities answer (entry cleared first): title, original
// title, year, running time, description, and the items it refers to. False when the answer
// lacks the item.
bool ReadWikidataFilm(const std::string& answer, uint32_t id, const WikidataReading& reading, OnlineFilm& entry,
                      WikidataReferences& references);
// Fills directors, actors, genres, languages and the age rating from a wbgetentities
// answer with the labels of the referred items (several answers may be applied in turn).
bool ApplyWikidataLabels(const std::string& answer, const WikidataReferences& references,
                         const WikidataReading& reading, OnlineFilm& entry);
// The author (markup removed) and licence of a Commons imageinfo answer with extmetadata.
bool ReadCommonsCredit(const std::string& answer, std::string& artist, std::string& licence);

// The age-rating code 1..5 of a rating item's English label in a scale (0 German "FSK 12",
// 2 US "PG-13"); 0 for a label outside the scale.
int WikidataAgeRating(const std::string& englishLabel, int ageRatingSystem);
// A genre label without a trailing "film" ("comedy film", "Actionfilm", "Science-Fiction-Film").
std::string GenreWithoutFilm(std::string label);

// The Wikidata film database.
FilmProvider& WikidataFilmProvider();
