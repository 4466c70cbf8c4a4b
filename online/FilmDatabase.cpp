/*
 * Queries the German and French film databases over HTTP and downloads cover pictures. A search or
 * fetch builds its path from a template, asks the host that OnlineHost gives for the source, and
 * passes the answer to the matching Read function, which fills a result list or one film. German
 * answers and French searches are read line by line, a French film through an XML element list. A
 * fetch with cover goes on to DownloadCover, which splits the link into host and path and keeps
 * only a file that decodes as a picture. The host overrides are shared by all threads under
 * g_hostMutex.
 */
#include "online/FilmDatabase.h"

#include "catalogue/Folders.h"
#include "catalogue/Settings.h"
#include "online/HttpClient.h"
#include "online/XmlElementList.h"
#include "platform/StringUtil.h"
#include "platform/TextCodec.h"
#include "texts/Language.h"

#include <QImageReader>
#include <mutex>

namespace {

std::mutex g_hostMutex;
std::string g_hostOverride[kSourceCount];

// An unknown source number falls back to the German one, so the result is a valid index into every
// array of kSourceCount elements.
int HostIndex(int source)
{
    return source >= 0 && source < kSourceCount ? source : kSourceGerman;
}

// The answer split at line feeds with every carriage return removed.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // The comparison includes the end of the text, so "a\n" gives "a" and an empty line, and an
    // empty text gives one empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        std::erase(line, '\r');
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The markers are compared as line beginnings without regard to case. An item marker without its
// closing bracket therefore also fits a tag with attributes.
struct ListMarkers
{
    const char* listStart;
    const char* listEnd;
    const char* itemStart;
    const char* itemEnd;
};

// Walks a search answer: items between the list markers, each line of an item through the
// tag line reader. Items end with finish, then count the entry.
template <typename Finish>
void ReadResultLines(const std::vector<std::string>& lines, const ListMarkers& m, const OnlineTagTable& tags,
                     OnlineResultList& results, Finish finish)
{
    bool inList = false;
    bool inItem = false;
    bool continuation = false;
    std::string value;
    for (const std::string& line : lines) {
        // Tested before any entry is touched, because entries[count] is the one being filled.
        if (results.count >= OnlineResultList::kMax)
            break;
        // The line with the start marker is used up here. That matters for the German list, whose
        // "<DVDDB>" also begins with the item marker "<DVD".
        if (!inList) {
            if (StartsWithNoCase(line, m.listStart))
                inList = true;
            continue;
        }
        // Has to come before the test for the item end: "</DVDDB>" begins with "</DVD" too and
        // would otherwise count as the end of an item.
        if (StartsWithNoCase(line, m.listEnd)) {
            inList = false;
        } else if (inItem) {
            if (StartsWithNoCase(line, m.itemEnd)) {
                finish(results.entries[static_cast<size_t>(results.count)]);
                ++results.count;
                inItem = false;
            } else {
                // continuation and value are declared outside the loop, so they last from one line
                // to the next. A negative code means that there is nothing to store.
                const int code = ReadTagLine(line, tags, continuation, value);
                if (code >= 0)
                    SetOnlineField(code, value, results.entries[static_cast<size_t>(results.count)]);
            }
        } else if (StartsWithNoCase(line, m.itemStart)) {
            // The rest of this line is not searched for tags; fields are read from the next line
            // on.
            inItem = true;
        }
    }
}

std::string ServerName(const std::string& host)
{
    std::string server = host;
    ReplaceAll(server, "http://", "");
    ReplaceAll(server, "https://", "");
    while (!server.empty() && server.back() == '/')
        server.pop_back();
    return server;
}

} // namespace

// Stores the picture under CoverPath(fileName). The check runs on the downloaded file and sets
// notPicture, so rejected tells a file that is no picture from a transfer that failed before the
// check.
bool DownloadOnlinePicture(const std::string& link, const std::string& databaseHost, const std::string& fileName,
                           bool* rejected)
{
    std::string host;
    std::string path;
    CoverRequest(link, databaseHost, host, path);
    bool notPicture = false;
    const bool ok = HttpDownloadFile(host, path, CoverPath(fileName), nullptr, 0, nullptr,
                                     [&notPicture](const std::string& file) {
                                         notPicture = !DecodesAsPicture(file);
                                         return !notPicture;
                                     });
    if (rejected)
        *rejected = notPicture;
    return ok;
}

