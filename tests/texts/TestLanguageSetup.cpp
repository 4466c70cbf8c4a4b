/*
 * Checks how the interface gets its language: reading a language file into the shared table,
 * translating texts, formats and menus through it, and choosing language and date format from the
 * profile or, where a value is missing, from the system's locale. Language, table, date format and
 * message sink are process-wide, so the fixtures set them up and a common base class resets them
 * after the test. Tests without a fixture rely on that reset. Small files written to a temporary
 * folder cover the rules, and the last fixture runs the same lookups on the shipped file.
 */
#include "platform/Date.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "support/TempFolder.h"
#include "texts/Language.h"
#include "texts/Menu.h"
#include "texts/Texts.h"

#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

// GoogleTest finds this overload by argument-dependent lookup, so it stands in the global
// namespace with LocaleProposal and not in the unnamed one below. Without it a failed comparison
// of proposals would print raw bytes.
void PrintTo(const LocaleProposal& p, std::ostream* out)
{
    *out << "{language " << p.language << ", date format " << p.dateFormat << ", scale " << p.ratingSystem
         << ", database " << p.database << "}";
}

namespace {

// Leaves the process-wide language state as German with an empty table.
class LanguageStateTest : public ::testing::Test
{
protected:
    // Runs after a failed ASSERT too. The sink that LoadLanguageTest installs captures its
    // fixture, so it has to be dropped before another test can send a message.
    ~LanguageStateTest() override
    {
        SetCurrentLanguage(kGerman);
        TheLanguageTable().Clear();
        SetDateFormat(0);
        SetMessageSink({});
    }
    // Also the working directory for the length of the test, so the bare name "lang.ini" in the
    // SetUp methods refers to the file written here.
    TempFolder folder;
};

// ---- LoadText and FormatText ----

class LoadTextTest : public LanguageStateTest
{
protected:
    // Pieces of an item line are separated by tabs and stand in the order of the language numbers:
    // German, Dutch, English, French. Two tabs in a row leave a language empty, so the first line
    // has no English. The last line ends after Dutch and so has no French piece.
    void SetUp() override
    {
        TempFolder::write(folder.file("lang.ini"), "utf8=1\n"
                                                   "item=Abenteuer\tAvontuur\t\tAventure (test)\n"
                                                   "item=%d Sterne\t\t\t%d étoiles\n"
                                                   "item=Alle Filme\tAlle films\n");
        ASSERT_TRUE(LoadLanguageFile("lang.ini", ""));
    }
};

TEST_F(LoadTextTest, TranslatesIntoTheCurrentLanguage)
{
    SetCurrentLanguage(kFrench);
    EXPECT_EQ(LoadText(4112), "Aventure (test)");
    // The table is searched with the German format "%d Sterne", before the number goes in; a
    // search for "4 Sterne" would find nothing.
    EXPECT_EQ(FormatText(136, 4), "4 étoiles");
    EXPECT_EQ(LoadText(132), "Alle Filme"); // no French piece
    EXPECT_EQ(LoadText(4113), "Action");    // not in the file
    EXPECT_EQ(LoadText(1), "");             // no such text

    SetCurrentLanguage(kDutch);
    EXPECT_EQ(LoadText(4112), "Avontuur");
    EXPECT_EQ(LoadText(132), "Alle films");
}

// Formats come from translations as well: widths and precisions are capped at 255, so
// that no text can ask for a field of a billion characters.
TEST(FormatPrintf, FlagsWidthsAndTheirCap)
{
    // A width of 999999999999 becomes 255, so 7 is printed after 254 blanks; the precision of 1.0
    // is cut to 255 zeros in the same way. A missing argument prints as nothing, "%.s" has
    // precision 0 and prints nothing, and an unknown conversion or a lone "%" at the end stays as
    // text. No language is set here: the decimal commas need German to be current, as the fixtures
    // leave it.
    const struct
    {
        const char* format;
        std::vector<TextArg> args;
        std::string expected;
    } cases[] = {
        {"%d Sterne", {4}, "4 Sterne"},
        // German interface: the decimal comma.
        {"%05d|%-4s|%x|%.2f|%%", {42, "ab", 255u, 2.5}, "00042|ab  |ff|2,50|%"},
        {"%s und %s", {"eins"}, "eins und "},
        {"%999999999d", {7}, std::string(254, ' ') + "7"},
        {"%.999999999f", {1.0}, "1," + std::string(255, '0')},
        {"%-99999999999999999999999s|", {"x"}, "x" + std::string(254, ' ') + "|"},
        {"%.s|%q|%", {"weg"}, "|%q|%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPrintf(c.format, c.args), c.expected) << c.format;
}

TEST_F(LoadTextTest, GermanWhenGermanOrNothingLoaded)
{
    SetCurrentLanguage(kGerman);
    EXPECT_EQ(LoadText(4112), "Abenteuer");
    EXPECT_EQ(FormatText(136, 4), "4 Sterne");

    // French stays selected, so the German text below comes from the emptied table alone.
    SetCurrentLanguage(kFrench);
    TheLanguageTable().Clear();
    EXPECT_EQ(LoadText(4112), "Abenteuer");
}

TEST_F(LoadTextTest, CurrentLanguageTakesOnly0To6)
{
    SetCurrentLanguage(kFrench);
    // Values outside the range are ignored, not clamped: a clamp would turn -1 into 0 and leave
    // German selected.
    SetCurrentLanguage(7);
    SetCurrentLanguage(-1);
    EXPECT_EQ(CurrentLanguage(), kFrench);
    EXPECT_EQ(LanguageCode(), "fr");
}

TEST(LanguageCode, ByIndex)
{
    // English has the code "com", not "en". A number outside 0 to 6 gives "de" here, unlike in
    // SetCurrentLanguage, which keeps the language it had.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "de"}, {1, "nl"}, {2, "com"}, {3, "fr"}, {4, "es"}, {5, "it"}, {6, "pl"}, {7, "de"}, {-1, "de"},
    };
    for (const auto& [language, code] : cases)
        EXPECT_EQ(LanguageCode(language), code) << language;
}

TEST(LanguageAvailability, LibraryDefaultsAndStartUpChoice)
{
    // A table of its own, so the switches below do not change the shared one that other tests use.
    LanguageTable table;
    EXPECT_TRUE(table.IsAvailable(kGerman));
    EXPECT_TRUE(table.IsAvailable(kDutch));
    EXPECT_TRUE(table.IsAvailable(kEnglish));
    EXPECT_TRUE(table.IsAvailable(kFrench));
    // The casts give the braced list a single element type, without which the loop could not
    // deduce it.
    for (int language : {int(kSpanish), int(kItalian), int(kPolish), 7, -1})
        EXPECT_FALSE(table.IsAvailable(language)) << language;

    // What start-up does for this program.
    table.SetAvailable(kDutch, false);
    table.SetAvailable(kFrench, true);
    table.SetAvailable(kEnglish, false);
    // No language has the number 9; the call must leave the settings checked below as they are.
    table.SetAvailable(9, true);
    EXPECT_TRUE(table.IsAvailable(kGerman));
    EXPECT_FALSE(table.IsAvailable(kDutch));
    EXPECT_FALSE(table.IsAvailable(kEnglish));
    EXPECT_TRUE(table.IsAvailable(kFrench));
}

// ---- Menus ----

class TranslateMenuTest : public LanguageStateTest
{
protected:
    // "Als CSV" has no line and must therefore stay German. "Hinweis" does have one, so where it
    // stays German in the menu, the kind of item is the reason and not a missing translation.
    void SetUp() override
    {
        TempFolder::write(folder.file("lang.ini"), "utf8=1\n"
                                                   "item=&Datei\t\t\t&Fichier\n"
                                                   "item=&Öffnen\t\t\t&Ouvrir\n"
                                                   "item=Export\t\t\tExportation\n"
                                                   "item=Als PDF\t\t\tEn PDF\n"
                                                   "item=Hinweis\t\t\tRemarque\n");
        ASSERT_TRUE(LoadLanguageFile("lang.ini", ""));
    }
    // The braces hold command number, text, children and separator flag. "&Datei" contains a
    // command, a separator and the nested popup "Export"; beside it stand two entries "Hinweis", a
    // plain label without command or children and a separator that carries a text.
    static std::vector<MenuItem> Menu()
    {
        MenuItem exportPopup{0, "Export", {{32900, "Als PDF", {}, false}, {32901, "Als CSV", {}, false}}, false};
        MenuItem file{0, "&Datei", {{32780, "&Öffnen", {}, false}, {0, "", {}, true}, exportPopup}, false};
        return {file, {0, "Hinweis", {}, false}, {0, "Hinweis", {}, true}};
    }
};

TEST_F(TranslateMenuTest, ItemsAndPopupsAtEveryLevel)
{
    SetCurrentLanguage(kFrench);
    std::vector<MenuItem> menu = Menu();
    TranslateMenu(menu);
    EXPECT_EQ(menu[0].text, "&Fichier");
    EXPECT_EQ(menu[0].children[0].text, "&Ouvrir");
    EXPECT_EQ(menu[0].children[1].text, "");
    EXPECT_EQ(menu[0].children[2].text, "Exportation");
    EXPECT_EQ(menu[0].children[2].children[0].text, "En PDF");
    EXPECT_EQ(menu[0].children[2].children[1].text, "Als CSV");
    // Neither a command nor a popup: a plain label stays; so does a separator.
    EXPECT_EQ(menu[1].text, "Hinweis");
    EXPECT_EQ(menu[2].text, "Hinweis");
    // Translating replaces texts only: the command number that identifies the item must survive.
    EXPECT_EQ(menu[0].children[0].command, 32780);
}

TEST_F(TranslateMenuTest, UnchangedForGermanOrWithoutTable)
{
    const std::vector<MenuItem> original = Menu();
    std::vector<MenuItem> menu = original;
    SetCurrentLanguage(kGerman);
    TranslateMenu(menu);
    EXPECT_EQ(menu[0].children[0].text, "&Öffnen");

    // The first call left the menu in German, so the same vector can serve for the second case:
    // French selected, but nothing loaded.
    SetCurrentLanguage(kFrench);
    TheLanguageTable().Clear();
    TranslateMenu(menu);
    EXPECT_EQ(menu[0].text, "&Datei");
    EXPECT_EQ(menu[0].children[2].children[0].text, "Als PDF");
}

// ---- DetectLocale ----

TEST(DetectLocale, DateFormatFromShortPattern)
{
    // Year first gives 5 with either separator. Month first gives 3 with "/" and 4 with "-"; day
    // first gives 0 with ".", 1 with "-" and 2 with "/". In "d/M-yy" the two separators differ and
    // the first one decides, hence 2. Patterns that fit none of these, such as "MM.dd.yyyy", or
    // that lack a part, such as "M/d", fall back to 0.
    const std::vector<std::pair<std::string, int>> cases = {
        {"yyyy-MM-dd", 5}, {"YY/MM/dd", 5},   {"MM/dd/yyyy", 3}, {"M/d/yy", 3},      {"M-d-yy", 4},
        {"MM.dd.yyyy", 0}, {"dd.MM.yyyy", 0}, {"dd/MM/yyyy", 2}, {"d-M-yy", 1},      {"d/M-yy", 2},
        {"dd MMM yyyy", 0}, {"y/M", 0},       {"M/d", 0},        {"", 0},            {"d. M. yyyy", 0},
    };
    for (const auto& [pattern, format] : cases)
        EXPECT_EQ(DetectLocale(pattern, "de").dateFormat, format) << pattern;
}

TEST(DetectLocale, LanguageFromCode)
{
    // Case does not matter, but the code must match as a whole: "fra" is not taken for "fr".
    // Spanish, Italian and Polish have numbers of their own, yet detection proposes English for
    // them, as it does for unknown codes.
    const std::vector<std::pair<std::string, int>> cases = {
        {"de", 0}, {"nl", 1}, {"en", 2}, {"fr", 3}, {"es", 2}, {"it", 2}, {"pl", 2},
        {"FR", 3}, {"En", 2}, {"ru", 2}, {"", 2},   {"C", 2},  {"fra", 2}, {"DE", 0},
    };
    for (const auto& [code, language] : cases)
        EXPECT_EQ(DetectLocale("dd.MM.yyyy", code).language, language) << code;
}

TEST(DetectLocale, FromLocaleVariables)
{
    struct Case
    {
        // In braces: LC_ALL, LC_MESSAGES, LC_TIME, LANG.
        LocaleVariables variables;
        LocaleProposal expected; // language, date format, rating scale, database
    };
    // Language and date format can come from different variables. With LC_MESSAGES nl_NL and LANG
    // de_DE, language 1, scale 1 and database 2 are the Dutch values, while date format 0 is the
    // German one. The country counts for the date as well: nl_NL gives 1, nl_BE gives 2.
    const std::vector<Case> cases = {
        {{"", "", "", "de_DE.UTF-8"}, {kGerman, 0, 0, 0}},
        {{"", "", "", "fr_FR.UTF-8"}, {kFrench, 2, 3, 1}},
        {{"", "", "", "nl_NL.UTF-8"}, {kDutch, 1, 1, 2}},
        {{"", "", "", "en_US.UTF-8"}, {kEnglish, 3, 2, 2}},
        {{"", "", "", "en_GB.UTF-8"}, {kEnglish, 2, 2, 2}},
        // Languages without a complete translation get English; the country keeps its scale.
        {{"", "", "", "es_ES.UTF-8"}, {kEnglish, 2, 4, 2}},
        {{"", "", "", "it_IT.UTF-8"}, {kEnglish, 2, 2, 2}},
        // Belgium has no scale here: the language's.
        {{"", "", "", "fr_BE.UTF-8@euro"}, {kFrench, 2, 3, 1}},
        {{"", "", "", "nl_BE"}, {kDutch, 2, 1, 2}},
        {{"", "", "", "de_AT.UTF-8"}, {kGerman, 0, 0, 0}},
        // LC_ALL before LC_MESSAGES before LANG; the date from LC_ALL, LC_TIME, LANG.
        {{"fr_FR.UTF-8", "nl_NL.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"}, {kFrench, 2, 3, 1}},
        {{"", "nl_NL.UTF-8", "", "de_DE.UTF-8"}, {kDutch, 0, 1, 2}},
        {{"", "en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}, {kEnglish, 0, 2, 2}},
        // No locale, or none with a language: English with ISO dates.
        {{"", "", "", ""}, {kEnglish, 5, 2, 2}},
        {{"", "", "", "C.UTF-8"}, {kEnglish, 5, 2, 2}},
        {{"POSIX", "", "", "de_DE.UTF-8"}, {kEnglish, 5, 2, 2}},
        {{"", "", "", "de"}, {kGerman, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const LocaleVariables& v = c.variables;
        EXPECT_EQ(ProposeFromLocale(v), c.expected)
            << "LC_ALL=" << v.all << " LC_MESSAGES=" << v.messages << " LC_TIME=" << v.time << " LANG=" << v.lang;
    }
}

TEST(DetectLocale, LocaleNamesALanguage)
{
    // The first variable that is set decides, even if it names no language: "POSIX" in LC_ALL or
    // "C" in LC_MESSAGES hides a usable LANG. LC_TIME does not count, so de_DE there changes
    // nothing.
    const std::pair<LocaleVariables, bool> cases[] = {
        {{"", "", "", ""}, false},          {{"", "", "", "C.UTF-8"}, false},      {{"POSIX", "", "", "de_DE"}, false},
        {{"", "", "", "de_DE.UTF-8"}, true}, {{"", "C", "", "fr_FR"}, false},      {{"", "", "de_DE", "C"}, false},
        {{"", "en_GB", "", "C"}, true},
    };
    for (const auto& [v, named] : cases)
        EXPECT_EQ(LocaleNamesLanguage(v), named) << v.all << "|" << v.messages << "|" << v.time << "|" << v.lang;
}

// ---- LoadLanguage ----

// Each test gets an empty profile folder and starts from German, date format 0.
class LoadLanguageTest : public LanguageStateTest
{
protected:
    // The profile is found through XDG_CONFIG_HOME, so pointing the variable at an empty folder
    // gives the test an empty profile. The sink collects messages and answers IDOK at once, so no
    // dialog waits for a user. In the file, "Action" has five tabs before its next piece, which
    // puts "Azione" at number 5, Italian.
    LoadLanguageTest()
    {
        if (const char* old = getenv("XDG_CONFIG_HOME"))
            oldConfigHome = old;
        setenv("XDG_CONFIG_HOME", profile.path().toLocal8Bit().constData(), 1);
        SetMessageSink([this](const std::string& markup, unsigned) {
            messages.push_back(markup);
            return IDOK;
        });
        TempFolder::write(folder.file(kLanguageFileName), "utf8=1\n"
                                                          "item=Abenteuer\tAvontuur\t\tAventure\n"
                                                          "item=Action\t\t\t\t\tAzione\n");
    }
    // A variable that was not set before is removed again, since an empty value is not the same as
    // none; the optional keeps the two apart.
    ~LoadLanguageTest() override
    {
        if (oldConfigHome)
            setenv("XDG_CONFIG_HOME", oldConfigHome->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    // Brings the process to a known language and date format.
    void StartFrom(int language, int dateFormat)
    {
        // Both values are stored first, so LoadLanguage has nothing to detect and takes over
        // exactly these. Messages from this step are dropped, leaving only what the test itself
        // causes. A failed ASSERT here ends this helper, not the test that called it.
        SetProfile(language, dateFormat);
        LoadLanguage(kLanguageFileName, folder.path(), NoDetection());
        ASSERT_EQ(CurrentLanguage(), language);
        ASSERT_EQ(GetDateFormat(), dateFormat);
        messages.clear();
    }
    static void SetProfile(int language, int dateFormat)
    {
        WriteProfileInt(kProfileSection, kProfileLanguage, language);
        WriteProfileInt(kProfileSection, kProfileDateFormat, dateFormat);
    }
    // The default of -100 is stored by no test, so a missing entry cannot pass for a real value.
    static int Profile(const char* entry) { return GetProfileInt(kProfileSection, entry, -100); }
    // For calls that should find both values in the profile. If the source is asked after all, the
    // counter shows it, and so do Polish and format 4, which no test using it expects.
    LocaleSource NoDetection()
    {
        return [this] {
            ++detections;
            return LocaleProposal{kPolish, 4};
        };
    }
    // The proposal is copied into the function, so a temporary can be passed. Both kinds of source
    // hold the fixture's address and must not outlive the test.
    LocaleSource Detects(LocaleProposal proposal)
    {
        return [this, proposal] {
            ++detections;
            return proposal;
        };
    }

    QTemporaryDir profile;
    std::optional<std::string> oldConfigHome;
    std::vector<std::string> messages;
    int detections = 0;
};

TEST_F(LoadLanguageTest, FirstStartStoresTheDetectedValues)
{
    // LoadLanguage reports a change against the state of the process, so that state is made known
    // first. Only then does the variable move to a second, empty folder, which makes the next call
    // a first start.
    StartFrom(kGerman, 0);
    QTemporaryDir emptyProfile;
    setenv("XDG_CONFIG_HOME", emptyProfile.path().toLocal8Bit().constData(), 1);

    EXPECT_TRUE(LoadLanguage(kLanguageFileName, folder.path(), Detects({kItalian, 3})));
    EXPECT_EQ(detections, 1);
    EXPECT_EQ(Profile(kProfileLanguage), kItalian);
    EXPECT_EQ(Profile(kProfileDateFormat), 3);
    EXPECT_EQ(CurrentLanguage(), kItalian);
    EXPECT_EQ(LanguageCode(), "it");
    EXPECT_EQ(GetDateFormat(), 3);
    EXPECT_EQ(GetDateFormat(), 3);
    EXPECT_TRUE(messages.empty());
    // The file is loaded; a text without an Italian piece stays German.
    EXPECT_EQ(LoadText(4113), "Azione");
    EXPECT_EQ(LoadText(4112), "Abenteuer");

    // The next start takes the stored values and asks the system no more.
    EXPECT_FALSE(LoadLanguage(kLanguageFileName, folder.path(), Detects({kFrench, 5})));
    EXPECT_EQ(detections, 1);
    EXPECT_EQ(CurrentLanguage(), kItalian);
}

TEST_F(LoadLanguageTest, OnlyTheMissingValueIsDetected)
{
    StartFrom(kGerman, 0);
    QTemporaryDir emptyProfile;
    setenv("XDG_CONFIG_HOME", emptyProfile.path().toLocal8Bit().constData(), 1);
    // Written after the variable was moved, so it lands in the new profile: the language is there
    // and the date format is missing. Of the proposal below, Dutch must be ignored and format 2
    // used and stored.
    WriteProfileInt(kProfileSection, kProfileLanguage, kFrench);

    EXPECT_TRUE(LoadLanguage(kLanguageFileName, folder.path(), Detects({kDutch, 2})));
    EXPECT_EQ(CurrentLanguage(), kFrench);
    EXPECT_EQ(GetDateFormat(), 2);
    EXPECT_EQ(Profile(kProfileLanguage), kFrench);
    EXPECT_EQ(Profile(kProfileDateFormat), 2);
    EXPECT_EQ(LoadText(4112), "Aventure");
}

TEST_F(LoadLanguageTest, ReportsWhatChanged)
{
    struct Case
    {
        // The "from" pair is what the process has when LoadLanguage is called; language and format
        // are what the profile holds by then. The result is true if either differs.
        const char* name;
        int fromLanguage, fromFormat, language, format;
        bool changed;
    };
    const std::vector<Case> cases = {
        {"nothing", kFrench, 2, kFrench, 2, false},
        {"language", kGerman, 2, kFrench, 2, true},
        {"date format", kFrench, 2, kFrench, 5, true},
        {"both", kFrench, 0, kGerman, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets both process and profile anew for each case; otherwise a case would start from
        // where the one before it ended. SetProfile must follow, as StartFrom overwrites the
        // stored values.
        StartFrom(c.fromLanguage, c.fromFormat);
        SetProfile(c.language, c.format);
        EXPECT_EQ(LoadLanguage(kLanguageFileName, folder.path(), NoDetection()), c.changed);
        EXPECT_EQ(CurrentLanguage(), c.language);
        EXPECT_EQ(GetDateFormat(), c.format);
    }
    // Holds for the StartFrom calls too, because their sources use the same counter.
    EXPECT_EQ(detections, 0);
}

TEST_F(LoadLanguageTest, GermanNeedsNoFile)
{
    StartFrom(kFrench, 0);
    ASSERT_EQ(LoadText(4112), "Aventure");
    // With the file gone, the load below can only succeed without messages if German does not read
    // it. The French table checked above must also be emptied, so that no old translations remain.
    std::remove(folder.file(kLanguageFileName).c_str());
    SetProfile(kGerman, 0);
    EXPECT_TRUE(LoadLanguage(kLanguageFileName, folder.path(), NoDetection()));
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(TheLanguageTable().IsLoaded());
    EXPECT_EQ(LoadText(4112), "Abenteuer");
}

TEST_F(LoadLanguageTest, ValueAbove6KeepsTheLanguage)
{
    for (int from : {int(kGerman), int(kFrench)}) {
        SCOPED_TRACE(from);
        StartFrom(from, 0);
        SetProfile(9, 0);
        // 9 names no language, so the current one stays and nothing counts as changed. The stored
        // 9 is not corrected either, and when French was current its table still translates.
        EXPECT_FALSE(LoadLanguage(kLanguageFileName, folder.path(), NoDetection()));
        EXPECT_EQ(CurrentLanguage(), from);
        EXPECT_EQ(Profile(kProfileLanguage), 9);
        EXPECT_EQ(LoadText(4112), from == kFrench ? "Aventure" : "Abenteuer");
    }
}

TEST_F(LoadLanguageTest, DateFormatOutside0To5CountsAs0)
{
    // Starting from 3 makes the fall to 0 a change, which the returned true reports; from 0 the
    // result would be false.
    StartFrom(kGerman, 3);
    SetProfile(kGerman, 6);
    EXPECT_TRUE(LoadLanguage(kLanguageFileName, folder.path(), NoDetection()));
    EXPECT_EQ(GetDateFormat(), 0);
    EXPECT_EQ(GetDateFormat(), 0);
}

TEST_F(LoadLanguageTest, MissingFileFallsBackToGerman)
{
    StartFrom(kFrench, 0);
    std::remove(folder.file(kLanguageFileName).c_str());
    SetProfile(kFrench, 0);

    std::string error;
    // True, because the language went from French to German although the load failed.
    EXPECT_TRUE(LoadLanguage(kLanguageFileName, folder.path(), NoDetection(), &error));
    EXPECT_EQ(CurrentLanguage(), kGerman);
    EXPECT_EQ(LanguageCode(), "de");
    EXPECT_EQ(LoadText(4112), "Abenteuer");
    // The caller shows why; nothing is shown from here.
    EXPECT_TRUE(messages.empty());
    EXPECT_NE(error.find("<h1>Dateifehler</h1>"), std::string::npos);
    EXPECT_NE(error.find(folder.path() + kLanguageFileName), std::string::npos);
    // The choice stays in the profile for the day the file is back.
    EXPECT_EQ(Profile(kProfileLanguage), kFrench);
}

// ---- The interface text file shipped with the program ----

class ShippedLanguageFile : public LanguageStateTest
{
protected:
    void SetUp() override
    {
        // The working directory is the fixture's temporary folder, so the shipped file is reached
        // through the path of the source folder.
        ASSERT_TRUE(LoadLanguageFile(std::string(FLIMO_SOURCE_DIR) + "/resources/lang_flm3.ini", ""));
    }
};

TEST_F(ShippedLanguageFile, FrenchTexts)
{
    SetCurrentLanguage(kFrench);
    EXPECT_EQ(LoadText(4112), "Aventure");
    EXPECT_EQ(LoadText(4126), "Comédie");
    EXPECT_EQ(LoadText(146), "Nouveau film");
    EXPECT_EQ(LoadText(32775), "Ajouter un nouveau film\nNouveau");
    EXPECT_EQ(FormatText(136, 3), "3 étoiles");
    // "E" and "P" fill the two places of the format in order, which shows where each argument ends
    // up in the French text.
    EXPECT_EQ(FormatText(29022, "E", "P"),
              "<h1>Erreur de fichier</h1><br><br>Une erreur s'est produite lors de l'accès au fichier :<br>E<br><br>P");
}

TEST_F(ShippedLanguageFile, EveryCoveredTextHasAFrenchTranslation)
{
    std::ifstream de(std::string(FLIMO_SOURCE_DIR) + "/resources/strings/de.txt");
    ASSERT_TRUE(de.good());
    std::vector<int> numbers;
    // Only lines that begin with a digit carry a text number; atoi reads it and stops at the first
    // character that is no digit.
    for (std::string line; std::getline(de, line);)
        if (!line.empty() && line[0] >= '0' && line[0] <= '9')
            numbers.push_back(std::atoi(line.c_str()));
    ASSERT_FALSE(numbers.empty());

    const LanguageTable& table = TheLanguageTable();
    int covered = 0;
    for (int number : numbers) {
        // German has to be current here, because Find searches by the German text. Left in French
        // from the round before, LoadText would return a translation, which is no key.
        SetCurrentLanguage(kGerman);
        const std::string german = LoadText(number);
        const int k = table.Find(german);
        if (k < 0) {
            // Texts of the original table may lack a translation; the own ones from 61000
            // on always bring their French line.
            EXPECT_LT(number, 61000) << german;
            continue;
        }
        ++covered;
        SetCurrentLanguage(kFrench);
        SCOPED_TRACE(number);
        EXPECT_FALSE(table.Entry(kFrench, k).empty()) << german;
        EXPECT_EQ(LoadText(number), table.Entry(kFrench, k));
    }
    // Without this check the test would pass even if no text were found in the table and the loop
    // compared nothing.
    EXPECT_GT(covered, 0);
}

// The keyed lookup gives what the rule says: the first entry equal without regard to case.
TEST_F(ShippedLanguageFile, LookupMatchesTheFirstEqualEntry)
{
    // The expected result comes from a plain search through all entries. It stops at the first
    // match, so of several entries that differ only in case the lowest index counts.
    const LanguageTable& table = TheLanguageTable();
    std::vector<QString> german;
    for (size_t k = 0; k < table.Size(); ++k)
        german.push_back(QString::fromStdString(table.Entry(kGerman, static_cast<int>(k))));
    for (size_t k = 0; k < table.Size(); ++k) {
        for (const QString& query : {german[k].toUpper(), german[k].toLower()}) {
            int first = -1;
            for (size_t j = 0; j < german.size() && first < 0; ++j)
                if (german[j].compare(query, Qt::CaseInsensitive) == 0)
                    first = static_cast<int>(j);
            const std::string q = query.toStdString();
            // first can be -1: upper case turns "ß" into "SS", which no longer compares equal to
            // the entry. Translate must then return the query unchanged, in the case it was asked
            // in, and the same holds where the French piece is empty.
            const std::string& french = table.Entry(kFrench, first);
            EXPECT_EQ(table.Translate(q, kFrench), first < 0 || french.empty() ? q : french) << q;
        }
    }
}

} // namespace

namespace {

// A language file that cannot be read as one: the program runs on, in German where the
// file gives nothing, and never crashes.
TEST_F(LoadLanguageTest, UnreadableFileGivesGermanTexts)
{
    const struct
    {
        const char* what;
        // The garbage case gives its length because its first byte is zero: built from the literal
        // alone, the string would be empty and count as the folder case.
        std::string bytes; // empty: a folder in the file's place
    } cases[] = {
        {"folder", ""},
        {"binary garbage", std::string("\x00\xff\xfe\x00\x00\xd8garbage=\x01#\x02\n\xff", 17)},
        {"UTF-16 mark without text", "\xff\xfe"},
        {"item lines without pieces", "item=\nitem=#\nitem=\t\t\t\nutf8=x\n"},
        {"endless line", std::string(2'000'000, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the valid file of the fixture in the first round and the folder or file of the
        // case before in later ones; a file could not be written where a folder still stands.
        std::filesystem::remove_all(folder.file(kLanguageFileName));
        if (c.bytes.empty())
            std::filesystem::create_directory(folder.file(kLanguageFileName));
        else
            TempFolder::write(folder.file(kLanguageFileName), c.bytes);
        SetProfile(kFrench, 0);
        // The result is not checked: such a file may make the language fall back to German or
        // leave French selected with nothing to translate. The checks below accept both and insist
        // on the German text.
        LoadLanguage(kLanguageFileName, folder.path(), NoDetection());
        EXPECT_EQ(LoadText(4112), "Abenteuer");
        EXPECT_EQ(Translate("Abenteuer", CurrentLanguage()), "Abenteuer");
        EXPECT_GE(CurrentLanguage(), kGerman);
        EXPECT_LE(CurrentLanguage(), kFrench);
    }
}

} // namespace
