#pragma once

#include <vector>

// Where the slices of the flat 3D pie chart lie: computed apart from the drawing so that
// the angles and points can be checked for known values.

struct ChartPoint
{
    int x = 0;
    int y = 0;
    bool operator==(const ChartPoint&) const = default;
};

// One slice with a share above 0. Angles run clockwise on the screen from 3 o'clock, as
// fractions of the full turn.
struct ChartSlice
{
    int index = 0;            // the value's index
    double fraction = 0;      // share of the total
    double startFraction = 0; // sum of the shares before it
    ChartPoint start, end, label;
};

struct ChartLayout
{
    int cx = 0, cy = 0, rx = 0, ry = 0;           // centre and radii of the top ellipse
    int left = 0, top = 0, right = 0, bottom = 0; // its bounding rectangle
    std::vector<ChartSlice> slices;
};

// The shares of the values: negative values count as 0; value / sum, or 1 / count for
// every value when the sum is 0.
std::vector<double> ChartFractions(const std::vector<double>& values);

// The ellipse in the largest square centred in the rectangle (as wide as the square, 2/5
// of its side high, centred vertically) and the slices of the shares: each starts where the
// one before ended (the first at 3 o'clock), ends at 2π × the running sum (points truncated)
// and has its label point at the middle angle on 2/3 of the radii. The last slice with a
// share ends exactly at 3 o'clock.
ChartLayout LayoutChart(const std::vector<double>& fractions, int left, int top, int right, int bottom);
