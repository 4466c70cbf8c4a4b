#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "online/Takeover.h"
#include "platform/Messages.h"
#include "support/TempFolder.h"
#include "texts/Language.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A catalogue with the built-in master data in a temporary folder.
class TakeoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetCurrentLanguage(kGerman);
        TheStore().SetPath(folder.file("flimo3.vdt"));
        TheStore().DeleteStoreFile();
        TheGroupList().Clear();
        ThePersonList().Clear();
        PrepareCatalogue();
    }
    void TearDown() override
    {
        TheStore().DeleteStoreFile();
        TheGroupList().Clear();
        ThePersonList().Clear();
    }
    uint32_t IdOf(int32_t kind, const std::string& name) const
    {
        for (const MasterDataItem& g : TheGroupList().Entries())
            if (g.kind == kind && g.displayName == name)
                return g.id;
        return 0;
    }
    std::vector<std::string> Names(const IdList& ids) const
    {
        std::vector<std::string> names;
        for (uint32_t id : ids) {
            const MasterDataItem& g = TheGroupList().FindGroup(id);
            names.push_back(g.id ? g.displayName : ThePersonList().FindPerson(id).name);
        }
        return names;
    }
    static uint32_t StorePerson(const std::string& name, int32_t role)
    {
        Person p;
        p.name = name;
        p.role = role;
        EXPECT_TRUE(p.Insert(true));
        ThePersonList().AddPerson(p);
        ThePersonList().SortPersons();
        return p.id;
    }

    TempFolder folder;
};

TEST_F(TakeoverTest, FieldsOfTheFilm)
{
    OnlineFilm e;
    e.id = 77;
    e.source = kSourceFrench;
    e.title = "L'homme";
    e.year = 1977;
    e.ageRating = 3;
    e.runningTime = 115;
    e.ean = "4006680012345";
    e.description = "Eins\r\nZwei\nDrei";
    e.coverLink = "http://h/c.jpg";
    e.mediaType = kMediaTypeBluRay;

    Film film;
    film.number = "A7";
    film.rating = 4;
    film.ownerId = 34;
    film.coverFile = "old.jpg";
    film.personIds = {999};
    EXPECT_TRUE(ApplyOnlineFilm(film, e));
    EXPECT_EQ(film.onlineId, 77);
    EXPECT_EQ(film.onlineSource, kSourceFrench);
    EXPECT_EQ(film.title, "L'homme");
    EXPECT_EQ(film.year, 1977);
    EXPECT_EQ(film.ageRating, 3);
    EXPECT_EQ(film.runningTime, 115);
    EXPECT_EQ(film.ean, "4006680012345");
    EXPECT_EQ(film.description, "Eins\r\nZwei\r\nDrei");
    EXPECT_EQ(film.coverFile, "dvd77.jpg");
    EXPECT_EQ(film.mediumId, IdOf(kKindMedium, "Blu-Ray"));
    EXPECT_TRUE(film.personIds.empty());
    EXPECT_EQ(film.number, "A7");
    EXPECT_EQ(film.rating, 4);
    EXPECT_EQ(film.ownerId, 34u);

    // Indexed: age rating 6; no cover link (failed download): the cover stays; a DVD;
    // no EAN in the answer: the film's stays.
    e.indexed = true;
    e.coverLink.clear();
    e.ean.clear();
    film.ean = "4006680052118";
    e.mediaType = 1;
    film.coverFile = "mine.jpg";
    ApplyOnlineFilm(film, e);
    EXPECT_EQ(film.ageRating, kAgeRatingIndexed);
    EXPECT_EQ(film.coverFile, "mine.jpg");
    EXPECT_EQ(film.mediumId, IdOf(kKindMedium, "DVD"));
    EXPECT_EQ(film.ean, "4006680052118");
}

TEST_F(TakeoverTest, GenresAreMatchedAndLanguagesCreated)
{
    const size_t groupsBefore = TheGroupList().Size();
    OnlineFilm e;
    e.genres = {"science-fiction", "Gibt es nicht", "DRAMA"};
    e.languages = {"Deutsch", "Klingonisch", "englisch"};
    Film film;
    ApplyOnlineFilm(film, e);
    // Genres in master-data order, unknown ones dropped.
    EXPECT_EQ(Names(film.genreIds), (std::vector<std::string>{"Drama", "Science Fiction"}));
    EXPECT_EQ(Names(film.languageIds), (std::vector<std::string>{"Deutsch", "Englisch", "Klingonisch"}));
    EXPECT_EQ(TheGroupList().Size(), groupsBefore + 1);
    const uint32_t klingon = IdOf(kKindLanguage, "Klingonisch");
    ASSERT_NE(klingon, 0u);
    MasterDataEntry stored;
    ASSERT_TRUE(stored.Load(klingon));
    EXPECT_EQ(stored.kind, kKindLanguage);

    // All genres missing: none.
    e.genres = {"Gibt es nicht"};
    ApplyOnlineFilm(film, e);
    EXPECT_TRUE(film.genreIds.empty());
}

uint32_t BuiltInId(int32_t textId)
{
    for (const MasterDataItem& g : TheGroupList().Entries())
        if (g.textId == textId)
            return g.id;
    return 0;
}

