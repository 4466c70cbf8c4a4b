#pragma once

#include <chrono>
#include <string>

// The program password, kept in the shared setting "Eingabe": empty (no password), the
// hashed form written by this program (kHashMarker followed by an Argon2id hash string
// with its own random salt), or the older scrambled form found in existing settings.
// Passwords are compared without regard to case, so the hash is taken of the folded text.

// Tells the hashed form from the older one, whose characters are letters and digits only.
inline constexpr const char* kHashMarker = "H:";

// "Eingabe" as stored.
std::string ReadPassword();
// False for an empty value and for an older value that stands for the empty password.
bool IsPasswordSet(const std::string& stored);
// Writes the hashed form of the text to "Eingabe"; the empty text writes the empty value.
// False when the hash could not be made or the settings not written (nothing changed).
bool WritePassword(const std::string& text);
// The hashed form of a text (a new salt every time); empty when hashing failed.
std::string HashPassword(const std::string& text);
// Whether the entered text is the password the stored value stands for. An older value
// that matches is replaced by the hashed form. A hashed value that cannot be read
// accepts nothing.
bool CheckPassword(const std::string& stored, const std::string& entered);

// Whether an Argon2 hash string ("$argon2id$v=19$m=...,t=...,p=...$salt$hash") asks for no
// more than four times the memory and time cost that HashPassword uses. A hand-edited hash
// with a huge cost would otherwise hold the start for minutes or exhaust the memory before
// the password could be refused.
bool HashCostAcceptable(const std::string& hash);
// The bytes of an older scrambled value (8-bit text as it was typed).
std::string UnscramblePassword(const std::string& scrambled);
// The older form of a password with start value 0..48 (to read values of existing
// installations back in tests and tools; this program writes only the hashed form).
std::string ScramblePassword(const std::string& password, int start);

// Counts wrong entries in a row: after kFreeTries of them every further entry is accepted
// only kWait after the last wrong one, so that guessing stays slow.
class PasswordTries
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kFreeTries = 5;

    explicit PasswordTries(Clock::duration wait = std::chrono::seconds(5)) : m_wait(wait) {}

    bool Accepts(Clock::time_point now) const { return now >= m_lockedUntil; }
    // How long an entry must wait from now (zero when it is accepted).
    Clock::duration Remaining(Clock::time_point now) const;
    void Failed(Clock::time_point now);
    void Succeeded();
    int FailuresInARow() const { return m_failures; }

private:
    Clock::duration m_wait;
    int m_failures = 0;
    Clock::time_point m_lockedUntil{};
};