const char* OnlineHostKey(int source)
{
    // Indexed by source number, so the order has to follow the source constants, as in the table
    // of defaults in OnlineHost.
    static const char* const keys[kSourceCount] = {kHostKeyGerman, kHostKeyFrench, kHostKeyTmdb, kHostKeyWikidata};
    return keys[HostIndex(source)];
}

std::string OnlineHost(int source)
{
    const int index = HostIndex(source);
    {
        std::lock_guard<std::mutex> lock(g_hostMutex);
        // An empty override counts as none, so setting an empty text brings back the setting or
        // the default.
        if (!g_hostOverride[index].empty())
            return g_hostOverride[index];
    }
    static const char* const defaults[kSourceCount] = {kDefaultHost, kDefaultHost, kDefaultTmdbHost,
                                                       kDefaultWikidataHost};
    const std::string host = Settings().GetGlobalString(OnlineHostKey(index), "");
    return host.empty() ? defaults[index] : host;
}

void SetOnlineHostOverride(int source, const std::string& host)
{
    std::lock_guard<std::mutex> lock(g_hostMutex);
    g_hostOverride[HostIndex(source)] = host;
}

// The stored host shows in OnlineHost only while no override is set for the source.
bool WriteOnlineHost(int source, const std::string& host)
{
    return Settings().WriteGlobalString(OnlineHostKey(source), host);
}

int CurrentOnlineSource()
{
    return Settings().OnlineDatabase(CurrentLanguage());
}

// Each word is encoded by itself and joined with a plus sign, which thus stays unencoded. Repeated
// spaces add no empty words: "Das  Boot" becomes "Das+Boot".
std::string GermanSearchPath(const std::string& query)
{
    std::string words;
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find(' ', start);
        if (end == std::string::npos)
            end = query.size();
        if (end > start) {
            if (!words.empty())
                words += '+';
            words += UrlEncode(query.substr(start, end - start));
        }
        start = end + 1;
    }
    std::string path = kGermanSearchPath;
    ReplaceAll(path, "%s", words);
    return path;
}

std::string FrenchSearchPath(const std::string& query)
{
    std::string path = kFrenchSearchPath;
    // Unlike the German path, the query is encoded as a whole, spaces included.
    ReplaceAll(path, "%s", UrlEncode(query));
    return path;
}

void ReadGermanSearch(const std::string& answer, OnlineResultList& results)
{
    results.Clear();
    ReadResultLines(Lines(AnswerText(answer)), {"<DVDDB>", "</DVDDB>", "<DVD", "</DVD"}, GermanTags(),
                    results, [](OnlineFilm&) {});
}

void ReadFrenchSearch(const std::string& answer, OnlineResultList& results)
{
    results.Clear();
    std::string text = AnswerText(answer);
    // The line reader needs each tag at the start of a line. "<item><id>5</id></item>" becomes
    // three lines: "<item>", "<id>5</id>" and "</item>".
    ReplaceAll(text, "><", ">\n<");
    ReadResultLines(Lines(text), {"<search>", "</search>", "<item", "</item"}, FrenchTags(), results,
                    [](OnlineFilm& entry) {
                        // Set when an item ends, as the search answer is read without a fetch that
                        // would set the source.
                        entry.source = kSourceFrench;
                        entry.mediaType = 1;
                    });
}

// Reads only between the list markers. An answer that breaks off keeps the fields read so far, and
// one without the start marker leaves just the id and the source.
void ReadGermanFilm(const std::string& answer, uint32_t id, OnlineFilm& entry)
{
    entry.Clear();
    entry.id = id;
    entry.source = kSourceGerman;
    bool inList = false;
    bool continuation = false;
    std::string value;
    for (const std::string& line : Lines(AnswerText(answer))) {
        if (!inList) {
            inList = StartsWithNoCase(line, "<DVDDB>");
            continue;
        }
        if (StartsWithNoCase(line, "</DVDDB>"))
            break;
        const int code = ReadTagLine(line, GermanTags(), continuation, value);
        if (code >= 0)
            SetOnlineField(code, value, entry);
    }
}

