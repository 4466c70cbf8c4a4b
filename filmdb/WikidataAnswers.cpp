/*
 * Answers entity searches, entity lookups, picture information, picture redirects and barcode
 * lookups from the catalogue. Items are not stored: the number of an item alone tells what it is,
 * with films below kDirectorBase, directors above it and fixed genre, rating and language items
 * higher still. A search returns item ids, a lookup turns these into labels and claims, and the
 * claims name further items that a client looks up the same way. The poster name in a film's
 * claims leads back to the film through FilmOfPoster, which both the picture information and the
 * redirect use.
 */
#include "filmdb/WikidataAnswers.h"

#include "platform/TextCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>

namespace {

// Film ids must stay below this value, because Entities uses it as the border between films and
// directors. The director of film 12 is 100000012. As the number comes from the film, a director
// of two films has two items.
constexpr uint32_t kDirectorBase = 100000000;
// Shared by the language table and the language claim of each film, so that the claimed item can
// be looked up.
constexpr uint32_t kLanguageEnglish = 230000001;

// Labels are pointers to literals, which lets the tables be compile-time constants. The English
// label comes first here, while LanguageValues takes German, French, English, so calls must pass
// the members by name.
struct FixedItem
{
    uint32_t id;
    const char* en;
    const char* de;
    const char* fr;
};

// Genre items as Wikidata labels them: mostly "... film", some without.
constexpr FixedItem kGenres[] = {
    {200000001, "drama film", "Filmdrama", "film dramatique"},
    {200000002, "comedy film", "Filmkomödie", "film comique"},
    {200000003, "action film", "Actionfilm", "film d'action"},
    {200000004, "adventure film", "Abenteuerfilm", "film d'aventures"},
    {200000005, "thriller film", "Thriller", "thriller"},
    {200000006, "horror film", "Horrorfilm", "film d'horreur"},
    {200000007, "romance film", "Liebesfilm", "film romantique"},
    {200000008, "musical film", "Musikfilm", "film musical"},
    {200000009, "documentary film", "Dokumentarfilm", "film documentaire"},
    {200000010, "Western film", "Western", "western"},
    {200000011, "black comedy film", "schwarze Komödie", "comédie noire"},
    {200000012, "concert film", "Konzertfilm", "film de concert"},
};

// Rating items, labelled as Wikidata labels them in English.
constexpr FixedItem kRatings[] = {
    {210000001, "G", "G", "G"},         {210000002, "PG", "PG", "PG"},
    {210000003, "PG-13", "PG-13", "PG-13"}, {210000004, "R", "R", "R"},
    {210000005, "NC-17", "NC-17", "NC-17"}, {220000001, "FSK 0", "FSK 0", "FSK 0"},
    {220000002, "FSK 6", "FSK 6", "FSK 6"}, {220000003, "FSK 12", "FSK 12", "FSK 12"},
    {220000004, "FSK 16", "FSK 16", "FSK 16"}, {220000005, "FSK 18", "FSK 18", "FSK 18"},
};

constexpr FixedItem kLanguages[] = {{kLanguageEnglish, "English", "Englisch", "anglais"}};

// The genre items of the data set's genres.
std::vector<uint32_t> GenreItems(const std::string& genre)
{
    // Each id here needs an entry in kGenres, or looking up a film's genre would report it as
    // missing. The mixed genres give two items, the more specific one first: "Black Comedy"
    // becomes 200000011 and 200000002.
    static const std::map<std::string, std::vector<uint32_t>> items = {
        {"Drama", {200000001}},
        {"Comedy", {200000002}},
        {"Action", {200000003}},
        {"Adventure", {200000004}},
        {"Thriller/Suspense", {200000005}},
        {"Horror", {200000006}},
        {"Romantic Comedy", {200000007, 200000002}},
        {"Musical", {200000008}},
        {"Documentary", {200000009}},
        {"Western", {200000010}},
        {"Black Comedy", {200000011, 200000002}},
        {"Concert/Performance", {200000012}},
    };
    const auto it = items.find(genre);
    // An unknown genre gives an empty list, and FilmItem then leaves the genre claim out.
    return it == items.end() ? std::vector<uint32_t>{} : it->second;
}

// The MPA item of a rating and the FSK item the stand-in gives it.
uint32_t MpaItem(const std::string& mpaa)
{
    // The order of these ids matters: FskItem computes its result from them, so they must run
    // parallel to the FSK entries of kRatings.
    static const std::map<std::string, uint32_t> items = {
        {"G", 210000001}, {"PG", 210000002}, {"PG-13", 210000003}, {"R", 210000004}, {"NC-17", 210000005}};
    const auto it = items.find(mpaa);
    // 0 stands for no item, and no table uses it as an id.
    return it == items.end() ? 0 : it->second;
}

uint32_t FskItem(const std::string& mpaa)
{
    const uint32_t mpa = MpaItem(mpaa);
    // Moves the id from one rating block to the other, keeping its last digits: "PG-13" is
    // 210000003 and becomes 220000003, "FSK 12". No rating stays 0.
    return mpa ? mpa - 210000000 + 220000000 : 0;
}

// The result points into the constant tables and so stays valid for the whole run. The caller must
// check for null, which any id outside the tables gives.
const FixedItem* FindFixed(uint32_t id)
{
    for (const FixedItem& i : kGenres)
        if (i.id == id)
            return &i;
    for (const FixedItem& i : kRatings)
        if (i.id == id)
            return &i;
    for (const FixedItem& i : kLanguages)
        if (i.id == id)
            return &i;
    return nullptr;
}

QString Qid(uint32_t id)
{
    return "Q" + QString::number(id);
}

// The type describes the shape of the value and the datatype the kind of property, and they can
// differ: a poster name is a "string" of datatype "commonsMedia".
QJsonObject Snak(const char* property, const QJsonValue& value, const char* type, const char* datatype)
{
    return QJsonObject{{"snaktype", "value"},
                       {"property", property},
                       {"datavalue", QJsonObject{{"value", value}, {"type", type}}},
                       {"datatype", datatype}};
}

// All statements have the same rank, so a client cannot use it to choose between several values,
// such as two publication dates.
QJsonObject Statement(const QJsonObject& snak)
{
    return QJsonObject{{"mainsnak", snak}, {"type", "statement"}, {"rank", "normal"}};
}

// A double holds every 32-bit id exactly, and the cast avoids an ambiguous QJsonValue constructor
// for the unsigned type.
QJsonObject ItemStatement(const char* property, uint32_t id)
{
    return Statement(Snak(property,
                          QJsonObject{{"entity-type", "item"}, {"numeric-id", static_cast<double>(id)}, {"id", Qid(id)}},
                          "wikibase-entityid", "wikibase-item"));
}

// The precision tells how much of the time text counts: FilmItem passes 9 for a year whose month
// and day are 00, and 11 for a full date.
QJsonObject TimeStatement(const QString& time, int precision)
{
    return Statement(Snak("P577",
                          QJsonObject{{"time", time},
                                      {"timezone", 0},
                                      {"before", 0},
                                      {"after", 0},
                                      {"precision", precision},
                                      {"calendarmodel", "http://www.wikidata.org/entity/Q1985727"}},
                          "time", "time"));
}

// Labels (or descriptions) in the asked languages of the three the stand-in has.
QJsonObject LanguageValues(const std::vector<std::string>& languages, const std::string& de, const std::string& fr,
                           const std::string& en)
{
    QJsonObject values;
    for (const std::string& l : languages) {
        // A language other than the three gives null and is left out of the answer without an
        // error, and so is an empty text. The result can therefore be an empty object.
        const std::string* text = l == "de" ? &de : l == "fr" ? &fr : l == "en" ? &en : nullptr;
        if (text && !text->empty())
            values.insert(QString::fromStdString(l),
                          QJsonObject{{"language", QString::fromStdString(l)}, {"value", QString::fromStdString(*text)}});
    }
    return values;
}

// The one place that decides whether a film has a poster. FilmItem and FilmOfPoster both ask it,
// so a film without a poster claim has no picture answer either: film 12 gives "Film 12
// poster.jpg", film 10 an empty text.
std::string PosterName(const CatalogueFilm& f)
{
    return f.id % 5 == 0 ? std::string() : "Film " + std::to_string(f.id) + " poster.jpg";
}

// FilmDescriptions fills this by position, so the order of the members must not change on its own.
struct Descriptions
{
    std::string de, fr, en;
};

// A film of 1999 by X gives "Film von 1999 von X", "film sorti en 1999 réalisé par X" and "1999
// film by X". Without year and director only the bare word is left.
Descriptions FilmDescriptions(const CatalogueFilm& f)
{
    Descriptions d{"Film", "film", "film"};
    if (f.year) {
        d.de += " von " + std::to_string(f.year);
        d.fr += " sorti en " + std::to_string(f.year);
        // English puts the year in front, so the text is replaced here and not extended. This has
        // to happen before the director is added, or the director would be lost.
        d.en = std::to_string(f.year) + " film";
    }
    if (!f.director.empty()) {
        d.de += " von " + f.director;
        d.fr += " réalisé par " + f.director;
        d.en += " by " + f.director;
    }
    return d;
}

// The three flags choose the parts of the item; type and id are present in any case.
QJsonObject FilmItem(const CatalogueFilm& f, const std::vector<std::string>& languages, bool labels,
                     bool descriptions, bool claims)
{
    QJsonObject item{{"type", "item"}, {"id", Qid(f.id)}};
    // The catalogue has one title for a film, so it serves as the label in all three languages.
    if (labels)
        item.insert("labels", LanguageValues(languages, f.title, f.title, f.title));
    if (descriptions) {
        const Descriptions d = FilmDescriptions(f);
        item.insert("descriptions", LanguageValues(languages, d.de, d.fr, d.en));
    }
    if (!claims)
        return item;
    QJsonObject c;
    // Documentaries are given a different class item from all other films, so a client that tests
    // for a single class would miss some.
    c.insert("P31", QJsonArray{ItemStatement("P31", f.genre == "Documentary" ? 93204 : 11424)});
    c.insert("P1476", QJsonArray{Statement(Snak("P1476",
                                                 QJsonObject{{"text", QString::fromStdString(f.title)}, {"language", "en"}},
                                                 "monolingualtext", "monolingualtext"))});
    // Year 0 means unknown and leaves out the whole property.
    if (f.year) {
        // The first publication as a year only, a later one with its day.
        QJsonArray dates{TimeStatement(QString("+%1-00-00T00:00:00Z").arg(f.year), 9)};
        // Films with an even id get a second date in the following year, placed first. Film 12 of
        // 1999 lists 15 March 2000 before 1999, so the first entry is not the earliest and a
        // client has to compare them.
        if (f.id % 2 == 0)
            dates.prepend(TimeStatement(QString("+%1-03-15T00:00:00Z").arg(f.year + 1), 11));
        c.insert("P577", dates);
    }
    // The amount is a text with a leading plus sign, such as "+120", not a JSON number.
    if (f.runningTime)
        c.insert("P2047", QJsonArray{Statement(
                              Snak("P2047",
                                   QJsonObject{{"amount", "+" + QString::number(f.runningTime)},
                                               {"unit", "http://www.wikidata.org/entity/Q7727"}},
                                   "quantity", "quantity"))});
    // The director's number is derived from the film's id; Entities subtracts the base again to
    // find the name.
    if (!f.director.empty())
        c.insert("P57", QJsonArray{ItemStatement("P57", kDirectorBase + f.id)});
    QJsonArray genres;
    for (uint32_t g : GenreItems(f.genre))
        genres.append(ItemStatement("P136", g));
    // A property without values is left out instead of being sent as an empty array.
    if (!genres.isEmpty())
        c.insert("P136", genres);
    c.insert("P364", QJsonArray{ItemStatement("P364", kLanguageEnglish)});
    // One test is enough for both ratings, because FskItem gives an item exactly when MpaItem
    // does.
    if (const uint32_t mpa = MpaItem(f.mpaa)) {
        c.insert("P1657", QJsonArray{ItemStatement("P1657", mpa)});
        c.insert("P1981", QJsonArray{ItemStatement("P1981", FskItem(f.mpaa))});
    }
    const std::string poster = PosterName(f);
    if (!poster.empty())
        c.insert("P3383", QJsonArray{Statement(Snak("P3383", QString::fromStdString(poster), "string", "commonsMedia"))});
    item.insert("claims", c);
    return item;
}

// Empty parts are dropped: "Q1||Q2|" gives Q1 and Q2, and an empty text gives no parts, which
// Entities uses to detect missing languages.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // The comparison includes the end of the text: after a closing separator one more round runs,
    // finds nothing to add and moves start past the end.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Returns 0 for everything that is not an item id, which works because no item has that number.
uint32_t NumberOfId(const std::string& id)
{
    // Eleven characters are the Q and ten digits, as many as the largest 32-bit number needs.
    if (id.size() < 2 || id[0] != 'Q' || id.size() > 11)
        return 0;
    char* end = nullptr;
    const unsigned long v = std::strtoul(id.c_str() + 1, &end, 10);
    // The end pointer rejects trailing text such as "Q12x". Where unsigned long has 64 bits, the
    // range test keeps ten-digit numbers above the 32-bit limit from being cut to another id.
    return *end == 0 && v <= UINT32_MAX ? static_cast<uint32_t>(v) : 0;
}

std::string Json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

std::string Entities(const FilmCatalogue& catalogue, const httplib::Request& req)
{
    std::vector<std::string> languages = Split(req.get_param_value("languages"), '|');
    // Without a language list the answer has all three languages.
    if (languages.empty())
        languages = {"de", "fr", "en"};
    const std::string props = req.get_param_value("props");
    // A request without props gets every part; otherwise a part is sent when its name occurs in
    // the text, as in "labels|claims".
    const bool all = props.empty();
    const bool labels = all || props.find("labels") != std::string::npos;
    const bool descriptions = all || props.find("descriptions") != std::string::npos;
    const bool claims = all || props.find("claims") != std::string::npos;
    QJsonObject entities;
    // Each requested id gets an entry under the text the client sent. An id given twice ends up as
    // one entry, since insert replaces the earlier one.
    for (const std::string& id : Split(req.get_param_value("ids"), '|')) {
        const uint32_t n = NumberOfId(id);
        const QString key = QString::fromStdString(id);
        // A number in the film range without a film falls through the checks below and is reported
        // as missing.
        if (n > 0 && n < kDirectorBase) {
            if (const CatalogueFilm* f = catalogue.Find(n)) {
                entities.insert(key, FilmItem(*f, languages, labels, descriptions, claims));
                continue;
            }
        }
        // The comparison comes first because the subtraction would wrap around for smaller
        // numbers. Fixed items pass it too: 200000001 asks for film 100000001, which is not found
        // as long as film ids stay below kDirectorBase. A film with that id would hide the genre.
        const CatalogueFilm* directed = n > kDirectorBase ? catalogue.Find(n - kDirectorBase) : nullptr;
        // A film without a director has no director item, so its number is reported as missing.
        if (directed && !directed->director.empty()) {
            QJsonObject item{{"type", "item"}, {"id", key}};
            // Director and fixed items have only labels to offer, so a request for claims alone
            // gets just their type and id.
            if (labels)
                item.insert("labels", LanguageValues(languages, directed->director, directed->director,
                                                     directed->director));
            entities.insert(key, item);
            continue;
        }
        if (const FixedItem* fixed = FindFixed(n)) {
            QJsonObject item{{"type", "item"}, {"id", key}};
            if (labels)
                item.insert("labels", LanguageValues(languages, fixed->de, fixed->fr, fixed->en));
            entities.insert(key, item);
            continue;
        }
        // Unknown and malformed ids do not fail the request; the other ids are still answered.
        entities.insert(key, QJsonObject{{"id", key}, {"missing", ""}});
    }
    return Json(QJsonObject{{"entities", entities}, {"success", 1}});
}

std::string SearchEntities(const FilmCatalogue& catalogue, const httplib::Request& req)
{
    const std::string query = DecodeText(req.get_param_value("search"));
    size_t limit = 7;
    // Without a limit 7 hits are sent. Otherwise the number is forced into 1 to 50: "0" and "abc"
    // give 1, "500" gives 50.
    if (req.has_param("limit"))
        limit = std::clamp<size_t>(std::strtoul(req.get_param_value("limit").c_str(), nullptr, 10), 1, 50);
    std::string language = req.get_param_value("language");
    // Other languages fall back to English, and the match part of each hit then names "en" too.
    if (language != "de" && language != "fr")
        language = "en";
    QJsonArray hits;
    // Appends one hit for a film or a person. The page id is derived from the item id, so
    // different items keep different page ids.
    auto hit = [&](uint32_t id, const std::string& label, const std::string& description) {
        const QString q = Qid(id);
        hits.append(QJsonObject{{"id", q},
                                {"title", q},
                                {"pageid", static_cast<double>(id) + 1000},
                                {"label", QString::fromStdString(label)},
                                {"description", QString::fromStdString(description)},
                                {"match", QJsonObject{{"type", "label"},
                                                      {"language", QString::fromStdString(language)},
                                                      {"text", QString::fromStdString(label)}}}});
    };
    const std::vector<const CatalogueFilm*> films = catalogue.Search(query, limit);
    // The number of hits is checked as well as the number of films, because the director takes one
    // place. With a limit of 7 and enough films, the answer holds the first film, its director and
    // five more films.
    for (size_t i = 0; i < films.size() && hits.size() < static_cast<qsizetype>(limit); ++i) {
        const Descriptions d = FilmDescriptions(*films[i]);
        hit(films[i]->id, films[i]->title, language == "de" ? d.de : language == "fr" ? d.fr : d.en);
        // A person among the hits, as Wikidata finds more than films.
        if (i == 0 && !films[0]->director.empty() && hits.size() < static_cast<qsizetype>(limit))
            hit(kDirectorBase + films[0]->id, films[0]->director, "film director");
    }
    return Json(QJsonObject{{"searchinfo", QJsonObject{{"search", QString::fromStdString(query)}}},
                            {"search", hits},
                            {"success", 1}});
}

// The film of a poster file name ("Film 12 poster.jpg", "File:Film_12_poster.jpg").
const CatalogueFilm* FilmOfPoster(const FilmCatalogue& catalogue, const std::string& name)
{
    // Compiled once, as building a regex is costly. At most nine digits are accepted, so the
    // number always fits into 32 bits.
    static const std::regex pattern(R"((?:File:)?Film[ _](\d{1,9})[ _]poster\.jpg)");
    std::smatch m;
    if (!std::regex_match(name, m, pattern))
        return nullptr;
    const CatalogueFilm* f = catalogue.Find(static_cast<uint32_t>(std::strtoul(m[1].str().c_str(), nullptr, 10)));
    // A well-formed name is not enough: "Film 10 poster.jpg" gives null because film 10 has no
    // poster. Callers treat this like an unknown film.
    return f && !PosterName(*f).empty() ? f : nullptr;
}

std::string ImageInfo(const FilmCatalogue& catalogue, const httplib::Request& req)
{
    const std::string title = req.get_param_value("titles");
    const CatalogueFilm* f = FilmOfPoster(catalogue, title);
    QJsonObject page{{"ns", 6}, {"title", QString::fromStdString(title)}};
    // An unknown file is a normal answer here, not an error: its page stands under the key "-1"
    // and is marked as missing.
    if (!f) {
        page.insert("missing", "");
        return Json(QJsonObject{{"batchcomplete", ""}, {"query", QJsonObject{{"pages", QJsonObject{{"-1", page}}}}}});
    }
    page.insert("imagerepository", "local");
    // The artist is HTML, with a link around the name and an ampersand written as an entity, so a
    // client has to remove tags and decode entities to show it. Films without a distributor get
    // "Friends" in its place.
    const QString artist = QString::fromStdString(
        "<a href=\"//commons.wikimedia.org/wiki/User:Filmdb\" title=\"User:Filmdb\">Filmdb &amp; " +
        (f->distributor.empty() ? std::string("Friends") : f->distributor) + "</a>");
    page.insert("imageinfo",
                QJsonArray{QJsonObject{{"extmetadata",
                                        QJsonObject{{"Artist", QJsonObject{{"value", artist}, {"source", "commons-desc-page"}}},
                                                    {"LicenseShortName",
                                                     QJsonObject{{"value", "CC BY-SA 4.0"}, {"source", "commons-desc-page"}}}}}}});
    // The page's key is the film id moved up by 5000000, so film 12 is page 5000012.
    return Json(QJsonObject{
        {"batchcomplete", ""},
        {"query", QJsonObject{{"pages", QJsonObject{{QString::number(f->id + 5000000), page}}}}}});
}

} // namespace

