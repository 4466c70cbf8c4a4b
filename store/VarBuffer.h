#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Date;

// A list of 32-bit entity ids in insertion order.
using CMyDWordArray = std::vector<uint32_t>;

// The exchange buffer into which an entity writes its fields, or from which it reads
// them, in one fixed order. Values that do not fit are not transferred; texts are cut.
class CVarBuffer
{
public:
    static constexpr size_t kSize = 60000;

    explicit CVarBuffer(bool writing);

    bool IsWriting() const { return m_writing; }
    size_t Position() const { return m_position; }
    // Set when writing a value had to cut a text or leave out a field because the buffer was full.
    bool Overflowed() const { return m_overflow; }

    // The bytes written so far (Position() of them).
    const uint8_t* Data() const { return m_data.data(); }
    // Appends bytes of a stored value to be read; every byte past them reads as zero.
    void AppendValue(const uint8_t* bytes, size_t length);

    void ExchangeInt(int32_t& value);
    void ExchangeUInt(uint32_t& value);
    void ExchangeString(std::string& text);
    void ExchangeDate(Date& date);
    void ExchangeIdList(CMyDWordArray& ids);
    void ExchangeFlags(std::array<bool, 8>& flags);

private:
    // Reserves n bytes at the cursor; false when they would pass the buffer's end.
    uint8_t* WriteRoom(size_t n);
    uint8_t ByteAt(size_t offset) const { return offset < m_data.size() ? m_data[offset] : 0; }
    uint32_t U32At(size_t offset) const;

    // Only the bytes that hold data are kept; the rest of the buffer is zero.
    std::vector<uint8_t> m_data;
    size_t m_position = 0;
    bool m_writing;
    bool m_overflow = false;
};
