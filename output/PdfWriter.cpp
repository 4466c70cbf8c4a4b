/*
 * Turns a page document into a PDF 1.4 file held in memory and then saved to disk. ExportDocument
 * scales each object to points and calls the drawing methods, which append operators to the
 * content of the current page; EndPage moves that content to the finished pages. BuildFile then
 * numbers and writes the objects, pictures and fonts, and SaveToFile stores the result, so it has
 * to run after a successful build. Text is split into runs in a standard font or an embedded one,
 * and the glyphs used while drawing decide what is embedded. The document counts y from the top
 * and PDF from the bottom, so most drawing methods flip y with the page height.
 */
#include "output/PdfWriter.h"

#include "output/UnicodeFont.h"
#include "platform/Messages.h"
#include "texts/Texts.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kEol[] = "\r\n";

// The result is cut at 255 characters and is empty on a format error. Text of open length, such as
// page content, font names or width lists, is therefore joined with + and not passed through here.
std::string Printf(const char* format, auto... args)
{
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    return std::string(buffer, static_cast<size_t>(std::max(0, std::min<int>(n, sizeof buffer - 1))));
}

// Component value 0..255 as the two-decimal number the content streams use.
double Component(unsigned c)
{
    // Integer steps round to two decimals: 255 gives 996, then 1001, then 100, so 1.00; 160 gives
    // 625, then 630, then 63, so 0.63.
    return static_cast<int>((c * 1000 / 256 + 5) / 10) / 100.0;
}

// Brackets delimit a PDF string and the backslash starts an escape, so these three get a backslash
// in front; other bytes, those above 127 included, go in unchanged.
std::string EscapeLiteral(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size() + 8);
    for (char c : bytes) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// What a JPEG file's frame header says; ok only for a complete baseline or progressive
// file (start and end markers present).
struct JpegInfo
{
    bool ok = false;
    int width = 0, height = 0, components = 0;
};

// Walks the marker segments up to the first frame header and takes size and component count from
// it without decoding the picture. Each early return leaves ok false, which makes PrepareImage
// fall back to pixels.
JpegInfo ReadJpegInfo(const std::string& data)
{
    JpegInfo info;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(data[i]); };
    if (data.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return info;
    size_t end = data.size();
    while (end > 2 && byte(end - 1) != 0xD9)
        --end; // trailing bytes after the end marker are tolerated
    if (end < 4 || byte(end - 2) != 0xFF)
        return info;
    size_t pos = 2;
    while (pos + 4 <= data.size()) {
        if (byte(pos) != 0xFF)
            return info;
        const unsigned marker = byte(pos + 1);
        // A marker may be preceded by extra 0xFF fill bytes; stepping one byte lets the next round
        // see the real marker code.
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        // The length is big-endian and counts its own two bytes but not the marker, hence the step
        // of 2 + length below. Even a length of zero moves pos on, so the loop ends.
        const size_t length = static_cast<size_t>(byte(pos + 2)) << 8 | byte(pos + 3);
        // C4, C8 and CC lie in the range of the frame markers but are no frame headers, so they
        // are passed over like other segments.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // The fields read next reach up to pos + 9: one precision byte at pos + 4, two bytes
            // each for height and width, then the component count.
            if (pos + 10 > data.size())
                return info;
            info.height = byte(pos + 5) << 8 | byte(pos + 6);
            info.width = byte(pos + 7) << 8 | byte(pos + 8);
            info.components = byte(pos + 9);
            // Baseline, extended and progressive Huffman frames are what readers know.
            info.ok =
                (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) && info.width > 0 && info.height > 0;
            return info;
        }
        pos += 2 + length;
    }
    return info;
}

// One picture as it goes into the file.
struct ImageData
{
    int width = 0, height = 0;
    std::string colourSpace; // "/DeviceRGB", "/DeviceGray" or empty for a palette
    std::string filter;
    std::string data;
    std::string palette; // indexed colour space text
};