// The answers of both databases name the built-in entries in their own language; whatever
// the interface language, they find the built-in entries and create none.
TEST_F(TakeoverTest, AnswersInAnyLanguageFindTheBuiltInEntries)
{
    constexpr int kDrama = kFirstGenreText + 5;
    constexpr int kGermanLanguage = kFirstLanguageText;
    constexpr int kEnglishLanguage = kFirstLanguageText + 1;
    const uint32_t drama = BuiltInId(kDrama);
    const uint32_t german = BuiltInId(kGermanLanguage);
    const uint32_t english = BuiltInId(kEnglishLanguage);
    ASSERT_NE(drama, 0u);
    struct Answer
    {
        const char* what;
        std::vector<std::string> genres;
        std::vector<std::string> languages;
        IdList languageIds;
    };
    const std::vector<Answer> answers = {
        {"German database", {"Drama"}, {"Englisch", "Deutsch"}, {german, english}},
        {"French database", {"Drame"}, {"anglais"}, {english}},
        {"English names", {"DRAMA"}, {"English", "german"}, {german, english}},
        {"Dutch names", {"drama"}, {"Engels", "Duits"}, {german, english}},
        {"ISO codes", {"Drama"}, {"en", "DEU"}, {german, english}},
    };
    const size_t groupsBefore = TheGroupList().Size();
    for (int language : {kGerman, kDutch, kEnglish, kFrench}) {
        TheLanguageTable().Clear();
        if (language != kGerman) {
            ASSERT_TRUE(LoadLanguageFile(std::string(FLIMO_SOURCE_DIR) + "/resources/lang_flm3.ini", ""));
        }
        SetCurrentLanguage(language);
        TheGroupList().RefreshDisplayNames();
        for (const Answer& a : answers) {
            SCOPED_TRACE(std::string(a.what) + ", interface language " + std::to_string(language));
            OnlineFilm e;
            e.genres = a.genres;
            e.languages = a.languages;
            Film film;
            ApplyOnlineFilm(film, e);
            EXPECT_EQ(film.genreIds, IdList{drama});
            IdList languages = film.languageIds;
            std::sort(languages.begin(), languages.end());
            IdList expected = a.languageIds;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(languages, expected);
            EXPECT_EQ(TheGroupList().Size(), groupsBefore);
        }
    }
    TheLanguageTable().Clear();
    SetCurrentLanguage(kGerman);
    TheGroupList().RefreshDisplayNames();
}

// A built-in entry the user renamed is still found by its built-in names; one the user
// created by the same name as another entry's built-in name wins by its display name.
TEST_F(TakeoverTest, RenamedBuiltInEntriesAreFoundByTheirBuiltInNames)
{
    const uint32_t english = BuiltInId(kFirstLanguageText + 1);
    MasterDataEntry renamed;
    ASSERT_TRUE(renamed.Load(english));
    renamed.name = "Originalton";
    ASSERT_TRUE(renamed.Save());
    TheGroupList().UpdateGroupEntry(renamed);
    MasterDataEntry own;
    own.kind = kKindLanguage;
    own.name = "Allemand";
    ASSERT_TRUE(own.Insert(true));
    TheGroupList().AddGroupEntry(own);
    TheGroupList().SortGroups();
    const size_t groupsBefore = TheGroupList().Size();

    OnlineFilm e;
    e.languages = {"Anglais", "Allemand", "originalton"};
    Film film;
    ApplyOnlineFilm(film, e);
    IdList languages = film.languageIds;
    std::sort(languages.begin(), languages.end());
    IdList expected{english, own.id};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(languages, expected);
    EXPECT_EQ(TheGroupList().Size(), groupsBefore);
}

TEST_F(TakeoverTest, PersonsMatchByKeyAndMissingOnesAreCreated)
{
    const uint32_t godard = StorePerson("Jean-Luc Godard", kRoleActor);
    const std::string longName(60, 'x');
    const uint32_t longOne = StorePerson(longName + "a", kRoleDirector);

    OnlineFilm e;
    e.directors = {"jean luc godard", "Neue Regie", longName + "b"};
    e.actors = {"Neuer Darsteller", "JEAN-LUC GODARD"};
    Film film;
    ApplyOnlineFilm(film, e);
    ASSERT_EQ(film.personIds.size(), 5u);
    // Directors found in person-list order, then the new director; then the actors.
    const std::vector<uint32_t> matched(film.personIds.begin(), film.personIds.begin() + 2);
    EXPECT_TRUE((matched == std::vector<uint32_t>{godard, longOne}) ||
                (matched == std::vector<uint32_t>{longOne, godard}));
    const PersonEntry& newDirector = ThePersonList().FindPerson(film.personIds[2]);
    EXPECT_EQ(newDirector.name, "Neue Regie");
    EXPECT_EQ(newDirector.role, kRoleDirector);
    EXPECT_EQ(film.personIds[3], godard);
    const PersonEntry& newActor = ThePersonList().FindPerson(film.personIds[4]);
    EXPECT_EQ(newActor.name, "Neuer Darsteller");
    EXPECT_EQ(newActor.role, kRoleActor);
    Person stored;
    EXPECT_TRUE(stored.Load(film.personIds[4]));
    EXPECT_EQ(ThePersonList().Size(), 4u);
}

TEST(MatchKey, DropsSpacesCommasDashesAndCase)
{
    EXPECT_EQ(MatchKey("Jean-Luc Godard"), MatchKey("jean luc godard"));
    EXPECT_EQ(MatchKey("Science-Fiction"), "sciencefiction");
    EXPECT_EQ(MatchKey("Ärger, groß"), "ärgergroß");
    EXPECT_EQ(MatchKey("Ééé", 2), "éé");
}

} // namespace
