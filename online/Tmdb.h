#pragma once

#include "online/FilmProvider.h"
#include "online/OnlineFilm.h"

#include <string>

struct HttpRequestOptions;

// TMDb (The Movie Database), API version 3: JSON answers read with Qt's QJsonDocument. The
// base address is the host setting "ServerTMDb"; the user's own key is the profile value
// "TmdbKey" (or an override for one run). Pictures come from the image base address of the
// configuration answer.

constexpr const char* kProfileTmdbKey = "TmdbKey";
// At most this many seconds are waited for a busy server's Retry-After.
constexpr long kTmdbMaxRetryWait = 10;

// The key requests use: the override when one is set, else the profile value.
std::string TmdbKey();
// Sets the key for the rest of the run (the tool's --key); empty returns to the profile.
void SetTmdbKeyOverride(const std::string& key);
// Stores the key in the user's profile, which only its owner can read.
bool WriteTmdbKey(const std::string& key);

// True for a 32-character hexadecimal API key (sent as the api_key parameter); any other
// key is a read-access token sent as "Authorization: Bearer".
bool IsTmdbApiKey(const std::string& key);
// Adds the key to a request: the query parameter to path or the header line to options.
void AddTmdbKey(const std::string& key, std::string& path, HttpRequestOptions& options);

// The language of requests for an interface language: "de-DE", "nl-NL", "en-US", "fr-FR" ...
std::string TmdbLanguageTag(int language);

// Request paths (without the key).
std::string TmdbSearchPath(const std::string& query, const std::string& languageTag, int page);
std::string TmdbFetchPath(uint32_t id, const std::string& languageTag);

// The readers of the answers, without any request.
// Appends the hits of one search page to results (up to its kMax); sets totalPages (0 when
// the answer has none). False when the answer is no JSON object.
bool ReadTmdbSearch(const std::string& answer, OnlineResultList& results, int* totalPages);
// Reads a film answer with credits and release dates; the age rating follows the rating
// system (the setting "Fsk": 0 German, 1 Dutch, 2 US, 3 French, 4 Spanish). coverLink and
// bigCoverLink get the poster's path ("/abc.jpg"), see SetTmdbPictureLinks. False when
// the answer has no id or no title.
bool ReadTmdbFilm(const std::string& answer, uint32_t id, int ratingSystem, OnlineFilm& entry);
// The image base address of a configuration answer (images.secure_base_url), empty if none.
std::string ReadTmdbImageBase(const std::string& answer);
// Turns the poster path of a read film into the cover ("w500") and large cover
// ("original") links below the image base; no base or no poster empties both.
void SetTmdbPictureLinks(OnlineFilm& entry, const std::string& imageBase);

// The age-rating code of a certification in a rating system's country (0 when the scale
// has no such step).
int TmdbAgeRating(const std::string& certification, int ratingSystem);
// The country (ISO 3166-1) whose certifications a rating system reads.
const char* TmdbRatingCountry(int ratingSystem);
// The built-in genre (German name) of a TMDb genre id; empty for another id.
std::string TmdbGenreName(int id);

// Asks the configuration with the key: true when the key was accepted; else a message for
// the user in error.
bool TestTmdbKey(const std::string& key, std::string* error);

// TMDb behind the provider interface (source 2); cover files "tmdb%lu.jpg", "tmdbxxl%lu.jpg".
FilmProvider& TmdbFilmProvider();

// Forgets the image base addresses read so far (tests start servers on new ports).
void ForgetTmdbConfiguration();
