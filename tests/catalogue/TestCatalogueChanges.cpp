#include "catalogue/CatalogueChanges.h"
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/FilmLending.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "online/FilmDatabase.h"
#include "online/FilmDbServer.h"
#include "online/FilmReload.h"
#include "online/Tmdb.h"
#include "platform/Date.h"
#include "platform/Messages.h"
#include "platform/SharedFile.h"
#include "platform/WriteFault.h"
#include "store/BlockStore.h"
#include "store/StoredEntity.h"
#include "support/TempFolder.h"
#include "texts/Texts.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A store with the built-in master data in a temporary program folder; every message that
// would reach the user is recorded, since a change function shows none.
class CatalogueChangesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        TheStore().DeleteStoreFile();
        ASSERT_TRUE(PrepareCatalogue().defaultsCreated);
        TheGroupList().LoadGroups();
        ThePersonList().LoadPersons();
        SetMessageSink([this](const std::string& markup, unsigned) {
            shown.push_back(markup);
            return static_cast<int>(IDOK);
        });
    }
    void TearDown() override
    {
        ClearWriteFault();
        SetMessageSink(nullptr);
        ThePersonList().Clear();
        TheGroupList().Clear();
        TheStore().DeleteStoreFile();
        SetProgramFolder("");
    }
    uint32_t AddPerson(const std::string& name)
    {
        Person person;
        person.name = name;
        person.role = kRoleActor;
        EXPECT_TRUE(InsertPerson(person, nullptr));
        return person.id;
    }
    uint32_t AddFilm(const std::string& title, IdList persons = {})
    {
        Film film;
        film.number = "1";
        film.title = title;
        film.personIds = std::move(persons);
        EXPECT_TRUE(StoreFilm(film, nullptr));
        return film.id;
    }
    static Film Stored(uint32_t id)
    {
        Film film;
        EXPECT_TRUE(film.Load(id));
        return film;
    }

    TempFolder folder;
    std::vector<std::string> shown;
};

TEST_F(CatalogueChangesTest, DeletePersonsTakesThemOutOfTheListAndEveryFilm)
{
    const uint32_t anna = AddPerson("Anna"), bert = AddPerson("Bert");
    const uint32_t both = AddFilm("Beide", {anna, bert}), onlyBert = AddFilm("Bert allein", {bert});
    std::vector<uint32_t> deleted;
    std::string error;
    ASSERT_TRUE(DeletePersons({anna}, &deleted, &error)) << error;
    EXPECT_EQ(deleted, std::vector<uint32_t>{anna});
    EXPECT_EQ(ThePersonList().FindPersonIndex(anna), -1);
    EXPECT_GE(ThePersonList().FindPersonIndex(bert), 0);
    Person gone;
    EXPECT_FALSE(gone.Load(anna));
    EXPECT_EQ(Stored(both).personIds, IdList{bert});
    EXPECT_EQ(Stored(onlyBert).personIds, IdList{bert});
    EXPECT_TRUE(shown.empty());
}

