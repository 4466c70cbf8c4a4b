#pragma once

#include <cstdio>
#include <string>
#include <vector>

// A text file read line by line whatever its encoding. The first bytes decide:
// FF FE is UTF-16 little-endian, EF BB BF is UTF-8, anything else is 8-bit text read
// from its start. Every line comes back as UTF-8 without its line end; the byte-order
// mark is never part of the first line. The file is read through a fixed buffer, so
// large files cost no more memory than their longest line.
class TextFileReader
{
public:
    enum class Encoding { EightBit, Utf8, Utf16LE };

    TextFileReader() = default;
    explicit TextFileReader(const std::string& path) { Open(path); }
    ~TextFileReader() { Close(); }
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    // Opens the file for reading and looks at its byte-order mark. False (with errno set
    // by the system) when the file cannot be opened.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    Encoding GetEncoding() const { return m_encoding; }

    // The next line, converted to UTF-8. A line ends at LF; a CR right before it is
    // dropped as well, other CRs stay. Lines of UTF-8 and 8-bit files that are not valid
    // UTF-8 are read as Windows-1252. False at the end of the file, when no byte is left
    // (a file ending in a line end has no empty last line).
    bool ReadString(std::string& line);

    // Starts reading again with the first line.
    bool Rewind();

private:
    // Refills the buffer when all of it is used; false at the end of the file.
    bool Fill();
    bool ReadBytesLine(std::string& raw);
    bool ReadUtf16Line(std::string& line);

    std::FILE* m_file = nullptr;
    Encoding m_encoding = Encoding::EightBit;
    long m_dataStart = 0; // offset of the first byte after the byte-order mark
    std::vector<char> m_buffer;
    size_t m_pos = 0;
    size_t m_end = 0;
};
