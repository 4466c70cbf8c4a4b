#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/PersonList.h"
#include "catalogue/Settings.h"
#include "online/FilmDatabase.h"
#include "online/FilmDbServer.h"
#include "online/FilmProvider.h"
#include "online/HttpClient.h"
#include "online/RawServer.h"
#include "online/Takeover.h"
#include "online/BarcodeLookup.h"
#include "online/Tmdb.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"
#include "texts/Language.h"
#include "texts/Texts.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <QImage>

namespace {

const std::string kData = std::string(FLIMO_SOURCE_DIR) + "/tests/online/data/tmdb/";
const std::string kApiKey = "0123456789abcdef0123456789ABCDEF";

std::string Recorded(const std::string& name)
{
    return TempFolder::read(kData + name);
}

TEST(TmdbReader, SearchHitsKeepTitleOriginalTitleAndYear)
{
    auto results = std::make_unique<OnlineResultList>();
    int pages = -1;
    ASSERT_TRUE(ReadTmdbSearch(Recorded("search-fight-club.json"), *results, &pages));
    EXPECT_EQ(pages, 1);
    ASSERT_EQ(results->count, 2); // the hit without an id is passed over
    const OnlineFilm& first = results->entries[0];
    EXPECT_EQ(first.id, 550u);
    EXPECT_EQ(first.source, kSourceTmdb);
    EXPECT_EQ(first.title, "Fight Club");
    EXPECT_EQ(first.originalTitle, ""); // the same as the title
    EXPECT_EQ(first.year, 1999);
    const OnlineFilm& second = results->entries[1];
    EXPECT_EQ(second.originalTitle, "ファイト・クラブ");
    EXPECT_EQ(second.year, 0);

    ASSERT_TRUE(ReadTmdbSearch(Recorded("search-empty.json"), *results, &pages));
    EXPECT_EQ(results->count, 2); // a page appends
    EXPECT_EQ(pages, 0);
    EXPECT_FALSE(ReadTmdbSearch("<html>502 Bad Gateway</html>", *results, &pages));
    EXPECT_FALSE(ReadTmdbSearch(Recorded("error-401.json").substr(0, 20), *results, &pages));
}

TEST(TmdbReader, FilmAnswers)
{
    OnlineFilm e;
    ASSERT_TRUE(ReadTmdbFilm(Recorded("movie-550-de.json"), 550, 0, e));
    EXPECT_EQ(e.id, 550u);
    EXPECT_EQ(e.source, kSourceTmdb);
    EXPECT_EQ(e.title, "Fight Club");
    EXPECT_EQ(e.year, 1999);
    EXPECT_EQ(e.runningTime, 139);
    EXPECT_EQ(e.description.substr(0, 34), "Ein Versicherungsangestellter leid");
    EXPECT_EQ(e.genres, (std::vector<std::string>{"Drama", "Thriller"}));
    EXPECT_EQ(e.languages, (std::vector<std::string>{"en"}));
    EXPECT_EQ(e.directors, (std::vector<std::string>{"David Fincher"})); // listed twice
    EXPECT_EQ(e.actors, (std::vector<std::string>{"Edward Norton", "Brad Pitt", "Helena Bonham Carter"}));
    EXPECT_EQ(e.coverLink, "/pB8BM7pdSp6B6Ih7QZ4DrQ3PmJK.jpg");
    EXPECT_EQ(e.ageRating, 5); // the theatrical "18", not the DVD's "16" listed first
    EXPECT_TRUE(e.createGenres);

    // Several directors, actors by their order and at most 15, a genre outside the table by
    // its name, a language outside the built-in ones by its English name, "xx" left out.
    ASSERT_TRUE(ReadTmdbFilm(Recorded("movie-603-en.json"), 603, 2, e));
    EXPECT_EQ(e.directors, (std::vector<std::string>{"Lilly Wachowski", "Lana Wachowski"}));
    ASSERT_EQ(e.actors.size(), 15u);
    EXPECT_EQ(e.actors.front(), "Keanu Reeves");
    EXPECT_EQ(e.actors[3], "Hugo Weaving");
    EXPECT_EQ(e.actors.back(), "Actor 14");
    EXPECT_EQ(e.genres, (std::vector<std::string>{"Action", "Science Fiction", "TV Movie"}));
    EXPECT_EQ(e.languages, (std::vector<std::string>{"en", "Latin", "de"}));
    EXPECT_EQ(e.coverLink, "");
    EXPECT_EQ(e.ageRating, 15); // US "R"

    // An answer in French.
    ASSERT_TRUE(ReadTmdbFilm(Recorded("movie-194-fr.json"), 194, 3, e));
    EXPECT_EQ(e.title, "Le Fabuleux Destin d'Amélie Poulain");
    EXPECT_EQ(e.genres, (std::vector<std::string>{"Komödie", "Romanze"}));
    EXPECT_EQ(e.ageRating, 17); // French "TP"

    // Missing and null fields read as nothing.
    ASSERT_TRUE(ReadTmdbFilm(Recorded("movie-missing.json"), 42, 0, e));
    EXPECT_EQ(e.title, "Nur ein Titel");
    EXPECT_EQ(e.originalTitle, "");
    EXPECT_EQ(e.year, 0);
    EXPECT_EQ(e.runningTime, 0);
    EXPECT_EQ(e.description, "");
    EXPECT_TRUE(e.genres.empty());
    EXPECT_TRUE(e.languages.empty());
    EXPECT_TRUE(e.directors.empty());
    EXPECT_TRUE(e.actors.empty());
    EXPECT_EQ(e.ageRating, 0);

    // No film: an error answer, no title, no JSON.
    for (const std::string& answer :
         {Recorded("error-401.json"), std::string(R"({"id": 5, "title": ""})"), std::string("not json")})
        EXPECT_FALSE(ReadTmdbFilm(answer, 5, 0, e)) << answer;
}

// The rating is the chosen system's country's; another country's never stands in.
TEST(TmdbReader, AgeRatingFollowsTheSystemsCountry)
{
    const std::string answer = Recorded("movie-550-de.json");
    const struct
    {
        int system;
        int expected;
    } cases[] = {
        {0, 5},  // DE "18" (type 3 before the DVD's "16")
        {1, 11}, // NL: the theatrical release has none, the next one "14" takes the step 16
        {2, 15}, // US "R"
        {3, 20}, // FR "16"
        {4, 0},  // ES: no release there, and GB's "18" does not count
    };
    for (const auto& c : cases) {
        OnlineFilm e;
        ASSERT_TRUE(ReadTmdbFilm(answer, 550, c.system, e));
        EXPECT_EQ(e.ageRating, c.expected) << "system " << c.system;
    }
    OnlineFilm e;
    ASSERT_TRUE(ReadTmdbFilm(Recorded("movie-603-en.json"), 603, 4, e));
    EXPECT_EQ(e.ageRating, 0) << "ES \"13\" is no step of the Spanish scale";
    ASSERT_TRUE(ReadTmdbFilm(Recorded("movie-194-fr.json"), 194, 0, e));
    EXPECT_EQ(e.ageRating, 0) << "an empty German certification";
}

TEST(TmdbReader, CertificationScales)
{
    const struct
    {
        const char* certification;
        int system;
        int code;
    } cases[] = {
        {"0", 0, 1},   {"6", 0, 2},   {"12", 0, 3},    {"16", 0, 4},     {"18", 0, 5},  {"PG", 0, 0},
        {"AL", 1, 7},  {"6", 1, 8},   {"9", 1, 9},     {"12", 1, 10},    {"14", 1, 11}, {"16", 1, 11},
        {"18", 1, 11}, {"G", 2, 12},  {"PG", 2, 13},   {"PG-13", 2, 14}, {"R", 2, 15},  {"NC-17", 2, 16},
        {"NR", 2, 0},  {"U", 3, 17},  {"TP", 3, 17},   {"10", 3, 18},    {"12", 3, 19}, {"16", 3, 20},
        {"18", 3, 21}, {"A", 4, 22},  {"APTA", 4, 22}, {"TP", 4, 22},    {"7", 4, 23},  {"Ai", 4, 24},
        {"7i", 4, 25}, {"12", 4, 26}, {"16", 4, 27},   {"18", 4, 28},    {"X", 4, 29},  {" r ", 2, 15},
        {"", 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TmdbAgeRating(c.certification, c.system), c.code) << c.certification << " in " << c.system;
}

TEST(TmdbReader, ImageBaseAndPictureLinks)
{
    const std::string base = ReadTmdbImageBase(Recorded("configuration.json"));
    EXPECT_EQ(base, "https://image.tmdb.org/t/p/");
    OnlineFilm e;
    e.coverLink = "/abc.jpg";
    SetTmdbPictureLinks(e, base);
    EXPECT_EQ(e.coverLink, "https://image.tmdb.org/t/p/w500/abc.jpg");
    EXPECT_EQ(e.bigCoverLink, "https://image.tmdb.org/t/p/original/abc.jpg");
    e.coverLink = "/abc.jpg";
    SetTmdbPictureLinks(e, "");
    EXPECT_TRUE(e.coverLink.empty() && e.bigCoverLink.empty());
    EXPECT_EQ(ReadTmdbImageBase(R"({"images":{"base_url":"http://x/p"}})"), "http://x/p/");
    EXPECT_EQ(ReadTmdbImageBase("[]"), "");
}

TEST(TmdbRequests, KeysPathsAndLanguages)
{
    const struct
    {
        std::string key;
        bool apiKey;
    } keys[] = {{kApiKey, true},
                {"0123456789abcdef0123456789abcde", false},
                {"0123456789abcdef0123456789abcdeg", false},
                {"eyJhbGciOiJIUzI1NiJ9.eyJhdWQiOiIxMjMifQ.c2lnbmF0dXJl", false}};
    for (const auto& k : keys) {
        std::string path = "3/configuration";
        HttpRequestOptions options;
        AddTmdbKey(k.key, path, options);
        EXPECT_EQ(IsTmdbApiKey(k.key), k.apiKey) << k.key;
        if (k.apiKey) {
            EXPECT_EQ(path, "3/configuration?api_key=" + k.key);
            EXPECT_TRUE(options.headers.empty());
        } else {
            EXPECT_EQ(path, "3/configuration");
            EXPECT_EQ(options.headers, (std::vector<std::string>{"Authorization: Bearer " + k.key}));
        }
    }
    EXPECT_EQ(TmdbSearchPath("Amélie & co", "fr-FR", 2),
              "3/search/movie?query=Am%C3%A9lie%20%26%20co&language=fr-FR&include_adult=false&page=2");
    EXPECT_EQ(TmdbFetchPath(550, "de-DE"),
              "3/movie/550?language=de-DE&append_to_response=credits,release_dates");
    EXPECT_EQ(TmdbLanguageTag(kGerman), "de-DE");
    EXPECT_EQ(TmdbLanguageTag(kDutch), "nl-NL");
    EXPECT_EQ(TmdbLanguageTag(kEnglish), "en-US");
    EXPECT_EQ(TmdbLanguageTag(kFrench), "fr-FR");
}

// The provider against in-test servers that answer like TMDb, recorded answers included.
class TmdbProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProgramFolder(folder.path());
        EnsureFolders();
        SetCurrentLanguage(kGerman);
        SetTmdbKeyOverride(kApiKey);
        ForgetTmdbConfiguration();
    }
    void TearDown() override
    {
        SetOnlineHostOverride(kSourceTmdb, "");
        SetTmdbKeyOverride("");
        ForgetTmdbConfiguration();
        SetProgramFolder("");
    }
    static std::string Path(const std::string& request)
    {
        const size_t start = request.find(' ') + 1;
        return request.substr(start, request.find(' ', start) - start);
    }
    FilmProvider& tmdb = FilmProviderFor(kSourceTmdb);
    TempFolder folder;
};

TEST_F(TmdbProviderTest, RefusedKeyAndMissingKeyNameTheKey)
{
    RawServer server([](int fd, const std::string&, const auto&) {
        RawServer::Send(fd, RawServer::Answer(Recorded("error-401.json"), "401 Unauthorized"));
    });
    SetOnlineHostOverride(kSourceTmdb, server.Host());
    auto results = std::make_unique<OnlineResultList>();
    std::string error;
    EXPECT_FALSE(tmdb.Search("fight club", *results, &error));
    EXPECT_EQ(error, LoadText(61700));
    EXPECT_NE(error.find("TMDb-Schlüssel"), std::string::npos);
    OnlineFilm e;
    error.clear();
    EXPECT_FALSE(tmdb.Fetch(550, e, true, &error));
    EXPECT_EQ(error, LoadText(61700));
    EXPECT_FALSE(TestTmdbKey(kApiKey, &error));
    EXPECT_EQ(error, LoadText(61700));

    // Without a key nothing is asked.
    SetTmdbKeyOverride("");
    const size_t asked = server.Requests().size();
    EXPECT_FALSE(tmdb.Search("fight club", *results, &error));
    EXPECT_EQ(error, LoadText(61702));
    EXPECT_EQ(server.Requests().size(), asked);
}

TEST_F(TmdbProviderTest, BusyServerIsAskedOnceMoreAfterItsRetryAfter)
{
    std::atomic<int> busyAnswers{1};
    RawServer server([&](int fd, const std::string&, const auto&) {
        if (busyAnswers-- > 0)
            RawServer::Send(fd, RawServer::Answer(Recorded("error-429.json"), "429 Too Many Requests",
                                                  "Retry-After: 1\r\n"));
        else
            RawServer::Send(fd, RawServer::Answer(Recorded("search-fight-club.json")));
    });
    SetOnlineHostOverride(kSourceTmdb, server.Host());
    auto results = std::make_unique<OnlineResultList>();
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(tmdb.Search("fight club", *results, &error)) << error;
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_EQ(results->count, 2);

    // Busy twice: one wait, then the message.
    busyAnswers = 2;
    EXPECT_FALSE(tmdb.Search("fight club", *results, &error));
    EXPECT_EQ(error, LoadText(61701));
    EXPECT_EQ(server.Requests().size(), 4u);
}

TEST_F(TmdbProviderTest, SearchReadsPagesUpToAHundredHits)
{
    RawServer server([](int fd, const std::string& request, const auto&) {
        const std::string path = Path(request);
        const int page = std::atoi(path.substr(path.find("&page=") + 6).c_str());
        std::string hits;
        for (int i = 0; i < 20; ++i)
            hits += std::string(i ? "," : "") + R"({"id":)" + std::to_string(page * 100 + i) +
                    R"(,"title":"Hit","release_date":"2001-02-03"})";
        RawServer::Send(fd, RawServer::Answer(R"({"page":)" + std::to_string(page) + R"(,"results":[)" +
                                              hits + R"(],"total_pages":9,"total_results":180})"));
    });
    SetOnlineHostOverride(kSourceTmdb, server.Host());
    SetCurrentLanguage(kFrench);
    auto results = std::make_unique<OnlineResultList>();
    ASSERT_TRUE(tmdb.Search("hit", *results, nullptr));
    SetCurrentLanguage(kGerman);
    EXPECT_EQ(results->count, OnlineResultList::kMax);
    EXPECT_EQ(results->entries[99].id, 519u);
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(Path(requests[0]),
              "/3/search/movie?query=hit&language=fr-FR&include_adult=false&page=1&api_key=" + kApiKey);
    EXPECT_EQ(requests[0].find("Authorization"), std::string::npos);
}

TEST_F(TmdbProviderTest, FetchSendsATokenAndReadsTheConfigurationOnce)
{
    RawServer server([](int fd, const std::string& request, const auto&) {
        const std::string path = Path(request);
        if (path.starts_with("/3/configuration"))
            RawServer::Send(fd, RawServer::Answer(Recorded("configuration.json")));
        else if (path.starts_with("/3/movie/550"))
            RawServer::Send(fd, RawServer::Answer(Recorded("movie-550-de.json")));
        else if (path.starts_with("/3/movie/603"))
            RawServer::Send(fd, RawServer::Answer(Recorded("movie-603-en.json")));
        else
            RawServer::Send(fd, RawServer::Answer(R"({"status_code":34})", "404 Not Found"));
    });
    SetOnlineHostOverride(kSourceTmdb, server.Host());
    SetTmdbKeyOverride("read-access-token");
    OnlineFilm e;
    ASSERT_TRUE(tmdb.Fetch(550, e, false, nullptr));
    EXPECT_EQ(e.coverLink, "https://image.tmdb.org/t/p/w500/pB8BM7pdSp6B6Ih7QZ4DrQ3PmJK.jpg");
    EXPECT_EQ(e.bigCoverLink, "https://image.tmdb.org/t/p/original/pB8BM7pdSp6B6Ih7QZ4DrQ3PmJK.jpg");
    ASSERT_TRUE(tmdb.Fetch(550, e, false, nullptr));
    // No poster: no configuration needed, no cover.
    ASSERT_TRUE(tmdb.Fetch(603, e, true, nullptr));
    EXPECT_TRUE(e.coverLink.empty());
    std::string error;
    EXPECT_FALSE(tmdb.Fetch(999, e, false, &error));
    EXPECT_EQ(error, "");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(Path(requests[0]), "/3/movie/550?language=de-DE&append_to_response=credits,release_dates");
    EXPECT_NE(requests[0].find("Authorization: Bearer read-access-token\r\n"), std::string::npos);
    EXPECT_EQ(Path(requests[1]), "/3/configuration");
    EXPECT_EQ(Path(requests[2]).substr(0, 13), "/3/movie/550?");
}

// The stand-in server answers TMDb's requests for its catalogue; the film taken over keeps
// its source, and its cover files are TMDb's own.
class TmdbStandInTest : public TmdbProviderTest
{
protected:
    static void SetUpTestSuite()
    {
        catalogueFolder = std::make_unique<TempFolder>();
        TempFolder::write(
            catalogueFolder->file("films.tsv"),
            "id\ttitle\tyear\trunningTime\tmpaa\tgenre\tdirector\timdbRating\timdbVotes\t"
            "distributor\tindexed\n"
            "5\tLe Fabuleux destin d'Amélie Poulain\t2001\t122\tR\tRomantic Comedy\tJean-Pierre "
            "Jeunet\t8.5\t181085\tMiramax\t0\n"
            "6\tAmelie im Zug\t2008\t\tPG\tDrama\t\t6.0\t20\tX\t0\n");
        server = std::make_unique<FilmDbServer>(catalogueFolder->file("films.tsv"));
    }
    static void TearDownTestSuite()
    {
        server.reset();
        catalogueFolder.reset();
    }
    void SetUp() override
    {
        TmdbProviderTest::SetUp();
        ASSERT_GT(server->Port(), 0);
        ASSERT_TRUE(WriteOnlineHost(kSourceTmdb, server->Host()));
    }
    static std::unique_ptr<TempFolder> catalogueFolder;
    static std::unique_ptr<FilmDbServer> server;
};
std::unique_ptr<TempFolder> TmdbStandInTest::catalogueFolder;
std::unique_ptr<FilmDbServer> TmdbStandInTest::server;

TEST_F(TmdbStandInTest, SearchFetchCoversAndTakeover)
{
    auto results = std::make_unique<OnlineResultList>();
    ASSERT_TRUE(tmdb.Search("amelie", *results, nullptr));
    ASSERT_EQ(results->count, 2);
    EXPECT_EQ(results->entries[1].id, 5u);
    EXPECT_EQ(results->entries[1].year, 2001);

    OnlineFilm e;
    ASSERT_TRUE(tmdb.Fetch(5, e, true, nullptr));
    EXPECT_EQ(e.title, "Le Fabuleux destin d'Amélie Poulain");
    EXPECT_EQ(e.runningTime, 122);
    EXPECT_EQ(e.directors, (std::vector<std::string>{"Jean-Pierre Jeunet"}));
    EXPECT_EQ(e.genres, (std::vector<std::string>{"Romanze", "Komödie"}));
    EXPECT_EQ(e.ageRating, 4); // FSK 16 from the German release
    EXPECT_NE(e.description.find(" aus dem Jahr 2001"), std::string::npos);
    EXPECT_EQ(QImage(QString::fromStdString(CoverPath("tmdb5.jpg"))).width(), 500);
    EXPECT_FALSE(std::filesystem::exists(CoverPath("dvd5.jpg")));
    EXPECT_TRUE(tmdb.DownloadBigCover(e));
    EXPECT_EQ(QImage(QString::fromStdString(CoverPath("tmdbxxl5.jpg"))).width(), 1000);

    // A film without a running time, and one the database does not know.
    ASSERT_TRUE(tmdb.Fetch(6, e, false, nullptr));
    EXPECT_EQ(e.runningTime, 0);
    EXPECT_FALSE(tmdb.Fetch(7, e, false, nullptr));

    // A refused key, as the server refuses the zero key.
    SetTmdbKeyOverride(std::string(32, '0'));
    std::string error;
    EXPECT_FALSE(TestTmdbKey(std::string(32, '0'), &error));
    EXPECT_EQ(error, LoadText(61700));
    EXPECT_TRUE(TestTmdbKey(kApiKey, &error));
    EXPECT_TRUE(TestTmdbKey("token", &error));
}

// TMDb knows no EAN codes: a code is searched by its product title and stays with the film.
TEST_F(TmdbStandInTest, EanSearchKeepsTheCodeWithTheFilm)
{
    ASSERT_TRUE(Settings().WriteGlobalString(kHostKeyEan, server->Host()));
    auto results = std::make_unique<OnlineResultList>();
    std::string error;
    ASSERT_TRUE(tmdb.Search("2000000000053", *results, &error)) << error;
    ASSERT_GE(results->count, 1);
    EXPECT_EQ(results->entries[0].id, 5u);
    EXPECT_EQ(results->entries[0].ean, "2000000000053");
    OnlineFilm e;
    ASSERT_TRUE(tmdb.Fetch(5, e, false, &error)) << error;
    EXPECT_EQ(e.ean, "2000000000053");
    ASSERT_TRUE(tmdb.Search("amelie", *results, &error)) << error;
    ASSERT_TRUE(tmdb.Fetch(5, e, false, &error)) << error;
    EXPECT_EQ(e.ean, "");
    EXPECT_FALSE(tmdb.Search("2000000000999", *results, &error));
    EXPECT_NE(error.find("2000000000999"), std::string::npos) << error;
}

TEST_F(TmdbStandInTest, TakeoverKeepsSourceCoverNameAndCreatesMissingGenres)
{
    TheStore().SetPath(DataPath("flimo3.vdt"));
    TheStore().DeleteStoreFile();
    PrepareCatalogue();
    OnlineFilm e;
    ASSERT_TRUE(ReadTmdbFilm(Recorded("movie-603-en.json"), 603, 0, e));
    e.coverLink = "https://image.tmdb.org/t/p/w500/x.jpg";
    Film film;
    film.number = "1";
    ASSERT_TRUE(OnlineFilmFits(film, e));
    ASSERT_TRUE(ApplyOnlineFilm(film, e));
    EXPECT_EQ(film.onlineSource, kSourceTmdb);
    EXPECT_EQ(film.onlineId, 603);
    EXPECT_EQ(film.coverFile, "tmdb603.jpg");
    std::vector<std::string> genres;
    for (uint32_t id : film.genreIds)
        genres.push_back(TheGroupList().FindGroup(id).displayName);
    std::sort(genres.begin(), genres.end());
    EXPECT_EQ(genres, (std::vector<std::string>{"Action", "Science Fiction", "TV Movie"}));
    std::vector<std::string> languages;
    for (uint32_t id : film.languageIds)
        languages.push_back(TheGroupList().FindGroup(id).displayName);
    std::sort(languages.begin(), languages.end());
    EXPECT_EQ(languages, (std::vector<std::string>{"Deutsch", "Englisch", "Latin"}));
    TheStore().Close();
    TheStore().DeleteStoreFile();
    TheGroupList().Clear();
    ThePersonList().Clear();
}

} // namespace
