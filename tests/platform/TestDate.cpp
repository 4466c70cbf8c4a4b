/*
 * Pins down how dates and times are parsed, checked, formatted, compared, packed and counted,
 * mainly through tables of cases fed to parameterized googletest suites. A table row carries the
 * input, the expected success flag where the call can fail, and the expected fields, and one short
 * test body runs each row. Calls that may fail start from a recognisable old value, so a row also
 * shows that a failure changes nothing. The date format and the override for today are
 * process-wide state; tests that set them use a fixture that resets both, while the parsing tables
 * pass format and today as arguments instead. Several readers widen short years with different
 * limits, so the expected year depends on which path a text takes.
 */
#include "platform/Date.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>

namespace {

// A fixed "today" used by all parsing tests.
const Date kToday{15, 6, 2023};

// A date that no case below produces, to see that a failing call leaves it alone.
const Date kSentinel{7, 7, 1977};

// Exposes the stored fields, so a comparison sees exactly what was written. IsEqual would be too
// weak here: it works on the reduced day and treats 31.2.2005 and 28.2.2005 as equal. The order is
// day, month, year, and the std::make_tuple values in later tests must follow it.
std::tuple<int, int, int> Fields(const Date& d)
{
    return {d.day, d.month, d.year};
}

// Restores the process-wide settings a test changes.
class DateSettings : public ::testing::Test
{
protected:
    // googletest runs this after every test of the fixture, also when an ASSERT has ended the body
    // early. Without it a format or a fixed today would carry over into later tests of the same
    // process.
    void TearDown() override
    {
        SetDateFormat(0);
        SetTodayOverride(std::nullopt);
    }
};

// --- SetDate ---

struct SetDateCase
{
    // Same order as the arguments of SetDate, which is the reverse of the braces of Date. In
    // {2005, 2, 30, true, {28, 2, 2005}} the input is year first and the expected date is day
    // first.
    int year, month, day;
    bool ok;
    Date expected; // kSentinel when the call fails
};

class DateSetDate : public ::testing::TestWithParam<SetDateCase>
{
};

TEST_P(DateSetDate, StoresOrLeavesUnchanged)
{
    const SetDateCase& c = GetParam();
    // Starting from a real date rather than an empty one makes a partial write visible: if SetDate
    // stored the year before rejecting month 13, the fields would no longer match 7.7.1977.
    Date d = kSentinel;
    EXPECT_EQ(d.SetDate(c.year, c.month, c.day), c.ok);
    EXPECT_EQ(Fields(d), Fields(c.expected));
}

// Only the upper end of the day is forgiving: 99 in April becomes 30, while 0 and -3 fail. A month
// outside 1 to 12 is not adjusted, so {2005, 13, 32} fails although its day alone would be cut.
// Widening ends at 99, which gives 1999; 100 is stored as the year 100. The last accepted year is
// 2100.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateSetDate,
    ::testing::Values(
        // A day past the month's end becomes the last day; every fourth year is a leap year.
        SetDateCase{2005, 2, 30, true, {28, 2, 2005}}, SetDateCase{2004, 2, 31, true, {29, 2, 2004}},
        SetDateCase{2100, 2, 29, true, {29, 2, 2100}}, SetDateCase{2005, 4, 31, true, {30, 4, 2005}},
        SetDateCase{2005, 12, 31, true, {31, 12, 2005}}, SetDateCase{2005, 1, 32, true, {31, 1, 2005}},
        SetDateCase{2005, 4, 99, true, {30, 4, 2005}},
        // Two-digit years: up to 20 in this century, above in the last.
        SetDateCase{5, 3, 1, true, {1, 3, 2005}}, SetDateCase{0, 3, 1, true, {1, 3, 2000}},
        SetDateCase{20, 3, 1, true, {1, 3, 2020}}, SetDateCase{21, 3, 1, true, {1, 3, 1921}},
        SetDateCase{99, 3, 1, true, {1, 3, 1999}}, SetDateCase{4, 2, 29, true, {29, 2, 2004}},
        SetDateCase{100, 1, 1, true, {1, 1, 100}},
        // Out of range.
        SetDateCase{2101, 1, 1, false, kSentinel}, SetDateCase{-1, 1, 1, false, kSentinel},
        SetDateCase{2005, 13, 1, false, kSentinel}, SetDateCase{2005, 0, 1, false, kSentinel},
        SetDateCase{2005, 1, 0, false, kSentinel}, SetDateCase{2005, 1, -3, false, kSentinel},
        SetDateCase{2005, 13, 32, false, kSentinel}));

// --- GetDay, IsEqual, IsBefore on dates whose stored day exceeds the month ---

