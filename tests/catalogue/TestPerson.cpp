/*
 * Checks persons and the list that holds them: sorting, lookup by id and by name, joining names by
 * role, and the stored byte layout. The list keeps an index from id to position and a separate
 * record of directors in order of addition, and both have to stay right through adding, sorting,
 * removing and loading. Most tests build a local PersonList without a store; StoredPersons works
 * on a temporary store file. Names are compared as the bytes of their lower-case UTF-8 form, which
 * explains the expected orders.
 */
#include "catalogue/MasterDataEntry.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "platform/TextCodec.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Callers pass id 0 for a person that is to be inserted, since Insert hands out the id.
Person MakePerson(uint32_t id, const std::string& name, int32_t role, bool favourite = false)
{
    Person p;
    p.id = id;
    p.name = name;
    p.role = role;
    p.favourite = favourite;
    return p;
}

std::vector<std::string> Names(const PersonList& list)
{
    std::vector<std::string> names;
    for (const PersonEntry& e : list.Entries())
        names.push_back(e.name);
    return names;
}

// The given names in the order in which they appear in the list.
std::vector<std::string> OrderOf(const PersonList& list, const std::vector<std::string>& wanted)
{
    // Walks the list and not the wanted names, so filler entries drop out while the order of the
    // rest is kept.
    std::vector<std::string> order;
    for (const PersonEntry& e : list.Entries())
        if (std::find(wanted.begin(), wanted.end(), e.name) != wanted.end())
            order.push_back(e.name);
    return order;
}

// Each id must lead back to the position it now has. Sorting and removing move entries, so a stale
// index shows up here. The ASSERT stops at the first mismatch, which keeps a broken large list
// from flooding the output.
void ExpectIndexCurrent(const PersonList& list)
{
    for (size_t i = 0; i < list.Size(); ++i)
        ASSERT_EQ(list.FindPersonIndex(list[i].id), static_cast<int>(i)) << list[i].name;
}

TEST(PersonSort, SmallListIsOrderedByNameWithoutRegardToCase)
{
    PersonList list;
    uint32_t id = 1;
    // Mixed case, a digit, an umlaut and a name that is the beginning of another: "adam" sorts
    // before "adams" because it is shorter.
    for (const char* name : {"Zander", "mueller", "Meier", "Ärger", "Nagel", "1984 Kid", "adams", "Adam"})
        list.AddPerson(MakePerson(id++, name, kRoleActor));
    list.SortPersons();
    // Lower-case UTF-8 compared by bytes: digits first, "ä" after "z".
    EXPECT_EQ(Names(list), (std::vector<std::string>{"1984 Kid", "Adam", "adams", "Meier", "mueller", "Nagel",
                                                     "Zander", "Ärger"}));
    ExpectIndexCurrent(list);
}

// Names that agree in their first 16 bytes are ordered by the rest, not by insertion.
TEST(PersonSort, NamesLongerThanSixteenBytesAreOrderedByTheirRest)
{
    // "Michael Anderson" is exactly 16 bytes long, so "Michael Anderson Jr." agrees with it in all
    // 16 and only the rest can decide. The insertion orders differ, so an order left over from
    // adding would be noticed.
    for (const std::vector<const char*>& added :
         {std::vector<const char*>{"Michael Anderson Jr.", "Michael Anderson", "Michael Andersen"},
          std::vector<const char*>{"Michael Anderson", "Michael Andersen", "Michael Anderson Jr."},
          std::vector<const char*>{"michael anderson jr.", "Michael Anderson Sr.", "MICHAEL ANDERSON"}}) {
        PersonList list;
        uint32_t id = 1;
        for (const char* name : added)
            list.AddPerson(MakePerson(id++, name, kRoleActor));
        list.SortPersons();
        // Checks sortedness on the lower-case forms, because the spelling in the list may mix
        // upper and lower case.
        std::vector<std::string> lower;
        for (const std::string& name : Names(list))
            lower.push_back(LowerUtf8(name));
        EXPECT_TRUE(std::is_sorted(lower.begin(), lower.end())) << ::testing::PrintToString(Names(list));
    }
}

