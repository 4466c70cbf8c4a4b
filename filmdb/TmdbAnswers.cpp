/*
 * Registers four GET routes on the server and answers them with JSON built from catalogue films,
 * or with a painted JPEG. The three API routes first call Authorised, which writes the 401 answer
 * itself, so a handler has only to return when it gives false. A client follows the answers in
 * turn: the configuration gives the picture base address, search gives ids and poster paths, and
 * those lead to the film and poster routes. The helpers turn a film into JSON values and keep no
 * state between requests, apart from constant tables.
 */
#include "filmdb/TmdbAnswers.h"

#include "filmdb/CoverPainter.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <vector>

namespace {

// Both the slice of results and total_pages are computed from this value, so they stay in step
// when it changes.
constexpr size_t kPageSize = 20;

// The name points to a string literal, so entries can be copied freely.
struct TmdbGenre
{
    int id;
    const char* name;
};

// The data set's genres as TMDb's genre ids with their English names.
std::vector<TmdbGenre> GenresOf(const std::string& genre)
{
    // Built once on the first call and only read afterwards, which suits handlers running on
    // several server threads. The keys must match the catalogue's genre text exactly, including
    // case and slashes. "Romantic Comedy" yields two genres, so callers have to loop over the
    // result.
    static const std::map<std::string, std::vector<TmdbGenre>> genres = {
        {"Drama", {{18, "Drama"}}},
        {"Comedy", {{35, "Comedy"}}},
        {"Action", {{28, "Action"}}},
        {"Adventure", {{12, "Adventure"}}},
        {"Thriller/Suspense", {{53, "Thriller"}}},
        {"Horror", {{27, "Horror"}}},
        {"Romantic Comedy", {{10749, "Romance"}, {35, "Comedy"}}},
        {"Musical", {{10402, "Music"}}},
        {"Documentary", {{99, "Documentary"}}},
        {"Western", {{37, "Western"}}},
        {"Black Comedy", {{35, "Comedy"}}},
        {"Concert/Performance", {{10402, "Music"}}},
    };
    // An unknown or empty genre gives an empty list, which ends up as an empty array in the
    // answer.
    const auto it = genres.find(genre);
    return it == genres.end() ? std::vector<TmdbGenre>{} : it->second;
}

// The German certification of an MPAA rating, as the German database's stand-in gives it.
std::string FskOf(const std::string& mpaa)
{
    static const std::map<std::string, std::string> fsk = {
        {"G", "0"}, {"PG", "6"}, {"PG-13", "12"}, {"R", "16"}, {"NC-17", "18"}};
    // A rating outside the table gives an empty text, which Film takes as a sign to leave out the
    // German entry.
    const auto it = fsk.find(mpaa);
    return it == fsk.end() ? std::string() : it->second;
}

// The text must be UTF-8, as fromStdString decodes it that way.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The catalogue knows only the year, so the date is set to 1 January: 1999 becomes "1999-01-01".
// Year 0 means unknown and gives an empty text.
std::string ReleaseDate(const CatalogueFilm& f)
{
    return f.year ? std::to_string(f.year) + "-01-01" : std::string();
}

// An unknown year is sent as an empty string, not as null, so the field keeps its string type.
QJsonValue ReleaseDateValue(const CatalogueFilm& f)
{
    return f.year ? QJsonValue(Q(ReleaseDate(f))) : QJsonValue(QString());
}

// The leading slash is needed because clients join base address, size and this path: "/t/p/" +
// "w500" + "/12.jpg" is what the poster route matches for film 12.
QJsonValue PosterPath(const CatalogueFilm& f)
{
    return Q("/" + std::to_string(f.id) + ".jpg");
}

// A short text about the film in the request's language.
std::string Overview(const CatalogueFilm& f, const std::string& language)
{
    const std::string by = f.director.empty() ? std::string() : f.director;
    const std::string year = f.year ? std::to_string(f.year) : std::string();
    // Comparing only the beginning accepts "de" as well as "de-DE". Missing director or year drops
    // the whole phrase around it, so a film with neither gives just its title and a full stop.
    if (language.starts_with("de"))
        return f.title + (by.empty() ? "" : " von " + by) + (year.empty() ? "" : " aus dem Jahr " + year) +
               ".";
    if (language.starts_with("fr"))
        return f.title + (by.empty() ? "" : " de " + by) + (year.empty() ? "" : ", sorti en " + year) + ".";
    // Every other language, and a request without one, gets the English text.
    return f.title + (by.empty() ? "" : " by " + by) + (year.empty() ? "" : ", released in " + year) + ".";
}

std::string Json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// The HTTP status and the code in the body are separate numbers: an unknown film is sent with
// status 404 and code 34.
void Error(httplib::Response& res, int status, int code, const char* message)
{
    res.status = status;
    res.set_content(Json({{"success", false}, {"status_code", code}, {"status_message", message}}),
                    "application/json;charset=utf-8");
}

// A request with a key TMDb would accept; else the 401 answer is set.
bool Authorised(const httplib::Request& req, httplib::Response& res)
{
    const std::string key = req.get_param_value("api_key");
    const std::string authorization = req.get_header_value("Authorization");
    // The 7 is the length of "Bearer " with its space. Another scheme leaves the token empty, as
    // if no header had been sent.
    const std::string token = authorization.starts_with("Bearer ") ? authorization.substr(7) : std::string();
    if ((key.empty() && token.empty()) || key == std::string(32, '0') || token == "refused") {
        Error(res, 401, 7, "Invalid API key: You must be granted a valid key.");
        return false;
    }
    return true;
}

std::string HostOf(const httplib::Request& req)
{
    const std::string host = req.get_header_value("Host");
    // The header's text goes into the picture addresses of the answer, so one character outside
    // this set discards all of it. Colon and brackets are allowed for ports and IPv6 addresses.
    // The cast is needed because isalnum is undefined for negative char values.
    for (char c : host)
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '.' || c == ':' || c == '-' || c == '[' ||
              c == ']'))
            return "127.0.0.1";
    return host.empty() ? "127.0.0.1" : host;
}