TEST(DateGetDay, ReducesOnlyDaysPastTheMonthsEnd)
{
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping:
    // the commas inside Date{31, 2, 2005} would otherwise split the macro argument.
    EXPECT_EQ((Date{31, 2, 2005}.GetDay()), 28);
    EXPECT_EQ((Date{29, 2, 2005}.GetDay()), 28);
    EXPECT_EQ((Date{31, 2, 2004}.GetDay()), 29);
    EXPECT_EQ((Date{31, 4, 2005}.GetDay()), 30);
    EXPECT_EQ((Date{28, 2, 2005}.GetDay()), 28);
    EXPECT_EQ((Date{31, 1, 2005}.GetDay()), 31);
    // Month 0 has no length to reduce to, so an empty date must give back its day 0 and not some
    // month's last day.
    EXPECT_EQ((Date{0, 0, 0}.GetDay()), 0);
}

struct CompareCase
{
    // The second flag asks whether a lies before b, so swapping the two dates needs a row of its
    // own. Both flags false means that a is later or that exactly one of the two dates is empty.
    Date a, b;
    bool equal, before;
};

class DateCompare : public ::testing::TestWithParam<CompareCase>
{
};

TEST_P(DateCompare, EqualAndBefore)
{
    const CompareCase& c = GetParam();
    EXPECT_EQ(IsEqual(c.a, c.b), c.equal);
    EXPECT_EQ(IsBefore(c.a, c.b), c.before);
}

// Two empty dates are equal, but an empty and a real one are neither equal nor before each other
// in either direction. Code that sorts with IsBefore must therefore handle empty dates separately.
// The pair 31.3. and 1.4. checks that the month outranks the day, and 31.12.2004 and 1.1.2005 that
// the year outranks both.
INSTANTIATE_TEST_SUITE_P(Cases, DateCompare,
                         ::testing::Values(CompareCase{{3, 4, 2005}, {3, 4, 2005}, true, false},
                                           CompareCase{{3, 4, 2005}, {4, 4, 2005}, false, true},
                                           CompareCase{{4, 4, 2005}, {3, 4, 2005}, false, false},
                                           CompareCase{{31, 3, 2005}, {1, 4, 2005}, false, true},
                                           CompareCase{{1, 1, 2006}, {31, 12, 2005}, false, false},
                                           CompareCase{{31, 12, 2004}, {1, 1, 2005}, false, true},
                                           // Compared by the reduced day.
                                           CompareCase{{31, 2, 2005}, {28, 2, 2005}, true, false},
                                           CompareCase{{28, 2, 2005}, {31, 2, 2005}, true, false},
                                           CompareCase{{31, 2, 2005}, {1, 3, 2005}, false, true},
                                           // Without a date a is never before.
                                           CompareCase{{0, 0, 0}, {3, 4, 2005}, false, false},
                                           CompareCase{{3, 4, 2005}, {0, 0, 0}, false, false},
                                           CompareCase{{0, 0, 0}, {0, 0, 0}, true, false}));

// --- Output ---

struct FormatCase
{
    // Handed to SetDateFormat as it is, so it may lie outside 0 to 5; the rows with 6 and -1
    // expect the same text as format 0.
    int dateFormat;
    Date date;
    std::string expected;
};

// WithParamInterface adds the parameter without a second testing::Test base, which TestWithParam
// would bring in beside the one from DateSettings. This way each row also gets the reset in
// TearDown.
class DateFormatting : public DateSettings, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(DateFormatting, UsesTheProcessWideFormat)
{
    const FormatCase& c = GetParam();
    // Has to come before FormatDate, which takes no format argument and reads the process-wide
    // one.
    SetDateFormat(c.dateFormat);
    EXPECT_EQ(c.date.FormatDate(), c.expected);
}

// Day 3 and month 4 differ, so a swapped order shows in the text: format 1 gives 03-04-2005,
// format 4 gives 04-03-2005. The day is reduced before printing, and the year is padded to four
// digits, as 800 becomes 0800. A day of zero or less yields an empty string even when month and
// year are filled.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateFormatting,
    ::testing::Values(FormatCase{0, {3, 4, 2005}, "03.04.2005"}, FormatCase{1, {3, 4, 2005}, "03-04-2005"},
                      FormatCase{2, {3, 4, 2005}, "03/04/2005"}, FormatCase{3, {3, 4, 2005}, "04/03/2005"},
                      FormatCase{4, {3, 4, 2005}, "04-03-2005"}, FormatCase{5, {3, 4, 2005}, "2005-04-03"},
                      FormatCase{6, {3, 4, 2005}, "03.04.2005"}, FormatCase{-1, {3, 4, 2005}, "03.04.2005"},
                      FormatCase{0, {31, 2, 2005}, "28.02.2005"}, FormatCase{5, {31, 4, 2005}, "2005-04-30"},
                      FormatCase{0, {5, 1, 800}, "05.01.0800"}, FormatCase{0, {0, 0, 0}, ""},
                      FormatCase{3, {0, 4, 2005}, ""}, FormatCase{5, {-1, 4, 2005}, ""}));

