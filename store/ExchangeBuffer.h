#pragma once

#include "store/ByteOrder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Date;

// A list of 32-bit entity ids in insertion order.
using IdList = std::vector<uint32_t>;

// The exchange buffer into which an entity writes its fields, or from which it reads
// them, in one fixed order. Values that do not fit are not transferred; texts are cut.
class ExchangeBuffer
{
public:
    static constexpr size_t kSize = 60000;

    explicit ExchangeBuffer(bool writing);
    // Reads a stored value of size bytes in place; the bytes must outlive the buffer.
    ExchangeBuffer(const uint8_t* value, size_t size);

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
    void ExchangeIdList(IdList& ids);
    void ExchangeFlags(std::array<bool, 8>& flags);

private:
    // Reserves n bytes at the cursor; false when they would pass the buffer's end.
    uint8_t* WriteRoom(size_t n);
    uint8_t ByteAt(size_t offset) const { return offset < m_readSize ? m_read[offset] : 0; }
    uint32_t U32At(size_t offset) const;

    // Only the bytes that hold data are kept; the rest of the buffer is zero.
    std::vector<uint8_t> m_data;
    // What is read: m_data, or a value read in place.
    const uint8_t* m_read = nullptr;
    size_t m_readSize = 0;
    size_t m_position = 0;
    bool m_writing;
    bool m_overflow = false;
};

// The number fields are read and written for every field of every entity; they are
// inline so that reading a whole catalogue costs no call per field.
inline uint32_t ExchangeBuffer::U32At(size_t offset) const
{
    if (offset + 4 <= m_readSize)
        return ReadLe32(m_read + offset);
    uint8_t bytes[4] = {ByteAt(offset), ByteAt(offset + 1), ByteAt(offset + 2), ByteAt(offset + 3)};
    return ReadLe32(bytes);
}

inline void ExchangeBuffer::ExchangeUInt(uint32_t& value)
{
    if (m_position + 4 > kSize) {
        m_overflow = m_overflow || m_writing;
        return;
    }
    if (m_writing)
        WriteLe32(WriteRoom(4), value);
    else
        value = U32At(m_position);
    m_position += 4;
}

inline void ExchangeBuffer::ExchangeInt(int32_t& value)
{
    auto u = static_cast<uint32_t>(value);
    ExchangeUInt(u);
    value = static_cast<int32_t>(u);
}
