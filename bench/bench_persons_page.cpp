// Filling the persons page: 20,000 persons (a tenth directors) and 50,000 films with a
// director and three actors each. Times the page's creation (statistics in one pass over
// the films, then the actors tab, the largest, filled) and the statistics alone.
//   QT_QPA_PLATFORM=offscreen bench_persons_page [--folder F] [benchmark options]
// The catalogue is built once into the folder (default: a folder in /tmp) and reused.
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "catalogue/PersonStatistics.h"
#include "pages/PersonsPage.h"
#include "shell/ViewState.h"
#include "store/BlockStore.h"
#include "toolkit/MarkupList.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <QApplication>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds a random catalogue in a folder, or reuses the one there, and measures the persons page
// and its statistics on it. main sets the store's path, builds if the marker file is absent, and
// loads the group and person lists before any benchmark runs. Both benchmarks work on these shared
// lists, and neither reloads them itself. The random generator has a fixed seed, so a rebuild
// draws the same numbers.
constexpr int kPersons = 20000;
constexpr int kFilms = 50000;

// Starts from a deleted store file and stops at the first insert that fails. The groups are loaded
// before the films are made because their genre ids are drawn from them; at least one genre must
// exist, or the modulo below would divide by zero.
bool BuildCatalogue()
{
    TheStore().DeleteStoreFile();
    PrepareCatalogue();
    TheGroupList().LoadGroups();
    std::vector<uint32_t> genres;
    for (const MasterDataItem& e : TheGroupList().Entries())
        if (e.kind == kKindGenre)
            genres.push_back(e.id);
    std::mt19937 rng(12);
    std::vector<uint32_t> directors, actors;
    for (int i = 0; i < kPersons; ++i) {
        Person person;
        person.name = "Person " + std::to_string(rng() % 100000) + " " + std::to_string(i);
        // Persons 0, 10, 20 and so on become directors: 2,000 of them, against 18,000 actors. As
        // 50 is a multiple of 10, the 400 favourites are all directors.
        person.role = i % 10 == 0 ? kRoleDirector : kRoleActor;
        person.favourite = i % 50 == 0;
        if (!person.Insert(true))
            return false;
        (person.role == kRoleDirector ? directors : actors).push_back(person.id);
    }
    for (int i = 0; i < kFilms; ++i) {
        Film film;
        film.number = std::to_string(i + 1);
        film.title = "Film " + std::to_string(i);
        film.rating = static_cast<int>(rng() % 6);
        // The two draws are independent, so a film may name the same genre twice; the same holds
        // for its three actors.
        film.genreIds = {genres[rng() % genres.size()], genres[rng() % genres.size()]};
        film.personIds = {directors[rng() % directors.size()]};
        for (int a = 0; a < 3; ++a)
            film.personIds.push_back(actors[rng() % actors.size()]);
        if (!film.Insert(true))
            return false;
    }
    return true;
}

void PersonsPageFill(benchmark::State& state)
{
    // The page is not told its tab directly; the choice goes through the shared view state and so
    // has to be in place before Create.
    TheViewState().personTab = PersonsPage::kTabActors;
    int rows = 0;
    for (auto _ : state) {
        PersonsPage page;
        if (!page.Create(nullptr, true)) {
            // SkipWithError does not leave the loop by itself, hence the return.
            state.SkipWithError("page not created");
            return;
        }
        rows = page.List()->ItemCount();
    }
    state.counters["rows"] = rows;
    int films = 0;
    for (const PersonEntry& entry : ThePersonList().Entries())
        films += entry.filmCount;
    state.counters["references"] = films;
}

void PersonStatisticsPass(benchmark::State& state)
{
    for (auto _ : state)
        ComputePersonStatistics(ThePersonList(), TheGroupList());
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder = (std::filesystem::temp_directory_path() / "flimo3-bench-persons").string();
    std::vector<char*> rest;
    // Takes --folder and its value out of the arguments meant for the benchmark library. The
    // program name at index 0 is kept, as Initialize expects it there; a final --folder without a
    // value is passed on.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc)
            folder = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    QApplication app(argc, argv);
    std::filesystem::create_directories(folder);
    SetProgramFolder(folder + "/");
    EnsureFolders();
    TheStore().SetPath(DataPath("flimo3.vdt"));
    const std::string ready = folder + "/catalogue-ready";
    if (!std::filesystem::exists(ready)) {
        std::fprintf(stderr, "building %d persons and %d films in %s ...\n", kPersons, kFilms,
                     folder.c_str());
        if (!BuildCatalogue()) {
            std::fprintf(stderr, "building the catalogue failed\n");
            return 1;
        }
        // Written only after a complete build, so an interrupted one is started afresh next time.
        // The file stays empty, since its existence alone counts; if it can't be created, this run
        // goes on and the next one builds again.
        std::FILE* marker = std::fopen(ready.c_str(), "w");
        if (marker)
            std::fclose(marker);
    }
    PrepareCatalogue();
    TheGroupList().LoadGroups();
    ThePersonList().LoadPersons();

    // The names spell out the counts as text and must be changed together with kPersons and
    // kFilms.
    benchmark::RegisterBenchmark("PersonsPageFill/20000persons/50000films", PersonsPageFill)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
    benchmark::RegisterBenchmark("PersonStatistics/20000persons/50000films", PersonStatisticsPass)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