TEST_F(DateSettings, OtherFormatsAreKeptAsZero)
{
    // A valid non-zero format comes first, so that the 0 read after SetDateFormat(6) proves the
    // old value was replaced and not merely kept.
    SetDateFormat(4);
    EXPECT_EQ(GetDateFormat(), 4);
    SetDateFormat(6);
    EXPECT_EQ(GetDateFormat(), 0);
    SetDateFormat(-3);
    EXPECT_EQ(GetDateFormat(), 0);
}

TEST_F(DateSettings, GermanAndIsoFormsIgnoreTheSetting)
{
    // Format 3 puts the month first and uses slashes, so if either fixed form followed the
    // setting, the expected texts below would not match.
    SetDateFormat(3);
    EXPECT_EQ((Date{3, 4, 2005}.FormatDateGerman()), "03.04.2005");
    EXPECT_EQ((Date{31, 2, 2004}.FormatDateGerman()), "29.02.2004");
    EXPECT_EQ(Date{}.FormatDateGerman(), "");
    EXPECT_EQ((Date{3, 4, 2005}.FormatIso()), "2005-04-03");
    EXPECT_EQ((Date{31, 2, 2005}.FormatIso()), "2005-02-28");
    EXPECT_EQ(Date{}.FormatIso(), "");
}

// --- Typed input ---

struct ParseCase
{
    // Goes straight into ParseDate as an argument, which is why this suite needs no fixture that
    // restores settings.
    int dateFormat;
    // May be longer than the 79 characters that are read. "3.4." plus 75 spaces fills exactly 79,
    // so the year starts at character 80 and is lost; with 70 spaces it occupies 75 to 78 and
    // counts.
    std::string text;
    bool ok;
    Date expected; // kSentinel when parsing fails
};

// googletest finds this overload through the namespace of ParseCase, so the two must stay in the
// same one. It makes a failing row show its format and text instead of a dump of the object's
// bytes.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << "format " << c.dateFormat << " \"" << c.text << "\"";
}

class DateParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(DateParse, WithFixedToday)
{
    const ParseCase& c = GetParam();
    Date d = kSentinel;
    // Passing both the format and today keeps the result independent of the process-wide settings
    // and of the clock, so 2023 and June can be written into the table as the filled-in parts.
    EXPECT_EQ(d.ParseDate(c.text, c.dateFormat, kToday), c.ok);
    EXPECT_EQ(Fields(d), Fields(c.expected));
}

