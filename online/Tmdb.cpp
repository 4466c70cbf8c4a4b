/*
 * Searches TMDb and fetches single films over HTTP, turning its JSON answers into OnlineFilm
 * entries. TmdbProvider drives the flow: Search collects result pages, and Fetch reads one film,
 * completes its picture links with the image base of the host, applies the EAN data and may load
 * the cover. Requests pass through Request, which adds the key and handles refusals and waiting.
 * The ReadTmdb functions work on answer text alone and need no connection. The key override and
 * the cached image bases are shared between threads under one mutex.
 */
#include "online/Tmdb.h"

#include "catalogue/MasterDataList.h"
#include "catalogue/Settings.h"
#include "online/BarcodeLookup.h"
#include "online/FilmDatabase.h"
#include "online/HttpClient.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "texts/Language.h"
#include "texts/Texts.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>
#include <thread>

namespace {

constexpr int kTextKeyRefused = 61700;
constexpr int kTextBusy = 61701;
constexpr int kTextNoKey = 61702;
constexpr int kTextNotReached = 61706;

// Search pages read for one search: TMDb sends 20 hits a page, the list holds 100.
constexpr int kMaxSearchPages = 5;
constexpr size_t kMaxActors = 15;

// Guards the three variables below. It is held for short reads and writes, not during a request,
// which may wait for seconds.
std::mutex g_mutex;
std::string g_keyOverride;
bool g_keyOverridden = false;
std::map<std::string, std::string> g_imageBase; // per host: read once per run

// A missing, null or non-string value becomes an empty text, so callers need to test for empty
// only.
std::string Text(const QJsonValue& value)
{
    return value.isString() ? value.toString().toStdString() : std::string();
}

// Encodes the UTF-8 bytes, so "ü" becomes %C3%BC, whereas UrlEncode prefers the Windows-1252 byte.
std::string Encoded(const std::string& text)
{
    return QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString();
}

// Unreadable JSON or a top-level array gives an empty object, from which further reads yield their
// defaults. The ok flag tells this apart from a real but empty object.
QJsonObject ObjectOf(const std::string& answer, bool* ok = nullptr)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(answer));
    if (ok)
        *ok = doc.isObject();
    return doc.object();
}

