/*
 * Checks how master data entries are stored, how a first start fills an empty store with 52
 * built-in entries, and how the in-memory list sorts, finds and picks them. The fixture tests go
 * through PrepareCatalogue and the process-wide store and lists, which gives fixed ids: 1 to 33
 * genres, 34 the owner, 35 the location, 36 to 40 media, 41 to 52 languages. The plain tests fill
 * a local MasterDataList by hand and need no store. Expected texts are German, so German must be
 * the interface language while they run.
 */
#include "catalogue/CatalogueStart.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "platform/Messages.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A fresh store file in a temporary folder; the process-wide lists are emptied around each test.
class MasterDataEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The path is set before the delete, so that the delete hits the file in the temporary
        // folder and not one set earlier.
        TheStore().SetPath(folder.file("flimo3.vdt"));
        TheStore().DeleteStoreFile();
        TheGroupList().Clear();
        ThePersonList().Clear();
        // Messages are collected and answered with IDOK, so a test can check that none appeared.
        SetMessageSink([this](const std::string& m, unsigned) {
            messages.push_back(m);
            return static_cast<int>(IDOK);
        });
    }
    void TearDown() override
    {
        // The sink captured this fixture, so it has to go before the fixture is destroyed; a later
        // message would otherwise write into a dead vector.
        SetMessageSink(nullptr);
        TheStore().DeleteStoreFile();
        TheGroupList().Clear();
        ThePersonList().Clear();
    }

    // Renames the stored entry with that id and reloads the list.
    void Rename(uint32_t id, const std::string& name)
    {
        // Loading first keeps kind, symbol and textId as stored; only the name changes. A failed
        // ASSERT leaves this helper but not the calling test, which then goes on with the old
        // name.
        MasterDataEntry group;
        ASSERT_TRUE(group.Load(id));
        group.name = name;
        ASSERT_TRUE(group.Save());
        // The list keeps items of its own, so the saved name shows up there, at its new sorted
        // place, only after reloading.
        TheGroupList().LoadGroups();
    }

    static std::vector<std::string> DisplayNames(const MasterDataList& list)
    {
        std::vector<std::string> names;
        for (const MasterDataItem& e : list.Entries())
            names.push_back(e.displayName);
        return names;
    }

    TempFolder folder;
    std::vector<std::string> messages;
};

// Builds an entry as a user would type it. A typed name wins over textId, so the display name is
// exactly the given one. Pass id 0 for an entry that Insert is to number.
MasterDataEntry UserGroup(uint32_t id, int32_t kind, const std::string& name)
{
    MasterDataEntry group;
    group.id = id;
    group.kind = kind;
    group.name = name;
    return group;
}

