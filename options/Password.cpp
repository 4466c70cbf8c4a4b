/*
 * Turns passwords into their stored forms and checks entries against them. CheckPassword picks the
 * path by the marker: a hashed value passes the cost check and is verified by libsodium, an older
 * one is unscrambled, compared and then rewritten through WritePassword. UnscramblePassword and
 * ScramblePassword are inverses and must change together. PasswordTries stands apart: its caller
 * supplies the time and reports each outcome.
 */
#include "options/Password.h"

#include "catalogue/Settings.h"
#include "platform/TextCodec.h"
#include "texts/Language.h"

#include <algorithm>
#include <cstdint>
#include <sodium.h>
#include <string_view>

namespace {

// The password alphabet of the older form: 36 distinct characters.
constexpr std::string_view kAlphabet = "k7q2m9xa4zr1v8cn0bt5hl3jw6fydpsgeiou";
constexpr int kAlphabetSize = 36;
constexpr const char* kHexDigits = "0123456789abcdef";

bool SodiumReady()
{
    // Initialised once per run; a failure is remembered too, so hashing and verifying then keep
    // failing until the next start.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool IsHashed(const std::string& stored)
{
    return stored.rfind(kHashMarker, 0) == 0;
}

// The text that is hashed and compared: the password as UTF-8, folded.
std::string Folded(const std::string& text)
{
    // Existing hashes depend on this exact result; with another folding they would no longer match
    // their passwords.
    return CaseFoldKey(DecodeText(text));
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A number read as the C library reads it: digits up to the first other character.
int ReadNumber(std::string_view digits, int base)
{
    int value = 0;
    for (char c : digits) {
        const int d = HexValue(c);
        if (d < 0 || d >= base)
            break;
        value = value * base + d;
    }
    return value;
}

bool MovesDown(unsigned char byte)
{
    return byte == 'A' || byte == 'E' || byte == 'a' || byte == 'e';
}

} // namespace

std::string ReadPassword()
{
    return Settings().StoredPassword();
}

bool IsPasswordSet(const std::string& stored)
{
    if (stored.empty())
        return false;
    if (IsHashed(stored))
        return true;
    // A non-empty older value can stand for no password: "k7" unscrambles to the digits "00", a
    // start value with no bytes after it.
    return !UnscramblePassword(stored).empty();
}

std::string HashPassword(const std::string& text)
{
    if (!SodiumReady())
        return {};
    const std::string folded = Folded(text);
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, folded.data(), folded.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return kHashMarker + std::string(hash);
}

bool WritePassword(const std::string& text)
{
    if (text.empty())
        return Settings().WriteStoredPassword("");
    const std::string hashed = HashPassword(text);
    return !hashed.empty() && Settings().WriteStoredPassword(hashed);
}

bool HashCostAcceptable(const std::string& hash)
{
    // "$argon2id$v=19$m=65536,t=2,p=1$salt$hash": the cost is the fourth part.
    size_t start = 0;
    for (int dollar = 0; dollar < 3; ++dollar) {
        start = hash.find('$', start);
        if (start == std::string::npos)
            return false;
        ++start;
    }
    // For the example above this is "m=65536,t=2,p=1". Without a fourth "$" the length becomes
    // huge and substr stops at the end of the string.
    const std::string_view part = std::string_view(hash).substr(start, hash.find('$', start) - start);
    // The library's limit is in bytes but m is in KiB, hence the division: 64 MiB gives 4 *
    // 67108864 / 1024 = 262144, so m=65536 passes.
    const uint64_t memoryLimit = 4 * uint64_t(crypto_pwhash_MEMLIMIT_INTERACTIVE) / 1024; // KiB
    const uint64_t timeLimit = 4 * uint64_t(crypto_pwhash_OPSLIMIT_INTERACTIVE);
    bool memory = false;
    bool time = false;
    for (size_t from = 0; from < part.size();) {
        // The last item has no comma; the minimum turns npos into the end of the part.
        const size_t comma = std::min(part.find(',', from), part.size());
        const std::string_view item = part.substr(from, comma - from);
        from = comma + 1;
        // At least one digit must follow the "=", and at most ten can, so the value below cannot
        // overflow 64 bits.
        if (item.size() < 3 || item[1] != '=' || item.size() > 12)
            return false;
        uint64_t value = 0;
        for (char c : item.substr(2)) {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + uint64_t(c - '0');
        }
        if (item[0] == 'm')
            memory = value <= memoryLimit;
        else if (item[0] == 't')
            time = value <= timeLimit;
    }
    // Both flags start false, so a string lacking m or t is refused.
    return memory && time;
}

bool CheckPassword(const std::string& stored, const std::string& entered)
{
    if (IsHashed(stored)) {
        const std::string hash = stored.substr(std::char_traits<char>::length(kHashMarker));
        // The hash string must fit the library's buffer and be zero-terminated.
        if (!SodiumReady() || hash.empty() || hash.size() >= crypto_pwhash_STRBYTES || !HashCostAcceptable(hash))
            return false;
        // Verification takes salt and cost from the stored string, so the entry only needs the
        // same folding as in HashPassword.
        const std::string folded = Folded(entered);
        return crypto_pwhash_str_verify(hash.c_str(), folded.data(), folded.size()) == 0;
    }
    if (!EqualsNoCase(DecodeText(UnscramblePassword(stored)), DecodeText(entered)))
        return false;
    // The older form disappears on the first successful entry.
    if (!stored.empty())
        WritePassword(entered);
    // The result of the rewrite is not used: if it fails, the entry still counts and the older
    // value remains for next time.
    return true;
}

std::string UnscramblePassword(const std::string& scrambled)
{
    std::string digits = scrambled;
    for (size_t i = 0; i < digits.size(); ++i) {
        const size_t k = kAlphabet.find(digits[i]);
        if (k == std::string_view::npos)
            continue;
        // Undoes the shift by position. The remainder can be negative, so the size is added: "m"
        // (index 4) at position 30 gives -26, then 10, the digit "a".
        const int d = ((static_cast<int>(k) - static_cast<int>(i % kAlphabetSize)) % kAlphabetSize + kAlphabetSize) %
                      kAlphabetSize;
        if (d <= 15)
            digits[i] = kHexDigits[d];
    }
    if (digits.size() % 2 != 0)
        digits += '0';
    if (digits.size() < 2)
        return {};
    long n = ReadNumber(std::string_view(digits).substr(0, 2), 10);
    std::string password;
    for (size_t i = 2; i + 1 < digits.size(); i += 2) {
        const long d = ReadNumber(std::string_view(digits).substr(i, 2), 16) - n;
        // A negative difference means the sum was reduced by 255 when scrambling. Byte 240 with
        // running value 48 gave 288, stored as 33; here d is -15 and 254 - 14 restores 240.
        long byte = d >= 0 ? d : 254 - ((-d - 1) % 255);
        // A byte 255 folds onto the running value and reads as 0; a password holds no
        // zero byte, so 0 can only have been 255.
        if (byte == 0)
            byte = 255;
        password += static_cast<char>(static_cast<unsigned char>(byte));
        // The running value must take the same steps as in ScramblePassword, or every later byte
        // comes out wrong.
        if (n >= 6 && MovesDown(static_cast<unsigned char>(byte)))
            --n;
        else
            ++n;
    }
    return password;
}

std::string ScramblePassword(const std::string& password, int start)
{
    start = std::clamp(start, 0, 48);
    std::string digits{static_cast<char>('0' + start / 10), static_cast<char>('0' + start % 10)};
    long n = start;
    for (const char c : password) {
        const auto byte = static_cast<unsigned char>(c);
        long v = n + byte;
        // Brings the sum down to at most 255, so that it fits two hex digits.
        while (v >= 256)
            v -= 255;
        digits += kHexDigits[v / 16];
        digits += kHexDigits[v % 16];
        if (n > 5 && MovesDown(byte))
            --n;
        else
            ++n;
    }
    // Each digit moves on by its position. Password "a" with start 0 has the digits "0061", which
    // become indexes 0, 1, 8 and 4, so "k74m".
    for (size_t i = 0; i < digits.size(); ++i)
        digits[i] = kAlphabet[(HexValue(digits[i]) + i) % kAlphabetSize];
    return digits;
}

PasswordTries::Clock::duration PasswordTries::Remaining(Clock::time_point now) const
{
    return Accepts(now) ? Clock::duration::zero() : m_lockedUntil - now;
}

void PasswordTries::Failed(Clock::time_point now)
{
    // The fifth failure in a row already locks, and each later one restarts the wait from its own
    // time: with the default wait, a failure at second 100 locks until 105.
    if (++m_failures >= kFreeTries)
        m_lockedUntil = now + m_wait;
}

void PasswordTries::Succeeded()
{
    // Clearing the count alone would leave a running lock in force.
    m_failures = 0;
    m_lockedUntil = {};
}
