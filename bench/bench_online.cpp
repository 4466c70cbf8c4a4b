// Online film data: the providers' own work on an answer (reading a 100-result search, reading
// a film and taking it over into a film record) and the round trip against the local stand-in
// server (search plus fetch with cover).
//   bench_online [benchmark options]
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "online/FilmDatabase.h"
#include "online/FilmDbServer.h"
#include "online/Takeover.h"
#include "platform/TextCodec.h"
#include "store/BlockStore.h"

#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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

std::string FrenchAnswer100()
{
    std::string a = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<search>";
    for (int i = 1; i <= 100; ++i)
        a += "<item><id>" + std::to_string(i) + "</id><titre>L'homme qui aimait les femmes " +
             std::to_string(i) + "</titre><annee>1977</annee></item>";
    return a + "</search>\n";
}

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

// A catalogue with the built-in master data and 2,000 persons in a temporary folder.
struct Catalogue
{
    Catalogue()
    {
        char pattern[] = "/tmp/bench_online.XXXXXX";
        folder = mkdtemp(pattern);
        SetProgramFolder(folder);
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        PrepareCatalogue();
        for (int i = 0; i < 2000; ++i) {
            Person p;
            p.name = "Person " + std::to_string(i);
            p.role = i % 2;
            p.Insert(true);
            ThePersonList().AddPerson(p);
        }
        ThePersonList().SortPersons();
    }
    ~Catalogue() { std::filesystem::remove_all(folder); }
    std::string folder;
};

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

// Reading a film and taking it over; its persons exist after the first round, as with a
// catalogue that knows them.
void BM_ReadFilmAndTakeOver(benchmark::State& state)
{
    TheCatalogue();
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
    static FilmDbServer server(FLIMO_FILMDB_CATALOGUE);
    SetOnlineHostOverride(kSourceGerman, server.Host());
    SetOnlineHostOverride(kSourceFrench, server.Host());
    const int source = static_cast<int>(state.range(0));
    auto results = std::make_unique<OnlineResultList>();
    OnlineFilm entry;
    for (auto _ : state) {
        const bool found = source == kSourceFrench ? SearchFrench("star wars", *results)
                                                   : SearchGerman("star wars", *results);
        if (!found || results->count == 0 || !FetchFilm(source, results->entries[0].id, entry, true) ||
            entry.coverLink.empty()) {
            state.SkipWithError("the stand-in server did not answer");
            break;
        }
    }
}
BENCHMARK(BM_SearchAndFetchWithCover)->Arg(kSourceGerman)->Arg(kSourceFrench)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
