/*
 * Tests the online searches, fetches and cover downloads against local servers, first through the
 * library functions and then through the command line tool. One FilmDbServer with a generated
 * catalogue serves the whole suite, while each test gets its own program folder whose German and
 * French hosts point at that server. Tests that need broken or hand-written answers start a
 * RawServer instead. The tool runs as a child process on the same program folder, so a test can
 * prepare settings and covers in its own process and afterwards check what the tool printed and
 * stored.
 */
#include "catalogue/Folders.h"
#include "catalogue/Settings.h"
#include "online/FilmDatabase.h"
#include "online/FilmProvider.h"
#include "online/FilmDbServer.h"
#include "online/HttpClient.h"
#include "online/RawServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QImage>
#include <memory>
#include <sstream>

namespace {

// A small catalogue for the server: accents, apostrophes, markup characters, an indexed
// film, and 120 films of one word for the result limit.
std::string TestCatalogue()
{
    // Each row has the 11 columns of the header, and an empty field still needs its tab. The tests
    // quote these values: film 3 has no running time, film 4 is the only one with indexed set to
    // 1, and films 5 and 6 differ in the accent of Amélie.
    std::string tsv =
        "id\ttitle\tyear\trunningTime\tmpaa\tgenre\tdirector\timdbRating\timdbVotes\tdistributor\t"
        "indexed\n"
        "1\tÜber den Dächern von Nizza\t1955\t106\tPG\tThriller/Suspense\tAlfred Hitchcock\t7.5\t"
        "1000\tParamount\t0\n"
        "2\tL'homme qui aimait les femmes\t1977\t120\tR\tRomantic Comedy\tFrançois Truffaut\t7.0\t"
        "500\tUA\t0\n"
        "3\tTom & Jerry <The Movie>\t1992\t\tG\t\t\t\t\t\t0\n"
        "4\tGefährlicher Film\t1980\t90\tNC-17\tHorror\tJemand\t5.0\t10\tX\t1\n"
        "5\tLe Fabuleux destin d'Amélie Poulain\t2001\t122\tR\tComedy\tJean-Pierre Jeunet\t8.5\t"
        "181085\tMiramax\t0\n"
        "6\tAmelie im Zug\t2008\t95\tPG\tDrama\tJemand\t6.0\t20\tX\t0\n";
    // Ids 100 to 219, so a search for "serie" matches 120 films, more than the 100 results the
    // test expects back.
    for (int i = 0; i < 120; ++i)
        tsv += std::to_string(100 + i) + "\tSerie " + std::to_string(i) + "\t2000\t90\t\tDrama\t\t\t\t\t0\n";
    return tsv;
}

// The server and its catalogue are static and start once for the suite, since starting a process
// for each test would be slow. The program folder is an ordinary member, so settings, covers and
// stored films of one test do not reach the next.
class FilmDatabaseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        catalogueFolder = std::make_unique<TempFolder>();
        TempFolder::write(catalogueFolder->file("films.tsv"), TestCatalogue());
        // The catalogue has to be on disk before this, as the child gets its path on the command
        // line.
        server = std::make_unique<FilmDbServer>(catalogueFolder->file("films.tsv"));
    }
    static void TearDownTestSuite()
    {
        // The server goes first, while the folder with its catalogue still exists.
        server.reset();
        catalogueFolder.reset();
    }
    void SetUp() override
    {
        // Port 0 means the server never reported a port. A failed ASSERT in SetUp also keeps the
        // test body from running.
        ASSERT_GT(server->Port(), 0);
        SetProgramFolder(folder.path());
        EnsureFolders();
        // A test that stops at a failed ASSERT skips its own reset at the end, so overrides are
        // reset here as well, before the hosts are written.
        SetOnlineHostOverride(kSourceGerman, "");
        SetOnlineHostOverride(kSourceFrench, "");
        // Written to the settings in the program folder and not only held in memory, so the tool,
        // a separate process, finds the server too.
        ASSERT_TRUE(WriteOnlineHost(kSourceGerman, server->Host()));
        ASSERT_TRUE(WriteOnlineHost(kSourceFrench, server->Host()));
    }
    void TearDown() override { SetProgramFolder(""); }

    static std::unique_ptr<TempFolder> catalogueFolder;
    static std::unique_ptr<FilmDbServer> server;
    TempFolder folder;
};
std::unique_ptr<TempFolder> FilmDatabaseTest::catalogueFolder;
std::unique_ptr<FilmDbServer> FilmDatabaseTest::server;

