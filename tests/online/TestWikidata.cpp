#include "catalogue/CatalogueStart.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/PersonList.h"
#include "catalogue/Settings.h"
#include "online/BarcodeLookup.h"
#include "online/FilmDatabase.h"
#include "online/FilmDbServer.h"
#include "online/RawServer.h"
#include "online/Wikidata.h"
#include "platform/Version.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"
#include "texts/Language.h"

#include <gtest/gtest.h>
#include <QImage>
#include <memory>
#include <set>

namespace {

std::string Recorded(const std::string& name)
{
    return TempFolder::read(std::string(FLIMO_SOURCE_DIR) + "/tests/online/data/wikidata/" + name);
}

// Genres as a catalogue might know them.
WikidataReading GermanReading()
{
    WikidataReading r;
    r.language = "de";
    r.ageRatingSystem = 0;
    r.genreKnown = [](const std::string& name) {
        static const std::set<std::string> known{"Science-Fiction", "Action", "Thriller", "drama"};
        return known.count(name) > 0;
    };
    return r;
}

std::vector<uint32_t> Ids(const OnlineResultList& results)
{
    std::vector<uint32_t> ids;
    for (int i = 0; i < results.count; ++i)
        ids.push_back(results.entries[static_cast<size_t>(i)].id);
    return ids;
}

TEST(WikidataReader, SearchKeepsOnlyFilmsWithTheirEarliestYear)
{
    std::vector<std::string> ids;
    ASSERT_TRUE(ReadWikidataSearchIds(Recorded("search-matrix.json"), ids));
    // Each item once, lexemes left out.
    EXPECT_EQ(ids, (std::vector<std::string>{"Q83495", "Q44337", "Q189600"}));

    auto results = std::make_unique<OnlineResultList>();
    ASSERT_TRUE(ReadWikidataSearchHits(Recorded("search-matrix-entities.json"), ids, GermanReading(), *results));
    ASSERT_EQ(Ids(*results), (std::vector<uint32_t>{83495, 189600}));
    const OnlineFilm& matrix = results->entries[0];
    EXPECT_EQ(matrix.title, "Matrix");
    EXPECT_EQ(matrix.originalTitle, "The Matrix");
    EXPECT_EQ(matrix.year, 1998);
    EXPECT_EQ(matrix.source, kSourceWikidata);
    // Only an English label, and a date with month and day "00".
    EXPECT_EQ(results->entries[1].title, "The Matrix Reloaded");
    EXPECT_EQ(results->entries[1].year, 2003);

    ASSERT_TRUE(ReadWikidataSearchIds(Recorded("search-empty.json"), ids));
    EXPECT_TRUE(ids.empty());
    for (const char* bad : {"", "not json", "[1,2]", "{\"error\":{\"code\":\"x\"}}"})
        EXPECT_FALSE(ReadWikidataSearchIds(bad, ids)) << bad;
    EXPECT_FALSE(ReadWikidataSearchIds(Recorded("error.json"), ids));
}

TEST(WikidataReader, FilmWithReferredLabels)
{
    OnlineFilm e;
    WikidataReferences refs;
    const WikidataReading reading = GermanReading();
    ASSERT_TRUE(ReadWikidataFilm(Recorded("film-matrix.json"), 83495, reading, e, refs));
    EXPECT_EQ(e.id, 83495u);
    EXPECT_EQ(e.source, kSourceWikidata);
    EXPECT_EQ(e.title, "Matrix");
    EXPECT_EQ(e.originalTitle, "The Matrix");
    EXPECT_EQ(e.year, 1999);
    EXPECT_EQ(e.runningTime, 136);
    EXPECT_EQ(e.description, "Science-Fiction-Film von Lana und Lilly Wachowski (1999)");
    EXPECT_EQ(refs.poster, "The Matrix Poster.jpg");
    EXPECT_EQ(refs.ageRatings, (std::vector<std::string>{"Q20859467"}));
    EXPECT_EQ(refs.cast.size(), WikidataReferences::kMaxCast);

    ASSERT_TRUE(ApplyWikidataLabels(Recorded("film-matrix-labels.json"), refs, reading, e));
    EXPECT_EQ(e.directors, (std::vector<std::string>{"Lana Wachowski", "Lilly Wachowski"}));
    // The series ordinal puts Reeves first; the deprecated statement is left out; 15 at most.
    ASSERT_EQ(e.actors.size(), 15u);
    EXPECT_EQ(e.actors[0], "Keanu Reeves");
    EXPECT_EQ(e.actors[1], "Laurence Fishburne");
    EXPECT_EQ(e.actors[4], "Joe Pantoliano");
    EXPECT_EQ(e.actors[14], "Deni Gordon");
    // Only the genres the catalogue knows, without their trailing film word.
    EXPECT_EQ(e.genres, (std::vector<std::string>{"Science-Fiction", "Action", "Thriller"}));
    EXPECT_EQ(e.languages, (std::vector<std::string>{"Englisch"}));
    EXPECT_EQ(e.ageRating, 4);

    // The US scale reads the MPA property; the Dutch one has none on Wikidata.
    WikidataReading us = reading;
    us.language = "en";
    us.ageRatingSystem = 2;
    ASSERT_TRUE(ReadWikidataFilm(Recorded("film-matrix.json"), 83495, us, e, refs));
    ASSERT_TRUE(ApplyWikidataLabels(Recorded("film-matrix-labels.json"), refs, us, e));
    EXPECT_EQ(e.title, "The Matrix");
    EXPECT_EQ(e.originalTitle, "");
    EXPECT_EQ(e.ageRating, 15); // "R" on the US scale
    EXPECT_EQ(e.languages, (std::vector<std::string>{"English"}));
    WikidataReading dutch = reading;
    dutch.language = "nl";
    dutch.ageRatingSystem = 1;
    ASSERT_TRUE(ReadWikidataFilm(Recorded("film-matrix.json"), 83495, dutch, e, refs));
    EXPECT_TRUE(refs.ageRatings.empty());
    EXPECT_EQ(e.title, "The Matrix");
    EXPECT_EQ(e.description, "1999 film by the Wachowskis");
}

TEST(WikidataReader, SparseForeignAndMissingItems)
{
    OnlineFilm e;
    WikidataReferences refs;
    const WikidataReading reading = GermanReading();
    // No label: the title property; a year-only date; hours; a rating without value.
    ASSERT_TRUE(ReadWikidataFilm(Recorded("film-sparse.json"), 4115189, reading, e, refs));
    EXPECT_EQ(e.title, "Sandkasten");
    EXPECT_EQ(e.year, 1999);
    EXPECT_EQ(e.runningTime, 90);
    EXPECT_EQ(e.description, "");
    EXPECT_TRUE(refs.AllIds().empty());
    EXPECT_TRUE(refs.poster.empty());

    // French labels only: the title property gives the title, the German description none.
    ASSERT_TRUE(ReadWikidataFilm(Recorded("film-french.json"), 1140578, reading, e, refs));
    EXPECT_EQ(e.title, "Les Quatre Cents Coups");
    EXPECT_EQ(e.year, 1959);
    EXPECT_EQ(e.description, "");
    EXPECT_EQ(refs.directors, (std::vector<std::string>{"Q53001"}));
    // A label answer without the referred item adds nothing.
    ASSERT_TRUE(ApplyWikidataLabels(Recorded("film-missing.json"), refs, reading, e));
    EXPECT_TRUE(e.directors.empty());

    EXPECT_FALSE(ReadWikidataFilm(Recorded("film-missing.json"), 999999999, reading, e, refs));
    EXPECT_FALSE(ReadWikidataFilm(Recorded("error.json"), 1, reading, e, refs));
    EXPECT_FALSE(ReadWikidataFilm("{\"entities\":{\"Q1\":{}, \"Q2\":{}}}", 3, reading, e, refs));
}

TEST(WikidataReader, CommonsCreditWithoutMarkup)
{
    std::string artist, licence;
    ASSERT_TRUE(ReadCommonsCredit(Recorded("imageinfo.json"), artist, licence));
    EXPECT_EQ(artist, "Poster Fan & Studio Archiv");
    EXPECT_EQ(licence, "CC BY-SA 4.0");
    EXPECT_FALSE(ReadCommonsCredit(Recorded("imageinfo-missing.json"), artist, licence));
    EXPECT_FALSE(ReadCommonsCredit("<html>", artist, licence));
}

TEST(WikidataReader, AgeRatingsByEnglishLabelAndGenreNames)
{
    const struct
    {
        const char* label;
        int system;
        int code;
    } ratings[] = {
        {"FSK 0", 0, 1},  {"FSK 6", 0, 2},    {"fsk 12", 0, 3}, {"FSK 16", 0, 4}, {"FSK 18", 0, 5},
        {"FSK", 0, 0},    {"FSK 14", 0, 0},   {"R", 0, 0},      {"G", 2, 12},     {"PG", 2, 13},
        {"PG-13", 2, 14}, {"Rated R", 2, 15}, {"NC-17", 2, 16}, {"X", 2, 0},      {"FSK 12", 2, 0},
        {"PG-13", 1, 0},  {"", 0, 0},
    };
    for (const auto& r : ratings)
        EXPECT_EQ(WikidataAgeRating(r.label, r.system), r.code) << r.label << " " << r.system;

    const std::pair<const char*, const char*> genres[] = {
        {"comedy film", "comedy"},       {"Actionfilm", "Action"},     {"Science-Fiction-Film", "Science-Fiction"},
        {"Film", "Film"},                {"film noir", "film noir"},   {"Thriller", "Thriller"},
        {"drama FILM", "drama"},
    };
    for (const auto& [label, name] : genres)
        EXPECT_EQ(GenreWithoutFilm(label), name) << label;
}

TEST(WikidataReader, IdsPathsAndUserAgent)
{
    EXPECT_EQ(WikidataIdOfText("Q83495"), 83495u);
    EXPECT_EQ(WikidataIdOfText(" q42 "), 42u);
    EXPECT_EQ(WikidataIdOfText("83495"), 83495u);
    for (const char* bad : {"", "Q", "Q0", "P31", "Q12a", "Q99999999999", "L1"})
        EXPECT_EQ(WikidataIdOfText(bad), 0u) << bad;

    EXPECT_EQ(WikidataSearchPath("Amélie & co", "fr"),
              "w/api.php?action=wbsearchentities&search=Am%C3%A9lie%20%26%20co&language=fr&uselang=fr&type=item"
              "&limit=50&format=json");
    EXPECT_EQ(WikidataEntitiesPath({"Q1", "Q2"}, "labels", "de"),
              "w/api.php?action=wbgetentities&ids=Q1%7CQ2&props=labels&languages=de%7Cen&format=json");
    EXPECT_EQ(CommonsFilePath("Der Film (1999).jpg", 500), "wiki/Special:FilePath/Der_Film_%281999%29.jpg?width=500");
    EXPECT_EQ(CommonsFilePath("A.jpg", 0), "wiki/Special:FilePath/A.jpg");
    EXPECT_EQ(WikidataLanguage(kEnglish), "en");
    EXPECT_EQ(WikidataLanguage(kDutch), "nl");

    const std::string agent = WikimediaUserAgent();
    EXPECT_NE(agent.find(std::string("Flimo3/") + kProgramVersion), std::string::npos) << agent;
    EXPECT_NE(agent.find("https://"), std::string::npos) << agent;

    EXPECT_EQ(WikidataFilmProvider().Source(), kSourceWikidata);
    EXPECT_EQ(WikidataFilmProvider().CoverFileName(7), "wd7.jpg");
    EXPECT_EQ(WikidataFilmProvider().BigCoverFileName(7), "wdxxl7.jpg");
}

TEST(BarcodeLookup, ProductTitlesLoseTheirEditionWords)
{
    const std::pair<const char*, const char*> cases[] = {
        {"The Matrix (Special Edition) [Blu-ray]", "The Matrix"},
        {"The Matrix [Blu-ray]", "The Matrix"},
        {"Matrix - DVD", "Matrix"},
        {"Der Herr der Ringe: Die Gefährten - Extended Edition [4K Ultra HD + Blu-ray]",
         "Der Herr der Ringe: Die Gefährten"},
        {"Alien Director's Cut Blu-ray Steelbook", "Alien"},
        {"Amélie (DVD, 2001)", "Amélie"},
        {"Inception 2-Disc Special Edition", "Inception"},
        {"Blade Runner: The Final Cut (Collector's Edition)", "Blade Runner: The Final Cut"},
        {"Die Hard 1-5 Box Set", "Die Hard 1-5"},
        {"DVD", ""},
        {"Edition Wildlife", "Wildlife"},
        {"Rain Man", "Rain Man"},
        {"Dvdman 3D", "Dvdman"},
    };
    for (const auto& [product, title] : cases)
        EXPECT_EQ(CleanProductTitle(product), title) << product;

    std::string title;
    ASSERT_TRUE(ReadProductTitle(Recorded("ean-found.json"), title));
    EXPECT_EQ(title, "The Matrix (Special Edition) [Blu-ray]");
    EXPECT_FALSE(ReadProductTitle(Recorded("ean-empty.json"), title));
    EXPECT_FALSE(ReadProductTitle("<html>", title));

    for (const char* ean : {"4006680012345", " 4006680012345 "})
        EXPECT_TRUE(IsEanQuery(ean)) << ean;
    for (const char* text : {"400668001234", "40066800123456", "4006680O12345", "Matrix", ""})
        EXPECT_FALSE(IsEanQuery(text)) << text;
}

TEST(BarcodeLookup, FailedLookupsSaySo)
{
    TempFolder folder;
    SetProgramFolder(folder.path());
    EnsureFolders();
    const struct
    {
        std::string answer;
        bool ok;
        const char* text; // a piece of the message or of the title
    } cases[] = {
        {RawServer::Answer(Recorded("ean-found.json")), true, "The Matrix"},
        {RawServer::Answer(Recorded("ean-empty.json")), false, "4006680012345"},
        {RawServer::Answer("{\"code\":\"INVALID_UPC\"}", "400 Bad Request"), false, "4006680012345"},
        {RawServer::Answer("{\"code\":\"TOO_FAST\"}", "429 Too Many Requests"), false, "429"},
        {RawServer::Answer("<html>oops</html>"), false, "4006680012345"},
    };
    for (const auto& c : cases) {
        RawServer server([&](int fd, const std::string&, const auto&) { RawServer::Send(fd, c.answer); });
        SetEanHostOverride(server.Host());
        std::string title, error;
        EXPECT_EQ(ProductTitleOfEan("4006680012345", title, &error), c.ok) << c.answer;
        EXPECT_NE((c.ok ? title : error).find(c.text), std::string::npos) << title << error;
    }
    SetEanHostOverride("http://127.0.0.1:1");
    std::string title, error;
    EXPECT_FALSE(ProductTitleOfEan("4006680012345", title, &error));
    EXPECT_FALSE(error.empty());
    SetEanHostOverride("");
    SetProgramFolder("");
}

// A catalogue for the server and a catalogue with the built-in genres for the provider.
class WikidataProviderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        catalogueFolder = std::make_unique<TempFolder>();
        TempFolder::write(catalogueFolder->file("films.tsv"),
                          "id\ttitle\tyear\trunningTime\tmpaa\tgenre\tdirector\timdbRating\timdbVotes\t"
                          "distributor\tindexed\n"
                          "1\tÜber den Dächern von Nizza\t1955\t106\tPG\tThriller/Suspense\tAlfred Hitchcock\t7.5\t"
                          "1000\tParamount\t0\n"
                          "2\tL'homme qui aimait les femmes\t1977\t120\tR\tRomantic Comedy\tFrançois Truffaut\t7.0\t"
                          "500\tUA\t0\n"
                          "5\tLe Fabuleux destin d'Amélie Poulain\t2001\t122\tR\tComedy\tJean-Pierre Jeunet\t8.5\t"
                          "181085\tMiramax\t0\n");
        server = std::make_unique<FilmDbServer>(catalogueFolder->file("films.tsv"));
    }
    static void TearDownTestSuite()
    {
        server.reset();
        catalogueFolder.reset();
    }
    void SetUp() override
    {
        ASSERT_GT(server->Port(), 0);
        SetCurrentLanguage(kGerman);
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        TheStore().DeleteStoreFile();
        TheGroupList().Clear();
        ThePersonList().Clear();
        PrepareCatalogue();
        ASSERT_TRUE(Settings().WriteGlobalString(kHostKeyWikidata, server->Host()));
        ASSERT_TRUE(Settings().WriteGlobalString(kHostKeyCommons, server->Host()));
        ASSERT_TRUE(Settings().WriteGlobalString(kHostKeyEan, server->Host()));
    }
    void TearDown() override
    {
        TheStore().DeleteStoreFile();
        TheGroupList().Clear();
        ThePersonList().Clear();
        SetCurrentLanguage(kGerman);
        SetProgramFolder("");
    }

    static std::unique_ptr<TempFolder> catalogueFolder;
    static std::unique_ptr<FilmDbServer> server;
    TempFolder folder;
};
std::unique_ptr<TempFolder> WikidataProviderTest::catalogueFolder;
std::unique_ptr<FilmDbServer> WikidataProviderTest::server;

