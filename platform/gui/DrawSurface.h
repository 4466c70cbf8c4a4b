#pragma once

#include <optional>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <string>
#include <string_view>

// A font by face, size in tenths of a point and style. An empty face means the
// desktop's user-interface font.
struct FontDesc
{
    std::string face;
    int tenthPoints = 90;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool HasFace() const { return !face.empty(); }
    QFont ToQFont() const;
    static FontDesc FromQFont(const QFont& font);
    bool operator==(const FontDesc&) const = default;
};

// Text format flags of DrawText.
namespace DT {
constexpr unsigned LEFT = 0x0, CENTER = 0x1, RIGHT = 0x2, VCENTER = 0x4, BOTTOM = 0x8, WORDBREAK = 0x10,
                   SINGLELINE = 0x20, NOCLIP = 0x100, CALCRECT = 0x400, NOPREFIX = 0x800, END_ELLIPSIS = 0x8000;
}

// The drawing operations the toolkit's controls use, over a QPainter. Texts are UTF-8;
// a "<" escaped by EscapeMarkup is measured and drawn as "<".
class DrawSurface
{
public:
    explicit DrawSurface(QPainter& painter);

    // The text as it is shown: UTF-8 to QString, escaped "<" back to "<".
    static QString ShownText(std::string_view text);

    QPainter& Painter() { return m_painter; }

    void FillRect(const QRect& rect, const QColor& colour);
    // Fills top to bottom, one row per pixel line: row i of n gets, per channel,
    // from + (to - from) / n * i cut towards zero; the last row gets the end colour.
    void Gradient(const QRect& rect, const QColor& from, const QColor& to);
    void Line(int x1, int y1, int x2, int y2, const QColor& colour, int width = 1);
    // Outline with a 1-px pen (none when the pen is invalid) and optional fill; the
    // rectangle's right and bottom edges are exclusive, as in GDI.
    void Rectangle(const QRect& rect, const QColor& pen, std::optional<QColor> fill = std::nullopt);
    void RoundRect(const QRect& rect, int corner, const QColor& pen, std::optional<QColor> fill = std::nullopt);
    void Pie(const QRect& bounds, double startDegrees, double spanDegrees, const QColor& pen,
             std::optional<QColor> fill);
    void Arc(const QRect& bounds, double startDegrees, double spanDegrees, const QColor& pen, int width = 1);

    void SetFont(const FontDesc& font);
    void SetFont(const QFont& font);
    const QFont& Font() const { return m_font; }
    // Width and height of one line of text in the current font.
    QSize MeasureText(const std::string& text) const;
    // The height of "Abq" in the current font, the toolkit's line measure.
    int TextHeight() const;

    // Draws text in the rectangle with the format flags; with DT::CALCRECT it only
    // measures. Returns the rectangle the text takes.
    QRect DrawText(const std::string& text, const QRect& rect, unsigned format, const QColor& colour);

    void DrawImage(const QRect& target, const QImage& image);
    void DrawImage(const QPoint& at, const QImage& image);

private:
    int AlignmentFlags(unsigned format) const;

    QPainter& m_painter;
    QFont m_font;
};
