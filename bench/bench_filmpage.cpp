// Refill of the film page: selecting a tab again over a catalogue made by
// `flimo3-tool generate`, in list and gallery mode.
//   QT_QPA_PLATFORM=offscreen bench_filmpage FOLDER [runs]
#include "catalogue/CatalogueStart.h"
#include "catalogue/Folders.h"
#include "pages/FilmPage.h"
#include "shell/ViewState.h"
#include "store/BlockStore.h"
#include "toolkit/CardView.h"
#include "toolkit/CoverList.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <QApplication>
#include <QImage>
#include <QScrollBar>

namespace {

// CPU time of this thread, which a busy machine does not inflate as it does the wall time.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_filmpage FOLDER [runs]\n");
        return 2;
    }
    QApplication app(argc, argv);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    SetProgramFolder(argv[1]);
    TheStore().SetPath(DataPath("flimo3.vdt"));
    PrepareCatalogue();
    for (const bool listMode : {true, false}) {
        TheViewState().filmListMode = listMode;
        FilmPage page(listMode);
        if (!page.Create(nullptr, true))
            return 1;
        page.resize(1200, 800);
        page.show();
        double best = 1e9, sum = 0, bestCpu = 1e9;
        // Tabs 0 (all films) and 4 (rating) alternately, as a user switching tabs.
        for (int i = 0; i < runs; ++i) {
            const auto t = std::chrono::steady_clock::now();
            const double cpu = ThreadCpuMs();
            page.SelectTab(i % 2 == 0 ? 0 : 4);
            QApplication::processEvents();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
            best = std::min(best, ms);
            bestCpu = std::min(bestCpu, ThreadCpuMs() - cpu);
            sum += ms;
        }
        std::printf("%-7s mode: tab refill best %7.1f ms, mean %7.1f ms, best CPU %7.1f ms (%d runs; target "
                    "<= 300 ms "
                    "for 100,000 films)\n",
                    listMode ? "list" : "gallery", best, sum / runs, bestCpu, runs);

        // Scrolling: a page further down (list) or a column further right (gallery), then
        // one paint of what is in view; the slowest of 30 steps (target: 16 ms).
        QWidget* view = listMode ? page.List()->viewport() : page.Grid()->viewport();
        QScrollBar* bar = listMode ? page.List()->verticalScrollBar() : page.Grid()->horizontalScrollBar();
        QImage target(view->size(), QImage::Format_ARGB32_Premultiplied);
        double slowest = 0, slowestCpu = 0;
        for (int step = 1; step <= 30; ++step) {
            const auto t = std::chrono::steady_clock::now();
            const double cpu = ThreadCpuMs();
            bar->setValue(std::min(bar->maximum(), bar->value() + (listMode ? bar->pageStep() : 1)));
            view->render(&target);
            slowest = std::max(
                slowest,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
            slowestCpu = std::max(slowestCpu, ThreadCpuMs() - cpu);
            QApplication::processEvents();
        }
        std::printf("%-7s mode: scroll and paint, slowest of 30 steps %6.1f ms, CPU %6.1f ms (target <= 16 ms)\n",
                    listMode ? "list" : "gallery", slowest, slowestCpu);
    }
    return 0;
}
