/*
 * Turns the bytes of a file into UTF-8 lines. Open reads the first block and settles the encoding
 * from it; ReadString then takes the UTF-16 or the byte path, and both draw on Fill. The bytes
 * from m_pos up to m_end are read but not yet handed out, so a line may run across several blocks.
 */
#include "texts/TextFileReader.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBufferSize = 64 * 1024;

} // namespace

bool TextFileReader::Open(const std::string& path)
{
    Close();
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file)
        return false;
    m_buffer.resize(kBufferSize);
    m_encoding = Encoding::EightBit;
    m_dataStart = 0;
    // Close has set m_pos and m_end to 0, so this reads the first block. Its bytes stay in the
    // buffer and are used from m_dataStart on, without a seek. An empty file opens as 8-bit text.
    Fill();
    const auto* b = reinterpret_cast<const unsigned char*>(m_buffer.data());
    if (m_end >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        m_encoding = Encoding::Utf16LE;
        m_dataStart = 2;
    } else if (m_end >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        m_encoding = Encoding::Utf8;
        m_dataStart = 3;
    }
    m_pos = static_cast<size_t>(m_dataStart);
    return true;
}

void TextFileReader::Close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_pos = m_end = 0;
}

bool TextFileReader::Rewind()
{
    if (!m_file || std::fseek(m_file, m_dataStart, SEEK_SET) != 0)
        return false;
    // Without this, Fill would go on handing out old bytes instead of reading at the new position.
    m_pos = m_end = 0;
    return true;
}

bool TextFileReader::Fill()
{
    // Does nothing while bytes are left, so callers may ask before each byte.
    if (m_pos < m_end)
        return true;
    m_pos = 0;
    m_end = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
    return m_end > 0;
}

bool TextFileReader::ReadString(std::string& line)
{
    line.clear();
    if (!m_file)
        return false;
    if (m_encoding == Encoding::Utf16LE)
        return ReadUtf16Line(line);
    std::string raw;
    if (!ReadBytesLine(raw))
        return false;
    // A zero byte would end the text where it is stored.
    raw.erase(std::remove(raw.begin(), raw.end(), '\0'), raw.end());
    line = DecodeText(raw);
    return true;
}

bool TextFileReader::ReadBytesLine(std::string& raw)
{
    // Tells an empty line from the end of the file: a lone LF gives true with empty text.
    bool any = false;
    while (Fill()) {
        any = true;
        const char* start = m_buffer.data() + m_pos;
        const size_t avail = m_end - m_pos;
        const void* lf = std::memchr(start, '\n', avail);
        if (lf) {
            const size_t len = static_cast<size_t>(static_cast<const char*>(lf) - start);
            raw.append(start, len);
            m_pos += len + 1;
            // Tested on the collected line, not in the buffer, as the CR may have been the last
            // byte of the previous block.
            if (!raw.empty() && raw.back() == '\r')
                raw.pop_back();
            return true;
        }
        raw.append(start, avail);
        m_pos = m_end;
    }
    if (!raw.empty() && raw.back() == '\r')
        raw.pop_back();
    return any;
}

bool TextFileReader::ReadUtf16Line(std::string& line)
{
    std::u16string units;
    bool any = false;
    for (;;) {
        // Asked before each of the two bytes, because a block can end between them.
        if (!Fill())
            break;
        const auto lo = static_cast<unsigned char>(m_buffer[m_pos++]);
        if (!Fill())
            break; // an odd byte at the end is no character
        const auto hi = static_cast<unsigned char>(m_buffer[m_pos++]);
        any = true;
        const auto unit = static_cast<char16_t>(lo | (hi << 8));
        if (unit == u'\n')
            break;
        // A zero character would end the text where it is stored.
        if (unit != 0)
            units += unit;
    }
    if (!any)
        return false;
    if (!units.empty() && units.back() == u'\r')
        units.pop_back();

    line.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(line, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(line, 0xFFFD); // a surrogate without its partner
        } else {
            AppendUtf8(line, u);
        }
    }
    return true;
}
