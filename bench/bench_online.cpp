// Online film data: the providers' own work on an answer (reading a 100-result search, reading
// a film and taking it over into a film record; German, French, TMDb and Wikidata answers)
// and the round trip against the local stand-in server (search plus fetch with cover,
// through the provider interface, for every database it answers).
//   bench_online [benchmark options]
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "catalogue/Person.h"
#include "catalogue/Settings.h"
#include "catalogue/PersonList.h"
#include "online/FilmDatabase.h"
#include "online/FilmDbServer.h"
#include "online/FilmProvider.h"
#include "online/Takeover.h"
#include "online/Tmdb.h"
#include "online/Wikidata.h"
#include "platform/TextCodec.h"
#include "store/BlockStore.h"

#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Builds a German search answer with 100 records, UIDs 1 to 100. The literals here are UTF-8 while
// the XML header declares windows-1252, so the finished text is converted as a whole at the end.
// Without that step the bytes of the umlauts would contradict the header.
std::string GermanAnswer100()
{
    std::string a = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<DVDDB>\r\n";
    for (int i = 1; i <= 100; ++i)
        a += "<DVD>\r\n<UID>" + std::to_string(i) + "</UID>\r\n<Filmtitel>Über den Dächern von Nizza, Teil " +
             std::to_string(i) +
             "</Filmtitel>\r\n<Laufzeit>106</Laufzeit>\r\n<Herstellungsjahr>1955"
             "</Herstellungsjahr>\r\n<mediatype>1</mediatype>\r\n</DVD>\r\n";
    return Utf8ToCp1252(a + "</DVDDB>\r\n");
}

// The French counterpart declares UTF-8, so the text goes out as built, with no conversion. Each
// title holds an apostrophe and ends in its number, which keeps the 100 titles distinct.
std::string FrenchAnswer100()
{
    std::string a = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<search>";
    for (int i = 1; i <= 100; ++i)
        a += "<item><id>" + std::to_string(i) + "</id><titre>L'homme qui aimait les femmes " +
             std::to_string(i) + "</titre><annee>1977</annee></item>";
    return a + "</search>\n";
}

// One film record, kept in UTF-8; BM_ReadFilmAndTakeOver converts it to windows-1252 before
// reading. Genres, actors and sound formats are comma-separated lists inside one element, and the
// summary contains a line break, so the reader meets both cases. The UID must stay equal to the id
// that benchmark passes to ReadGermanFilm.
const char* const kGermanFilm =
    "<DVDDB>\r\n<UID>1164</UID>\r\n<Filmtitel>Le Fabuleux destin d'Amélie Poulain</Filmtitel>\r\n"
    "<FSK>12</FSK>\r\n<Laufzeit>122</Laufzeit>\r\n<Genre>Komödie, Romanze</Genre>\r\n<Regie>Jean-Pierre "
    "Jeunet"
    "</Regie>\r\n<Darsteller>Audrey Tautou, Mathieu Kassovitz, Rufus</Darsteller>\r\n<Herstellungsjahr>2001"
    "</Herstellungsjahr>\r\n<Tonformate>Deutsch: DD 5.1, Französisch: DD "
    "5.1</Tonformate>\r\n<Filminhalt>Eine "
    "junge Frau in Paris\r\nbeschließt, anderen zu "
    "helfen.</Filminhalt>\r\n<Coverlink>http://h/covers/1164.jpg"
    "</Coverlink>\r\n<EANCodeRetail>4006680012345</EANCodeRetail>\r\n<mediatype>1</mediatype>\r\n</"
    "DVDDB>\r\n";

// Five pages of TMDb's search answer (20 hits each) as one answer of 100 hits.
std::string TmdbAnswer100()
{
    std::string a = R"({"page":1,"results":[)";
    // The comma goes before each hit except the first, which keeps the array valid JSON. The title
    // is split over two adjacent raw strings that the compiler joins, so it reads "Der Mann, der
    // die Frauen liebte" plus the number.
    for (int i = 1; i <= 100; ++i)
        a += std::string(i > 1 ? "," : "") + R"({"adult":false,"backdrop_path":"/b.jpg","genre_ids":[18,53],"id":)" +
             std::to_string(i) + R"(,"original_language":"fr","original_title":"L'homme qui aimait les femmes )" +
             std::to_string(i) + R"(","overview":"Ein Mann, der die Frauen liebte, erzählt sein Leben.",)"
             R"("popularity":12.5,"poster_path":"/p.jpg","release_date":"1977-04-27","title":"Der Mann, der )"
             R"(die Frauen liebte )" +
             std::to_string(i) + R"(","video":false,"vote_average":7.1,"vote_count":342})";
    return a + R"(],"total_pages":5,"total_results":100})";
}

