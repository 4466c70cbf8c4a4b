#include "platform/TextCodec.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// A plain byte-by-byte reading of UTF-8 to compare with: the length up to the first
// zero byte, and whether that prefix is valid.
bool ReferenceValid(const std::string& s)
{
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80                 ? 1
                     : c >= 0xC2 && c <= 0xDF ? 2
                     : (c & 0xF0) == 0xE0     ? 3
                     : c >= 0xF0 && c <= 0xF4 ? 4
                                              : 0;
        if (len == 0 || i + len > s.size())
            return false;
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) ||
            cp > 0x10FFFF)
            return false;
        i += len;
    }
    return true;
}

void ExpectScanAgrees(const std::string& bytes)
{
    const size_t zero = std::min(bytes.find('\0'), bytes.size());
    bool valid = false;
    const size_t length = ScanStoredText(bytes.data(), bytes.size(), valid);
    const bool expectedValid = ReferenceValid(bytes.substr(0, zero));
    EXPECT_EQ(valid, expectedValid) << ::testing::PrintToString(bytes);
    EXPECT_EQ(length, zero) << ::testing::PrintToString(bytes);
    EXPECT_EQ(IsValidUtf8(bytes.substr(0, zero)), expectedValid) << ::testing::PrintToString(bytes);
}

TEST(ScanStoredText, LengthUpToTheZeroAndValidity)
{
    const std::string sixteen(16, 'a');
    const std::string cases[] = {
        "",
        std::string("\0", 1),
        "plain",
        sixteen + sixteen,
        std::string("Gr\xC3\xB6\xC3\x9F"
                    "e\0danach",
                    14),
        sixteen.substr(0, 15) + "\xC3\xA4" + sixteen,                    // a sequence across a chunk edge
        sixteen.substr(0, 15) + "\xC3" + std::string("\0", 1) + sixteen, // cut by the zero
        "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4",
        sixteen + "\xA4" + sixteen,               // a lone continuation byte
        sixteen + "\xC0\x80" + sixteen,           // overlong
        sixteen + "\xE2\x80\x93 Titel" + sixteen, // three bytes
        sixteen + "\xED\xA0\x80" + sixteen,       // a surrogate
        sixteen + "\xF0\x9F\x98\x80" + sixteen,   // four bytes
        sixteen + "\xF4\x90\x80\x80" + sixteen,   // past U+10FFFF
        "Gr\xF6\xDF"
        "e" +
            sixteen,                                // Windows-1252
        std::string("\xF6\0\xC3\xA4", 4) + sixteen, // invalid before the zero
    };
    for (const std::string& c : cases)
        ExpectScanAgrees(c);
}

// Random texts of ASCII, valid sequences, stray bytes and zeros at every offset of the
// 16-, 32- and 64-byte chunks.
TEST(ScanStoredText, AgreesWithAByteWiseReadingOnRandomTexts)
{
    const char* pieces[] = {"a",    "Zz",   "\xC3\xA4", "\xC3\x9F", "\xE2\x80\x93", "\xF0\x9F\x98\x80",
                            "\x80", "\xC3", "\xE2\x80", "\xC1\xBF", "\xFF",         "\xED\xB0\x80"};
    std::mt19937 random(11);
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 120);
        for (int k = 0; k < count; ++k) {
            const unsigned pick = random() % 40;
            text += pick < 28 ? std::string(pick % 3 + 1, 'x') : pieces[pick % std::size(pieces)];
        }
        if (random() % 4 == 0 && !text.empty())
            text[random() % text.size()] = '\0';
        ExpectScanAgrees(text);
    }
}

} // namespace
