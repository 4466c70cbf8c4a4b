/*
 * Holds pages as one flat list of drawing objects in tenths of a millimetre and draws them through
 * a QPainter. The Add functions append to the list, and page break objects divide it into pages.
 * RenderPage first fits the page into the target rectangle, which sets the scale and output that
 * MapX, MapY and DrawObject depend on, and then draws the objects from one break to the next. Text
 * is measured with fixed width tables rather than the installed fonts, so line and page breaks
 * come out the same on every machine.
 */
#include "output/PageDocument.h"

#include "platform/MarkupText.h"
#include "texts/Texts.h"

#include <algorithm>
#include <cmath>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {

constexpr int kTextPictureError = 61608; // "Die Grafikdatei:<br>%s<br>konnte nicht geladen werden"

// Standard Helvetica and Helvetica-Bold widths of the codes 32 to 122, in thousandths.
constexpr int kFirstMeasured = 32;
constexpr int kLastMeasured = 122;
// Stands in for everything outside the tables, such as umlauts, dashes and control characters.
constexpr int kOtherWidth = 500;
constexpr int kHelvetica[] = {
    278, 278, 355, 556, 556, 889, 667,  222, 333, 333, 389, 584, 278, 333, 278, 278, // space to /
    556, 556, 556, 556, 556, 556, 556,  556, 556, 556,                               // 0 to 9
    278, 278, 584, 584, 584, 556, 1015,                                              // : to @
    667, 667, 722, 722, 667, 611, 778,  722, 278, 500, 667, 556, 833,                // A to M
    722, 778, 667, 778, 722, 667, 611,  722, 667, 944, 667, 667, 611,                // N to Z
    278, 278, 278, 469, 556, 222,                                                    // [ to `
    556, 556, 500, 556, 556, 278, 556,  556, 222, 222, 500, 222, 833,                // a to m
    556, 556, 556, 556, 333, 500, 278,  556, 500, 722, 500, 500, 500,                // n to z
};
constexpr int kHelveticaBold[] = {
    278, 333, 474, 556, 556, 889, 722, 278, 333, 333, 389, 584, 278, 333, 278, 278, //
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556,                               //
    333, 333, 584, 584, 584, 611, 975,                                              //
    722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833,                //
    722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611,                //
    333, 278, 333, 584, 556, 278,                                                   //
    556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889,                //
    611, 611, 611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500,                //
};
// CharWidth indexes the tables with the code minus 32, so a missing or extra entry would shift
// widths or read past the end.
static_assert(std::size(kHelvetica) == kLastMeasured - kFirstMeasured + 1);
static_assert(std::size(kHelveticaBold) == kLastMeasured - kFirstMeasured + 1);

// Millimetres per point (25.4 / 72), in tenths of a millimetre.
constexpr double kTenthsPerPoint = 3.5278;