// A full film answer with credits (15 actors of 40, crew of 30) and release dates of 30 countries.
std::string TmdbFilm()
{
    // The cast gets the names "Person 0" to "Person 39", which Catalogue has already inserted, so
    // these names are known when the film is taken over.
    std::string cast;
    for (int i = 0; i < 40; ++i)
        cast += std::string(i ? "," : "") + R"({"adult":false,"gender":1,"id":)" + std::to_string(1000 + i) +
                R"(,"known_for_department":"Acting","name":"Person )" + std::to_string(i) +
                R"(","character":"Rolle","credit_id":"52fe4250c3a36847f80149f3","order":)" + std::to_string(i) + "}";
    // Of the 30 crew entries only i == 3 has the job "Director", so the director is "Person 103",
    // also a name from Catalogue. The other 29 are there to be read past.
    std::string crew;
    for (int i = 0; i < 30; ++i)
        crew += std::string(i ? "," : "") + R"({"name":"Person )" + std::to_string(100 + i) +
                R"(","department":"Crew","job":")" + (i == 3 ? "Director" : "Grip") + R"("})";
    // "DE" comes last, behind 29 other countries, so a reader looking for it has to pass them all.
    // The other codes run from "CA" (i = 0) to "CZ" (i = 25) and then start over, so "CA", "CB"
    // and "CC" occur twice.
    std::string countries;
    for (int i = 0; i < 30; ++i)
        countries += std::string(i ? "," : "") + R"({"iso_3166_1":")" + (i == 29 ? std::string("DE") : "C" + std::string(1, char('A' + i % 26))) +
                     R"(","release_dates":[{"certification":"12","iso_639_1":"","note":"","release_date":"2001-08-16T00:00:00.000Z","type":3}]})";
    return R"({"adult":false,"genres":[{"id":35,"name":"Komödie"},{"id":10749,"name":"Liebesfilm"}],"id":194,)"
           R"("original_title":"Le Fabuleux Destin d'Amélie Poulain","overview":"Eine junge Frau in Paris beschließt, anderen zu helfen.",)"
           R"("poster_path":"/f0uorE7K7ggHfr8r7pUTOHWkOlE.jpg","release_date":"2001-04-25","runtime":122,)"
           R"("spoken_languages":[{"english_name":"French","iso_639_1":"fr","name":"Français"}],)"
           R"("title":"Die fabelhafte Welt der Amélie","credits":{"cast":[)" +
           cast + R"(],"crew":[)" + crew + R"(]},"release_dates":{"results":[)" + countries + "]}}";
}

// A catalogue with the built-in master data and 2,000 persons in a temporary folder.
struct Catalogue
{
    Catalogue()
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/bench_online.XXXXXX";
        folder = mkdtemp(pattern);
        // The order matters: the program folder is set first because DataPath builds on it, and
        // the store gets its path before PrepareCatalogue works on it. Otherwise the entries would
        // not end up in the temporary folder.
        SetProgramFolder(folder);
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        PrepareCatalogue();
        // Roles alternate between 0 and 1, 1,000 persons each. Insert comes before AddPerson
        // because it gives the person its id, and the list should receive the record with that id.
        for (int i = 0; i < 2000; ++i) {
            Person p;
            p.name = "Person " + std::to_string(i);
            p.role = i % 2;
            p.Insert(true);
            ThePersonList().AddPerson(p);
        }
        // One sort after all 2,000 additions is enough; sorting inside the loop would repeat the
        // work for each person.
        ThePersonList().SortPersons();
    }
    ~Catalogue() { std::filesystem::remove_all(folder); }
    std::string folder;
};

// The catalogue is built on the first call, so a run filtered to the pure search readers never
// creates it. Callers fetch it before their timing loop to keep the build out of the measurement.
// It is shared, so persons added by one takeover benchmark are still there for the next; the
// folder is removed when the static object is destroyed at program exit.
Catalogue& TheCatalogue()
{
    static Catalogue catalogue;
    return catalogue;
}

void BM_ReadGermanSearch100(benchmark::State& state)
{
    const std::string answer = GermanAnswer100();
    auto results = std::make_unique<OnlineResultList>();
    for (auto _ : state) {
        ReadGermanSearch(answer, *results);
        benchmark::DoNotOptimize(results->count);
    }
}
BENCHMARK(BM_ReadGermanSearch100)->Unit(benchmark::kMicrosecond);