// The same digits can give different years. "3.4.25" is dotted and gives 2025, but "030425" and
// the start of "3.4.25-5.5.25" reach SetDate and give 1925. Dotted 205 and 299 become 2005 and
// 2099, while 189 and 300 fall back to today's year. In a range, a start without a year takes the
// end's year, less one for December to January: 20.12. to 05.01.2006 starts in 2005. "3-4-2005"
// has eight characters and is cut as "3-", "4-", "2005"; "3-4-5" has five, a length the digits
// path rejects.
INSTANTIATE_TEST_SUITE_P(
    DottedFormat, DateParse,
    ::testing::Values(
        // Dotted input; missing parts come from today, two-digit years use the limit 40.
        ParseCase{0, "3.4.", true, {3, 4, 2023}}, ParseCase{0, "3.4", true, {3, 4, 2023}},
        ParseCase{0, "3.", true, {3, 6, 2023}}, ParseCase{0, "3.4.05", true, {3, 4, 2005}},
        ParseCase{0, "3.4.205", true, {3, 4, 2005}}, ParseCase{0, "3.4.299", true, {3, 4, 2099}},
        ParseCase{0, "3.4.189", true, {3, 4, 2023}}, ParseCase{0, "3.4.300", true, {3, 4, 2023}},
        ParseCase{0, "3.4.25", true, {3, 4, 2025}}, ParseCase{0, "3.4.39", true, {3, 4, 2039}},
        ParseCase{0, "3.4.40", true, {3, 4, 1940}}, ParseCase{0, "3.4.0", true, {3, 4, 2023}},
        ParseCase{0, "3.4.-5", true, {3, 4, 2023}}, ParseCase{0, "3.4.1850", true, {3, 4, 1850}},
        ParseCase{0, "3.4.1000", true, {3, 4, 1000}}, ParseCase{0, "03.04.2005", true, {3, 4, 2005}},
        ParseCase{0, " 3. 4. 2005", true, {3, 4, 2005}}, ParseCase{0, "31.2.2005", true, {28, 2, 2005}},
        // The dotted reading has no day check of its own: SetDate cuts a large day to the month's end.
        ParseCase{0, "32.1.2005", true, {31, 1, 2005}}, ParseCase{0, "3.4.2101", false, kSentinel},
        ParseCase{0, "0.1.2005", false, kSentinel}, ParseCase{0, "1.13", false, kSentinel},
        ParseCase{0, ".4.2005", false, kSentinel}, ParseCase{0, "..", false, kSentinel},
        // Only the first 79 characters count: the year below lies beyond them.
        ParseCase{0, "3.4." + std::string(75, ' ') + "2005", true, {3, 4, 2023}},
        ParseCase{0, "3.4." + std::string(70, ' ') + "2005", true, {3, 4, 2005}},
        // Digits only: the day alone, ddmm, ddmmyy, ddmmyyyy; two-digit years use SetDate's limit 20.
        ParseCase{0, "3", true, {3, 6, 2023}}, ParseCase{0, "15", true, {15, 6, 2023}},
        ParseCase{0, "0304", true, {3, 4, 2023}}, ParseCase{0, "030405", true, {3, 4, 2005}},
        ParseCase{0, "030425", true, {3, 4, 1925}}, ParseCase{0, "03042005", true, {3, 4, 2005}},
        ParseCase{0, "12345", false, kSentinel}, ParseCase{0, "123", false, kSentinel},
        ParseCase{0, "1234567", false, kSentinel}, ParseCase{0, "", false, kSentinel},
        ParseCase{0, "0", false, kSentinel}, ParseCase{0, "3113", false, kSentinel},
        ParseCase{0, "03041799", false, kSentinel}, ParseCase{0, "03042101", false, kSentinel},
        ParseCase{0, "03.04.2005" + std::string(70, 'x'), true, {3, 4, 2005}},
        // Ranges: the start of "from-to" is the date; its year may come from the end.
        ParseCase{0, "20.12.-05.01.2006", true, {20, 12, 2005}},
        ParseCase{0, "20.11.-05.01.2006", true, {20, 11, 2006}},
        ParseCase{0, "20.12.-05.02.2006", true, {20, 12, 2006}},
        ParseCase{0, "01.02.2005-03.04.2006", true, {1, 2, 2005}},
        // A two-digit year at the start of a range goes straight to SetDate (limit 20).
        ParseCase{0, "3.4.25-5.5.25", true, {3, 4, 1925}},
        // No usable range: falls through to the dotted reading of the whole text.
        ParseCase{0, "20.12.-05.01.", true, {20, 12, 2023}}, ParseCase{0, "3.4.2005-", true, {3, 4, 2005}},
        // Dashes without dots end on the digits path, which reads fixed positions.
        ParseCase{0, "3-4-2005", true, {3, 4, 2005}}, ParseCase{0, "3-4-5", false, kSentinel},
        // A format outside 0..5 reads like the dotted format.
        ParseCase{7, "030405", true, {3, 4, 2005}}, ParseCase{-2, "3.4.", true, {3, 4, 2023}}));

