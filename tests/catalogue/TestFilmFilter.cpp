/*
 * Checks which films pass an age category, which columns a list shows, how films are written as
 * CSV and how long titles are cut. The tests run tables of inputs and expected results through
 * plain calls that need no store. The CSV path has three stages: the fields are chosen, their text
 * is fetched, and CsvFileContent quotes it and joins the lines.
 */
#include "catalogue/FilmFilter.h"
#include "texts/Texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The codes of every age category, written out from the scales (DE 1-6, NL 7-11, US
// 12-16, FR 17-21, ES 22-29); aliases name the category whose set they share.
struct CategoryCase
{
    int category;
    std::set<int> codes;
};

// Each set mixes the codes of all the scales, so a German category also passes films rated
// elsewhere: kUpTo0 takes 1, 7, 12, 17, 22 and 24. Upper and lower sets overlap at their limit;
// code 9 is in both kUpTo9 and kFrom9.
const std::set<int> kUpTo0 = {1, 7, 12, 17, 22, 24};
const std::set<int> kUpTo6 = {1, 2, 7, 8, 12, 17, 22, 24};
const std::set<int> kUpTo12 = {1, 2, 3, 7, 8, 9, 10, 12, 13, 17, 18, 19, 22, 23, 24, 25, 26};
const std::set<int> kUpTo16 = {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 22, 23, 24, 25, 26, 27};
const std::set<int> kFrom6 = {2, 3, 4, 5, 8, 9, 10, 11, 13, 14, 15, 16, 18, 19, 20, 21, 23, 25, 26, 27, 28, 29};
const std::set<int> kFrom12 = {3, 4, 5, 10, 11, 13, 14, 15, 16, 19, 20, 21, 26, 27, 28, 29};
const std::set<int> kFrom16 = {4, 5, 11, 14, 15, 16, 20, 21, 27, 28, 29};
const std::set<int> kFrom18 = {5, 11, 15, 16, 21, 28, 29};
const std::set<int> kUpTo9 = {1, 2, 7, 8, 9, 12, 17, 22, 23, 24, 25};
const std::set<int> kFrom9 = {3, 4, 5, 9, 10, 11, 13, 14, 15, 16, 18, 19, 20, 21, 26, 27, 28, 29};
const std::set<int> kUpTo10 = {1, 2, 7, 8, 9, 12, 17, 18, 22, 23, 24, 25};
const std::set<int> kUpTo7 = {1, 2, 7, 8, 12, 22, 23, 24, 25};

const CategoryCase kCategoryCases[] = {
    {1, kUpTo0},   {2, kUpTo6},   {3, kUpTo12},  {4, kUpTo16},  {5, kFrom6},   {6, kFrom12},  {7, kFrom16},
    {8, kFrom18},  {9, {6}},      {10, {0}},     {11, kUpTo0},  {12, kUpTo6},  {13, kUpTo9},  {14, kUpTo12},
    {15, kFrom6},  {16, kFrom9},  {17, kFrom12}, {18, kFrom16}, {19, kUpTo0},  {20, kUpTo10}, {21, kUpTo12},
    {22, kUpTo16}, {23, kFrom9},  {24, kFrom12}, {25, kFrom16}, {26, kFrom18}, {27, kUpTo0},  {28, {13}},
    {29, {14}},    {30, {15}},    {31, {16}},    {32, kUpTo0},  {33, kUpTo7},  {34, kUpTo12}, {35, kUpTo16},
    {36, kFrom6},  {37, kFrom12}, {38, kFrom16}, {39, kFrom18},
};

TEST(AgeCategories, EveryCategoryPassesExactlyItsCodes)
{
    for (const CategoryCase& c : kCategoryCases) {
        // Codes absent from a set are checked too and must fail. If kAgeRatingCodeCount grows, a
        // new code is expected to fail in every category until the sets above include it.
        for (int code = 0; code < kAgeRatingCodeCount; ++code)
            EXPECT_EQ(AgeCategoryPasses(c.category, code), c.codes.count(code) == 1)
                << "category " << c.category << ", code " << code;
    }
}

TEST(AgeCategories, OutsideTheTable)
{
    for (int code = 0; code < kAgeRatingCodeCount; ++code) {
        EXPECT_TRUE(AgeCategoryPasses(0, code)) << code;
        EXPECT_TRUE(AgeCategoryPasses(-3, code)) << code;
        EXPECT_FALSE(AgeCategoryPasses(40, code)) << code;
    }
}

TEST(AgeCategories, SystemsOfferTheirCategoriesThenNoRating)
{
    // Each list ends with 10, the category that passes just code 0. System 2 takes 27 to 31 and
    // system 3 takes 19 to 26, so the ranges don't rise with the system numbers.
    const std::pair<int, std::vector<int>> systems[] = {
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {1, {11, 12, 13, 14, 15, 16, 17, 18, 10}},
        {2, {27, 28, 29, 30, 31, 10}},
        {3, {19, 20, 21, 22, 23, 24, 25, 26, 10}},
        {4, {32, 33, 34, 35, 36, 37, 38, 39, 10}},
    };
    for (const auto& [system, values] : systems)
        EXPECT_EQ(AgeCategoriesOfSystem(system), values) << system;
    EXPECT_EQ(LoadText(kAgeCategoryTextBase + 1), "ohne Beschränkung (0 Jahre)");
    EXPECT_EQ(LoadText(kAgeCategoryTextBase + 10), "Filme ohne Angabe");
    EXPECT_EQ(LoadText(kAgeCategoryTextBase + 39), "Filme ab 18 Jahren");
}

