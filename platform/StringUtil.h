#pragma once

#include <string>
#include <string_view>
#include <utility>

// Replaces every occurrence of from (not empty) by to, left to right; the inserted text
// is not searched again.
inline void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return;
    size_t pos = text.find(from);
    if (pos == std::string::npos)
        return;
    // Built anew: replacing in place would move the rest of the text once per match, which
    // for a long text with many matches takes time in the square of its length.
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    for (; pos != std::string::npos; pos = text.find(from, start)) {
        out.append(text, start, pos - start);
        out.append(to);
        start = pos + from.size();
    }
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

// ASCII letters in lower case; every other byte (UTF-8 sequences too) unchanged.
constexpr char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equality with ASCII letters compared without regard to case; other bytes exactly.
// Enough for tags, keys and switches, which are ASCII.
constexpr bool EqualsNoCaseAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

// Whether text starts with prefix, ASCII letters compared without regard to case.
constexpr bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCaseAscii(text.substr(0, prefix.size()), prefix);
}