// The year of a date "YYYY-MM-DD"; 0 when it has none.
int YearOf(const std::string& date)
{
    // The digit test must come before std::stoi, which throws on text without a number.
    // "1999-03-31" gives 1999.
    if (date.size() < 4 ||
        !std::all_of(date.begin(), date.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::stoi(date.substr(0, 4));
}

uint32_t IdOf(const QJsonValue& value)
{
    const double id = value.toDouble(0);
    // JSON numbers arrive as doubles, and converting one outside the range of uint32_t is
    // undefined, so the range is tested first. 0 stands for no usable id.
    return id >= 1 && id <= 4294967295.0 ? static_cast<uint32_t>(id) : 0;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // The second search cannot fail here, since a character to keep has been found. For "  ab "
    // the positions are 2 and 3, giving a length of 2.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// One request with the key; fills answer. A refused key and a busy server give their
// messages; a 429 is retried once after its Retry-After (at most kTmdbMaxRetryWait s).
bool Request(const std::string& host, std::string path, const std::string& key, std::string& body,
             std::string* error)
{
    if (key.empty()) {
        if (error)
            *error = LoadText(kTextNoKey);
        return false;
    }
    HttpRequestOptions options;
    // Done once before the loop; inside it, a second attempt would add the key again. The path is
    // a copy, so the caller's text does not receive the key.
    AddTmdbKey(key, path, options);
    for (int attempt = 0; attempt < 2; ++attempt) {
        HttpAnswer answer;
        if (HttpGet(host, path, options, answer)) {
            body = std::move(answer.body);
            return true;
        }
        if (answer.status == 401) {
            if (error)
                *error = LoadText(kTextKeyRefused);
            return false;
        }
        // Other failures leave the error text untouched. TestTmdbKey relies on this to tell them
        // from a refused key or a busy server.
        if (answer.status != 429)
            return false;
        if (attempt == 0) {
            // A negative value means that no Retry-After is known and counts as one second. The
            // upper limit bounds how long the calling thread is blocked.
            const long wait = std::clamp(answer.retryAfterSeconds < 0 ? 1L : answer.retryAfterSeconds, 0L,
                                         kTmdbMaxRetryWait);
            std::this_thread::sleep_for(std::chrono::seconds(wait));
        }
    }
    if (error)
        *error = LoadText(kTextBusy);
    return false;
}

// The image base address of a host: asked once per run.
std::string ImageBase(const std::string& host, const std::string& key)
{
    {
        // The inner block releases the lock before the request. Two threads may therefore both ask
        // for the same host, and the later answer is the one kept.
        std::lock_guard<std::mutex> lock(g_mutex);
        const auto it = g_imageBase.find(host);
        if (it != g_imageBase.end())
            return it->second;
    }
    std::string body;
    if (!Request(host, "3/configuration", key, body, nullptr))
        return {};
    const std::string base = ReadTmdbImageBase(body);
    // An empty result is not cached, so the next film with a poster asks again.
    if (!base.empty()) {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_imageBase[host] = base;
    }
    return base;
}

std::string RequestLanguage()
{
    return TmdbLanguageTag(CurrentLanguage());
}

class TmdbProvider final : public FilmProvider
{
public:
    int Source() const override { return kSourceTmdb; }

    bool Search(const std::string& query, OnlineResultList& results, std::string* error) override
    {
        results.Clear();
        std::string text;
        // The query may be an EAN, so the text sent to TMDb comes from m_eanSearch and can differ
        // from what was typed.
        if (!m_eanSearch.SearchText(query, text, error))
            return false;
        const std::string host = OnlineHost(kSourceTmdb);
        const std::string key = TmdbKey();
        const std::string language = RequestLanguage();
        int pages = 1;
        // The number of pages is known only after the first answer. A total of 3 reads pages 1 to
        // 3, a total of 8 stops after page 5, and a total of 0 ends the loop after page 1.
        for (int page = 1; page <= pages && page <= kMaxSearchPages && results.count < OnlineResultList::kMax;
             ++page) {
            std::string body;
            if (!Request(host, TmdbSearchPath(text, language, page), key, body, error)) {
                // A later page that fails keeps the hits of the earlier ones.
                if (page == 1)
                    return false;
                break;
            }
            int total = 0;
            // An unreadable answer sets total to 0. On a later page that ends the loop and keeps
            // the hits collected so far.
            if (!ReadTmdbSearch(body, results, &total) && page == 1)
                return false;
            pages = total;
        }
        // Runs once the list is complete, so hits from later pages are covered too.
        m_eanSearch.MarkHits(results);
        return true;
    }

    bool Fetch(uint32_t id, OnlineFilm& entry, bool withCover, std::string* error) override
    {
        // Cleared before the request so that a failed fetch does not leave data of the previous
        // film in the entry.
        entry.Clear();
        entry.id = id;
        entry.source = kSourceTmdb;
        const std::string host = OnlineHost(kSourceTmdb);
        const std::string key = TmdbKey();
        std::string body;
        if (!Request(host, TmdbFetchPath(id, RequestLanguage()), key, body, error))
            return false;
        // Leaves the bare poster path in coverLink, which the next step turns into full addresses.
        if (!ReadTmdbFilm(body, id, Settings().AgeRatingSystem(CurrentLanguage()), entry))
            return false;
        // The image base is requested only when there is a poster, which spares films without one
        // a request.
        SetTmdbPictureLinks(entry, entry.coverLink.empty() ? std::string() : ImageBase(host, key));
        // Has to follow ReadTmdbFilm, which clears the entry and would wipe out anything applied
        // earlier.
        m_eanSearch.ApplyTo(id, entry);
        if (withCover && !entry.coverLink.empty())
            DownloadCover(entry);
        return true;
    }

    void DownloadCover(OnlineFilm& entry) override
    {
        entry.coverRejected = false;
        // On failure the link is emptied, and the takeover then leaves the film's cover file name
        // alone. coverRejected is reset above because the entry may have been through an earlier
        // attempt.
        if (!DownloadOnlinePicture(entry.coverLink, OnlineHost(kSourceTmdb), CoverFileName(entry.id),
                                   &entry.coverRejected))
            entry.coverLink.clear();
    }

    bool DownloadBigCover(OnlineFilm& entry) override
    {
        // Having no big cover is not a failure; false is kept for a download that was tried and
        // did not succeed.
        if (entry.bigCoverLink.empty())
            return true;
        if (!DownloadOnlinePicture(entry.bigCoverLink, OnlineHost(kSourceTmdb), BigCoverFileName(entry.id))) {
            entry.bigCoverLink.clear();
            return false;
        }
        return true;
    }

    // The name depends on the id alone, so it can be formed again without the entry: 603 gives
    // "tmdb603.jpg". The other prefix below keeps the big cover from overwriting this file.
    std::string CoverFileName(uint32_t id) const override { return "tmdb" + std::to_string(id) + ".jpg"; }
    std::string BigCoverFileName(uint32_t id) const override
    {
        return "tmdbxxl" + std::to_string(id) + ".jpg";
    }

private:
    // Carries state from Search to Fetch: the same object sees the query, the hits and the film
    // chosen. It is why both calls must go to the same provider.
    EanSearch m_eanSearch;
};

} // namespace

// An override wins over the stored key. The lock is released before the profile is read.
std::string TmdbKey()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_keyOverridden)
            return g_keyOverride;
    }
    return Trimmed(GetAppProfileString(kProfileSection, kProfileTmdbKey, ""));
}

