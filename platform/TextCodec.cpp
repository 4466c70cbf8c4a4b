#include "platform/TextCodec.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <QString>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252; 0 where the code page defines none.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

namespace {

// Length of the valid UTF-8 sequence whose lead byte s[i] is 0x80 or above; 0 when the
// sequence is invalid (a stray continuation byte, cut off, overlong, a surrogate or past U+10FFFF).
inline size_t SequenceLength(const unsigned char* s, size_t i, size_t n)
{
    const unsigned char c = s[i];
    // Two-byte sequences (Latin letters with accents) are by far the most common.
    if (c >= 0xC2 && c <= 0xDF)
        return i + 1 < n && (s[i + 1] & 0xC0) == 0x80 ? 2 : 0;
    size_t len;
    char32_t cp;
    if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0; // continuation byte, overlong two-byte lead 0xC0/0xC1, or 0xF8 and above
    }
    if (i + len > n)
        return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char cc = s[i + k];
        if ((cc & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) ||
        cp > 0x10FFFF)
        return 0;
    return len;
}

// The first position from i on, in steps of whole chunks, whose chunk holds a byte that is
// not plain ASCII (zero or 0x80 and above); i itself when fewer than a chunk's bytes are left.
inline size_t SkipPlainAscii(const unsigned char* s, size_t i, size_t n)
{
#ifdef __SSE2__
    while (i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const auto special = static_cast<unsigned>(_mm_movemask_epi8(v) |
                                                   _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
        if (special)
            return i + static_cast<size_t>(std::countr_zero(special));
        i += 16;
    }
#else
    while (i + 8 <= n) {
        uint64_t w;
        std::memcpy(&w, s + i, 8);
        if (((w - 0x0101010101010101ULL) | w) & 0x8080808080808080ULL)
            return i;
        i += 8;
    }
#endif
    return i;
}

} // namespace

bool IsValidUtf8(std::string_view text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        i = SkipPlainAscii(s, i, n);
        if (i >= n)
            break;
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const size_t len = SequenceLength(s, i, n);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

namespace {

// One byte or one sequence of a stored text at i; false at the end of the text: a zero
// byte, or an invalid sequence (the text then ends at the next zero byte).
inline bool ScanStep(const unsigned char* s, size_t size, size_t& i, bool& validUtf8)
{
    if (s[i] == 0)
        return false;
    if (s[i] < 0x80) {
        ++i;
        return true;
    }
    const size_t len = SequenceLength(s, i, size);
    if (len == 0) {
        validUtf8 = false;
        const void* zero = std::memchr(s + i, 0, size - i);
        i = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - s) : size;
        return false;
    }
    i += len;
    return true;
}

// Whether a chunk holds only ASCII and two-byte sequences before its first zero byte,
// with every sequence inside the chunk. Bit k of each mask stands for byte k: high (byte
// 0x80 and above), bit6/bit5 (those bits of the byte), c0c1 (lead bytes 0xC0/0xC1),
// zero (zero bytes). Plain ASCII chunks pass the same test.
template <typename Mask> inline bool TwoByteOnly(Mask high, Mask bit6, Mask bit5, Mask c0c1, Mask zero)
{
    const Mask before = (zero & (Mask(0) - zero)) - 1; // bytes before the first zero
    const Mask lead = high & bit6 & before;
    const Mask continuation = high & ~bit6 & before;
    // Every lead 0xC2..0xDF is followed by a continuation byte inside the chunk and
    // before the zero, and every continuation byte follows a lead.
    return (((lead & bit5) | (c0c1 & before)) == 0) & (continuation == Mask(lead << 1)) &
           ((lead & Mask(before >> 1)) == lead);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Sixty-four bytes at a time where the processor has AVX-512 (BW). Returns true with end
// set when the text ended; false when fewer than 64 bytes are left (i tells where).
__attribute__((target("avx512f,avx512bw"))) bool ScanChunks64(const unsigned char* s, size_t size, size_t& i,
                                                              bool& validUtf8, size_t& end)
{
    const __m512i zeroBytes = _mm512_setzero_si512();
    const __m512i mask = _mm512_set1_epi8(static_cast<char>(0xFE));
    const __m512i c0 = _mm512_set1_epi8(static_cast<char>(0xC0));
    while (i + 64 <= size) {
        const __m512i v = _mm512_loadu_si512(s + i);
        const __m512i v2 = _mm512_add_epi8(v, v);
        const uint64_t high = _mm512_movepi8_mask(v);
        const uint64_t zero = _mm512_cmpeq_epi8_mask(v, zeroBytes);
        const uint64_t bit6 = _mm512_movepi8_mask(v2);
        const uint64_t bit5 = _mm512_movepi8_mask(_mm512_add_epi8(v2, v2));
        const uint64_t c0c1 = _mm512_cmpeq_epi8_mask(_mm512_and_si512(v, mask), c0);
        if (TwoByteOnly<uint64_t>(high, bit6, bit5, c0c1, zero)) {
            if (zero == 0) {
                i += 64;
                continue;
            }
            end = i + static_cast<size_t>(std::countr_zero(zero));
            return true;
        }
        for (const size_t chunkEnd = i + 64; i < chunkEnd;) {
            if (!ScanStep(s, size, i, validUtf8)) {
                end = i;
                return true;
            }
        }
    }
    return false;
}

// Thirty-two bytes at a time where the processor has AVX2. Returns true with end set
// when the text ended; false when fewer than 32 bytes are left (i tells where).
__attribute__((target("avx2"))) bool ScanChunks32(const unsigned char* s, size_t size, size_t& i,
                                                  bool& validUtf8, size_t& end)
{
    const __m256i zeroBytes = _mm256_setzero_si256();
    const __m256i mask = _mm256_set1_epi8(static_cast<char>(0xFE));
    const __m256i c0 = _mm256_set1_epi8(static_cast<char>(0xC0));
    while (i + 32 <= size) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i v2 = _mm256_add_epi8(v, v);
        const auto high = static_cast<uint32_t>(_mm256_movemask_epi8(v));
        const auto zero = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, zeroBytes)));
        const auto bit6 = static_cast<uint32_t>(_mm256_movemask_epi8(v2));
        const auto bit5 = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_add_epi8(v2, v2)));
        const auto c0c1 =
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(v, mask), c0)));
        if (TwoByteOnly<uint32_t>(high, bit6, bit5, c0c1, zero)) {
            if (zero == 0) {
                i += 32;
                continue;
            }
            end = i + static_cast<size_t>(std::countr_zero(zero));
            return true;
        }
        for (const size_t chunkEnd = i + 32; i < chunkEnd;) {
            if (!ScanStep(s, size, i, validUtf8)) {
                end = i;
                return true;
            }
        }
    }
    return false;
}
#endif