// Deleting master-data entries that films use leaves no film pointing at them: genres and
// languages lose the ids, medium, owner and location become none; other ids stay.
TEST_F(CatalogueChangesTest, DeleteGroupEntriesTakesThemOutOfEveryFilm)
{
    auto builtIn = [](int32_t textId) {
        for (const MasterDataItem& g : TheGroupList().Entries())
            if (g.textId == textId)
                return g.id;
        return 0u;
    };
    const uint32_t satire = builtIn(kFirstGenreText + 23);
    const uint32_t drama = builtIn(kFirstGenreText + 5);
    const uint32_t german = builtIn(kFirstLanguageText);
    const uint32_t english = builtIn(kFirstLanguageText + 1);
    const uint32_t dvd = builtIn(kTextMediumDvd);
    const uint32_t owner = TheGroupList().FirstOfKind(kKindOwner);
    const uint32_t location = TheGroupList().FirstOfKind(kKindLocation);
    ASSERT_NE(satire, 0u);
    ASSERT_NE(dvd, 0u);
    Film film;
    film.number = "1";
    film.title = "Satire auf DVD";
    film.genreIds = {drama, satire};
    film.languageIds = {german, english};
    film.mediumId = dvd;
    film.ownerId = owner;
    film.locationId = location;
    ASSERT_TRUE(StoreFilm(film, nullptr));
    const uint32_t other = AddFilm("Ohne Satire");
    const uint32_t kept = AddFilm("Ausgenommen");
    Film keptFilm = Stored(kept);
    keptFilm.genreIds = {satire};
    ASSERT_TRUE(StoreFilm(keptFilm, nullptr));

    IdList deleted;
    std::string error;
    ASSERT_TRUE(DeleteGroupEntries({satire, english, dvd, location}, kept, &deleted, &error)) << error;
    EXPECT_EQ(deleted, (IdList{satire, english, dvd, location}));
    const Film after = Stored(film.id);
    EXPECT_EQ(after.genreIds, IdList{drama});
    EXPECT_EQ(after.languageIds, IdList{german});
    EXPECT_EQ(after.mediumId, 0u);
    EXPECT_EQ(after.ownerId, owner);
    EXPECT_EQ(after.locationId, 0u);
    EXPECT_EQ(Stored(other).title, "Ohne Satire");
    // The film left out (the one open in the edit dialog) is the caller's to change.
    EXPECT_EQ(Stored(kept).genreIds, IdList{satire});
    EXPECT_EQ(TheGroupList().FindGroup(satire).id, 0u);
    MasterDataEntry gone;
    EXPECT_FALSE(gone.Load(satire));
    EXPECT_TRUE(shown.empty());
}

// Between the walk that finds the films and the save of each, another workstation changes
// one of them and deletes another: the change stays, the deleted film is passed over.
TEST_F(CatalogueChangesTest, FilmsChangedElsewhereAfterTheWalkKeepTheChange)
{
    const uint32_t anna = AddPerson("Anna"), bert = AddPerson("Bert");
    const uint32_t changed = AddFilm("Alt", {anna, bert}), deleted = AddFilm("Weg", {anna});
    const IdList removed{anna};
    std::vector<uint32_t> naming;
    ASSERT_TRUE(FilmsNaming(removed, 0, naming, nullptr));
    ASSERT_EQ(naming.size(), 2u);
    {
        Film elsewhere = Stored(changed);
        elsewhere.title = "Anderswo geändert";
        ASSERT_TRUE(elsewhere.Save());
        Film gone = Stored(deleted);
        ASSERT_TRUE(gone.DeleteFilm());
    }
    std::string error;
    ASSERT_TRUE(RemoveIdsFromStoredFilms(naming, removed, &error)) << error;
    const Film after = Stored(changed);
    EXPECT_EQ(after.title, "Anderswo geändert");
    EXPECT_EQ(after.personIds, IdList{bert});
    Film none;
    EXPECT_FALSE(none.Load(deleted));
}