// Search results carry bare genre ids, whereas Film sends each id with its name.
QJsonObject SearchHit(const CatalogueFilm& f, const std::string& language)
{
    QJsonArray genreIds;
    for (const TmdbGenre& g : GenresOf(f.genre))
        genreIds.append(g.id);
    // The id is cast because QJsonValue has no constructor for unsigned integers and the call
    // would be ambiguous.
    return {{"adult", false},
            {"id", static_cast<qint64>(f.id)},
            {"title", Q(f.title)},
            {"original_title", Q(f.title)},
            {"original_language", "en"},
            {"release_date", ReleaseDateValue(f)},
            {"overview", Q(Overview(f, language))},
            {"poster_path", PosterPath(f)},
            {"genre_ids", genreIds}};
}

// Credits and release dates are part of every film answer, whether or not the request asks for
// them.
QJsonObject Film(const CatalogueFilm& f, const std::string& language)
{
    QJsonArray genres;
    for (const TmdbGenre& g : GenresOf(f.genre))
        genres.append(QJsonObject{{"id", g.id}, {"name", g.name}});
    QJsonArray crew;
    if (!f.director.empty())
        crew.append(QJsonObject{{"name", Q(f.director)}, {"job", "Director"}, {"department", "Directing"}});
    QJsonArray countries;
    auto release = [](const std::string& certification) {
        return QJsonArray{QJsonObject{{"certification", Q(certification)}, {"type", 3}}};
    };
    // The two countries are decided separately: "PG-13" gives US "PG-13" and DE "12", while a
    // rating unknown to FskOf gives the US entry alone.
    if (!f.mpaa.empty())
        countries.append(QJsonObject{{"iso_3166_1", "US"}, {"release_dates", release(f.mpaa)}});
    if (!FskOf(f.mpaa).empty())
        countries.append(QJsonObject{{"iso_3166_1", "DE"}, {"release_dates", release(FskOf(f.mpaa))}});
    // A running time of 0 means unknown and is sent as null.
    return {{"id", static_cast<qint64>(f.id)},
            {"title", Q(f.title)},
            {"original_title", Q(f.title)},
            {"release_date", ReleaseDateValue(f)},
            {"runtime", f.runningTime ? QJsonValue(f.runningTime) : QJsonValue()},
            {"overview", Q(Overview(f, language))},
            {"poster_path", PosterPath(f)},
            {"genres", genres},
            {"spoken_languages",
             QJsonArray{QJsonObject{{"english_name", "English"}, {"iso_639_1", "en"}, {"name", "English"}}}},
            {"credits", QJsonObject{{"cast", QJsonArray()}, {"crew", crew}}},
            {"release_dates", QJsonObject{{"results", countries}}}};
}

} // namespace

