// Start-up loading of the in-memory lists: a store with the built-in master data, further
// user entries up to 500 groups and 50,000 persons with realistic names; times LoadPersons
// and LoadGroups (best and mean of several runs) and the lookups the pages make per film.
//   bench_catalogue [persons] [groups] [runs] [folder]   (the store is kept in a given folder)
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "store/BlockStore.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// CPU time of this thread: on a machine shared with other work it shows the cost of the code
// itself, while the wall time also holds the waits for a processor.
double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Best and mean of several runs, in wall and in CPU milliseconds.
struct Timing
{
    double best = 1e300, mean = 0, cpuBest = 1e300, cpuMean = 0;
    int runs = 0;

    template <typename F> void Run(F f)
    {
        const auto start = Clock::now();
        const double cpu = CpuMs();
        f();
        const double ms = Ms(start), cpuMs = CpuMs() - cpu;
        best = std::min(best, ms);
        cpuBest = std::min(cpuBest, cpuMs);
        mean = (mean * runs + ms) / (runs + 1);
        cpuMean = (cpuMean * runs + cpuMs) / (runs + 1);
        ++runs;
    }
    void Print(const char* what, const char* note) const
    {
        std::printf("%-13s best %7.2f ms  mean %7.2f ms   CPU best %7.2f ms  mean %7.2f ms  (%d runs%s)\n",
                    what, best, mean, cpuBest, cpuMean, runs, note);
    }
};

const char* kFirstNames[] = {
    "Hans",     "Peter",   "Klaus",  "Jürgen",   "Wolfgang", "Michael", "Thomas",   "Andreas",  "Stefan",
    "Frank",    "Ursula",  "Monika", "Petra",    "Sabine",   "Renate",  "Karin",    "Brigitte", "Jörg",
    "Günter",   "Björn",   "John",   "Robert",   "James",    "Mary",    "Patricia", "Jennifer", "Linda",
    "David",    "Richard", "Susan",  "Jean",     "François", "Amélie",  "Isabelle", "Gérard",   "Sophie",
    "Marcello", "Sophia",  "Pedro",  "Penélope", "Ingrid",   "Liv",     "Max",      "Romy",     "Götz",
    "Mario",    "Til",     "Nora",   "Iris",     "Heike"};
const char* kLastNames[] = {
    "Müller",    "Schmidt",  "Schneider", "Fischer",    "Weber",     "Meyer",       "Wagner",     "Becker",
    "Schulz",    "Hoffmann", "Schäfer",   "Koch",       "Bauer",     "Richter",     "Klein",      "Wolf",
    "Schröder",  "Neumann",  "Schwarz",   "Zimmermann", "Braun",     "Krüger",      "Hofmann",    "Hartmann",
    "Lange",     "Smith",    "Johnson",   "Williams",   "Brown",     "Jones",       "Garcia",     "Miller",
    "Davis",     "Martin",   "Bernard",   "Dubois",     "Lefèvre",   "Mastroianni", "Loren",      "Almodóvar",
    "Cruz",      "Bergman",  "Ullmann",   "von Sydow",  "Schneider", "George",      "Adorf",      "Fröbe",
    "Schweiger", "Tukur",    "Ganz",      "Kinski",     "Herzog",    "Wenders",     "Fassbinder", "Ōshima",
    "Kurosawa",  "Mifune",   "de Niro",   "van Dyke",   "O'Brien",   "McGregor",    "d'Artagnan", "Zellweger",
    "Yates",     "Quinn",    "Ewing",     "Irons",      "Nolte",     "Ulrich",      "Everett",    "Øvrebø"};

const char* kSyllables[] = {"Ha",  "ber", "mann", "Kra", "ven",  "berg", "Lin", "den",  "hof",
                            "Sch", "ö",   "ler",  "Wa",  "gner", "Ro",   "sen", "thal", "Fi",
                            "ck",  "Be",  "ck",   "ers", "Du",   "pont", "Ma",  "rt",   "í",
                            "nez", "O",   "kam",  "oto", "Ni",   "els",  "en",  "Kow",  "alski"};

// First name, sometimes a middle initial, and a surname from the list or made of syllables,
// so that most of the names are distinct as in a real catalogue.
std::string PersonName(std::mt19937& rng)
{
    std::string name = kFirstNames[rng() % std::size(kFirstNames)];
    if (rng() % 5 == 0)
        name += std::string(" ") + static_cast<char>('A' + rng() % 26) + ".";
    name += ' ';
    if (rng() % 3 == 0) {
        name += kLastNames[rng() % std::size(kLastNames)];
    } else {
        std::string surname;
        const int parts = 2 + static_cast<int>(rng() % 3);
        for (int i = 0; i < parts; ++i)
            surname += kSyllables[rng() % std::size(kSyllables)];
        surname[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(surname[0])));
        name += surname;
    }
    return name;
}

} // namespace

