// The title import dialog at size: 500 titles of the demo catalogue against the local stand-in
// server, with the interface thread's largest pause while the worker imports (a 10 ms timer
// measures it; the interface stays responsive while that pause stays short).
//   bench_import_dialog [benchmark options]
#include "catalogue/CatalogueStart.h"
#include "catalogue/Folders.h"
#include "online/FilmDatabase.h"
#include "online/FilmDbServer.h"
#include "store/BlockStore.h"
#include "toolkit/MessageBoxDialog.h"
#include "transfer/ui/ImportDialog.h"

#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kTitles = 500;

// A CSV file of the first titles of the demo catalogue.
void WriteTitles(const std::string& path)
{
    std::ifstream in(FLIMO_FILMDB_CATALOGUE);
    std::ofstream out(path);
    out << "Nr;Titel\n";
    std::string line;
    std::getline(in, line);
    for (int n = 0; n < kTitles && std::getline(in, line);) {
        std::istringstream fields(line);
        std::string id, title;
        std::getline(fields, id, '\t');
        std::getline(fields, title, '\t');
        if (title.empty())
            continue;
        out << ++n << ";" << title << "\n";
    }
}

void BM_ImportDialog(benchmark::State& state)
{
    FilmDbServer server(FLIMO_FILMDB_CATALOGUE);
    // The summary at the end of the import is answered at once.
    SetMessageBoxHook([](const std::string&, unsigned) -> std::optional<int> { return IDOK; });
    for (auto _ : state) {
        QTemporaryDir folder;
        SetProgramFolder(folder.path().toStdString());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        PrepareCatalogue();
        SetOnlineHostOverride(kSourceGerman, server.Host());
        const std::string titles = folder.path().toStdString() + "/titles.csv";
        WriteTitles(titles);

        ImportDialog dialog;
        dialog.Create();
        dialog.ChooseFile(titles);
        QElapsedTimer clock, tick;
        qint64 longestPause = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout,
                         [&] { longestPause = std::max(longestPause, tick.restart()); });
        clock.start();
        tick.start();
        timer.start(10);
        dialog.OnStart();
        while (!dialog.Finished())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        timer.stop();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        state.counters["longest_pause_ms"] = static_cast<double>(longestPause);
        state.counters["titles"] = kTitles;
        state.counters["not_found"] = static_cast<double>(dialog.NotFound().size());
        TheStore().SetPath("daten.vdt");
        SetProgramFolder("");
    }
}
BENCHMARK(BM_ImportDialog)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