TEST_F(WikidataProviderTest, SearchFetchAndCovers)
{
    FilmProvider& wikidata = WikidataFilmProvider();
    auto results = std::make_unique<OnlineResultList>();
    std::string error;
    // The director among the hits is no film.
    ASSERT_TRUE(wikidata.Search("Über", *results, &error)) << error;
    ASSERT_EQ(Ids(*results), (std::vector<uint32_t>{1}));
    EXPECT_EQ(results->entries[0].title, "Über den Dächern von Nizza");
    EXPECT_EQ(results->entries[0].year, 1955);
    EXPECT_TRUE(results->entries[0].ean.empty());
    ASSERT_TRUE(wikidata.Search("gibt es nicht", *results, &error)) << error;
    EXPECT_EQ(results->count, 0);

    OnlineFilm e;
    ASSERT_TRUE(wikidata.Fetch(2, e, true, &error)) << error;
    EXPECT_EQ(e.title, "L'homme qui aimait les femmes");
    EXPECT_EQ(e.year, 1977);
    EXPECT_EQ(e.runningTime, 120);
    EXPECT_EQ(e.ageRating, 4);
    EXPECT_EQ(e.directors, (std::vector<std::string>{"François Truffaut"}));
    EXPECT_EQ(e.languages, (std::vector<std::string>{"Englisch"}));
    // "romance film" and "Filmkomödie"/"comedy film": matched through the English label.
    EXPECT_EQ(e.genres, (std::vector<std::string>{"romance", "comedy"}));
    EXPECT_EQ(e.description,
              "Film von 1977 von François Truffaut\r\nTitelbild: Filmdb & UA, Lizenz CC BY-SA 4.0 (Wikimedia Commons)");
    ASSERT_FALSE(e.coverLink.empty());
    QImage cover(QString::fromStdString(CoverPath("wd2.jpg")));
    EXPECT_EQ(cover.width(), 500);
    EXPECT_TRUE(wikidata.DownloadBigCover(e));
    QImage big(QString::fromStdString(CoverPath("wdxxl2.jpg")));
    EXPECT_EQ(big.width(), 1000);

    // No poster (every fifth film): no cover, no credit line; an English interface.
    SetCurrentLanguage(kEnglish);
    ASSERT_TRUE(wikidata.Fetch(5, e, true, &error)) << error;
    EXPECT_EQ(e.description, "2001 film by Jean-Pierre Jeunet");
    EXPECT_TRUE(e.coverLink.empty());
    EXPECT_TRUE(e.bigCoverLink.empty());
    EXPECT_TRUE(wikidata.DownloadBigCover(e));
    EXPECT_EQ(e.languages, (std::vector<std::string>{"English"}));

    error.clear();
    EXPECT_FALSE(wikidata.Fetch(4711, e, false, &error));
    EXPECT_NE(error.find("Q4711"), std::string::npos) << error;
}

