/*
 * Checks the text side of the two online film databases with fixed strings and no network. The
 * German one answers with one tag per line in Windows-1252, the French one with XML. On the German
 * side ReadTagLine turns a line into a field code and a value, the pair that SetOnlineField stores
 * in an OnlineFilm; on the French side XmlElementList makes a flat list that can be searched by
 * name. The film and search readers are then tested on whole answers, followed by the request and
 * file names for covers.
 */
#include "online/FilmDatabase.h"
#include "online/OnlineFilm.h"
#include "online/XmlElementList.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlEncode, SearchPathsOfBothDatabases)
{
    // Both searches send characters as Windows-1252 bytes, so "Ü" becomes %DC. They differ in
    // spaces: the German query joins words with a single plus and drops surplus blanks, while the
    // French one writes %20 for each. Of the last ASCII row only "|", "}" and "~" are escaped.
    const struct
    {
        const char* query;
        const char* german;
        const char* french;
    } cases[] = {
        {"Star Wars 2", "q=Star+Wars+2", "title=Star%20Wars%202"},
        {"Star  Wars 2", "q=Star+Wars+2", "title=Star%20%20Wars%202"},
        {"   ", "q=", "title=%20%20%20"},
        {"Tom & Jerry 100%", "q=Tom+%26+Jerry+100%25", "title=Tom%20%26%20Jerry%20100%25"},
        {"Über", "q=%DCber", "title=%DCber"},
        {"für", "q=f%FCr", "title=f%FCr"},
        {"a+b=c?d/e#f'g\"h", "q=a%2Bb%3Dc%3Fd%2Fe%23f%27g%22h", "title=a%2Bb%3Dc%3Fd%2Fe%23f%27g%22h"},
        {"(x)*-._{|}~", "q=(x)*-._{%7C%7D%7E", "title=(x)*-._{%7C%7D%7E"},
        // Outside Windows-1252 the UTF-8 bytes go out.
        {"Ω", "q=%CE%A9", "title=%CE%A9"},
    };
    for (const auto& c : cases) {
        const std::string german = GermanSearchPath(c.query);
        const std::string french = FrenchSearchPath(c.query);
        // Compares from the parameter onwards; the fixed part in front is checked once below. If
        // the parameter were missing, find would return npos and substr would throw.
        EXPECT_EQ(german.substr(german.find("q=")), c.german) << c.query;
        EXPECT_EQ(french.substr(french.find("title=")), c.french) << c.query;
    }
    EXPECT_EQ(GermanSearchPath("x"), "partner/lindenkontor/xml.php?a=src&q=x");
    EXPECT_EQ(FrenchSearchPath("x"), "apis/ext/jly/search.php5?title=x");
}

TEST(DecodeEntities, InTheirOrder)
{
    // "&amp;lt;" must end as "&lt;", so the ampersand has to be decoded last; done first, it would
    // produce a new "&lt;" that then became "<". Typographic quotes and the ellipsis are also
    // turned into ASCII.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"a &gt; b &lt; c", "a > b < c"},
        {"&quot;Tom&quot; &amp; Jerry", "\"Tom\" & Jerry"},
        {"L&#039;homme", "L'homme"},
        {"&amp;lt;", "&lt;"},
        {"\u201EDas Boot\u201C", "\"Das Boot\""},
        {"und dann\u2026", "und dann..."},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeEntities(c.in), c.out) << c.in;
}

