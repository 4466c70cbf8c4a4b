/*
 * Turns typed, stored and current dates into day, month and year, and back into text, with the
 * calendar arithmetic that goes with them. Typed text goes from ParseDate to one of two readers
 * chosen by the format, is cut into pieces and read leniently as numbers, and ends in SetDate,
 * which fits the day to the month and expands short years before it assigns anything. Output and
 * comparisons go through GetDay, so a stored day past the month's end counts as its last. The
 * process shares one format number and one optional fixed "today". Times of day reuse the same
 * text helpers.
 */
#include "platform/Date.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

namespace {

std::atomic<int> g_dateFormat{0};

// Guards g_todayOverride, which Today() reads and SetTodayOverride() writes.
std::mutex g_todayMutex;
std::optional<Date> g_todayOverride;

// February stands here without its leap day; DaysInMonth adds it.
constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Typed dates read at most this many characters in the dotted format.
constexpr size_t kMaxTypedDate = 79;

bool IsLeapYear(int year)
{
    return year % 4 == 0;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Like atoi: leading white space, an optional sign, then digits up to the first other
// character; no digits give 0. Clamped instead of overflowing.
int ToInt(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Stops growing once past INT_MAX, so value stays far inside long long however many digits
        // follow; the clamp below then sees a number that is too large.
        if (value <= INT_MAX)
            value = value * 10 + (text[i] - '0');
    }
    // The sign is applied before clamping, so that "-2147483648" still gives exactly INT_MIN.
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// The non-empty pieces between separators (runs of separators count as one, as with
// strtok), so "20.12." has the two pieces "20" and "12".
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    // start may equal the size after a trailing separator; that round finds an empty piece and
    // ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

bool Contains(const std::string& text, char c)
{
    return text.find(c) != std::string::npos;
}

// Range check applied to typed dates before SetDate: a four-digit year of 1800..2100
// or a two-digit one.
bool InTypedRange(int day, int month, int year)
{
    // Day 31 passes for every month, since SetDate shortens it afterwards; years 100 to 1799 are
    // refused.
    return day >= 1 && day <= 31 && month >= 1 && month <= 12 &&
           ((year >= 1800 && year <= 2100) || (year >= 0 && year <= 99));
}

std::string Format3(const char* pattern, int a, int b, int c)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}

// The dotted day-first format: ranges ("20.12.-05.01.2006"), dotted dates with parts
// left out, and plain digits.
bool ParseDotted(Date& date, std::string text, const Date& today)
{
    // Longer text is cut, not refused; whatever stands behind the limit has no effect.
    if (text.size() > kMaxTypedDate)
        text.resize(kMaxTypedDate);

    // Only the start of a range is kept. If the text does not split into two usable parts, or the
    // start is out of range, the whole text goes on to the dotted reading below.
    if (Contains(text, '-')) {
        const std::vector<std::string> parts = Split(text, '-');
        if (parts.size() == 2) {
            const std::vector<std::string> first = Split(parts[0], '.');
            const std::vector<std::string> second = Split(parts[1], '.');
            int day = 0, month = 0, year = 0;
            bool found = false;
            if (first.size() >= 3) {
                day = ToInt(first[0]);
                month = ToInt(first[1]);
                year = ToInt(first[2]);
                found = true;
            } else if (first.size() == 2 && second.size() >= 3) {
                // The start of a range takes its year from the end; a range over
                // the turn of the year starts in the year before.
                day = ToInt(first[0]);
                month = ToInt(first[1]);
                year = ToInt(second[2]);
                // "20.12.-05.01.2006" takes 2006 from its end, but December to January crosses the
                // year, so the start becomes 20.12.2005.
                if (month == 12 && ToInt(second[1]) == 1)
                    --year;
                found = true;
            }
            if (found && InTypedRange(day, month, year))
                return date.SetDate(year, month, day);
        }
    }

    if (Contains(text, '.')) {
        const std::vector<std::string> pieces = Split(text, '.');
        const int day = pieces.empty() ? 0 : ToInt(pieces[0]);
        // Missing parts come from today: "20." is the 20th of the current month. InTypedRange is
        // not asked on this path; SetDate alone accepts or refuses.
        const int month = pieces.size() > 1 ? ToInt(pieces[1]) : today.month;
        int year = pieces.size() > 2 ? ToInt(pieces[2]) : today.year;
        if (year == 0)
            year = today.year;
        else if (year >= 1 && year <= 99)
            year += year < 40 ? 2000 : 1900;
        else if (year >= 190 && year <= 299)
            year += 1800;
        if (year < 1000)
            year = today.year;
        return date.SetDate(year, month, day);
    }

    int day, month, year;
    const size_t length = text.size();
    // Without separators the length decides: "5" or "05" is a day, "2012" day and month, "201205"
    // and "20122005" a full date. An empty text gives day 0 and fails the range check.
    if (length <= 2) {
        day = ToInt(text);
        month = today.month;
        year = today.year;
    } else if (length == 4) {
        day = ToInt(text.substr(0, 2));
        month = ToInt(text.substr(2, 2));
        year = today.year;
    } else if (length == 6 || length == 8) {
        day = ToInt(text.substr(0, 2));
        month = ToInt(text.substr(2, 2));
        year = ToInt(text.substr(4));
    } else {
        return false;
    }
    if (!InTypedRange(day, month, year))
        return false;
    return date.SetDate(year, month, day);
}

// The formats with one separator: "/", else "-", else ",", else ".".
bool ParseSeparated(Date& date, const std::string& text, int dateFormat, const Date& today)
{
    if (text.empty())
        return false;
    // The separator comes from the text, not from the format, so "20.12.2005" is also read under
    // dd-mm-yyyy; the format only fixes the order of the parts.
    char separator = '.';
    if (Contains(text, '/'))
        separator = '/';
    else if (Contains(text, '-'))
        separator = '-';
    else if (Contains(text, ','))
        separator = ',';
    const std::vector<std::string> pieces = Split(text, separator);
    auto piece = [&pieces](size_t i, int missing) { return i < pieces.size() ? ToInt(pieces[i]) : missing; };

    int day, month, year;
    if (dateFormat == 3 || dateFormat == 4) {
        // The month has no default from today in the month-first formats: a text of separators
        // only gives month 0 and fails, while the other orders fill all three parts from today.
        month = piece(0, 0);
        day = piece(1, today.day);
        year = piece(2, today.year);
    } else if (dateFormat == 5) {
        year = piece(0, today.year);
        month = piece(1, today.month);
        day = piece(2, today.day);
    } else {
        day = piece(0, today.day);
        month = piece(1, today.month);
        year = piece(2, today.year);
    }
    if (year == 0)
        year = today.year;
    if (!InTypedRange(day, month, year))
        return false;
    return date.SetDate(year, month, day);
}

int NormalizedFormat(int dateFormat)
{
    return dateFormat >= 0 && dateFormat <= 5 ? dateFormat : 0;
}

} // namespace

int DaysInMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && IsLeapYear(year))
        return 29;
    return kMonthLengths[month - 1];
}

bool Date::SetDate(int newYear, int newMonth, int newDay)
{
    // Shortens the day before the checks, so 31 April becomes the 30th; a wrong month skips this
    // and fails below.
    if (newMonth >= 1 && newMonth <= 12) {
        const int length = DaysInMonth(newYear, newMonth);
        if (newDay > length)
            newDay = length;
    }
    // The cast turns a negative year into a huge number, so one comparison covers both ends.
    // Nothing has been assigned yet, which keeps the old value on failure.
    if (newDay < 1 || newDay > 31 || newMonth < 1 || newMonth > 12 || static_cast<unsigned>(newYear) > 2100)
        return false;
    // 20 gives 2020, 21 gives 1921. The month length found above stays right, because adding 1900
    // or 2000 does not change whether the year divides by 4.
    if (newYear < 100)
        newYear += newYear <= 20 ? 2000 : 1900;
    day = newDay;
    month = newMonth;
    year = newYear;
    return true;
}

int Date::GetDay() const
{
    // Days up to 28 fit every month. Larger ones can be too long here, because the fields are
    // public and UnpackDate stores the day without comparing it with the month.
    if (day >= 29 && month >= 1 && month <= 12) {
        const int length = DaysInMonth(year, month);
        if (day > length)
            return length;
    }
    return day;
}

