#pragma once

#include <string>
#include <string_view>

// Text that comes from data (titles, names, descriptions, search words, paths) is put into
// markup through EscapeMarkup, so that none of it is read as a tag: every "<" becomes the
// private-use character U+E03C, which no markup reader takes for the start of a tag. The
// drawing surface shows it as "<" again, and the plain text of list cells and captions
// (sorting, searching, copying, export) gives back the original characters.

// U+E03C in UTF-8: a "<" that is text, not the start of a tag.
inline constexpr std::string_view kLiteralLessThan = "\xEE\x80\xBC";
inline constexpr char16_t kLiteralLessThanChar = 0xE03C;

// The text with every "<" written as kLiteralLessThan.
std::string EscapeMarkup(std::string_view text);
// The text with every kLiteralLessThan turned back into "<".
std::string UnescapeMarkup(std::string_view text);

// A cover caption: every caption tag ("<big>", "<b>", "<link>", "<u>", "<red>", "<green>",
// "<black>", "<gray>", "<stars>", in any case) removed; only the part before the first
// line feed.
std::string PlainTextCaption(std::string_view caption);
