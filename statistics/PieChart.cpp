/*
 * Draws a vector of shares as a tilted pie with a rim. Setters store the values, colours or title
 * and ask for a repaint; the values become shares when Fractions is next called, and are kept
 * until the dirty flag is set again. Layout passes those shares to LayoutChart, and Draw paints
 * the result in the order title, slices with their rim, percentages. Since Draw takes any painter,
 * rectangle and font, paintEvent uses it for the widget and the printing code uses it for a
 * picture.
 */
#include "statistics/PieChart.h"

#include "catalogue/FilmStatistics.h"

#include <algorithm>
#include <cmath>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

// Qt's angles run counter-clockwise in 1/16 degree; the chart's fractions clockwise on
// the screen from 3 o'clock.
int QtAngle(double fraction)
{
    // A quarter turn clockwise, 0.25, becomes -1440, which Qt places at 6 o'clock.
    return static_cast<int>(std::lround(-fraction * 360.0 * 16.0));
}

// The span stays positive, so Qt sweeps counter-clockwise. Callers therefore pass a slice's end as
// the start angle: a slice from 0.25 to 0.5 starts at -2880 and sweeps 1440 back to -1440.
int QtSpan(double fraction)
{
    return static_cast<int>(std::lround(fraction * 360.0 * 16.0));
}

// A slice below one percent is drawn with its outline only.
constexpr double kSmallestFilled = 0.01;

} // namespace