void BM_ReadFrenchSearch100(benchmark::State& state)
{
    const std::string answer = FrenchAnswer100();
    auto results = std::make_unique<OnlineResultList>();
    for (auto _ : state) {
        ReadFrenchSearch(answer, *results);
        benchmark::DoNotOptimize(results->count);
    }
}
BENCHMARK(BM_ReadFrenchSearch100)->Unit(benchmark::kMicrosecond);

void BM_ReadTmdbSearch100(benchmark::State& state)
{
    const std::string answer = TmdbAnswer100();
    auto results = std::make_unique<OnlineResultList>();
    for (auto _ : state) {
        // The list outlives the round, so it is emptied to give each round the same starting
        // point. This is part of the measured time.
        results->Clear();
        int pages = 0;
        ReadTmdbSearch(answer, *results, &pages);
        benchmark::DoNotOptimize(results->count);
    }
}
BENCHMARK(BM_ReadTmdbSearch100)->Unit(benchmark::kMicrosecond);

void BM_ReadTmdbFilmAndTakeOver(benchmark::State& state)
{
    TheCatalogue();
    const std::string answer = TmdbFilm();
    OnlineFilm entry;
    for (auto _ : state) {
        // 194 is the id inside the answer from TmdbFilm; change both together.
        ReadTmdbFilm(answer, 194, 0, entry);
        // A new film each round, so the persons of the previous round are not already in it.
        Film film;
        ApplyOnlineFilm(film, entry);
        benchmark::DoNotOptimize(film.personIds.size());
    }
}
BENCHMARK(BM_ReadTmdbFilmAndTakeOver)->Unit(benchmark::kMicrosecond);

// Reading a film and taking it over; its persons exist after the first round, as with a
// catalogue that knows them.
void BM_ReadFilmAndTakeOver(benchmark::State& state)
{
    TheCatalogue();
    // Converted once outside the loop, so the time covers reading and takeover but not the
    // encoding.
    const std::string answer = Utf8ToCp1252(kGermanFilm);
    OnlineFilm entry;
    for (auto _ : state) {
        ReadGermanFilm(answer, 1164, entry);
        Film film;
        ApplyOnlineFilm(film, entry);
        benchmark::DoNotOptimize(film.personIds.size());
    }
}
BENCHMARK(BM_ReadFilmAndTakeOver)->Unit(benchmark::kMicrosecond);

void BM_SearchAndFetchWithCover(benchmark::State& state)
{
    TheCatalogue();
    // Static, because Google Benchmark may call this function several times per source while it
    // settles the number of rounds; one server then serves all of these calls.
    static FilmDbServer server(FLIMO_FILMDB_CATALOGUE);
    // Every source is redirected, not just the one under test, so the result does not depend on
    // which source runs first or is selected by a filter.
    for (int source = 0; source < kSourceCount; ++source)
        SetOnlineHostOverride(source, server.Host());
    SetCommonsHostOverride(server.Host());
    SetTmdbKeyOverride("0123456789abcdef0123456789abcdef");
    FilmProvider& provider = FilmProviderFor(static_cast<int>(state.range(0)));
    auto results = std::make_unique<OnlineResultList>();
    OnlineFilm entry;
    for (auto _ : state) {
        // The order of the conditions protects entries[0]: Fetch is reached only after a
        // successful search with at least one hit. A failed search, no hits, a failed fetch and a
        // film without a cover link all end in the same error message.
        if (!provider.Search("star wars", *results, nullptr) || results->count == 0 ||
            !provider.Fetch(results->entries[0].id, entry, true, nullptr) || entry.coverLink.empty()) {
            state.SkipWithError("the stand-in server did not answer");
            break;
        }
    }
}
BENCHMARK(BM_SearchAndFetchWithCover)
    ->Arg(kSourceGerman)
    ->Arg(kSourceFrench)
    ->Arg(kSourceTmdb)
    ->Arg(kSourceWikidata)
    ->Unit(benchmark::kMillisecond);

