#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Source values of the online film databases (the setting "DvdArchiv" and a film's
// onlineSource).
constexpr int kSourceGerman = 0;
constexpr int kSourceFrench = 1;
constexpr int kSourceTmdb = 2;
constexpr int kSourceWikidata = 3;
constexpr int kSourceCount = 4;

// Media type the databases give a Blu-ray disc; every other value is a DVD.
constexpr int kMediaTypeBluRay = 4;

// One film as a database delivers it; in memory only. Texts are UTF-8.
struct OnlineFilm
{
    uint32_t id = 0;
    int source = kSourceGerman;
    std::string title;
    int ageRating = 0; // 0 none, 1 "ab 0" ... 5 "ab 18"
    int runningTime = 0;
    std::vector<std::string> genres;
    std::string coverLink;
    std::string bigCoverLink;
    std::vector<std::string> actors;
    std::vector<std::string> directors;
    std::string originalTitle;
    std::string country;
    int year = 0;
    std::vector<std::string> languages;
    std::string description;
    std::string ean;
    int mediaType = 0;
    bool indexed = false;
    // The cover download delivered something that is no picture (an error page, say): the
    // link is emptied and an earlier cover file stays.
    bool coverRejected = false;
    // The genres are the database's own names (not only the built-in genres): the takeover
    // creates the ones the catalogue lacks.
    bool createGenres = false;

    void Clear() { *this = OnlineFilm(); }
};

// The hits of one search, in answer order; at most kMax.
struct OnlineResultList
{
    static constexpr int kMax = 100;
    int count = 0;
    std::array<OnlineFilm, kMax> entries;

    void Clear()
    {
        count = 0;
        for (OnlineFilm& e : entries)
            e.Clear();
    }
};

// Field codes: the positions in a database's tag table.
enum OnlineField : int
{
    kFieldId = 0,
    kFieldTitle = 1,
    kFieldInfoLink = 2,
    kFieldAgeRating = 3,
    kFieldRunningTime = 4,
    kFieldGenre = 5,
    kFieldCoverLink = 6,
    kFieldDirector = 7,
    kFieldDescription = 8,
    kFieldOriginalTitle = 9,
    kFieldCountry = 10,
    kFieldYear = 11,
    kFieldLanguages = 12,
    kFieldActors = 13,
    kFieldBigCoverLink = 14,
    kFieldDescriptionMore = 15,
    kFieldEan = 16,
    kFieldMediaType = 17,
    kFieldIndexed = 18,
};
constexpr int kFieldCount = 19;

using OnlineTagTable = std::array<const char*, kFieldCount>;
const OnlineTagTable& GermanTags();
const OnlineTagTable& FrenchTags();

// Applies one field code to an entry (see the tag table's effects).
void SetOnlineField(int code, const std::string& value, OnlineFilm& entry);

// The leading optionally signed decimal number after leading white space; 0 if none.
int LeadingInt(std::string_view text);

// The age-rating code 1..5 of a rating value.
int AgeRatingOfValue(const std::string& value);

// "&gt;", "&lt;", "&quot;", "&amp;", "&#039;" and the typographic quotes and ellipsis
// replaced, in that order.
std::string DecodeEntities(std::string text);

// Percent-encoding of the Windows-1252 bytes of a UTF-8 text ("ü" becomes %FC); a text
// with characters outside Windows-1252 is encoded from its UTF-8 bytes.
std::string UrlEncode(const std::string& text);

// Reads one line of a line-oriented answer. The continuation flag carries a description
// over several lines. Returns the field code and sets value, or -1 for a line without a
// known tag.
int ReadTagLine(const std::string& line, const OnlineTagTable& tags, bool& continuation, std::string& value);

// Answer bytes as UTF-8: kept when valid UTF-8, else read as Windows-1252; zero bytes are
// dropped.
std::string AnswerText(const std::string& bytes);
