/*
 * Pins the exact texts shown for a film: its fields in list and card form, the details lines,
 * heading, description and badges, and the escaping of user data in markup. The fixture fills a
 * store in a temporary folder, loads the group and person lists from it and builds a film holding
 * ids into those lists. A test then alters the film, the lists, the date format or the language
 * and compares complete strings, tags and line feeds included. Store, lists, language and date
 * format are shared by the whole process, so what set-up and the tests change is put back after
 * each test.
 */
#include "catalogue/CatalogueStart.h"
#include "catalogue/FilmTexts.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "platform/MarkupText.h"
#include "platform/Messages.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"
#include "texts/Language.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

// Lets GoogleTest print a details line readably when a comparison fails. It stands outside the
// unnamed namespace because GoogleTest finds it by argument-dependent lookup, which does not
// search there. PrintToString quotes the text and writes tabs as \t, so a wrong separator can be
// seen.
void PrintTo(const DetailsLine& line, std::ostream* os)
{
    *os << "{" << line.icon << ", " << ::testing::PrintToString(line.text) << "}";
}

namespace {

// A store with the built-in master data, a location of the user's, a deleted genre, two
// directors (Bergman added before Sjöberg), three actors (one of them deleted) and one
// lent film that refers to all of these.
class FilmTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The path comes first, so that the deletion after it and all inserts act on the file in
        // the temporary folder.
        TheStore().SetPath(folder.file("flimo3.vdt"));
        TheStore().DeleteStoreFile();
        // Messages are recorded and answered with IDOK. The sink holds a pointer to this fixture,
        // so TearDown has to remove it before the object goes.
        SetMessageSink([this](const std::string& m, unsigned) {
            messages.push_back(m);
            return static_cast<int>(IDOK);
        });
        // Format 0 writes day, month and year with dots, as in 03.02.2025.
        SetDateFormat(0);
        // The built-in entries must exist from here on, because the film below looks up names such
        // as "DVD" and "Drama".
        ASSERT_TRUE(PrepareCatalogue().defaultsCreated);

        const uint32_t shelf = InsertGroup(kKindLocation, "Regal 3");
        // The id outlives the entry: the film keeps referring to it after the deletion.
        goneGenre = InsertGroup(kKindGenre, "Heimatfilm");
        const uint32_t bergman = InsertPerson("Ingmar Bergman", kRoleDirector);
        const uint32_t sjoeberg = InsertPerson("Alf Sjöberg", kRoleDirector);
        const uint32_t sjoestroem = InsertPerson("Victor Sjöström", kRoleActor);
        andersson = InsertPerson("Bibi Andersson", kRoleActor);
        InsertPerson("Max von Sydow", kRoleActor); // not in the film
        const uint32_t goneActor = InsertPerson("Gunnar Björnstrand", kRoleActor);
        // Deleted last: a later insert could take their blocks and change the store order,
        // which is the order in which the directors are added to the person list.
        Delete<MasterDataEntry>(goneGenre);
        Delete<Person>(goneActor);
        // IdOf searches the loaded group list, so this has to run before the film gets its ids.
        TheGroupList().LoadGroups();
        ThePersonList().LoadPersons();