// Fields are assigned in the order of the format, and missing ones come from today: "4" in format
// 3 is a month and gives 15.4.2023, "3" in format 1 is a day and gives 3.6.2023. Only one
// separator splits the text, so "3-4/5" becomes "3-4" and "5", read as day 3 and month 5. Unlike
// the dotted reading, day 32 is refused here, yet 31.2. is still cut to 28. "030405" has no
// separator and counts as one far too large day.
INSTANTIATE_TEST_SUITE_P(
    SeparatedFormats, DateParse,
    ::testing::Values(
        ParseCase{3, "4/3/2005", true, {3, 4, 2005}}, ParseCase{4, "04-03-2005", true, {3, 4, 2005}},
        ParseCase{3, "4/3", true, {3, 4, 2023}}, ParseCase{3, "4", true, {15, 4, 2023}},
        ParseCase{1, "3-4-2005", true, {3, 4, 2005}}, ParseCase{2, "3/4/2005", true, {3, 4, 2005}},
        ParseCase{1, "3", true, {3, 6, 2023}}, ParseCase{1, "3/4/", true, {3, 4, 2023}},
        ParseCase{1, "3/4/0", true, {3, 4, 2023}}, ParseCase{5, "2005-04-03", true, {3, 4, 2005}},
        ParseCase{5, "2005-04", true, {15, 4, 2005}}, ParseCase{5, "0", true, {15, 6, 2023}},
        ParseCase{5, "05-4-3", true, {3, 4, 2005}},
        // Two-digit years go to SetDate, so its limit 20 applies.
        ParseCase{2, "3/4/20", true, {3, 4, 2020}}, ParseCase{2, "3/4/25", true, {3, 4, 1925}},
        ParseCase{2, "31/2/2005", true, {28, 2, 2005}},
        // The separator is "/", else "-", else ",", else "."; the format's own one does not matter.
        ParseCase{1, "3.4.2005", true, {3, 4, 2005}}, ParseCase{1, "3,4,2005", true, {3, 4, 2005}},
        ParseCase{1, "3-4/5", true, {3, 5, 2023}}, ParseCase{1, "3,4-5", true, {3, 5, 2023}},
        ParseCase{1, "3.4,5", true, {3, 5, 2023}},
        // Failures.
        ParseCase{1, "", false, kSentinel}, ParseCase{1, "3/13/2005", false, kSentinel},
        ParseCase{1, "32/1/2005", false, kSentinel}, ParseCase{1, "3/4/1799", false, kSentinel},
        ParseCase{1, "3/4/2101", false, kSentinel}, ParseCase{1, "3/4/100", false, kSentinel},
        ParseCase{3, "/", false, kSentinel}, ParseCase{1, "030405", false, kSentinel}));

TEST_F(DateSettings, ParseUsesTheSettingAndToday)
{
    // Set before the first ParseDate, because the call with text alone fills missing parts from
    // this date and reads the format in force at that moment.
    SetTodayOverride(Date{15, 6, 2023});
    Date d;
    ASSERT_TRUE(d.ParseDate("3.4."));
    EXPECT_EQ(Fields(d), std::make_tuple(3, 4, 2023));

    // From here on the same object is read month first: "4/3/2005" means 3 April, and the lone "5"
    // further down means May with day 15 taken from the override.
    SetDateFormat(3);
    ASSERT_TRUE(d.ParseDate("4/3/2005"));
    EXPECT_EQ(Fields(d), std::make_tuple(3, 4, 2005));
    EXPECT_EQ(d.FormatDate(), "04/03/2005");
    ASSERT_TRUE(d.ParseDate("5"));
    EXPECT_EQ(Fields(d), std::make_tuple(15, 5, 2023));
}

TEST_F(DateSettings, TodayIsTheOverrideOrTheLocalDate)
{
    SetTodayOverride(Date{1, 2, 2003});
    EXPECT_EQ(Fields(Today()), std::make_tuple(1, 2, 2003));
    // Drops the fixed date again. If it stayed in force, the year 2003 would fail the lower bound
    // of 2020 below.
    SetTodayOverride(std::nullopt);
    // Read once, so all checks look at the same day even if midnight passes in between.
    const Date today = Today();
    EXPECT_GE(today.day, 1);
    EXPECT_LE(today.day, DaysInMonth(today.year, today.month));
    EXPECT_GE(today.month, 1);
    EXPECT_LE(today.month, 12);
    // The test relies on the machine's clock here, which has to stand in 2020 or later.
    EXPECT_GE(today.year, 2020);
}

// --- Arithmetic ---

struct AddDaysCase
{
    Date start;
    int n;
    Date expected;
};

class DateAddDays : public ::testing::TestWithParam<AddDaysCase>
{
};

// AddDays changes the object in place, so the start is copied first; the row itself is const.
TEST_P(DateAddDays, MovesForward)
{
    const AddDaysCase& c = GetParam();
    Date d = c.start;
    d.AddDays(c.n);
    EXPECT_EQ(Fields(d), Fields(c.expected));
}

// 100 days from 15.3.2005 use 16 to the end of March, 30 for April and 31 for May, which leaves 23
// and lands on 23.6. The year 2100 has a 29 February, in line with the rule that every fourth year
// is a leap year. Adding 0 is not a plain no-op: a stored 31.2.2005 is written back as 28.2.2005.
// A negative count leaves the date as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateAddDays,
    ::testing::Values(
        AddDaysCase{{31, 12, 2005}, 1, {1, 1, 2006}}, AddDaysCase{{28, 2, 2004}, 1, {29, 2, 2004}},
        AddDaysCase{{28, 2, 2005}, 1, {1, 3, 2005}}, AddDaysCase{{28, 2, 2100}, 1, {29, 2, 2100}},
        AddDaysCase{{15, 3, 2005}, 100, {23, 6, 2005}}, AddDaysCase{{1, 1, 2005}, 365, {1, 1, 2006}},
        AddDaysCase{{1, 1, 2004}, 366, {1, 1, 2005}}, AddDaysCase{{31, 1, 2005}, 0, {31, 1, 2005}},
        // Starts from the reduced day.
        AddDaysCase{{31, 2, 2005}, 0, {28, 2, 2005}}, AddDaysCase{{31, 2, 2005}, 1, {1, 3, 2005}},
        // Without a date, or backwards, nothing happens.
        AddDaysCase{{0, 0, 0}, 5, {0, 0, 0}}, AddDaysCase{{3, 4, 2005}, -1, {3, 4, 2005}}));

