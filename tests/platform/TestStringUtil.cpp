/*
 * Runs ReplaceAll on a table of texts and compares each changed text with the expected one.
 */
#include "platform/StringUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(StringUtil, ReplaceAll)
{
    // An empty search text changes nothing. Text joined by a replacement is not matched again:
    // &amp;lt; becomes &lt; and stays so.
    const struct
    {
        std::string text, from, to, result;
    } cases[] = {
        {"a<br>b<br>", "<br>", "<br><tab45>", "a<br><tab45>b<br><tab45>"},
        {"<br><br>", "<br>", "", ""},
        {"aaaa", "aa", "a", "aa"},    // left to right, no overlaps
        {"aaa", "a", "aa", "aaaaaa"}, // the inserted text is not searched again
        {"><><", "><", ">\n<", ">\n<>\n<"},
        {"abc", "x", "y", "abc"},
        {"abc", "", "y", "abc"},
        {"", "a", "b", ""},
        {"&amp;lt;", "&amp;", "&", "&lt;"},
    };
    for (const auto& c : cases) {
        // ReplaceAll works in place, so it gets a copy.
        std::string text = c.text;
        ReplaceAll(text, c.from, c.to);
        EXPECT_EQ(text, c.result) << c.text << " / " << c.from << " / " << c.to;
    }
}

} // namespace