// Fills out in one of three forms: the JPEG file's own bytes, palette indices with a palette, or
// RGB pixels. The last two are encoded as ASCII85. False means that the picture could not be
// loaded, and BuildFile then gives up.
bool PrepareImage(const std::string& path, ImageData& out)
{
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // The name only selects what to try first. A file that matches without being a usable JPEG
    // fails the header check and goes on to the general loader.
    if (lower.find(".jpg") != std::string::npos || lower.find("jpeg") != std::string::npos) {
        // A JPEG whose orientation tag turns it is shown turned everywhere else (the picture
        // loader applies the tag): it goes in as pixels so the PDF shows it the same way.
        QImageReader reader(QString::fromStdString(path));
        reader.setAutoTransform(true);
        const bool upright = reader.transformation() == QImageIOHandler::TransformationNone;
        QFile file(QString::fromStdString(path));
        if (upright && file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            std::string data(bytes.constData(), static_cast<size_t>(bytes.size()));
            const JpegInfo info = ReadJpegInfo(data);
            // Only three components (RGB) and one (grey) have a colour space here. The file bytes
            // are passed on as they are, so the picture is neither recompressed nor scaled down.
            if (info.ok && (info.components == 3 || info.components == 1)) {
                out.width = info.width;
                out.height = info.height;
                out.colourSpace = info.components == 3 ? "/DeviceRGB" : "/DeviceGray";
                out.filter = "/DCTDecode";
                out.data = std::move(data);
                return true;
            }
        }
        // Anything else named .jpg (truncated, CMYK, another format) goes in as pixels.
    }
    const QImage image = LoadPicture(path);
    if (image.isNull())
        return false;
    // The size comes from the loaded image and not from the file, because LoadPicture may have
    // scaled a large picture down; width and height must match the pixel data.
    out.width = image.width();
    out.height = image.height();
    out.filter = "/ASCII85Decode";
    std::string pixels;
    if (image.format() == QImage::Format_Indexed8) {
        pixels.reserve(static_cast<size_t>(out.width) * out.height);
        // Rows are copied one by one with exactly one byte per pixel, since QImage pads its scan
        // lines to multiples of four bytes and the padding would shift the picture.
        for (int y = 0; y < out.height; ++y)
            pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)),
                          static_cast<size_t>(out.width));
        QList<QRgb> table = image.colorTable();
        // The palette text declares 255 as the highest index, so it needs 256 entries; the ones
        // the picture lacks become opaque black.
        table.resize(256, qRgb(0, 0, 0));
        out.palette = "[ /Indexed /DeviceRGB 255 <";
        for (int i = 0; i < 256; ++i) {
            if (i > 0)
                out.palette += ' ';
            // Transparent entries show as white paper, as in the RGB case below.
            const int alpha = qAlpha(table[i]);
            // Blends the component with white, adding 127 to round: black at alpha 128 gives (0 +
            // 255 * 127 + 127) / 255 = 127, and alpha 0 gives 255 for any colour.
            const auto onWhite = [alpha](int c) { return (c * alpha + 255 * (255 - alpha) + 127) / 255; };
            out.palette += Printf("%02X%02X%02X", onWhite(qRed(table[i])), onWhite(qGreen(table[i])),
                                  onWhite(qBlue(table[i])));
        }
        out.palette += ">]";
    } else {
        // Transparent parts of a picture show as white paper.
        QImage rgb(image.size(), QImage::Format_RGB888);
        rgb.fill(Qt::white);
        {
            QPainter painter(&rgb);
            painter.drawImage(0, 0, image);
        }
        pixels.reserve(static_cast<size_t>(out.width) * out.height * 3);
        for (int y = 0; y < out.height; ++y)
            pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)),
                          static_cast<size_t>(out.width) * 3);
        out.colourSpace = "/DeviceRGB";
    }
    out.data = Ascii85(pixels);
    return true;
}

// Builds the table that lets a reader turn the glyph numbers in the page text back into characters
// for searching and copying. Glyphs come in ascending order, as the map keeps them.
std::string ToUnicodeCMap(const std::map<unsigned, char32_t>& used)
{
    std::string s = "/CIDInit /ProcSet findresource begin\r\n12 dict begin\r\nbegincmap\r\n"
                    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\r\n"
                    "/CMapName /Adobe-Identity-UCS def\r\n/CMapType 2 def\r\n"
                    "1 begincodespacerange\r\n<0000> <FFFF>\r\nendcodespacerange\r\n";
    std::vector<std::pair<unsigned, char32_t>> entries(used.begin(), used.end());
    // A bfchar block may hold at most 100 entries, so 250 glyphs give blocks of 100, 100 and 50.
    for (size_t i = 0; i < entries.size(); i += 100) {
        const size_t n = std::min<size_t>(100, entries.size() - i);
        s += Printf("%zu beginbfchar\r\n", n);
        for (size_t k = i; k < i + n; ++k) {
            const char32_t c = entries[k].second;
            std::string utf16;
            // Characters above U+FFFF are written as a UTF-16 surrogate pair: U+1F600 gives v =
            // F600, so D800 + 3D and DC00 + 200, written as D83DDE00.
            if (c >= 0x10000) {
                const char32_t v = c - 0x10000;
                utf16 = Printf("%04X%04X", 0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF));
            } else {
                utf16 = Printf("%04X", static_cast<unsigned>(c));
            }
            s += Printf("<%04X> <", entries[k].first) + utf16 + ">\r\n";
        }
        s += "endbfchar\r\n";
    }
    s += "endcmap\r\nCMapName currentdict /CMap defineresource pop\r\nend\r\nend\r\n";
    return s;
}

} // namespace

// A stretch of text drawn with one font. In an embedded-font run, glyphs and chars have the same
// length and belong together by index; EmitText relies on this when it records the glyphs it uses.
struct PdfWriter::Run
{
    bool unicode = false;
    std::string bytes;            // Windows-1252 bytes of a standard-font run
    std::vector<unsigned> glyphs; // glyphs of an embedded-font run
    std::u32string chars;
};

// Codes below 0x80 and from 0xA0 to 0xFF are the same in both sets. The rest are looked up by
// position: U+2019 stands at index 18 and gives 0x92. The result -1 sends the character to the
// embedded font; a zero in the table marks a byte without a character.
int Cp1252Byte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    static const char32_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        if (high[i] == c && c != 0)
            return 0x80 + i;
    return -1;
}