// Small lists are ordered by name alone. From kBucketThreshold entries on, the bucket of the first
// byte comes first and the name decides only within a bucket, so the same ten names end up in a
// different order. The two cases sit directly on either side of the limit.
TEST(PersonSort, FromTenThousandAndOneEntriesTheInitialByteDecidesFirst)
{
    const std::vector<std::string> named = {"Zorn", "mueller", "Meier", "Ärger",    "Nagel",
                                            "adam", "Yilmaz",  "Bauer", "1984 Kid", "Adams"};
    const struct
    {
        size_t total;
        std::vector<std::string> order;
    } cases[] = {
        {PersonList::kBucketThreshold - 1,
         {"1984 Kid", "adam", "Adams", "Bauer", "Meier", "mueller", "Nagel", "Yilmaz", "Zorn", "Ärger"}},
        // Lower-case initials join "Z" in the last bucket and "Ä" (first byte 0xC3) the first;
        // within a bucket the names are compared without regard to case.
        {PersonList::kBucketThreshold,
         {"1984 Kid", "Adams", "Ärger", "Bauer", "Meier", "Nagel", "Yilmaz", "adam", "mueller", "Zorn"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        PersonList list;
        uint32_t id = 1;
        for (const std::string& name : named)
            list.AddPerson(MakePerson(id++, name, kRoleActor));
        char filler[32];
        while (list.Size() < c.total) {
            // Fillers start with "F", as none of the ten names does, so they share no bucket with
            // them except by sorting in between. They only bring the list to the wanted size.
            std::snprintf(filler, sizeof filler, "Filler %05u", id);
            list.AddPerson(MakePerson(id++, filler, kRoleActor));
        }
        list.SortPersons();
        ASSERT_EQ(list.Size(), c.total);
        // In the large case "adam" and "mueller" fall into bucket 25 with "Zorn", and "Ärger" into
        // bucket 0 with "1984 Kid" and "Adams", hence its place before "Bauer".
        EXPECT_EQ(OrderOf(list, named), c.order);
        ExpectIndexCurrent(list);
    }
}

// The bucket is the distance of the first byte from "A", limited to 0 to 25: "M" gives 77 - 65 =
// 12, "[" gives 26 and is cut to 25, "@" gives -1 and becomes 0. Bytes above 0x7F, such as 0xC3
// and 0xFF, land in bucket 0, and so does an empty name.
TEST(PersonSort, Buckets)
{
    const struct
    {
        std::string name;
        int bucket;
    } cases[] = {
        {"Adam", 0}, {"Zorn", 25}, {"Meier", 12}, {"@home", 0}, {"1984", 0},  {"", 0},
        {"[x]", 25}, {"adam", 25}, {"~", 25},     {"\x7f", 25}, {"Ärger", 0}, {"\xff", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PersonList::BucketOf(c.name), c.bucket) << c.name;
}

TEST(PersonSort, SortKeyIsTheLowerCaseOfLowerUtf8)
{
    // Every Latin-1 letter (folded without conversion) and texts that need the full conversion.
    std::vector<std::string> names = {"",      "Ab-C 1", "Straße", "ŌSHIMA", "Øvrebø",
                                      "ΣΟΦΙΑ", "Łódź",   "×÷",     "ÿŸ"};
    // The range also holds the signs × and ÷, which have no lower case and must stay unchanged.
    for (char32_t cp = 0xC0; cp <= 0xFF; ++cp) {
        std::string name = "X";
        // Placed between "X" and "y", so the key has to fold the ASCII letter and the Latin-1
        // letter in one text.
        AppendUtf8(name, cp);
        names.push_back(name + "y");
    }
    // The key may take a shorter way for common letters, but its result must not differ from
    // LowerUtf8, or sorting and name comparison would disagree.
    for (const std::string& name : names)
        EXPECT_EQ(PersonList::SortKey(name), LowerUtf8(name)) << name;
}

// Two directors added as "Bergman", "Altman" and three actors, one not in the film.
class FilmPersons : public ::testing::Test
{
protected:
    FilmPersons()
    {
        list.AddPerson(MakePerson(10, "Bergman", kRoleDirector));
        list.AddPerson(MakePerson(11, "Altman", kRoleDirector));
        list.AddPerson(MakePerson(12, "Zoe Zander", kRoleActor));
        list.AddPerson(MakePerson(13, "Carl Clay", kRoleActor));
        list.AddPerson(MakePerson(14, "Bob Baker", kRoleActor));
        // List order is now Altman, Bergman, Bob Baker, Carl Clay, Zoe Zander. It differs from the
        // order of addition for directors and actors alike, so the tests can tell the two apart.
        list.SortPersons();
    }
    PersonList list;
};

// The ids only select; their order has no effect, as the first two cases show. Unknown ids are
// skipped, and an id given twice yields the name once.
TEST_F(FilmPersons, DirectorsInOrderOfAdditionActorsInListOrder)
{
    const struct
    {
        IdList ids;
        std::string directors;
        std::string actors;
    } cases[] = {
        {{10, 11, 12, 13}, "Bergman, Altman", "Carl Clay, Zoe Zander"},
        {{13, 12, 11, 10}, "Bergman, Altman", "Carl Clay, Zoe Zander"},
        {{11, 999, 12, 12}, "Altman", "Zoe Zander"},
        {{14}, "", "Bob Baker"},
        {{}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.ids));
        EXPECT_EQ(list.PersonNames(c.ids, kRoleDirector), c.directors);
        EXPECT_EQ(list.PersonNames(c.ids, kRoleActor), c.actors);
    }
}

TEST_F(FilmPersons, RemovingAnActorLeavesTheDirectors)
{
    // Removing an entry from the middle moves those behind it, so the index is checked again after
    // each removal.
    EXPECT_TRUE(list.RemovePerson(13));
    EXPECT_EQ(list.DirectorNames(), (std::vector<std::string>{"Bergman", "Altman"}));
    EXPECT_EQ(list.DirectorIds(), (IdList{10, 11}));
    EXPECT_EQ(list.FindPersonIndex(13), -1);
    EXPECT_EQ(list.PersonNames({10, 11, 12, 13}, kRoleActor), "Zoe Zander");
    ExpectIndexCurrent(list);

    EXPECT_TRUE(list.RemovePerson(10));
    EXPECT_EQ(list.DirectorNames(), (std::vector<std::string>{"Altman"}));
    EXPECT_EQ(list.DirectorIds(), (IdList{11}));
    EXPECT_EQ(list.PersonNames({10, 11}, kRoleDirector), "Altman");
    ExpectIndexCurrent(list);

    // An id that is already gone and the id 0 change nothing and give false. Of five persons two
    // were removed, so three remain.
    EXPECT_FALSE(list.RemovePerson(10));
    EXPECT_FALSE(list.RemovePerson(0));
    EXPECT_EQ(list.Size(), 3u);
}

TEST_F(FilmPersons, AddedPersonIsFoundBeforeSorting)
{
    const int index = list.AddPerson(MakePerson(20, "Aaron Ames", kRoleDirector));
    // The new entry goes to the end; its position equals the previous size.
    EXPECT_EQ(index, 5);
    EXPECT_EQ(list.FindPersonIndex(20), 5);
    // A new director follows the earlier ones although "Aaron Ames" sorts first and its id is
    // listed first.
    EXPECT_EQ(list.PersonNames({20, 10}, kRoleDirector), "Bergman, Aaron Ames");
    list.SortPersons();
    EXPECT_EQ(list.FindPersonIndex(20), 0);
    ExpectIndexCurrent(list);
}

TEST_F(FilmPersons, FindPerson)
{
    EXPECT_EQ(list.FindPerson(12).name, "Zoe Zander");
    EXPECT_EQ(list.FindPerson(12).role, kRoleActor);
    for (uint32_t id : {0u, 999u}) {
        const PersonEntry& e = list.FindPerson(id);
        EXPECT_EQ(e.id, 0u);
        // Role 0 is also the value of kRoleDirector, so an unknown person has to be recognised by
        // id 0, not by its role.
        EXPECT_EQ(e.role, 0);
        EXPECT_EQ(e.name, "");
        EXPECT_FALSE(e.favourite);
    }
}

TEST(PersonByName, MatchesWithoutRegardToCaseAndByRole)
{
    PersonList list;
    list.AddPerson(MakePerson(1, "jon favreau", kRoleActor));
    list.AddPerson(MakePerson(2, "Jon Favreau", kRoleDirector));
    list.AddPerson(MakePerson(3, "Jürgen Prochnow", kRoleActor));
    list.AddPerson(MakePerson(4, "Ingrid Bergman", kRoleActor));
    list.AddPerson(MakePerson(5, "Anna Großmann", kRoleActor));
    list.SortPersons();
    // Persons 1 and 2 have equal names apart from case, so their order after sorting is looked up
    // and not assumed.
    const int actor = list.FindPersonIndex(1);
    const int director = list.FindPersonIndex(2);
    // Role -1 accepts either role. The whole name has to match: a beginning, a trailing blank or
    // an empty name gives -1. Letters are only lowered, so "ẞ" matches "ß" in spite of its length,
    // but "SS" and a plain "u" for "ü" do not match.
    const struct
    {
        std::string name;
        int32_t role;
        int expected;
    } cases[] = {
        {"JON FAVREAU", -1, std::min(actor, director)},
        {"Jon Favreau", kRoleDirector, director},
        {"jon favreau", kRoleActor, actor},
        {"JÜRGEN PROCHNOW", -1, list.FindPersonIndex(3)},
        {"jürgen prochnow", kRoleDirector, -1},
        {"Jurgen Prochnow", -1, -1},
        // Same letters in a different number of bytes: the capital sharp s is three bytes long.
        {"ANNA GROẞMANN", -1, list.FindPersonIndex(5)},
        {"ANNA GROSSMANN", -1, -1},
        {"Ingrid", -1, -1},
        {"Ingrid Bergman ", -1, -1},
        {"", -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.FindPersonByName(c.name, c.role), c.expected) << c.name << " / " << c.role;

    // Role -1 takes whichever of the two comes first in list order.
    list.RemovePerson(1);
    list.AddPerson(MakePerson(1, "jon favreau", kRoleActor));
    // Person 1 now stands at the end of an unsorted list, so person 2 comes first. The lookup must
    // work without sorting beforehand.
    EXPECT_EQ(list.FindPersonByName("JON FAVREAU", -1), list.FindPersonIndex(2));
}

// Persons in a store file of their own.
class StoredPersons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TheStore().SetPath(folder.file("flimo3.vdt"));
        TheStore().DeleteStoreFile();
    }
    void TearDown() override { TheStore().DeleteStoreFile(); }

    // Writes to the store only and returns the id given by Insert. It uses EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    uint32_t Insert(const std::string& name, int32_t role, bool favourite = false)
    {
        Person p = MakePerson(0, name, role, favourite);
        EXPECT_TRUE(p.Insert(true));
        return p.id;
    }

    TempFolder folder;
};

TEST_F(StoredPersons, LoadPersonsReadsEveryStoredPersonAndSorts)
{
    MasterDataEntry genre; // entities of other types are not persons
    genre.name = "Drama";
    ASSERT_TRUE(genre.Insert(true));
    const uint32_t wenders = Insert("Wim Wenders", kRoleDirector);
    const uint32_t ganz = Insert("Bruno Ganz", kRoleActor, true);
    const uint32_t herzog = Insert("Werner Herzog", kRoleDirector);
    const uint32_t kinski = Insert("Klaus Kinski", kRoleActor);
    const uint32_t schygulla = Insert("Hanna Schygulla", kRoleActor);
    Person gone;
    ASSERT_TRUE(gone.Load(kinski));
    // Saving with stored set to 0 takes the person out of what LoadPersons reads; the id must then
    // be unknown to the list.
    gone.stored = 0;
    ASSERT_TRUE(gone.Save());

    PersonList list;
    // An entry that is in no store, to show that loading clears the list first.
    list.AddPerson(MakePerson(999, "Left over", kRoleDirector));
    list.LoadPersons();
    list.LoadPersons(); // loading again replaces, never appends
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"Bruno Ganz", "Hanna Schygulla", "Werner Herzog", "Wim Wenders"}));
    // Directors keep the order in which they were stored, although "Werner Herzog" sorts before
    // "Wim Wenders".
    EXPECT_EQ(list.DirectorIds(), (IdList{wenders, herzog}));
    EXPECT_EQ(list.FindPersonIndex(999), -1);
    EXPECT_EQ(list.FindPersonIndex(kinski), -1);
    EXPECT_TRUE(list.FindPerson(ganz).favourite);
    EXPECT_FALSE(list.FindPerson(schygulla).favourite);
    EXPECT_EQ(list.FindPerson(herzog).role, kRoleDirector);
    EXPECT_EQ(list.FindPerson(schygulla).role, kRoleActor);
    ExpectIndexCurrent(list);
}