// The table has 33 genres, 1 owner, 1 location, 5 media and 12 languages, 52 in all. Adding,
// removing or moving a row shifts the ids after it, and the other tests of this fixture use those
// ids as plain numbers.
TEST_F(MasterDataEntryTest, FirstStartStoresTheBuiltInEntriesInTableOrder)
{
    const CatalogueStartResult start = PrepareCatalogue();
    EXPECT_TRUE(start.firstStart);
    EXPECT_TRUE(start.defaultsCreated);
    EXPECT_EQ(start.groupCount, 52u);
    EXPECT_EQ(start.personCount, 0u);
    // Filling the store on a first start must not show a message to the user.
    EXPECT_TRUE(messages.empty());

    struct Expected
    {
        int32_t kind;
        // The text to be displayed, not the stored name, which is empty for built-in entries.
        std::string text;
        int32_t symbol;
    };
    std::vector<Expected> expected;
    const char* genres[] = {
        "Abenteuer",       "Action",    "Animation",   "Comedy",       "Dokumentation", "Drama",
        "Erotik",          "Familie",   "Fantasy",     "Filmoperette", "Historienfilm", "Horror",
        "Kinderfilm",      "Klassiker", "Komödie",     "Kriegsfilm",   "Kriminalfilm",  "Monumentalfilm",
        "Musik",           "Mystery",   "Ratgeber",    "Revuefilm",    "Romanze",       "Satire",
        "Science Fiction", "Serie",     "Sport",       "Thriller",     "Tragikomödie",  "TV-Serie",
        "Unterhaltung",    "Western",   "Zeichentrick"};
    // For genres the symbol equals the position in the table, 0 to 32; the other kinds have
    // symbols of their own, and "CD" and "VCD" share 37.
    for (int i = 0; i < 33; ++i)
        expected.push_back({0, genres[i], i});
    expected.push_back({1, "Ich", 44});
    expected.push_back({2, "Standardlager", 36});
    expected.insert(expected.end(),
                    {{4, "DVD", 39}, {4, "Blu-Ray", 40}, {4, "CD", 37}, {4, "Video", 38}, {4, "VCD", 37}});
    expected.insert(expected.end(), {{3, "Deutsch", 0},
                                     {3, "Englisch", 3},
                                     {3, "Französisch", 4},
                                     {3, "Italienisch", 5},
                                     {3, "Spanisch", 10},
                                     {3, "Niederländisch", 9},
                                     {3, "Dänisch", 11},
                                     {3, "Norwegisch", 13},
                                     {3, "Finnisch", 12},
                                     {3, "Schwedisch", 14},
                                     {3, "Türkisch", 8},
                                     {3, "Polnisch", 6}});
    ASSERT_EQ(expected.size(), 52u);

    // Store order is insertion order, and ids were handed out 1, 2, ... in that order.
    std::vector<MasterDataEntry> stored;
    // FindNext on a fresh entry begins with the first one stored and refills the same object on
    // each call, so a copy is kept for every step.
    MasterDataEntry group;
    while (group.FindNext())
        stored.push_back(group);
    // ASSERT rather than EXPECT, because the loop below indexes both vectors with one counter.
    ASSERT_EQ(stored.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i + 1) + " " + expected[i].text);
        EXPECT_EQ(stored[i].id, i + 1);
        EXPECT_EQ(stored[i].kind, expected[i].kind);
        EXPECT_EQ(stored[i].symbol, expected[i].symbol);
        // A built-in entry stores no name, only a textId from which the display text is derived. A
        // name appears when the user renames it.
        EXPECT_EQ(stored[i].name, "");
        EXPECT_NE(stored[i].textId, 0);
        EXPECT_EQ(stored[i].GetDisplayName(), expected[i].text);
        EXPECT_EQ(TheGroupList().FindGroup(static_cast<uint32_t>(i + 1)).displayName, expected[i].text);
    }
    const MasterDataList& list = TheGroupList();
    // First ids of each kind: 33 genres put the owner at 34 and the location at 35, media start at
    // 36, and five media later the languages start at 41.
    EXPECT_EQ(list.FindGroup(1).displayName, "Abenteuer");
    EXPECT_EQ(list.FindGroup(34).displayName, "Ich");
    EXPECT_EQ(list.FindGroup(35).displayName, "Standardlager");
    EXPECT_EQ(list.FindGroup(36).displayName, "DVD");
    EXPECT_EQ(list.FindGroup(41).displayName, "Deutsch");
    EXPECT_EQ(list.FindGroup(1).textId, 4112);
    EXPECT_EQ(list.FindGroup(41).textId, 4248);
}

// The second start finds a filled store, so it creates nothing and the count stays 52 instead of
// growing to 104.
TEST_F(MasterDataEntryTest, LaterStartKeepsTheStoreAndLoadsBothLists)
{
    PrepareCatalogue();
    // The person is inserted into the store but not added to the list here, so finding it later
    // shows that the start read it from the store.
    Person person;
    person.name = "Fritz Lang";
    ASSERT_TRUE(person.Insert(true));

    const CatalogueStartResult start = PrepareCatalogue();
    EXPECT_FALSE(start.firstStart);
    EXPECT_EQ(start.groupCount, 52u);
    EXPECT_EQ(start.personCount, 1u);
    EXPECT_EQ(ThePersonList().FindPerson(person.id).name, "Fritz Lang");
}