// Red is in the lowest byte, so shifting upwards gives the order red, green, blue that PDF wants:
// 0x0000FF becomes "1.00 0.00 0.00".
std::string PdfColourComponents(Colour colour)
{
    return Printf("%.2lf %.2lf %.2lf", Component(colour & 0xFF), Component((colour >> 8) & 0xFF),
                  Component((colour >> 16) & 0xFF));
}

// Writes each four bytes as five base-85 digits, the most significant first, starting at the
// character '!': the bytes of "Man " become "9jqo^". The end mark ~> is included, so the size of
// the result is the stream length.
std::string Ascii85(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size() * 5 / 4 + 8);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    char group[5];
    for (; i + 4 <= n; i += 4) {
        uint32_t v = uint32_t(p[i]) << 24 | uint32_t(p[i + 1]) << 16 | uint32_t(p[i + 2]) << 8 | p[i + 3];
        // The short form 'z' stands for four zero bytes and is valid for a full group only; the
        // remainder below never uses it.
        if (v == 0) {
            out += 'z';
            continue;
        }
        for (int k = 4; k >= 0; --k) {
            group[k] = static_cast<char>(v % 85 + 33);
            v /= 85;
        }
        out.append(group, 5);
    }
    // One to three bytes are left over. They are filled up with zero bytes, but only rest + 1
    // digits are written, which tells the reader how many bytes are real: one byte gives two
    // digits.
    if (const size_t rest = n - i; rest > 0) {
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k)
            v = v << 8 | (k < rest ? p[i + k] : 0);
        for (int k = 4; k >= 0; --k) {
            group[k] = static_cast<char>(v % 85 + 33);
            v /= 85;
        }
        out.append(group, rest + 1);
    }
    out += "~>";
    return out;
}

PdfWriter::PdfWriter() = default;
PdfWriter::~PdfWriter() = default;

// Resets everything that belongs to one document, including the embedded fonts, so glyphs used
// earlier do not get into the new file. Width and height are in points; m_height is needed by
// every method that flips y.
void PdfWriter::BeginDocument(int width, int height)
{
    m_pages.clear();
    m_imageFiles.clear();
    m_content.clear();
    m_font = 0;
    m_fontSize = 10;
    m_fillColour = 0;
    m_width = width;
    m_height = height;
    m_unicode[0].reset();
    m_unicode[1].reset();
}

// The colour is remembered as well as written, because FillRect changes the fill colour of the
// page and has to put it back. Text is painted in the fill colour too.
void PdfWriter::SetFillColour(Colour colour)
{
    m_fillColour = colour;
    m_content += PdfColourComponents(colour) + " rg\r\n";
}

void PdfWriter::SetStrokeColour(Colour colour)
{
    m_content += PdfColourComponents(colour) + " RG\r\n";
}

// Both y values count from the top. With a page height of 842, y = 100 is written as 742; points
// below the page are held at 0.
void PdfWriter::DrawLine(int x1, int y1, int x2, int y2)
{
    m_content +=
        Printf("%d %d m\r\n%d %d l\r\nS\r\n", x1, std::max(0, m_height - y1), x2, std::max(0, m_height - y2));
}

void PdfWriter::DrawFrame(int left, int top, int right, int bottom)
{
    // The re operator takes the lower left corner and a size, so the bottom edge gives the y
    // value.
    m_content += Printf("%d %d %d %d re\r\nS\r\n", left, m_height - bottom, right - left, bottom - top);
}

void PdfWriter::FillRect(Colour colour, int left, int top, int right, int bottom)
{
    m_content += PdfColourComponents(colour) + " rg\r\n" +
                 Printf("%d %d %d %d re\r\nf\r\n", left, m_height - bottom, right - left, bottom - top) +
                 PdfColourComponents(m_fillColour) + " rg\r\n";
}

// Writes nothing to the page: the font is only noted, and EmitText writes it with each run. It
// must be set before measuring as well, since widths depend on it.
void PdfWriter::SetFont(bool bold, int size)
{
    m_font = bold ? 1 : 0;
    m_fontSize = size;
}

// Decides for each character which font draws it and joins neighbours with the same answer.
// Measuring and drawing both go through here, so they agree on the fonts.
std::vector<PdfWriter::Run> PdfWriter::SplitRuns(const std::string& text) const
{
    std::vector<Run> runs;
    auto& font = const_cast<std::unique_ptr<UnicodeFont>&>(m_unicode[m_font]);
    for (size_t pos = 0; pos < text.size();) {
        const char32_t c = NextCodePoint(text, pos);
        int byte = Cp1252Byte(c);
        unsigned glyph = 0;
        if (byte < 0) {
            // The embedded font is made only when the first character outside Windows-1252 turns
            // up, once for each weight. The const_cast lets the measuring methods, which are
            // const, do this.
            if (!font)
                font = std::make_unique<UnicodeFont>(m_font == 1);
            glyph = font->Available() ? font->Glyph(c) : 0;
            // Glyph 0 means that the font has no such character or is not available. The question
            // mark then joins a standard-font run and takes its width from there.
            if (glyph == 0)
                byte = '?'; // a character no font here has
        }
        const bool unicode = byte < 0;
        if (runs.empty() || runs.back().unicode != unicode)
            runs.push_back(Run{unicode, {}, {}, {}});
        if (unicode)
            runs.back().glyphs.push_back(glyph);
        else
            runs.back().bytes += static_cast<char>(byte);
        runs.back().chars += c;
    }
    return runs;
}

