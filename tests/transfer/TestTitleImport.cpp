/*
 * Checks the import of film titles from a text file, from splitting a line to entering the films
 * found. Tables of cases cover the functions that need no files or server; then files are read in
 * two passes, where the head yields the separator and columns that the reading of the titles is
 * given. The last group runs the import, directly and through the tool, against a local film
 * database server that its tests share, while each test has a program folder of its own. There,
 * titles already in the catalogue are blanked first, then the run looks up the rest, and its
 * outcomes are read once it has returned.
 */
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "catalogue/Settings.h"
#include "online/FilmDatabase.h"
#include "online/FilmDbServer.h"
#include "online/HttpClient.h"
#include "online/RawServer.h"
#include "platform/Messages.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"
#include "tool/ToolRunner.h"
#include "transfer/TitleImport.h"

#include <gtest/gtest.h>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

namespace {

// A separator inside quotes belongs to the text, and the quotes themselves are dropped, even two
// kinds around one another. Empty fields are kept so that column numbers stay right: "a;;c;" has
// four pieces, and an empty line has one empty piece.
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

// The separators are weighed against each other: one tab wins over one semicolon, but loses to
// three. A line with none of them gives a comma, with or without its line end.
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

// Case is ignored, and of several fitting columns the last is taken: "Filmname" wins over "Titel".
// If none fits, the first column is chosen, so the result can be used as an index directly.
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

// Unlike the title column, a missing year column gives -1, because the year is optional. The name
// has to fit as a whole: "Jahrgang" is not taken for "Jahr".
TEST(PreselectYearColumn, LastYearColumnInAnyLanguage)
{
    struct Case
    {
        std::vector<std::string> columns;
        int chosen;
    } cases[] = {
        {{"Nr", "Titel", "Jahr"}, 2},  {{"Title", "YEAR"}, 1},     {{"Titre", "Année"}, 1},
        {{"Titel", "jaar", "Nr"}, 1},  {{"Jahr", "Titel", "Year"}, 2}, {{"Nr", "Titel"}, -1},
        {{"Jahrgang", "Titel"}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreselectYearColumn(c.columns), c.chosen) << c.columns.back();
}

// Only an article at the beginning is dropped, so "Matrix, The" becomes "matrix the" and does not
// equal "matrix". An apostrophe ends the article in "L'Auberge" but simply vanishes in
// "Schindler's". Accented letters are kept, and runs of spaces and punctuation shrink to one
// space.
TEST(NormalisedTitle, CaseArticlesAndPunctuation)
{
    struct Case
    {
        const char* title;
        const char* normalised;
    } cases[] = {
        {"Heat", "heat"},
        {"The Matrix", "matrix"},
        {"Matrix, The", "matrix the"},
        {"Der Pate", "pate"},
        {"L'Auberge espagnole", "auberge espagnole"},
        {"Les Misérables", "misérables"},
        {"Het Meisje met het rode haar", "meisje met het rode haar"},
        {"Alien: Die Wiedergeburt!", "alien die wiedergeburt"},
        {"Schindler's List", "schindlers list"},
        {"  Star   Wars - Episode I ", "star wars episode i"},
        {"The", "the"}, // an article alone is the title
        {"In the Heat of the Night", "in the heat of the night"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalisedTitle(c.title), c.normalised) << c.title;
}

// Builds an answer as the online search would give it. Two titles get the ids 1 and 2 and the
// years 1990 and 1991.
OnlineResultList Results(std::initializer_list<const char*> titles)
{
    OnlineResultList r;
    for (const char* t : titles) {
        r.entries[static_cast<size_t>(r.count)].title = t;
        r.entries[static_cast<size_t>(r.count)].year = 1990 + r.count;
        r.entries[static_cast<size_t>(r.count)].id = static_cast<uint32_t>(r.count + 1);
        ++r.count;
    }
    return r;
}

// Results get the years 1990, 1991, ... in answer order.
TEST(ChooseResult, EqualTitleAndYearFirstThenTitleThenBeginningThenFirst)
{
    // The year cases rest on the years given by Results: of two "Psycho" entries, 1991 picks the
    // second, at index 1. The year 1998 fits neither, so the first is taken and marked uncertain.
    struct Case
    {
        std::string searched;
        // 0 means that no year is known, and then the title alone decides.
        int year;
        std::initializer_list<const char*> titles;
        // Index into the answer, or -1 if the answer is empty; an empty answer is not called
        // uncertain.
        int chosen;
        bool uncertain;
    } cases[] = {
        {"Alien", 0, {"Aliens", "Alien"}, 1, false},
        {"Alien", 0, {"Alien 3", "Aliens"}, 0, true},
        {"alien", 0, {"Aliens", "ALIEN"}, 1, false},
        {"Alien", 0, {"Ein Alien kommt", "Alien 3"}, 1, true},
        {"Alien", 0, {"Das Alien", "Alien 3"}, 0, false}, // the same title but for its article
        {"Alien", 0, {"Predator"}, 0, true}, // one result of another title is no sure hit
        {"Up", 0, {"Upside", "Up!"}, 1, false}, // equal once punctuation is left aside
        {"Heat", 1995, {"In the Heat of the Night"}, 0, true},
        {"Matrix", 0, {"The Matrix"}, 0, false},
        {"Psycho", 1991, {"Psycho", "Psycho"}, 1, false}, // the one of the file's year
        {"Psycho", 1998, {"Psycho", "Psycho"}, 0, true},  // title fits, year does not
        {"Alien", 0, {}, -1, false},
    };
    for (const Case& c : cases) {
        // Set to the opposite of what is expected, so the check fails if ChooseResult leaves the
        // flag unset.
        bool uncertain = !c.uncertain;
        const OnlineResultList r = Results(c.titles);
        EXPECT_EQ(ChooseResult(r, c.searched, uncertain, c.year), c.chosen) << c.searched;
        EXPECT_EQ(uncertain, c.uncertain) << c.searched;
    }
}

// Reading a file needs neither a catalogue nor a server, so a temporary folder is enough.
class ImportFileTest : public ::testing::Test
{
protected:
    TempFolder folder;
};

TEST_F(ImportFileTest, TitlesOfTheColumnOnceEachWithoutQuotesAndZeroCharacters)
{
    const std::string path = folder.file("titel.csv");
    // The length is given because the text holds a zero character, at which a plain conversion
    // from the literal would stop. The 115 bytes are the whole text, so the number must change
    // with it.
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
    // The head is read first; its separator and column numbers, counted from 0, are then passed to
    // the reading of the titles.
    ImportFileHead head;
    ASSERT_EQ(ReadImportHead(path, head), ImportFileProblem::None);
    EXPECT_EQ(head.separator, ';');
    EXPECT_EQ(head.columns, (std::vector<std::string>{"Nr", "Titel", "Jahr"}));
    EXPECT_EQ(head.preselected, 1);
    EXPECT_EQ(head.yearColumn, 2);
    std::vector<std::string> titles;
    ASSERT_EQ(ReadImportTitles(path, head.separator, head.preselected, titles), ImportFileProblem::None);
    // Three of the rows are left: "ALIEN" repeats "Alien", the row "4" has no title column, and
    // the remaining rows have a blank title. The doubled quotes are gone from "Der Pate" and the
    // zero character from "Matrix".
    EXPECT_EQ(titles, (std::vector<std::string>{"Alien", "Der Pate", "Matrix"}));
    // With the year column, a year for each title; none where the column holds no year.
    std::vector<int> years;
    // The years run parallel to the titles, so a row dropped from one list must be dropped from
    // the other. The titles of the call before are replaced, not added to.
    ASSERT_EQ(ReadImportTitles(path, head.separator, head.preselected, titles, head.yearColumn, &years),
              ImportFileProblem::None);
    EXPECT_EQ(years, (std::vector<int>{1979, 1972, 1999}));
    // The columns are swapped here: the years are read as titles, 1979 once only, and the text of
    // the title column gives 0 for each year.
    ASSERT_EQ(ReadImportTitles(path, head.separator, 2, titles, 1, &years), ImportFileProblem::None);
    EXPECT_EQ(titles, (std::vector<std::string>{"1979", "1972", "1999", "2000", "2001"}));
    EXPECT_EQ(years, (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST_F(ImportFileTest, Utf16FileAndProblems)
{
    // "Titel\nÄrger im Paradies\n" in UTF-16 little-endian with its byte-order mark.
    std::string bytes = "\xFF\xFE";
    // Low byte first: the letter U+00C4 becomes the bytes C4 00.
    for (char16_t c : std::u16string(u"Titel\r\n\u00C4rger im Paradies\r\n")) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    const std::string path = folder.file("utf16.txt");
    TempFolder::write(path, bytes);
    ImportFileHead head;
    ASSERT_EQ(ReadImportHead(path, head), ImportFileProblem::None);
    std::vector<std::string> titles;
    // Column 0 is the only column, and its heading "Titel" does not come back as a title.
    ASSERT_EQ(ReadImportTitles(path, head.separator, 0, titles), ImportFileProblem::None);
    EXPECT_EQ(titles, std::vector<std::string>{"Ärger im Paradies"});

    // An empty file and a missing one are told apart, so that the user can be given the right
    // reason.
    TempFolder::write(folder.file("empty.txt"), "");
    EXPECT_EQ(ReadImportHead(folder.file("empty.txt"), head), ImportFileProblem::Empty);
    EXPECT_EQ(ReadImportHead(folder.file("missing.txt"), head), ImportFileProblem::CannotOpen);
}

// The import against the stand-in film database server.
class TitleImportTest : public ::testing::Test
{
protected:
    // Runs once for all tests of this class, so the server is started a single time. The tests
    // only read from it; whatever they change is in their own program folder.
    static void SetUpTestSuite()
    {
        catalogueFolder = std::make_unique<TempFolder>();
        // The films are picked for the cases below. "Alien" stands among longer titles that begin
        // with it, "Predator" is there only with a number behind it, "Heat" only inside another
        // title, and one film is marked as indexed in the last column.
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
            "8\tPredator 3\t1990\t108\tR\tAction\tStephen Hopkins\t6.3\t90\tFox\t0\n"
            "9\tIn the Heat of the Night\t1967\t109\tPG\tDrama\tNorman Jewison\t7.9\t70\tUA\t0\n"
            "10\tPsycho\t1960\t109\tR\tHorror\tAlfred Hitchcock\t8.5\t600\tParamount\t0\n";
        // The table must be on disk before the server is given its path.
        TempFolder::write(catalogueFolder->file("films.tsv"), tsv);
        server = std::make_unique<FilmDbServer>(catalogueFolder->file("films.tsv"));
    }
    static void TearDownTestSuite()
    {
        // The server goes before the folder that holds its table.
        server.reset();
        catalogueFolder.reset();
    }
    void SetUp() override
    {
        // A port of 0 means that the server did not start, and no lookup below could succeed.
        ASSERT_GT(server->Port(), 0);
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        // An override takes precedence over the host in the settings, so it is emptied before the
        // test server is written there.
        SetOnlineHostOverride(kSourceGerman, "");
        ASSERT_TRUE(WriteOnlineHost(kSourceGerman, server->Host()));
        // Comes last, as it needs the folders and the store path set above.
        PrepareCatalogue();
    }
    void TearDown() override
    {
        TheStore().SetPath("daten.vdt");
        SetProgramFolder("");
    }

    // Static because the suite's set-up and tear-down are static and the server outlives the
    // single test object.
    static std::unique_ptr<TempFolder> catalogueFolder;
    static std::unique_ptr<FilmDbServer> server;
    TempFolder folder;
};
std::unique_ptr<TempFolder> TitleImportTest::catalogueFolder;
std::unique_ptr<FilmDbServer> TitleImportTest::server;

TEST_F(TitleImportTest, EntersFoundFilmsWithNumbersAndListsTheRest)
{
    // Stands for a film the user already has, so its title must not be looked up again.
    Film existing;
    existing.title = "Vertigo";
    ASSERT_TRUE(existing.Insert(true));
    // Written after "Vertigo" is inserted, so that the first film imported gets A12.
    ASSERT_TRUE(Settings().WriteNummer("A12"));

    std::vector<std::string> titles = {"Alien",         "Aliens (A)",        "Vertigo",
                                       "Gibt es nicht", "Gefährlicher Film", "Matrix",
                                       "Predator",      "Alien 3",           ""};
    // Known titles are emptied in place rather than erased, so the other titles keep their
    // positions and the total in the progress stays 9.
    const std::vector<std::string> known = ClearKnownTitles(titles);
    EXPECT_TRUE(titles[2].empty());
    TitleImport import(titles, known, kSourceGerman);
    std::atomic<bool> cancel{false};
    // Progress is reported once before the first title, with 0 done, and reaches 9 at the end
    // although two of the entries are empty.
    std::vector<int> progress;
    import.Run(cancel, [&progress](int done, int total, int) {
        EXPECT_EQ(total, 9);
    progress.push_back(done);
});
EXPECT_EQ(progress.front(), 0);
EXPECT_EQ(progress.back(), 9);

// Keyed by the title searched for, not by the one found, which is in takenTitle.
std::map<std::string, ImportOutcome> byTitle;
for (const ImportOutcome& o : import.Outcomes())
    byTitle[o.title] = o;
EXPECT_EQ(byTitle["Alien"].kind, ImportOutcome::Entered);
EXPECT_EQ(byTitle["Aliens (A)"].kind, ImportOutcome::Entered);
// The addition in brackets does not keep the title from matching, and the film counts as a sure
// hit.
EXPECT_EQ(byTitle["Aliens (A)"].takenTitle, "Aliens");
EXPECT_EQ(byTitle["Gibt es nicht"].kind, ImportOutcome::NotFound);
EXPECT_EQ(byTitle["Gefährlicher Film"].kind, ImportOutcome::Indexed);
EXPECT_EQ(byTitle["Matrix"].kind, ImportOutcome::Entered);
// A film of another title is not entered in place of the one searched for.
EXPECT_EQ(byTitle["Predator"].kind, ImportOutcome::Uncertain);
EXPECT_EQ(byTitle["Predator"].takenTitle, "Predator 2");
// An uncertain hit keeps the title it found, for the user to judge, but has no film id since
// nothing was entered.
EXPECT_EQ(byTitle["Predator"].filmId, 0u);
EXPECT_EQ(byTitle["Alien 3"].kind, ImportOutcome::Entered);
EXPECT_EQ(byTitle.count("Vertigo"), 0u); // not looked up
// Holds each title that led to no film, whatever the reason, in the order of the import: the
// indexed and the uncertain one are in it as well.
EXPECT_EQ(import.NotFound(), (std::vector<std::string>{"Gibt es nicht", "Gefährlicher Film", "Predator"}));
// Indexed by the kind of outcome. The four counts add up to 7: nine entries less "Vertigo" and the
// empty one.
const std::vector<int> counts = import.Counts();
EXPECT_EQ(counts[ImportOutcome::Entered], 4);
EXPECT_EQ(counts[ImportOutcome::Uncertain], 1);
EXPECT_EQ(counts[ImportOutcome::NotFound], 1);
EXPECT_EQ(counts[ImportOutcome::Indexed], 1);
// The list to print: a heading for each outcome, the title found beside an uncertain one.
EXPECT_EQ(import.ListLines([](ImportOutcome::Kind k) { return "# " + std::to_string(k); }),
          (std::vector<std::string>{"# 2", "Predator \u2192 Predator 2", "", "# 4", "Gibt es nicht", "", "# 5",
                                    "Gefährlicher Film"}));

// Reads the store itself, so the check does not rely on what the import says it did.
std::map<std::string, std::string> numbers;
Film f;
int films = 0;
while (f.FindNext()) {
    numbers[f.title] = f.number;
    ++films;
    // The import also fetches the cover and fills in an owner and a location, which the list of
    // titles does not supply.
    if (f.title == "Alien") {
        EXPECT_EQ(f.coverFile, "dvd1.jpg");
        EXPECT_TRUE(std::filesystem::exists(CoverPath("dvd1.jpg")));
        EXPECT_NE(f.ownerId, 0u);
        EXPECT_NE(f.locationId, 0u);
    }
}
// "Vertigo" and the four films entered.
EXPECT_EQ(films, 5);
// Numbers go out in list order and only to films that are entered; the titles that failed in
// between leave no gap. Four films take A12 to A15, so A16 is the next.
EXPECT_EQ(numbers["Alien"], "A12");
EXPECT_EQ(numbers["Aliens"], "A13");
EXPECT_EQ(numbers["Matrix"], "A14");
EXPECT_EQ(numbers["Alien 3"], "A15");
EXPECT_EQ(Settings().Nummer(), "A16");

// The not-found list as a text file.
ASSERT_TRUE(SaveTitleList(import.NotFound(), folder.file("nicht gefunden.txt")));
// Each title ends with a carriage return and a line feed, the last one too.
EXPECT_EQ(TempFolder::read(folder.file("nicht gefunden.txt")), "Gibt es nicht\r\nGefährlicher Film\r\nPredator\r\n");
} // namespace

TEST_F(TitleImportTest, TitlesLeadingToOneFilmEnterItOnceAndCancelStops)
{
    // Neither title is in the catalogue yet and they differ as text, so both are looked up. Only
    // then does it show that they lead to the same film.
    std::vector<std::string> twice = {"Alien", "ALIEN (A)"};
    TitleImport first(twice, ClearKnownTitles(twice), kSourceGerman);
    std::atomic<bool> notCancelled{false};
    first.Run(notCancelled, nullptr);
    ASSERT_EQ(first.Outcomes().size(), 2u);
    // The first title has entered the film by now, so the check against the catalogue has to be
    // made again during the run.
    EXPECT_EQ(first.Outcomes()[1].kind, ImportOutcome::AlreadyThere);

    std::vector<std::string> titles = {"Matrix", "Aliens", "Alien 3"};
    TitleImport import(titles, ClearKnownTitles(titles), kSourceGerman);
    std::atomic<bool> cancel{false};
    // Cancelled while the first title is looked up: the worker stops after it, and the
    // titles left are listed as cancelled.
    import.Run(cancel, nullptr, [&cancel](const ImportOutcome&) { cancel = true;
});
ASSERT_EQ(import.Outcomes().size(), 3u);
EXPECT_EQ(import.Outcomes()[0].kind, ImportOutcome::Entered);
EXPECT_EQ(import.Outcomes()[1].kind, ImportOutcome::Cancelled);
EXPECT_EQ(import.Outcomes()[2].kind, ImportOutcome::Cancelled);
// Cancelled titles are kept on this list, so the user can import them later.
EXPECT_EQ(import.NotFound(), (std::vector<std::string>{"Aliens", "Alien 3"}));
int films = 0;
Film f;
while (f.FindNext())
    ++films;
// "Alien" from the first import and "Matrix" from the second.
EXPECT_EQ(films, 2);
// Two films were entered in a new catalogue; the cancelled titles used up no number.
EXPECT_EQ(Settings().Nummer(), "3");
}

// The same film is refused as indexed in the test above; here the release in the settings lets it
// through.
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
    // The third row repeats the first in lower case, so it gets no line of its own in the output.
    TempFolder::write(file, "Nr;Titel;Jahr\n1;Alien;1979\n2;Nirgends;2000\n3;alien;1979\n");
    Result r = Tool({"--folder", folder.path(), "import", file, "--host", server->Host(), "--source", "0"});
    EXPECT_EQ(r.status, 1) << r.err; // a title was not found
    const auto rows = Rows(r.out);
    // The heading, one line for each of the two different titles, and the summary.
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
    // A title already in the catalogue is still listed, but with empty id and found fields because
    // no search was made.
    EXPECT_EQ(again[1], (std::vector<std::string>{"Alien", "already there", "", ""}));

    // The tool counts columns from 1, so 2 above meant "Titel" and 4 lies past the last of the
    // three. That is an error in the call, status 2, as opposed to 1 for titles that were not
    // entered.
    r = Tool({"--folder", folder.path(), "import", file, "--column", "4"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--column"), std::string::npos);
}

// The file's year decides between films of one title and marks a film of another year as
// uncertain; a film of another title is uncertain too. Neither is entered.
TEST_F(TitleImportTest, ToolComparesTitleAndYearOfTheFilmFound)
{
    // One row for each case: a film of another title, the right title with a wrong year (the
    // server has 1960), title and year both right, and no year at all.
    const std::string file = folder.file("jahre.csv");
    TempFolder::write(file, "Titel;Year\nHeat;1995\nPsycho;1998\nVertigo;1958\nMatrix;\n");
    const Result r = Tool({"--folder", folder.path(), "import", file, "--host", server->Host(), "--source", "0"});
    EXPECT_EQ(r.status, 1) << r.err;
    const auto rows = Rows(r.out);
    // The heading, four titles and the summary.
    ASSERT_EQ(rows.size(), 6u) << r.out;
    EXPECT_EQ(rows[1][0], "Heat");
    EXPECT_EQ(rows[1][1], "uncertain");
    // Nothing was entered, so there is no id; the title found is still shown in the last field.
    EXPECT_EQ(rows[1][2], "");
    EXPECT_EQ(rows[1][3], "In the Heat of the Night");
    EXPECT_EQ(rows[2][1], "uncertain");
    EXPECT_EQ(rows[2][3], "Psycho");
    EXPECT_EQ(rows[3][1], "entered");
    EXPECT_EQ(rows[4][1], "entered"); // no year in the file: any year
    // The summary leaves the kinds apart: an uncertain film does not count as entered.
    EXPECT_NE(rows[5][0].find("2 entered, 2 uncertain"), std::string::npos) << rows[5][0];

    // Without the year column the year is not looked at.
    const Result noYear = Tool({"--folder", folder.path(), "import", file, "--host", server->Host(), "--source",
                                "0", "--year-column", "0"});
    // The summary row has a single field and is left out here.
    std::map<std::string, std::string> results;
    for (const auto& row : Rows(noYear.out))
        if (row.size() > 1)
            results[row[0]] = row[1];
    // Leaving out the year frees "Psycho" but not "Heat", whose title itself does not fit.
    // "Vertigo" was entered by the first run.
    EXPECT_EQ(results["Heat"], "uncertain") << noYear.out;
    EXPECT_EQ(results["Psycho"], "entered") << noYear.out;
    EXPECT_EQ(results["Vertigo"], "already there") << noYear.out;

    // The file has two columns, so 3 is refused; 0, used above, is the value for no year column.
    const Result wrong = Tool({"--folder", folder.path(), "import", file, "--year-column", "3"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("--year-column"), std::string::npos) << wrong.err;
}

// A server that takes the connection and never answers: the titles fail for lack of a
// connection, none is "not found", and after a few in a row the rest are not tried.
TEST_F(TitleImportTest, AServerThatNeverAnswersFailsTheConnection)
{
    // Holds the connection open without a reply until the server is told to stop. The short sleeps
    // let it notice that soon, so that the test can end.
    RawServer silent([](int, const std::string&, const std::atomic<bool>& stopping) {
        while (!stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    // The timeouts are global. They are kept short for this test, since each title tried has to
    // run into one.
    const HttpTimeouts before = GetHttpTimeouts();
    SetHttpTimeouts({1, 1});
    SetOnlineHostOverride(kSourceGerman, silent.Host());
    TitleImport import({"Alien", "Matrix", "Vertigo", "Aliens", "Psycho"}, {}, kSourceGerman);
    std::atomic<bool> cancel{false};
    // Collects one entry for each progress call. There is one before the first title and one for
    // each title looked up, hence the added 1 in the last check.
    std::vector<int> notFound;
    import.Run(cancel, [&notFound](int, int, int n) { notFound.push_back(n); });
    // Put back before the first ASSERT, which leaves the test when it fails and would pass the
    // silent host and short timeouts on to later tests.
    SetOnlineHostOverride(kSourceGerman, "");
    SetHttpTimeouts(before);
    ASSERT_EQ(import.Outcomes().size(), 5u);
    // The titles that were not tried get the same outcome as those that were, so all five can be
    // imported again.
    for (const ImportOutcome& o : import.Outcomes())
        EXPECT_EQ(o.kind, ImportOutcome::ConnectionFailed) << o.title;
    EXPECT_EQ(import.Counts()[ImportOutcome::NotFound], 0);
    EXPECT_EQ(import.NotFound().size(), 5u);
    // Looked up: the first kFailuresInRow titles only.
    EXPECT_EQ(notFound.size(), static_cast<size_t>(TitleImport::kFailuresInRow) + 1);
}

TEST_F(TitleImportTest, ADeadServerIsASearchFailureNotANotFoundTitle)
{
    // A real server is started to get a port and is closed at the end of the block, so nothing is
    // listening at this address when the import connects.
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
    // A failed connection says nothing about whether the film exists, so the tool must not print
    // "not found" for it.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Matrix", "connection failed", "", ""}));
    EXPECT_NE(rows[2][0].find("1 connection failed"), std::string::npos) << rows[2][0];

    // The title stays on the list to try again.
    SetOnlineHostOverride(kSourceGerman, deadHost);
    TitleImport import({"Matrix"}, {}, kSourceGerman);
    std::atomic<bool> cancel{false};
    import.Run(cancel, nullptr);
    // Cleared before the ASSERT below, so that a failure there does not leave later tests with the
    // dead host.
    SetOnlineHostOverride(kSourceGerman, "");
    ASSERT_EQ(import.Outcomes().size(), 1u);
    EXPECT_EQ(import.Outcomes()[0].kind, ImportOutcome::ConnectionFailed);
    EXPECT_EQ(import.NotFound(), std::vector<std::string>{"Matrix"});
}

} // namespace
