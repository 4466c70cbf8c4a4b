#pragma once

#include "online/OnlineFilm.h"

#include <string>

// The German (source 0, line-oriented XML in Windows-1252) and French (source 1, XML) online
// film databases, and the host settings of every database. Each database is a server named
// by a host setting in the GLOBAL section of "data.ini". Searches fill a result list, fetches
// one entry and, when asked, its cover. Callers use them through FilmProvider.

// Setting keys of the hosts and the host used when a setting is missing.
constexpr const char* kHostKeyGerman = "ServerDE";
constexpr const char* kHostKeyFrench = "ServerFR";
constexpr const char* kHostKeyTmdb = "ServerTMDb";
constexpr const char* kHostKeyWikidata = "ServerWikidata";
constexpr const char* kDefaultHost = "http://127.0.0.1:8470";
constexpr const char* kDefaultTmdbHost = "https://api.themoviedb.org";
constexpr const char* kDefaultWikidataHost = "https://www.wikidata.org";

// Request paths; %s is the encoded query, %lu the id.
constexpr const char* kGermanSearchPath = "partner/lindenkontor/xml.php?a=src&q=%s";
constexpr const char* kGermanFetchPath = "partner/lindenkontor/xml.php?a=get&uid=%lu";
constexpr const char* kFrenchSearchPath = "apis/ext/jly/search.php5?title=%s";
constexpr const char* kFrenchFetchPath = "apis/ext/jly/dvd.php5?id=%lu";

// The host (API base address) of a database 0..kSourceCount-1 (anything else counts as
// German): an override set for this process, else its setting, else its default.
std::string OnlineHost(int source);
// Overrides a database's host for the rest of the run; empty returns to the setting.
void SetOnlineHostOverride(int source, const std::string& host);
// Writes the host setting of a database; false when "data.ini" could not be written.
bool WriteOnlineHost(int source, const std::string& host);

// The setting key of a database's host.
const char* OnlineHostKey(int source);

// The database new searches use: the setting "DvdArchiv" (0..kSourceCount-1).
int CurrentOnlineSource();

// The request paths of a search and a fetch.
std::string GermanSearchPath(const std::string& query);
std::string FrenchSearchPath(const std::string& query);

// The readers of the answers, without any request. The result list and entry are cleared
// first; a fetch reader sets id and source before reading.
void ReadGermanSearch(const std::string& answer, OnlineResultList& results);
void ReadFrenchSearch(const std::string& answer, OnlineResultList& results);
void ReadGermanFilm(const std::string& answer, uint32_t id, OnlineFilm& entry);
// False when the answer has no "id" element or no title ("fr" after "titres").
bool ReadFrenchFilm(const std::string& answer, uint32_t id, OnlineFilm& entry);

// False when the request failed; true also with no results.
bool SearchGerman(const std::string& query, OnlineResultList& results);
bool SearchFrench(const std::string& query, OnlineResultList& results);

// True when the film was read. withCover also downloads its cover (an emptied coverLink
// tells that the download failed).
bool FetchGerman(uint32_t id, OnlineFilm& entry, bool withCover);
bool FetchFrench(uint32_t id, OnlineFilm& entry, bool withCover);

// The cover files of an online id: "dvd%lu.jpg" and "xxl%lu.jpg".
std::string CoverFileName(uint32_t id);
std::string BigCoverFileName(uint32_t id);

// Where a picture link is fetched from: a link with a scheme from the server it names,
// else the path below the database's host (with the database's server name and "/" removed).
void CoverRequest(const std::string& link, const std::string& databaseHost, std::string& host,
                  std::string& path);

// Downloads a picture into the pictures folder as fileName. An answer that does not decode
// as a picture (a server's error page sent with status 200) leaves the earlier file and
// sets rejected. False when the download failed or was rejected.
bool DownloadOnlinePicture(const std::string& link, const std::string& databaseHost, const std::string& fileName,
                           bool* rejected = nullptr);

// True when the file decodes as a picture of a format the program reads.
bool DecodesAsPicture(const std::string& path);

// The German and French databases' cover downloads. Downloads the entry's cover into the
// pictures folder; on failure coverLink is emptied (and coverRejected set when the answer
// was no picture: the earlier file stays).
void DownloadCover(OnlineFilm& entry);
// Downloads the large cover (German database only delivers one); on failure bigCoverLink is
// emptied. Always true.
bool DownloadBigCover(OnlineFilm& entry);
