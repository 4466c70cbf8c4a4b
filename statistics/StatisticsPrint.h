#pragma once

#include "catalogue/Settings.h"
#include "output/PageDocument.h"

#include <string>
#include <vector>

class PieChart;

// A row of the printed statistics list: name (markup-escaped data allowed), count text and
// the colour of its slice; a rule row is a line across the list.
struct StatisticsPrintRow
{
    std::string name;
    std::string count;
    bool rule = false;
    bool hasColour = false;
    Colour colour = 0;
};

// Where the parts of the statistics page go on the sheet, in tenths of a millimetre.
struct StatisticsPrintAreas
{
    PageRect title; // the header, centred over the chart
    PageRect chart; // the chart picture
    PageRect list;  // the list of names, counts and colour marks
};

// The printable rectangle inside the margins split: the chart takes the left 65 percent of
// the width with the title on top, the list starts one twentieth of the width further right
// and takes the rest.
StatisticsPrintAreas StatisticsAreas(bool landscape, const PrintMargins& margins);

// Draws the chart as it would fill the area (tenths of a millimetre) at 200 dpi, cuts the
// picture to the pie with its rim and percentages and writes it as JPEG (the PDF writer
// takes a JPEG as it is). Returns the part of the area the picture covers; an empty
// rectangle when the file could not be written.
PageRect WriteChartPicture(const PieChart& chart, const PageRect& area, const std::string& path);

// Clears the document and lays out the one page: title, the chart picture (a file placed in
// pictureRect; nothing when it is empty or missing) and the list.
void LayoutStatisticsPage(PageDocument& document, bool landscape, const PrintMargins& margins,
                          const std::string& title, const std::string& chartPicture,
                          const PageRect& pictureRect, const std::vector<StatisticsPrintRow>& rows);
