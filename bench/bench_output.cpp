// The print preview's page paint and the PDF export of a long film list.
#include "output/ListPrint.h"
#include "output/PageDocument.h"
#include "output/PdfWriter.h"

#include <benchmark/benchmark.h>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

// Paints the pages of one long film list into an image and exports the same list as PDF, timing
// both. ListDocument fills a static document when the requested number of films differs from the
// last one, so the build falls outside the timed loops and two benchmarks asking for 10,000 films
// share it. Another number refills the same object, and references handed out earlier then show
// the new list.
PageDocument& ListDocument(int films)
{
    static PageDocument document;
    static int filled = 0;
    if (filled != films) {
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < films; ++i)
            rows.push_back({"Der Film Nummer " + std::to_string(i) + " – Regie: Vera Curtius", "1999",
                            "120 min.", "16+", "Drama, Abenteuer, Kriminalfilm"});
        document.Clear();
        PrintList(document, "Alle Filme", false, PrintMargins{},
                  {{"Titel & Regie", 20, 0},
                   {"Jahrgang", 8, 0},
                   {"Laufzeit", 8, 0},
                   {"FSK", 4, 0},
                   {"Genre", 20, 0}},
                  rows);
        document.fitTexts = true;
        filled = films;
    }
    return document;
}

// One page of the list drawn as the preview draws it, on a window-sized picture.
void BM_PreviewPagePaint(benchmark::State& state)
{
    PageDocument& document = ListDocument(10000);
    QImage canvas(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), QImage::Format_RGB32);
    int page = 0;
    for (auto _ : state) {
        QPainter painter(&canvas);
        painter.fillRect(canvas.rect(), QColor(0xF5, 0xF5, 0xF5));
        document.RenderPage(page, painter, 0, 0, canvas.width(), canvas.height());
        // Wraps to the first page after the last: with 3 pages the order is 0, 1, 2, 0, so the
        // time is an average over the pages' differing content.
        page = (page + 1) % document.PageCount();
    }
}
BENCHMARK(BM_PreviewPagePaint)->Args({1000, 650})->Args({1000, 1414})->Unit(benchmark::kMillisecond);

void BM_ListPdfExport(benchmark::State& state)
{
    PageDocument& document = ListDocument(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        // A new writer for each pass, so that bytes ends up as the size of one export.
        PdfWriter writer;
        writer.ExportDocument(document, false, true);
        bytes = writer.Output().size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ListPdfExport)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must happen before the application object is created, which picks its platform then; a value
    // already set in the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