// An entry that another workstation holds locked past the lock wait is reported as busy,
// not taken for one deleted elsewhere (which has nothing to tell).
TEST_F(CatalogueChangesTest, AnEntryHeldElsewhereIsReportedNotTakenForDeleted)
{
    Film film;
    film.number = "1";
    film.title = "Gesperrt";
    ASSERT_TRUE(StoreFilm(film, nullptr));
    const uint32_t person = AddPerson("Gesperrte Person");
    const uint32_t entry = TheGroupList().Entries().front().id;

    SharedFile::SetLockTiming(2, 30);
    SharedFile other; // another workstation's hold on the whole store file
    ASSERT_TRUE(other.Open(TheStore().GetPath()));
    ASSERT_TRUE(other.LockRange(0, int64_t(1) << 40));
    struct Case
    {
        const char* name;
        std::function<bool(std::string*)> change;
    };
    const Case cases[] = {
        {"rating", [&](std::string* e) { return SetFilmRating(film.id, 4, e); }},
        {"lending", [&](std::string* e) {
             Film lent;
             return LendFilm(film.id, "Nachbar", Date(), lent, nullptr, e);
         }},
        {"delete person", [&](std::string* e) { return DeletePersons({person}, nullptr, e); }},
        {"delete master-data entry", [&](std::string* e) { return DeleteGroupEntry(entry, e); }},
        // A film that is stored but held is not reported as missing.
        {"read film", [&](std::string* e) {
             Film read;
             return LoadFilm(film.id, read, e);
         }},
        // The walk for the films that name an id cannot read the store.
        {"ids out of films", [&](std::string* e) { return RemoveIdsFromFilms({person}, 0, e); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(c.change(&error));
        EXPECT_NE(error.find(LoadText(kTextCatalogueBusy)), std::string::npos) << error;
    }
    other.Close();
    SharedFile::SetLockTiming(500, 5000);
    EXPECT_TRUE(shown.empty());
}


// Two workstations load one film; the first stores a new year, the second (loaded before)
// then saves a new title from its old load: its save must not silently drop the year.
TEST_F(CatalogueChangesTest, AnEditFromAnOldLoadFindsTheChangeOrDeletionMadeElsewhere)
{
    const uint32_t id = AddFilm("Vorher");
    Film first = Stored(id);
    Film second = Stored(id);
    const Film secondLoaded = second;

    first.year = 1999;
    const Film firstLoaded = Stored(id);
    EXPECT_EQ(StoreEditedFilm(first, firstLoaded, nullptr, nullptr), EditedFilmSave::Stored);

    second.title = "Nachher";
    Film current;
    std::string error;
    EXPECT_EQ(StoreEditedFilm(second, secondLoaded, &current, &error), EditedFilmSave::ChangedElsewhere);
    EXPECT_EQ(current.year, 1999);
    EXPECT_EQ(current.title, "Vorher");
    EXPECT_EQ(Stored(id).year, 1999);
    EXPECT_EQ(Stored(id).title, "Vorher"); // nothing written

    // Edited again from the version stored now, the save goes through and keeps the year.
    Film again = current;
    again.title = "Nachher";
    EXPECT_EQ(StoreEditedFilm(again, current, nullptr, &error), EditedFilmSave::Stored) << error;
    EXPECT_EQ(Stored(id).year, 1999);
    EXPECT_EQ(Stored(id).title, "Nachher");

    // Deleted by the first workstation: the second's save says so and writes nothing.
    Film gone = Stored(id);
    const Film goneLoaded = gone;
    Film deleting = Stored(id);
    ASSERT_TRUE(DeleteStoredFilm(deleting, &error));
    gone.title = "Zu spät";
    EXPECT_EQ(StoreEditedFilm(gone, goneLoaded, nullptr, &error), EditedFilmSave::DeletedElsewhere);
    Film absent;
    EXPECT_FALSE(absent.Load(id));
    EXPECT_TRUE(shown.empty());
}

// A value that grew elsewhere moves the film; an unchanged load is still accepted and the
// save writes where the film is now, leaving one copy.
TEST_F(CatalogueChangesTest, AnEditFromAnUnchangedLoadIsStoredWhereTheFilmIsNow)
{
    const uint32_t id = AddFilm("Kurz");
    const uint32_t neighbour = AddFilm("Nachbar");
    Film mover = Stored(id);
    mover.description = std::string(2000, 'x');
    ASSERT_TRUE(StoreFilm(mover, nullptr));
    Film mine = Stored(id);
    const Film loaded = mine;
    mine.firstBlock = 1; // as if read before the film moved
    mine.year = 2001;
    EXPECT_EQ(StoreEditedFilm(mine, loaded, nullptr, nullptr), EditedFilmSave::Stored);
    EXPECT_EQ(Stored(id).year, 2001);
    EXPECT_EQ(Stored(id).description, std::string(2000, 'x'));
    EXPECT_EQ(Stored(neighbour).title, "Nachbar");
    std::vector<uint32_t> ids;
    ASSERT_TRUE(ForEachFilm([&](const Film& f) { ids.push_back(f.id); }));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1);
}

// The small changes (multi-edit, lending, return, the badges) load the film again, so a
// change made elsewhere to another field since the page read it is kept; and the load, the
// change and the save run in the writer's turn, so no other save can fall between them.
TEST_F(CatalogueChangesTest, SmallChangesKeepWhatWasChangedElsewhere)
{
    struct Case
    {
        const char* name;
        std::function<bool(uint32_t id, std::string*)> change;
        std::function<bool(const Film&)> applied;
    };
    MultiEditValues multi;
    multi.ageRating = 4;
    const Case cases[] = {
        {"multi-edit",
         [&](uint32_t id, std::string* e) {
             Film f;
             return MultiEditFilm(id, multi, f, nullptr, e);
         },
         [](const Film& f) { return f.ageRating == 4; }},
        {"lending",
         [](uint32_t id, std::string* e) {
             Film f;
             return LendFilm(id, "Nachbar", Date{1, 2, 2026}, f, nullptr, e);
         },
         [](const Film& f) { return f.IsLent(); }},
        {"return",
         [](uint32_t id, std::string* e) {
             Film f;
             return ReturnFilm(id, f, nullptr, e);
         },
         [](const Film& f) { return !f.IsLent(); }},
        {"rating", [](uint32_t id, std::string* e) { return SetFilmRating(id, 5, e); },
         [](const Film& f) { return f.rating == 5; }},
        {"age rating", [](uint32_t id, std::string* e) { return SetFilmAgeRating(id, 2, e); },
         [](const Film& f) { return f.ageRating == 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t id = AddFilm(c.name);
        if (std::string(c.name) == "return") {
            Film f;
            ASSERT_TRUE(LendFilm(id, "Vorher", Date{1, 1, 2026}, f, nullptr, nullptr));
        }
        Film elsewhere = Stored(id); // the other workstation, after this page read the film
        elsewhere.year = 1977;
        ASSERT_TRUE(StoreFilm(elsewhere, nullptr));
        std::string error;
        ASSERT_TRUE(c.change(id, &error)) << error;
        const Film now = Stored(id);
        EXPECT_TRUE(c.applied(now));
        EXPECT_EQ(now.year, 1977);
        EXPECT_EQ(now.title, c.name);
    }

    const uint32_t id = AddFilm("Gesperrt");
    bool heldWhileChanging = false;
    Film film;
    ASSERT_TRUE(ChangeStoredFilm(
        id, [&](Film&) { return heldWhileChanging = TheStore().HeaderHeld(); }, film, nullptr, nullptr));
    EXPECT_TRUE(heldWhileChanging);
    EXPECT_FALSE(TheStore().HeaderHeld());
    EXPECT_TRUE(shown.empty());
}


// A store that cannot be written: each change fails with the file error the user saw
// before (text 29022 with the store path), and nothing is shown by the store itself.
TEST_F(CatalogueChangesTest, AFailingStoreReturnsTheFileErrorInsteadOfShowingIt)
{
    const uint32_t person = AddPerson("Anna");
    const uint32_t film = AddFilm("Film", {person});
    const uint32_t genre = TheGroupList().FirstOfKind(kKindGenre);
    ASSERT_NE(genre, 0u);
    struct Case
    {
        const char* name;
        std::function<bool(std::string*)> change;
    };
    const Case cases[] = {
        {"new film",
         [](std::string* e) {
             Film f;
             f.title = "Neu";
             return StoreFilm(f, e);
         }},
        {"edited film",
         [&](std::string* e) {
             Film f = Stored(film);
             f.title = "X";
             return StoreFilm(f, e);
         }},
        {"rating", [&](std::string* e) { return SetFilmRating(film, 5, e); }},
        {"lending",
         [&](std::string* e) {
             Film f;
             return LendFilm(film, "Bert", Today(), f, nullptr, e);
         }},
        {"new person",
         [](std::string* e) {
             Person p;
             p.name = "Neu";
             return InsertPerson(p, e);
         }},
        {"master data",
         [](std::string* e) {
             MasterDataEntry entry;
             entry.name = "Neu";
             return InsertGroupEntry(entry, e);
         }},
        {"deleted persons", [&](std::string* e) { return DeletePersons({person}, nullptr, e); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        FailWritesFrom(1, 0);
        std::string error;
        EXPECT_FALSE(c.change(&error));
        ClearWriteFault();
        EXPECT_EQ(error, FileErrorText(TheStore().GetPath(), std::strerror(ENOSPC)));
        EXPECT_NE(error.find("flimo3.vdt"), std::string::npos);
        EXPECT_TRUE(shown.empty());
    }
    // Outside a change function the store still reports itself (headless tools print it).
    FailWritesFrom(1, 0);
    Film plain = Stored(film);
    plain.title = "Y";
    EXPECT_FALSE(plain.Save());
    ClearWriteFault();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], FileErrorText(TheStore().GetPath(), std::strerror(ENOSPC)));
    // Deleting a film or an unused entry only frees blocks (holes punched, nothing
    // written), so it still works on a full disk: that is how a user makes room.
    FailWritesFrom(1, 0);
    Film f = Stored(film);
    std::string error;
    EXPECT_TRUE(DeleteStoredFilm(f, &error)) << error;
    EXPECT_TRUE(DeleteGroupEntry(genre, &error)) << error;
    ClearWriteFault();
    Film gone;
    EXPECT_FALSE(LoadFilm(film, gone, nullptr));
    MasterDataEntry entry;
    EXPECT_FALSE(LoadGroupEntry(genre, entry));
}

// Reload against the stand-in film database.
class ReloadTest : public CatalogueChangesTest
{
protected:
    static void SetUpTestSuite()
    {
        catalogueFolder = std::make_unique<TempFolder>();
        TempFolder::write(
            catalogueFolder->file("films.tsv"),
            "id\ttitle\tyear\trunningTime\tmpaa\tgenre\tdirector\timdbRating\timdbVotes\tdistributor"
            "\tindexed\n"
            "11\tCasablanca\t1942\t102\tPG\tDrama\tNeuer Regisseur\t8.5\t1000\tWarner\t0\n");
        server = std::make_unique<FilmDbServer>(catalogueFolder->file("films.tsv"));
    }
    static void TearDownTestSuite()
    {
        server.reset();
        catalogueFolder.reset();
    }
    void SetUp() override
    {
        CatalogueChangesTest::SetUp();
        ASSERT_GT(server->Port(), 0);
        SetOnlineHostOverride(kSourceGerman, server->Host());
        // The languages of the answer are not stored yet either.
        for (const MasterDataItem& e : std::vector<MasterDataItem>(TheGroupList().Entries()))
            if (e.kind == kKindLanguage)
                ASSERT_TRUE(DeleteGroupEntry(e.id, nullptr));
    }
    void TearDown() override
    {
        SetOnlineHostOverride(kSourceGerman, "");
        CatalogueChangesTest::TearDown();
    }
    Film OnlineFilm(int32_t onlineId)
    {
        Film film;
        film.number = "1";
        film.title = "Eigener Titel";
        film.rating = 3;
        film.onlineId = onlineId;
        EXPECT_TRUE(StoreFilm(film, nullptr));
        return film;
    }
    static std::string StoreBytes() { return TempFolder::read(TheStore().GetPath()); }

    static std::unique_ptr<TempFolder> catalogueFolder;
    static std::unique_ptr<FilmDbServer> server;
};

std::unique_ptr<TempFolder> ReloadTest::catalogueFolder;
std::unique_ptr<FilmDbServer> ReloadTest::server;

TEST_F(ReloadTest, WritesNothingUntilTheFilmIsStoredThenCreatesItsEntries)
{
    Film film = OnlineFilm(11);
    const std::string before = StoreBytes();
    const size_t persons = ThePersonList().Size(), groups = TheGroupList().Entries().size();
    ReloadedFilm reloaded;
    std::string error;
    ASSERT_TRUE(ReloadFilmOnline(film, reloaded, &error)) << error;
    EXPECT_EQ(StoreBytes(), before);
    EXPECT_EQ(ThePersonList().Size(), persons);
    EXPECT_EQ(TheGroupList().Entries().size(), groups);
    EXPECT_EQ(reloaded.film.title, "Casablanca");
    EXPECT_EQ(reloaded.film.rating, 3); // the user's own data stay
    EXPECT_TRUE(reloaded.film.personIds.empty());
    EXPECT_TRUE(reloaded.film.languageIds.empty());
    EXPECT_EQ(reloaded.names.directors, std::vector<std::string>{"Neuer Regisseur"});
    ASSERT_FALSE(reloaded.names.languages.empty());

    const Film beforeStore = reloaded.film;
    ASSERT_TRUE(StoreReloadedFilm(reloaded, &error)) << error;
    const Film stored = Stored(film.id);
    EXPECT_EQ(stored.title, "Casablanca");
    ASSERT_EQ(stored.personIds.size(), 1u);
    const int director = ThePersonList().FindPersonByName("Neuer Regisseur", kRoleDirector);
    ASSERT_GE(director, 0);
    EXPECT_EQ(stored.personIds[0], ThePersonList()[static_cast<size_t>(director)].id);
    EXPECT_EQ(stored.languageIds.size(), reloaded.names.languages.size());
    for (uint32_t id : stored.languageIds)
        EXPECT_EQ(TheGroupList().FindGroup(id).id, id);
    // A second try (after a store that failed) finds the entries the first one created.
    Film again = beforeStore;
    ASSERT_TRUE(CreateReloadedEntries(again, reloaded.names, &error)) << error;
    EXPECT_EQ(again.personIds, stored.personIds);
    // (The languages now in the list's order.)
    std::sort(again.languageIds.begin(), again.languageIds.end());
    IdList languages = stored.languageIds;
    std::sort(languages.begin(), languages.end());
    EXPECT_EQ(again.languageIds, languages);
    EXPECT_TRUE(shown.empty());
}

// A film taken over from TMDb is reloaded from TMDb, whatever database the setting names
// and whether or not the German one answers; TMDb's own reason reaches the user.
TEST_F(ReloadTest, ReloadsFromTheDatabaseTheFilmCameFrom)
{
    Film film = OnlineFilm(11);
    film.onlineSource = kSourceTmdb;
    SetOnlineHostOverride(kSourceGerman, "http://127.0.0.1:1");
    SetOnlineHostOverride(kSourceTmdb, server->Host());
    SetTmdbKeyOverride("read-access-token");
    ReloadedFilm reloaded;
    std::string error;
    ASSERT_TRUE(ReloadFilmOnline(film, reloaded, &error)) << error;
    EXPECT_EQ(reloaded.film.title, "Casablanca");
    EXPECT_EQ(reloaded.film.onlineSource, kSourceTmdb);
    EXPECT_EQ(reloaded.names.directors, std::vector<std::string>{"Neuer Regisseur"});

    SetTmdbKeyOverride("refused");
    EXPECT_FALSE(ReloadFilmOnline(film, reloaded, &error));
    EXPECT_EQ(error, LoadText(61700));
    SetTmdbKeyOverride("");
    SetOnlineHostOverride(kSourceTmdb, "");
}

// An answer without a title (an id the database does not know) and a film that would not
// fit into the store fail with the text the user is shown, and write nothing.
TEST_F(ReloadTest, RefusedReloadsFailWithTheirTextAndWriteNothing)
{
    Film unknown = OnlineFilm(99);
    Film tooLong = OnlineFilm(11);
    tooLong.lentTo.assign(kMaxValueLength, 'x');
    struct Case
    {
        const char* name;
        const Film& film;
        std::string text;
    };
    const Case cases[] = {
        {"no title", unknown, LoadText(kTextReloadFailed)},
        {"too long", tooLong, FormatText(kTextReloadTooLong, "Eigener Titel")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = StoreBytes();
        ReloadedFilm reloaded;
        std::string error;
        EXPECT_FALSE(ReloadFilmOnline(c.film, reloaded, &error));
        EXPECT_EQ(error, c.text);
        EXPECT_EQ(StoreBytes(), before);
        EXPECT_EQ(Stored(c.film.id).title, "Eigener Titel");
    }
    EXPECT_TRUE(shown.empty());
}

} // namespace
