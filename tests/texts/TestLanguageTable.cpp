/*
 * Checks how LanguageTable reads language files and answers lookups, by writing small files byte
 * for byte into a temporary folder and loading them. The newest TempFolder is the working
 * directory, so a bare "lang.ini" with an empty program folder is found there, and the folder must
 * exist before the load. FileCase rows each run one lookup through a shared test body, while the
 * fixture keeps one table for several lookups. The remaining tests hold CaseFoldKey against
 * EqualsNoCase and check the folder search order and the error for a missing file.
 */
#include "platform/Messages.h"
#include "platform/TextCodec.h"
#include "support/TempFolder.h"
#include "texts/Language.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Starts with the byte-order mark FF FE, then writes each UTF-16 code unit low byte first: "ö"
// (U+00F6) becomes F6 00. The zero bytes survive because they are appended one char at a time.
std::string Utf16Le(const std::string& utf8)
{
    const QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::string out = "\xFF\xFE";
    for (QChar c : s) {
        out += static_cast<char>(c.unicode() & 0xFF);
        out += static_cast<char>(c.unicode() >> 8);
    }
    return out;
}

// One language file and the translation of one text from it.
struct FileCase
{
    // Becomes the last part of the test's name, so it must be unique among the rows and hold
    // nothing but letters, digits and underscores.
    const char* name;
    // A row given as a plain literal ends at its first zero byte; UTF-16 content has to come from
    // Utf16Le, whose std::string carries its length.
    std::string bytes;
    std::string german;
    // Position of the wanted piece in the item line, counted from 0 for the German text, so 3 is
    // the fourth piece.
    int language;
    // Equals the german field, in the spelling given there, where no translation should be found.
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in FileCase's namespace;
// otherwise failures would print the struct's raw bytes.
void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

class LanguageFileRules : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(LanguageFileRules, Translates)
{
    const FileCase& c = GetParam();
    TempFolder folder;
    TempFolder::write(folder.file("lang.ini"), c.bytes);
    LanguageTable table;
    ASSERT_TRUE(table.LoadFile("lang.ini", ""));
    EXPECT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.Translate(c.german, c.language), c.expected);
}

