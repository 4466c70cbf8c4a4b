#pragma once

#include <string>
#include <string_view>

// Texts live in memory as UTF-8. Files and peers of the 8-bit world are
// Windows-1252; these helpers convert at those boundaries.

bool IsValidUtf8(std::string_view bytes);

// The length of a zero-terminated text of at most size bytes (size when no zero byte
// follows), and whether those bytes are valid UTF-8; one pass over the bytes.
size_t ScanStoredText(const char* data, size_t size, bool& validUtf8);

// Windows-1252 bytes to UTF-8 (undefined code points 0x81, 0x8D, 0x8F, 0x90, 0x9D map to U+0081 etc.).
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1252; characters outside Windows-1252 become '?'.
std::string Utf8ToCp1252(std::string_view utf8);

// Bytes read from a file or the store: kept when valid UTF-8, else decoded as Windows-1252.
std::string DecodeText(std::string_view bytes);

// Appends the UTF-8 encoding of one code point (invalid code points are skipped).
void AppendUtf8(std::string& out, char32_t codePoint);

// Unicode-aware lower case of a UTF-8 text (Ä becomes ä).
std::string LowerUtf8(std::string_view utf8);

// Equality without regard to case, Unicode-aware.
bool EqualsNoCase(std::string_view a, std::string_view b);