// The id and the French title are required; without them the result is false and the entry holds
// only the id and source given here. Other elements may be missing and leave their fields cleared.
bool ReadFrenchFilm(const std::string& answer, uint32_t id, OnlineFilm& entry)
{
    entry.Clear();
    entry.id = id;
    entry.source = kSourceFrench;
    XmlElementList list;
    list.Read(AnswerText(answer));
    const int idIndex = list.Find("id");
    const int cover = list.Find("cover");
    const int titles = list.Find("titres");
    // Searched from behind "titres", so that an "fr" element earlier in the answer is not taken
    // for the title.
    const int fr = titles >= 0 ? list.Find("fr", titles + 1) : -1;
    const int year = list.Find("annee");
    const int duration = list.Find("duree");
    if (idIndex < 0 || fr < 0)
        return false;
    SetOnlineField(kFieldId, list[idIndex].text, entry);
    SetOnlineField(kFieldTitle, list[fr].text, entry);
    if (cover >= 0)
        entry.coverLink = list[cover].text;
    if (year >= 0)
        entry.year = LeadingInt(list[year].text);
    if (duration >= 0)
        entry.runningTime = LeadingInt(list[duration].text);
    int first = 0;
    int last = 0;
    // FindBlock sets first and last anew for each block; last itself is no longer part of it.
    if (list.FindBlock("categories", first, last)) {
        for (int i = first; i < last; ++i)
            if (EqualsNoCaseAscii(list[i].name, "categorie") && !list[i].text.empty())
                SetOnlineField(kFieldGenre, list[i].text, entry);
    }
    if (list.FindBlock("stars", first, last)) {
        for (int i = first; i < last; ++i) {
            const XmlElement& e = list[i];
            if (!EqualsNoCaseAscii(e.name, "star") || e.text.empty())
                continue;
            const std::string type = e.Attribute("type");
            // Only the part after the accented letter is compared, so "Réalisateur" is found
            // however its beginning is written or encoded.
            if (type.find("alisateur") != std::string::npos) {
                SetOnlineField(kFieldDirector, e.text, entry);
            } else if (EqualsNoCase(type, "Acteur")) {
                SetOnlineField(kFieldActors, e.text, entry);
            }
        }
    }
    if (list.FindBlock("listePays", first, last)) {
        for (int i = first; i < last; ++i) {
            if (!EqualsNoCaseAscii(list[i].name, "pays") || list[i].text.empty())
                continue;
            // The answer gives a nationality, which is stored as a language. "américain" names no
            // language of its own and becomes "anglais"; the others are passed on unchanged.
            const std::string country = EqualsNoCase(list[i].text, "américain") ? "anglais" : list[i].text;
            SetOnlineField(kFieldLanguages, country, entry);
        }
    }
    // Takes the first synopsis that has text; empty ones before it are passed over by searching on
    // from i + 1.
    for (int i = list.Find("synopsis"); i >= 0; i = list.Find("synopsis", i + 1)) {
        if (!list[i].text.empty()) {
            SetOnlineField(kFieldDescription, list[i].text, entry);
            break;
        }
    }
    return true;
}

bool SearchGerman(const std::string& query, OnlineResultList& results)
{
    // Cleared before the request, so a failed search leaves no hits of an earlier one.
    results.Clear();
    std::string answer;
    if (!HttpGetText(OnlineHost(kSourceGerman), GermanSearchPath(query), answer))
        return false;
    ReadGermanSearch(answer, results);
    return true;
}

bool SearchFrench(const std::string& query, OnlineResultList& results)
{
    results.Clear();
    std::string answer;
    if (!HttpGetText(OnlineHost(kSourceFrench), FrenchSearchPath(query), answer))
        return false;
    ReadFrenchSearch(answer, results);
    return true;
}

