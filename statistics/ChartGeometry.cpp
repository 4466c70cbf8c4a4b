/*
 * Turns values into shares of a whole and lays shares out as slices of a flattened pie centred in
 * a rectangle. LayoutChart takes shares such as ChartFractions returns, starts at three o'clock
 * and lets each slice begin where the one before ended.
 */
#include "statistics/ChartGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

std::vector<double> ChartFractions(const std::vector<double>& values)
{
    std::vector<double> fractions(values.size(), 0.0);
    double sum = 0;
    for (double v : values)
        sum += std::max(0.0, v);
    // Negative values count as 0: 3, -1, 1 give 0.75, 0, 0.25. With no positive value all get
    // equal shares.
    for (size_t i = 0; i < values.size(); ++i)
        fractions[i] = sum > 0 ? std::max(0.0, values[i]) / sum : 1.0 / static_cast<double>(values.size());
    return fractions;
}

ChartLayout LayoutChart(const std::vector<double>& fractions, int left, int top, int right, int bottom)
{
    ChartLayout layout;
    const int width = right - left, height = bottom - top;
    const int side = std::max(0, std::min(width, height));
    const int squareLeft = left + (width - side) / 2;
    const int squareTop = top + (height - side) / 2;
    // A rectangle of 200 x 100 at 0, 0 gives side 100 and an ellipse 40 high, from 50, 30 to 150,
    // 70.
    const int ellipseHeight = side * 2 / 5;
    layout.left = squareLeft;
    layout.right = squareLeft + side;
    layout.top = squareTop + (side - ellipseHeight) / 2;
    layout.bottom = layout.top + ellipseHeight;
    layout.rx = side / 2;
    layout.ry = ellipseHeight / 2;
    layout.cx = layout.left + layout.rx;
    layout.cy = layout.top + layout.ry;

    size_t lastSlice = fractions.size();
    for (size_t i = 0; i < fractions.size(); ++i)
        if (fractions[i] > 0)
            lastSlice = i;
    const ChartPoint threeOClock{layout.cx + layout.rx, layout.cy};
    auto pointAt = [&](double angle, double rx, double ry) {
        return ChartPoint{static_cast<int>(layout.cx + std::cos(angle) * rx),
                          static_cast<int>(layout.cy + std::sin(angle) * ry)};
    };
    double running = 0;
    ChartPoint previous = threeOClock;
    for (size_t i = 0; i < fractions.size(); ++i) {
        const double f = fractions[i];
        // Skipped shares make slices shorter than the input, so index keeps the original position.
        if (!(f > 0))
            continue;
        ChartSlice slice;
        slice.index = static_cast<int>(i);
        slice.fraction = f;
        slice.startFraction = running;
        slice.start = previous;
        const double endAngle = 2 * std::numbers::pi * (running + f);
        const double middle = 2 * std::numbers::pi * (running + f / 2);
        // Ending the last drawn slice exactly at the starting point closes the pie despite
        // rounding.
        slice.end = i == lastSlice ? threeOClock : pointAt(endAngle, layout.rx, layout.ry);
        slice.label = pointAt(middle, layout.rx * 2.0 / 3.0, layout.ry * 2.0 / 3.0);
        running += f;
        previous = slice.end;
        layout.slices.push_back(slice);
    }
    return layout;
}