// Red is in the lowest byte: 0x824614 is red 0x14 = 20, green 0x46 = 70 and blue 0x82 = 130.
QColor ToQColor(Colour c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// Turns "\r\n" into "\n", the one line end the functions below split at.
std::string WithoutCarriageReturns(const std::string& text)
{
    std::string s = text;
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

// Centre wins over right, and a single line over word wrap. NoPrefix needs no flag, because Qt
// draws "&" as it stands unless told otherwise.
int QtFlags(int format)
{
    int flags = 0;
    if (format & TF::Centre)
        flags |= Qt::AlignHCenter;
    else if (format & TF::Right)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    // Vertical centring counts for single lines alone, as with GDI's DrawText.
    flags |= (format & TF::VCentre) && (format & TF::SingleLine) ? Qt::AlignVCenter : Qt::AlignTop;
    if (format & TF::SingleLine)
        flags |= Qt::TextSingleLine;
    else if (format & TF::WordBreak)
        flags |= Qt::TextWordWrap;
    return flags;
}

// "Arial" and the other faces of the layouts are drawn with a metric-compatible free face.
QFont PageFont(const std::string& face, int pixelHeight, bool bold)
{
    QFont font;
    font.setFamilies({QString::fromStdString(face), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
    // Qt does not accept a pixel size of 0, which a small preview could otherwise ask for.
    font.setPixelSize(std::max(1, pixelHeight));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

// Decodes the UTF-8 character at pos and moves pos behind it; pos must be less than the text's
// size. "ä" is C3 A4: 3 from the first byte, shifted by 6 bits, plus 0x24 gives 0xE4. Malformed
// input gives U+FFFD and moves on by one byte, so a loop over the text comes to its end.
char32_t NextCodePoint(const std::string& text, size_t& pos)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char c = byte(pos);
    int extra = 0;
    char32_t cp = c;
    if (c < 0x80) {
        ++pos;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    // The last byte of the sequence would lie at pos + extra, so a character cut off at the end of
    // the text is caught before it is read.
    if (pos + extra >= text.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        // Just the lead byte is skipped: the byte that does not continue the sequence may start a
        // valid character.
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    pos += static_cast<size_t>(extra) + 1;
    return cp;
}

int CharWidth(bool bold, char32_t c)
{
    if (c < kFirstMeasured || c > kLastMeasured)
        return kOtherWidth;
    return (bold ? kHelveticaBold : kHelvetica)[c - kFirstMeasured];
}

// The sum is in thousandths of the font size; callers multiply by the size and their unit factor.
int TextWidth(bool bold, const std::string& text)
{
    int width = 0;
    for (size_t pos = 0; pos < text.size();)
        width += CharWidth(bold, NextCodePoint(text, pos));
    return width;
}

FontMetricsResult FontMetrics(int size)
{
    FontMetricsResult m;
    // The average of five capitals: 3445 units at 10 points are 121 tenths of a millimetre, so
    // charWidth is 24.
    const int abcde = TextWidth(false, "ABCDE");
    m.charWidth = std::max(5, static_cast<int>(abcde * size * 35.4 / 10000) / 5);
    // The extra fifth is cut to whole points: 12 points count as 14 and give 49, 8 points count as
    // 9 and give 31.
    m.lineHeight = std::max(5, static_cast<int>((size + size * 200 / 1000) * kTenthsPerPoint));
    return m;
}

// Sets the right edge of rect from the widest line and returns the height; the other edges stay as
// they are. Lines end at "\n" alone, without wrapping, and an empty text counts as one line.
// Markup is unescaped as in AddText, so that what is measured is what gets drawn.
int MeasureTextBlock(const std::string& text, PageRect& rect, int size, bool bold)
{
    const std::string s = UnescapeMarkup(WithoutCarriageReturns(text));
    int widest = 0;
    int lines = 0;
    size_t start = 0;
    while (true) {
        const size_t end = s.find('\n', start);
        widest =
            std::max(widest, TextWidth(bold, s.substr(start, end == std::string::npos ? end : end - start)));
        ++lines;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    rect.right = rect.left + static_cast<int>(widest / 1000.0 * size * kTenthsPerPoint);
    // Here the fifth is not cut to whole points, so the result can exceed a multiple of
    // FontMetrics' lineHeight: two lines at 12 points give 101, not 98.
    return static_cast<int>(lines * (1.2 * size * kTenthsPerPoint));
}

// Wraps each "\n" paragraph by itself, measured in the regular weight, and returns the number of
// lines, at least one. Unlike WrapManualText it keeps repeated blanks, and it leaves markup
// escaped.
int WrapText(const std::string& text, std::vector<std::string>& lines, int maxWidth, int size)
{
    const auto width = [size](const std::string& s) { return TextWidth(false, s) * size * 35.4 / 10000; };
    const std::string s = WithoutCarriageReturns(text);
    lines.clear();
    size_t start = 0;
    while (true) {
        const size_t end = s.find('\n', start);
        const std::string paragraph = s.substr(start, end == std::string::npos ? end : end - start);
        std::string line;
        bool any = false;
        size_t w = 0;
        // With <= an empty paragraph still goes through once and yields its empty line, and a
        // blank at the end is kept as an empty last word.
        while (w <= paragraph.size()) {
            const size_t space = std::min(paragraph.find(' ', w), paragraph.size());
            const std::string word = paragraph.substr(w, space - w);
            w = space + 1;
            // A flag rather than a test for an empty line, since a leading blank makes the first
            // word empty. A word wider than maxWidth is not split.
            if (!any) {
                line = word;
                any = true;
            } else if (width(line + " " + word) <= maxWidth) {
                line += " " + word;
            } else {
                lines.push_back(line);
                line = word;
            }
        }
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return static_cast<int>(lines.size());
}

// The message is markup, as its "<br>" shows, so the path has to be escaped before it goes in.
std::string PictureErrorText(const std::string& path)
{
    return FormatText(kTextPictureError, EscapeMarkup(path));
}

// Returns a null image when the file is refused or cannot be read. When the reader cannot tell the
// size beforehand, neither limit below applies.
QImage LoadPicture(const std::string& path, int maxSide)
{
    QImageReader reader(QString::fromStdString(path));
    // Turns the picture as its stored orientation says. The size read next is the one before
    // turning, which does not matter for the square limit.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Other formats than JPEG decode the whole picture before scaling: very large ones are
    // refused rather than taking seconds and hundreds of megabytes.
    constexpr long long kMaxDecodedPixels = 50'000'000;
    if (size.isValid() && reader.format() != "jpeg" &&
        static_cast<long long>(size.width()) * size.height() > kMaxDecodedPixels)
        return {};
    // With a maxSide of 2000, 4000 x 3000 is read as 2000 x 1500. A very thin strip could come out
    // with a side of 0, so each side is kept at 1 or more.
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide))
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    return image;
}

PageDocument::PageDocument() = default;

// Page size, current colours, objects and images return to those of a new document. Image ids
// handed out before find nothing afterwards, and SetPageSize has to come after this call.
void PageDocument::Clear()
{
    // The folder of the last PDF outlives the content: the next save starts there.
    PageDocument fresh;
    fresh.lastPdfPath = std::move(lastPdfPath);
    *this = std::move(fresh);
}

void PageDocument::SetPageSize(bool landscape)
{
    width = landscape ? 2970 : 2100;
    height = landscape ? 2100 : 2970;
}

// Fill in the object before adding the next one, as a growing list may move its elements and leave
// the reference dangling.
PageObject& PageDocument::AddObject()
{
    return objects.emplace_back();
}

void PageDocument::AddText(const PageRect& rect, const std::string& text, int format, int size, bool bold,
                           int angle)
{
    // Texts here are drawn as they stand: a "<" that data brought into markup is "<" again.
    std::string s = UnescapeMarkup(WithoutCarriageReturns(text));
    // Callers that change the last object after this call must first check that one was added.
    if (s.empty())
        return;
    PageObject& o = AddObject();
    o.kind = PageObject::Text;
    o.rect = rect;
    o.text = std::move(s);
    o.format = format;
    o.fontSize = size;
    o.bold = bold;
    o.angle = angle;
    // Colour and face are copied from the document's current settings; changing those later leaves
    // this text as it is.
    o.colour = textColour;
    o.fontName = fontName;
}

void PageDocument::AddLine(Colour colour, int x1, int y1, int x2, int y2, int penWidth)
{
    PageObject& o = AddObject();
    o.kind = PageObject::Line;
    o.rect = {x1, y1, x2, y2};
    o.colour = colour;
    o.penWidth = penWidth;
}

void PageDocument::AddFrame(const PageRect& rect)
{
    PageObject& o = AddObject();
    o.kind = PageObject::Frame;
    o.rect = rect;
    o.colour = lineColour;
    o.penWidth = lineWidth;
}

void PageDocument::AddFill(Colour colour, const PageRect& rect)
{
    PageObject& o = AddObject();
    o.kind = PageObject::Fill;
    o.rect = rect;
    o.colour = colour;
}

// The colour is that of the inside; DrawObject draws the edge in black.
void PageDocument::AddFramedFill(Colour colour, const PageRect& rect)
{
    PageObject& o = AddObject();
    o.kind = PageObject::FramedFill;
    o.rect = rect;
    o.colour = colour;
    o.penWidth = lineWidth;
}

// Returns the picture's id, or 0 when there is no such file. A file that exists but cannot be
// decoded gets an id with a null picture, which callers have to test for.
int PageDocument::AddImageFile(const std::string& path)
{
    if (path.empty() || !QFileInfo(QString::fromStdString(path)).isFile())
        return 0;
    const QString wanted = QString::fromStdString(path);
    // A path already loaded, in whatever case it is written, is shared instead of being decoded
    // again.
    for (const PageImage& image : images)
        if (QString::fromStdString(image.path).compare(wanted, Qt::CaseInsensitive) == 0)
            return image.id;
    static int counter = 0; // program-wide, never reset
    PageImage& image = images.emplace_back();
    // Counting starts at 1, which leaves 0 free for "no image", and an id is not used again in
    // another document.
    image.id = ++counter;
    image.path = path;
    image.picture = LoadPicture(path);
    return image.id;
}

// Keeps the id alone; the picture is looked up when drawing, so it must stay in this document's
// images.
void PageDocument::PlaceImage(int imageId, const PageRect& rect)
{
    PageObject& o = AddObject();
    o.kind = PageObject::Image;
    o.rect = rect;
    o.imageId = imageId;
    o.rasterOperation = 0xCC0020;
}

void PageDocument::AddPageBreak()
{
    AddObject().kind = PageObject::PageBreak;
}

// An empty document has one page, and a break at the very end adds an empty one.
int PageDocument::PageCount() const
{
    return 1 + static_cast<int>(std::count_if(objects.begin(), objects.end(), [](const PageObject& o) {
               return o.kind == PageObject::PageBreak;
           }));
}

// Pages count from 0 here: page 2 starts right after the second break. A page past the end gives
// objects.size(), so RenderPage draws nothing for it but the frame.
size_t PageDocument::FirstObjectOfPage(int n) const
{
    if (n <= 0)
        return 0;
    int breaks = 0;
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i].kind == PageObject::PageBreak && ++breaks == n)
            return i + 1;
    return objects.size();
}

const PageImage* PageDocument::FindImage(int id) const
{
    for (const PageImage& image : images)
        if (image.id == id)
            return &image;
    return nullptr;
}

// Takes the smaller of the two scales so that the whole page is visible, and centres it. A 2100 x
// 2970 page in 1050 x 2000 gets the scale 0.5 and 1050 x 1485 pixels, with 257 left free above.
void PageDocument::FitToRectangle(int left, int top, int right, int bottom)
{
    const double w = right - left, h = bottom - top;
    scale = std::min(h / height, w / width);
    const int outW = static_cast<int>(width * scale), outH = static_cast<int>(height * scale);
    output.left = left + (right - left - outW) / 2;
    output.top = top + (bottom - top - outH) / 2;
    output.right = output.left + outW;
    output.bottom = output.top + outH;
}

// Valid after FitToRectangle has set scale and output. At scale 0.5 with originX 0, x = 220 lies
// 110 pixels right of the page's edge.
int PageDocument::MapX(int x) const
{
    return output.left + static_cast<int>((x - originX) * scale);
}

int PageDocument::MapY(int y) const
{
    return output.top + static_cast<int>((y - originY) * scale);
}

void PageDocument::RenderPage(int n, QPainter& painter, int left, int top, int right, int bottom)
{
    FitToRectangle(left, top, right, bottom);
    painter.save();
    painter.setPen(QPen(ToQColor(frameColour), 1));
    painter.setBrush(Qt::NoBrush);
    // One pixel less each way, because drawRect with a 1-pixel pen covers one pixel more than the
    // rectangle's size.
    painter.drawRect(
        QRect(output.left, output.top, output.right - output.left - 1, output.bottom - output.top - 1));
    painter.restore();
    // The order of the list is the drawing order, so later objects cover earlier ones.
    for (size_t i = FirstObjectOfPage(n); i < objects.size() && objects[i].kind != PageObject::PageBreak; ++i)
        DrawObject(objects[i], painter);
}

void PageDocument::DrawObject(const PageObject& o, QPainter& painter) const
{
    // Objects in the screen-only colour are left off the paper. Images are exempt, since their
    // colour field does not affect how they look.
    if (printing && o.colour == kScreenOnlyColour && o.kind != PageObject::Image)
        return;
    const QColor colour = ToQColor(o.colour == kScreenOnlyColour ? kScreenOnlyDrawn : o.colour);
    // These keep the given order of the corners, which a rising line needs; box sorts them. QRect
    // includes its second corner, so left 10 and right 20 must become 10 to 19.
    const int l = MapX(o.rect.left), t = MapY(o.rect.top), r = MapX(o.rect.right), b = MapY(o.rect.bottom);
    // GDI rectangles leave out their right and bottom edges.
    const QRect box =
        QRect(QPoint(std::min(l, r), std::min(t, b)), QPoint(std::max(l, r) - 1, std::max(t, b) - 1));
    painter.save();
    switch (o.kind) {
    case PageObject::Line:
        // On screen a line is one pixel wide at any zoom; in print the stored width counts, with 1
        // as the least.
        painter.setPen(QPen(colour, printing ? std::max(1, o.penWidth) : 1));
        painter.drawLine(l, t, r, b);
        break;
    case PageObject::Frame:
        painter.setPen(QPen(colour, printing ? std::max(1, o.penWidth) : 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        break;
    case PageObject::FramedFill:
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        // Drawn inside the outline: with a box from 10 to 19 the edge takes 10 and 19 and the
        // colour 11 to 18.
        painter.fillRect(box.adjusted(1, 1, -1, -1), colour);
        break;
    case PageObject::Fill:
        painter.fillRect(box, colour);
        break;
    case PageObject::Text: {
        // Points to tenths of a millimetre to pixels: 10 points at scale 0.5 are 17 pixels.
        const int pixels = static_cast<int>(o.fontSize * 254.0 / 72.0 * scale);
        painter.setFont(PageFont(o.fontName, pixels, o.bold));
        painter.setPen(colour);
        const QString text = QString::fromStdString(o.text);
        if (o.angle == 0) {
            painter.drawText(box, QtFlags(o.format), text);
        } else {
            // Rotated text turns about the rectangle's first corner, as escapement does.
            painter.translate(l, t);
            // The angle runs anticlockwise while Qt turns clockwise, hence the minus. The origin
            // must be moved first, or the text would turn about the corner of the whole surface.
            painter.rotate(-o.angle);
            // For upright text the rectangle's height becomes the line's length: 50 wide and 400
            // high gives a 400 x 50 box to align in.
            const int length = std::abs(o.angle % 180) == 90 ? std::abs(b - t) : std::abs(r - l);
            const int thickness = std::abs(o.angle % 180) == 90 ? std::abs(r - l) : std::abs(b - t);
            painter.drawText(QRect(0, 0, length, thickness), QtFlags(o.format), text);
        }
        break;
    }
    case PageObject::Image:
        // A missing or undecodable picture leaves its place empty. The picture is stretched to the
        // box, so its proportions are up to whoever placed it.
        if (const PageImage* image = FindImage(o.imageId); image && !image->picture.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(box, image->picture);
        }
        break;
    default:
        break;
    }
    painter.restore();
}

// The margins are in millimetres, hence the factors of 10. Each entry takes one row of 45 and is
// not wrapped; an empty one adds no object but still moves down a row.
void PageDocument::PrintLines(const std::vector<std::string>& lines, bool landscape, int left, int top,
                              int right, int bottom)
{
    Clear();
    SetPageSize(landscape);
    const int lineHeight = FontMetrics(11).lineHeight;
    int y = top * 10;
    for (const std::string& line : lines) {
        // The second condition keeps the first row on its page even when the margins leave no room
        // for it, which would otherwise add a break before every row.
        if (y + lineHeight > height - bottom * 10 && y > top * 10) {
            AddPageBreak();
            y = top * 10;
        }
        AddText({left * 10, y, width - right * 10, y + lineHeight}, line, TF::NoPrefix, 11, false);
        y += lineHeight;
    }
    // Set last, since Clear resets it and the breaks are known only now.
    severalPages = PageCount() > 1;
}

// One document for the whole program, created at the first call; each caller gets the same one and
// sees what others left in it.
PageDocument& ThePortraitDocument()
{
    static PageDocument document;
    return document;
}

PageDocument& TheLandscapeDocument()
{
    // The page size is set just once here. Clear takes it back to a new document's size, so
    // whoever clears this document must call SetPageSize(true) again.
    static PageDocument document = [] {
        PageDocument d;
        d.SetPageSize(true);
        return d;
    }();
    return document;
}