        film.number = "A-7";
        film.title = "Wilde Erdbeeren";
        film.year = 1957;
        film.runningTime = 91;
        // A code, not an age: code 4 is shown as "16+" in the list and "ab 16 Jahren" on the card.
        film.ageRating = 4;
        film.rating = 3;
        film.mediumId = IdOf("DVD");
        film.ownerId = IdOf("Ich");
        film.locationId = shelf;
        // Swedish first on purpose: the language text has to keep this order.
        film.languageIds = {IdOf("Schwedisch"), IdOf("Deutsch")};
        drama = IdOf("Drama");
        // The deleted genre stands first and the 0 in the middle, so a separator written for a
        // skipped id would show up before or between the two names that remain.
        film.genreIds = {goneGenre, drama, 0, IdOf("Klassiker")};
        // Sjöberg stands before Bergman here and Sjöström before Andersson, the reverse of the
        // expected texts. A text that simply followed the film's order would fail.
        film.personIds = {sjoestroem, goneActor, sjoeberg, bergman, andersson};
        // Day, month, year: the 3rd of February. Day and month differ, so swapping them would be
        // noticed.
        film.lentDate = Date{3, 2, 2025};
        film.lentTo = "Anna Lind";
    }

    // Undoes the process-wide settings, also those made by single tests such as the French
    // language or date format 5, so that the next test does not depend on the order of running.
    void TearDown() override
    {
        SetCurrentLanguage(kGerman);
        TheLanguageTable().Clear();
        SetDateFormat(0);
        SetMessageSink(nullptr);
        TheGroupList().Clear();
        ThePersonList().Clear();
        TheStore().DeleteStoreFile();
    }

    // Writes to the store and returns the new id. A failed insert is reported with EXPECT because
    // the ASSERT macros only work in functions that return void.
    static uint32_t InsertGroup(int32_t kind, const std::string& name)
    {
        MasterDataEntry group;
        group.kind = kind;
        group.name = name;
        EXPECT_TRUE(group.Insert(true));
        return group.id;
    }

    static uint32_t InsertPerson(const std::string& name, int32_t role)
    {
        Person person;
        person.name = name;
        person.role = role;
        EXPECT_TRUE(person.Insert(true));
        return person.id;
    }

    // Deletes by loading the record, setting its stored mark to 0 and saving it again. A failed
    // ASSERT leaves only this function; the calling SetUp goes on.
    template <typename Entity> static void Delete(uint32_t id)
    {
        Entity entity;
        ASSERT_TRUE(entity.Load(id));
        entity.stored = 0;
        ASSERT_TRUE(entity.Save());
    }

    // Id of the master-data entry with that display name.
    static uint32_t IdOf(const std::string& name)
    {
        // The first entry with the name wins, whatever its kind.
        for (const MasterDataItem& e : TheGroupList().Entries())
            if (e.displayName == name)
                return e.id;
        // The test is marked as failed but continues with id 0, which stands for no entry.
        ADD_FAILURE() << "no entry " << name;
        return 0;
    }

    // Created anew with each fixture object and destroyed only after TearDown has deleted the
    // store file in it.
    TempFolder folder;
    std::vector<std::string> messages;
    Film film;
    uint32_t drama = 0;
    uint32_t goneGenre = 0;
    uint32_t andersson = 0;
};

// A column with the text expected for it in each of the two forms.
struct FieldCase
{
    FilmColumn kind;
    std::string list;
    std::string card;
};

void ExpectFieldTexts(const Film& film, const FieldCase& c)
{
    // The expectations below are the same lines for every case, so the column number is added to
    // the failure output to tell which case failed.
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(FilmFieldText(film, c.kind, TextForm::List), c.list);
    EXPECT_EQ(FilmFieldText(film, c.kind, TextForm::Card), c.card);
}

