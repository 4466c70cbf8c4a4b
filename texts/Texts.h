#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The numbered interface texts of the program (German), looked up by number.

// The text with that number in the current interface language (see Language.h): the
// German text, translated when another language is current and its table is loaded.
// Empty when the number has no text.
std::string LoadText(int number);

// One argument of a printf-style placeholder.
struct TextArg
{
    enum class Kind { Signed, Unsigned, Real, Text } kind;
    long long i = 0;
    unsigned long long u = 0;
    double d = 0;
    std::string s;

    TextArg(int v) : kind(Kind::Signed), i(v) {}
    TextArg(long v) : kind(Kind::Signed), i(v) {}
    TextArg(long long v) : kind(Kind::Signed), i(v) {}
    TextArg(unsigned v) : kind(Kind::Unsigned), u(v) {}
    TextArg(unsigned long v) : kind(Kind::Unsigned), u(v) {}
    TextArg(unsigned long long v) : kind(Kind::Unsigned), u(v) {}
    TextArg(double v) : kind(Kind::Real), d(v) {}
    TextArg(const char* v) : kind(Kind::Text), s(v ? v : "") {}
    TextArg(std::string v) : kind(Kind::Text), s(std::move(v)) {}
};

// printf-style formatting with %s, %d, %i, %u, %lu, %ld, %x, %f and their flags and widths;
// "%%" gives "%". %f and %g write the decimal separator of the interface language. A placeholder without an argument is left out; extra arguments are ignored.
std::string FormatPrintf(const std::string& format, const std::vector<TextArg>& args);

template <typename... Args> std::string FormatText(int number, Args&&... args)
{
    return FormatPrintf(LoadText(number), {TextArg(std::forward<Args>(args))...});
}

// A text with a count, read naturally in every language: for a count of 1 the text's
// singular form ("1 Film" for "%d Filme"), else the text with the count put in. Texts
// without a singular form take every count as they are.
std::string FormatCount(int number, long long count);
// The same for a text with a part and a count ("%d von %d Filmen"), whose noun follows the
// count.
std::string FormatCountOf(int number, long long part, long long count);

// Decimal numbers in the interface language: "3,50" in German, Dutch and French, "3.50"
// in English. The separator of a language (0..6; "," for all but English).
char DecimalSeparator(int language);
// value with that many digits after the current language's separator (0..9), no grouping.
std::string FormatDecimal(double value, int decimals);
// Reads a number as typed in the current language: an optional sign, digits and at most
// one decimal separator of that language, spaces around; no grouping. False for anything
// else, value unchanged then.
bool ParseDecimal(std::string_view text, double* value);

// Text 29022 with the system's error text (or the given one) and the path, not shown.
std::string FileErrorText(const std::string& path);
std::string FileErrorText(const std::string& path, const std::string& errorText);

// The error text of a store file that another workstation holds past the lock wait.
constexpr int kTextCatalogueBusy = 290;