// The value is the name with its closing zero, the role in 4 bytes with the lowest first, and one
// flag byte: "Ann" takes 4 + 4 + 1 = 9. "Jürgen" takes 8 + 4 + 1 = 13, because "ü" is two bytes.
TEST_F(StoredPersons, ValueIsNameRoleAndOneFlagByte)
{
    const struct
    {
        std::string name;
        int32_t role;
        bool favourite;
        std::string bytes;
    } cases[] = {
        {"Ann", kRoleActor, true, std::string("Ann\0\x01\0\0\0\x01", 9)},
        {"Ann", kRoleDirector, false, std::string("Ann\0\0\0\0\0\0", 9)},
        {"Jürgen", kRoleActor, false, std::string("J\xc3\xbcrgen\0\x01\0\0\0\0", 13)},
    };
    for (const auto& c : cases) {
        Person p = MakePerson(0, c.name, c.role, c.favourite);
        ExchangeBuffer out(true);
        p.Exchange(out);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Data()), out.Position()), c.bytes) << c.name;

        ASSERT_TRUE(p.Insert(true));
        Person loaded;
        ASSERT_TRUE(loaded.Load(p.id));
        EXPECT_EQ(loaded.name, c.name);
        EXPECT_EQ(loaded.role, c.role);
        EXPECT_EQ(loaded.favourite, c.favourite);
    }

    // Flags 1..7 are ignored when read and written back as 0.
    ExchangeBuffer in(false);
    // 0xFE has every bit set except bit 0, which is the favourite flag.
    const std::string stored("Bo\0\x01\0\0\0\xfe", 8);
    in.AppendValue(reinterpret_cast<const uint8_t*>(stored.data()), stored.size());
    // Starts as a favourite, so the false expected below can only come from reading the flag byte.
    Person p = MakePerson(0, "", 0, true);
    p.Exchange(in);
    EXPECT_EQ(p.name, "Bo");
    EXPECT_FALSE(p.favourite);
    ExchangeBuffer out(true);
    p.Exchange(out);
    EXPECT_EQ(out.Data()[out.Position() - 1], 0);

    p.Clear();
    EXPECT_EQ(p.name, "");
    EXPECT_EQ(p.role, kRoleDirector);
    EXPECT_FALSE(p.favourite);
}

} // namespace