struct DaysBetweenCase
{
    Date from, to;
    // Signed: the result is negative when the second date is earlier, as 10.5. to 5.5. gives -5.
    int expected;
};

class DateDaysBetween : public ::testing::TestWithParam<DaysBetweenCase>
{
};

TEST_P(DateDaysBetween, CountsMonthLengths)
{
    const DaysBetweenCase& c = GetParam();
    EXPECT_EQ(DaysBetween(c.from, c.to), c.expected);
}

// From 1.3.2099 to 1.3.2101 is 366 + 365 = 731, because 2100 counts as a leap year. In the last
// row the end is day 31 + 28 + 1 = 60 of the year and the unreduced start is day 31 + 31 = 62,
// hence -2 although 1 March follows February. Reduce the start first if a stored day may exceed
// its month.
INSTANTIATE_TEST_SUITE_P(Cases, DateDaysBetween,
                         ::testing::Values(DaysBetweenCase{{28, 2, 2004}, {1, 3, 2004}, 2},
                                           DaysBetweenCase{{28, 2, 2005}, {1, 3, 2005}, 1},
                                           DaysBetweenCase{{5, 5, 2005}, {5, 5, 2005}, 0},
                                           DaysBetweenCase{{31, 12, 2005}, {1, 1, 2006}, 1},
                                           DaysBetweenCase{{1, 1, 2005}, {1, 1, 2006}, 365},
                                           DaysBetweenCase{{1, 1, 2004}, {1, 1, 2005}, 366},
                                           DaysBetweenCase{{1, 3, 2099}, {1, 3, 2101}, 731},
                                           DaysBetweenCase{{10, 5, 2005}, {5, 5, 2005}, -5},
                                           // to counts its reduced day, from its stored day.
                                           DaysBetweenCase{{1, 2, 2005}, {31, 2, 2005}, 27},
                                           DaysBetweenCase{{31, 2, 2005}, {1, 3, 2005}, -2}));

// --- Packed stored form ---

TEST(DatePack, FieldsInTheirBytes)
{
    // Year in the upper 16 bits, then one byte each for month and day. The unsigned literals keep
    // the shifts in the same type as the packed value.
    EXPECT_EQ(PackDate(Date{3, 4, 2005}), (2005u << 16) | (4u << 8) | 3u);
    EXPECT_EQ(PackDate(Date{31, 12, 2100}), (2100u << 16) | (12u << 8) | 31u);
    EXPECT_EQ(PackDate(Date{}), 0u);
    // A day of zero or less makes the whole value 0, the form of an empty date, and drops the
    // month and year. Packed unchecked, a negative day would also set the bits above its own byte.
    EXPECT_EQ(PackDate(Date{0, 4, 2005}), 0u);
    EXPECT_EQ(PackDate(Date{-3, 4, 2005}), 0u);
}

struct UnpackCase
{
    uint32_t packed;
    bool ok;
    Date expected; // kSentinel when the value is rejected
};

// Builds a raw value without the checks of PackDate, so the table can hold month 13 or year
// 0xFFFF. Month and day must stay below 256 and the year below 65536, otherwise bits run into the
// neighbouring field or are lost.
constexpr uint32_t Packed(uint32_t year, uint32_t month, uint32_t day)
{
    return year << 16 | month << 8 | day;
}

class DateUnpack : public ::testing::TestWithParam<UnpackCase>
{
};

TEST_P(DateUnpack, ChecksAndWidensTheYear)
{
    const UnpackCase& c = GetParam();
    Date d = kSentinel;
    EXPECT_EQ(UnpackDate(c.packed, d), c.ok);
    EXPECT_EQ(Fields(d), Fields(c.expected));
}