TEST(ListColumns, ShownKindsAndTheForcedTitle)
{
    // The position of a flag is the column kind, and kinds past the end of the flags count as
    // hidden. That is why no flags at all still give the forced kind 1.
    const std::pair<std::vector<int>, std::vector<int>> cases[] = {
        {{}, {1}},
        {{0, 0, 0, 0, 1}, {1, 4}},                 // neither title column: kind 1 forced
        {{1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 2, 10}}, // kind 2 shown: no forcing
        {{0, 1, 1}, {1, 2}},
        {DefaultListFields(0), {1, 4, 5, 6, 7}},
    };
    for (const auto& [flags, kinds] : cases)
        EXPECT_EQ(ShownListColumns(flags), kinds) << ::testing::PrintToString(flags);
    // The result is a position in the shown list and not a kind: kind 2 stands second in {0, 2,
    // 10}, which gives 1. Without a title column it is -1.
    EXPECT_EQ(TitleColumnIndex({0, 2, 10}), 1);
    EXPECT_EQ(TitleColumnIndex({1, 2}), 0);
    EXPECT_EQ(TitleColumnIndex({4, 5}), -1);
    EXPECT_EQ(DefaultListWidths(), (std::vector<int>{6, 20, 20, 15, 8, 8, 4, 20, 20, 20, 14, 10, 15, 15, 20}));
}

TEST(GalleryColumns, ClampedToTwoToNine)
{
    const std::pair<int, int> cases[] = {{-1, 2}, {1, 2}, {2, 2}, {3, 3}, {9, 9}, {10, 9}, {12, 9}};
    for (const auto& [spalten, columns] : cases)
        EXPECT_EQ(GalleryColumns(spalten), columns) << spalten;
}

TEST(Csv, CellsLoseMarkupKeepQuotes)
{
    // A line break becomes a blank and tags vanish, but quotes stay single because CsvFileContent
    // doubles them later. Doubling in both places would write four for one.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"Der \"Pate\"", "Der \"Pate\""},
        {"<b>Alien\nRegie: Ridley Scott", "Alien Regie: Ridley Scott"},
        {"<stars>3", "3"},
        {"", ""},
    };
    for (const auto& [cell, text] : cases)
        EXPECT_EQ(CsvCellText(cell), text) << cell;
}

// Quotes are doubled; the separator and line breaks stay inside the quoted field.
TEST(Csv, FieldsAreQuotedWithQuotesDoubled)
{
    const std::pair<std::string, std::string> cases[] = {
        {"x", "\"x\""},
        {"\"quotes\"", "\"\"\"quotes\"\"\""},
        {"a;b", "\"a;b\""},
        {"eins\r\nzwei", "\"eins\r\nzwei\""},
        {"", "\"\""},
    };
    // The file starts with the UTF-8 byte order mark, and every line ends in CR LF, the last one
    // too.
    for (const auto& [field, written] : cases)
        EXPECT_EQ(CsvFileContent({"A"}, {{field}}), "\xEF\xBB\xBF\"A\"\r\n" + written + "\r\n") << field;
    EXPECT_EQ(CsvFileContent({"A", "B"}, {{"1", "x\"y"}}), "\xEF\xBB\xBF\"A\";\"B\"\r\n\"1\";\"x\"\"y\"\r\n");
}

TEST(Csv, TitleAndDirectorAreSeparateFields)
{
    // List column 1 stands for two fields, 2 and 3. A field already taken isn't repeated: {3, 1}
    // gives 3, then 2. With all set, the shown columns are ignored.
    const struct
    {
        std::vector<int> shown;
        bool all;
        std::vector<int> fields;
    } cases[] = {
        {{0, 1, 4, 14}, false, {0, 2, 3, 4, 14}},
        {{1, 3}, false, {2, 3}},
        {{3, 1}, false, {3, 2}},
        {{2}, false, {2}},
        {{0, 1}, true, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, kCsvFieldEan, kCsvFieldDescription}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvFields(c.shown, c.all), c.fields);
    Film film;
    film.ean = "4010232";
    film.description = "Zeile \"eins\"\r\nZeile zwei";
    EXPECT_EQ(CsvFieldText(film, kCsvFieldEan), "4010232");
    EXPECT_EQ(CsvFieldText(film, kCsvFieldDescription), film.description);
}

} // namespace

TEST(ShortTitle, CutAfterWholeCharacters)
{
    // The limit counts characters and not bytes: Ä takes two bytes in UTF-8, so six of them are
    // cut after ten bytes. The three dots come on top of the limit.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Casa", "Casa"},
        {"Casablanca", "Casab..."},
        {"Äpfel und Birnen", "Äpfel..."},
        {"Äpfel", "Äpfel"},
        {"ÄÄÄÄÄÄ", "ÄÄÄÄÄ..."},
    };
    for (const auto& [title, shown] : cases)
        EXPECT_EQ(ShortTitle(title, 5), shown) << title;
    EXPECT_EQ(ShortTitle(std::string(2000, 'x')), std::string(kMessageTitleLength, 'x') + "...");
}
