/*
 * Carries out the toolkit's drawing calls on a QPainter owned by the caller, translating GDI-style
 * rectangles, text flags and font descriptions into Qt's terms. Text passes through ShownText
 * before it is measured or drawn, so both see the same characters. SetFont keeps the font here and
 * in the painter, and measuring uses the one kept here. Methods that change render hints or
 * clipping save and restore the painter, while Line and Rectangle leave their pen set.
 */
#include "platform/gui/DrawSurface.h"

#include "platform/gui/DialogTemplate.h"
#include "platform/MarkupText.h"

#include <QFontMetrics>
#include <QPainterPath>

QFont FontDesc::ToQFont() const
{
    QFont font(face.empty() ? DefaultFontFace() : QString::fromStdString(face));
    // Tenths allow half sizes: 95 gives 9.5 points.
    font.setPointSizeF(tenthPoints / 10.0);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

FontDesc FontDesc::FromQFont(const QFont& font)
{
    FontDesc d;
    d.face = font.family().toStdString();
    // A font sized in pixels reports a point size of -1 and gets the default of 90. Otherwise the
    // size is rounded to the nearest tenth.
    d.tenthPoints = font.pointSizeF() > 0 ? static_cast<int>(font.pointSizeF() * 10 + 0.5) : 90;
    d.bold = font.bold();
    d.italic = font.italic();
    d.underline = font.underline();
    return d;
}

// Holds a reference, so the painter must outlive the surface. The font starts as a copy of the
// painter's.
DrawSurface::DrawSurface(QPainter& painter) : m_painter(painter), m_font(painter.font()) {}

void DrawSurface::FillRect(const QRect& rect, const QColor& colour)
{
    m_painter.fillRect(rect, colour);
}

void DrawSurface::Gradient(const QRect& rect, const QColor& from, const QColor& to)
{
    const int n = rect.height();
    // Also keeps the divisions below from dividing by zero.
    if (n <= 0)
        return;
    const double dr = (to.red() - from.red()) / static_cast<double>(n);
    const double dg = (to.green() - from.green()) / static_cast<double>(n);
    const double db = (to.blue() - from.blue()) / static_cast<double>(n);
    for (int i = 0; i < n; ++i) {
        // The steps stop short of the end colour, so the last row takes it directly: a channel
        // going from 0 to 100 over 4 rows gets 0, 25, 50 and 100.
        QColor c = to;
        if (i < n - 1)
            c = QColor(from.red() + static_cast<int>(dr * i), from.green() + static_cast<int>(dg * i),
                       from.blue() + static_cast<int>(db * i));
        m_painter.fillRect(QRect(rect.left(), rect.top() + i, rect.width(), 1), c);
    }
}

void DrawSurface::Line(int x1, int y1, int x2, int y2, const QColor& colour, int width)
{
    QPen pen(colour);
    pen.setWidth(width);
    pen.setCapStyle(Qt::FlatCap);
    // A flat cap leaves out the end point, as GDI lines do.
    m_painter.setPen(pen);
    m_painter.drawLine(x1, y1, x2, y2);
}

void DrawSurface::Rectangle(const QRect& rect, const QColor& pen, std::optional<QColor> fill)
{
    // The fill comes first and covers the whole rectangle, so that the outline lies on top of it.
    if (fill)
        m_painter.fillRect(rect, *fill);
    if (pen.isValid()) {
        m_painter.setPen(QPen(pen, 1));
        m_painter.setBrush(Qt::NoBrush);
        // drawRect with a 1-px pen covers one pixel more than the given width and height. A
        // rectangle 10 wide is passed as 9 and so covers 10 pixels.
        m_painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

void DrawSurface::RoundRect(const QRect& rect, int corner, const QColor& pen, std::optional<QColor> fill)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setPen(pen.isValid() ? QPen(pen, 1) : QPen(Qt::NoPen));
    m_painter.setBrush(fill ? QBrush(*fill) : QBrush(Qt::NoBrush));
    // The inset of half a pixel puts the middle of the pen on pixel centres, which keeps the
    // antialiased straight edges sharp and inside the rectangle.
    const QRectF r = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    // corner is the full width of the corner ellipse, as in GDI, while Qt takes the radius: 8
    // gives 4.
    m_painter.drawRoundedRect(r, corner / 2.0, corner / 2.0);
    m_painter.restore();
}

void DrawSurface::Pie(const QRect& bounds, double start, double span, const QColor& pen, std::optional<QColor> fill)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setPen(pen.isValid() ? QPen(pen, 1) : QPen(Qt::NoPen));
    m_painter.setBrush(fill ? QBrush(*fill) : QBrush(Qt::NoBrush));
    // Qt counts angles in sixteenths of a degree, from three o'clock and counter-clockwise for
    // positive values: 90 degrees are 1440.
    m_painter.drawPie(bounds, static_cast<int>(start * 16), static_cast<int>(span * 16));
    m_painter.restore();
}

void DrawSurface::Arc(const QRect& bounds, double start, double span, const QColor& pen, int width)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setPen(QPen(pen, width));
    m_painter.drawArc(bounds, static_cast<int>(start * 16), static_cast<int>(span * 16));
    m_painter.restore();
}