QColor ColourOfRgbValue(uint32_t value)
{
    // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

PieChart::PieChart(QWidget* parent) : QWidget(parent)
{
    std::copy(kDefaultChartColours.begin(), kDefaultChartColours.end(), m_colours.begin());
}

void PieChart::SetValues(int count, const double* values)
{
    // With a count of 0 or less the loop never reads the pointer, so an empty vector's data() may
    // be null.
    m_count = std::clamp(count, 0, kMaxValues);
    m_values.fill(0);
    for (int i = 0; i < m_count; ++i)
        m_values[static_cast<size_t>(i)] = values[i];
    m_dirty = true;
    update();
}

void PieChart::SetValues(const std::vector<double>& values)
{
    SetValues(static_cast<int>(values.size()), values.data());
}

void PieChart::SetColours(const std::vector<uint32_t>& colours)
{
    for (size_t i = 0; i < colours.size() && i < m_colours.size(); ++i)
        m_colours[i] = colours[i];
    m_dirty = true;
    update();
}

void PieChart::SetTitle(const std::string& title)
{
    // The title has no part in the cached shares, so the dirty flag stays as it is.
    m_title = title;
    update();
}

QColor PieChart::TopColour(int index) const
{
    // An index outside the array takes the nearest end's colour instead of reading past it.
    return ColourOfRgbValue(m_colours[static_cast<size_t>(std::clamp(index, 0, kMaxValues - 1))]);
}

QColor PieChart::SideColour(const QColor& top)
{
    auto darker = [](int part) { return part > 64 ? part - 64 : 0; };
    return QColor(darker(top.red()), darker(top.green()), darker(top.blue()));
}

std::vector<double> PieChart::Fractions() const
{
    // The cache is mutable because const drawing methods fill it; a setter that changes m_values
    // must set m_dirty or the old shares are drawn.
    if (m_dirty) {
        m_fractions = ChartFractions(std::vector<double>(m_values.begin(), m_values.begin() + m_count));
        m_dirty = false;
    }
    return m_fractions;
}

ChartLayout PieChart::Layout(const QRect& rect) const
{
    // QRect::right() is left + width - 1, so the outer edges are computed from width and height.
    return LayoutChart(Fractions(), rect.left(), rect.top(), rect.left() + rect.width(),
                       rect.top() + rect.height());
}

void PieChart::Draw(QPainter& painter, const QRect& rect, const QFont& font) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect, background);

    if (!m_title.empty()) {
        QFont titleFont(QStringLiteral("MS Sans Serif"), 14, QFont::Bold);
        titleFont.setStyleHint(QFont::SansSerif);
        painter.setFont(titleFont);
        painter.setPen(Qt::black);
        painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         QString::fromStdString(m_title));
    }

    const ChartLayout layout = Layout(rect);
    painter.setFont(font);
    const QFontMetrics metrics(font, painter.device());
    // WriteChartPicture repeats this formula to know how far to crop; change both together. A font
    // height of 15 gives a depth of 25.
    const int depth = metrics.height() * 5 / 3;
    const QRectF top(layout.left, layout.top, 2 * layout.rx, 2 * layout.ry);
    const QRectF lower = top.translated(0, depth);
    const double width = top.width();

    // The rim: the lower half of the ellipse moved down by the depth and the band between
    // the two centre lines, without the top ellipse.
    QPainterPath topPath, lowerPath, lowerHalf, band;
    topPath.addEllipse(top);
    lowerPath.addEllipse(lower);
    lowerHalf.addRect(QRectF(top.left(), layout.cy + depth, width, lower.bottom() - (layout.cy + depth) + 1));
    band.addRect(QRectF(top.left(), layout.cy, width, depth));
    const QPainterPath rim = lowerPath.intersected(lowerHalf).united(band).subtracted(topPath);

    // One screen pixel wide on any device (a printed picture has more dots per inch).
    const double scale = painter.device() ? painter.device()->logicalDpiY() / 96.0 : 1.0;
    const QPen black(Qt::black, std::max(1.0, std::round(scale)));
    for (size_t n = 0; n < layout.slices.size(); ++n) {
        const ChartSlice& s = layout.slices[n];
        const QColor topColour = TopColour(s.index);
        const bool filled = s.fraction >= kSmallestFilled;
        painter.setPen(black);
        painter.setBrush(filled ? QBrush(topColour) : Qt::NoBrush);
        // A full pie drawn with drawPie would show a radius line at 3 o'clock, so a single slice
        // becomes a plain ellipse.
        if (s.fraction >= 1.0)
            painter.drawEllipse(top);
        else
            painter.drawPie(top, QtAngle(s.startFraction + s.fraction), QtSpan(s.fraction));

        // Only slices that start before 9 o'clock (0.5) have a visible rim. The point test drops
        // one that starts so near 9 o'clock that its truncated point is already on the centre line
        // at the left; the first slice, also on that line, passes by lying right of the centre.
        if (s.startFraction < 0.5 && (s.start.y > layout.cy || s.start.x > layout.cx)) {
            const double endFraction = s.startFraction + s.fraction;
            // A slice running past 9 o'clock has its rim cut at the ellipse's left end. From 0.4
            // to 0.7, the arc ends at 0.5, so it starts at -2880 and spans 576.
            const bool pastLeft = endFraction > 0.5;
            const int leftX = pastLeft ? layout.left : s.end.x;
            const int leftY = pastLeft ? layout.cy : s.end.y;
            QPainterPath range;
            range.addRect(QRectF(leftX, layout.cy, s.start.x - leftX, lower.bottom() - layout.cy + 1));
            if (filled)
                painter.fillPath(rim.intersected(range), SideColour(topColour));
            painter.setBrush(Qt::NoBrush);
            const double arcEnd = std::min(endFraction, 0.5);
            painter.drawArc(lower, QtAngle(arcEnd), QtSpan(arcEnd - s.startFraction));
            painter.drawLine(QPointF(leftX, leftY), QPointF(leftX, leftY + depth));
            // Each slice draws the rim edge at its own end only, so the right-hand edge at 3
            // o'clock is left to the first slice.
            if (n == 0)
                painter.drawLine(QPointF(layout.left + width, layout.cy),
                                 QPointF(layout.left + width, layout.cy + depth));
        }
    }

    painter.setPen(Qt::black);
    // A second pass, so that no later slice paints over a percentage already drawn.
    for (const ChartSlice& s : layout.slices) {
        const QString text = QString::asprintf("%.0f%%", s.fraction * 100.0);
        const int w = static_cast<int>(200 * scale), h = static_cast<int>(100 * scale);
        const QRect box(s.label.x - w, s.label.y - h, 2 * w, 2 * h);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    painter.restore();
}

void PieChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Draw(painter, rect(), font());
}
