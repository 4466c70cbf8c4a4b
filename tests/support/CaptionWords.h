#pragma once

#include <cctype>
#include <string_view>

// Whether a caption has anything to translate: letters outside its markup tags.
inline bool HasWords(std::string_view caption)
{
    bool inTag = false;
    for (const char c : caption) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag && std::isalpha(static_cast<unsigned char>(c)))
            return true;
    }
    return false;
}