// The literals are split after \xDF because a hex escape takes in all hex digits that follow, and
// the "e" of "Größe" is one. In NoReferencesIn8Bit the "#" inside "&#231;" ends the fourth piece,
// which leaves "Fran&".
INSTANTIATE_TEST_SUITE_P(
    Items, LanguageFileRules,
    ::testing::Values(
        // 8-bit files: pieces at "#", Windows-1252 bytes read as such, tabs are text.
        FileCase{"Cp1252Hash", "[Language]\r\nitem=Gr\xF6\xDF" "e#Grootte#Size#Taille \x96 XL\r\n", "Größe", 3,
                 "Taille – XL"},
        FileCase{"Cp1252SecondLanguage", "item=Gr\xF6\xDF" "e#Grootte#Size#Taille\n", "größe", 1, "Grootte"},
        FileCase{"TabIsTextIn8Bit", "item=A\tB#x#y#z\n", "a\tb", 3, "z"},
        FileCase{"NoReferencesIn8Bit", "item=Sprache#Taal#Language#Fran&#231;ais\n", "Sprache", 3, "Fran&"},
        // UTF-8 files: pieces at tabs, "#" is text, references resolved.
        FileCase{"Utf8Tabs", "utf8=1\nitem=Größe\tGrootte\tSize\tTaille\n", "größe", 3, "Taille"},
        FileCase{"HashIsTextInUtf8", "utf8=1\nitem=Nr. #1\t\t\tN° 1\n", "Nr. #1", 3, "N° 1"},
        FileCase{"Utf8KeyAnyCase", "UTF8=2\nitem=Größe\tGrootte\tSize\tTaille\n", "Größe", 2, "Size"},
        FileCase{"Utf8ZeroMeansHash", "utf8=0\nitem=Größe#Grootte#Size#Taille\n", "Größe", 3, "Taille"},
        FileCase{"Utf8OnlyForLaterLines", "item=A#1#2#3\nutf8=1\nitem=B\tx\ty\tz\n", "a", 3, "3"},
        FileCase{"Utf8ReferenceResolved", "utf8=1\nitem=Sprache\tTaal\tLanguage\tFran&#231;ais\n", "Sprache", 3,
                 "Français"},
        FileCase{"Utf8ReferencesBeyondLatin1", "utf8=1\nitem=Euro\t\t\t&#8364; &#128512;\n", "Euro", 3,
                 "€ \xF0\x9F\x98\x80"},
        FileCase{"NoReferenceWithoutDigitsOrSemicolon", "utf8=1\nitem=X\t\t\t&#; &#12 &#x41;\n", "X", 3,
                 "&#; &#12 &#x41;"},
        FileCase{"ReferenceInGermanPiece", "utf8=1\nitem=Gr&#246;&#223;e\t\t\tTaille\n", "GRÖẞE", 3, "Taille"},
        // Missing pieces are empty: those languages keep the German text as given.
        FileCase{"FourPiecesFrench", "item=Genre#Genre#Genre#Genre (fr)\n", "GENRE", 3, "Genre (fr)"},
        FileCase{"FourPiecesSpanish", "item=Genre#Genre#Genre#Genre (fr)\n", "gEnRe", 4, "gEnRe"},
        FileCase{"FourPiecesPolish", "item=Genre#Genre#Genre#Genre (fr)\n", "Genre", 6, "Genre"},
        FileCase{"SevenPiecesMore", "item=a#1#2#3#4#5#6#7\n", "A", 6, "6"},
        // Empty first piece: the line is skipped, the next line still counts.
        FileCase{"EmptyFirstPiece", "item=#Leeg#Empty#Vide\nitem=Leer#Leeg#Empty#Vide\n", "leer", 3, "Vide"},
        // "\n" and "\t" as two characters.
        FileCase{"LineBreakEscape", "item=Neuer Film\\nNeu###Nouveau film\\nNouveau\n", "Neuer Film\nNeu", 3,
                 "Nouveau film\nNouveau"},
        FileCase{"TabEscape", "utf8=1\nitem=Titel:\\t%s\t\t\tTitre :\\t%s\n", "Titel:\t%s", 3, "Titre :\t%s"},
        // Key split at the first "=", line ends and carriage returns.
        FileCase{"EqualsInValue", "item=a=b#c#d#e=f\n", "A=B", 3, "e=f"},
        FileCase{"CarriageReturnsRemoved", "item=Ab\rc#x#y#Z\r\r\n", "abc", 3, "Z"},
        FileCase{"OtherLinesIgnored", "; item=Kommentar#a#b#c\nitems=A#1#2#3\nItem Liste\nitem=A#1#2#4\n", "A", 3,
                 "4"},
        // Byte-order marks.
        FileCase{"Utf16File", Utf16Le("item=Größe#Grootte#Size#Taille\r\nitem=Ende#a#b#c\r\n"), "größe", 3,
                 "Taille"},
        FileCase{"Utf16FileWithUtf8Key", Utf16Le("utf8=1\r\nitem=Größe\tGrootte\tSize\tTa&#239;lle\r\n"),
                 "größe", 3, "Taïlle"},
        FileCase{"Utf8MarkFirstLineIsItem", "\xEF\xBB\xBFitem=Größe#Grootte#Size#Taille\n", "größe", 3,
                 "Taille"}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// Writes a file and loads it into a fresh table.
class LanguageTableTest : public ::testing::Test
{
protected:
    // Returns void because ASSERT_TRUE needs that. A failed load leaves this function but not the
    // calling test, whose later checks still run.
    void Load(const std::string& bytes)
    {
        TempFolder::write(folder.file("lang.ini"), bytes);
        ASSERT_TRUE(table.LoadFile("lang.ini", ""));
    }
    TempFolder folder;
    LanguageTable table;
};

TEST_F(LanguageTableTest, ListsStayParallel)
{
    Load("item=Eins#Een\nitem=#skip\nitem=Zwei#Twee#Two#Deux#Dos#Due#Dwa\n");
    // The line with the empty German piece must add nothing to any language, or "Zwei" would not
    // be at index 1.
    ASSERT_EQ(table.Size(), 2u);
    EXPECT_EQ(table.Entry(0, 0), "Eins");
    EXPECT_EQ(table.Entry(1, 0), "Een");
    // "Eins" has two pieces, so its other languages are filled with empty texts. Without that,
    // "Dwa" would land at index 0 of language 6 instead of beside "Zwei".
    EXPECT_EQ(table.Entry(3, 0), "");
    EXPECT_EQ(table.Entry(0, 1), "Zwei");
    EXPECT_EQ(table.Entry(6, 1), "Dwa");
    // A language past 6 or an index past the last item gives an empty text.
    EXPECT_EQ(table.Entry(7, 1), "");
    EXPECT_EQ(table.Entry(0, 2), "");
}

TEST_F(LanguageTableTest, FirstEqualGermanTextDecides)
{
    Load("item=Titel#x#y#\n"
         "item=TITEL#x#y#Titre\n"
         "item=Name#x#y#Nom\n"
         "item=name#x#y#Autre\n");
    // The first match has no French text: the German text stays, a later line does not help.
    EXPECT_EQ(table.Translate("Titel", 3), "Titel");
    // The fallback returns the caller's spelling, not the stored "Titel".
    EXPECT_EQ(table.Translate("titel", 3), "titel");
    EXPECT_EQ(table.Translate("NAME", 3), "Nom");
    // Both "Titel" lines keep their own index, 0 and 1. "Name" at 2 wins over the exact spelling
    // at 3 because it comes first.
    EXPECT_EQ(table.Find("name"), 2);
}

TEST_F(LanguageTableTest, CaseInsensitiveWithUmlauts)
{
    Load("utf8=1\nitem=Ändern\t\t\tModifier\nitem=Straße\t\t\tRue\n");
    for (const char* text : {"Ändern", "ändern", "ÄNDERN", "äNDERn"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(table.Translate(text, 3), "Modifier");
    }
    EXPECT_EQ(table.Translate("STRAẞE", 3), "Rue");
    // Folding evens out case but not accents, so "A" does not match "Ä".
    EXPECT_EQ(table.Translate("Andern", 3), "Andern");
}

TEST_F(LanguageTableTest, NoTranslationForGermanOrOutsideLanguages)
{
    Load("item=Genre#G1#G2#G3#G4#G5#G6\n");
    EXPECT_EQ(table.Translate("Genre", 0), "Genre");
    EXPECT_EQ(table.Translate("Genre", 7), "Genre");
    EXPECT_EQ(table.Translate("Genre", -1), "Genre");
    EXPECT_EQ(table.Translate("Genre", 5), "G5");
    table.Clear();
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.Translate("Genre", 3), "Genre");
}

// The lookup by key must find exactly the texts that the comparison without regard to
// case finds equal; pairs where lower-casing and case folding disagree included.
TEST(CaseFoldKey, AgreesWithEqualsNoCase)
{
    struct Pair
    {
        std::string a, b;
    };
    // Lower-casing turns "Σ" into "σ" but leaves "ς" alone, while case folding maps all three to
    // "σ". The pairs with invalid UTF-8 check that both functions treat broken bytes alike.
    const std::vector<Pair> pairs = {
        {"Genre", "gENRE"},         {"Ä", "ä"},         {"Straße", "STRASSE"},   {"Straße", "STRAẞE"},
        {"ſ", "s"},                 {"\u212A", "k"},    {"Σ", "ς"},              {"σ", "ς"},
        {"İ", "i"},                 {"ǅ", "ǆ"},         {"Ǆ", "ǅ"},               {"abc", "abd"},
        {"abc", "abcd"},            {"\xFF", "\xFE"},   {"\xC3\xA4", "\xE4"},    {"Ω", "\u2126"},
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"}, // Deseret capital and small long I
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.a + " / " + p.b);
        // Compares two yes/no answers, so a pair may be equal or different as long as both
        // functions agree.
        EXPECT_EQ(CaseFoldKey(p.a) == CaseFoldKey(p.b), EqualsNoCase(p.a, p.b));
    }
}

// Collects messages in the order they arrive and answers each with IDOK. The sink holds this
// object's address, so the object must stay in place while it is installed.
class CapturedMessages
{
public:
    CapturedMessages()
    {
        SetMessageSink([this](const std::string& markup, unsigned) {
            messages.push_back(markup);
            return IDOK;
        });
    }
    // Removes the sink before the list goes away. It sets an empty sink rather than an earlier
    // one, so two captures must not overlap.
    ~CapturedMessages() { SetMessageSink({}); }
    std::vector<std::string> messages;
};

TEST(LanguageFileLocation, WorkingDirectoryFirstThenProgramFolder)
{
    TempFolder programFolder;
    TempFolder::write(programFolder.file("lang.ini"), "item=Wo#a#b#Programme\n");
    // Created second so that it, still empty, is the working directory; the first load then has to
    // fall back to the program folder.
    TempFolder cwd; // now the working directory
    LanguageTable table;

    ASSERT_TRUE(table.LoadFile("lang.ini", programFolder.path()));
    EXPECT_EQ(table.Translate("Wo", 3), "Programme");

    // Without a trailing "/" the folder still works.
    std::string folder = programFolder.path();
    folder.pop_back();
    ASSERT_TRUE(table.LoadFile("lang.ini", folder));
    EXPECT_EQ(table.Translate("Wo", 3), "Programme");

    // Now both folders have the file. The reload must also drop the old texts, since an earlier
    // "Wo" would win as the first match.
    TempFolder::write(cwd.file("lang.ini"), "item=Wo#a#b#Courant\n");
    ASSERT_TRUE(table.LoadFile("lang.ini", programFolder.path()));
    EXPECT_EQ(table.Translate("Wo", 3), "Courant");
}

TEST(LanguageFileLocation, MissingFileGivesTheFileError)
{
    TempFolder programFolder;
    LanguageTable table;
    TempFolder::write(programFolder.file("old.ini"), "item=Alt#a#b#Vieux\n");
    // Fills the table first, so that the checks at the end show a failed load emptying it.
    ASSERT_TRUE(table.LoadFile(programFolder.file("old.ini"), ""));

    CapturedMessages captured;
    std::string error;
    // With an error string passed, the text goes there and no message reaches the sink.
    EXPECT_FALSE(table.LoadFile("lang_missing.ini", programFolder.path(), &error));
    EXPECT_TRUE(captured.messages.empty());
    EXPECT_NE(error.find("Dateifehler"), std::string::npos);
    // The path named is the one in the program folder, the second place searched.
    EXPECT_NE(error.find(programFolder.path() + "lang_missing.ini"), std::string::npos);
    EXPECT_NE(error.find("No such file"), std::string::npos);
    // The old texts are gone and the table counts as not loaded.
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.Translate("Alt", 3), "Alt");
}

} // namespace