std::string Date::FormatDate() const
{
    if (day <= 0)
        return {};
    switch (NormalizedFormat(GetDateFormat())) {
    case 1:
        return Format3("%02d-%02d-%04d", GetDay(), month, year);
    case 2:
        return Format3("%02d/%02d/%04d", GetDay(), month, year);
    case 3:
        return Format3("%02d/%02d/%04d", month, GetDay(), year);
    case 4:
        return Format3("%02d-%02d-%04d", month, GetDay(), year);
    case 5:
        return Format3("%04d-%02d-%02d", year, month, GetDay());
    default:
        return Format3("%02d.%02d.%04d", GetDay(), month, year);
    }
}

std::string Date::FormatDateGerman() const
{
    if (day <= 0)
        return {};
    return Format3("%02d.%02d.%04d", GetDay(), month, year);
}

std::string Date::FormatIso() const
{
    if (day <= 0)
        return {};
    return Format3("%04d-%02d-%02d", year, month, GetDay());
}

bool Date::ParseDate(const std::string& text)
{
    return ParseDate(text, GetDateFormat(), Today());
}

bool Date::ParseDate(const std::string& text, int dateFormat, const Date& today)
{
    const int format = NormalizedFormat(dateFormat);
    // Format 0 has its own reader, which also knows ranges and plain digits; the other five share
    // one.
    if (format == 0)
        return ParseDotted(*this, text, today);
    return ParseSeparated(*this, text, format, today);
}

bool Date::ParseIso(const std::string& text)
{
    // An empty text succeeds and clears the date here, whereas both readers of typed dates refuse
    // it.
    if (text.empty()) {
        *this = Date{};
        return true;
    }
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    // ToInt would accept blanks and signs, so each digit position is checked first.
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    const int newYear = ToInt(text.substr(0, 4));
    const int newMonth = ToInt(text.substr(5, 2));
    const int newDay = ToInt(text.substr(8, 2));
    // Refuses what SetDate would shorten: 2005-02-29 fails. A month outside 1 to 12 has length 0,
    // so no day fits it.
    if (newYear < 1000 || newYear > 2100 || newDay < 1 || newDay > DaysInMonth(newYear, newMonth))
        return false;
    return SetDate(newYear, newMonth, newDay);
}