// Width and height of a baseline or progressive JPEG from its frame header.
bool JpegSize(const std::string& bytes, int& width, int& height)
{
    // A JPEG starts with the marker FF D8, which has no length field; the segments that do have
    // one begin at offset 2.
    if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xD8)
        return false;
    size_t i = 2;
    // The furthest byte read below is i + 8, so the bound keeps a cut file from being read past
    // its end.
    while (i + 9 < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) != 0xFF)
            return false;
        const auto marker = static_cast<unsigned char>(bytes[i + 1]);
        // Big-endian, and it counts its own two bytes but not the two marker bytes. A segment at
        // offset 2 with length 16 is therefore followed by the next marker at 2 + 2 + 16 = 20.
        const size_t length =
            static_cast<unsigned char>(bytes[i + 2]) * 256u + static_cast<unsigned char>(bytes[i + 3]);
        // The frame headers for baseline, extended sequential and progressive pictures. After the
        // length comes one byte of sample precision, then the height and only then the width: the
        // bytes 02 BC, for example, give 2 * 256 + 188 = 700.
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            height =
                static_cast<unsigned char>(bytes[i + 5]) * 256 + static_cast<unsigned char>(bytes[i + 6]);
            width = static_cast<unsigned char>(bytes[i + 7]) * 256 + static_cast<unsigned char>(bytes[i + 8]);
            return true;
        }
        i += 2 + length;
    }
    return false;
}

TEST_F(FilmDatabaseTest, SearchesIgnoreCaseAndAccentsInBothDatabases)
{
    auto results = std::make_unique<OnlineResultList>();
    // The ids are compared as vectors, so their order counts: "amelie" has to give 6 before 5 in
    // both databases. "UEBER" finds nothing because ü matches u and not ue. The 13 digits are the
    // EAN of film 5: the weighted sum 2 * 1 + 5 * 3 = 17 leads to the check digit 3.
    const struct
    {
        int source;
        const char* query;
        std::vector<uint32_t> ids;
    } cases[] = {
        {kSourceGerman, "über dächern", {1}},  {kSourceGerman, "UEBER", {}},
        {kSourceFrench, "uber", {1}},          {kSourceFrench, "L'homme", {2}},
        {kSourceGerman, "amelie", {6, 5}},     {kSourceFrench, "Amélie", {6, 5}},
        {kSourceGerman, "tom & jerry", {3}},   {kSourceGerman, "gibt es nicht", {}},
        {kSourceGerman, "2000000000053", {5}},
    };
    for (const auto& c : cases) {
        const bool ok =
            c.source == kSourceFrench ? SearchFrench(c.query, *results) : SearchGerman(c.query, *results);
        ASSERT_TRUE(ok) << c.query;
        std::vector<uint32_t> ids;
        // The list is reused for every search, so only its first count entries belong to the
        // current one.
        for (int i = 0; i < results->count; ++i)
            ids.push_back(results->entries[static_cast<size_t>(i)].id);
        EXPECT_EQ(ids, c.ids) << c.query;
    }
    ASSERT_TRUE(SearchGerman("über", *results));
    EXPECT_EQ(results->entries[0].title, "Über den Dächern von Nizza");
    EXPECT_EQ(results->entries[0].runningTime, 106);
    ASSERT_TRUE(SearchFrench("tom", *results));
    // The markup characters of the title must come back as plain text, neither escaped nor cut at
    // the "<".
    EXPECT_EQ(results->entries[0].title, "Tom & Jerry <The Movie>");
    EXPECT_EQ(results->entries[0].year, 1992);

    ASSERT_TRUE(SearchGerman("serie", *results));
    // 120 films match, and the result is limited to 100.
    EXPECT_EQ(results->count, 100);
    ASSERT_TRUE(SearchFrench("serie", *results));
    EXPECT_EQ(results->count, 100);
}

