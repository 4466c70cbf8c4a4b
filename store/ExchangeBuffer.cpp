#include "store/ExchangeBuffer.h"

#include "platform/TextCodec.h"
#include "store/ByteOrder.h"
#include "platform/Date.h"

#include <algorithm>
#include <cstring>


ExchangeBuffer::ExchangeBuffer(bool writing) : m_writing(writing)
{
    if (writing)
        m_data.reserve(2048);
}

ExchangeBuffer::ExchangeBuffer(const uint8_t* value, size_t size)
    : m_read(value), m_readSize(std::min(size, kSize)), m_writing(false)
{
}

void ExchangeBuffer::AppendValue(const uint8_t* bytes, size_t length)
{
    length = std::min(length, kSize - m_data.size());
    m_data.insert(m_data.end(), bytes, bytes + length);
    m_read = m_data.data();
    m_readSize = m_data.size();
}

uint8_t* ExchangeBuffer::WriteRoom(size_t n)
{
    if (m_position + n > kSize)
        return nullptr;
    if (m_data.size() < m_position + n)
        m_data.resize(m_position + n, 0);
    return &m_data[m_position];
}

void ExchangeBuffer::ExchangeString(std::string& text)
{
    if (m_writing) {
        if (m_position >= kSize) {
            m_overflow = m_overflow || !text.empty();
            return;
        }
        // A text ends at its first zero byte: what follows it would be read as the next
        // fields. Leave room for the terminating zero; never write past the buffer.
        const size_t textLength = std::min(text.size(), text.find('\0'));
        const size_t room = kSize - m_position - 1;
        size_t length = std::min(textLength, room);
        if (length < textLength) {
            m_overflow = true;
            // Do not cut inside a UTF-8 sequence.
            while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
                --length;
        }
        uint8_t* out = WriteRoom(length + 1);
        std::memcpy(out, text.data(), length);
        out[length] = 0;
        m_position += length + 1;
        return;
    }
    if (m_position >= m_readSize) {
        // Past the stored value everything is zero: an empty text.
        text.clear();
        m_position = std::min(kSize, m_position + 1);
        return;
    }
    const char* begin = reinterpret_cast<const char*>(m_read + m_position);
    bool utf8 = true;
    const size_t length = ScanStoredText(begin, m_readSize - m_position, utf8);
    // Assigning keeps the text's capacity, so reading into a reused entity allocates little.
    if (utf8)
        text.assign(begin, length);
    else
        text = Cp1252ToUtf8(std::string_view(begin, length));
    m_position = std::min(kSize, m_position + length + 1);
}

void ExchangeBuffer::ExchangeDate(Date& date)
{
    if (m_position + 4 > kSize) {
        m_overflow = m_overflow || m_writing;
        return;
    }
    if (m_writing)
        WriteLe32(WriteRoom(4), PackDate(date));
    else
        UnpackDate(U32At(m_position), date);
    m_position += 4;
}

void ExchangeBuffer::ExchangeIdList(IdList& ids)
{
    int32_t count = static_cast<int32_t>(ids.size());
    ExchangeInt(count);
    if (m_writing) {
        for (uint32_t id : ids)
            ExchangeUInt(id);
        return;
    }
    ids.clear();
    // The common case: the whole list lies inside the stored value.
    if (count > 0 && m_position + static_cast<size_t>(count) * 4 <= m_readSize) {
        ids.resize(static_cast<size_t>(count));
        for (uint32_t& id : ids) {
            id = ReadLe32(m_read + m_position);
            m_position += 4;
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (m_position + 4 > kSize) {
            // What could not be read is kept as 0; a damaged count cannot make the list huge.
            if (ids.size() >= kSize / 4)
                break;
            ids.push_back(0);
            continue;
        }
        uint32_t id = 0;
        ExchangeUInt(id);
        ids.push_back(id);
    }
}

void ExchangeBuffer::ExchangeFlags(std::array<bool, 8>& flags)
{
    if (m_position + 1 > kSize) {
        m_overflow = m_overflow || m_writing;
        return;
    }
    if (m_writing) {
        uint8_t bits = 0;
        for (int i = 0; i < 8; ++i)
            if (flags[i])
                bits |= static_cast<uint8_t>(1u << i);
        *WriteRoom(1) = bits;
    } else {
        const uint8_t bits = ByteAt(m_position);
        for (int i = 0; i < 8; ++i)
            flags[i] = (bits >> i) & 1;
    }
    m_position += 1;
}
