#pragma once

#include "output/PageDocument.h"

#include <string>
#include <vector>

// How one report cell is drawn: its tags apply to the whole cell wherever they stand and
// are removed from the text.
struct ReportCell
{
    std::string text;
    bool heading = false; // "<h1>": 2 points larger
    bool small = false;   // "<small>": 2 points smaller (not with "<h1>")
    bool bold = false;
    bool hasColour = false;
    Colour colour = 0;
    bool span = false;   // "<2>": own and next column, centred
    bool line = false;   // "<line>"
    bool dotted = false; // "<dotted>"
    bool percent = false;
    int percentValue = 0;
    bool fill = false;
};
ReportCell ParseReportCell(const std::string& cell);
// Data text for a report cell: its "<" cannot start a tag and tabs and line feeds cannot
// split the row. The report shows it as written.
std::string ReportEscape(const std::string& text);
// The escaped "<" back, for drawing.
std::string ReportUnescape(const std::string& text);

// Line heights and units of one layout, in pixels on screen or tenths of a millimetre.
struct ReportMetrics
{
    int spacing = 0; // s
    int normal = 0;
    int small = 0;
    int heading = 0;
    int unit = 0; // u
};

// The report's rows and columns without a window: tags, layout, the wrapping of long
// texts and the layout into a page document. The report control draws it on screen.
class ReportModel
{
public:
    static constexpr Colour kBackground = 0xFFFFFF;
    static constexpr Colour kText = 0x1E1E1E;
    static constexpr Colour kRule = 0xA0A0A0;
    static constexpr Colour kPrintRule = 0x464646;
    static constexpr Colour kBarOutline = 0x787878;
    static constexpr Colour kBarPositive = 0xCCFFC2;
    static constexpr Colour kBarNegative = 0xC8C8FF;

    void AddRow(const std::string& text, int code = 0);
    void ClearRows();
    // Appends text: lines of at most the available characters become rows; a longer line's
    // last cell is word-wrapped onto rows of its own below.
    void AppendText(const std::string& text, int availableChars, int availableSmallChars);

    // Row heights and column widths for the available width.
    void Layout(const ReportMetrics& metrics, int availableWidth, bool print, bool horizontalScrolling);
    // Lays the report out into the document: page size, font size search, rows and page
    // breaks. Margins in millimetres.
    void PrintReport(bool landscape, int left, int top, int right, int bottom, PageDocument& document);
    static ReportMetrics PrintMetrics(int printSize);

    std::vector<std::string> rows;
    std::vector<int> codes;
    std::vector<int> rowHeights;
    std::vector<int> columnWidths;
    std::vector<int> fixedWidths;
    std::vector<int> alignments;
    int stretchColumn = 0;
    int baseSize = 100;
    int printSize = 100;
    int totalWidth = 0;
};

// Splits a row at its tabs.
std::vector<std::string> SplitCells(const std::string& row);