// A single stored person already makes it no first start, even though there are no groups.
// Defaults are not added to a store that is in use.
TEST_F(MasterDataEntryTest, StoreWithOnlyPersonsGetsNoBuiltInEntries)
{
    Person person;
    person.name = "Fritz Lang";
    ASSERT_TRUE(person.Insert(true));

    const CatalogueStartResult start = PrepareCatalogue();
    EXPECT_FALSE(start.firstStart);
    EXPECT_EQ(start.groupCount, 0u);
    EXPECT_EQ(start.personCount, 1u);
}

TEST_F(MasterDataEntryTest, LoadGroupsSortsByDisplayNameWithoutRegardToCase)
{
    PrepareCatalogue();
    Rename(2, "action (alt)"); // lower case and a typed name: still sorted with the others
    const std::vector<std::string> names = DisplayNames(TheGroupList());
    ASSERT_EQ(names.size(), 52u);
    // Compared in lower case, "ab" < "ac" < "an". Raw bytes would put "action (alt)" behind every
    // capitalised name.
    EXPECT_EQ(names[0], "Abenteuer");
    EXPECT_EQ(names[1], "action (alt)");
    EXPECT_EQ(names[2], "Animation");
    // "TV-Serie" among the T's, not before "Abenteuer"; "Blu-Ray" before "CD".
    const auto pos = [&](const std::string& n) {
        // An absent name gives the list size, 52, and so counts as behind all others.
        return std::find(names.begin(), names.end(), n) - names.begin();
    };
    // As raw bytes "V" (0x56) is less than "h" (0x68) and "r" (0x72), which would put "TV-Serie"
    // first; in lower case "v" comes last.
    EXPECT_LT(pos("Thriller"), pos("TV-Serie"));
    EXPECT_LT(pos("Tragikomödie"), pos("TV-Serie"));
    EXPECT_LT(pos("Blu-Ray"), pos("CD"));
}

