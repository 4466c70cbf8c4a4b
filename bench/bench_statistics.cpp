// Opening the statistics page over a catalogue made by `flimo3-tool generate`: counting all
// films and showing the first tab, and the count alone.
//   QT_QPA_PLATFORM=offscreen bench_statistics FOLDER [runs]
// bench/statistics.sh makes a catalogue of 50,000 films and runs it.
#include "catalogue/CatalogueStart.h"
#include "catalogue/FilmStatistics.h"
#include "catalogue/Folders.h"
#include "pages/StatisticsPage.h"
#include "shell/ViewState.h"
#include "store/BlockStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <QApplication>

namespace {

// CPU time of this thread, which a busy machine does not inflate as it does the wall time.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Since(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_statistics FOLDER [runs]\n");
        return 2;
    }
    QApplication app(argc, argv);
    const int runs = std::max(1, argc > 2 ? std::atoi(argv[2]) : 5);
    SetProgramFolder(argv[1]);
    TheStore().SetPath(DataPath("flimo3.vdt"));
    PrepareCatalogue();

    double bestCount = 1e9;
    long films = 0;
    for (int i = 0; i < runs; ++i) {
        const auto t = std::chrono::steady_clock::now();
        const FilmCounts counts = CountFilms();
        bestCount = std::min(bestCount, Since(t));
        films = counts.medium.Sum();
    }

    double best = 1e9, sum = 0, bestCpu = 1e9;
    for (int i = 0; i < runs; ++i) {
        TheViewState().statisticsTab = i % kStatisticsTabCount;
        const auto t = std::chrono::steady_clock::now();
        const double cpu = ThreadCpuMs();
        {
            StatisticsPage page;
            if (!page.Create(nullptr, true))
                return 1;
            page.resize(1200, 800);
            page.show();
            QApplication::processEvents();
            const double ms = Since(t);
            best = std::min(best, ms);
            bestCpu = std::min(bestCpu, ThreadCpuMs() - cpu);
            sum += ms;
        }
        QApplication::processEvents();
    }
    std::printf("%ld films: count best %7.1f ms; page open and shown best %7.1f ms, mean %7.1f ms, best CPU "
                "%7.1f ms (%d runs; target < 150 ms for 50,000 films)\n",
                films, bestCount, best, sum / runs, bestCpu, runs);
    return 0;
}
