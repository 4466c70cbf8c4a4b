// The cover list with many rows: fills a CoverList with 20,000 films with covers (a few
// generated JPEG files, shared) and with 50,000 films without, sorts it by title, and times
// painting one screen after scrolling a page down: the first paint of a page (thumbnails
// still being decoded) and the paint once they are there. The target is at most 16 ms per
// painted page.
//   bench_lists [rows with covers] [rows without] [pages]
#include "toolkit/CoverList.h"
#include "toolkit/MarkupList.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

const char* const kWords[] = {"Der",   "Mann",  "Stadt", "Nacht", "Sommer",    "Die",
                              "Reise", "Liebe", "Spiel", "Das",   "Geheimnis", "letzte",
                              "große", "Zeit",  "König", "Haus",  "Meer",      "Wolf"};
const char* const kGenres[] = {"Action",  "Drama",    "Komödie",        "Krimi",
                               "Western", "Thriller", "Science-Fiction"};

std::vector<QString> MakeCovers(const QTemporaryDir& dir, int count)
{
    std::vector<QString> paths;
    for (int i = 0; i < count; ++i) {
        QImage picture(300, 425, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i * 360 / count, 160, 200));
        QPainter p(&picture);
        p.fillRect(20, 20, 260, 180, QColor(240, 230, 200));
        p.setPen(Qt::black);
        p.drawText(QRect(20, 220, 260, 100), Qt::AlignCenter, QString("Cover %1").arg(i));
        p.end();
        paths.push_back(dir.filePath(QString("dvd%1.jpg").arg(i)));
        picture.save(paths.back(), "JPG", 85);
    }
    return paths;
}

void Fill(CoverList& list, int rows, const std::vector<QString>& covers, std::mt19937& random)
{
    list.SetRedraw(false);
    for (int i = 0; i < rows; ++i) {
        std::string title = "<b>";
        for (int w = 0, n = 1 + static_cast<int>(random() % 4); w < n; ++w)
            title += std::string(w ? " " : "") + kWords[random() % std::size(kWords)];
        title += "\nRegie " + std::string(kWords[random() % std::size(kWords)]);
        const int item = list.AddItem(title, static_cast<uint32_t>(i + 1));
        list.SetItemText(item, 1, std::to_string(1930 + random() % 90));
        list.SetItemText(item, 2, std::to_string(80 + random() % 100) + " Min.");
        list.SetItemText(item, 3,
                         std::string(kGenres[random() % std::size(kGenres)]) + ", " +
                             kGenres[random() % std::size(kGenres)]);
        list.SetItemText(item, 4, "<stars>" + std::to_string(random() % 6));
        if (!covers.empty())
            list.SetPicturePath(item, covers[random() % covers.size()].toStdString());
    }
    list.SetRedraw(true);
}

// CPU time of this thread: on a machine shared with other work it shows the cost of the code
// itself, while the wall time also holds the waits for a processor.
double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Wall and CPU milliseconds of each painted page.
struct Samples
{
    std::vector<double> wall, cpu;

    template <typename F> void Time(F f)
    {
        const auto start = Clock::now();
        const double cpuStart = CpuMs();
        f();
        wall.push_back(Ms(start));
        cpu.push_back(CpuMs() - cpuStart);
    }
    static double Median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    static double Max(const std::vector<double>& v)
    {
        return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    }
    void Print(const char* what) const
    {
        std::printf("    %-26s median %6.2f ms  max %6.2f ms   CPU median %6.2f ms  max %6.2f ms\n", what,
                    Median(wall), Max(wall), Median(cpu), Max(cpu));
    }
};

// Scrolls one page at a time and paints the rows' area into an image, once at once and once
// when every thumbnail of the page has arrived.
void TimePages(CoverList& list, int pages)
{
    QImage target(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = list.verticalScrollBar();
    Samples first, ready;
    for (int page = 1; page <= pages; ++page) {
        bar->setValue(std::min(bar->maximum(), page * bar->pageStep()));
        QCoreApplication::processEvents();
        first.Time([&] { list.viewport()->render(&target); });
        for (int wait = 0; list.PendingThumbnails() > 0 && wait < 2000; ++wait) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        QCoreApplication::processEvents();
        ready.Time([&] { list.viewport()->render(&target); });
    }
    std::printf("  %d pages of %d rows:\n", pages, list.viewport()->height() / list.RowHeight());
    first.Print("first paint of a page");
    ready.Print("paint with its thumbnails");
}

void Run(const char* name, int rows, const std::vector<QString>& covers, int pages)
{
    std::mt19937 random(42);
    CoverList list;
    list.SetColumn(0, "Titel & Regie", 0, kColumnLeft);
    list.SetColumn(1, "Jahrgang", 1, kColumnRight);
    list.SetColumn(2, "Laufzeit", 1, kColumnRight);
    list.SetColumn(3, "Genre", 0, kColumnLeft);
    list.SetColumn(4, "Bewertung", 0, kColumnLeft);
    list.typedSorting = true;
    list.resize(1000, 760);
    list.show();
    list.SetWidthsInCharacters(0, {30, 8, 8, 20, 14});
    QCoreApplication::processEvents();

    auto start = Clock::now();
    Fill(list, rows, covers, random);
    QCoreApplication::processEvents();
    const double fill = Ms(start);
    start = Clock::now();
    list.SortByColumn(0);
    const double sort = Ms(start);
    std::printf("%s: %d rows, fill %.1f ms, sort by title %.1f ms\n", name, rows, fill, sort);
    TimePages(list, pages);
}

} // namespace

int main(int argc, char** argv)
{
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int withCovers = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int without = argc > 2 ? std::atoi(argv[2]) : 50000;
    const int pages = argc > 3 ? std::atoi(argv[3]) : 40;

    QTemporaryDir dir;
    const std::vector<QString> covers = MakeCovers(dir, 8);
    Run("cover list, covers", withCovers, covers, pages);
    Run("cover list, no covers", without, {}, pages);
    std::printf("target: at most 16 ms per painted page\n");
    return 0;
}