TEST(SetOnlineField, ValueRules)
{
    // Ages 0, 6, 12, 16 and 18 map to ratings 1 to 5, and the two German phrases count as 5. Just
    // a leading number is read: "16 Jahre" gives 4, but "ab 12" reads as 0 and gives 1. Running
    // time follows the same rule, so "ca. 90" stays 0 and a minus sign is kept.
    const struct
    {
        int code;
        const char* value;
        int ageRating;
        int runningTime;
    } ratings[] = {
        {kFieldAgeRating, "JK/SPIO", 5, 0},     {kFieldAgeRating, "keine Jugendfreigabe", 5, 0},
        {kFieldAgeRating, "ab 12", 1, 0},       {kFieldAgeRating, "12", 3, 0},
        {kFieldAgeRating, "18", 5, 0},          {kFieldAgeRating, "6", 2, 0},
        {kFieldAgeRating, "16 Jahre", 4, 0},    {kFieldAgeRating, "0", 1, 0},
        {kFieldRunningTime, " 93 Min.", 0, 93}, {kFieldRunningTime, "ca. 90", 0, 0},
        {kFieldRunningTime, "-5", 0, -5},
    };
    for (const auto& c : ratings) {
        // A fresh film per row lets the field that the code does not address be checked for its
        // initial 0.
        OnlineFilm e;
        SetOnlineField(c.code, c.value, e);
        EXPECT_EQ(e.ageRating, c.ageRating) << c.value;
        EXPECT_EQ(e.runningTime, c.runningTime) << c.value;
    }

    OnlineFilm e;
    // Lists are split at commas. Empty parts are dropped, and a repeat that differs only in case
    // is ignored, so the first spelling stays.
    SetOnlineField(kFieldGenre, "Action, Drama,,action", e);
    EXPECT_EQ(e.genres, (std::vector<std::string>{"Action", "Drama"}));
    // The sound format after the colon is cut off before comparing, which is why "deutsch" counts
    // as a repeat of "Deutsch: DD 5.1".
    SetOnlineField(kFieldLanguages, "Deutsch: DD 5.1, Englisch: DTS, deutsch", e);
    EXPECT_EQ(e.languages, (std::vector<std::string>{"Deutsch", "Englisch"}));
    SetOnlineField(kFieldDirector, " Jean-Luc Godard , &quot;X&quot;", e);
    EXPECT_EQ(e.directors, (std::vector<std::string>{"Jean-Luc Godard", "\"X\""}));
    SetOnlineField(kFieldId, "42abc", e);
    EXPECT_EQ(e.id, 42u);
    // A value without a leading number overwrites the earlier 42 with 0 instead of leaving it.
    SetOnlineField(kFieldId, "x42", e);
    EXPECT_EQ(e.id, 0u);
    SetOnlineField(kFieldIndexed, "1", e);
    EXPECT_TRUE(e.indexed);
    // Links are stored as received, unlike names and descriptions, where entities are decoded.
    SetOnlineField(kFieldCoverLink, "http://h/c&amp;1.jpg", e);
    EXPECT_EQ(e.coverLink, "http://h/c&amp;1.jpg");
    SetOnlineField(kFieldDescription, "A &amp; B", e);
    // The continuation code appends with one space, whereas kFieldDescription begins the text.
    SetOnlineField(kFieldDescriptionMore, "C", e);
    EXPECT_EQ(e.description, "A & B C");
}

TEST(ReadTagLine, ContinuationAndTagPosition)
{
    // The caller keeps this flag between lines. It tells the next call that a description is still
    // open, so the same variable must be passed for all lines of an answer.
    bool continuation = false;
    std::string value;
    EXPECT_EQ(ReadTagLine("<Filmtitel>Metropolis</Filmtitel>", GermanTags(), continuation, value),
              kFieldTitle);
    EXPECT_EQ(value, "Metropolis");
    // A tag counts only in the first column; the two leading blanks make this an unknown line,
    // reported as -1. Case does not matter, as the next check shows.
    EXPECT_EQ(ReadTagLine("  <Filmtitel>Metropolis</Filmtitel>", GermanTags(), continuation, value), -1);
    EXPECT_EQ(ReadTagLine("<filmtitel>klein</filmtitel>", GermanTags(), continuation, value), kFieldTitle);
    EXPECT_EQ(ReadTagLine("<Unbekannt>x</Unbekannt>", GermanTags(), continuation, value), -1);

    EXPECT_EQ(ReadTagLine("<Filminhalt>Erste Zeile", GermanTags(), continuation, value), kFieldDescription);
    EXPECT_TRUE(continuation);
    // While a description is open, the line is taken whole, even if it looks like a title. Only
    // the closing description tag ends this state, and the text before that tag still belongs to
    // the description.
    EXPECT_EQ(ReadTagLine("<Filmtitel>zweite</Filmtitel>", GermanTags(), continuation, value),
              kFieldDescriptionMore);
    EXPECT_EQ(value, "<Filmtitel>zweite</Filmtitel>");
    EXPECT_EQ(ReadTagLine("dritte</Filminhalt>", GermanTags(), continuation, value), kFieldDescriptionMore);
    EXPECT_EQ(value, "dritte");
    EXPECT_FALSE(continuation);
}