// Zero is a success that stores the empty date, not a failure. The day is checked against 1 to 31
// only, so 31.2.2005 passes unreduced and it is left to GetDay and the formatting to cut it. A
// year below 100 is widened, so 21 turns into 2021 here while SetDate makes 1921 of it; 500 stays
// as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateUnpack,
    ::testing::Values(
        UnpackCase{0, true, {0, 0, 0}}, UnpackCase{Packed(2005, 4, 3), true, {3, 4, 2005}},
        UnpackCase{Packed(5, 4, 3), true, {3, 4, 2005}}, UnpackCase{Packed(45, 4, 3), true, {3, 4, 1945}},
        // Limit 40 here, where SetDate has 20.
        UnpackCase{Packed(21, 3, 1), true, {1, 3, 2021}}, UnpackCase{Packed(39, 3, 1), true, {1, 3, 2039}},
        UnpackCase{Packed(40, 3, 1), true, {1, 3, 1940}}, UnpackCase{Packed(0, 3, 1), true, {1, 3, 2000}},
        UnpackCase{Packed(2100, 12, 31), true, {31, 12, 2100}},
        UnpackCase{Packed(500, 1, 1), true, {1, 1, 500}},
        // Taken as stored, without reducing the day.
        UnpackCase{Packed(2005, 2, 31), true, {31, 2, 2005}},
        // Rejected values.
        UnpackCase{Packed(2005, 13, 3), false, kSentinel}, UnpackCase{Packed(2005, 0, 3), false, kSentinel},
        UnpackCase{Packed(2005, 4, 0), false, kSentinel}, UnpackCase{Packed(2005, 4, 32), false, kSentinel},
        UnpackCase{Packed(2101, 4, 3), false, kSentinel},
        UnpackCase{Packed(0xFFFF, 4, 3), false, kSentinel}));

// Holds for full years only: UnpackDate widens short ones, so a date with the year 5 would come
// back as 2005. The first and third dates lie at the edges of 1800 and 2100.
TEST(DatePack, RoundTripsWhatSetDateStores)
{
    for (const Date& in : {Date{1, 1, 1800}, Date{29, 2, 2004}, Date{31, 12, 2100}, Date{3, 4, 1925}}) {
        Date out;
        ASSERT_TRUE(UnpackDate(PackDate(in), out));
        EXPECT_EQ(Fields(out), Fields(in));
    }
    // Starts with a real date, so that IsValid being false shows UnpackDate wrote the empty date
    // over it.
    Date none = kSentinel;
    ASSERT_TRUE(UnpackDate(PackDate(Date{}), none));
    EXPECT_FALSE(none.IsValid());
}

// --- ISO form for the command-line tool ---

struct IsoCase
{
    std::string text;
    bool ok;
    Date expected;
};

class DateIso : public ::testing::TestWithParam<IsoCase>
{
};

TEST_P(DateIso, ReadsExactlyYearMonthDay)
{
    const IsoCase& c = GetParam();
    Date d = kSentinel;
    EXPECT_EQ(d.ParseIso(c.text), c.ok);
    EXPECT_EQ(Fields(d), Fields(c.expected));
    // An accepted text must come back character for character, which also holds for the empty text
    // and the empty date. Rejected rows are skipped because d still holds the sentinel.
    if (c.ok) {
        EXPECT_EQ(d.FormatIso(), c.text);
    }
}

// Stricter than typed input: nothing is filled in, widened or cut. "2005-02-30" fails where
// SetDate would store the 28th, and "2005-4-3" fails for its missing zeros. Years run from 1000 to
// 2100, and 2100-02-29 is accepted under the same leap year rule as elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateIso,
    ::testing::Values(IsoCase{"2005-04-03", true, {3, 4, 2005}}, IsoCase{"2100-02-29", true, {29, 2, 2100}},
                      IsoCase{"1000-01-01", true, {1, 1, 1000}}, IsoCase{"", true, {0, 0, 0}},
                      IsoCase{"2005-4-3", false, kSentinel}, IsoCase{"2005-02-30", false, kSentinel},
                      IsoCase{"2005-13-01", false, kSentinel}, IsoCase{"2005-00-01", false, kSentinel},
                      IsoCase{"2005-01-00", false, kSentinel}, IsoCase{"20050403", false, kSentinel},
                      IsoCase{"2005-04-03x", false, kSentinel}, IsoCase{" 005-04-03", false, kSentinel},
                      IsoCase{"0999-01-01", false, kSentinel}, IsoCase{"2101-01-01", false, kSentinel},
                      IsoCase{"03.04.2005", false, kSentinel}));

// --- Time ---

struct ParseTimeCase
{
    std::string text;
    bool ok;
    int hour, minute; // 7:07 when parsing fails
};

class TimeParse : public ::testing::TestWithParam<ParseTimeCase>
{
};