void SetTmdbKeyOverride(const std::string& key)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Trimming comes before the test below, so a key of blanks counts as empty and switches the
    // override off.
    g_keyOverride = Trimmed(key);
    g_keyOverridden = !g_keyOverride.empty();
}

bool WriteTmdbKey(const std::string& key)
{
    return WriteAppProfileSecret(kProfileSection, kProfileTmdbKey, Trimmed(key));
}

// Tells the two kinds of TMDb credentials apart by form: 32 hexadecimal digits are an API key,
// anything else is treated as an access token.
bool IsTmdbApiKey(const std::string& key)
{
    return key.size() == 32 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

void AddTmdbKey(const std::string& key, std::string& path, HttpRequestOptions& options)
{
    if (IsTmdbApiKey(key)) {
        // "3/configuration" has no query yet and gets "?", while the search and film paths already
        // have one and get "&".
        path += (path.find('?') == std::string::npos ? "?" : "&");
        path += "api_key=" + key;
    } else {
        options.headers.push_back("Authorization: Bearer " + key);
    }
}

std::string TmdbLanguageTag(int language)
{
    // Indexed by the language number, so the order must follow the numbering of the languages. A
    // number outside the table falls back to German.
    static const char* const tags[kLanguageCount] = {"de-DE", "nl-NL", "en-US", "fr-FR",
                                                     "es-ES", "it-IT", "pl-PL"};
    return language >= 0 && language < kLanguageCount ? tags[language] : tags[0];
}

std::string TmdbSearchPath(const std::string& query, const std::string& languageTag, int page)
{
    // Encoding keeps a title from breaking the query apart: the "&" in "Tom & Jerry" would
    // otherwise begin a new parameter. It is sent as "Tom%20%26%20Jerry".
    return "3/search/movie?query=" + Encoded(query) + "&language=" + languageTag +
           "&include_adult=false&page=" + std::to_string(page);
}

std::string TmdbFetchPath(uint32_t id, const std::string& languageTag)
{
    // Cast, crew and certifications come along in the same answer. ReadTmdbFilm finds no persons
    // and no age rating without these two parts.
    return "3/movie/" + std::to_string(id) + "?language=" + languageTag +
           "&append_to_response=credits,release_dates";
}

bool ReadTmdbSearch(const std::string& answer, OnlineResultList& results, int* totalPages)
{
    bool ok = false;
    const QJsonObject root = ObjectOf(answer, &ok);
    // Set before the failure test, so the caller gets 0 and not an old value when the answer is
    // unreadable.
    if (totalPages)
        *totalPages = std::max(0, root.value("total_pages").toInt(0));
    if (!ok)
        return false;
    for (const QJsonValue& hit : root.value("results").toArray()) {
        // Hits are appended to what the list holds, which lets Search call this page by page.
        // Clearing the list is up to the caller.
        if (results.count >= OnlineResultList::kMax)
            break;
        const QJsonObject o = hit.toObject();
        const uint32_t id = IdOf(o.value("id"));
        const std::string title = Text(o.value("title"));
        // Tested before count is raised, so a skipped hit leaves no gap in the array.
        if (id == 0 || title.empty())
            continue;
        OnlineFilm& e = results.entries[static_cast<size_t>(results.count++)];
        e.Clear();
        e.id = id;
        e.source = kSourceTmdb;
        e.title = title;
        const std::string original = Text(o.value("original_title"));
        if (original != title)
            e.originalTitle = original;
        e.year = YearOf(Text(o.value("release_date")));
    }
    return true;
}

const char* TmdbRatingCountry(int ratingSystem)
{
    static const char* const countries[] = {"DE", "NL", "US", "FR", "ES"};
    // Uses the same order and the same fallback to system 0 as the scales in TmdbAgeRating. A
    // system added to one must be added to the other.
    return ratingSystem >= 0 && ratingSystem <= 4 ? countries[ratingSystem] : countries[0];
}

int TmdbAgeRating(const std::string& certification, int ratingSystem)
{
    struct Step
    {
        const char* certification;
        int code;
    };
    // Codes as AgeRatingCodesOfSystem numbers them. The Dutch scale has no 14 and 18: they
    // take the next step up, and 18 the scale's highest.
    static const std::vector<Step> scales[] = {
        {{"0", 1}, {"6", 2}, {"12", 3}, {"16", 4}, {"18", 5}},
        {{"AL", 7}, {"6", 8}, {"9", 9}, {"12", 10}, {"14", 11}, {"16", 11}, {"18", 11}},
        {{"G", 12}, {"PG", 13}, {"PG-13", 14}, {"R", 15}, {"NC-17", 16}},
        {{"U", 17}, {"TP", 17}, {"10", 18}, {"12", 19}, {"16", 20}, {"18", 21}},
        {{"A", 22},
         {"APTA", 22},
         {"TP", 22},
         {"7", 23},
         {"Ai", 24},
         {"7i", 25},
         {"12", 26},
         {"16", 27},
         {"18", 28},
         {"X", 29}},
    };
    const std::string value = Trimmed(certification);
    const int system = ratingSystem >= 0 && ratingSystem <= 4 ? ratingSystem : 0;
    // The first equal step decides, ignoring case. "PG-13" in system 2 gives 14, and "ai" in
    // system 4 gives 24. An empty or unknown certification matches nothing and gives 0.
    for (const Step& step : scales[system])
        if (EqualsNoCase(value, step.certification))
            return step.code;
    return 0;
}

std::string TmdbGenreName(int id)
{
    // Known genres get these names by id, whatever language was requested, so the name used for
    // matching does not change with the program language.
    static const std::map<int, const char*> genres = {
        {28, "Action"},        {12, "Abenteuer"},     {16, "Animation"},
        {35, "Komödie"},       {80, "Kriminalfilm"},  {99, "Dokumentation"},
        {18, "Drama"},         {10751, "Familie"},    {14, "Fantasy"},
        {36, "Historienfilm"}, {27, "Horror"},        {10402, "Musik"},
        {9648, "Mystery"},     {10749, "Romanze"},    {878, "Science Fiction"},
        {53, "Thriller"},      {10752, "Kriegsfilm"}, {37, "Western"},
    };
    const auto it = genres.find(id);
    return it == genres.end() ? std::string() : it->second;
}

bool ReadTmdbFilm(const std::string& answer, uint32_t id, int ratingSystem, OnlineFilm& entry)
{
    entry.Clear();
    entry.id = id;
    entry.source = kSourceTmdb;
    const QJsonObject root = ObjectOf(answer);
    entry.title = Text(root.value("title"));
    // An error answer is also a JSON object but has no title, so it fails here. The id in the
    // answer only has to be valid; the one stored is the id asked for.
    if (IdOf(root.value("id")) == 0 || entry.title.empty())
        return false;
    const std::string original = Text(root.value("original_title"));
    if (original != entry.title)
        entry.originalTitle = original;
    entry.year = YearOf(Text(root.value("release_date")));
    // A null or missing running time is read as 0, and the limits keep odd values out of the
    // record.
    entry.runningTime = std::clamp(root.value("runtime").toInt(0), 0, 9999);
    entry.description = Text(root.value("overview"));
    entry.coverLink = Text(root.value("poster_path"));
    entry.bigCoverLink = entry.coverLink;

    entry.createGenres = true;
    for (const QJsonValue& g : root.value("genres").toArray()) {
        const QJsonObject o = g.toObject();
        std::string name = TmdbGenreName(o.value("id").toInt(0));
        // Ids outside the table keep the name from the answer, in the requested language. With
        // createGenres set, the takeover can add it as a new genre.
        if (name.empty())
            name = Trimmed(Text(o.value("name")));
        if (!name.empty() && std::find(entry.genres.begin(), entry.genres.end(), name) == entry.genres.end())
            entry.genres.push_back(name);
    }
    for (const QJsonValue& l : root.value("spoken_languages").toArray()) {
        const QJsonObject o = l.toObject();
        const std::string code = LowerUtf8(Trimmed(Text(o.value("iso_639_1"))));
        // TMDb uses "xx" for films without spoken language; it would otherwise end up as a
        // language of its own.
        if (code == "xx")
            continue;
        // A built-in language is matched by its code, another one by its English name.
        std::string name = IsBuiltInLanguageCode(code) ? code : Trimmed(Text(o.value("english_name")));
        if (name.empty())
            name = Trimmed(Text(o.value("name")));
        if (!name.empty() &&
            std::find(entry.languages.begin(), entry.languages.end(), name) == entry.languages.end())
            entry.languages.push_back(name);
    }

    const QJsonObject credits = root.value("credits").toObject();
    for (const QJsonValue& c : credits.value("crew").toArray()) {
        const QJsonObject o = c.toObject();
        const std::string name = Trimmed(Text(o.value("name")));
        // The crew list also holds many other jobs, and one person can appear in it several times
        // with different ones.
        if (Text(o.value("job")) == "Director" && !name.empty() &&
            std::find(entry.directors.begin(), entry.directors.end(), name) == entry.directors.end())
            entry.directors.push_back(name);
    }
    std::vector<std::pair<int, std::string>> cast;
    for (const QJsonValue& c : credits.value("cast").toArray()) {
        const QJsonObject o = c.toObject();
        const std::string name = Trimmed(Text(o.value("name")));
        if (!name.empty())
            cast.emplace_back(o.value("order").toInt(INT32_MAX), name);
    }
    // Stable, so members with equal order keep their place from the answer. Sorting must come
    // before the cut at kMaxActors, or the leading parts could be lost.
    std::stable_sort(cast.begin(), cast.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, name] : cast) {
        // Counts the names stored, so an actor listed twice for two parts uses one place.
        if (entry.actors.size() >= kMaxActors)
            break;
        if (std::find(entry.actors.begin(), entry.actors.end(), name) == entry.actors.end())
            entry.actors.push_back(name);
    }

    // The rating of the system's country only: theatrical releases (type 3) first.
    const std::string country = TmdbRatingCountry(ratingSystem);
    for (const QJsonValue& r : root.value("release_dates").toObject().value("results").toArray()) {
        const QJsonObject o = r.toObject();
        if (Text(o.value("iso_3166_1")) != country)
            continue;
        std::string certification;
        // The first round looks at theatrical releases, the second at the others. With type 1
        // "12", type 3 without a certification and type 4 "16", the first round finds nothing and
        // the second stops at "12".
        for (const bool theatrical : {true, false}) {
            for (const QJsonValue& d : o.value("release_dates").toArray()) {
                const QJsonObject release = d.toObject();
                if ((release.value("type").toInt(0) == 3) != theatrical)
                    continue;
                certification = Trimmed(Text(release.value("certification")));
                if (!certification.empty())
                    break;
            }
            if (!certification.empty())
                break;
        }
        entry.ageRating = TmdbAgeRating(certification, ratingSystem);
        // The first block of the country decides, even without a certification, in which case the
        // rating is 0. When the country is missing, the 0 from Clear remains.
        break;
    }
    return true;
}

