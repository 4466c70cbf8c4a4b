#include "catalogue/FilmStatistics.h"
#include "statistics/ChartGeometry.h"
#include "statistics/PieChart.h"
#include "statistics/StatisticsPrint.h"
#include "support/TempFolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <QImage>
#include <QPainter>
#include <vector>

namespace {

// The chart square of a 400 x 300 rectangle: 300 wide from x 50; the ellipse 300 x 120
// centred in it.
constexpr int kWidth = 400, kHeight = 300;
constexpr int kCx = 200, kCy = 150, kRx = 150, kRy = 60;

ChartPoint At(double fractionOfTurn, double rx = kRx, double ry = kRy)
{
    const double a = 2 * std::numbers::pi * fractionOfTurn;
    return {static_cast<int>(kCx + std::cos(a) * rx), static_cast<int>(kCy + std::sin(a) * ry)};
}

TEST(ChartGeometry, EllipseInTheLargestCentredSquare)
{
    const ChartLayout layout = LayoutChart({1.0}, 0, 0, kWidth, kHeight);
    EXPECT_EQ(layout.left, 50);
    EXPECT_EQ(layout.right, 350);
    EXPECT_EQ(layout.top, 90);
    EXPECT_EQ(layout.bottom, 210);
    EXPECT_EQ(layout.cx, kCx);
    EXPECT_EQ(layout.cy, kCy);
    EXPECT_EQ(layout.rx, kRx);
    EXPECT_EQ(layout.ry, kRy);
}

TEST(ChartGeometry, FractionsOfValues)
{
    struct Case
    {
        std::vector<double> values;
        std::vector<double> fractions;
    };
    const Case cases[] = {
        {{5}, {1}},
        {{1, 1, 2}, {0.25, 0.25, 0.5}},
        {{0, 0, 0, 0}, {0.25, 0.25, 0.25, 0.25}}, // no films: equal slices
        {{-3, 1, 3}, {0, 0.25, 0.75}},            // negative values count as 0
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartFractions(c.values), c.fractions);
}

TEST(ChartGeometry, SliceAnglesForKnownCounts)
{
    // One value: one slice round the whole ellipse, its label on the left.
    ChartLayout one = LayoutChart(ChartFractions({7}), 0, 0, kWidth, kHeight);
    ASSERT_EQ(one.slices.size(), 1u);
    EXPECT_EQ(one.slices[0].start, (ChartPoint{350, kCy}));
    EXPECT_EQ(one.slices[0].end, (ChartPoint{350, kCy}));
    EXPECT_EQ(one.slices[0].label, At(0.5, kRx * 2.0 / 3, kRy * 2.0 / 3));

    // Zero films on the rating tab: six equal slices, clockwise from 3 o'clock.
    ChartLayout zero = LayoutChart(ChartFractions(std::vector<double>(6, 0.0)), 0, 0, kWidth, kHeight);
    ASSERT_EQ(zero.slices.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const ChartSlice& s = zero.slices[i];
        EXPECT_DOUBLE_EQ(s.startFraction, i / 6.0);
        const ChartPoint end = i == 5 ? ChartPoint{350, kCy} : At((i + 1) / 6.0);
        const ChartPoint label = At((i + 0.5) / 6.0, kRx * 2.0 / 3, kRy * 2.0 / 3);
        // The running sum of sixths may fall a hair short of the exact angle.
        EXPECT_NEAR(s.end.x, end.x, 1) << i;
        EXPECT_NEAR(s.end.y, end.y, 1) << i;
        EXPECT_NEAR(s.label.x, label.x, 1) << i;
        EXPECT_NEAR(s.label.y, label.y, 1) << i;
        if (i > 0) {
            EXPECT_EQ(s.start, zero.slices[i - 1].end);
        }
    }
    // The second slice ends a third of the way round: below the centre, to its left.
    EXPECT_LT(zero.slices[1].end.x, kCx);
    EXPECT_GT(zero.slices[1].end.y, kCy);

    // A value of 0 gets no slice; the slice after it starts where the last one ended.
    ChartLayout gap = LayoutChart(ChartFractions({1, 0, 1, 0}), 0, 0, kWidth, kHeight);
    ASSERT_EQ(gap.slices.size(), 2u);
    EXPECT_EQ(gap.slices[1].index, 2);
    EXPECT_EQ(gap.slices[1].start, (ChartPoint{50, kCy}));
    EXPECT_EQ(gap.slices[1].end, (ChartPoint{350, kCy}));
}

TEST(StatChart, FortyValuesKeepTwenty)
{
    std::vector<double> values;
    for (int i = 0; i < 40; ++i)
        values.push_back(40 - i);
    PieChart chart;
    chart.SetValues(values);
    EXPECT_EQ(chart.Count(), 20);
    const ChartLayout layout = chart.Layout(QRect(0, 0, kWidth, kHeight));
    ASSERT_EQ(layout.slices.size(), 20u);
    double sum = 0;
    for (int i = 0; i < 20; ++i)
        sum += 40 - i;
    double running = 0;
    for (const ChartSlice& s : layout.slices) {
        EXPECT_DOUBLE_EQ(s.fraction, (40 - s.index) / sum);
        EXPECT_NEAR(s.startFraction, running, 1e-12);
        running += s.fraction;
    }
    EXPECT_EQ(layout.slices.back().end, (ChartPoint{350, kCy}));

    chart.SetValues(0, nullptr);
    EXPECT_TRUE(chart.Layout(QRect(0, 0, kWidth, kHeight)).slices.empty());
}

TEST(StatChart, RimIsTheTopColourDarker)
{
    EXPECT_EQ(PieChart::SideColour(QColor(100, 64, 30)), QColor(36, 0, 0));
    EXPECT_EQ(PieChart::SideColour(QColor(255, 255, 255)), QColor(191, 191, 191));
    EXPECT_EQ(ColourOfRgbValue(0x78E600), QColor(0x00, 0xE6, 0x78));
}

// Two halves: the first lies in front (its rim below the ellipse in the darker colour), the
// second behind; a slice under one percent keeps the background inside its outline.
TEST(StatChart, DrawsTopsAndRim)
{
    PieChart chart;
    chart.SetColours({0x0000FF, 0x00FF00});
    chart.SetValues({1, 1});
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    {
        QPainter painter(&picture);
        chart.Draw(painter, picture.rect(), font);
    }
    const int depth = QFontMetrics(font, &picture).height() * 5 / 3;
    EXPECT_EQ(picture.pixelColor(kCx + 40, kCy + kRy / 2 + 5), QColor(255, 0, 0));
    EXPECT_EQ(picture.pixelColor(kCx + 40, kCy - kRy / 2), QColor(0, 255, 0));
    EXPECT_EQ(picture.pixelColor(kCx + 40, kCy + kRy + depth / 2), QColor(191, 0, 0));
    EXPECT_EQ(picture.pixelColor(kCx, kCy + kRy + depth + 4), QColor(255, 255, 255));

    // A slice of 0.9 percent just above 3 o'clock: inside it the background shows.
    chart.SetValues({991, 9});
    QImage large(1200, 900, QImage::Format_RGB32);
    {
        QPainter painter(&large);
        chart.Draw(painter, large.rect(), font);
    }
    const ChartLayout layout = chart.Layout(large.rect());
    ASSERT_EQ(layout.slices.size(), 2u);
    const int x = layout.cx + layout.rx * 8 / 10;
    EXPECT_EQ(large.pixelColor(x, layout.cy - 4), QColor(255, 255, 255));
    EXPECT_EQ(large.pixelColor(x, layout.cy - 20), QColor(255, 0, 0));
}

TEST(StatisticsPrint, ChartLeftListRight)
{
    const PrintMargins margins{10, 10, 10, 10};
    const StatisticsPrintAreas a = StatisticsAreas(true, margins);
    EXPECT_EQ(a.chart.left, 100);
    EXPECT_EQ(a.chart.right, 100 + 2770 * 65 / 100);
    EXPECT_EQ(a.list.left, a.chart.right + 2770 / 20);
    EXPECT_EQ(a.list.right, 2870);
    EXPECT_EQ(a.chart.bottom, 2000);
    EXPECT_EQ(a.title.top, 100);
    EXPECT_EQ(a.title.bottom, a.chart.top);

    TempFolder folder;
    QImage(10, 10, QImage::Format_RGB32).save(QString::fromStdString(folder.file("chart.png")));
    PageDocument document;
    LayoutStatisticsPage(document, true, margins, "Medium", folder.file("chart.png"), a.chart,
                         {{"DVD", "3", false, true, 0x78E600},
                          {"\xEE\x80\xBC"
                           "b>Box",
                           "1", false, true, 0x6464FF},
                          {"<line>", "", true, false, 0},
                          {"Gesamt:", "4", false, false, 0}});
    EXPECT_TRUE(document.Landscape());
    EXPECT_EQ(document.PageCount(), 1);
    std::vector<std::string> texts;
    int fills = 0, images = 0, lines = 0;
    for (const PageObject& o : document.objects) {
        if (o.kind == PageObject::Text)
            texts.push_back(o.text);
        fills += o.kind == PageObject::FramedFill;
        images += o.kind == PageObject::Image;
        lines += o.kind == PageObject::Line;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Medium", "DVD", "3", "<b>Box", "1", "Gesamt:", "4"}));
    EXPECT_EQ(fills, 2);
    EXPECT_EQ(images, 1);
    EXPECT_EQ(lines, 1);
}

} // namespace

namespace {

// The printed chart is cut to the pie: the picture covers part of the area, in the same
// proportions as its pixels; an unwritable file gives an empty rectangle.
TEST(StatisticsPrint, ChartPictureCutToThePie)
{
    TempFolder folder;
    PieChart chart;
    chart.SetValues({3, 2, 1});
    const PageRect area{100, 200, 1900, 2800};
    const std::string path = folder.file("chart.jpg");
    const PageRect placed = WriteChartPicture(chart, area, path);
    EXPECT_GE(placed.left, area.left);
    EXPECT_LE(placed.right, area.right);
    EXPECT_GT(placed.top, area.top + 500);
    EXPECT_LT(placed.bottom, area.bottom - 500);
    const QImage picture(QString::fromStdString(path));
    ASSERT_FALSE(picture.isNull());
    EXPECT_NEAR(static_cast<double>(picture.width()) / picture.height(),
                static_cast<double>(placed.Width()) / placed.Height(), 0.02);

    EXPECT_EQ(WriteChartPicture(chart, area, folder.file("fehlt/chart.jpg")), PageRect{});
}

} // namespace