TEST_F(FilmDatabaseTest, FetchWithCoverFromBothDatabases)
{
    OnlineFilm e;
    // The last argument asks for the cover as well; the file is named after the film id, here
    // dvd1.jpg.
    ASSERT_TRUE(FetchGerman(1, e, true));
    EXPECT_EQ(e.title, "Über den Dächern von Nizza");
    EXPECT_EQ(e.year, 1955);
    EXPECT_EQ(e.runningTime, 106);
    // The catalogue says PG, which has to arrive as rating 2, and the double genre
    // "Thriller/Suspense" as the single genre Thriller.
    EXPECT_EQ(e.ageRating, 2);
    EXPECT_EQ(e.genres, (std::vector<std::string>{"Thriller"}));
    EXPECT_EQ(e.directors, (std::vector<std::string>{"Alfred Hitchcock"}));
    EXPECT_EQ(e.languages, (std::vector<std::string>{"Englisch", "Deutsch"}));
    EXPECT_NE(e.description.find("Alfred Hitchcock aus dem Jahr 1955. Im Verleih"), std::string::npos)
        << e.description;
    // The number carries the film id before its check digit: 2 * 1 + 1 * 3 = 5, and 10 - 5 gives
    // the final 5.
    EXPECT_EQ(e.ean, "2000000000015");
    EXPECT_FALSE(e.coverLink.empty());
    const std::string cover = TempFolder::read(CoverPath("dvd1.jpg"));
    int width = 0;
    int height = 0;
    ASSERT_TRUE(JpegSize(cover, width, height));
    EXPECT_GE(width, 500);
    EXPECT_GE(height, 700);

    // Has to run before the next fetch, because the link to the large cover is taken from the film
    // in e, which that fetch replaces.
    EXPECT_TRUE(DownloadBigCover(e));
    ASSERT_TRUE(JpegSize(TempFolder::read(CoverPath("xxl1.jpg")), width, height));
    EXPECT_GE(width, 1000);

    // Reuses e on purpose: the expectations below also show that nothing of the German film is
    // left in its lists.
    ASSERT_TRUE(FetchFrench(2, e, true));
    EXPECT_EQ(e.source, kSourceFrench);
    EXPECT_EQ(e.title, "L'homme qui aimait les femmes");
    // The one catalogue genre "Romantic Comedy" becomes two French ones.
    EXPECT_EQ(e.genres, (std::vector<std::string>{"Romance", "Comédie"}));
    EXPECT_EQ(e.directors, (std::vector<std::string>{"François Truffaut"}));
    EXPECT_EQ(e.languages, (std::vector<std::string>{"anglais"}));
    EXPECT_TRUE(JpegSize(TempFolder::read(CoverPath("dvd2.jpg")), width, height));
    EXPECT_TRUE(DownloadBigCover(e)); // the French database has no large cover
    EXPECT_TRUE(e.bigCoverLink.empty());

    // The library delivers an indexed film and only flags it; turning it down is left to the tool,
    // as a later test shows.
    ASSERT_TRUE(FetchGerman(4, e, false));
    EXPECT_TRUE(e.indexed);
    EXPECT_EQ(e.ageRating, 5);
}

TEST_F(FilmDatabaseTest, UnknownFilmsAndFailedRequests)
{
    OnlineFilm e;
    // The German database answers an empty document: read, but empty.
    EXPECT_TRUE(FetchGerman(424242, e, true));
    EXPECT_EQ(e.title, "");
    EXPECT_FALSE(FetchFrench(424242, e, true));

    // A cover that cannot be fetched empties the link and leaves the earlier file.
    TempFolder::write(CoverPath("dvd5.jpg"), "earlier cover");
    // Fetched without its cover, so that the link can be pointed elsewhere before DownloadCover
    // uses it.
    ASSERT_TRUE(FetchGerman(5, e, false));
    e.coverLink = server->Host() + "/covers/999999.jpg";
    DownloadCover(e);
    EXPECT_TRUE(e.coverLink.empty());
    EXPECT_EQ(TempFolder::read(CoverPath("dvd5.jpg")), "earlier cover");

    // Relies on nothing listening on loopback port 1, so the connection fails and not merely the
    // answer.
    SetOnlineHostOverride(kSourceGerman, "http://127.0.0.1:1");
    auto results = std::make_unique<OnlineResultList>();
    EXPECT_FALSE(SearchGerman("x", *results));
    EXPECT_FALSE(FilmProviderFor(kSourceGerman).Fetch(1, e, false, nullptr));
    SetOnlineHostOverride(kSourceGerman, "");
}