TEST_P(TimeParse, ReadsTypedTimes)
{
    const ParseTimeCase& c = GetParam();
    // Both fields start at 7, so a failure that had already stored one of them would show: "12:60"
    // must not leave hour 12 behind.
    Time t{7, 7};
    EXPECT_EQ(t.ParseTime(c.text), c.ok);
    EXPECT_EQ(t.hour, c.hour);
    EXPECT_EQ(t.minute, c.minute);
}

// "930" splits into 930 / 100 = 9 and 930 % 100 = 30; "1260" gives minute 60 and fails. Empty text
// succeeds as hour -1 with minute 0, but a lone ":" has no piece to read and fails. In "9.5:30"
// the colon splits first, and the piece "9.5" counts as hour 9. Seconds in "9:30:15" are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeParse,
    ::testing::Values(ParseTimeCase{"", true, -1, 0},
                      // One number: three or four digits are hour and minute, otherwise the hour.
                      ParseTimeCase{"930", true, 9, 30}, ParseTimeCase{"0930", true, 9, 30},
                      ParseTimeCase{"2359", true, 23, 59}, ParseTimeCase{"9", true, 9, 0},
                      ParseTimeCase{"23", true, 23, 0}, ParseTimeCase{"24", false, 7, 7},
                      ParseTimeCase{"2400", false, 7, 7}, ParseTimeCase{"1260", false, 7, 7},
                      ParseTimeCase{"12345", false, 7, 7},
                      // Negative single numbers: only "-1" is "no time", as "-1:00" is.
                      ParseTimeCase{"-5", false, 7, 7}, ParseTimeCase{"-130", false, 7, 7},
                      ParseTimeCase{"-13", false, 7, 7}, ParseTimeCase{"-1", true, -1, 0},
                      // Separated by ":" or ".".
                      ParseTimeCase{"9:30", true, 9, 30}, ParseTimeCase{"9.30", true, 9, 30},
                      ParseTimeCase{"23:59", true, 23, 59}, ParseTimeCase{"0:00", true, 0, 0},
                      ParseTimeCase{"9:30:15", true, 9, 30}, ParseTimeCase{"24:00", false, 7, 7},
                      ParseTimeCase{"12:60", false, 7, 7}, ParseTimeCase{"12:-1", false, 7, 7},
                      ParseTimeCase{"-2:00", false, 7, 7},
                      // ":" wins over ".".
                      ParseTimeCase{"9.5:30", true, 9, 30},
                      // Hour -1 is "no time" and needs minute 0.
                      ParseTimeCase{"-1:00", true, -1, 0}, ParseTimeCase{"-1:05", false, 7, 7},
                      // A separator with one piece reads that piece as a single number.
                      ParseTimeCase{"930:", true, 9, 30}, ParseTimeCase{":", false, 7, 7}));

struct SetTimeCase
{
    int hour, minute;
    bool ok;
};

class TimeSet : public ::testing::TestWithParam<SetTimeCase>
{
};

TEST_P(TimeSet, ChecksRange)
{
    const SetTimeCase& c = GetParam();
    Time t{7, 7};
    EXPECT_EQ(t.SetTime(c.hour, c.minute), c.ok);
    // The expected value comes from the row itself: the input on success, the starting 7 on
    // failure.
    EXPECT_EQ(t.hour, c.ok ? c.hour : 7);
    EXPECT_EQ(t.minute, c.ok ? c.minute : 7);
}

// Hour -1 is accepted only with minute 0, so "no time" has a single stored form and can be
// compared field by field.
INSTANTIATE_TEST_SUITE_P(Cases, TimeSet,
                         ::testing::Values(SetTimeCase{-1, 0, true}, SetTimeCase{-1, 1, false},
                                           SetTimeCase{0, 0, true}, SetTimeCase{23, 59, true},
                                           SetTimeCase{24, 0, false}, SetTimeCase{12, 60, false}));

// "No time" sorts before midnight, unlike an empty date, which is not before anything. Equal times
// are not before each other, as a strict ordering requires.
TEST(TimeCompare, ByHourThenMinute)
{
    EXPECT_TRUE(IsBefore(Time{-1, 0}, Time{0, 0}));
    EXPECT_TRUE(IsBefore(Time{9, 30}, Time{10, 0}));
    EXPECT_TRUE(IsBefore(Time{9, 30}, Time{9, 31}));
    EXPECT_FALSE(IsBefore(Time{10, 0}, Time{9, 59}));
    EXPECT_FALSE(IsBefore(Time{9, 30}, Time{9, 30}));
    EXPECT_FALSE(IsBefore(Time{0, 0}, Time{-1, 0}));
}

} // namespace