TEST_F(FilmTexts, EveryKindInBothForms)
{
    // The two forms often differ. The title column gives a bold title and a director line in the
    // list but the bare title on the card. Age rating code 4 becomes "16+" or icon 5 with a long
    // text, the icon being the code plus one. Rating 3 becomes a stars tag with the number, or the
    // icon 1 three times.
    const FieldCase cases[] = {
        {FilmColumn::Number, "A-7", "Nr. A-7"},
        // Directors in the order they were added to the person list, not in the film's order.
        {FilmColumn::TitleAndDirector, "<b>Wilde Erdbeeren\nRegie: Ingmar Bergman, Alf Sjöberg",
         "Wilde Erdbeeren"},
        {FilmColumn::Title, "Wilde Erdbeeren", "Wilde Erdbeeren"},
        {FilmColumn::Director, "Ingmar Bergman, Alf Sjöberg", "Ingmar Bergman, Alf Sjöberg"},
        {FilmColumn::Year, "1957", "1957"},
        {FilmColumn::RunningTime, "91 min.", "91 min."},
        {FilmColumn::AgeRating, "16+", "<icon>5</icon> ab 16 Jahren"},
        // The deleted genre and the id 0 add nothing, not even a separator.
        {FilmColumn::Genre, "Drama, Klassiker", "Drama, Klassiker"},
        // Entries in the film's order, not in the order of the master-data list.
        {FilmColumn::Languages, "Schwedisch, Deutsch", "Schwedisch, Deutsch"},
        // Actors in the sorted order of the person list; the deleted actor adds nothing.
        {FilmColumn::Actors, "Bibi Andersson, Victor Sjöström", "Bibi Andersson, Victor Sjöström"},
        {FilmColumn::Lent, "03.02.2025\nAnna Lind", "<red>Verliehen: 03.02.2025 (Anna Lind)"},
        {FilmColumn::Medium, "DVD", "DVD"},
        {FilmColumn::Owner, "Ich", "Besitzer: Ich"},
        {FilmColumn::Location, "Regal 3", "Lagerort: Regal 3"},
        {FilmColumn::Rating, "<stars>3", "<icon>1,1,1</icon>"},
    };
    for (const FieldCase& c : cases)
        ExpectFieldTexts(film, c);
}

