/*
 * Turns a 13-digit product code into a film title that can be searched, and hands the code on to
 * the film fetched afterwards. ProductTitleOfEan sends the request, reads the first title out of
 * the JSON answer and strips edition words from it. EanSearch keeps the state between the steps
 * and needs them in order: SearchText stores the code, MarkHits ties it to the ids of the hits,
 * ApplyTo copies it to a fetched film. One mutex guards the host override, and each EanSearch has
 * its own for its code and hits.
 */
#include "online/BarcodeLookup.h"

#include "catalogue/Settings.h"
#include "online/HttpClient.h"
#include "texts/Texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <mutex>

namespace {

std::mutex g_hostMutex;
std::string g_hostOverride;

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // A character that is not white space exists here, so the backward search finds one too. For "
    // ab " first is 1 and the last position 2, which gives the length 2.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

std::string EanHost()
{
    {
        // The inner block ends the lock before the settings are read.
        std::lock_guard<std::mutex> lock(g_hostMutex);
        if (!g_hostOverride.empty())
            return g_hostOverride;
    }
    const std::string host = Settings().GetGlobalString(kHostKeyEan, "");
    return host.empty() ? kDefaultEanHost : host;
}

void SetEanHostOverride(const std::string& host)
{
    std::lock_guard<std::mutex> lock(g_hostMutex);
    g_hostOverride = host;
}

bool IsEanQuery(const std::string& text)
{
    const std::string t = Trimmed(text);
    // Only the length and the ASCII digits are tested; the check digit is not verified.
    return t.size() == 13 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string EanLookupPath(const std::string& ean)
{
    return "prod/trial/lookup?upc=" + Trimmed(ean);
}

bool ReadProductTitle(const std::string& answer, std::string& title)
{
    title.clear();
    // fromRawData does not copy the bytes, so answer has to stay unchanged until the parsing is
    // done.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(answer.data(),
                                                                              static_cast<qsizetype>(answer.size())));
    if (!doc.isObject())
        return false;
    // A missing "items", or one that is no array, gives an empty array, and the function ends with
    // false.
    for (const QJsonValue item : doc.object().value("items").toArray()) {
        const QString text = item.toObject().value("title").toString().trimmed();
        if (!text.isEmpty()) {
            title = text.toStdString();
            return true;
        }
    }
    return false;
}

std::string CleanProductTitle(std::string title)
{
    QString t = QString::fromStdString(title);
    // Bracketed parts name the edition, the medium or the year.
    static const QRegularExpression brackets(R"(\[[^\]]*\]?|\([^)]*\)?|\{[^}]*\}?)");
    // The closing bracket is optional, so a title cut off inside a bracket loses the rest: "Heat
    // (1995" becomes "Heat". The space put in keeps the neighbouring words apart.
    t.replace(brackets, " ");
    static const QRegularExpression words(
        R"((?<![\w'])(?:)"
        R"((?:\w+['’]?s |special |limited |collector['’]?s |deluxe |extended |ultimate |anniversary |)"
        R"(platinum |definitive |premium |remastered |uncut |kinofassung |\d+[- ]?(?:disc|disk) |)"
        R"(two[- ]disc |steelbook |digital |)"
        R"()(?:edition|ed\.|version)|)"
        R"(director['’]?s cut|unrated|uncut|digibook|steelbook|box ?set|)"
        R"(\d+[- ]?(?:disc|disk)s?(?: set)?|)"
        R"(4k(?: ultra hd)?|ultra hd|uhd|hd[- ]dvd|blu[- ]?ray(?: disc)?|dvd|bd|3d|)"
        R"(widescreen|full ?screen|digital copy|region \w+|ntsc|pal)(?![\w']))",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // The pattern matches whole words only, so "bd" inside a longer word stays.
    t.replace(words, " ");
    // Joining signs left between or after the removed words.
    static const QRegularExpression joins(R"((?:\s*[-+/|:,;&]\s*)+(?=\s*$)|^\s*(?:[-+/|:,;&]\s*)+)");
    static const QRegularExpression inner(R"(\s+[-+/|&]\s*(?=[-+/|&]|$))");
    t = t.simplified();
    // Removing one sign can bring another to the end, hence the repeated passes. "Heat - Blu-ray"
    // arrives here as "Heat -" and leaves as "Heat".
    for (int i = 0; i < 3; ++i) {
        t.replace(inner, "");
        t.replace(joins, "");
        t = t.simplified();
    }
    return t.toStdString();
}

bool ProductTitleOfEan(const std::string& ean, std::string& title, std::string* error)
{
    title.clear();
    HttpAnswer answer;
    if (!HttpGet(EanHost(), EanLookupPath(ean), HttpRequestOptions{}, answer)) {
        // The lookup answers an unknown code with 404 on some servers and with an empty
        // item list on others; both mean "not found".
        if (answer.status == 404 || answer.status == 400) {
            if (error)
                *error = FormatText(61765, Trimmed(ean));
        } else if (error) {
            *error = answer.status == 0 ? LoadText(61766) : FormatText(61767, answer.status);
        }
        return false;
    }
    std::string product;
    if (ReadProductTitle(answer.body, product))
        title = CleanProductTitle(product);
    // Also catches a title made of edition words alone: "DVD" is cleaned to nothing.
    if (title.empty()) {
        if (error)
            *error = FormatText(61765, Trimmed(ean));
        return false;
    }
    return true;
}

bool EanSearch::SearchText(const std::string& query, std::string& text, std::string* error)
{
    std::string ean;
    text = query;
    if (IsEanQuery(query)) {
        ean = query.substr(query.find_first_not_of(" \t"), 13);
        if (!ProductTitleOfEan(ean, text, error))
            return false;
    }
    // Locked only after the lookup, so other threads do not wait for the network. A failed lookup
    // has returned already and leaves the earlier code in place; an ordinary query stores an empty
    // one.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ean = ean;
    return true;
}

void EanSearch::MarkHits(OnlineResultList& results)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Ids of an earlier search must not pass their code to a film of this one.
    m_eanOfHits.clear();
    for (int i = 0; i < results.count; ++i) {
        OnlineFilm& hit = results.entries[static_cast<size_t>(i)];
        hit.ean = m_ean;
        if (!m_ean.empty())
            m_eanOfHits[hit.id] = m_ean;
    }
}

void EanSearch::ApplyTo(uint32_t id, OnlineFilm& entry) const
{
    // An id that is not among the marked hits leaves the entry's code as it is.
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_eanOfHits.find(id);
    if (it != m_eanOfHits.end())
        entry.ean = it->second;
}