TEST_F(WikidataProviderTest, EanSearchKeepsTheCodeWithTheFilm)
{
    FilmProvider& wikidata = WikidataFilmProvider();
    auto results = std::make_unique<OnlineResultList>();
    std::string error;
    ASSERT_TRUE(wikidata.Search("2000000000053", *results, &error)) << error;
    ASSERT_EQ(Ids(*results), (std::vector<uint32_t>{5}));
    EXPECT_EQ(results->entries[0].ean, "2000000000053");
    OnlineFilm e;
    ASSERT_TRUE(wikidata.Fetch(5, e, false, &error)) << error;
    EXPECT_EQ(e.ean, "2000000000053");
    // A later search by title forgets the code.
    ASSERT_TRUE(wikidata.Search("Amélie", *results, &error)) << error;
    ASSERT_TRUE(wikidata.Fetch(5, e, false, &error)) << error;
    EXPECT_EQ(e.ean, "");

    EXPECT_FALSE(wikidata.Search("2000000000999", *results, &error));
    EXPECT_NE(error.find("2000000000999"), std::string::npos) << error;
}

TEST_F(WikidataProviderTest, FailedRequestsGiveMessages)
{
    FilmProvider& wikidata = WikidataFilmProvider();
    auto results = std::make_unique<OnlineResultList>();
    OnlineFilm e;
    const struct
    {
        std::string answer;
        const char* message;
    } cases[] = {
        {RawServer::Answer("busy", "503 Service Unavailable"), "503"},
        {RawServer::Answer("<html>not json</html>"), "nicht lesbar"},
        {RawServer::Answer(Recorded("error.json")), "nicht lesbar"},
    };
    for (const auto& c : cases) {
        RawServer raw([&](int fd, const std::string&, const auto&) { RawServer::Send(fd, c.answer); });
        SetWikidataHostOverride(raw.Host());
        std::string error;
        EXPECT_FALSE(wikidata.Search("Matrix", *results, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        error.clear();
        EXPECT_FALSE(wikidata.Fetch(83495, e, false, &error));
        EXPECT_FALSE(error.empty());
    }
    SetWikidataHostOverride("http://127.0.0.1:1");
    std::string error;
    EXPECT_FALSE(wikidata.Search("Matrix", *results, &error));
    EXPECT_NE(error.find("Internetverbindung"), std::string::npos) << error;
    SetWikidataHostOverride("");
}

} // namespace