TEST(ReadGermanFilm, DescriptionOverThreeLinesAndFlagClearedPerAnswer)
{
    // The answer is encoded as the server sends it, while the title below is expected in UTF-8, so
    // the reader must convert. The UID after the closing DVDDB tag must not replace the 7.
    const std::string answer =
        Utf8ToCp1252("<DVDDB>\r\n<UID>7</UID>\r\n<Filmtitel>Fünf</Filmtitel>\r\n"
                     "<Filminhalt>Eins\r\nZwei\r\nDrei</Filminhalt>\r\n"
                     "<Tonformate>Deutsch: DD 5.1, Englisch: DTS</Tonformate>\r\n"
                     "<Coverlink>http://h/c.jpg</Coverlink>\r\n</DVDDB>\r\n<UID>9</UID>\r\n");
    OnlineFilm e;
    // The 5 is the requested id. It is used when the answer holds none, and here the UID 7 wins.
    ReadGermanFilm(answer, 5, e);
    EXPECT_EQ(e.id, 7u);
    EXPECT_EQ(e.source, kSourceGerman);
    EXPECT_EQ(e.title, "Fünf");
    EXPECT_EQ(e.description, "Eins Zwei Drei");
    EXPECT_EQ(e.languages, (std::vector<std::string>{"Deutsch", "Englisch"}));
    EXPECT_EQ(e.coverLink, "http://h/c.jpg");

    // An answer cut off inside a description does not swallow the next answer's lines.
    ReadGermanFilm("<DVDDB>\n<Filminhalt>abgebrochen", 1, e);
    ReadGermanFilm("<DVDDB>\n<Filmtitel>Neu</Filmtitel>\n</DVDDB>", 2, e);
    EXPECT_EQ(e.title, "Neu");
    // The same film object is passed again, so this also shows that a read clears what the
    // previous answer left behind.
    EXPECT_EQ(e.description, "");
    // No film in the answer: an empty entry with the requested id.
    ReadGermanFilm("", 3, e);
    EXPECT_EQ(e.id, 3u);
    EXPECT_EQ(e.title, "");
}

// A zero byte in an answer would cut the text where the store keeps it: it is dropped.
TEST(ReadFilm, ZeroBytesAreDropped)
{
    OnlineFilm e;
    // The lengths 68 and, further down, 77 count the whole literal including its zero bytes.
    // Without them the string would end at the first one; they must be adjusted whenever the text
    // changes.
    ReadGermanFilm(std::string("<DVDDB>\n<Filmtitel>Ti\0tel</Filmtitel>\n<Filminhalt>a\0\0b</Filminhalt>\n", 68),
                   1, e);
    EXPECT_EQ(e.title, "Titel");
    EXPECT_EQ(e.description, "ab");
    ASSERT_TRUE(ReadFrenchFilm(std::string("<dvd><id>4</id><titres><fr>Ti\0tel</fr></titres>"
                                           "<synopsis>a\0b</synopsis></dvd>", 77),
                               4, e));
    EXPECT_EQ(e.title, "Titel");
    EXPECT_EQ(e.description, "ab");
}

