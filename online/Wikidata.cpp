/*
 * Looks films up in Wikidata and takes their posters and picture credits from Wikimedia Commons,
 * behind the FilmProvider interface. A search first asks for item ids, then loads those items in
 * groups and keeps the ones stated to be films. A fetch needs two steps in order: ReadWikidataFilm
 * fills what the item itself states and collects the ids of people, genres, languages and ratings,
 * then ApplyWikidataLabels turns those ids into names from further answers. The Read and Apply
 * functions work on answer text without any request, while WikidataProvider does the requests
 * around them. The provider's EanSearch member lives across calls, and the Commons host override
 * is shared under a mutex.
 */
#include "online/Wikidata.h"

#include "catalogue/Folders.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/Settings.h"
#include "online/BarcodeLookup.h"
#include "online/FilmDatabase.h"
#include "online/HttpClient.h"
#include "online/Takeover.h"
#include "online/Tmdb.h"
#include "platform/StringUtil.h"
#include "platform/Version.h"
#include "texts/Language.h"
#include "texts/Texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace {

// Guards g_commonsOverride, which CommonsHost reads and SetCommonsHostOverride writes; take it for
// any further access.
std::mutex g_hostMutex;
std::string g_commonsOverride;

// The classes of film items: film, feature film, animated film, documentary film,
// television film.
constexpr std::string_view kFilmClasses[] = {"Q11424", "Q24869", "Q202866", "Q93204", "Q506240"};

// wbgetentities takes at most 50 ids; film items with all their claims are large, so a
// search asks for its hits in smaller groups to stay well below the answer size limit.
constexpr size_t kHitsPerRequest = 10;
// Referenced items are asked for their labels only, so these groups use the full limit: 120 ids
// make three requests of 50, 50 and 20.
constexpr size_t kIdsPerRequest = 50;

// Unparsable text and JSON that is not an object both give an empty object, which ApiAnswer then
// treats as a failure.
QJsonObject JsonObject(const std::string& answer)
{
    // fromRawData makes no copy of the bytes, so answer must stay alive and unchanged until
    // fromJson has returned.
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(answer.data(), static_cast<qsizetype>(answer.size())));
    return doc.isObject() ? doc.object() : QJsonObject();
}

// The JSON object of an answer; false for no object or an API error answer.
bool ApiAnswer(const std::string& answer, QJsonObject& object)
{
    // An empty object "{}" fails here too, so callers can go on to read members without checking
    // for it.
    object = JsonObject(answer);
    return !object.isEmpty() && !object.contains("error");
}

// A value that is missing or no string gives an empty string. With Qt's empty objects for missing
// keys, this lets the readers chain value() and toObject() through an answer without a test at
// each level.
std::string Text(const QJsonValue& value)
{
    return value.toString().toStdString();
}

// The label (or description) of an item in a language; empty when it has none.
std::string LanguageValue(const QJsonObject& item, const char* field, const std::string& language)
{
    // Follows the nesting of the answer, for example labels, then "de", then "value"; a gap at any
    // level ends in an empty string.
    return Text(item.value(field).toObject().value(QString::fromStdString(language)).toObject().value("value"));
}

// The label in the language, else in English.
std::string Label(const QJsonObject& item, const std::string& language)
{
    std::string label = LanguageValue(item, "labels", language);
    if (label.empty() && language != "en")
        label = LanguageValue(item, "labels", "en");
    return label;
}

// The values of a property's statements: preferred ones first, then normal ones, in
// answer order; deprecated statements and those without a value ("somevalue",
// "novalue") are left out.
std::vector<QJsonObject> Statements(const QJsonObject& item, const char* property)
{
    // Two lists keep the answer order within each rank. Statements A (normal), B (preferred) and C
    // (normal) come back as B, A, C, so a caller that takes the first usable value gets a
    // preferred one.
    std::vector<QJsonObject> preferred;
    std::vector<QJsonObject> normal;
    for (const QJsonValue v : item.value("claims").toObject().value(property).toArray()) {
        const QJsonObject statement = v.toObject();
        const QString rank = statement.value("rank").toString();
        const QJsonObject snak = statement.value("mainsnak").toObject();
        if (rank == "deprecated" || !snak.contains("datavalue"))
            continue;
        if (snak.contains("snaktype") && snak.value("snaktype").toString() != "value")
            continue;
        (rank == "preferred" ? preferred : normal).push_back(statement);
    }
    preferred.insert(preferred.end(), normal.begin(), normal.end());
    return preferred;
}

