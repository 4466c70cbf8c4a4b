/*
 * Tests the ordering of titles: which leading articles are skipped, and how TextComparer orders
 * texts under its three options. The first test checks WithoutLeadingArticle alone, the second
 * sorts one list of titles under several option sets, and the third looks at the sign of single
 * comparisons.
 */
#include "catalogue/TextSort.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A negative result of Compare means "a before b", which is the strict order std::stable_sort
// needs. Texts that compare equal would keep their order from the input.
std::vector<std::string> Sorted(std::vector<std::string> texts, const TextSortOptions& options)
{
    const TextComparer comparer(options);
    std::stable_sort(texts.begin(), texts.end(),
                     [&](const std::string& a, const std::string& b) { return comparer.Compare(a, b) < 0; });
    return texts;
}

// Articles of several languages are known at once, in any case. "L'" needs no blank after it, and
// a double blank goes together with the article. In "The A-Team" the "A" stays, as it belongs to
// the title.
TEST(LeadingArticle, IsDroppedOnlyWhenAWordFollows)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Der Pate", "Pate"},
        {"die Hard", "Hard"},
        {"Das Boot", "Boot"},
        {"The Matrix", "Matrix"},
        {"A Beautiful Mind", "Beautiful Mind"},
        {"Le Mépris", "Mépris"},
        {"La Haine", "Haine"},
        {"Les Misérables", "Misérables"},
        {"L'Auberge espagnole", "Auberge espagnole"},
        {"De Tweeling", "Tweeling"},
        {"Het Meisje", "Meisje"},
        {"Een Vlucht", "Vlucht"},
        {"The  Thing", "Thing"},
        // Words that only start like an article, and an article alone, stay whole.
        {"Theodora", "Theodora"},
        {"Alien", "Alien"},
        {"Dersu Uzala", "Dersu Uzala"},
        {"Lesson", "Lesson"},
        {"The", "The"},
        {"The ", "The "},
        {"L'", "L'"},
        {"", ""},
        // One article only.
        {"The A-Team", "A-Team"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithoutLeadingArticle(c.text), c.expected) << c.text;
}

TEST(TextComparer, OrdersByTheOptions)
{
    const std::vector<std::string> titles = {"Zorro", "Ärger", "The Matrix", "apocalypse", "Der Pate", "Brazil"};
    // The options are, in order, ignoreArticles, alphabetical and language. With articles ignored,
    // "The Matrix" moves before "Der Pate", because "Matrix" is compared with "Pate".
    const struct
    {
        TextSortOptions options;
        std::vector<std::string> expected;
    } cases[] = {
        // Byte order: capitals before small letters, umlauts after "Z".
        {{false, false, 0}, {"Brazil", "Der Pate", "The Matrix", "Zorro", "apocalypse", "Ärger"}},
        {{true, false, 0}, {"Brazil", "The Matrix", "Der Pate", "Zorro", "apocalypse", "Ärger"}},
        {{false, true, 0}, {"apocalypse", "Ärger", "Brazil", "Der Pate", "The Matrix", "Zorro"}},
        {{true, true, 0}, {"apocalypse", "Ärger", "Brazil", "The Matrix", "Der Pate", "Zorro"}},
        {{true, true, 3}, {"apocalypse", "Ärger", "Brazil", "The Matrix", "Der Pate", "Zorro"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sorted(titles, c.options), c.expected)
            << c.options.ignoreArticles << c.options.alphabetical << c.options.language;
}

TEST(TextComparer, AlphabetPutsAccentsBesideTheirLetterAndKeepsEqualTextsApart)
{
    const TextComparer comparer({false, true, 3});
    EXPECT_LT(comparer.Compare("Été", "Fargo"), 0);
    EXPECT_GT(comparer.Compare("Été", "Dune"), 0);
    EXPECT_LT(comparer.Compare("Ödipus", "Psycho"), 0);
    // Numbers by their value, and texts equal but for case in a fixed order.
    EXPECT_LT(comparer.Compare("Teil 2", "Teil 10"), 0);
    EXPECT_NE(comparer.Compare("abc", "ABC"), 0);
    // Swapping the arguments must turn the sign round, or a sort could give different orders for
    // the same texts.
    EXPECT_EQ(comparer.Compare("abc", "ABC"), -comparer.Compare("ABC", "abc"));
    EXPECT_EQ(comparer.Compare("Heat", "Heat"), 0);
}

} // namespace