QString DrawSurface::ShownText(std::string_view text)
{
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    shown.replace(QChar(kLiteralLessThanChar), QLatin1Char('<'));
    return shown;
}

void DrawSurface::SetFont(const FontDesc& font)
{
    SetFont(font.ToQFont());
}

void DrawSurface::SetFont(const QFont& font)
{
    m_font = font;
    m_painter.setFont(font);
}

QSize DrawSurface::MeasureText(const std::string& text) const
{
    // The metrics are taken for the painter's device, so that measured sizes fit its resolution
    // when it is a printer.
    const QFontMetrics metrics(m_font, m_painter.device());
    return QSize(metrics.horizontalAdvance(ShownText(text)), metrics.height());
}

int DrawSurface::TextHeight() const
{
    return MeasureText("Abq").height();
}

// CENTER wins over RIGHT, and VCENTER over BOTTOM. The vertical flags count only together with
// SINGLELINE; other text starts at the top. Without NOPREFIX an "&" marks the access key and is
// not shown itself.
int DrawSurface::AlignmentFlags(unsigned format) const
{
    int flags = 0;
    flags |= (format & DT::CENTER) ? Qt::AlignHCenter : (format & DT::RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (format & DT::SINGLELINE)
        flags |= (format & DT::VCENTER) ? Qt::AlignVCenter : (format & DT::BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    else
        flags |= Qt::AlignTop;
    if (format & DT::WORDBREAK)
        flags |= Qt::TextWordWrap;
    flags |= (format & DT::NOPREFIX) ? 0 : Qt::TextShowMnemonic;
    return flags;
}

QRect DrawSurface::DrawText(const std::string& utf8, const QRect& rect, unsigned format, const QColor& colour)
{
    QString text = ShownText(utf8);
    const QFontMetrics metrics(m_font, m_painter.device());
    if (format & DT::SINGLELINE)
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Shortened before measuring, so the returned bounds are those of the shortened text. Wrapped
    // text is not shortened.
    if ((format & DT::END_ELLIPSIS) && !(format & DT::WORDBREAK))
        text = metrics.elidedText(text, Qt::ElideRight, rect.width());
    const int flags = AlignmentFlags(format);
    const QRect bounds = metrics.boundingRect(rect, flags, text);
    // Returns before the painter is touched. The result starts at the rectangle's top left
    // whatever the alignment; only its size comes from the text.
    if (format & DT::CALCRECT)
        return QRect(rect.topLeft(), bounds.size());
    m_painter.save();
    // Intersecting keeps a clip the caller has already set in force, and restore brings it back.
    if (!(format & DT::NOCLIP))
        m_painter.setClipRect(rect, Qt::IntersectClip);
    m_painter.setPen(colour);
    m_painter.setFont(m_font);
    m_painter.drawText(rect, flags, text);
    m_painter.restore();
    return bounds;
}

void DrawSurface::DrawImage(const QRect& target, const QImage& image)
{
    m_painter.save();
    // Smooths the image when target and image differ in size.
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter.drawImage(target, image);
    m_painter.restore();
}

void DrawSurface::DrawImage(const QPoint& at, const QImage& image)
{
    m_painter.drawImage(at, image);
}
