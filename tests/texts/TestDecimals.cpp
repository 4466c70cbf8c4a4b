/*
 * Checks how numbers are written and read in the interface language: German, Dutch and French use
 * a decimal comma, English a point. The tests set the process-wide language, then call
 * FormatDecimal, FormatPrintf or ParseDecimal, and the last one feeds FormatDecimal's output to
 * ParseDecimal. The fixture's destructor puts German back, also after a failed assertion, so later
 * tests start from German.
 */
#include "texts/Language.h"
#include "texts/Texts.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class DecimalTest : public ::testing::Test
{
protected:
    ~DecimalTest() override { SetCurrentLanguage(kGerman); }
};

TEST_F(DecimalTest, FormattedWithTheLanguagesSeparator)
{
    // 1234.5 comes out as "1234,5": no grouping is added, and with 0 decimals the separator goes
    // as well.
    const struct
    {
        int language;
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        {kGerman, 3.5, 2, "3,50"},   {kDutch, 3.5, 2, "3,50"},  {kFrench, 3.5, 2, "3,50"},
        {kEnglish, 3.5, 2, "3.50"},  {kGerman, 1234.5, 1, "1234,5"}, {kEnglish, -0.25, 2, "-0.25"},
        {kGerman, 7, 0, "7"},        {kFrench, 2.005, 3, "2,005"},
    };
    for (const auto& c : cases) {
        SetCurrentLanguage(c.language);
        EXPECT_EQ(FormatDecimal(c.value, c.decimals), c.expected) << c.language << " " << c.value;
    }
    // Interface texts with %f follow the language as well; integers are untouched.
    SetCurrentLanguage(kFrench);
    EXPECT_EQ(FormatPrintf("%.2f € / %d", {3.5, 1000}), "3,50 € / 1000");
    SetCurrentLanguage(kEnglish);
    // 12.25 is exact in binary, so one decimal is a true tie; it rounds to the even digit, 12.2
    // rather than 12.3.
    EXPECT_EQ(FormatPrintf("%.1f%%", {12.25}), "12.2%");
}

TEST_F(DecimalTest, ParsedAsTypedInTheLanguage)
{
    const struct
    {
        int language;
        const char* text;
        bool ok;
        double value; // when ok
    } cases[] = {
        {kGerman, "3,50", true, 3.5},    {kDutch, " 3,5 ", true, 3.5},   {kFrench, "-0,25", true, -0.25},
        {kEnglish, "3.50", true, 3.5},   {kGerman, "12", true, 12},      {kGerman, "+4", true, 4},
        {kGerman, ",5", true, 0.5},      {kGerman, "5,", true, 5},
        // The other language's separator, grouping and garbage are refused.
        {kGerman, "3.50", false, 0},     {kEnglish, "3,50", false, 0},   {kGerman, "1.234,5", false, 0},
        {kGerman, "3,5,0", false, 0},    {kGerman, "", false, 0},        {kGerman, ",", false, 0},
        {kGerman, "3,5 €", false, 0},    {kGerman, "1e3", false, 0},     {kGerman, "4-", false, 0},
    };
    for (const auto& c : cases) {
        SetCurrentLanguage(c.language);
        // No case expects 99, so finding it afterwards shows that a refused text left the output
        // untouched.
        double value = 99;
        EXPECT_EQ(ParseDecimal(c.text, &value), c.ok) << c.language << " '" << c.text << "'";
        EXPECT_DOUBLE_EQ(value, c.ok ? c.value : 99) << c.language << " '" << c.text << "'";
    }
}

TEST_F(DecimalTest, FormattedValuesReadBack)
{
    for (const int language : {kGerman, kDutch, kEnglish, kFrench}) {
        SetCurrentLanguage(language);
        double value = 0;
        ASSERT_TRUE(ParseDecimal(FormatDecimal(19.99, 2), &value)) << language;
        EXPECT_DOUBLE_EQ(value, 19.99) << language;
    }
}

} // namespace