// The type of the result depends on the property: an object for items, times, amounts and titles,
// a plain string for a file name. It is undefined when a level is missing.
QJsonValue DataValue(const QJsonObject& statement)
{
    return statement.value("mainsnak").toObject().value("datavalue").toObject().value("value");
}

// The item ids a property refers to ("Q5"), each once.
std::vector<std::string> ItemIds(const QJsonObject& item, const char* property, size_t max = SIZE_MAX)
{
    std::vector<std::string> ids;
    for (const QJsonObject& s : Statements(item, property)) {
        const QJsonObject value = DataValue(s).toObject();
        std::string id = Text(value.value("id"));
        // A value may carry only the number of the item; 5 then becomes "Q5", so the comparison
        // for duplicates sees one spelling.
        if (id.empty() && value.value("numeric-id").isDouble())
            id = "Q" + std::to_string(static_cast<long long>(value.value("numeric-id").toDouble()));
        if (id.empty() || std::find(ids.begin(), ids.end(), id) != ids.end())
            continue;
        ids.push_back(id);
        // Tested after the push, so a max of 0 would still return one id.
        if (ids.size() >= max)
            break;
    }
    return ids;
}

// The cast in the order of their "series ordinal" qualifiers where given, else in the
// order of the statements; at most max.
std::vector<std::string> CastIds(const QJsonObject& item, size_t max)
{
    std::vector<std::pair<long, std::string>> cast;
    long position = 0;
    for (const QJsonObject& s : Statements(item, "P161")) {
        const std::string id = Text(DataValue(s).toObject().value("id"));
        // Counted before the skips below, so every statement uses up a position; only the relative
        // order matters.
        ++position;
        if (id.empty() || std::any_of(cast.begin(), cast.end(), [&](const auto& c) { return c.second == id; }))
            continue;
        // Ordinals are accepted with at most six digits, so they stay below 1000000 and sort
        // before all cast without one. Statements A (none), B ("2") and C ("1") get 1000001, 2 and
        // 1, which gives C, B, A.
        long order = 1000000 + position;
        const QJsonArray ordinals = s.value("qualifiers").toObject().value("P1545").toArray();
        if (!ordinals.isEmpty()) {
            // A qualifier has the form of a main snak without the statement around it; wrapping it
            // lets DataValue read it as well.
            const std::string ordinal = Text(DataValue(QJsonObject{{"mainsnak", ordinals.first()}}));
            if (!ordinal.empty() && std::all_of(ordinal.begin(), ordinal.end(), ::isdigit) && ordinal.size() < 7)
                order = std::stol(ordinal);
        }
        cast.emplace_back(order, id);
    }
    // The sort must be stable so that equal ordinals keep statement order, and it must come before
    // the cut to max, or a leading actor stated late could be lost.
    std::stable_sort(cast.begin(), cast.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> ids;
    for (size_t i = 0; i < cast.size() && i < max; ++i)
        ids.push_back(cast[i].second);
    return ids;
}

// The year of a Wikidata time value ("+1999-03-31T00:00:00Z", "+1999-00-00T00:00:00Z");
// 0 for dates before the common era or no date.
int YearOfTime(const std::string& time)
{
    size_t i = 0;
    if (i < time.size() && time[i] == '+')
        ++i;
    int year = 0;
    size_t digits = 0;
    // Stopping after six digits keeps the number far from overflow; a seventh digit is then found
    // where '-' is expected and the result is 0.
    for (; i < time.size() && time[i] >= '0' && time[i] <= '9' && digits < 6; ++i, ++digits)
        year = year * 10 + (time[i] - '0');
    // "+1999-03-31T00:00:00Z" stops at the '-' behind 1999 and is accepted. A leading '-' leaves
    // no digits read, and "+12345-01-01" is out of range; both give 0.
    return digits > 0 && year > 0 && year < 10000 && (i == time.size() || time[i] == '-') ? year : 0;
}

// A film can have several dates; with 2000 and 1999 stated, the result is 1999. Unreadable dates
// count as 0 and are skipped, and 0 is returned when no date is usable.
int EarliestYear(const QJsonObject& item)
{
    int earliest = 0;
    for (const QJsonObject& s : Statements(item, "P577")) {
        const int year = YearOfTime(Text(DataValue(s).toObject().value("time")));
        if (year > 0 && (earliest == 0 || year < earliest))
            earliest = year;
    }
    return earliest;
}

// Compares the stated classes directly with kFilmClasses and follows no subclasses, so an item
// stated only as some narrower kind of film is not a hit. Only the search applies this test; a
// fetch by id does not.
bool IsFilm(const QJsonObject& item)
{
    for (const std::string& c : ItemIds(item, "P31"))
        if (std::find(std::begin(kFilmClasses), std::end(kFilmClasses), c) != std::end(kFilmClasses))
            return true;
    return false;
}

// The first non-empty title in Statements order, whatever its language; it serves as the original
// title and as the last choice for the title.
std::string MonolingualTitle(const QJsonObject& item)
{
    for (const QJsonObject& s : Statements(item, "P1476")) {
        const std::string text = Text(DataValue(s).toObject().value("text"));
        if (!text.empty())
            return text;
    }
    return {};
}

// The film's title: the label in the language, else English, else its title property.
std::string FilmTitle(const QJsonObject& item, const std::string& language)
{
    std::string title = Label(item, language);
    return title.empty() ? MonolingualTitle(item) : title;
}

// The duration in minutes; amounts in seconds and hours are converted.
int RunningMinutes(const QJsonObject& item)
{
    for (const QJsonObject& s : Statements(item, "P2047")) {
        const QJsonObject value = DataValue(s).toObject();
        bool ok = false;
        // The amount is a string with a sign, such as "+136", and is parsed as a number; an
        // unreadable one moves on to the next statement.
        double amount = value.value("amount").toString().toDouble(&ok);
        if (!ok)
            continue;
        const QString unit = value.value("unit").toString();
        // The unit is a link ending in an item id, hence the test of its end with the slash, which
        // stops a longer id from matching. 8160 seconds become 136 minutes and 2 hours become 120;
        // any other unit is taken as minutes.
        if (unit.endsWith("/Q11574"))
            amount /= 60;
        else if (unit.endsWith("/Q25235"))
            amount *= 60;
        if (amount > 0 && amount < 100000)
            return static_cast<int>(std::lround(amount));
    }
    return 0;
}

// The property holding the certification for a rating system. Null for the other systems: no
// rating ids are collected then, and the film's age rating stays 0.
const char* RatingProperty(int ageRatingSystem)
{
    switch (ageRatingSystem) {
    case 0:
        return "P1981"; // FSK
    case 2:
        return "P1657"; // MPA
    default:
        return nullptr;
    }
}

// Changes the letters a to z only, so the bytes of UTF-8 characters pass through untouched and the
// locale has no influence.
std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Markup removed, entities decoded, white space collapsed.
std::string PlainText(const std::string& html)
{
    // Tags go before the entities are decoded; the other way round, a decoded "&lt;" would be
    // taken for the start of a tag and swallow the text behind it.
    std::string text;
    bool inTag = false;
    for (char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>' && inTag)
            inTag = false;
        else if (!inTag)
            text += c;
    }
    // Non-breaking spaces become plain ones here so that the loop below collapses them like other
    // white space.
    ReplaceAll(text, "&nbsp;", " ");
    ReplaceAll(text, "&#160;", " ");
    text = DecodeEntities(text);
    ReplaceAll(text, "&#39;", "'");
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (space) {
            // A space is written only after a visible character, which drops leading white space
            // and shortens runs to one; the loop at the end removes a trailing one.
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// A link with a scheme for a server setting ("host:port" means http).
std::string ServerLink(std::string host)
{
    // Callers append "/" and a path, so slashes at the end of the setting would be doubled.
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    return host.find("://") == std::string::npos ? "http://" + host : host;
}

// Used for all requests here, to Wikidata and to Commons alike, so that each carries the
// identifying user agent Wikimedia asks of its clients.
HttpRequestOptions WikimediaOptions()
{
    HttpRequestOptions options;
    options.userAgent = WikimediaUserAgent();
    return options;
}

// One request to Wikidata; a failed one gives the user's message.
bool WikidataGet(const std::string& path, std::string& body, std::string* error)
{
    HttpAnswer answer;
    if (!HttpGet(WikidataHost(), path, WikimediaOptions(), answer)) {
        // Status 0 means that no HTTP answer came, so there is no number to show; otherwise the
        // message contains the status. On failure body keeps its former content.
        if (error)
            *error = answer.status == 0 ? LoadText(61760) : FormatText(61761, answer.status);
        return false;
    }
    body = std::move(answer.body);
    return true;
}

// Always returns false, so a caller can set the message and leave in one return statement.
bool Unreadable(std::string* error)
{
    if (error)
        *error = LoadText(61763);
    return false;
}

// A genre name the catalogue knows, by the same matching as the takeover.
bool CatalogueKnowsGenre(const std::string& name)
{
    IdList ids;
    MatchMasterEntries({name}, kKindGenre, false, ids);
    return !ids.empty();
}

// Taken once at the start of a search or fetch and passed to every reader, so that all answers of
// one run are read with the same language and rating system.
WikidataReading CurrentReading()
{
    WikidataReading reading;
    reading.language = WikidataLanguage(CurrentLanguage());
    reading.ageRatingSystem = Settings().AgeRatingSystem(CurrentLanguage());
    reading.genreKnown = CatalogueKnowsGenre;
    return reading;
}

// Downloads into the cover folder under fileName. rejected, when given, is set to true only if the
// file arrived but does not decode as a picture, which tells that case from a failed transfer.
bool DownloadPicture(const std::string& link, const std::string& fileName, bool* rejected)
{
    std::string host;
    std::string path;
    CoverRequest(link, CommonsHost(), host, path);
    bool notPicture = false;
    const bool ok = HttpDownloadFile(host, path, CoverPath(fileName), nullptr, 0, nullptr,
                                     [&notPicture](const std::string& file) {
                                         // The check notes its own verdict, because the result of
                                         // HttpDownloadFile alone would not show why the download
                                         // failed.
                                         notPicture = !DecodesAsPicture(file);
                                         return !notPicture;
                                     },
                                     WikimediaOptions());
    if (rejected)
        *rejected = notPicture;
    return ok;
}

// Search and Fetch share m_eanSearch: SearchText gets the query first, MarkHits the finished hits,
// and ApplyTo a film fetched later. Calls therefore have to go to the same object.
class WikidataProvider final : public FilmProvider
{
public:
    int Source() const override { return kSourceWikidata; }

    // SearchText determines the text that is sent, which need not be the query itself. When a
    // later group fails, the result is false although results may already hold hits of earlier
    // groups.
    bool Search(const std::string& query, OnlineResultList& results, std::string* error) override
    {
        results.Clear();
        std::string text;
        if (!m_eanSearch.SearchText(query, text, error))
            return false;
        const WikidataReading reading = CurrentReading();
        std::string body;
        if (!WikidataGet(WikidataSearchPath(text, reading.language), body, error))
            return false;
        std::vector<std::string> ids;
        if (!ReadWikidataSearchIds(body, ids))
            return Unreadable(error);
        // 25 ids are asked in groups of 10, 10 and 5. Items that are no films take no place in
        // results, so further groups are requested until the list is full or the ids run out.
        for (size_t first = 0; first < ids.size() && results.count < OnlineResultList::kMax;
             first += kHitsPerRequest) {
            const std::vector<std::string> group(ids.begin() + static_cast<long>(first),
                                                 ids.begin() + static_cast<long>(std::min(ids.size(), first + kHitsPerRequest)));
            if (!WikidataGet(WikidataEntitiesPath(group, "labels|descriptions|claims", reading.language), body, error))
                return false;
            if (!ReadWikidataSearchHits(body, group, reading, results))
                return Unreadable(error);
        }
        m_eanSearch.MarkHits(results);
        return true;
    }

    // Fails when the film or the names it refers to can't be read; entry may then be partly
    // filled. Missing picture credits or a failed cover download do not make it fail.
    bool Fetch(uint32_t id, OnlineFilm& entry, bool withCover, std::string* error) override
    {
        entry.Clear();
        entry.id = id;
        entry.source = kSourceWikidata;
        const WikidataReading reading = CurrentReading();
        std::string body;
        if (!WikidataGet(WikidataEntitiesPath({"Q" + std::to_string(id)}, "labels|descriptions|claims",
                                              reading.language),
                         body, error))
            return false;
        WikidataReferences refs;
        if (!ReadWikidataFilm(body, id, reading, entry, refs)) {
            if (error)
                *error = FormatText(61762, "Q" + std::to_string(id));
            return false;
        }
        // The labels of referenced items need requests of their own, as the film's answer contains
        // only their ids. Each group's answer adds to entry, so the groups must be applied in
        // order.
        const std::vector<std::string> referred = refs.AllIds();
        for (size_t first = 0; first < referred.size(); first += kIdsPerRequest) {
            const std::vector<std::string> group(
                referred.begin() + static_cast<long>(first),
                referred.begin() + static_cast<long>(std::min(referred.size(), first + kIdsPerRequest)));
            if (!WikidataGet(WikidataEntitiesPath(group, "labels", reading.language), body, error))
                return false;
            if (!ApplyWikidataLabels(body, refs, reading, entry))
                return Unreadable(error);
        }
        if (!refs.poster.empty()) {
            const std::string commons = ServerLink(CommonsHost());
            // Width 500 asks for a scaled picture as the cover; 0 adds no width and links the file
            // as uploaded.
            entry.coverLink = commons + "/" + CommonsFilePath(refs.poster, 500);
            entry.bigCoverLink = commons + "/" + CommonsFilePath(refs.poster, 0);
            // The picture's author and licence go with the film; without them the cover
            // is still taken.
            HttpAnswer answer;
            std::string artist;
            std::string licence;
            if (HttpGet(CommonsHost(), CommonsImageInfoPath(refs.poster), WikimediaOptions(), answer) &&
                ReadCommonsCredit(answer.body, artist, licence)) {
                if (!entry.description.empty())
                    entry.description += "\r\n";
                entry.description += FormatText(61764, artist.empty() ? "?" : artist, licence.empty() ? "?" : licence);
            }
        }
        // Must follow ReadWikidataFilm, which clears entry and would wipe anything applied
        // earlier.
        m_eanSearch.ApplyTo(id, entry);
        if (withCover && !entry.coverLink.empty())
            DownloadCover(entry);
        return true;
    }

    // An empty coverLink afterwards means there is no cover file; coverRejected tells whether the
    // cause was an undecodable picture.
    void DownloadCover(OnlineFilm& entry) override
    {
        entry.coverRejected = false;
        if (entry.coverLink.empty() || !DownloadPicture(entry.coverLink, CoverFileName(entry.id), &entry.coverRejected))
            entry.coverLink.clear();
    }

    // No link counts as success because there is nothing to do. After a failure the link is
    // cleared, so a repeated call returns true without another attempt.
    bool DownloadBigCover(OnlineFilm& entry) override
    {
        if (entry.bigCoverLink.empty())
            return true;
        if (DownloadPicture(entry.bigCoverLink, BigCoverFileName(entry.id), nullptr))
            return true;
        entry.bigCoverLink.clear();
        return false;
    }

    // The "wd" prefix and the item number make the name, so fetching the same film again writes to
    // the same file.
    std::string CoverFileName(uint32_t id) const override { return "wd" + std::to_string(id) + ".jpg"; }
    std::string BigCoverFileName(uint32_t id) const override { return "wdxxl" + std::to_string(id) + ".jpg"; }

private:
    EanSearch m_eanSearch;
};

} // namespace

std::string WikidataHost()
{
    return OnlineHost(kSourceWikidata);
}

// The override comes first, then the global setting, then the built-in default. The inner block
// releases the mutex before the settings are read, and the override is returned as a copy.
std::string CommonsHost()
{
    {
        std::lock_guard<std::mutex> lock(g_hostMutex);
        if (!g_commonsOverride.empty())
            return g_commonsOverride;
    }
    const std::string host = Settings().GetGlobalString(kHostKeyCommons, "");
    return host.empty() ? kDefaultCommonsHost : host;
}

void SetWikidataHostOverride(const std::string& host)
{
    SetOnlineHostOverride(kSourceWikidata, host);
}

// An empty host ends the override, since CommonsHost then falls through to the setting.
void SetCommonsHostOverride(const std::string& host)
{
    std::lock_guard<std::mutex> lock(g_hostMutex);
    g_commonsOverride = host;
}

std::string WikimediaUserAgent()
{
    return std::string("Flimo3/") + kProgramVersion + " (" + kProgramHomepage + ") libcurl";
}

// The code "com" is no language Wikidata has labels for, so English is used in its place.
std::string WikidataLanguage(int language)
{
    const std::string code = LanguageCode(language);
    return code == "com" ? "en" : code;
}

// Accepts "Q603", "q603" and plain "603" with white space around them, and returns 603. The result
// 0 means "no id", which is why an id of zero is refused as well.
uint32_t WikidataIdOfText(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    if (!text.empty() && (text.front() == 'Q' || text.front() == 'q'))
        text.remove_prefix(1);
    // Ten digits are enough for UINT32_MAX (4294967295) and can't overflow the 64-bit value below;
    // the final comparison sorts out ten-digit numbers above it.
    if (text.empty() || text.size() > 10)
        return 0;
    unsigned long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value > 0 && value <= UINT32_MAX ? static_cast<uint32_t>(value) : 0;
}

std::string PercentEncode(std::string_view text)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        // Without the unsigned type, bytes above 127 could be negative and index outside hex. The
        // two UTF-8 bytes of "ä" become "%C3%A4".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Returns at most 50 items of every kind, not only films; ReadWikidataSearchHits sorts them out
// once their claims are loaded.
std::string WikidataSearchPath(const std::string& text, const std::string& language)
{
    return "w/api.php?action=wbsearchentities&search=" + PercentEncode(text) + "&language=" + language +
           "&uselang=" + language + "&type=item&limit=50&format=json";
}

// Ids Q5 and Q42 in German give "ids=Q5%7CQ42" and "languages=de%7Cen". English is requested as
// well because Label and the readers fall back to it.
std::string WikidataEntitiesPath(const std::vector<std::string>& ids, const std::string& props,
                                 const std::string& language)
{
    std::string joined;
    for (const std::string& id : ids)
        joined += (joined.empty() ? "" : "|") + id;
    std::string languages = language == "en" ? "en" : language + "|en";
    return "w/api.php?action=wbgetentities&ids=" + PercentEncode(joined) + "&props=" + PercentEncode(props) +
           "&languages=" + PercentEncode(languages) + "&format=json";
}

// "A b.jpg" with width 500 gives "wiki/Special:FilePath/A_b.jpg?width=500"; a width of 0 or less
// leaves the parameter out.
std::string CommonsFilePath(const std::string& fileName, int width)
{
    std::string name = fileName;
    std::replace(name.begin(), name.end(), ' ', '_');
    std::string path = "wiki/Special:FilePath/" + PercentEncode(name);
    if (width > 0)
        path += "?width=" + std::to_string(width);
    return path;
}

std::string CommonsImageInfoPath(const std::string& fileName)
{
    return "w/api.php?action=query&titles=" + PercentEncode("File:" + fileName) +
           "&prop=imageinfo&iiprop=extmetadata&format=json";
}

// An id in several lists, such as a director who also acts, is requested once; ApplyWikidataLabels
// looks it up for each list separately. Directors and cast come first, so their names arrive with
// the first groups.
std::vector<std::string> WikidataReferences::AllIds() const
{
    std::vector<std::string> ids;
    for (const auto* list : {&directors, &cast, &genres, &languages, &ageRatings})
        for (const std::string& id : *list)
            if (std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
    return ids;
}

bool ReadWikidataSearchIds(const std::string& answer, std::vector<std::string>& ids)
{
    ids.clear();
    QJsonObject object;
    if (!ApiAnswer(answer, object))
        return false;
    for (const QJsonValue hit : object.value("search").toArray()) {
        const std::string id = Text(hit.toObject().value("id"));
        // WikidataIdOfText also accepts plain digits and a small q, so the capital Q is tested
        // too: the id is later used as a key in the entities object. A non-zero result guarantees
        // that front() has a character.
        if (WikidataIdOfText(id) != 0 && id.front() == 'Q' && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    return true;
}

// Appends to results without clearing them, so one list can be filled from several answers.
// Returning true with no new hit is normal when none of the items is a film.
bool ReadWikidataSearchHits(const std::string& answer, const std::vector<std::string>& ids,
                            const WikidataReading& reading, OnlineResultList& results)
{
    QJsonObject object;
    if (!ApiAnswer(answer, object))
        return false;
    const QJsonObject entities = object.value("entities").toObject();
    // Going through ids rather than the entities keeps the ranking of the search, as a QJsonObject
    // is ordered by its keys.
    for (const std::string& id : ids) {
        if (results.count >= OnlineResultList::kMax)
            break;
        const QJsonObject item = entities.value(QString::fromStdString(id)).toObject();
        if (item.isEmpty() || item.contains("missing") || !IsFilm(item))
            continue;
        const std::string title = FilmTitle(item, reading.language);
        if (title.empty())
            continue;
        // The place is taken only after all the tests above, so a skipped item leaves no gap;
        // Clear removes what an earlier search left in it.
        OnlineFilm& entry = results.entries[static_cast<size_t>(results.count++)];
        entry.Clear();
        entry.id = WikidataIdOfText(id);
        entry.source = kSourceWikidata;
        entry.title = title;
        const std::string original = MonolingualTitle(item);
        if (original != title)
            entry.originalTitle = original;
        entry.year = EarliestYear(item);
    }
    return true;
}

// Resets entry and references first, so nothing of an earlier film survives even on failure. A
// film without any title gives false, although its other fields are filled by then.
bool ReadWikidataFilm(const std::string& answer, uint32_t id, const WikidataReading& reading, OnlineFilm& entry,
                      WikidataReferences& references)
{
    entry.Clear();
    entry.id = id;
    entry.source = kSourceWikidata;
    references = WikidataReferences();
    QJsonObject object;
    if (!ApiAnswer(answer, object))
        return false;
    const QJsonObject entities = object.value("entities").toObject();
    // For a redirected item, entry.id remains the id that was asked for, which the cover file
    // names are built from.
    QJsonObject item = entities.value(QString::fromStdString("Q" + std::to_string(id))).toObject();
    // A redirected item comes under its new id.
    if (item.isEmpty() && entities.size() == 1)
        item = entities.begin()->toObject();
    if (item.isEmpty() || item.contains("missing"))
        return false;
    entry.title = FilmTitle(item, reading.language);
    const std::string original = MonolingualTitle(item);
    if (original != entry.title)
        entry.originalTitle = original;
    entry.year = EarliestYear(item);
    entry.runningTime = RunningMinutes(item);
    entry.description = LanguageValue(item, "descriptions", reading.language);
    if (entry.description.empty() && reading.language != "en")
        entry.description = LanguageValue(item, "descriptions", "en");
    entry.mediaType = 1;
    references.directors = ItemIds(item, "P57");
    references.cast = CastIds(item, WikidataReferences::kMaxCast);
    references.genres = ItemIds(item, "P136");
    references.languages = ItemIds(item, "P364");
    if (const char* rating = RatingProperty(reading.ageRatingSystem))
        references.ageRatings = ItemIds(item, rating);
    for (const QJsonObject& s : Statements(item, "P3383")) {
        references.poster = Text(DataValue(s));
        if (!references.poster.empty())
            break;
    }
    return !entry.title.empty();
}

// Called once per group, with the same references each time. Ids absent from this answer are
// skipped, since they belong to another group; names already in entry are not added twice.
bool ApplyWikidataLabels(const std::string& answer, const WikidataReferences& references,
                         const WikidataReading& reading, OnlineFilm& entry)
{
    QJsonObject object;
    if (!ApiAnswer(answer, object))
        return false;
    const QJsonObject entities = object.value("entities").toObject();
    auto itemOf = [&](const std::string& id) { return entities.value(QString::fromStdString(id)).toObject(); };
    // Lists are rebuilt in the film's order from everything applied so far.
    auto addNames = [&](const std::vector<std::string>& ids, std::vector<std::string>& names) {
        for (const std::string& id : ids) {
            const QJsonObject item = itemOf(id);
            if (item.isEmpty())
                continue;
            const std::string name = Label(item, reading.language);
            if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    };
    addNames(references.directors, entry.directors);
    addNames(references.cast, entry.actors);
    addNames(references.languages, entry.languages);
    for (const std::string& id : references.genres) {
        const QJsonObject item = itemOf(id);
        if (item.isEmpty())
            continue;
        // Wikidata's genres are fine-grained: only those the catalogue knows are kept.
        std::vector<std::string> candidates{GenreWithoutFilm(LanguageValue(item, "labels", reading.language))};
        if (reading.language != "en")
            candidates.push_back(GenreWithoutFilm(LanguageValue(item, "labels", "en")));
        for (const std::string& name : candidates) {
            if (name.empty() || (reading.genreKnown && !reading.genreKnown(name)))
                continue;
            if (std::find(entry.genres.begin(), entry.genres.end(), name) == entry.genres.end())
                entry.genres.push_back(name);
            break;
        }
    }
    // The first certification that yields a code wins; the test for 0 keeps a later group from
    // replacing it. The English label is read because WikidataAgeRating expects that wording.
    if (entry.ageRating == 0) {
        for (const std::string& id : references.ageRatings) {
            const int code = WikidataAgeRating(LanguageValue(itemOf(id), "labels", "en"), reading.ageRatingSystem);
            if (code > 0) {
                entry.ageRating = code;
                break;
            }
        }
    }
    return true;
}

// True when at least one of the two texts is found; the other may be empty, and Fetch then shows
// "?" for it.
bool ReadCommonsCredit(const std::string& answer, std::string& artist, std::string& licence)
{
    artist.clear();
    licence.clear();
    QJsonObject object;
    if (!ApiAnswer(answer, object))
        return false;
    const QJsonObject pages = object.value("query").toObject().value("pages").toObject();
    // The pages are keyed by page number, which the caller doesn't know, so the first page with
    // picture information is used.
    for (const QJsonValue page : pages) {
        const QJsonArray infos = page.toObject().value("imageinfo").toArray();
        if (infos.isEmpty())
            continue;
        const QJsonObject meta = infos.first().toObject().value("extmetadata").toObject();
        artist = PlainText(Text(meta.value("Artist").toObject().value("value")));
        licence = PlainText(Text(meta.value("LicenseShortName").toObject().value("value")));
        return !artist.empty() || !licence.empty();
    }
    return false;
}

// Returns 0 for a label that names no certification of the system, and for every system other than
// 0 and 2.
int WikidataAgeRating(const std::string& englishLabel, int ageRatingSystem)
{
    // The label names the certification ("FSK 12", "Rated PG-13"); the scales map it as for
    // TMDb's certifications.
    const std::string label = UpperAscii(englishLabel);
    if (ageRatingSystem == 0) {
        const size_t fsk = label.find("FSK");
        if (fsk == std::string::npos)
            return 0;
        const std::string rest = label.substr(fsk + 3);
        const size_t digit = rest.find_first_of("0123456789");
        // Only spaces, '-' and ':' may stand between "FSK" and the number. In "FSK 12" the digit
        // is itself the first other character, so 12 is passed on; "FSK ab 12" gives 0.
        if (digit == std::string::npos || rest.find_first_not_of(" -:") < digit)
            return 0;
        return TmdbAgeRating(std::to_string(LeadingInt(rest.substr(digit))), ageRatingSystem);
    }
    if (ageRatingSystem == 2) {
        std::string rating = label;
        // The prefixes are removed one after the other, so "MPAA RATED R" becomes "RATED R" and
        // then "R". Cutting at the first space or bracket below drops any remark behind the
        // rating.
        for (const char* prefix : {"MPAA ", "MPA ", "RATED "})
            if (StartsWithNoCase(rating, prefix))
                rating.erase(0, std::string_view(prefix).size());
        return TmdbAgeRating(rating.substr(0, rating.find_first_of(" (")), ageRatingSystem);
    }
    return 0;
}

// "Actionfilm" becomes "Action" and "drama film" becomes "drama". An ending is removed only when
// the label is longer than it, so the plain genre "Film" stays as it is.
std::string GenreWithoutFilm(std::string label)
{
    for (const char* ending : {" film", "-film", "film"}) {
        const size_t n = std::string_view(ending).size();
        if (label.size() > n && EqualsNoCaseAscii(std::string_view(label).substr(label.size() - n), ending)) {
            label.resize(label.size() - n);
            break;
        }
    }
    while (!label.empty() && (label.back() == ' ' || label.back() == '-'))
        label.pop_back();
    return label;
}

// The object is created on the first call and shared by all callers, along with the search state
// it keeps.
FilmProvider& WikidataFilmProvider()
{
    static WikidataProvider provider;
    return provider;
}
