// The manual page: opening it until its first page is drawn, and one scroll frame of the
// viewer with the page pictures in the cache (and, for comparison, a frame that brings a
// new page into view and renders it). Google Benchmark over the built manual.
//   QT_QPA_PLATFORM=offscreen bench_manual [benchmark options]
#include "catalogue/Folders.h"
#include "output/gui/ManualPage.h"
#include "output/gui/PdfViewer.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

constexpr int kWidth = 1100;
constexpr int kHeight = 650;

// A program folder whose "manual/" holds the built manual.
const std::string& Folder()
{
    static QTemporaryDir dir;
    static const std::string path = [] {
        QDir().mkpath(dir.path() + "/manual");
        QFile::copy(QStringLiteral(FLIMO_MANUAL_PDF), dir.path() + "/manual/manual_de.pdf");
        return dir.path().toStdString() + "/";
    }();
    return path;
}

// Creating the page on the manual tab and painting it once.
void ManualPageFirstPage(benchmark::State& state)
{
    SetProgramFolder(Folder());
    for (auto _ : state) {
        TheManualState() = ManualState();
        ManualPage page;
        if (!page.Create(nullptr, true)) {
            state.SkipWithError("the page was not created");
            return;
        }
        page.resize(kWidth, kHeight);
        const QImage shot = page.grab().toImage();
        if (page.Viewer()->PageCount() == 0) {
            state.SkipWithError("the manual has no pages");
            return;
        }
        benchmark::DoNotOptimize(shot.constBits());
    }
}
BENCHMARK(ManualPageFirstPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One wheel notch back and forth inside the two cached pages.
void ScrollFrameCached(benchmark::State& state)
{
    PdfViewer viewer;
    viewer.resize(kWidth, kHeight - 60);
    viewer.SetFile(Folder() + "manual/manual_de.pdf");
    QImage frame(viewer.size(), QImage::Format_RGB32);
    viewer.Layout();
    viewer.SetScrollPos(viewer.PageHeight() + 100);
    {
        QPainter painter(&frame);
        viewer.DrawClient(painter);
    }
    const int rendered = viewer.RenderCount();
    int step = 24;
    for (auto _ : state) {
        viewer.SetScrollPos(viewer.ScrollPos() + step);
        step = -step;
        QPainter painter(&frame);
        viewer.DrawClient(painter);
    }
    if (viewer.RenderCount() != rendered)
        state.SkipWithError("a page was rendered again");
}
BENCHMARK(ScrollFrameCached)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A frame that brings the next page into view: one page is rendered.
void ScrollFrameNewPage(benchmark::State& state)
{
    PdfViewer viewer;
    viewer.resize(kWidth, kHeight - 60);
    viewer.SetFile(Folder() + "manual/manual_de.pdf");
    viewer.Layout();
    QImage frame(viewer.size(), QImage::Format_RGB32);
    const int pageHeight = viewer.PageHeight();
    const int pages = viewer.PageCount();
    int page = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The pictures of pages page and page + 1 held, the bottom of page + 1 in view.
        viewer.SetScrollPos(page * pageHeight + pageHeight / 2);
        {
            QPainter painter(&frame);
            viewer.DrawClient(painter);
        }
        state.ResumeTiming();
        viewer.SetScrollPos((page + 1) * pageHeight + pageHeight / 2);
        QPainter painter(&frame);
        viewer.DrawClient(painter);
        page = (page + 1) % std::max(1, pages - 3);
    }
}
BENCHMARK(ScrollFrameNewPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