bool FetchGerman(uint32_t id, OnlineFilm& entry, bool withCover)
{
    entry.Clear();
    entry.id = id;
    entry.source = kSourceGerman;
    std::string path = kGermanFetchPath;
    // The placeholder is replaced as plain text, not by printf, so it has to appear in the
    // template exactly like this.
    ReplaceAll(path, "%lu", std::to_string(id));
    std::string answer;
    if (!HttpGetText(OnlineHost(kSourceGerman), path, answer))
        return false;
    ReadGermanFilm(answer, id, entry);
    // A cover that cannot be loaded does not make the fetch fail; it only clears the link.
    if (withCover && !entry.coverLink.empty())
        DownloadCover(entry);
    return true;
}

bool FetchFrench(uint32_t id, OnlineFilm& entry, bool withCover)
{
    entry.Clear();
    entry.id = id;
    entry.source = kSourceFrench;
    std::string path = kFrenchFetchPath;
    ReplaceAll(path, "%lu", std::to_string(id));
    std::string answer;
    if (!HttpGetText(OnlineHost(kSourceFrench), path, answer))
        return false;
    // An answer without the required elements ends the fetch before any cover is requested.
    if (!ReadFrenchFilm(answer, id, entry))
        return false;
    if (withCover && !entry.coverLink.empty())
        DownloadCover(entry);
    return true;
}

std::string CoverFileName(uint32_t id)
{
    return "dvd" + std::to_string(id) + ".jpg";
}

// The prefix keeps both covers of one film apart: id 42 gives "dvd42.jpg" and "xxl42.jpg".
std::string BigCoverFileName(uint32_t id)
{
    return "xxl" + std::to_string(id) + ".jpg";
}

// Splits a link into the host, with its scheme, and a path without a leading slash, the form
// HttpDownloadFile is given.
void CoverRequest(const std::string& link, const std::string& databaseHost, std::string& host,
                  std::string& path)
{
    for (const char* scheme : {"http://", "https://"}) {
        if (!StartsWithNoCase(link, scheme))
            continue;
        const size_t nameStart = std::string_view(scheme).size();
        // The search starts behind the scheme, whose own slashes would otherwise end the host
        // name.
        const size_t slash = link.find('/', nameStart);
        host = std::string(scheme) +
               link.substr(nameStart, slash == std::string::npos ? std::string::npos : slash - nameStart);
        path = slash == std::string::npos ? std::string() : link.substr(slash + 1);
        return;
    }
    // A link without a server is a path on the database's own server.
    host = databaseHost;
    path = link;
    // The link may name the server without a scheme: with the host "server", "server/pics/1.jpg"
    // becomes "pics/1.jpg".
    ReplaceAll(path, ServerName(databaseHost) + "/", "");
    while (!path.empty() && path.front() == '/')
        path.erase(0, 1);
}

bool DecodesAsPicture(const std::string& path)
{
    QImageReader reader(QString::fromStdString(path));
    // Cover names end in ".jpg" whatever the server sends, so the content has to decide the
    // format; a PNG under that name is accepted.
    reader.setDecideFormatFromContent(true);
    return !reader.read().isNull();
}

void DownloadCover(OnlineFilm& entry)
{
    entry.coverRejected = false;
    // After a failure the empty link tells the caller that there is no cover file, and
    // coverRejected whether the file was no picture.
    if (!DownloadOnlinePicture(entry.coverLink, OnlineHost(entry.source), CoverFileName(entry.id),
                               &entry.coverRejected))
        entry.coverLink.clear();
}

bool DownloadBigCover(OnlineFilm& entry)
{
    if (entry.bigCoverLink.empty())
        return true;
    // Big covers are resolved against the German host, whatever the entry's source. A failed
    // download shows in the cleared link, not in the return value.
    if (!DownloadOnlinePicture(entry.bigCoverLink, OnlineHost(kSourceGerman), BigCoverFileName(entry.id)))
        entry.bigCoverLink.clear();
    return true;
}
