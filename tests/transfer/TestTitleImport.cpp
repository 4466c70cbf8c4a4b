#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "catalogue/Settings.h"
#include "online/FilmDatabase.h"
#include "online/FilmDbServer.h"
#include "platform/Messages.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"
#include "tool/ToolRunner.h"
#include "transfer/TitleImport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(SplitLine, PiecesQuotesAndEmptyFields)
{
    struct Case
    {
        std::string line;
        char separator;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a;b;c", ';', {"a", "b", "c"}},
        {"a;;c;", ';', {"a", "", "c", ""}},
        {"\"Krieg; Frieden\";1956", ';', {"Krieg; Frieden", "1956"}},
        {"'Alien';\"'Up'\"", ';', {"Alien", "Up"}},
        {"\"a,b\",\"c\"", ',', {"a,b", "c"}},
        {"eins\tzwei", '\t', {"eins", "zwei"}},
        {"", ';', {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitLine(c.line, c.separator), c.pieces) << c.line;
}

TEST(DetectSeparator, FirstLineDecides)
{
    struct Case
    {
        std::string line;
        char separator;
    } cases[] = {
        {"Nr;Titel;Jahr", ';'},                               // two ";" and no tab: the fallback
        {"Nr,Titel,Jahr", ','},     {"Nr\tTitel;Jahr", '\t'}, // one tab and one ";"
        {"Nr\tTitel\tJahr", '\t'},  {"a;b;c;d", ';'},         {"\"a\",\"b\",\"c\",\"d\"", ','},
        {"\"a\",\"b\";\"c\"", ';'}, {"Titel", ','},           {"Titel\r\n", ','},
        {"a\tb;c;d;e", ';'}, // one tab, but three ";"
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectSeparator(c.line), c.separator) << c.line;
}

TEST(PreselectColumn, LastTitleLikeColumn)
{
    struct Case
    {
        std::vector<std::string> columns;
        int chosen;
    } cases[] = {
        {{"Nr", "Titel", "Jahr"}, 1},
        {{"Nr", "Titel", "Filmname"}, 2},
        {{"FILMTITEL", "Name", "Jahr"}, 1},
        {{"Nr", "Jahr"}, 0},
        {{"titel "}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreselectColumn(c.columns), c.chosen);
}

OnlineResultList Results(std::initializer_list<const char*> titles)
{
    OnlineResultList r;
    for (const char* t : titles) {
        r.entries[static_cast<size_t>(r.count)].title = t;
        r.entries[static_cast<size_t>(r.count)].id = static_cast<uint32_t>(r.count + 1);
        ++r.count;
    }
    return r;
}

TEST(ChooseResult, EqualTitleFirstThenBeginningThenFirst)
{
    struct Case
    {
        std::string searched;
        std::initializer_list<const char*> titles;
        int chosen;
        bool uncertain;
    } cases[] = {
        {"Alien", {"Aliens", "Alien"}, 1, false},
        {"Alien", {"Alien 3", "Aliens"}, 0, true},
        {"alien", {"Aliens", "ALIEN"}, 1, false},
        {"Alien", {"Das Alien", "Alien 3"}, 1, true},
        {"Alien", {"Predator"}, 0, false},  // one result is taken as it is
        {"Up", {"Upside", "Up!"}, 0, true}, // too short for the beginning rule
        {"Alien", {}, -1, false},
    };
    for (const Case& c : cases) {
        bool uncertain = true;
        const OnlineResultList r = Results(c.titles);
        EXPECT_EQ(ChooseResult(r, c.searched, uncertain), c.chosen) << c.searched;
        EXPECT_EQ(uncertain, c.uncertain) << c.searched;
    }
}

class ImportFileTest : public ::testing::Test
{
protected:
    TempFolder folder;
};

TEST_F(ImportFileTest, TitlesOfTheColumnOnceEachWithoutQuotesAndZeroCharacters)
{
    const std::string path = folder.file("titel.csv");
    TempFolder::write(path, std::string("Nr;Titel;Jahr\r\n"
                                        "1;Alien;1979\r\n"
                                        "2;\"Der \"\"Pate\"\"\";1972\r\n"
                                        "3;ALIEN;1979\r\n"
                                        "4\r\n"
                                        "5;Ma\0trix;1999\r\n"
                                        "\r\n"
                                        "6;  ;2000\r\n"
                                        "7;\"\";2001\r\n"
                                        ";;;;\r\n",
                                        115));
    ImportFileHead head;
    ASSERT_EQ(ReadImportHead(path, head), ImportFileProblem::None);
    EXPECT_EQ(head.separator, ';');
    EXPECT_EQ(head.columns, (std::vector<std::string>{"Nr", "Titel", "Jahr"}));
    EXPECT_EQ(head.preselected, 1);
    std::vector<std::string> titles;
    ASSERT_EQ(ReadImportTitles(path, head.separator, head.preselected, titles), ImportFileProblem::None);
    EXPECT_EQ(titles, (std::vector<std::string>{"Alien", "Der Pate", "Matrix"}));
}

TEST_F(ImportFileTest, Utf16FileAndProblems)
{
    // "Titel\nÄrger im Paradies\n" in UTF-16 little-endian with its byte-order mark.
    std::string bytes = "\xFF\xFE";
    for (char16_t c : std::u16string(u"Titel\r\n\u00C4rger im Paradies\r\n")) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    const std::string path = folder.file("utf16.txt");
    TempFolder::write(path, bytes);
    ImportFileHead head;
    ASSERT_EQ(ReadImportHead(path, head), ImportFileProblem::None);
    std::vector<std::string> titles;
    ASSERT_EQ(ReadImportTitles(path, head.separator, 0, titles), ImportFileProblem::None);
    EXPECT_EQ(titles, std::vector<std::string>{"Ärger im Paradies"});

    TempFolder::write(folder.file("empty.txt"), "");
    EXPECT_EQ(ReadImportHead(folder.file("empty.txt"), head), ImportFileProblem::Empty);
    EXPECT_EQ(ReadImportHead(folder.file("missing.txt"), head), ImportFileProblem::CannotOpen);
}

// The import against the stand-in film database server.
class TitleImportTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        catalogueFolder = std::make_unique<TempFolder>();
        std::string tsv =
            "id\ttitle\tyear\trunningTime\tmpaa\tgenre\tdirector\timdbRating\timdbVotes\tdistributor\t"
            "indexed\n"
            "1\tAlien\t1979\t117\tR\tHorror\tRidley Scott\t8.5\t500\tFox\t0\n"
            "2\tAliens\t1986\t137\tR\tAction\tJames Cameron\t8.3\t400\tFox\t0\n"
            "3\tAlien 3\t1992\t114\tR\tHorror\tDavid Fincher\t6.4\t300\tFox\t0\n"
            "4\tMatrix\t1999\t136\tR\tAction\tWachowski\t8.7\t900\tWB\t0\n"
            "5\tGefährlicher Film\t1980\t90\tNC-17\tHorror\tJemand\t5.0\t10\tX\t1\n"
            "6\tVertigo\t1958\t128\tPG\tThriller\tAlfred Hitchcock\t8.3\t800\tParamount\t0\n"
            "7\tPredator 2\t1990\t108\tR\tAction\tStephen Hopkins\t6.3\t100\tFox\t0\n"
            "8\tPredator 3\t1990\t108\tR\tAction\tStephen Hopkins\t6.3\t90\tFox\t0\n";
        TempFolder::write(catalogueFolder->file("films.tsv"), tsv);
        server = std::make_unique<FilmDbServer>(catalogueFolder->file("films.tsv"));
    }
    static void TearDownTestSuite()
    {
        server.reset();
        catalogueFolder.reset();
    }
    void SetUp() override
    {
        ASSERT_GT(server->Port(), 0);
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        SetOnlineHostOverride(kSourceGerman, "");
        ASSERT_TRUE(WriteOnlineHost(kSourceGerman, server->Host()));
        PrepareCatalogue();
    }
    void TearDown() override
    {
        TheStore().SetPath("daten.vdt");
        SetProgramFolder("");
    }

    static std::unique_ptr<TempFolder> catalogueFolder;
    static std::unique_ptr<FilmDbServer> server;
    TempFolder folder;
};
std::unique_ptr<TempFolder> TitleImportTest::catalogueFolder;
std::unique_ptr<FilmDbServer> TitleImportTest::server;

TEST_F(TitleImportTest, EntersFoundFilmsWithNumbersAndListsTheRest)
{
    Film existing;
    existing.title = "Vertigo";
    ASSERT_TRUE(existing.Insert(true));
    ASSERT_TRUE(Settings().WriteNummer("A12"));

    std::vector<std::string> titles = {"Alien",         "Aliens (A)",        "Vertigo",
                                       "Gibt es nicht", "Gefährlicher Film", "Matrix",
                                       "Predator",      "Alien 3",           ""};
    const std::vector<std::string> known = ClearKnownTitles(titles);
    EXPECT_TRUE(titles[2].empty());
    TitleImport import(titles, known, kSourceGerman);
    std::atomic<bool> cancel{false};
    std::vector<int> progress;
    import.Run(cancel, [&progress](int done, int total, int) {
        EXPECT_EQ(total, 9);
    progress.push_back(done);
});
EXPECT_EQ(progress.front(), 0);
EXPECT_EQ(progress.back(), 9);

std::map<std::string, ImportOutcome> byTitle;
for (const ImportOutcome& o : import.Outcomes())
    byTitle[o.title] = o;
EXPECT_EQ(byTitle["Alien"].kind, ImportOutcome::Entered);
EXPECT_EQ(byTitle["Aliens (A)"].kind, ImportOutcome::Entered);
EXPECT_EQ(byTitle["Aliens (A)"].takenTitle, "Aliens");
EXPECT_EQ(byTitle["Gibt es nicht"].kind, ImportOutcome::NotFound);
EXPECT_EQ(byTitle["Gefährlicher Film"].kind, ImportOutcome::Indexed);
EXPECT_EQ(byTitle["Matrix"].kind, ImportOutcome::Entered);
EXPECT_EQ(byTitle["Predator"].kind, ImportOutcome::Uncertain);
EXPECT_EQ(byTitle["Predator"].takenTitle, "Predator 2");
EXPECT_EQ(byTitle["Alien 3"].kind, ImportOutcome::Entered);
EXPECT_EQ(byTitle.count("Vertigo"), 0u); // not looked up
EXPECT_EQ(import.NotFound(), (std::vector<std::string>{"Gibt es nicht", "Gefährlicher Film"}));

std::map<std::string, std::string> numbers;
Film f;
int films = 0;
while (f.FindNext()) {
    numbers[f.title] = f.number;
    ++films;
    if (f.title == "Alien") {
        EXPECT_EQ(f.coverFile, "dvd1.jpg");
        EXPECT_TRUE(std::filesystem::exists(CoverPath("dvd1.jpg")));
        EXPECT_NE(f.ownerId, 0u);
        EXPECT_NE(f.locationId, 0u);
    }
}
EXPECT_EQ(films, 6);
EXPECT_EQ(numbers["Alien"], "A12");
EXPECT_EQ(numbers["Aliens"], "A13");
EXPECT_EQ(numbers["Matrix"], "A14");
EXPECT_EQ(numbers["Predator 2"], "A15");
EXPECT_EQ(numbers["Alien 3"], "A16");
EXPECT_EQ(Settings().Nummer(), "A17");

// The not-found list as a text file.
ASSERT_TRUE(SaveTitleList(import.NotFound(), folder.file("nicht gefunden.txt")));
EXPECT_EQ(TempFolder::read(folder.file("nicht gefunden.txt")), "Gibt es nicht\r\nGefährlicher Film\r\n");
} // namespace

TEST_F(TitleImportTest, TitlesLeadingToOneFilmEnterItOnceAndCancelStops)
{
    std::vector<std::string> twice = {"Alien", "ALIEN (A)"};
    TitleImport first(twice, ClearKnownTitles(twice), kSourceGerman);
    std::atomic<bool> notCancelled{false};
    first.Run(notCancelled, nullptr);
    ASSERT_EQ(first.Outcomes().size(), 2u);
    EXPECT_EQ(first.Outcomes()[1].kind, ImportOutcome::AlreadyThere);

    std::vector<std::string> titles = {"Matrix", "Aliens", "Alien 3"};
    TitleImport import(titles, ClearKnownTitles(titles), kSourceGerman);
    std::atomic<bool> cancel{false};
    // Cancelled while the second title is looked up: the worker stops after it.
    import.Run(cancel, nullptr, [&cancel](const ImportOutcome&) { cancel = true;
});
ASSERT_EQ(import.Outcomes().size(), 1u);
int films = 0;
Film f;
while (f.FindNext())
    ++films;
EXPECT_EQ(films, 2);
EXPECT_EQ(Settings().Nummer(), "3");
}

TEST_F(TitleImportTest, ReleasedIndexedFilmIsEntered)
{
    ASSERT_TRUE(Settings().WriteYouthProtectionRelease(1));
    std::vector<std::string> titles = {"Gefährlicher Film"};
    TitleImport import(titles, {}, kSourceGerman);
    std::atomic<bool> cancel{false};
    import.Run(cancel, nullptr);
    ASSERT_EQ(import.Outcomes().size(), 1u);
    EXPECT_EQ(import.Outcomes()[0].kind, ImportOutcome::Entered);
}

TEST_F(TitleImportTest, ToolImportPrintsOneLinePerTitle)
{
    const std::string file = folder.file("liste.csv");
    TempFolder::write(file, "Nr;Titel;Jahr\n1;Alien;1979\n2;Nirgends;2000\n3;alien;1979\n");
    Result r = Tool({"--folder", folder.path(), "import", file, "--host", server->Host(), "--source", "0"});
    EXPECT_EQ(r.status, 1) << r.err; // a title was not found
    const auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 4u) << r.out;
    EXPECT_EQ(rows[0], (std::vector<std::string>{"title", "result", "id", "found"}));
    EXPECT_EQ(rows[1][0], "Alien");
    EXPECT_EQ(rows[1][1], "entered");
    EXPECT_FALSE(rows[1][2].empty());
    EXPECT_EQ(rows[2][1], "not found");
    EXPECT_EQ(rows[3][0].substr(0, 11), "# 2 titles:");

    // Again: the film is there now and is not looked up.
    r = Tool({"--folder", folder.path(), "import", file, "--host", server->Host(), "--column", "2"});
    const auto again = Rows(r.out);
    ASSERT_GE(again.size(), 2u) << r.out;
    EXPECT_EQ(again[1], (std::vector<std::string>{"Alien", "already there", "", ""}));

    r = Tool({"--folder", folder.path(), "import", file, "--column", "4"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--column"), std::string::npos);
}

TEST_F(TitleImportTest, ADeadServerIsASearchFailureNotANotFoundTitle)
{
    std::string deadHost;
    {
        FilmDbServer dead(catalogueFolder->file("films.tsv"));
        ASSERT_GT(dead.Port(), 0);
        deadHost = dead.Host();
    }
    const std::string file = folder.file("liste.csv");
    TempFolder::write(file, "Titel\nMatrix\n");
    Result r = Tool({"--folder", folder.path(), "import", file, "--host", deadHost});
    EXPECT_EQ(r.status, 1) << r.err;
    const auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 3u) << r.out;
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Matrix", "search failed", "", ""}));
    EXPECT_NE(rows[2][0].find("1 search failed"), std::string::npos) << rows[2][0];

    // The title stays on the list to try again.
    SetOnlineHostOverride(kSourceGerman, deadHost);
    TitleImport import({"Matrix"}, {}, kSourceGerman);
    std::atomic<bool> cancel{false};
    import.Run(cancel, nullptr);
    SetOnlineHostOverride(kSourceGerman, "");
    ASSERT_EQ(import.Outcomes().size(), 1u);
    EXPECT_EQ(import.Outcomes()[0].kind, ImportOutcome::SearchFailed);
    EXPECT_EQ(import.NotFound(), std::vector<std::string>{"Matrix"});
}

} // namespace
