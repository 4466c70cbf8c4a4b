/*
 * Builds data files of the previous program version byte by byte and checks how they are read and
 * taken over into the new store. Small Put functions and OldFilm lay out the binary records; the
 * table tests scan them directly, while the transfer tests write a whole old installation and run
 * the takeover in process or through the tool. Source folder, program folder, store path and
 * message sink are global state, so the fixtures set them before each test and put them back
 * afterwards. The last test looks for old installations in a folder tree.
 */
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "platform/Messages.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"
#include "tool/ToolRunner.h"
#include "transfer/Backup.h"
#include "transfer/OldRecords.h"
#include "transfer/OldVersion.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Writes the low byte first, whatever the machine's own order. The cast to unsigned makes the
// shift of negative numbers well defined: -5 becomes FB FF FF FF. The record must already be long
// enough, as nothing here extends it.
void Put32(std::string& r, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        r[at + static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

// Two bytes, low one first; the default symbol -1 becomes FF FF.
void Put16(std::string& r, size_t at, int16_t v)
{
    r[at] = static_cast<char>(v & 0xFF);
    r[at + 1] = static_cast<char>((static_cast<uint16_t>(v) >> 8) & 0xFF);
}

// Copies no end byte and relies on the zeros the record was filled with. A text longer than its
// field would run on into the next one.
void PutText(std::string& r, size_t at, const std::string& text)
{
    std::memcpy(&r[at], text.data(), text.size());
}

// Flags are packed eight to a byte, lowest bit first, and added to those already set. Flag 5 is
// bit 5 of the first byte (0x20); flag 9 would be bit 1 of the second.
void SetFlag(std::string& r, size_t at, int i)
{
    r[at + static_cast<size_t>(i / 8)] =
        static_cast<char>(r[at + static_cast<size_t>(i / 8)] | (1 << (i % 8)));
}

// The standard record head: in use, number, external number, name, type, symbol.
void PutHead(std::string& r, int8_t belegt, int32_t nummer, int32_t externNumber, const std::string& name,
             int16_t typ = 0, int16_t symbol = -1)
{
    // The fields follow each other without padding, which is why the numbers sit at odd offsets.
    // The name has the 40 bytes from 9 to 48, so 39 characters and an end byte.
    r[0] = static_cast<char>(belegt);
    Put32(r, 1, nummer);
    Put32(r, 5, externNumber);
    PutText(r, 9, name);
    Put16(r, 49, typ);
    Put16(r, 51, symbol);
}

// A person's role travels in the type field of the head. The record is 64 bytes, though the head
// fills only the first 53.
std::string PersonRecord(int32_t nummer, const std::string& name, int16_t role, int8_t belegt = 1)
{
    std::string r(64, '\0');
    PutHead(r, belegt, nummer, 0, name, role);
    return r;
}

// An old film record of 3600 bytes, laid out field by field.
struct OldFilm
{
    std::string r = std::string(3600, '\0');

    // The head's name stays empty because in a film record it holds the borrower, which LentTo
    // fills in; the title has a field of its own at 57.
    OldFilm(int32_t nummer, int32_t externNumber, const std::string& title)
    {
        PutHead(r, 1, nummer, externNumber, "");
        PutText(r, 57, title);
        r[3211] = 5; // no age rating
    }
    // The date is packed as year, month and day from the high bits down: 2005 << 16 | 3 << 8 | 4
    // is 4 March 2005.
    OldFilm& LentTo(const std::string& name, uint32_t packedDate)
    {
        PutText(r, 9, name);
        Put32(r, 3415, static_cast<int32_t>(packedDate));
        return *this;
    }
    // The comma operator writes the field and then yields the film itself, so the setters can be
    // chained in one expression.
    OldFilm& Year(int32_t y) { return Put32(r, 53, y), *this; }
    OldFilm& Description(const std::string& d) { return PutText(r, 257, d), *this; }
    OldFilm& Cover(const std::string& c) { return PutText(r, 3057, c), *this; }
    OldFilm& Genre(int i) { return SetFlag(r, 3185, i), *this; }
    OldFilm& Language(int i) { return SetFlag(r, 3198, i), *this; }
    OldFilm& Age(int8_t a) { return r[3211] = static_cast<char>(a), *this; }
    OldFilm& Owner(int8_t o) { return r[3212] = static_cast<char>(o), *this; }
    // Slots are 4 bytes each, so slot 4 lies at 3229. The running time at 3413 ends the array,
    // which leaves room for 50 slots; the slot number is not checked.
    OldFilm& PersonRef(int slot, int32_t nummer)
    {
        return Put32(r, 3213 + 4 * static_cast<size_t>(slot), nummer), *this;
    }
    OldFilm& Minutes(int16_t m) { return Put16(r, 3413, m), *this; }
    OldFilm& Location(int8_t l) { return r[3419] = static_cast<char>(l), *this; }
    OldFilm& Rating(int8_t v) { return r[3420] = static_cast<char>(v), *this; }
    OldFilm& Online(int32_t id) { return Put32(r, 3421, id), *this; }
    OldFilm& Medium(int8_t m) { return r[3425] = static_cast<char>(m), *this; }
    OldFilm& Ean(const std::string& e) { return PutText(r, 3430, e), *this; }
};

// Gives each test an old installation with empty data and picture folders, and collects messages
// as plain lines instead of showing them.
class OldVersionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Answers every message with OK so that no test waits for a user. The function holds this
        // fixture's address, so TearDown has to remove it before the object goes away.
        SetMessageSink([this](const std::string& markup, unsigned) {
            messages.push_back(MarkupToPlainLine(markup));
            return static_cast<int>(IDOK);
        });
        std::filesystem::create_directories(old.file("daten"));
        std::filesystem::create_directories(old.file("bilder"));
        std::filesystem::create_directories(old.file("xxl"));
        SetOldVersionFolder(old.path());
    }
    void TearDown() override
    {
        SetMessageSink(nullptr);
        ResetOldVersionFolder();
    }

    TempFolder old;
    std::vector<std::string> messages;
};

