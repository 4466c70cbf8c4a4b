// The film search over a catalogue made by `flimo3-tool generate` (bench/search.sh makes
// one of 50,000 films): every search walks all films of the store and tests each, as the
// film page's search tab does when it fills. Also the person search of the search dialog
// and the count of overdue loans that the side panel makes.
//   bench_search FOLDER [benchmark options]
#include "catalogue/FilmLending.h"
#include "catalogue/FilmSearch.h"
#include "catalogue/PersonList.h"
#include "store/BlockStore.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

FilmSearch TextSearch(const std::string& text, bool inDescription)
{
    FilmSearch s;
    s.titleText = text;
    s.inDescription = inDescription;
    return s;
}

void Run(benchmark::State& state, const FilmSearch& search)
{
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<uint32_t> ids = SearchFilms(search);
        found = ids.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}

void BM_SearchTitle(benchmark::State& state)
{
    Run(state, TextSearch("nacht", false));
}

void BM_SearchTitleAndDescription(benchmark::State& state)
{
    Run(state, TextSearch("verrat", true));
}

void BM_SearchEan(benchmark::State& state)
{
    Run(state, TextSearch("40000012", false));
}

// "Darsteller suchen": collect the persons whose name contains the text, then the films.
void BM_SearchPerson(benchmark::State& state)
{
    size_t persons = 0, found = 0;
    for (auto _ : state) {
        FilmSearch s;
        s.byText = false;
        s.personText = "an";
        s.personSet = PersonsMatching(ThePersonList(), s.personText);
        persons = s.personSet.size();
        found = SearchFilms(s).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["persons"] = static_cast<double>(persons);
    state.counters["found"] = static_cast<double>(found);
}

void BM_CountOverdue(benchmark::State& state)
{
    int count = 0;
    for (auto _ : state) {
        count = CountOverdueFilms(Date{15, 12, 2026}, 28);
        benchmark::DoNotOptimize(count);
    }
    state.counters["overdue"] = count;
}

} // namespace

BENCHMARK(BM_SearchTitle)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_SearchTitleAndDescription)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_SearchEan)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_SearchPerson)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_CountOverdue)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

int main(int argc, char** argv)
{
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: bench_search FOLDER [benchmark options]\n");
        return 2;
    }
    TheStore().SetPath(std::string(argv[1]) + "/daten/flimo3.vdt");
    ThePersonList().LoadPersons();
    argv[1] = argv[0];
    ++argv;
    --argc;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