#ifdef __SSE2__
// The same sixteen bytes at a time.
bool ScanChunks16(const unsigned char* s, size_t size, size_t& i, bool& validUtf8, size_t& end)
{
    const __m128i zeroBytes = _mm_setzero_si128();
    const __m128i mask = _mm_set1_epi8(static_cast<char>(0xFE));
    const __m128i c0 = _mm_set1_epi8(static_cast<char>(0xC0));
    while (i + 16 <= size) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i v2 = _mm_add_epi8(v, v);
        const auto high = static_cast<uint16_t>(_mm_movemask_epi8(v));
        const auto zero = static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zeroBytes)));
        const auto bit6 = static_cast<uint16_t>(_mm_movemask_epi8(v2));
        const auto bit5 = static_cast<uint16_t>(_mm_movemask_epi8(_mm_add_epi8(v2, v2)));
        const auto c0c1 =
            static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, mask), c0)));
        if (TwoByteOnly<uint16_t>(high, bit6, bit5, c0c1, zero)) {
            if (zero == 0) {
                i += 16;
                continue;
            }
            end = i + static_cast<size_t>(std::countr_zero(zero));
            return true;
        }
        for (const size_t chunkEnd = i + 16; i < chunkEnd;) {
            if (!ScanStep(s, size, i, validUtf8)) {
                end = i;
                return true;
            }
        }
    }
    return false;
}
#endif

} // namespace

size_t ScanStoredText(const char* data, size_t size, bool& validUtf8)
{
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    validUtf8 = true;
    size_t i = 0;
    size_t end = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx512 = __builtin_cpu_supports("avx512bw");
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx512 && ScanChunks64(s, size, i, validUtf8, end))
        return end;
    if (avx2 && ScanChunks32(s, size, i, validUtf8, end))
        return end;
#endif
#ifdef __SSE2__
    if (ScanChunks16(s, size, i, validUtf8, end))
        return end;
#endif
    while (i < size) {
        i = SkipPlainAscii(s, i, size);
        if (i >= size || !ScanStep(s, size, i, validUtf8))
            break;
    }
    return std::min(i, size);
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            return;
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else if (c < 0xA0)
            AppendUtf8(out, kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : c);
        else
            AppendUtf8(out, c);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8)
{
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        char mapped = '?';
        for (int k = 0; k < 32; ++k) {
            if (kCp1252High[k] == u) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        }
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            ++i; // one '?' for the whole pair
        out += mapped;
    }
    return out;
}

std::string DecodeText(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return Cp1252ToUtf8(bytes);
}

std::string LowerUtf8(std::string_view utf8)
{
    bool ascii = true;
    for (char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        std::string out(utf8);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toLower().toStdString();
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) ==
           0;
}