void AddWikidataAnswers(httplib::Server& server, const FilmCatalogue& catalogue)
{
    server.Get("/w/api.php", [&catalogue](const httplib::Request& req, httplib::Response& res) {
        // Entity requests and picture information share this path, and only the action tells them
        // apart. Each "query" is answered as picture information. An unknown action is reported in
        // the JSON body, while the HTTP status is not set to an error.
        const std::string action = req.get_param_value("action");
        std::string body;
        if (action == "wbsearchentities")
            body = SearchEntities(catalogue, req);
        else if (action == "wbgetentities")
            body = Entities(catalogue, req);
        else if (action == "query")
            body = ImageInfo(catalogue, req);
        else
            body = Json(QJsonObject{
                {"error", QJsonObject{{"code", "badvalue"}, {"info", "Unrecognized value for parameter \"action\"."}}}});
        res.set_content(body, "application/json; charset=utf-8");
    });
    // Commons sends the picture (or its thumbnail) from another address.
    server.Get(R"(/wiki/Special:FilePath/(.+))", [&catalogue](const httplib::Request& req, httplib::Response& res) {
        const CatalogueFilm* f = FilmOfPoster(catalogue, req.matches[1].str());
        if (!f) {
            res.status = 404;
            res.set_content("<html><body>No file by this name exists.</body></html>", "text/html");
            return;
        }
        // Only the presence of width counts, not its value: with it film 12 leads to
        // "/covers/12.jpg", without it to "/covers/12-big.jpg". The same server must therefore
        // also answer the "/covers/" addresses.
        res.set_redirect("/covers/" + std::to_string(f->id) + (req.has_param("width") ? ".jpg" : "-big.jpg"));
    });
    server.Get("/prod/trial/lookup", [&catalogue](const httplib::Request& req, httplib::Response& res) {
        const std::string upc = req.get_param_value("upc");
        // Accepts 12 to 14 digits and nothing else; an empty or missing code fails the length
        // test.
        if (upc.size() < 12 || upc.size() > 14 || upc.find_first_not_of("0123456789") != std::string::npos) {
            res.status = 400;
            res.set_content(R"({"code":"INVALID_UPC","message":"Not a valid UPC code."})", "application/json");
            return;
        }
        QJsonArray items;
        // The limit of 1 means the loop runs once or not at all. A code without a film is answered
        // with "OK" and a total of 0.
        for (const CatalogueFilm* f : catalogue.Search(upc, 1)) {
            // The medium is made up from the film: an even id from 2006 on is a Blu-ray, so film
            // 12 of 2008 gets " [Blu-ray]", while film 13 or a film of 1999 gets " (DVD)". Clients
            // thus see titles with an addition they have to remove.
            const bool bluRay = f->year >= 2006 && f->id % 2 == 0;
            items.append(QJsonObject{{"ean", QString::fromStdString(f->ean)},
                                     {"title", QString::fromStdString(f->title + (bluRay ? " [Blu-ray]" : " (DVD)"))},
                                     {"brand", QString::fromStdString(f->distributor)}});
        }
        res.set_content(Json(QJsonObject{{"code", "OK"}, {"total", items.size()}, {"offset", 0}, {"items", items}}),
                        "application/json");
    });
}
