// Block store throughput on a catalogue of realistic films: insert, full iteration
// with FindNext compared with a plain sequential read of the same file, and Load by id.
//   bench_store [films] [loads] [folder]
#include "catalogue/Film.h"
#include "store/BlockStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Writes a new store of random films and times the inserts, then compares ways of reading it back:
// the raw file, a walk over whole films, a walk over film numbers only, and loads by id in random
// order. The steps of main build on each other, as the inserts supply both the file and the ids
// for the reads. The store file is deleted at the start and at the end, so the folder must not
// hold a catalogue that is still needed.
double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Best wall time of several runs; *cpu receives the best processor time (user and system),
// which other programs on a busy machine disturb less.
template <typename F> double Best(int runs, F f, double* cpu = nullptr)
{
    // The two minima are kept apart and may come from different runs. With runs below 1 the
    // starting value of 1e9 would be returned.
    double best = 1e9, bestCpu = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto t = Clock::now();
        const double c = CpuSeconds();
        f();
        best = std::min(best, Seconds(t));
        bestCpu = std::min(bestCpu, CpuSeconds() - c);
    }
    if (cpu)
        *cpu = bestCpu;
    return best;
}

// Strings whole words together past the wanted length and cuts there, so length is an upper limit
// in bytes. The clean-up drops every trailing non-ASCII byte, even of a complete letter: "großen"
// cut after 4 or after 5 bytes becomes "gro" both times.
std::string Words(std::mt19937& rng, size_t length)
{
    static const char* words[] = {"der",    "Film",     "eine",   "Geschichte", "über",  "Liebe", "Krieg",
                                  "und",    "Freundschaft", "in",  "Berlin",     "nach",  "dem",   "Ende",
                                  "großen", "Stadt",    "zwischen", "zwei",     "Welten", "Reise"};
    std::string out;
    while (out.size() < length) {
        out += words[rng() % (sizeof words / sizeof *words)];
        out += ' ';
    }
    out.resize(length);
    // Never end inside a UTF-8 sequence.
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0x80))
        out.pop_back();
    return out;
}

// A film that reads only its number: the cost of the store's iteration itself,
// without decoding every text of the film.
class FilmHead : public StoredEntity
{
public:
    FilmHead() : StoredEntity(kTypeFilm) {}
    // For reading only: a save through this method would hand over no field but the number.
    void Exchange(ExchangeBuffer& b) override { b.ExchangeString(number); }
    std::string number;
};

} // namespace

int main(int argc, char** argv)
{
    // Must come out as at least 1, because the loads below take ids from the list; atoi gives 0
    // for text that is no number.
    const int films = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int loads = argc > 2 ? std::atoi(argv[2]) : 10000;
    const std::string folder = argc > 3 ? argv[3] : std::filesystem::temp_directory_path() / "flimo3-bench";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/flimo3.vdt";
    TheStore().SetPath(path);
    TheStore().DeleteStoreFile();

    std::mt19937 rng(42);
    std::vector<uint32_t> ids;
    ids.reserve(films);
    auto t = Clock::now();
    for (int i = 0; i < films; ++i) {
        Film film;
        film.number = std::to_string(i + 1);
        film.title = Words(rng, 8 + rng() % 40);
        film.description = Words(rng, 300 + rng() % 701);
        // The sum stays between 4000000000000 and 4000999999998, so it has 13 digits every time.
        film.ean = std::to_string(4000000000000ULL + rng() % 999999999ULL);
        film.coverFile = "dvd" + std::to_string(10000 + i) + ".jpg";
        film.year = 1920 + static_cast<int>(rng() % 105);
        film.runningTime = 70 + static_cast<int>(rng() % 120);
        film.rating = static_cast<int>(rng() % 6);
        film.mediumId = 40 + rng() % 5;
        // The limit is drawn anew before each pass. The first pass always runs and a fourth never
        // can, which gives 1 to 3 genres; the persons loop gives 2 to 9 in the same way.
        for (int g = 0; g < 1 + static_cast<int>(rng() % 3); ++g)
            film.genreIds.push_back(1 + rng() % 30);
        film.languageIds = {36, 37};
        for (int p = 0; p < 2 + static_cast<int>(rng() % 8); ++p)
            film.personIds.push_back(100 + rng() % 50000);
        if (!film.Insert(true)) {
            std::fprintf(stderr, "insert %d failed\n", i);
            return 1;
        }
        ids.push_back(film.id);
    }
    const double insertTime = Seconds(t);
    const uint32_t blocks = TheStore().GetBlockCount();

    double plainCpu = 0, iterateCpu = 0;
    // The yardstick for the walks below. If the file can't be opened, read fails at once, total
    // stays 0 and the program aborts instead of reporting a meaningless ratio.
    const double plainRead = Best(5, [&] {
        std::vector<char> buf(256 * 1024);
        const int fd = ::open(path.c_str(), O_RDONLY);
        size_t total = 0;
        ssize_t n;
        while ((n = ::read(fd, buf.data(), buf.size())) > 0)
            total += static_cast<size_t>(n);
        ::close(fd);
        if (total == 0)
            std::abort();
    }, &plainCpu);

    int iterated = 0;
    const double iterate = Best(5, [&] {
        // Reset in each run, so that the count checked at the end is that of one walk and not the
        // sum of five.
        iterated = 0;
        Film film;
        while (film.FindNext())
            ++iterated;
    }, &iterateCpu);

    int heads = 0;
    const double iterateHeads = Best(3, [&] {
        heads = 0;
        FilmHead head;
        while (head.FindNext())
            ++heads;
    });

    // Shuffled so that the loads do not follow the order of insertion.
    std::shuffle(ids.begin(), ids.end(), rng);
    {
        Film warm; // builds the block map once
        warm.Load(ids.front());
    }
    int found = 0;
    t = Clock::now();
    Film film;
    // Starts over when there are more loads than films: 250 loads of 100 films use each id two or
    // three times.
    for (int i = 0; i < loads; ++i)
        found += film.Load(ids[static_cast<size_t>(i) % ids.size()]) ? 1 : 0;
    const double loadTime = Seconds(t);

    std::printf("films %d, blocks %u, file %.1f MB\n", films, blocks, blocks * 256.0 / 1e6);
    std::printf("insert        %8.3f s  (%.0f films/s)\n", insertTime, films / insertTime);
    std::printf("plain read    %8.4f s\n", plainRead);
    std::printf("FindNext      %8.4f s  (%d films, %.2fx the plain read; target <= 2x)\n", iterate, iterated,
                iterate / plainRead);
    std::printf("  processor time: plain read %.4f s, FindNext %.4f s (%.2fx)\n", plainCpu, iterateCpu,
                iterateCpu / plainCpu);
    std::printf("FindNext head %8.4f s  (%d runs, number only: %.2fx the plain read)\n", iterateHeads, heads,
                iterateHeads / plainRead);
    std::printf("Load by id    %8.4f s  (%d of %d found, %.0f loads/s; target >= 100000/s)\n", loadTime, found,
                loads, loads / loadTime);
    TheStore().DeleteStoreFile();
    // Success depends on the counts alone, that is, on the last full walk meeting every film and
    // on each load finding its id. A missed speed target shows only in the printed text.
    return iterated == films && found == loads ? 0 : 1;
}