// The sum is in thousandths of the font size. An embedded run can use m_unicode[m_font] without a
// test, because SplitRuns created that font; SetFont must not switch the weight between the two
// calls.
int PdfWriter::RunWidth(const Run& run) const
{
    int width = 0;
    if (run.unicode) {
        for (unsigned g : run.glyphs)
            width += m_unicode[m_font]->Advance(g);
    } else {
        for (char b : run.bytes)
            width += CharWidth(false, static_cast<unsigned char>(b));
    }
    return width;
}

std::string PdfWriter::FitText(const std::string& text, int width) const
{
    // This measurement comes first for a second reason: it creates the embedded font if the text
    // needs one, so the pointer fetched below is up to date.
    if (TextWidth(text) <= width)
        return text;
    // The longest start of the text (at least one character) that fits the box.
    const UnicodeFont* font = m_unicode[m_font].get();
    long long sum = 0;
    size_t cut = 0;
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        const char32_t c = NextCodePoint(text, pos);
        const int byte = Cp1252Byte(c);
        unsigned glyph = byte < 0 && font && font->Available() ? font->Glyph(c) : 0;
        sum += byte >= 0 ? CharWidth(false, static_cast<unsigned char>(byte))
               : glyph   ? font->Advance(glyph)
                         : CharWidth(false, '?');
        // The test on start keeps the first character even when it is wider than the box. cut
        // moves on by whole characters, so the result never ends inside a UTF-8 sequence.
        if (start > 0 && sum * m_fontSize / 1000 > width)
            break;
        cut = pos;
    }
    return text.substr(0, cut);
}

int PdfWriter::TextWidth(const std::string& text) const
{
    int width = 0;
    for (const Run& run : SplitRuns(text))
        width += RunWidth(run);
    // Scaling comes after adding up, so the fraction is dropped once per text and not per
    // character: 1668 thousandths at size 10 give 16 points.
    return width * m_fontSize / 1000;
}

// The baseline is already in PDF coordinates, counted from the bottom. In a box from 100 to 200, a
// text 60 wide starts at 140 when right-aligned and at 120 when centred; text wider than the box
// starts at its left edge.
void PdfWriter::DrawTextLine(int left, int right, int baseline, const std::string& text, int alignment)
{
    const std::string s = fitTexts ? FitText(text, right - left) : text;
    const int width = TextWidth(s);
    int x = left;
    if (alignment & TF::Right)
        x = std::max(left, right - width);
    else if (alignment & TF::Centre)
        x = std::max(left, left + (right - left - width) / 2);
    EmitText(Printf("%d %d Td\r\n", x, baseline), s);
}

// position is a complete Td or Tm operator. It has to stand between BT and ET, and it places only
// the first run; later runs continue where the one before ended.
void PdfWriter::EmitText(const std::string& position, const std::string& text)
{
    const std::vector<Run> runs = SplitRuns(text);
    if (runs.size() == 1 && !runs[0].unicode) {
        m_content += Printf("BT\r\n/F%d %d Tf\r\n", m_font, m_fontSize) + position + "(" +
                     EscapeLiteral(runs[0].bytes) + ") Tj\r\nET\r\n";
        return;
    }
    // Mixed text: one text object whose runs switch between the standard and the
    // embedded font; each run advances by its font's own widths.
    m_content += "BT\r\n" + position;
    for (const Run& run : runs) {
        if (!run.unicode) {
            m_content +=
                Printf("/F%d %d Tf\r\n", m_font, m_fontSize) + "(" + EscapeLiteral(run.bytes) + ") Tj\r\n";
            continue;
        }
        m_content += Printf("/F%d %d Tf\r\n<", 2 + m_font, m_fontSize);
        for (size_t i = 0; i < run.glyphs.size(); ++i) {
            // Only drawing records a glyph as used, not measuring. BuildFile embeds the recorded
            // glyphs and maps them back to their characters, so a glyph written without this call
            // would be missing from the font.
            m_unicode[m_font]->Use(run.glyphs[i], run.chars[i]);
            m_content += Printf("%04X", run.glyphs[i]);
        }
        m_content += "> Tj\r\n";
    }
    m_content += "ET\r\n";
}

