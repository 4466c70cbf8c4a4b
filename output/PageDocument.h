#pragma once

#include <cstdint>
#include <memory>
#include <QImage>
#include <string>
#include <vector>

class QPainter;

// Colours are 0x00BBGGRR, as everywhere in the system.
using Colour = uint32_t;
// Objects in this colour show in the preview (light grey) but never on paper or in a PDF.
constexpr Colour kScreenOnlyColour = 0x010101;
constexpr Colour kScreenOnlyDrawn = 0xE0E0E0;

// Text placement flags of the page objects, those of the platform's text drawing.
namespace TF {
constexpr int Left = 0, Centre = 1, Right = 2, VCentre = 4, WordBreak = 0x10, SingleLine = 0x20,
              CalcOnly = 0x400, NoPrefix = 0x800;
}

struct PageRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const PageRect&) const = default;
};

// One drawing object of a page document, in tenths of a millimetre.
struct PageObject
{
    enum Kind : int
    {
        None = 0,
        Line = 1,
        Frame = 2,
        Fill = 3,
        FramedFill = 4,
        Text = 5,
        Image = 6,
        PageBreak = 7
    };
    int kind = None;
    PageRect rect; // a line's two end points
    Colour colour = 0;
    std::string text; // UTF-8, no carriage returns
    std::string fontName = "Arial";
    int fontSize = 10; // points
    bool bold = false;
    int angle = 0; // degrees, counter-clockwise
    int format = 0;
    int imageId = 0;
    int penWidth = 1;
    uint32_t rasterOperation = 0xCC0020;
};

// A picture used by image objects; loaded once when it is added.
struct PageImage
{
    int id = 0;
    std::string path;
    QImage picture; // null when the file could not be loaded
    int pdfIndex = 0;
};

// Character width and line height of a font size, in tenths of a millimetre.
struct FontMetricsResult
{
    int charWidth = 0;
    int lineHeight = 0;
};

// The device-independent layout of everything that is printed, previewed or written as
// PDF: drawing objects in tenths of a millimetre with page breaks between the pages.
// Text is measured with the standard Helvetica widths, so a layout is the same on screen,
// on paper and in the PDF.
class PageDocument
{
public:
    PageDocument();

    void Clear();
    PageObject& AddObject();
    // Appends a text object unless the text is empty.
    void AddText(const PageRect& rect, const std::string& text, int format, int size, bool bold,
                 int angle = 0);
    void AddLine(Colour colour, int x1, int y1, int x2, int y2, int penWidth = 1);
    void AddFrame(const PageRect& rect);
    void AddFill(Colour colour, const PageRect& rect);
    void AddFramedFill(Colour colour, const PageRect& rect);
    // The image id of the picture file (same path ignoring case: the same id), 0 when the
    // file does not exist.
    int AddImageFile(const std::string& path);
    void PlaceImage(int imageId, const PageRect& rect);
    void AddPageBreak();

    int PageCount() const;
    // Index of the first object of page n (objects up to and including the n-th break).
    size_t FirstObjectOfPage(int n) const;
    const PageImage* FindImage(int id) const;

    // Scale and output rectangle for a device rectangle, the page centred along the
    // other axis.
    void FitToRectangle(int left, int top, int right, int bottom);
    // Fits the document into the rectangle, draws the page outline in the frame colour and
    // every object of page n.
    void RenderPage(int n, QPainter& painter, int left, int top, int right, int bottom);
    // Draws one object with the current fit (preview and printer).
    void DrawObject(const PageObject& object, QPainter& painter) const;

    // Clears the document and lays out lines of 11-point text from the top margin down,
    // with page breaks at the bottom margin. Margins in millimetres.
    void PrintLines(const std::vector<std::string>& lines, bool landscape, int left, int top, int right,
                    int bottom);

    // Sets the page size: 2970 x 2100 for landscape, else 2100 x 2970.
    void SetPageSize(bool landscape);
    bool Landscape() const { return width > height; }

    Colour frameColour = 0xA0A0A0;
    std::vector<PageObject> objects;
    std::vector<PageImage> images;
    int originX = 0, originY = 0;
    int width = 2100, height = 2970;
    double scale = 1.0;
    PageRect output;
    Colour textColour = 0;
    Colour lineColour = 0;
    bool fitTexts = false;
    bool severalPages = false;
    int lineWidth = 1;
    bool printing = false;
    std::string fontName = "Arial";
    std::string lastPdfPath;

private:
    int MapX(int x) const;
    int MapY(int y) const;
};

// The two documents of the program, kept for its lifetime.
PageDocument& ThePortraitDocument();
PageDocument& TheLandscapeDocument();

// Helvetica (or Helvetica-Bold) width of a UTF-8 text in thousandths of the font size:
// the standard metrics for the codes 32 to 122, 500 for every other character.
int TextWidth(bool bold, const std::string& text);
int CharWidth(bool bold, char32_t c);
FontMetricsResult FontMetrics(int size);
// Sets the rectangle's right edge to the widest line and returns the block height.
int MeasureTextBlock(const std::string& text, PageRect& rect, int size, bool bold);
// Breaks the text into lines no wider than maxWidth (tenths of a millimetre) at spaces;
// line feeds end lines. Returns the number of lines.
int WrapText(const std::string& text, std::vector<std::string>& lines, int maxWidth, int size);

// Reads a picture; a picture larger than maxSide along either side is read scaled down so
// that huge files cannot exhaust memory (3000 pixels are 600 dpi on a cover). Null when the
// file is no readable picture or, other than a JPEG, has more than 50 million pixels.
QImage LoadPicture(const std::string& path, int maxSide = 3000);
// The message for a picture file that could not be loaded (markup, the path as text).
std::string PictureErrorText(const std::string& path);

// Decodes one UTF-8 character at pos and advances pos; invalid bytes give U+FFFD.
char32_t NextCodePoint(const std::string& text, size_t& pos);