// A small PNG picture.
std::string PngBytes()
{
    // The picture is kept tiny, since the tests only need bytes that decode as an image.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes into bytes, so save() needs it open for writing.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TEST_F(FilmDatabaseTest, OnlyAPictureReplacesACover)
{
    const std::string png = PngBytes();
    // The cut picture keeps the PNG signature and loses its end, so a check of the first bytes
    // alone would let it through. The error page and the empty answer arrive with status 200, so
    // the status cannot tell them apart from a cover either.
    const struct
    {
        const char* what;
        std::string body;
        bool replaces;
    } cases[] = {
        {"an error page sent with status 200", "<html><body>Not found</body></html>", false},
        {"an empty answer", "", false},
        {"a cut picture", png.substr(0, png.size() / 2), false},
        {"a picture", png, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh server for each case. It refers to c, which outlives it within the loop body.
        RawServer picture([&](int fd, const std::string&, const auto&) { RawServer::Send(fd, RawServer::Answer(c.body)); });
        TempFolder::write(CoverPath("dvd5.jpg"), "earlier cover");
        OnlineFilm e;
        ASSERT_TRUE(FetchGerman(5, e, false));
        // The film itself came from the shared server; only the cover is now requested from the
        // RawServer.
        e.coverLink = picture.Host() + "/cover.jpg";
        DownloadCover(e);
        // A rejected cover sets coverRejected and also empties the link, so the two always change
        // together here.
        EXPECT_EQ(e.coverRejected, !c.replaces);
        EXPECT_EQ(e.coverLink.empty(), !c.replaces);
        // An accepted picture is stored byte for byte as it was sent, although this one is a PNG
        // under a .jpg name.
        EXPECT_EQ(TempFolder::read(CoverPath("dvd5.jpg")), c.replaces ? c.body : "earlier cover");
    }
}

TEST_F(FilmDatabaseTest, SourceFollowsTheSetting)
{
    // With the German host unreachable, a search or fetch that succeeds can only have used the
    // French database.
    SetOnlineHostOverride(kSourceGerman, "http://127.0.0.1:1");
    Settings settings;
    auto results = std::make_unique<OnlineResultList>();
    ASSERT_TRUE(settings.WriteOnlineDatabase(kSourceFrench));
    // Source -1 stands for the database named in the settings, read at the time of the call: after
    // the German one is written below, the same call fails.
    EXPECT_TRUE(FilmProviderFor(-1).Search("amelie", *results, nullptr));
    OnlineFilm e;
    EXPECT_TRUE(FilmProviderFor(-1).Fetch(5, e, false, nullptr));
    EXPECT_EQ(e.source, kSourceFrench);
    ASSERT_TRUE(settings.WriteOnlineDatabase(kSourceGerman));
    EXPECT_FALSE(FilmProviderFor(-1).Search("amelie", *results, nullptr));
    SetOnlineHostOverride(kSourceGerman, "");
}

// Runs flimo3-tool in the test's program folder.
struct ToolResult
{
    // Stays -1 until the tool has run, so it cannot be taken for an exit code.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the tool through the shell and waits for it. The arguments are inserted unquoted, so spaces
// separate them and a text with spaces or an "&" would need quotes from the caller. popen carries
// only standard output, so standard error goes through a file in the program folder that each call
// overwrites.
ToolResult Tool(const TempFolder& folder, const std::string& arguments)
{
    const std::string errFile = folder.file("tool-stderr");
    const std::string command = std::string(FLIMO_TOOL_PATH) + " --folder " + folder.path() +
                                " --language 0 " + arguments + " 2>" + errFile;
    ToolResult r;
    FILE* pipe = popen(command.c_str(), "r");
    char buf[4096];
    size_t n;
    // Read to the end before pclose, so the tool cannot block on a full pipe while the test waits
    // for it to exit.
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        r.out.append(buf, n);
    // pclose returns once the process has ended, so the error file read next is complete.
    r.status = WEXITSTATUS(pclose(pipe));
    r.err = TempFolder::read(errFile);
    return r;
}

TEST_F(FilmDatabaseTest, ToolSearchesAndTakesFilmsOver)
{
    // No host is given here: the tool takes it from the settings that SetUp wrote into the folder.
    ToolResult r = Tool(folder, "online search über");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "id\ttitle\tyear\trunningTime\tmediaType\toriginalTitle\n1\tÜber den Dächern von "
                     "Nizza\t1955\t106\t1\t\n");
    r = Tool(folder, "online search --source 1 --host " + server->Host() + " tom");
    // Film 3 has no running time in the catalogue, which is printed as 0.
    EXPECT_EQ(r.out,
              "id\ttitle\tyear\trunningTime\tmediaType\toriginalTitle\n3\tTom & Jerry <The Movie>\t1992\t0\t1\t\n");

    // The two films added below take A12 and A13, which leaves A14 as the next number.
    ASSERT_TRUE(Settings().WriteNummer("A12"));
    r = Tool(folder, "online add 1 5");
    ASSERT_EQ(r.status, 0) << r.err;
    // The tool prints the ids under which the films were stored, not the ids of the online
    // database, so only their order is checked.
    std::istringstream ids(r.out);
    uint32_t first = 0;
    uint32_t second = 0;
    ids >> first >> second;
    EXPECT_GT(first, 0u);
    EXPECT_GT(second, first);
    EXPECT_EQ(Settings().Nummer(), "A14");
    int width = 0;
    int height = 0;
    EXPECT_TRUE(JpegSize(TempFolder::read(CoverPath("dvd5.jpg")), width, height));
    r = Tool(folder, "list --names");
    // The row joins online data with values the online database does not supply, such as the
    // medium, the owner and the storage place. --names prints names where the plain list has
    // numbers.
    EXPECT_NE(
        r.out.find("\tA12\tÜber den Dächern von Nizza\t1955\t106\t2\t0\tDVD\tIch\tStandardlager\tThriller\t"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("dvd1.jpg"), std::string::npos);

    r = Tool(folder, "online add --source 1 --number B9 2");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Tool(folder, "list").out.find("\tB9\tL'homme qui aimait les femmes\t1977\t"),
              std::string::npos);
    // The number given on the command line moves the setting on as well: it was A14, and after B9
    // it counts up to B10.
    EXPECT_EQ(Settings().Nummer(), "B10");
}

// TMDb through the tool: the key from --key or the environment, the film keeps its source and
// TMDb's cover file; a missing or refused key is the one line of the failure.
TEST_F(FilmDatabaseTest, ToolTakesFilmsOverFromTmdb)
{
    const std::string tmdb = " --source 2 --host " + server->Host();
    ToolResult r = Tool(folder, "online search" + tmdb + " --key 0123456789abcdef0123456789abcdef amelie");
    EXPECT_EQ(r.status, 0) << r.err;
    // A TMDb search result has no running time, hence the 0; the film taken over further down has
    // its 122 minutes.
    EXPECT_EQ(r.out, "id\ttitle\tyear\trunningTime\tmediaType\toriginalTitle\n6\tAmelie im Zug\t2008\t0\t0\t\n"
                     "5\tLe Fabuleux destin d'Amélie Poulain\t2001\t0\t0\t\n");

    // The tool inherits the environment of the test, so a key set in the shell that started the
    // tests would hide the error expected here.
    unsetenv("FLIMO_TMDB_KEY");
    r = Tool(folder, "online add" + tmdb + " 5");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "flimo3-tool: TMDb needs a key: give --key KEY or set the environment variable "
                     "FLIMO_TMDB_KEY\n");
    r = Tool(folder, "online add" + tmdb + " --key refused 5");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("TMDb hat den Schlüssel abgelehnt"), std::string::npos) << r.err;
    // Exactly one newline, so the whole failure is a single line even when the server's refusal is
    // part of it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;

    setenv("FLIMO_TMDB_KEY", "token-from-the-environment", 1);
    r = Tool(folder, "online add" + tmdb + " 5");
    // Removed before the status is checked, because a failed ASSERT would leave the key set for
    // later tests.
    unsetenv("FLIMO_TMDB_KEY");
    ASSERT_EQ(r.status, 0) << r.err;
    // The file name starts with tmdb instead of dvd, so film 5 of one source does not overwrite
    // the cover of film 5 of another.
    EXPECT_FALSE(TempFolder::read(CoverPath("tmdb5.jpg")).empty());
    const std::string list = Tool(folder, "list").out;
    EXPECT_NE(list.find("\tLe Fabuleux destin d'Amélie Poulain\t2001\t122\t"), std::string::npos) << list;
    // The columns next to the cover hold the film's id in its database, 5, and the source, 2.
    EXPECT_NE(list.find("\t5\t2\ttmdb5.jpg\t"), std::string::npos) << list;
}