// The handlers keep a reference to the catalogue, so it must live as long as the server can answer
// requests.
void AddTmdbAnswers(httplib::Server& server, const FilmCatalogue& catalogue)
{
    server.Get("/3/configuration", [](const httplib::Request& req, httplib::Response& res) {
        if (!Authorised(req, res))
            return;
        const QString base = Q("http://" + HostOf(req) + "/t/p/");
        res.set_content(
            Json({{"images", QJsonObject{{"base_url", base},
                                         {"secure_base_url", base},
                                         {"poster_sizes", QJsonArray{"w92", "w500", "original"}}}}}),
            "application/json;charset=utf-8");
    });
    server.Get("/3/search/movie", [&catalogue](const httplib::Request& req, httplib::Response& res) {
        if (!Authorised(req, res))
            return;
        // The search is repeated for each page and fetches far more than a page, because the
        // totals below are counted from it. They therefore never exceed 10000.
        const std::vector<const CatalogueFilm*> found = catalogue.Search(req.get_param_value("query"), 10000);
        // A missing or non-numeric page reads as 0 and is raised to 1, as are negative ones.
        const long page = std::max(1L, std::strtol(req.get_param_value("page").c_str(), nullptr, 10));
        QJsonArray results;
        // With 45 hits, page 2 covers indexes 20 to 39 and page 3 covers 40 to 44; page 4 starts
        // past the end and stays empty.
        for (size_t i = static_cast<size_t>(page - 1) * kPageSize;
             i < found.size() && i < static_cast<size_t>(page) * kPageSize; ++i)
            results.append(SearchHit(*found[i], req.get_param_value("language")));
        // Adding one less than the page size rounds the page count up: 45 hits give 64 / 20 = 3
        // pages, and no hits give 0.
        res.set_content(
            Json({{"page", static_cast<qint64>(page)},
                  {"results", results},
                  {"total_pages", static_cast<qint64>((found.size() + kPageSize - 1) / kPageSize)},
                  {"total_results", static_cast<qint64>(found.size())}}),
            "application/json;charset=utf-8");
    });
    server.Get(R"(/3/movie/(\d+))", [&catalogue](const httplib::Request& req, httplib::Response& res) {
        if (!Authorised(req, res))
            return;
        const CatalogueFilm* film =
            catalogue.Find(static_cast<uint32_t>(std::strtoul(req.matches[1].str().c_str(), nullptr, 10)));
        if (!film) {
            Error(res, 404, 34, "The resource you requested could not be found.");
            return;
        }
        res.set_content(Json(Film(*film, req.get_param_value("language"))), "application/json;charset=utf-8");
    });
    // Posters are sent without asking for a key, unlike the API routes.
    server.Get(R"(/t/p/(w500|original)/(\d+)\.jpg)", [&catalogue](const httplib::Request& req,
                                                                  httplib::Response& res) {
        const CatalogueFilm* film =
            catalogue.Find(static_cast<uint32_t>(std::strtoul(req.matches[2].str().c_str(), nullptr, 10)));
        if (!film) {
            res.status = 404;
            return;
        }
        // Both sizes keep the same 5:7 shape.
        const bool big = req.matches[1].str() == "original";
        res.set_content(PaintCover(*film, big ? 1000 : 500, big ? 1400 : 700), "image/jpeg");
    });
}
