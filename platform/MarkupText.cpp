#include "platform/MarkupText.h"

#include "platform/StringUtil.h"

#include <algorithm>
#include <iterator>

namespace {

// Tags are ASCII, so folding ASCII letters is all the case-insensitivity they need.
bool StartsWith(std::string_view s, std::string_view tag)
{
    return StartsWithNoCase(s, tag);
}

// Removes every occurrence of tag (without regard to case) in one pass from left to
// right; what the removal joins together is not searched again.
void RemoveAll(std::string& s, std::string_view tag)
{
    if (s.find('<') == std::string::npos)
        return;
    std::string out;
    out.reserve(s.size());
    const std::string_view v = s;
    for (size_t i = 0; i < v.size();) {
        if (StartsWith(v.substr(i), tag))
            i += tag.size();
        else
            out += v[i++];
    }
    s = std::move(out);
}

} // namespace

std::string EscapeMarkup(std::string_view text)
{
    if (text.find('<') == std::string_view::npos)
        return std::string(text);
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

std::string PlainTextCaption(std::string_view caption)
{
    static constexpr std::string_view kTags[] = {"<big>",   "<b>",     "<link>", "<u>",    "<red>",
                                                 "<green>", "<black>", "<gray>", "<stars>"};
    // No tag contains a line feed, so the part after the first one can go before the tags.
    const std::string_view line = caption.substr(0, caption.find('\n'));
    // One pass over the line removes every tag. When no "<" is left, every "<" started one
    // of the tags, which hold no other "<" and end at their only ">": removing them tag by
    // tag, as below, finds the same ones.
    std::string s;
    s.reserve(line.size());
    bool lessThanLeft = false;
    for (size_t i = 0; i < line.size();) {
        const size_t at = line.find('<', i);
        s.append(line.substr(i, at == std::string_view::npos ? std::string_view::npos : at - i));
        if (at == std::string_view::npos)
            break;
        const auto tag = std::find_if(std::begin(kTags), std::end(kTags),
                                      [&](std::string_view t) { return StartsWith(line.substr(at), t); });
        if (tag == std::end(kTags)) {
            s += '<';
            lessThanLeft = true;
            i = at + 1;
        } else {
            i = at + tag->size();
        }
    }
    if (!lessThanLeft)
        return s;
    s.assign(line);
    for (std::string_view tag : kTags)
        RemoveAll(s, tag);
    return s;
}