// Wikidata through the tool: its genres are matched against the catalogue's while the film
// is read, so the catalogue is open by then.
TEST_F(FilmDatabaseTest, ToolTakesFilmsOverFromWikidataWithTheirGenres)
{
    // Creates the catalogue first, so there are genres to match against.
    ASSERT_EQ(Tool(folder, "init").status, 0);
    // Without --source the host is set for all sources, so the Wikidata requests below reach the
    // local server with no --host.
    ASSERT_EQ(Tool(folder, "online hosts " + server->Host()).status, 0);
    ToolResult r = Tool(folder, "online add --source 3 Q6");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string list = Tool(folder, "list --names").out;
    EXPECT_NE(list.find("\tAmelie im Zug\t2008\t"), std::string::npos) << list;
    // Drama is the genre of film 6; with --names it appears only if the film's genre was matched
    // to one in the catalogue.
    EXPECT_NE(list.find("\tDrama\t"), std::string::npos) << list;
}

TEST_F(FilmDatabaseTest, ToolWritesTheHosts)
{
    ToolResult r = Tool(folder, "online hosts --source 1 http://films.example:81");
    EXPECT_EQ(r.status, 0) << r.err;
    r = Tool(folder, "online hosts");
    // Source 0 still has the host from SetUp, source 1 the one just written, and sources 2 and 3
    // show their defaults because nothing has set them.
    EXPECT_EQ(r.out, "source\thost\n0\t" + server->Host() +
                         "\n1\thttp://films.example:81\n2\thttps://api.themoviedb.org\n3\thttps://www.wikidata.org\n");
    EXPECT_EQ(Tool(folder, "online hosts --source 2").out, "source\thost\n2\thttps://api.themoviedb.org\n");
    // One call without --source changes every source, and also the picture and EAN servers, which
    // have settings of their own but no source number.
    EXPECT_EQ(Tool(folder, "online hosts https://a.example").status, 0);
    for (int source = 0; source < kSourceCount; ++source)
        EXPECT_EQ(OnlineHost(source), "https://a.example") << source;
    EXPECT_EQ(Settings().GetGlobalString("ServerTMDb", ""), "https://a.example");
    for (const char* key : {"ServerCommons", "ServerEan"})
        EXPECT_EQ(Settings().GetGlobalString(key, ""), "https://a.example") << key;
    EXPECT_EQ(Tool(folder, "online hosts a.example").status, 2);

    // The database new searches use.
    EXPECT_EQ(Tool(folder, "online database 3").status, 0);
    EXPECT_EQ(Tool(folder, "online database").out, "source\n3\n");
    // An unknown number, a word and a surplus argument are all refused, and the check after the
    // loop shows that database 3 is still set.
    for (const char* wrong : {"online database 4", "online database x", "online database 1 2"})
        EXPECT_EQ(Tool(folder, wrong).status, 2) << wrong;
    EXPECT_EQ(Tool(folder, "online database").out, "source\n3\n");
}