void Date::AddDays(int n)
{
    // GetDay() is at most 31 here, so the upper limit on n keeps the sum below from overflowing.
    if (day <= 0 || month < 1 || month > 12 || n < 0 || n > INT_MAX - 31)
        return;
    day = GetDay() + n;
    // The length is fetched anew after each step because the month has moved on: 30.12.2005 plus 5
    // is day 35, less 31 is 4.1.2006.
    for (int length = DaysInMonth(year, month); day > length; length = DaysInMonth(year, month)) {
        day -= length;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
}

bool IsEqual(const Date& a, const Date& b)
{
    // With GetDay() a stored 31.4. equals 30.4., just as both are shown.
    return a.GetDay() == b.GetDay() && a.month == b.month && a.year == b.year;
}

bool IsBefore(const Date& a, const Date& b)
{
    if (a.day <= 0)
        return false;
    if (a.year != b.year)
        return a.year < b.year;
    if (a.month != b.month)
        return a.month < b.month;
    return a.GetDay() < b.GetDay();
}

int DaysBetween(const Date& from, const Date& to)
{
    int days = 0;
    if (from.month >= 1 && from.month <= 12 && to.month >= 1 && to.month <= 12) {
        int year = from.year, month = from.month;
        // From 30.12.2005 to 2.1.2006 this adds December's 31 days; 31 + 2 - 30 gives 3.
        while (year < to.year || (year == to.year && month < to.month)) {
            days += DaysInMonth(year, month);
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    return days + to.GetDay() - from.day;
}

Date Today()
{
    {
        std::lock_guard<std::mutex> lock(g_todayMutex);
        if (g_todayOverride)
            return *g_todayOverride;
    }
    Date today;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr)
        return today;
    // tm counts months from 0 and years from 1900.
    today.day = local.tm_mday;
    today.month = local.tm_mon + 1;
    today.year = local.tm_year + 1900;
    return today;
}

void SetTodayOverride(std::optional<Date> today)
{
    std::lock_guard<std::mutex> lock(g_todayMutex);
    g_todayOverride = today;
}

uint32_t PackDate(const Date& date)
{
    if (date.day <= 0)
        return 0;
    // Stores the day as it is, not GetDay(), so unpacking returns the same value. 20.12.2005
    // becomes 0x07D50C14; with the year on top, packed values sort by date.
    return (static_cast<uint32_t>(date.year) & 0xFFFF) << 16 |
           (static_cast<uint32_t>(date.month) & 0xFF) << 8 | (static_cast<uint32_t>(date.day) & 0xFF);
}

bool UnpackDate(uint32_t packed, Date& date)
{
    if (packed == 0) {
        date = Date{};
        return true;
    }
    const int day = static_cast<int>(packed & 0xFF);
    const int month = static_cast<int>((packed >> 8) & 0xFF);
    int year = static_cast<int>(packed >> 16);
    if (day < 1 || day > 31 || month < 1 || month > 12 || year > 2100)
        return false;
    // The boundary is 40 as for dotted input, not SetDate's 20.
    if (year < 100)
        year += year < 40 ? 2000 : 1900;
    date.day = day;
    date.month = month;
    date.year = year;
    return true;
}

int GetDateFormat()
{
    // Relaxed order is enough, since no other data is published along with the number.
    return g_dateFormat.load(std::memory_order_relaxed);
}

void SetDateFormat(int dateFormat)
{
    g_dateFormat.store(NormalizedFormat(dateFormat), std::memory_order_relaxed);
}

bool Time::SetTime(int newHour, int newMinute)
{
    if (newHour == -1) {
        if (newMinute != 0)
            return false;
    } else if (newHour > 23 || newMinute >= 60) {
        return false;
    }
    hour = newHour;
    minute = newMinute;
    return true;
}

bool Time::ParseTime(const std::string& text)
{
    if (text.empty()) {
        hour = -1;
        minute = 0;
        return true;
    }
    std::vector<std::string> pieces;
    if (Contains(text, ':'))
        pieces = Split(text, ':');
    else if (Contains(text, '.'))
        pieces = Split(text, '.');
    else
        pieces = {text};
    // A text such as "::" has no pieces; it must end here, before pieces[0] is used.
    if (pieces.empty())
        return false;

    int newHour, newMinute;
    // Pieces after the second are ignored. "9:" has only one piece and is read below as a single
    // number, giving 9:00.
    if (pieces.size() >= 2) {
        newHour = ToInt(pieces[0]);
        newMinute = ToInt(pieces[1]);
        if (newHour == -1) {
            if (newMinute != 0)
                return false;
        } else if (newHour < 0 || newHour > 23 || newMinute < 0 || newMinute > 59) {
            return false;
        }
    } else {
        // A single number: "930" and "0930" are hour and minute, anything else the hour.
        const std::string& piece = pieces[0];
        // Must come before the length test: "-10" has three characters and would otherwise be cut
        // into "-" and "10", giving 0:10.
        if (piece.find('-') != std::string::npos) {
            // Negative: "-1" is no time, as "-1:00" is; nothing else is a time.
            if (ToInt(piece) != -1)
                return false;
            newHour = -1;
            newMinute = 0;
        } else if (piece.size() == 3 || piece.size() == 4) {
            // The last two digits are the minutes: "930" splits into 9 and 30, while "12" takes
            // the other branch and is 12:00.
            newHour = ToInt(piece.substr(0, piece.size() - 2));
            newMinute = ToInt(piece.substr(piece.size() - 2));
        } else {
            newHour = ToInt(piece);
            newMinute = 0;
        }
        if (newHour > 23 || newMinute > 59 || newMinute < 0)
            return false;
    }
    hour = newHour;
    minute = newMinute;
    return true;
}

bool IsBefore(const Time& a, const Time& b)
{
    // Hour -1 is below every real hour, which puts "no time" first.
    if (a.hour != b.hour)
        return a.hour < b.hour;
    return a.minute < b.minute;
}