// Neither file exists here: the record size is known without one, and opening a missing file
// raises no message.
TEST_F(OldVersionTest, BlankRecordsHaveTheControlSizes)
{
    OldFilmTable films(old.file("daten/film.dat"));
    OldPersonTable persons(old.file("daten/darsteller.dat"));
    EXPECT_EQ(films.RecordSize(), 3600u);
    EXPECT_EQ(persons.RecordSize(), 64u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(OldVersionTest, ScanReadsCutRecordsRepairsInMemoryAndNeverWrites)
{
    const std::string path = old.file("daten/darsteller.dat");
    std::string noEnd = PersonRecord(4, "", 1);
    // Fills the whole name field without an end byte; the reader is expected to return 39
    // characters of it.
    std::memset(&noEnd[9], 'N', 40);
    // Five whole records and 20 bytes of a sixth make 340 bytes. The cut one still counts, hence 6
    // records, and it keeps 20 - 9 = 11 bytes of name, enough for "Kurz".
    const std::string bytes = PersonRecord(1, "Erste", 0) + PersonRecord(2, "Frei", 1, 2) + PersonRecord(-5, "Minus", 1) +
                              PersonRecord(-1, "MinusEins", 1) + noEnd + PersonRecord(9, "Kurz", 1).substr(0, 20);
    TempFolder::write(path, bytes);
    ::chmod(path.c_str(), 0444);

    // The file has lost its write permission by now, so the table has to manage with read access.
    OldPersonTable table(path);
    EXPECT_EQ(table.GetCount(), 6u);
    std::vector<std::pair<int32_t, std::string>> read;
    OldPersonRecord p;
    // Five of the six slots come back. The number -5 is read as 0, while -1 is kept as it is.
    while (table.ScanNext(p))
        read.emplace_back(p.nummer, p.Name());
    EXPECT_FALSE(table.Failed());
    // Belegt 2 is a free slot; the cut record reads its missing bytes as 0 (a name of 11 bytes).
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {1, "Erste"}, {0, "Minus"}, {-1, "MinusEins"}, {4, std::string(39, 'N')}, {9, "Kurz"}};
    EXPECT_EQ(read, expected);
    EXPECT_EQ(table.Problems().size(), 4u);
    EXPECT_EQ(TempFolder::read(path), bytes);

    // A second scan gives the same.
    std::vector<std::pair<int32_t, std::string>> again;
    // No rewind is needed: once ScanNext has returned false, the next call starts again at the
    // first record.
    while (table.ScanNext(p))
        again.emplace_back(p.nummer, p.Name());
    EXPECT_EQ(again, expected);
    ::chmod(path.c_str(), 0644);
}

// A missing file counts as an empty table, not as a failure, and reading must not create it.
TEST_F(OldVersionTest, MissingFileHasNoRecordsAndIsNotCreated)
{
    OldFilmTable table(old.file("daten/film.dat"));
    OldFilmRecord f;
    EXPECT_FALSE(table.ScanNext(f));
    EXPECT_FALSE(table.Failed());
    EXPECT_FALSE(std::filesystem::exists(old.file("daten/film.dat")));
}

TEST_F(OldVersionTest, WindowBoundariesAndIncludeFree)
{
    // 200 records cross the 72-record windows of 262144 bytes.
    std::string bytes;
    // The title carries the slot, counted from 0, while the record number is one higher. Comparing
    // title and slot therefore exposes a record read from the wrong place, above all at slots 72
    // and 144 where a new window begins.
    for (int i = 0; i < 200; ++i)
        bytes += OldFilm(i + 1, i + 1, "Film " + std::to_string(i)).r;
    // Byte 0 of a record is its in-use mark, so this frees slot 150 and leaves its other fields
    // intact.
    bytes[3600 * 150] = 0; // one free slot
    const std::string path = old.file("daten/film.dat");
    TempFolder::write(path, bytes);
    OldFilmTable table(path);
    OldFilmRecord f;
    int n = 0, last = -1;
    while (table.ScanNext(f)) {
        EXPECT_EQ(OldText(f.title, sizeof f.title), "Film " + std::to_string(f.slot));
        // Starting from -1 lets slot 0 pass; after that the slots must rise strictly, so none is
        // delivered twice.
        EXPECT_GT(f.slot, last);
        last = f.slot;
        ++n;
    }
    EXPECT_EQ(n, 199);
    n = 0;
    // With the second argument true, free slots are delivered too, so the count goes from 199 to
    // 200.
    while (table.ScanNext(f, true))
        ++n;
    EXPECT_EQ(n, 200);
}

TEST_F(OldVersionTest, ListsTrimSplitAndFallBackToDefaults)
{
    const std::string path = old.file("daten/genre.txt");
    // The position of a line is its index, and the records refer to entries by index. The blank
    // second line therefore keeps its place as an empty entry and "Action" stays at 2. Without a
    // usable number before the semicolon the symbol is -1, but the name is kept.
    TempFolder::write(path, "  11;Abenteuer  \r\n\r\n12;Action\r\nohne Symbol\r\nx;Komisch\r\n");
    const OldList list = ReadOldList(path, "genre.txt");
    EXPECT_EQ(list.names[0], "Abenteuer");
    EXPECT_EQ(list.symbols[0], 11);
    EXPECT_EQ(list.names[1], "");
    EXPECT_EQ(list.names[2], "Action");
    EXPECT_EQ(list.names[3], "ohne Symbol");
    EXPECT_EQ(list.symbols[3], -1);
    EXPECT_EQ(list.names[4], "Komisch");
    EXPECT_EQ(list.symbols[4], -1);

    // The first argument names the file to read; when it is missing, the second selects which
    // built-in list is returned.
    const OldList genres = ReadOldList(old.file("daten/none.txt"), "genre.txt");
    EXPECT_EQ(genres.names[32], "Zeichentrick");
    EXPECT_EQ(genres.symbols[1], 12);
    const OldList media = ReadOldList(old.file("daten/none.txt"), "medium.txt");
    EXPECT_EQ(media.names[4], "Blu-ray");
    EXPECT_EQ(media.symbols[4], 36);
    EXPECT_EQ(ReadOldList(old.file("daten/none.txt"), "besitzer.txt").names[0], "Ich");
}

TEST(OldSymbols, Conversions)
{
    // Pairs of old and new symbol number, where -1 means that there is no counterpart. They sample
    // the mapping, for instance 13 and 29 both giving 35, and include -1 itself as input.
    const std::pair<int, int> symbols[] = {{0, 33},  {4, 33},  {5, -1},  {6, 44},  {7, 44},  {8, 46},
                                           {9, 47},  {10, 49}, {11, 35}, {13, 35}, {29, 35}, {30, 34},
                                           {31, 36}, {32, 37}, {33, 38}, {34, 43}, {35, 42}, {36, 40},
                                           {37, 39}, {38, -1}, {-1, -1}};
    for (const auto& [from, to] : symbols)
        EXPECT_EQ(ConvertSymbol(from), to) << from;
    // The sampled language symbols move down by 14: 14 gives 0, 23 gives 9 and 28 gives 14. The
    // neighbours 13 and 29 give -1.
    EXPECT_EQ(ConvertLanguageSymbol(23), 9);
    EXPECT_EQ(ConvertLanguageSymbol(14), 0);
    EXPECT_EQ(ConvertLanguageSymbol(28), 14);
    EXPECT_EQ(ConvertLanguageSymbol(29), -1);
    EXPECT_EQ(ConvertLanguageSymbol(13), -1);
}

// The takeover into a new store in a program folder of its own.
class TransferTest : public OldVersionTest
{
protected:
    // The program folder is set before EnsureFolders and DataPath, since neither is told a folder
    // and both depend on the one in force. The base class comes first because it prepares the
    // source side.
    void SetUp() override
    {
        OldVersionTest::SetUp();
        SetProgramFolder(program.path());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
    }
    // The store is a single shared object, so it must not go on pointing into this test's folder
    // when the next test starts.
    void TearDown() override
    {
        TheStore().SetPath("daten.vdt");
        SetProgramFolder("");
        OldVersionTest::TearDown();
    }

    void WriteOldInstallation()
    {
        std::string genres;
        // Five genres of the user's own push "Action" to index 5, which is the flag the first film
        // sets. A lookup by the default order would find another genre.
        for (int i = 0; i < 5; ++i)
            genres += "11;Eigenes " + std::to_string(i) + "\r\n";
        genres += "12;Action\r\n";
        TempFolder::write(old.file("daten/genre.txt"), genres);
        // The byte E4 is the letter ä in Windows-1252. The owner, location and medium lists are
        // not written at all, so the takeover has to use its defaults for them.
        TempFolder::write(old.file("daten/sprachen.txt"), "14;Deutsch\r\n23;Holl\xE4ndisch\r\n");
        TempFolder::write(old.file("daten/darsteller.dat"),
                          PersonRecord(10, "Ridley Scott", 0) + PersonRecord(11, "Sigourney Weaver", 7));
        // The first film is sound apart from its person references: 10 and 11 exist, 99 and 98 do
        // not, and 10 occurs twice. The second film has out-of-range numbers and a cover name with
        // folder parts, to be reported while the film itself is still taken over.
        const std::string films = OldFilm(1, 7, "Alien")
                                      .Year(1979)
                                      .Description("Im Weltraum\r\nh\xF6rt dich niemand") // Windows-1252
                                      .Cover("alien.jpg")
                                      .Genre(5)
                                      .Language(0)
                                      .Language(1)
                                      .Age(2)
                                      .Owner(0)
                                      .PersonRef(0, 10)
                                      .PersonRef(1, 11)
                                      .PersonRef(2, 99)
                                      .PersonRef(3, 98)
                                      .PersonRef(4, 10)
                                      .Minutes(117)
                                      .LentTo("Paul", 2005u << 16 | 3u << 8 | 4u)
                                      .Location(0)
                                      .Rating(4)
                                      .Online(4711)
                                      .Medium(4)
                                      .Ean("4010232012345")
                                      .r +
                                  OldFilm(2, 0, "Ohne Nummer")
                                      .Age(9)
                                      .Rating(12)
                                      .Minutes(-3)
                                      .Year(-20)
                                      .Cover("../../ausbruch.jpg")
                                      .r;
        TempFolder::write(old.file("daten/film.dat"), films);
        TempFolder::write(old.file("bilder/alien.jpg"), "ALIENCOVER");
        // The large cover is found through the film's online id, 4711, and not through a field of
        // its own.
        TempFolder::write(old.file("xxl/xxl4711.jpg"), "BIG");
        TempFolder::write(old.file("ausbruch.jpg"), "X");
    }

    TempFolder program;
};

TEST_F(TransferTest, TakesOverListsPersonsFilmsAndCovers)
{
    WriteOldInstallation();
    OldVersionTakeover transfer;
    std::atomic<bool> stop{false};
    const TransferCounts counts = transfer.Run(stop);
    ASSERT_FALSE(counts.failed) << counts.failure;
    EXPECT_EQ(counts.films, 2);
    EXPECT_EQ(counts.persons, 2);
    // 6 genres, 2 languages, the default location, 5 default media, the default owner.
    EXPECT_EQ(counts.groups, 15);

    // The lists in memory are read afresh from the store, so the checks below see what was really
    // saved.
    TheGroupList().LoadGroups();
    ThePersonList().LoadPersons();
    uint32_t action = 0, dutch = 0, german = 0;
    // Names the program knows come back as a text id, "Action" with an empty name of its own;
    // "Holländisch" is kept as text and must arrive as UTF-8.
    for (const MasterDataItem& g : TheGroupList().Entries()) {
        if (g.textId == 4113) {
            action = g.id;
            EXPECT_EQ(g.symbol, 1);
            EXPECT_EQ(g.name, "");
        }
        if (g.name == "Holländisch") {
            dutch = g.id;
            EXPECT_EQ(g.symbol, 9);
            EXPECT_EQ(g.kind, kKindLanguage);
        }
        if (g.textId == 4248)
            german = g.id;
    }
    // An id still at 0 means the entry was not found, and the list comparisons below would then
    // compare with a meaningless 0.
    ASSERT_NE(action, 0u);
    ASSERT_NE(dutch, 0u);
    ASSERT_NE(german, 0u);

    std::vector<Film> films;
    Film f;
    while (f.FindNext())
        films.push_back(f);
    ASSERT_EQ(films.size(), 2u);
    const Film& alien = films[0];
    EXPECT_EQ(alien.title, "Alien");
    // The film's visible number comes from the external number 7, not from the record number 1. In
    // the second film the external number is 0 and becomes an empty text.
    EXPECT_EQ(alien.number, "7");
    EXPECT_EQ(alien.year, 1979);
    EXPECT_EQ(alien.description, "Im Weltraum\r\nhört dich niemand");
    EXPECT_EQ(alien.genreIds, IdList{action});
    EXPECT_EQ(alien.languageIds, (IdList{german, dutch}));
    // The two versions number the age ratings differently: the old 2 is stored as 3. The invalid 9
    // of the other film becomes 0.
    EXPECT_EQ(alien.ageRating, 3);
    EXPECT_EQ(alien.runningTime, 117);
    EXPECT_EQ(alien.rating, 4);
    EXPECT_EQ(alien.onlineId, 4711);
    EXPECT_EQ(alien.ean, "4010232012345");
    EXPECT_EQ(alien.lentTo, "Paul");
    EXPECT_EQ(alien.lentDate.FormatIso(), "2005-03-04");
    EXPECT_EQ(TheGroupList().FindGroup(alien.ownerId).displayName, "Ich");
    EXPECT_EQ(TheGroupList().FindGroup(alien.locationId).displayName, "Standardlager");
    EXPECT_EQ(TheGroupList().FindGroup(alien.mediumId).displayName, "Blu-ray");
    // Persons: known references in order, unknown ones as a single 0, no duplicates.
    ASSERT_EQ(alien.personIds.size(), 3u);
    EXPECT_EQ(ThePersonList().FindPerson(alien.personIds[0]).name, "Ridley Scott");
    EXPECT_EQ(ThePersonList().FindPerson(alien.personIds[0]).role, kRoleDirector);
    EXPECT_EQ(ThePersonList().FindPerson(alien.personIds[1]).name, "Sigourney Weaver");
    // The record had role 7; the person is kept as an actor and the odd role appears in the
    // report.
    EXPECT_EQ(ThePersonList().FindPerson(alien.personIds[1]).role, kRoleActor);
    EXPECT_EQ(alien.personIds[2], 0u);
    EXPECT_EQ(alien.coverFile, "alien.jpg");
    EXPECT_EQ(alien.bigCoverFile, "xxl4711.jpg");
    // The pictures are copied into the new program folder, both the cover and the large one, so
    // the film no longer needs the old installation.
    EXPECT_EQ(TempFolder::read(CoverPath("alien.jpg")), "ALIENCOVER");
    EXPECT_EQ(TempFolder::read(CoverPath("xxl4711.jpg")), "BIG");

    // The damaged film: read as far as it goes, its faults reported.
    const Film& damaged = films[1];
    EXPECT_EQ(damaged.number, "");
    EXPECT_EQ(damaged.ageRating, 0);
    EXPECT_EQ(damaged.rating, 0);
    EXPECT_EQ(damaged.runningTime, 0);
    EXPECT_EQ(damaged.year, 0);
    EXPECT_FALSE(std::filesystem::exists(program.path() + "../ausbruch.jpg"));
    std::string report;
    for (const std::string& p : counts.problems)
        report += p + "\n";
    // Searched in the joined text of the problem lines, so neither their order nor the words
    // around these phrases matter.
    for (const char* expected : {"person number 99", "person number 98", "age rating 9", "rating 12",
                                 "running time -3", "year -20", "role 7", "ausbruch.jpg"})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << " in\n" << report;
}

TEST_F(TransferTest, CancelledTakeoverIsUndoneByTheAutomaticBackup)
{
    WriteOldInstallation();
    PrepareCatalogue();
    Film mine;
    mine.title = "Meiner";
    ASSERT_TRUE(mine.Insert(true));
    // Read after the film is stored and before the takeover; the restored store must match it byte
    // for byte.
    const std::string storeBefore = TempFolder::read(DataPath("flimo3.vdt"));
    const std::string autoBackup = MakeAutoBackup();
    ASSERT_FALSE(autoBackup.empty());

    OldVersionTakeover transfer;
    // Set before the run begins, yet one person is still counted. The takeover thus leaves a real
    // change behind, which the restore has to undo.
    std::atomic<bool> stop{true};
    const TransferCounts counts = transfer.Run(stop);
    EXPECT_TRUE(counts.stopped);
    EXPECT_EQ(counts.persons, 1);
    EXPECT_EQ(counts.films, 0);

    Failure error;
    ASSERT_TRUE(RestoreArchive(autoBackup, &error)) << error.line;
    // Restoring replaces files on disk, so what is held in memory must be loaded again before it
    // is asked.
    ReloadCatalogue();
    EXPECT_EQ(TempFolder::read(DataPath("flimo3.vdt")), storeBefore);
    Film f;
    ASSERT_TRUE(f.FindNext());
    EXPECT_EQ(f.title, "Meiner");
    // The loop was left after the first film, so the iteration is ended by hand; running FindNext
    // until it returns false makes this unnecessary.
    f.EndIteration();
    EXPECT_EQ(ThePersonList().Size(), 0u);
}

TEST_F(TransferTest, ToolTakesOverAndReportsCounts)
{
    WriteOldInstallation();
    Result r = Tool({"--folder", program.path(), "transfer", "--from", old.path()});
    EXPECT_EQ(r.status, 1) << r.err; // damaged records were found
    std::map<std::string, std::string> values;
    std::vector<std::string> damaged;
    // Each row is a key and a value. "damaged" can occur many times and goes into a list, while
    // the other keys go into a map, where a repeated one would overwrite the first.
    for (const auto& row : Rows(r.out)) {
        ASSERT_EQ(row.size(), 2u);
        if (row[0] == "damaged")
            damaged.push_back(row[1]);
        else
            values[row[0]] = row[1];
    }
    EXPECT_EQ(values["films"], "2");
    EXPECT_EQ(values["persons"], "2");
    EXPECT_EQ(values["master data"], "15");
    EXPECT_FALSE(damaged.empty());
    // A missing row would give an empty path, which does not exist, so this also checks that the
    // backup was reported.
    EXPECT_TRUE(std::filesystem::exists(values["automatic backup"]));

    // Films are there now: the takeover replaces them only when told so.
    r = Tool({"--folder", program.path(), "transfer", "--from", old.path()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--replace"), std::string::npos);
    // Replacing reads the same damaged records again, so the status is 1 once more and not 0.
    r = Tool({"--folder", program.path(), "transfer", "--from", old.path(), "--replace"});
    EXPECT_EQ(r.status, 1) << r.err;

    // The new program folder is no valid source, and the tool refuses it with status 2.
    r = Tool({"--folder", program.path(), "transfer", "--from", program.path()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no previous version"), std::string::npos);
}

} // namespace

namespace {

TEST(SearchOldVersions, FindsProgramFoldersWithTheirFilmFile)
{
    TempFolder root;
    namespace fs = std::filesystem;
    fs::create_directories(root.file("a/Flimo/daten"));
    // The two installations spell the program file in different case, and both must be found.
    TempFolder::write(root.file("a/Flimo/FLM.EXE"), "");
    TempFolder::write(root.file("a/Flimo/daten/film.dat"), std::string(3600 * 2, '\0'));
    // A program without a film file is not reported.
    fs::create_directories(root.file("b/nur-programm"));
    TempFolder::write(root.file("b/nur-programm/flm.exe"), "");
    fs::create_directories(root.file("c/tief/unten/Flimo2/daten"));
    TempFolder::write(root.file("c/tief/unten/Flimo2/flm.exe"), "");
    // A single byte is enough: the search goes by the presence of the film file, not by whole
    // records.
    TempFolder::write(root.file("c/tief/unten/Flimo2/daten/film.dat"), "x");
    // A link back up must not make the walk go round.
    fs::create_directory_symlink(root.path(), root.file("c/zurueck"));

    std::atomic<bool> stop{false};
    std::vector<FoundOldVersion> found;
    int folders = 0;
    // The result is the number of installations found; one callback receives each visited folder,
    // the other each find.
    EXPECT_EQ(SearchOldVersions(
                  root.path(), stop, [&folders](const std::string&) { ++folders; },
                  [&found](const FoundOldVersion& f) { found.push_back(f); }),
              2);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].folder, root.file("a/Flimo/"));
    // Two records of 3600 bytes.
    EXPECT_EQ(found[0].bytes, 7200u);
    EXPECT_TRUE(found[0].changed.IsValid());
    EXPECT_EQ(found[1].folder, root.file("c/tief/unten/Flimo2/"));
    // The root, a with Flimo and daten, b with nur-programm, and c with tief, unten, Flimo2 and
    // daten make 11. The link is not among them.
    EXPECT_EQ(folders, 11);

    stop = true;
    // With the flag already set the search finds nothing, and both callbacks may be null.
    EXPECT_EQ(SearchOldVersions(root.path(), stop, nullptr, nullptr), 0);
    EXPECT_FALSE(OldVersionSearchRoots().empty());
}

} // namespace