TEST_F(FilmDatabaseTest, ToolRefusesWhatItCannotTakeOver)
{
    // Each error is a part of the expected message. The unknown film 424242 gives two different
    // ones: the French fetch fails outright, while the German database answers an empty document,
    // which the tool reports as having no such film.
    const struct
    {
        std::string arguments;
        std::string error;
    } cases[] = {
        {"online add 4", "index of media harmful to minors"},
        {"online add --source 1 424242", "could not be fetched"},
        {"online add 424242", "has no film 424242"},
        {"online add --host http://127.0.0.1:1 1", "could not be fetched from http://127.0.0.1:1"},
        {"online search --host http://127.0.0.1:1 x", "search request to http://127.0.0.1:1 failed"},
        {"online add --source 4 1", "--source needs 0"},
        {"online search --source 2 --host http://127.0.0.1:1 --key k x", "search request to http://127.0.0.1:1"},
        {"online add abc", "film ids"},
        {"online search --host ftp://x x", "http://"},
        {"online frobnicate", "unknown online command"},
    };
    for (const auto& c : cases) {
        const ToolResult r = Tool(folder, c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.arguments << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // A refused command must store nothing, so the film file is still absent or empty after
        // every case.
        EXPECT_FALSE(TempFolder::read(DataPath("flimo3.vdt")).size() > 0) << c.arguments;
    }
    EXPECT_TRUE(TempFolder::read(CoverPath("dvd4.jpg")).empty());

    // With the youth-protection release the indexed film is taken over with age rating 6.
    ASSERT_TRUE(Settings().WriteYouthProtectionRelease(1));
    const ToolResult r = Tool(folder, "online add 4");
    EXPECT_EQ(r.status, 0) << r.err;
    // The fetch alone rates this film 5 from its NC-17; the tool stores 6 because it is indexed.
    EXPECT_NE(Tool(folder, "list").out.find("\tGefährlicher Film\t1980\t90\t6\t"), std::string::npos);
}

// A film whose texts, or the name of a person it brings, do not fit into one record is
// refused before anything is stored: no film of the call, no new language or person, no cover.
TEST_F(FilmDatabaseTest, ToolRefusesAFilmTooLongToStoreBeforeStoringAnything)
{
    // Longer than one record can hold, whichever field it ends up in.
    const std::string longText(70000, 'w');
    // The answer depends on the uid in the request line: film 7 gets a description that is too
    // long, film 8 a director's name that is too long, and any other film fits. The space after
    // the digit ends the address, so uid=70 would not match.
    RawServer database([&](int fd, const std::string& request, const auto&) {
        std::string director = "Neue Regisseurin";
        std::string description = "kurz";
        if (request.find("uid=7 ") != std::string::npos)
            description = longText;
        if (request.find("uid=8 ") != std::string::npos)
            director = longText;
        // Copies one digit after "uid=", so the test ids must be single digits. A cover request
        // has no "uid=": npos + 4 wraps round to 3, substr stays in range, and the answer is a
        // document that is no picture.
        const std::string body = "<DVDDB>\r\n<UID>" + request.substr(request.find("uid=") + 4, 1) +
                                 "</UID>\r\n<Filmtitel>Film</Filmtitel>\r\n<Regie>" + director +
                                 "</Regie>\r\n<Tonformate>Klingonisch: DTS</Tonformate>\r\n<Filminhalt>" +
                                 description +
                                 "</Filminhalt>\r\n<Coverlink>covers/1.jpg</Coverlink>\r\n</DVDDB>\r\n";
        RawServer::Send(fd, RawServer::Answer(body));
    });
    // In "6 7" the first film would fit, but it must not be stored either, because the second one
    // is refused. "8" covers the name of a person.
    for (const char* ids : {"6 7", "8"}) {
        const ToolResult r = Tool(folder, "online add --host " + database.Host() + " " + ids);
        EXPECT_EQ(r.status, 2) << ids;
        EXPECT_EQ(r.out, "") << ids;
        EXPECT_NE(r.err.find("too long"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(TempFolder::read(DataPath("flimo3.vdt")).empty()) << ids;
        EXPECT_TRUE(TempFolder::read(CoverPath("dvd6.jpg")).empty()) << ids;
    }
    // Film 6 alone is accepted, so the refusals above come from the long texts and not from the
    // new director or language.
    EXPECT_EQ(Tool(folder, "online add --host " + database.Host() + " 6").status, 0);
}

// An error page sent with status 200 in place of a cover: the film is stored, the earlier
// cover of the same name stays, and the tool warns on one line.
TEST_F(FilmDatabaseTest, ToolKeepsTheEarlierCoverWhenTheAnswerIsNoPicture)
{
    // Serves both requests of one call: the film, recognised by "uid=", and the cover, which gets
    // the HTML page. The relative cover link leads the second request back to this server.
    RawServer database([&](int fd, const std::string& request, const auto&) {
        if (request.find("uid=") == std::string::npos) {
            RawServer::Send(fd, RawServer::Answer("<html><body>Wartung</body></html>"));
            return;
        }
        RawServer::Send(fd, RawServer::Answer("<DVDDB>\r\n<UID>6</UID>\r\n<Filmtitel>Film</Filmtitel>\r\n"
                                              "<Coverlink>covers/6.jpg</Coverlink>\r\n</DVDDB>\r\n"));
    });
    TempFolder::write(CoverPath("dvd6.jpg"), "earlier cover");
    const ToolResult r = Tool(folder, "online add --host " + database.Host() + " 6");
    // A rejected cover is only a warning: the exit code stays 0 and the new film's id is still
    // printed.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out, "");
    EXPECT_NE(r.err.find("warning: the cover of the film 6"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // The film's cover has the name of the file already there, so an unchecked download would have
    // overwritten it.
    EXPECT_EQ(TempFolder::read(CoverPath("dvd6.jpg")), "earlier cover");
    EXPECT_NE(Tool(folder, "list").out.find("\tFilm\t"), std::string::npos);
}

} // namespace