int main(int argc, char** argv)
{
    const int persons = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int groups = argc > 2 ? std::atoi(argv[2]) : 500;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    const std::string folder =
        argc > 4 ? argv[4] : (std::filesystem::temp_directory_path() / "flimo3-bench-catalogue").string();
    std::filesystem::create_directories(folder);
    TheStore().SetPath(folder + "/flimo3.vdt");
    TheStore().DeleteStoreFile();

    // The built-in entries first, then persons as takeovers add them, with a user entry
    // now and then until there are `groups` entries.
    std::mt19937 rng(7);
    auto start = Clock::now();
    if (!CreateDefaultEntries()) {
        std::fprintf(stderr, "creating the built-in entries failed\n");
        return 1;
    }
    const int extraGroups = std::max(0, groups - 52);
    const int groupEvery = extraGroups > 0 ? std::max(1, persons / extraGroups) : persons + 1;
    int groupsAdded = 52;
    std::vector<uint32_t> personIds;
    personIds.reserve(static_cast<size_t>(persons));
    for (int i = 0; i < persons; ++i) {
        Person person;
        person.name = PersonName(rng);
        person.role = rng() % 8 == 0 ? kRoleDirector : kRoleActor;
        person.favourite = rng() % 50 == 0;
        if (!person.Insert(true)) {
            std::fprintf(stderr, "insert of person %d failed\n", i);
            return 1;
        }
        personIds.push_back(person.id);
        if (groupsAdded < groups && i % groupEvery == 0) {
            MasterDataEntry group;
            group.kind = static_cast<int32_t>(rng() % kGroupKindCount);
            group.name = "Eintrag " + std::to_string(groupsAdded) + " " + PersonName(rng);
            if (!group.Insert(true)) {
                std::fprintf(stderr, "insert of group %d failed\n", groupsAdded);
                return 1;
            }
            ++groupsAdded;
        }
    }
    const double buildMs = Ms(start);
    const uint32_t blocks = TheStore().GetBlockCount();

    PersonList& personList = ThePersonList();
    MasterDataList& groupList = TheGroupList();
    Timing loadPersons, loadGroups, sortPersons;
    for (int i = 0; i < runs; ++i)
        loadPersons.Run([&] { personList.LoadPersons(); });
    for (int i = 0; i < runs; ++i)
        loadGroups.Run([&] { groupList.LoadGroups(); });
    // The sort alone, on the list as the store delivers it.
    {
        PersonList unsorted;
        Person person;
        while (person.FindNext())
            unsorted.AddPerson(person);
        for (int i = 0; i < runs; ++i) {
            PersonList copy = unsorted;
            sortPersons.Run([&] { copy.SortPersons(); });
        }
    }

    // What a film page does per row: the "Regie" and "Darsteller" texts of 10 persons.
    std::shuffle(personIds.begin(), personIds.end(), rng);
    const int rows = 10000;
    size_t textBytes = 0;
    start = Clock::now();
    for (int r = 0; r < rows; ++r) {
        IdList ids(personIds.begin() + (r * 10) % (persons - 10),
                          personIds.begin() + (r * 10) % (persons - 10) + 10);
        textBytes += personList.PersonNames(ids, kRoleDirector).size();
        textBytes += personList.PersonNames(ids, kRoleActor).size();
    }
    const double namesMs = Ms(start);

    std::printf("store: %d persons (%zu directors), %zu groups, %u blocks, %.1f MB, built in %.1f s\n",
                persons, personList.DirectorIds().size(), groupList.Size(), blocks, blocks * 256.0 / 1e6,
                buildMs / 1000);
    loadPersons.Print("LoadPersons", "; target <= 50 ms for 50,000 persons");
    sortPersons.Print(" SortPersons", "; part of LoadPersons");
    loadGroups.Print("LoadGroups", "");
    std::printf(
        "PersonNames   %8.2f ms for %d film rows (directors and actors of 10 persons each; %zu bytes)\n",
        namesMs, rows, textBytes);

    const bool complete = personList.Size() == static_cast<size_t>(persons) &&
                          groupList.Size() == static_cast<size_t>(groupsAdded);
    if (argc <= 4) // a store in a folder of the caller's choice is kept for a look at it
        TheStore().DeleteStoreFile();
    return complete ? 0 : 1;
}