// Pins the order of names that differ only in case, which is not their insertion order. The
// expected rows result from comparing each position with every later one and swapping when the
// later name is smaller. For "krimi", "KRIMI", "Krimi", "Action" the first pass swaps "krimi" with
// "Action", which leaves "krimi" last; no further swap follows. A stable sort would give "krimi"
// before "KRIMI" and fail here.
TEST(GroupSort, EqualNamesEndWhereThePairwiseExchangeLeavesThem)
{
    const struct
    {
        std::vector<std::string> inserted;
        std::vector<std::string> sorted;
    } cases[] = {
        // "B" and "b" are equal; exchanging "B" with "a" moves it behind "b".
        {{"B", "b", "a"}, {"a", "b", "B"}},
        {{"b", "A", "a", "B"}, {"A", "a", "b", "B"}},
        {{"drama", "Action", "Drama", "action"}, {"Action", "action", "Drama", "drama"}},
        {{"krimi", "KRIMI", "Krimi", "Action"}, {"Action", "KRIMI", "Krimi", "krimi"}},
        // Compared as lower-case UTF-8 bytes: umlauts after "z", "Ä" equal to "ä".
        {{"Zypern", "Österreich", "ägypten", "Ägypten"}, {"Zypern", "ägypten", "Ägypten", "Österreich"}},
        {{"x"}, {"x"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        MasterDataList list;
        uint32_t id = 1;
        for (const std::string& name : c.inserted)
            list.AddGroupEntry(UserGroup(id++, kKindGenre, name));
        // Adding only appends, so the order under test comes from this call alone.
        list.SortGroups();
        std::vector<std::string> names;
        for (const MasterDataItem& e : list.Entries())
            names.push_back(e.name);
        EXPECT_EQ(names, c.sorted) << "inserted: " << ::testing::PrintToString(c.inserted);
    }
}

// The display name depends on name and textId alone: a non-empty name is taken as it is, otherwise
// the text of textId, and with neither the result is empty. No store is needed.
TEST(GroupDisplayName, TypedNameWinsOverTheInterfaceText)
{
    const struct
    {
        std::string name;
        int32_t textId;
        std::string display;
    } cases[] = {
        {"", 4113, "Action"},
        {"Actionfilm", 4113, "Actionfilm"},
        {"Latein", 0, "Latein"},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        MasterDataEntry group;
        group.name = c.name;
        group.textId = c.textId;
        EXPECT_EQ(group.GetDisplayName(), c.display) << c.name << " / " << c.textId;
    }
}

// Deriving display names again must not bring back the interface text. Entry 2 still has textId
// 4113, the text "Action", but its typed name wins, while the untouched entry 3 gets its text as
// before.
TEST_F(MasterDataEntryTest, RenamedBuiltInKeepsItsNameWhenDisplayNamesAreDerivedAgain)
{
    PrepareCatalogue();
    Rename(2, "Actionkino");
    TheGroupList().RefreshDisplayNames();
    EXPECT_EQ(TheGroupList().FindGroup(2).displayName, "Actionkino");
    EXPECT_EQ(TheGroupList().FindGroup(2).name, "Actionkino");
    EXPECT_EQ(TheGroupList().FindGroup(2).textId, 4113);
    EXPECT_EQ(TheGroupList().FindGroup(3).displayName, "Animation");
}

TEST_F(MasterDataEntryTest, RefreshDisplayNamesSortsEntriesAddedAtTheEnd)
{
    PrepareCatalogue();
    MasterDataEntry group = UserGroup(0, kKindGenre, "Aaa-Film");
    // Inserting first gives the entry its id, so the item added to the list next carries it.
    ASSERT_TRUE(group.Insert(true));
    TheGroupList().AddGroupEntry(group);
    // AddGroupEntry leaves the list unsorted: "Aaa-Film" stays at the back until the refresh sorts
    // it before "Abenteuer".
    EXPECT_EQ(TheGroupList().Entries().back().displayName, "Aaa-Film");
    TheGroupList().RefreshDisplayNames();
    EXPECT_EQ(TheGroupList().Entries().front().displayName, "Aaa-Film");
}

TEST_F(MasterDataEntryTest, LookupOfNoneOrUnknownIdGivesTheEmptyEntry)
{
    PrepareCatalogue();
    // 0 stands for no entry, and 53 is the first id after the 52 built-in ones.
    for (uint32_t id : {0u, 53u, 100000u}) {
        const MasterDataItem& e = TheGroupList().FindGroup(id);
        EXPECT_EQ(e.id, 0u) << id;
        // Kind 0 is also the kind of a genre, so a caller has to recognise the empty entry by id
        // 0. Its symbol is -1 because 0 is a real symbol.
        EXPECT_EQ(e.kind, 0) << id;
        EXPECT_EQ(e.symbol, -1) << id;
        EXPECT_EQ(e.displayName, "") << id;
    }
}

TEST_F(MasterDataEntryTest, FirstOfKindFollowsListOrder)
{
    PrepareCatalogue();
    const MasterDataList& list = TheGroupList();
    EXPECT_EQ(list.FirstOfKind(kKindGenre), 1u);  // "Abenteuer"
    EXPECT_EQ(list.FirstOfKind(kKindOwner), 34u); // "Ich"
    EXPECT_EQ(list.FirstOfKind(kKindLocation), 35u);
    EXPECT_EQ(list.FirstOfKind(kKindMedium), 37u);   // "Blu-Ray" sorts before "CD" and "DVD"
    EXPECT_EQ(list.FirstOfKind(kKindLanguage), 41u); // "Deutsch": "ä" sorts after "e"
    // A kind without entries gives 0, which is no valid id.
    EXPECT_EQ(list.FirstOfKind(7), 0u);
}

TEST_F(MasterDataEntryTest, MediumForType)
{
    PrepareCatalogue();
    // The type is false for DVD and true for Blu-ray; the results are the ids of those two
    // built-in media.
    EXPECT_EQ(TheGroupList().MediumForType(false), 36u);
    EXPECT_EQ(TheGroupList().MediumForType(true), 37u);

    // Matched without regard to case, also when typed by the user.
    Rename(36, "dvd");
    EXPECT_EQ(TheGroupList().MediumForType(false), 36u);

    // The built-in Blu-ray medium stays the Blu-ray medium under a name of the user's.
    Rename(37, "BD");
    // "BD" does not match by name, and falling back to the lowest medium id would give 36, so 37
    // means the entry was recognised by something other than its name.
    EXPECT_EQ(TheGroupList().MediumForType(true), 37u);
    // "BD" still sorts before "CD", so the first medium in list order is unchanged.
    EXPECT_EQ(TheGroupList().FirstOfKind(kKindMedium), 37u);
}

TEST(GroupMedium, UserMediaNamedInAnyLanguageOrTheFirst)
{
    MasterDataList list;
    list.AddGroupEntry(UserGroup(9, kKindMedium, "Laserdisc"));
    list.AddGroupEntry(UserGroup(12, kKindMedium, "blu-ray"));
    list.SortGroups();
    // The match ignores case and wins although this medium has the higher id.
    EXPECT_EQ(list.MediumForType(true), 12u);
    // No medium of that name: the medium entered first is taken.
    EXPECT_EQ(list.MediumForType(false), 9u);
}

TEST(GroupMedium, NoMediumGivesZero)
{
    MasterDataList list;
    EXPECT_EQ(list.MediumForType(false), 0u);
    list.AddGroupEntry(UserGroup(5, kKindGenre, "DVD")); // a genre of that name does not count
    // Only entries of the medium kind are considered, so the list counts as having no medium.
    EXPECT_EQ(list.MediumForType(false), 0u);
    list.AddGroupEntry(UserGroup(9, kKindMedium, "Laserdisc"));
    list.AddGroupEntry(UserGroup(8, kKindMedium, "Kassette"));
    list.SortGroups();
    // Entry 9 was added first, yet 8 is taken. In the test above 9 was taken although 12 sorts
    // before it. Both fit the lowest id, not the order of adding or sorting.
    EXPECT_EQ(list.MediumForType(false), 8u);
}

// The names follow the order of the ids passed in, not the list order: 5 before 1 gives
// "Dokumentation, Abenteuer". Id 0 and unknown ids are skipped without leaving a stray separator.
TEST_F(MasterDataEntryTest, GroupNamesJoinsTheFoundEntriesInIdOrder)
{
    PrepareCatalogue();
    const struct
    {
        IdList ids;
        std::string text;
    } cases[] = {
        {{5, 1}, "Dokumentation, Abenteuer"},
        {{5, 999, 0, 1}, "Dokumentation, Abenteuer"},
        {{999}, ""},
        {{}, ""},
        {{36}, "DVD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TheGroupList().GroupNames(c.ids), c.text) << ::testing::PrintToString(c.ids);
}

// Pins the stored layout: kind and symbol as 4 bytes each, lowest byte first, the name with its
// closing zero, then textId in 4 bytes. "Latein" gives 4 + 4 + 7 + 4 = 19 bytes. The id is not
// among them. Changing the field order would make existing stores unreadable.
TEST_F(MasterDataEntryTest, EntryIsStoredInFieldOrder)
{
    MasterDataEntry group;
    group.kind = kKindLanguage;
    group.symbol = 7;
    group.name = "Latein";
    group.textId = 0;
    ExchangeBuffer buffer(true);
    group.Exchange(buffer);
    const std::string bytes(reinterpret_cast<const char*>(buffer.Data()), buffer.Position());
    // The length is passed because the literal contains zero bytes and would otherwise end after
    // the first one.
    EXPECT_EQ(bytes, std::string("\x03\0\0\0\x07\0\0\0Latein\0\0\0\0\0", 19));

    ASSERT_TRUE(group.Insert(true));
    MasterDataEntry loaded;
    ASSERT_TRUE(loaded.Load(group.id));
    EXPECT_EQ(loaded.kind, kKindLanguage);
    EXPECT_EQ(loaded.symbol, 7);
    EXPECT_EQ(loaded.name, "Latein");
    EXPECT_EQ(loaded.textId, 0);

    // Clear also resets the id, so the object no longer refers to the stored entry, and sets
    // symbol to -1, not 0.
    loaded.Clear();
    EXPECT_EQ(loaded.kind, 0);
    EXPECT_EQ(loaded.symbol, -1);
    EXPECT_EQ(loaded.name, "");
    EXPECT_EQ(loaded.textId, 0);
    EXPECT_EQ(loaded.id, 0u);
}

} // namespace