// x and y are in PDF coordinates, unlike the box of DrawTextBox. length is the room along the
// text's direction and counts only when texts are fitted.
void PdfWriter::DrawRotatedLine(int x, int y, int length, const std::string& text, int angle)
{
    const std::string s = fitTexts ? FitText(text, length) : text;
    // The box's first corner is the top of the text cell; the baseline lies one font size
    // below it in the text's own direction.
    const double a = angle * 3.14159265358979 / 180.0;
    const double c = std::cos(a), sn = std::sin(a);
    // Moves from the corner to the baseline. At angle 0 and size 10 this is 10 points down; at 90
    // degrees, with c = 0 and sn = 1, it is 10 points to the right while y stays.
    const int ox = static_cast<int>(std::lround(x + sn * m_fontSize));
    const int oy = static_cast<int>(std::lround(y - c * m_fontSize));
    EmitText(Printf("%.4f %.4f %.4f %.4f %d %d Tm\r\n", c, sn, -sn, c, ox, oy), s);
}

// Lays text out in a box whose y values count from the top, and returns the height used in points.
// With CalcOnly nothing is drawn and box.right is set to the measured width instead.
int PdfWriter::DrawTextBox(PageRect& box, const std::string& text, int format)
{
    int upper = m_height - box.top;
    const int lower = m_height - box.bottom;
    const int alignment = format & (TF::Centre | TF::Right);
    if (format & TF::SingleLine) {
        if (format & TF::CalcOnly) {
            box.right = box.left + TextWidth(text);
            return m_fontSize;
        }
        if (format & TF::VCentre) {
            // Half of the free height goes above the text: a box 30 high with size 10 has 20 free,
            // so the text moves down by 10. A text taller than the box stays at the top.
            const int free = upper - lower - m_fontSize;
            if (free > 1)
                upper -= free / 2;
        }
        DrawTextLine(box.left, box.right, upper - m_fontSize, text, alignment);
        return m_fontSize;
    }
    std::vector<std::string> lines;
    size_t start = 0;
    std::string s = text;
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    while (true) {
        const size_t end = s.find('\n', start);
        const std::string paragraph = s.substr(start, end == std::string::npos ? end : end - start);
        if (!(format & TF::WordBreak)) {
            lines.push_back(paragraph);
        } else {
            std::string line;
            bool any = false;
            // The condition includes the end of the paragraph, so an empty paragraph passes once
            // and keeps its empty line. Consecutive spaces give empty words, which are joined
            // again with a space each and so keep their spacing.
            for (size_t w = 0; w <= paragraph.size();) {
                const size_t space = std::min(paragraph.find(' ', w), paragraph.size());
                const std::string word = paragraph.substr(w, space - w);
                w = space + 1;
                // The first word is taken whatever its width. A word wider than the box is never
                // split; it gets a line to itself.
                if (!any) {
                    line = word;
                    any = true;
                } else if (TextWidth(line + " " + word) > box.right - box.left) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line += " " + word;
                }
            }
            lines.push_back(line);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // A line takes the font size plus a fifth, rounded down: 12 points for size 10 and 13 for size
    // 11.
    const int lineHeight = m_fontSize + m_fontSize * 200 / 1000;
    // Keeps only the lines that fit the box but at least one: with a height of 40 and lines of 12,
    // three remain. The cut also applies to CalcOnly, so the measured height matches what is
    // drawn.
    if (fitTexts && lineHeight > 0)
        lines.resize(std::min(lines.size(), static_cast<size_t>(std::max(1, (upper - lower) / lineHeight))));
    if (format & TF::CalcOnly) {
        int widest = 0;
        for (const std::string& line : lines)
            widest = std::max(widest, TextWidth(line));
        box.right = box.left + widest;
    } else {
        int baseline = upper - m_fontSize;
        for (const std::string& line : lines) {
            // An empty line draws nothing but still moves the baseline down.
            if (!line.empty())
                DrawTextLine(box.left, box.right, baseline, line, alignment);
            baseline -= lineHeight;
        }
    }
    return static_cast<int>(lines.size()) * lineHeight;
}

// Only notes the path; the file is read in BuildFile, so a bad picture shows up there. The number
// starts at 1 and becomes part of the name /Im1, /Im2 and so on that DrawImage refers to.
int PdfWriter::AddImage(const std::string& path)
{
    m_imageFiles.push_back(path);
    return static_cast<int>(m_imageFiles.size());
}

void PdfWriter::DrawImage(int number, int left, int top, int right, int bottom)
{
    // The matrix stretches the unit square in which PDF draws a picture to the rectangle. q and Q
    // keep this matrix from affecting what follows on the page.
    m_content += Printf("q\r\n%d 0 0 %d %d %d cm\r\n/Im%d Do\r\nQ\r\n", right - left, bottom - top, left,
                        m_height - bottom, number);
}

void PdfWriter::EndPage()
{
    // A page without content is dropped, so two breaks in a row or a break at the end add no blank
    // page.
    if (m_content.empty())
        return;
    m_pages.push_back(std::move(m_content));
    m_content.clear();
}

// The offsets are stored in call order without their numbers, and the cross-reference table takes
// them as objects 1, 2, 3 and so on. Objects must therefore be started in ascending order without
// gaps.
void PdfWriter::AppendObjectStart(int number)
{
    m_offsets.push_back(m_output.size());
    m_output += Printf("%d 0 obj\r\n", number);
}

// Fixes all object numbers first, since objects refer to later ones, then writes the objects in
// exactly that order. Pages must be closed with EndPage beforehand.
bool PdfWriter::BuildFile(Failure* error)
{
    // Pictures first: their kinds decide the colour space objects.
    std::vector<ImageData> images(m_imageFiles.size());
    for (size_t k = 0; k < m_imageFiles.size(); ++k) {
        if (!PrepareImage(m_imageFiles[k], images[k])) {
            if (error)
                *error = {"the picture file " + m_imageFiles[k] + " could not be loaded",
                          PictureErrorText(m_imageFiles[k])};
            return false;
        }
    }
    const int n = static_cast<int>(m_pages.size());
    const int m = static_cast<int>(images.size());
    // r is the resources object, after three fixed objects and two for each page. With two pages
    // and one palette picture, r is 8, the standard fonts are 9 and 10, the picture 11, its
    // palette 12, and an embedded font takes 13 to 17.
    const int r = 2 * n + 4;
    int palettes = 0;
    for (const ImageData& image : images)
        palettes += image.palette.empty() ? 0 : 1;
    // Embedded fonts for text outside Windows-1252: five objects each, after the pictures.
    int next = r + 3 + m + palettes;
    int fontObject[2] = {0, 0};
    for (int f = 0; f < 2; ++f) {
        // A font that was created but whose glyphs were never drawn gets no objects and no entry
        // in the resources.
        if (m_unicode[f] && !m_unicode[f]->Used().empty()) {
            fontObject[f] = next;
            next += 5;
        }
    }
    const int objectCount = next - 1;

    m_output.clear();
    size_t contentSize = 0;
    for (const std::string& page : m_pages)
        contentSize += page.size() * 5 / 4 + 200;
    m_output.reserve(contentSize + 4096);
    m_offsets.clear();
    m_output += "%PDF-1.4\r\n";
    AppendObjectStart(1);
    m_output += "<< /Type /Catalog\r\n/Outlines 2 0 R\r\n/Pages 3 0 R\r\n>>\r\nendobj\r\n";
    AppendObjectStart(2);
    m_output += "<< /Type /Outlines\r\n/Count 0\r\n>>\r\nendobj\r\n";
    AppendObjectStart(3);
    m_output += "<< /Type /Pages\r\n/Kids [";
    for (int i = 0; i < n; ++i)
        m_output += Printf("%d 0 R\r\n", 4 + 2 * i);
    m_output += Printf("]\r\n/Count %d\r\n>>\r\nendobj\r\n", n);
    for (int i = 0; i < n; ++i) {
        AppendObjectStart(4 + 2 * i);
        // Every page points to the same resources object, so fonts and pictures are stored once
        // however many pages use them.
        m_output += Printf("<< /Type /Page\r\n/Parent 3 0 R\r\n/MediaBox [0 0 %d %d]\r\n/Contents %d 0 R\r\n"
                           "/Resources %d 0 R\r\n>>\r\nendobj\r\n",
                           m_width, m_height, 5 + 2 * i, r);
        AppendObjectStart(5 + 2 * i);
        const std::string& page = m_pages[static_cast<size_t>(i)];
        if (ascii85) {
            const std::string encoded = Ascii85(page);
            m_output += Printf("<< /Length %zu\r\n/Filter /ASCII85Decode >>\r\nstream\r\n", encoded.size());
            m_output += encoded;
        } else {
            m_output += Printf("<< /Length %zu >>\r\nstream\r\n", page.size());
            m_output += page;
        }
        m_output += "endstream\r\nendobj\r\n";
    }
    AppendObjectStart(r);
    m_output += "<< /ProcSet [/PDF /Text /ImageB]\r\n/Font <<\r\n";
    m_output += Printf("/F0 %d 0 R\r\n/F1 %d 0 R\r\n", r + 1, r + 2);
    for (int f = 0; f < 2; ++f)
        if (fontObject[f])
            m_output += Printf("/F%d %d 0 R\r\n", 2 + f, fontObject[f]);
    m_output += ">>\r\n";
    if (m > 0) {
        m_output += "/XObject <<\r\n";
        for (int k = 1; k <= m; ++k)
            m_output += Printf("/Im%d %d 0 R\r\n", k, r + 2 + k);
        m_output += ">>\r\n";
        if (palettes > 0) {
            m_output += "/ColorSpace <<\r\n";
            for (int j = 0; j < palettes; ++j)
                m_output += Printf("/Cs%d %d 0 R\r\n", r + 3 + m + j, r + 3 + m + j);
            m_output += ">>\r\n";
        }
    }
    m_output += ">>\r\nendobj\r\n";
    const char* const fonts[2] = {"Helvetica", "Helvetica-Bold"};
    for (int f = 0; f < 2; ++f) {
        AppendObjectStart(r + 1 + f);
        m_output += Printf("<< /Type /Font\r\n/Subtype /Type1\r\n/Name /F%d\r\n/BaseFont /%s\r\n"
                           "/Encoding /WinAnsiEncoding\r\n>>\r\nendobj\r\n",
                           f, fonts[f]);
    }
    // Counts the pictures with a palette, in picture order. The loop that writes the palettes
    // counts the same way, which is what makes each reference here hit the right object.
    int palette = 0;
    for (int k = 1; k <= m; ++k) {
        const ImageData& image = images[static_cast<size_t>(k - 1)];
        const std::string space =
            image.palette.empty() ? image.colourSpace : Printf("%d 0 R", r + 3 + m + palette++);
        AppendObjectStart(r + 2 + k);
        m_output +=
            Printf("<< /Type /XObject\r\n/Subtype /Image\r\n/Name /Im%d\r\n/Width %d\r\n/Height %d\r\n", k,
                   image.width, image.height);
        m_output += "/ColorSpace " + space + "\r\n/BitsPerComponent 8\r\n/Filter " + image.filter + "\r\n";
        // The length covers the picture data only, not the line end written before endstream.
        m_output += Printf("/Length %zu\r\n>>\r\nstream\r\n", image.data.size());
        m_output += image.data;
        m_output += "\r\nendstream\r\nendobj\r\n";
    }
    palette = 0;
    for (const ImageData& image : images) {
        if (image.palette.empty())
            continue;
        AppendObjectStart(r + 3 + m + palette++);
        m_output += image.palette + "\r\nendobj\r\n";
    }
    for (int f = 0; f < 2; ++f) {
        if (!fontObject[f])
            continue;
        const UnicodeFont& font = *m_unicode[f];
        const int base = fontObject[f];
        // Six capital letters and a plus sign mark a font that holds only some of its glyphs; the
        // two weights need different tags.
        const std::string name = std::string(f == 0 ? "FLMAAA+" : "FLMAAB+") + font.PostScriptName();
        AppendObjectStart(base);
        // With Identity-H the two-byte codes in the page text are the glyph numbers themselves,
        // which is why EmitText writes each glyph as four hex digits.
        m_output +=
            "<< /Type /Font\r\n/Subtype /Type0\r\n/BaseFont /" + name + "\r\n/Encoding /Identity-H\r\n" +
            Printf("/DescendantFonts [%d 0 R]\r\n/ToUnicode %d 0 R\r\n>>\r\nendobj\r\n", base + 1, base + 4);
        AppendObjectStart(base + 1);
        std::string widths = "[";
        // These are the same advances RunWidth adds up, so a reader moves on by exactly the widths
        // used for alignment and line breaks.
        for (const auto& [glyph, c] : font.Used())
            widths += Printf("%u [%d] ", glyph, font.Advance(glyph));
        widths += "]";
        m_output += "<< /Type /Font\r\n/Subtype /CIDFontType2\r\n/BaseFont /" + name +
                    "\r\n/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>\r\n" +
                    Printf("/FontDescriptor %d 0 R\r\n", base + 2) + "/DW 1000\r\n/W " + widths +
                    "\r\n/CIDToGIDMap /Identity\r\n>>\r\nendobj\r\n";
        AppendObjectStart(base + 2);
        m_output +=
            "<< /Type /FontDescriptor\r\n/FontName /" + name +
            Printf("\r\n/Flags 32\r\n/FontBBox [-1021 -463 1793 1232]\r\n/ItalicAngle 0\r\n/Ascent %d\r\n"
                   "/Descent %d\r\n/CapHeight 729\r\n/StemV 80\r\n/FontFile2 %d 0 R\r\n>>\r\nendobj\r\n",
                   font.Ascent(), font.Descent(), base + 3);
        const std::string subset = font.Subset();
        AppendObjectStart(base + 3);
        // Both lengths are equal because the font data is stored without a filter.
        m_output += Printf("<< /Length %zu\r\n/Length1 %zu >>\r\nstream\r\n", subset.size(), subset.size());
        m_output += subset;
        m_output += "\r\nendstream\r\nendobj\r\n";
        const std::string cmap = ToUnicodeCMap(font.Used());
        AppendObjectStart(base + 4);
        m_output += Printf("<< /Length %zu >>\r\nstream\r\n", cmap.size()) + cmap + "endstream\r\nendobj\r\n";
    }
    const size_t xref = m_output.size();
    // The table has one entry more than there are objects: entry 0 is the fixed head of the free
    // list. Each entry must be exactly 20 bytes long, line end included, because readers compute
    // its position.
    m_output += Printf("xref\r\n0 %d\r\n", objectCount + 1);
    m_output += "0000000000 65535 f\r\n";
    for (size_t offset : m_offsets)
        m_output += Printf("%010lu 00000 n\r\n", static_cast<unsigned long>(offset));
    m_output += Printf("trailer\r\n<< /Size %d\r\n/Root 1 0 R\r\n>>\r\nstartxref\r\n%zu\r\n%%%%EOF\r\n",
                       objectCount + 1, xref);
    return true;
}

// Writes to a temporary file beside the target and renames it at the end, so a failed write leaves
// an existing file at path as it was. It saves the output of the last BuildFile and can be called
// again for another path.
bool PdfWriter::SaveToFile(const std::string& path, Failure* error) const
{
    const auto fail = [&](const std::string& what) {
        if (error)
            *error = {what + ": " + path + ": " + SystemErrorText(), FileErrorText(path)};
        return false;
    };
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return fail("cannot create the file");
    // mkstemp creates the file for its owner only; this gives the others read access, as for an
    // ordinary document.
    fchmod(fd, 0644);
    size_t done = 0;
    constexpr size_t kPiece = 30000;
    while (done < m_output.size()) {
        const ssize_t w = write(fd, m_output.data() + done, std::min(kPiece, m_output.size() - done));
        // A call interrupted by a signal has written nothing and is repeated. A short write is no
        // error either: done moves on by what was written.
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            // close and unlink can change errno, so the cause of the failed write is kept and put
            // back before the message is made.
            const int saved = errno;
            close(fd);
            unlink(temp.c_str());
            errno = saved;
            return fail("cannot write the file");
        }
        done += static_cast<size_t>(w);
    }
    // If close reports an error the rename is not tried, since the data may be incomplete. After
    // the rename the temporary name no longer exists, so only the failure path removes it.
    if (close(fd) != 0 || rename(temp.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        unlink(temp.c_str());
        errno = saved;
        return fail("cannot write the file");
    }
    return true;
}

// The page is A4 in points, and landscape chooses only the paper; the document is fitted into it.
// This changes the document's scale and output rectangle and the pdfIndex of its pictures.
bool PdfWriter::ExportDocument(PageDocument& document, bool landscape, bool useAscii85, Failure* error)
{
    BeginDocument(landscape ? 842 : 595, landscape ? 595 : 842);
    fitTexts = document.fitTexts;
    ascii85 = useAscii85;
    document.FitToRectangle(0, 0, m_width, m_height);
    const double scale = document.scale;
    const auto mx = [&](int x) {
        // The fraction is cut off after scaling: with origin 0 and a scale of 0.25, x = 1003 lands
        // 250 points right of the output edge.
        return document.output.left + static_cast<int>((x - document.originX) * scale);
    };
    const auto my = [&](int y) {
        return document.output.top + static_cast<int>((y - document.originY) * scale);
    };
    // All pictures of the document are added, even those no object shows, so one that cannot be
    // loaded makes the whole export fail.
    for (PageImage& image : document.images)
        image.pdfIndex = AddImage(image.path);
    for (const PageObject& o : document.objects) {
        if (o.kind == PageObject::PageBreak) {
            EndPage();
            continue;
        }
        // A picture is drawn even when its object carries the screen-only colour.
        if (o.colour == kScreenOnlyColour && o.kind != PageObject::Image)
            continue;
        const int l = mx(o.rect.left), t = my(o.rect.top), r = mx(o.rect.right), b = my(o.rect.bottom);
        switch (o.kind) {
        case PageObject::Line:
            SetStrokeColour(o.colour);
            DrawLine(l, t, r, b);
            break;
        case PageObject::Frame:
            SetStrokeColour(o.colour);
            DrawFrame(l, t, r, b);
            break;
        case PageObject::Fill:
            FillRect(o.colour, l, t, r, b);
            break;
        case PageObject::FramedFill:
            SetStrokeColour(0);
            DrawFrame(l, t, r, b);
            // The fill is one point smaller on each side, because it is painted after the frame
            // and would otherwise cover it.
            FillRect(o.colour, l + 1, t + 1, r - 1, b - 1);
            break;
        case PageObject::Text: {
            SetFont(o.bold, o.fontSize);
            SetFillColour(o.colour);
            // A full turn such as 360 counts as level text and gets the box layout with alignment
            // and line breaks; other angles are drawn as a single line.
            if (o.angle % 360 != 0) {
                // At 90, 270 or -90 degrees the text runs along the height of the box, so that is
                // its room; for other angles the width is taken.
                const bool upright = std::abs(o.angle % 180) == 90;
                DrawRotatedLine(l, m_height - t, upright ? std::abs(b - t) : std::abs(r - l), o.text,
                                o.angle);
                break;
            }
            PageRect box{l, t, r, b};
            DrawTextBox(box, o.text, o.format | TF::NoPrefix);
            break;
        }
        case PageObject::Image:
            // An id below 1 means no picture; an id that FindImage does not know draws nothing
            // either.
            if (o.imageId >= 1)
                if (const PageImage* image = document.FindImage(o.imageId))
                    DrawImage(image->pdfIndex, l, t, r, b);
            break;
        default:
            break;
        }
    }
    // The last page has no break after it, so it is closed here before the file is built.
    EndPage();
    return BuildFile(error);
}

// Builds and saves with a writer of its own, page content in ASCII85. The folder is remembered
// only after success, without its closing separator: "/a/b.pdf" gives "/a", a bare file name gives
// an empty text.
bool WritePdfFile(PageDocument& document, bool landscape, const std::string& path, Failure* error)
{
    PdfWriter writer;
    if (!writer.ExportDocument(document, landscape, true, error) || !writer.SaveToFile(path, error))
        return false;
    const size_t cut = path.find_last_of("\\/:");
    document.lastPdfPath = cut == std::string::npos ? std::string() : path.substr(0, cut);
    return true;
}