TEST(ReadSearch, ItemsOfBothDatabasesAndTheLimit)
{
    std::string german = "<?xml?>\n<DVDDB>\n";
    // One item more than the list takes. The reader must stop at 100, so the last entry is film
    // 100 and film 101 is dropped without an error.
    for (int i = 1; i <= 101; ++i)
        german += "<DVD>\n<UID>" + std::to_string(i) + "</UID>\n<Filmtitel>Film " + std::to_string(i) +
                  "</Filmtitel>\n<Laufzeit>90</Laufzeit>\n<mediatype>4</mediatype>\n</DVD>\n";
    german += "</DVDDB>\n";
    auto results = std::make_unique<OnlineResultList>();
    ReadGermanSearch(german, *results);
    ASSERT_EQ(results->count, 100);
    EXPECT_EQ(results->entries[0].title, "Film 1");
    EXPECT_EQ(results->entries[99].id, 100u);
    EXPECT_EQ(results->entries[99].mediaType, 4);

    const std::string french =
        "<?xml version=\"1.0\"?>\n<search><item><id>3</id><titre>L'homme &amp; "
        "moi</titre><annee>1977</annee></item><item><id>4</id><titre>Deux</titre></item>"
        "</search>";
    // The list still holds the 100 German items. The count of 2 shows that a search replaces old
    // results instead of adding to them.
    ReadFrenchSearch(french, *results);
    ASSERT_EQ(results->count, 2);
    EXPECT_EQ(results->entries[0].id, 3u);
    EXPECT_EQ(results->entries[0].title, "L'homme & moi");
    EXPECT_EQ(results->entries[0].year, 1977);
    EXPECT_EQ(results->entries[0].source, kSourceFrench);
    // The French item has no media type of its own and gets 1.
    EXPECT_EQ(results->entries[0].mediaType, 1);
    // Nothing outside the list markers counts.
    ReadGermanSearch("<DVD>\n<UID>1</UID>\n</DVD>\n", *results);
    EXPECT_EQ(results->count, 0);
}

TEST(XmlElementList, ElementsTextsAndAttributes)
{
    XmlElementList list;
    list.Read("<?xml version=\"1.0\"?><dvd><titres><fr> L'homme \"fort\" &amp; co </fr></titres>"
              "<star type=\"Réalisateur\" id='5'>X</star><br/><star type=\"Second role\">Y</star></dvd>");
    ASSERT_GE(list.Size(), 9);
    EXPECT_EQ(list[0].name, "?xml");
    // The token runs to the next space or ">", so the declaration's "?" stays on the value.
    EXPECT_EQ(list[0].Attribute("VERSION"), "1.0?");
    const int fr = list.Find("FR");
    // Find reports a miss with a negative number, which must not be used as an index.
    ASSERT_GE(fr, 0);
    EXPECT_EQ(list[fr].text, "L'homme \"fort\" & co");
    // Closing tags are entries of their own, with the slash in the name, and so is "br/".
    EXPECT_EQ(list[list.Find("/fr")].name, "/fr");
    const int star = list.Find("star");
    EXPECT_EQ(list[star].Attribute("type"), "Réalisateur");
    EXPECT_EQ(list[star].Attribute("id"), "5");
    EXPECT_EQ(list[star].Attribute("missing"), "");
    EXPECT_GE(list.Find("br/"), 0);
    // The search starts behind the first star. Unquoted or quoted, a value ends at the next space,
    // so "Second role" gives "Second".
    EXPECT_EQ(list[list.Find("star", star + 1)].Attribute("type"), "Second");
    int first = 0;
    int last = 0;
    EXPECT_TRUE(list.FindBlock("titres", first, last));
    EXPECT_FALSE(list.FindBlock("categories", first, last));
}

