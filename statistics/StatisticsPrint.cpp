/*
 * Prints the statistics as one sheet, with the pie as a JPEG beside a list of rows.
 * StatisticsAreas splits the page; WriteChartPicture renders the pie for a given area and returns
 * the rectangle the cropped file covers; LayoutStatisticsPage then takes that path and rectangle
 * and adds the title and rows. Page positions are in tenths of a millimetre, pixels occurring only
 * inside WriteChartPicture.
 */
#include "statistics/StatisticsPrint.h"

#include "statistics/PieChart.h"

#include <algorithm>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kTitleSize = 14;
constexpr int kRowSize = 10;
constexpr Colour kRuleColour = 0x808080;
// The chart's picture: resolution, size of its percentages, JPEG quality.
constexpr int kChartDpi = 200;
constexpr int kChartFontPoints = 10;
constexpr int kChartQuality = 90;

} // namespace

StatisticsPrintAreas StatisticsAreas(bool landscape, const PrintMargins& margins)
{
    // A4 in tenths of a millimetre; the margins come in whole millimetres, hence the factor 10.
    const int pageWidth = landscape ? 2970 : 2100;
    const int pageHeight = landscape ? 2100 : 2970;
    const PageRect printable{margins.left * 10, margins.top * 10, pageWidth - margins.right * 10,
                             pageHeight - margins.bottom * 10};
    const int width = std::max(0, printable.Width());
    // Landscape with margins of 10: the width is 2770, the chart ends at 100 + 1800 = 1900 and the
    // list starts at 1900 + 138 = 2038.
    const int chartRight = printable.left + width * 65 / 100;
    const int titleHeight = FontMetrics(kTitleSize).lineHeight * 3 / 2;
    StatisticsPrintAreas areas;
    areas.title = {printable.left, printable.top, chartRight, printable.top + titleHeight};
    areas.chart = {printable.left, printable.top + titleHeight, chartRight, printable.bottom};
    areas.list = {chartRight + width / 20, printable.top + titleHeight, printable.right, printable.bottom};
    return areas;
}

PageRect WriteChartPicture(const PieChart& chart, const PageRect& area, const std::string& path)
{
    const double pixelsPerTenth = kChartDpi / 254.0;
    // An area 1800 wide gives 1417 pixels. At least one pixel each way is kept because a QImage of
    // size 0 is null and cannot be painted on.
    QImage picture(std::max(1, static_cast<int>(area.Width() * pixelsPerTenth)),
                   std::max(1, static_cast<int>(area.Height() * pixelsPerTenth)), QImage::Format_RGB32);
    // The resolution must be set before drawing and measuring: it turns the font's points into
    // pixels and sets Draw's pen width.
    const int dotsPerMeter = static_cast<int>(kChartDpi / 0.0254);
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    QFont font(QStringLiteral("Liberation Sans"), kChartFontPoints);
    font.setStyleHint(QFont::SansSerif);
    {
        // The block ends the painter before the picture is copied and saved.
        QPainter painter(&picture);
        chart.Draw(painter, picture.rect(), font);
    }
    // Only the pie with its rim and a margin for the pen and the labels: the rest is white.
    const ChartLayout layout = chart.Layout(picture.rect());
    // Must match the rim depth in Draw, or the crop cuts the rim or leaves white below it.
    const int depth = QFontMetrics(font, &picture).height() * 5 / 3;
    const int margin = QFontMetrics(font, &picture).height();
    const QRect pie = QRect(QPoint(layout.left, layout.top), QPoint(layout.right, layout.bottom + depth))
                          .adjusted(-margin, -margin, margin, margin)
                          .intersected(picture.rect());
    if (pie.isEmpty() || !picture.copy(pie).save(QString::fromStdString(path), "JPEG", kChartQuality))
        return {};
    auto tenths = [pixelsPerTenth](int pixels) { return static_cast<int>(pixels / pixelsPerTenth); };
    // QRect's right and bottom are the last pixels inside, so 1 is added to get the outer edge.
    return {area.left + tenths(pie.left()), area.top + tenths(pie.top()), area.left + tenths(pie.right() + 1),
            area.top + tenths(pie.bottom() + 1)};
}

void LayoutStatisticsPage(PageDocument& document, bool landscape, const PrintMargins& margins,
                          const std::string& title, const std::string& chartPicture,
                          const PageRect& pictureRect, const std::vector<StatisticsPrintRow>& rows)
{
    document.Clear();
    document.SetPageSize(landscape);
    const StatisticsPrintAreas areas = StatisticsAreas(landscape, margins);
    document.AddText(areas.title, title, TF::Centre | TF::SingleLine | TF::NoPrefix, kTitleSize, true);
    // An image number of 0 means there is nothing to place, and the page goes on without the
    // chart.
    if (const int image = document.AddImageFile(chartPicture))
        document.PlaceImage(image, pictureRect);

    const int lineHeight = FontMetrics(kRowSize).lineHeight * 5 / 4;
    const int mark = lineHeight * 3 / 5;
    // A third of the list for the counts, but at most 20 millimetres.
    const int countWidth = std::min(areas.list.Width() / 3, 200);
    int y = areas.list.top;
    for (const StatisticsPrintRow& row : rows) {
        if (y + lineHeight > areas.list.bottom)
            break; // one page: a list longer than the sheet is cut
        if (row.rule) {
            const int middle = y + lineHeight / 2;
            document.AddLine(kRuleColour, areas.list.left, middle, areas.list.right, middle);
        } else {
            const int markTop = y + (lineHeight - mark) / 2;
            if (row.hasColour)
                document.AddFramedFill(row.colour,
                                       {areas.list.left, markTop, areas.list.left + mark, markTop + mark});
            // Names start here with or without a colour mark, so they line up. With a line height
            // of 50 the mark is 30 and the name begins 45 from the left.
            const int nameLeft = areas.list.left + mark + mark / 2;
            document.AddText({nameLeft, y, areas.list.right - countWidth, y + lineHeight}, row.name,
                             TF::Left | TF::VCentre | TF::SingleLine | TF::NoPrefix, kRowSize, false);
            document.AddText({areas.list.right - countWidth, y, areas.list.right, y + lineHeight}, row.count,
                             TF::Right | TF::VCentre | TF::SingleLine | TF::NoPrefix, kRowSize, false);
        }
        y += lineHeight;
    }
}