std::string ReadTmdbImageBase(const std::string& answer)
{
    const QJsonObject images = ObjectOf(answer).value("images").toObject();
    std::string base = Text(images.value("secure_base_url"));
    if (base.empty())
        base = Text(images.value("base_url"));
    // The closing slash is ensured here because SetTmdbPictureLinks puts the size name directly
    // behind the base.
    if (!base.empty() && base.back() != '/')
        base += '/';
    return base;
}

void SetTmdbPictureLinks(OnlineFilm& entry, const std::string& imageBase)
{
    std::string path = entry.coverLink;
    // Without a base the bare path is no usable address, so both links are emptied and no download
    // is tried.
    if (imageBase.empty() || path.empty()) {
        entry.coverLink.clear();
        entry.bigCoverLink.clear();
        return;
    }
    if (path.front() != '/')
        path.insert(0, 1, '/');
    // With the path "/abc.jpg" the links end in "w500/abc.jpg" and "original/abc.jpg". Both are
    // built from the copy in path, since coverLink is overwritten first.
    entry.coverLink = imageBase + "w500" + path;
    entry.bigCoverLink = imageBase + "original" + path;
}

bool TestTmdbKey(const std::string& key, std::string* error)
{
    std::string body;
    std::string message;
    const std::string host = OnlineHost(kSourceTmdb);
    // Tests the key as passed in, without storing it or looking at the override. An empty message
    // means that Request failed for another reason, which is reported as the host not being
    // reached.
    if (Request(host, "3/configuration", Trimmed(key), body, &message))
        return true;
    if (error)
        *error = message.empty() ? FormatText(kTextNotReached, host) : message;
    return false;
}

FilmProvider& TmdbFilmProvider()
{
    // Created on the first call and kept for the whole run, so the EAN state of a search is still
    // there when a hit is fetched.
    static TmdbProvider provider;
    return provider;
}

void ForgetTmdbConfiguration()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // The next film with a poster then asks its host for the image base again. Base texts already
    // handed out are copies and stay valid.
    g_imageBase.clear();
}
