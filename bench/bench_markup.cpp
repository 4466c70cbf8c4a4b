// Layout time of the html view over random tag soup of growing length: it must grow in
// line with the text (the reported complexity should be O(N)).
//   QT_QPA_PLATFORM=offscreen bench_markup
#include "platform/gui/StandardControls.h"
#include "toolkit/HtmlView.h"
#include "toolkit/MarkupSoup.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void HtmlViewLayout(benchmark::State& state)
{
    std::mt19937 random(99);
    const std::string fragment = MarkupSoup(random, 400);
    std::string text;
    while (text.size() < static_cast<size_t>(state.range(0)))
        text += fragment;
    CNewHtmlCtrl view;
    view.resize(300, 200);
    view.show();
    for (auto _ : state) {
        // A new text makes the next height query lay the whole text out again.
        SetWindowText(&view, text + " ");
        SetWindowText(&view, text);
        benchmark::DoNotOptimize(view.ContentHeight());
    }
    state.SetComplexityN(static_cast<int64_t>(text.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(HtmlViewLayout)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