TEST(ReadFrenchFilm, FieldsStarsCountriesAndMissingElements)
{
    // The title comes from "fr", not "vo". The first synopsis is empty and gives way to the
    // second; empty and repeated categories vanish. Stars are sorted by their type, with the
    // producer ignored, and countries become languages, "Américain" giving "anglais".
    const std::string answer =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><dvd><id>12</id><cover>http://h/c12.jpg</cover>"
        "<titres><vo>Original</vo><fr>L'homme qui aimait</fr></titres><annee>1977</annee><duree>115</duree>"
        "<synopsis></synopsis><synopsis>Une &quot;histoire&quot;</synopsis>"
        "<categories><categorie>Drame</categorie><categorie></categorie><categorie>drame</categorie></"
        "categories>"
        "<stars><star type=\"Réalisateur\">François Truffaut</star><star type=\"acteur\">Charles Denner, "
        "Brigitte Fossey</star><star type=\"Producteur\">Nobody</star></stars>"
        "<listePays><pays>Américain</pays><pays>français</pays></listePays></dvd>";
    OnlineFilm e;
    ASSERT_TRUE(ReadFrenchFilm(answer, 12, e));
    EXPECT_EQ(e.id, 12u);
    EXPECT_EQ(e.source, kSourceFrench);
    EXPECT_EQ(e.title, "L'homme qui aimait");
    EXPECT_EQ(e.coverLink, "http://h/c12.jpg");
    EXPECT_EQ(e.year, 1977);
    EXPECT_EQ(e.runningTime, 115);
    EXPECT_EQ(e.description, "Une \"histoire\"");
    EXPECT_EQ(e.genres, (std::vector<std::string>{"Drame"}));
    EXPECT_EQ(e.directors, (std::vector<std::string>{"François Truffaut"}));
    EXPECT_EQ(e.actors, (std::vector<std::string>{"Charles Denner", "Brigitte Fossey"}));
    EXPECT_EQ(e.languages, (std::vector<std::string>{"anglais", "français"}));

    // A film needs an id and a French title inside the titres block. The fourth row has both
    // elements, but "fr" stands before the block and does not count.
    const struct
    {
        const char* answer;
        bool ok;
    } cases[] = {
        {"", false},
        {"<dvd><id>1</id><titres><vo>x</vo></titres></dvd>", false},
        {"<dvd><titres><fr>x</fr></titres></dvd>", false},
        {"<dvd><fr>x</fr><id>1</id><titres></titres></dvd>", false},
        {"<dvd><id>1</id><titres><fr>x</fr></titres></dvd>", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadFrenchFilm(c.answer, 1, e), c.ok) << c.answer;
}

TEST(CoverRequest, LinksOfTheDatabaseAndOfOtherServers)
{
    // The host part keeps its scheme and port, and the path loses its leading slash. A link
    // without a scheme gets http, and one that starts with a slash goes to the database host
    // passed in.
    const struct
    {
        const char* link;
        const char* host;
        const char* path;
    } cases[] = {
        {"http://db.example/covers/1.jpg", "http://db.example", "covers/1.jpg"},
        {"http://pics.example:81/c/1.jpg", "http://pics.example:81", "c/1.jpg"},
        {"https://pics.example/c/1.jpg", "https://pics.example", "c/1.jpg"},
        {"db.example/covers/1.jpg", "http://db.example", "covers/1.jpg"},
        {"/covers/1.jpg", "http://db.example", "covers/1.jpg"},
    };
    for (const auto& c : cases) {
        std::string host;
        std::string path;
        CoverRequest(c.link, "http://db.example", host, path);
        EXPECT_EQ(host, c.host) << c.link;
        EXPECT_EQ(path, c.path) << c.link;
    }
    // The id is above 2147483647, the largest signed 32-bit value, so formatting it as signed
    // would give a negative file name.
    EXPECT_EQ(CoverFileName(4000000000u), "dvd4000000000.jpg");
    EXPECT_EQ(BigCoverFileName(12), "xxl12.jpg");
}

} // namespace
