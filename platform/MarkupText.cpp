#include "platform/MarkupText.h"

std::string EscapeMarkup(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += kLiteralLessThan;
        else
            out += c;
    }
    return out;
}

std::string UnescapeMarkup(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    for (size_t at = text.find(kLiteralLessThan); at != std::string_view::npos;
         at = text.find(kLiteralLessThan, start)) {
        out.append(text, start, at - start);
        out += '<';
        start = at + kLiteralLessThan.size();
    }
    out.append(text, start, std::string_view::npos);
    return out;
}