TEST_F(FilmTexts, EdgeValuesInBothForms)
{
    // Each case changes one value of the complete film, so the expected text differs for that
    // reason alone. Code 29 is the last age rating and 30 the first outside the range, which reads
    // like code 0.
    const struct
    {
        const char* what;
        std::function<void(Film&)> change;
        FieldCase expected;
    } cases[] = {
        {"year 0", [](Film& f) { f.year = 0; }, {FilmColumn::Year, "-", "-"}},
        {"short year", [](Film& f) { f.year = 7; }, {FilmColumn::Year, "0007", "0007"}},
        // An unknown running time and a film without director show nothing, not "0 min."
        // or an empty "Regie:" line.
        {"running time 0", [](Film& f) { f.runningTime = 0; }, {FilmColumn::RunningTime, "", ""}},
        {"age rating 0", [](Film& f) { f.ageRating = 0; }, {FilmColumn::AgeRating, "-", "-"}},
        {"US age rating",
         [](Film& f) { f.ageRating = 12; },
         {FilmColumn::AgeRating, "G", "<icon>13</icon> General Audience"}},
        {"last age rating",
         [](Film& f) { f.ageRating = 29; },
         {FilmColumn::AgeRating, "18X", "<icon>30</icon> ab 18 Jahren (X)"}},
        {"age rating out of range", [](Film& f) { f.ageRating = 30; }, {FilmColumn::AgeRating, "-", "-"}},
        {"rating 0", [](Film& f) { f.rating = 0; }, {FilmColumn::Rating, "<stars>0", "<icon>0</icon>"}},
        {"rating 1", [](Film& f) { f.rating = 1; }, {FilmColumn::Rating, "<stars>1", "<icon>1</icon>"}},
        {"rating 5",
         [](Film& f) { f.rating = 5; },
         {FilmColumn::Rating, "<stars>5", "<icon>1,1,1,1,1</icon>"}},
        {"not lent, borrower kept", [](Film& f) { f.lentDate = Date{}; }, {FilmColumn::Lent, "", ""}},
        {"only missing genres",
         [this](Film& f) {
             // With nothing but ids that lead to no entry, the text is empty.
             f.genreIds = {goneGenre, 0};
         },
         {FilmColumn::Genre, "", ""}},
        {"missing genre last",
         [this](Film& f) {
             // The skipped id comes last here, so a separator written too early would leave
             // "Drama, ".
             f.genreIds = {drama, goneGenre};
         },
         {FilmColumn::Genre, "Drama", "Drama"}},
        {"no directors",
         [this](Film& f) { f.personIds = {andersson}; },
         {FilmColumn::TitleAndDirector, "<b>Wilde Erdbeeren", "Wilde Erdbeeren"}},
        {"no persons", [](Film& f) { f.personIds.clear(); }, {FilmColumn::Actors, "", ""}},
        {"no owner", [](Film& f) { f.ownerId = 0; }, {FilmColumn::Owner, "", "Besitzer: "}},
        {"unknown location", [](Film& f) { f.locationId = 9999; }, {FilmColumn::Location, "", "Lagerort: "}},
        {"no number", [](Film& f) { f.number.clear(); }, {FilmColumn::Number, "", "Nr. "}},
        // User texts are values, never formats.
        {"percent in title",
         [](Film& f) { f.title = "100% %s"; },
         {FilmColumn::TitleAndDirector, "<b>100% %s\nRegie: Ingmar Bergman, Alf Sjöberg", "100% %s"}},
        {"percent in borrower",
         [](Film& f) { f.lentTo = "%d%%"; },
         {FilmColumn::Lent, "03.02.2025\n%d%%", "<red>Verliehen: 03.02.2025 (%d%%)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per case keeps the changes from adding up.
        Film changed = film;
        c.change(changed);
        ExpectFieldTexts(changed, c.expected);
    }
}

TEST_F(FilmTexts, KindsOutsideTheColumnsGiveNoText)
{
    // Just below the first column, just past the last one and far beyond. The film is fully
    // filled, so the empty text can only come from the kind.
    for (int kind : {-1, kFilmColumnCount, 99}) {
        EXPECT_EQ(FilmFieldText(film, kind, TextForm::List), "") << kind;
        EXPECT_EQ(FilmFieldText(film, kind, TextForm::Card), "") << kind;
    }
}

TEST_F(FilmTexts, LentDateFollowsTheDateFormat)
{
    // Format 5 writes year, month and day with hyphens: 2025-02-03.
    SetDateFormat(5);
    EXPECT_EQ(FilmFieldText(film, FilmColumn::Lent, TextForm::List), "2025-02-03\nAnna Lind");
    EXPECT_EQ(FilmFieldText(film, FilmColumn::Lent, TextForm::Card),
              "<red>Verliehen: 2025-02-03 (Anna Lind)");
    // The lending line is the last one of the details, and here the borrower comes before the
    // date, separated by two spaces.
    EXPECT_EQ(FilmDetailsLines(film).back().text, "<b><red>Verliehen:\t<b><red>Anna Lind  2025-02-03");
}

TEST_F(FilmTexts, DetailsLinesInOrderWithTheirIcons)
{
    // A tab divides label and value. The lines follow the layout of the details and not the icon
    // numbers: 7 stands before 6, for instance. The age rating appears here in its long text
    // without the icon tag, and the running time with a capital "Min.".
    const std::vector<DetailsLine> lent = {
        {1, "Filmnummer:\tA-7"},
        {3, "Filmtitel:\t<b>Wilde Erdbeeren"},
        {5, "Jahrgang:\t1957"},
        {7, "Freigabe:\tab 16 Jahren"},
        {6, "Laufzeit:\t91 Min.\t "},
        {12, "Medium:\tDVD"},
        {14, "Lagerort:\tRegal 3"},
        {13, "Besitzer:\tIch"},
        {4, "Regie:\tIngmar Bergman, Alf Sjöberg"},
        {10, "Darsteller:\tBibi Andersson, Victor Sjöström"},
        {9, "Sprachen:\tSchwedisch, Deutsch"},
        {8, "Genre:\tDrama, Klassiker"},
        {11, "<b><red>Verliehen:\t<b><red>Anna Lind  03.02.2025"},
    };
    EXPECT_EQ(FilmDetailsLines(film), lent);

    // Empty values keep their lines; a borrower without a date is no lending.
    Film bare;
    bare.lentTo = "Anna Lind";
    // Twelve lines instead of thirteen: only the lending line disappears. The title keeps its bold
    // tag even without a title, while year and age rating show a substitute.
    const std::vector<DetailsLine> empty = {
        {1, "Filmnummer:\t"},
        {3, "Filmtitel:\t<b>"},
        {5, "Jahrgang:\t-"},
        {7, "Freigabe:\tkeine Altersangabe"},
        {6, "Laufzeit:\t\t "}, // an unknown running time shows no "0 Min."
        {12, "Medium:\t"},
        {14, "Lagerort:\t"},
        {13, "Besitzer:\t"},
        {4, "Regie:\t"},
        {10, "Darsteller:\t"},
        {9, "Sprachen:\t"},
        {8, "Genre:\t"},
    };
    EXPECT_EQ(FilmDetailsLines(bare), empty);
}

TEST_F(FilmTexts, DescriptionAndHeading)
{
    // The description gets four line feeds before and one after it, which makes five in a row when
    // it is empty. Each tab becomes one space, while carriage returns and line feeds are kept.
    const std::pair<std::string, std::string> descriptions[] = {
        {"", "\n\n\n\n\n"},
        {"Erste Zeile\r\nZweite\tZeile", "\n\n\n\nErste Zeile\r\nZweite Zeile\n"},
        {"\t\t", "\n\n\n\n  \n"},
    };
    for (const auto& [description, text] : descriptions) {
        film.description = description;
        EXPECT_EQ(FilmDetailsDescription(film), text) << description;
    }

    // Without a film the heading is a fixed text, so a null pointer is a valid argument.
    EXPECT_EQ(FilmDetailsHeading(nullptr), "<h1><b>Kein Filmtitel gewählt");
    EXPECT_EQ(FilmDetailsHeading(&film), "<h1><b>Wilde Erdbeeren");
    // The percent sign must come through unchanged, as the title is not read as a format.
    film.title = "50% Rabatt";
    EXPECT_EQ(FilmDetailsHeading(&film), "<h1><b>50% Rabatt");
}

TEST_F(FilmTexts, Badges)
{
    // Codes below or above the known ones get the same badge as code 0.
    const std::pair<int, std::string> ageRatings[] = {
        {0, "<r>-"}, {4, "<r>16+"}, {6, "<r>Index"}, {13, "<r>PG"}, {-1, "<r>-"}, {31, "<r>-"},
    };
    for (const auto& [code, badge] : ageRatings) {
        film.ageRating = code;
        EXPECT_EQ(AgeRatingBadge(film), badge) << code;
    }
    // Only 1 takes the singular; 0 takes the plural.
    const std::pair<int, std::string> ratings[] = {
        {0, "0 Sterne"},
        {1, "1 Stern"},
        {3, "3 Sterne"},
        {5, "5 Sterne"},
    };
    for (const auto& [rating, badge] : ratings) {
        film.rating = rating;
        EXPECT_EQ(RatingBadge(film), badge) << rating;
    }
}

// Needs neither store nor lists, so it runs without the fixture.
TEST(FilmTextsShortCodes, OnePerAgeRatingCode)
{
    // Several codes share a text: "16+" belongs to codes 4, 11, 20 and 27, so a code cannot be
    // found from its text. The position in the table is the code. A new code needs its text here,
    // since a shorter list would leave null pointers at the end.
    const char* codes[kAgeRatingCodeCount] = {
        "-", "0+",   "6+", "12+", "16+", "18+", "Index", "0+", "6+", "9+", "12+", "16+", "G",   "PG",  "PG13",
        "R", "NC17", "0+", "10+", "12+", "16+", "18+",   "0+", "7+", "0!", "7!",  "12+", "16+", "18+", "18X",
    };
    for (int code = 0; code < kAgeRatingCodeCount; ++code)
        EXPECT_EQ(AgeRatingShortCode(code), codes[code]) << code;
}

TEST_F(FilmTexts, FrenchInterface)
{
    // The table has to be loaded before the French texts can appear. TearDown clears it and goes
    // back to German.
    ASSERT_TRUE(TheLanguageTable().LoadFile(FLIMO_SOURCE_DIR "/resources/lang_flm3.ini", ""));
    SetCurrentLanguage(kFrench);

    // Only labels and fixed texts change with the language; the title, the names and the date stay
    // as they are.
    const FieldCase cases[] = {
        {FilmColumn::Number, "A-7", "N° A-7"},
        {FilmColumn::TitleAndDirector, "<b>Wilde Erdbeeren\nRéalisation: Ingmar Bergman, Alf Sjöberg",
         "Wilde Erdbeeren"},
        {FilmColumn::AgeRating, "16+", "<icon>5</icon> À partir de 16 ans"},
        {FilmColumn::Lent, "03.02.2025\nAnna Lind", "<red>Prêté: 03.02.2025 (Anna Lind)"},
    };
    for (const FieldCase& c : cases)
        ExpectFieldTexts(film, c);

    const std::vector<DetailsLine> lines = FilmDetailsLines(film);
    // ASSERT instead of EXPECT, because a shorter list would make the index accesses below read
    // past its end.
    ASSERT_EQ(lines.size(), 13u);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(lines[3], (DetailsLine{7, "Classification:\tÀ partir de 16 ans"}));
    EXPECT_EQ(lines[4], (DetailsLine{6, "Durée:\t91 min.\t "}));
    EXPECT_EQ(lines[12], (DetailsLine{11, "<b><red>Prêté:\t<b><red>Anna Lind  03.02.2025"}));

    EXPECT_EQ(FilmDetailsHeading(nullptr), "<h1><b>Aucun titre de film choisi");
    EXPECT_EQ(RatingBadge(film), "3 étoiles");
    film.rating = 1;
    EXPECT_EQ(RatingBadge(film), "1 étoile");
    // Covers the whole test from the preparation of the store on: loading the language file raised
    // no message either.
    EXPECT_TRUE(messages.empty());
}

} // namespace

namespace {

// Film data that looks like markup enters every text escaped: no "<" of the data is left
// for a markup reader, and unescaping gives the data back.
TEST_F(FilmTexts, DataIsEscapedWhereItEntersMarkup)
{
    // The values contain tags that the texts themselves use, such as <red>, <b> and <h1>, so
    // unescaped data would really act as markup.
    film.number = "<7>";
    film.title = "Alien <Director's Cut>";
    film.lentTo = "<red>Anna";
    film.description = "<img99> und <link>";
    const uint32_t odd = InsertPerson("<b>Regie", kRoleDirector);
    film.personIds.push_back(odd);
    film.genreIds.push_back(InsertGroup(kKindGenre, "<h1>Genre"));
    // The new person and genre are only in the store so far; the film's texts take names from the
    // loaded lists.
    TheGroupList().LoadGroups();
    ThePersonList().LoadPersons();

    // The tag-like piece of each value. For the title that is the part after "Alien ".
    const std::vector<std::string> data = {"<7>",    "<Director's Cut>", "<red>Anna", "<img99>",
                                           "<link>", "<b>Regie",         "<h1>Genre"};
    auto expectEscaped = [&](const std::string& text) {
        for (const std::string& piece : data)
            EXPECT_EQ(text.find(piece), std::string::npos) << text;
    };
    // Collects all texts in unescaped form. The bar between them prevents a piece from seeming to
    // appear where two texts meet.
    std::string all;
    for (int kind = 0; kind < kFilmColumnCount; ++kind) {
        for (TextForm form : {TextForm::List, TextForm::Card}) {
            const std::string text = FilmFieldText(film, kind, form);
            expectEscaped(text);
            all += UnescapeMarkup(text) + "|";
        }
    }
    for (const DetailsLine& line : FilmDetailsLines(film)) {
        expectEscaped(line.text);
        all += UnescapeMarkup(line.text) + "|";
    }
    expectEscaped(FilmDetailsHeading(&film));
    expectEscaped(FilmDetailsDescription(film));
    all += UnescapeMarkup(FilmDetailsHeading(&film) + FilmDetailsDescription(film));
    // The counterpart of the first check: a text that dropped the data instead of escaping it
    // would pass there but fail here.
    for (const std::string& piece : data)
        EXPECT_NE(all.find(piece), std::string::npos) << piece;

    EXPECT_EQ(FilmFieldText(film, FilmColumn::Title, TextForm::List), EscapeMarkup(film.title));
    // Only the "<" is replaced; the ">" stays as it is.
    EXPECT_EQ(FilmDetailsHeading(&film), "<h1><b>Alien " + std::string(kLiteralLessThan) + "Director's Cut>");
    // The name lists are plain text.
    EXPECT_NE(FilmDirectors(film).find("<b>Regie"), std::string::npos);
}

TEST_F(FilmTexts, CardLineBoundsHoldWhileNoNameBreaksLines)
{
    // Counts lines as a reader sees them: none for an empty text, otherwise one more than the line
    // feeds. "Wilde\nErd\nbeeren" gives 3.
    auto lines = [](const std::string& text) {
        return text.empty() ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    };
    Film bare; // no title, number, names or lending
    Film broken = film;
    broken.number = "A\n7";
    broken.title = "Wilde\nErd\nbeeren";
    broken.lentTo = "Anna\nLind";
    // Has a borrower but no date, so its lending text is empty.
    Film returned = film;
    returned.lentDate = Date();
    // The bounds hold only while no loaded name contains a line feed, so this is checked before
    // they are used.
    ASSERT_FALSE(CardTextsMayBreakLines());
    for (const Film* f : {&film, &bare, &broken, &returned}) {
        // Runs one step past the columns at both ends, to cover kinds that have no text.
        for (int kind = -1; kind <= kFilmColumnCount; ++kind) {
            const int actual = lines(FilmFieldText(*f, kind, TextForm::Card));
            // A bound may be too high but never too low.
            EXPECT_GE(CardFieldLineBound(*f, kind), actual) << f->title << ", kind " << kind;
            // Tight for the texts that hold the film's own line feeds.
            if (kind == 0 || kind == 1 || kind == 10)
                EXPECT_EQ(CardFieldLineBound(*f, kind), actual) << f->title << ", kind " << kind;
        }
    }

    // A name with a line feed, of a person or of a master-data entry, voids the bounds.
    InsertPerson("Max\nOphüls", kRoleDirector);
    ThePersonList().LoadPersons();
    EXPECT_TRUE(CardTextsMayBreakLines());
    // The answer depends on the loaded lists and not on the store, where this person still exists.
    // With the list cleared, the last check can only be met by the genre.
    ThePersonList().Clear();
    EXPECT_FALSE(CardTextsMayBreakLines());
    InsertGroup(kKindGenre, "Film\nnoir");
    TheGroupList().LoadGroups();
    EXPECT_TRUE(CardTextsMayBreakLines());
}

TEST(MarkupEscape, RoundTrip)
{
    for (const std::string text : {"", "A < B", "<<>>", "kein Tag", "Ä<ö", "<"}) {
        const std::string escaped = EscapeMarkup(text);
        // Without any "<" left, a markup reader finds no tag in the data.
        EXPECT_EQ(escaped.find('<'), std::string::npos) << text;
        EXPECT_EQ(UnescapeMarkup(escaped), text);
    }
    // A message printed as a plain line (tools, no window) shows the data as written.
    EXPECT_EQ(MarkupToPlainLine("<h1>Dateifehler</h1><br>" + EscapeMarkup("/tmp/<b>/x")),
              "Dateifehler: /tmp/<b>/x");
    // A heading does not run into the text after it.
    EXPECT_EQ(MarkupToPlainLine("<h1>Der Eintrag ist zu lang</h1><br><br>Der Eintrag kann nicht gespeichert werden."),
              "Der Eintrag ist zu lang: Der Eintrag kann nicht gespeichert werden.");
    // A heading that already ends in an exclamation mark is followed by a space only, not by the
    // colon used above.
    EXPECT_EQ(MarkupToPlainLine("<h1>Fertig!</h1>Weiter"), "Fertig! Weiter");
}

} // namespace
