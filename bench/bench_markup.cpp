// Layout time of the html view over random tag soup of growing length, the time of a
// mouse drag that selects every word of a text, and the message box's text preparation
// over a text full of line breaks: each must grow in line with the text (the reported
// complexity should be O(N)).
//   QT_QPA_PLATFORM=offscreen bench_markup
#include "platform/gui/StandardControls.h"
#include "toolkit/MarkupView.h"
#include "toolkit/MarkupSoup.h"
#include "toolkit/MessageBoxDialog.h"

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

namespace {

void HtmlViewLayout(benchmark::State& state)
{
    std::mt19937 random(99);
    const std::string fragment = MarkupSoup(random, 400);
    std::string text;
    while (text.size() < static_cast<size_t>(state.range(0)))
        text += fragment;
    MarkupView view;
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

void Drag(MarkupView& view, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    QMouseEvent e(type, QPointF(at), QPointF(view.viewport()->mapToGlobal(at)), button, Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &e);
}

void HtmlViewSelectAll(benchmark::State& state)
{
    std::string text;
    while (text.size() < static_cast<size_t>(state.range(0)))
        text += "Wort ";
    MarkupView view;
    view.SetSelectionEnabled(true);
    view.resize(300, 200);
    view.show();
    SetWindowText(&view, text);
    view.Render();
    for (auto _ : state) {
        // From the top left corner to far below the end: every word is selected and the
        // view laid out again with the selection.
        Drag(view, QEvent::MouseButtonPress, QPoint(0, 0), Qt::LeftButton);
        Drag(view, QEvent::MouseMove, QPoint(300, 1 << 24), Qt::NoButton);
        Drag(view, QEvent::MouseButtonRelease, QPoint(300, 1 << 24), Qt::LeftButton);
        benchmark::DoNotOptimize(view.SelectedWords().size());
    }
    state.SetComplexityN(static_cast<int64_t>(text.size()));
}
BENCHMARK(HtmlViewSelectAll)
    ->RangeMultiplier(4)
    ->Range(4 << 10, 256 << 10)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void MessageBoxText(benchmark::State& state)
{
    std::string text = "<strong>Titel</strong>";
    while (text.size() < static_cast<size_t>(state.range(0)))
        text += "<br>Zeile";
    for (auto _ : state)
        benchmark::DoNotOptimize(MessageBoxDialog::ViewText(MessageBoxDialog::NormaliseText(text), 0x30));
    state.SetComplexityN(static_cast<int64_t>(text.size()));
}
BENCHMARK(MessageBoxText)->RangeMultiplier(4)->Range(64 << 10, 4 << 20)->Complexity();

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