// Wikidata: a wbgetentities answer for 100 search hits, each a film item with the claims a
// film has (titles, dates, running time, persons, genres), and every fifth no film.
std::string WikidataEntities100(std::vector<std::string>& ids)
{
    auto itemClaim = [](const char* p, long q) {
        return std::string("{\"mainsnak\":{\"snaktype\":\"value\",\"property\":\"") + p +
               "\",\"datavalue\":{\"value\":{\"entity-type\":\"item\",\"numeric-id\":" + std::to_string(q) +
               ",\"id\":\"Q" + std::to_string(q) + "\"},\"type\":\"wikibase-entityid\"},\"datatype\":\"wikibase-item\"},"
               "\"type\":\"statement\",\"rank\":\"normal\"}";
    };
    std::string a = "{\"entities\":{";
    for (int i = 1; i <= 100; ++i) {
        const std::string id = "Q" + std::to_string(1000 + i);
        ids.push_back(id);
        a += (i > 1 ? ",\"" : "\"") + id + "\":{\"type\":\"item\",\"id\":\"" + id +
             "\",\"labels\":{\"de\":{\"language\":\"de\",\"value\":\"Über den Dächern von Nizza, Teil " +
             std::to_string(i) + "\"},\"en\":{\"language\":\"en\",\"value\":\"To Catch a Thief " + std::to_string(i) +
             "\"}},\"descriptions\":{\"de\":{\"language\":\"de\",\"value\":\"Film von 1955\"}},\"claims\":{\"P31\":[" +
             itemClaim("P31", i % 5 == 0 ? 5 : 11424) + "],\"P577\":[";
        // Six dates per film, from 1955 to 1960, so the reader has several to choose from.
        for (int d = 0; d < 6; ++d)
            a += std::string(d ? "," : "") +
                 "{\"mainsnak\":{\"snaktype\":\"value\",\"property\":\"P577\",\"datavalue\":{\"value\":{\"time\":\"+" +
                 std::to_string(1955 + d) + "-08-05T00:00:00Z\",\"timezone\":0,\"before\":0,\"after\":0,\"precision\":11,"
                 "\"calendarmodel\":\"http://www.wikidata.org/entity/Q1985727\"},\"type\":\"time\"},\"datatype\":\"time\"},"
                 "\"type\":\"statement\",\"rank\":\"normal\"}";
        a += "],\"P161\":[";
        for (int c = 0; c < 20; ++c)
            a += (c ? "," : "") + itemClaim("P161", 50000 + c);
        a += "],\"P136\":[" + itemClaim("P136", 471839) + "," + itemClaim("P136", 188473) + "]}}";
    }
    return a + "},\"success\":1}";
}

// Reads a recorded answer from the source tree, whose path is fixed at compile time, so the tree
// must still be there at run time. A file that cannot be opened gives an empty string and no
// error.
std::string SourceFile(const std::string& name)
{
    std::ifstream in(std::string(FLIMO_SOURCE_DIR) + "/tests/online/data/wikidata/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void BM_ReadWikidataSearch100(benchmark::State& state)
{
    std::vector<std::string> ids;
    const std::string answer = WikidataEntities100(ids);
    auto results = std::make_unique<OnlineResultList>();
    WikidataReading reading;
    reading.language = "de";
    for (auto _ : state) {
        results->Clear();
        ReadWikidataSearchHits(answer, ids, reading, *results);
        benchmark::DoNotOptimize(results->count);
    }
    // Reports the hits of the last round beside the time. The answer holds 100 entities, 80 of
    // them films, so the number shows what the reader kept.
    state.counters["hits"] = results->count;
}
BENCHMARK(BM_ReadWikidataSearch100)->Unit(benchmark::kMicrosecond);

// The recorded film with 17 cast members and the labels of what it refers to, taken over.
void BM_ReadWikidataFilmAndTakeOver(benchmark::State& state)
{
    TheCatalogue();
    const std::string film = SourceFile("film-matrix.json");
    const std::string labels = SourceFile("film-matrix-labels.json");
    WikidataReading reading;
    reading.language = "de";
    OnlineFilm entry;
    WikidataReferences refs;
    for (auto _ : state) {
        // The three steps depend on each other: reading the film collects its references in refs,
        // the labels are then matched to them in entry, and only after that is the entry taken
        // over into the film.
        ReadWikidataFilm(film, 83495, reading, entry, refs);
        ApplyWikidataLabels(labels, refs, reading, entry);
        Film f;
        ApplyOnlineFilm(f, entry);
        benchmark::DoNotOptimize(f.personIds.size());
    }
}
BENCHMARK(BM_ReadWikidataFilmAndTakeOver)->Unit(benchmark::kMicrosecond);

} // namespace

// The generated main is enough here because no widgets are involved; the benchmarks that show
// pages or dialogs write their own to create a QApplication first.
BENCHMARK_MAIN();
