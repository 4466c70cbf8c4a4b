#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The calendar date used everywhere in the program (entry and lending dates, settings,
// lists). Day <= 0 means "no date": shown as an empty text, sorting before real dates.
// February has 29 days in every year divisible by 4, century years included.
struct Date
{
    int day = 0, month = 0, year = 0;

    // Sets the date when it is valid: a day past the month's end (32 included) becomes the
    // last day, a year below 100 becomes 20xx up to 20 and 19xx above. Fails (leaving the
    // value unchanged) for a day below 1, month not 1..12 or year above 2100 or negative.
    bool SetDate(int year, int month, int day);

    // The day, reduced to the month's length when a stored day 29..31 exceeds it.
    int GetDay() const;

    // In the order and separators of the process-wide date format; empty without a date.
    std::string FormatDate() const;
    // Always dd.mm.yyyy; empty without a date.
    std::string FormatDateGerman() const;
    // yyyy-mm-dd; empty without a date.
    std::string FormatIso() const;

    // Reads a typed date in the process-wide date format, with Today() for missing parts.
    bool ParseDate(const std::string& text);
    // The same with an explicit format and "today".
    bool ParseDate(const std::string& text, int dateFormat, const Date& today);
    // Reads exactly yyyy-mm-dd (year 1000..2100, a real day of the month); the empty
    // text gives no date. Leaves the value unchanged on failure.
    bool ParseIso(const std::string& text);

    // Moves n >= 0 days forward, starting from GetDay(). Does nothing without a date
    // or for negative n.
    void AddDays(int n);

    bool IsValid() const { return day >= 1; }
};

// Days in the month (1..12) of the year; 0 for any other month.
int DaysInMonth(int year, int month);

// GetDay(), month and year are equal.
bool IsEqual(const Date& a, const Date& b);
// a lies strictly before b (year, month, GetDay()); false when a has no date.
bool IsBefore(const Date& a, const Date& b);
// Month lengths from from's month up to (not including) to's month, plus to's GetDay(),
// minus from's stored day. Months are counted only forward: when to's month is not
// after from's month that sum is 0.
int DaysBetween(const Date& from, const Date& to);

// The computer's local date; all 0 when it cannot be determined. Tests may fix it.
Date Today();
void SetTodayOverride(std::optional<Date> today);

// The packed 4-byte stored form: year << 16 | month << 8 | day; 0 without a date.
uint32_t PackDate(const Date& date);
// Reads the packed form: 0 gives 0.0.0; otherwise the date is taken only when day is
// 1..31, month 1..12 and year <= 2100 (a year below 100 becomes 20xx below 40, else 19xx).
// A value failing these tests leaves the date unchanged and returns false.
bool UnpackDate(uint32_t packed, Date& date);

// The process-wide date format, 0..5:
//   0 dd.mm.yyyy  1 dd-mm-yyyy  2 dd/mm/yyyy  3 mm/dd/yyyy  4 mm-dd-yyyy  5 yyyy-mm-dd
// Any other value is stored as 0.
int GetDateFormat();
void SetDateFormat(int dateFormat);

// A time of day. Hour -1 with minute 0 means "no time".
struct Time
{
    int hour = -1, minute = 0;

    // Hour -1 requires minute 0; otherwise hour <= 23 and minute < 60.
    bool SetTime(int hour, int minute);
    // "h:mm", "h.mm", "hmm", "hhmm" or "h"; the empty text gives no time, a text of
    // separators only fails. Leaves the value unchanged on failure.
    bool ParseTime(const std::string& text);
};

// Compares by hour, then minute; no time comes first.
bool IsBefore(const Time& a, const Time& b);
