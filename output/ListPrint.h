#pragma once

#include "catalogue/Settings.h"
#include "output/PageDocument.h"

#include <string>
#include <vector>

// A column of a printed list: header, relative width in characters (its share when not even
// the headers fit), alignment (0 left, 1 centred, 2 right). The fill column (the title)
// takes the width the other columns do not need; without one the column with the largest
// relative width does.
struct PrintColumn
{
    std::string header;
    int widthChars = 10;
    int alignment = 0;
    bool fill = false;
};

// Lays a list out into the document: each page starts with the title in 14-point bold and
// the column headers and ends with the footer "Seite %d von %d"; rows are set at 12 points
// and a row that would cross the bottom margin starts a new page. A row whose first cell is
// "<line>" is a rule, "<group>" and "<subgroup>" rows span all columns. Cells are plain text.
// Every column but the fill column is as wide as its header and its widest value, up to a
// fifth of the line; the fill column takes the rest. When that leaves the fill column less
// than it needs (at most a quarter of the line), or the headers do not fit side by side, the
// whole table is set smaller (down to 6 points); at the least size the widest columns give
// way, never below their headers. A text wider than its cell ends with "…"; nothing runs past
// the margins.
void PrintList(PageDocument& document, const std::string& title, bool landscape, const PrintMargins& margins,
               const std::vector<PrintColumn>& columns, const std::vector<std::vector<std::string>>& rows);

// The text cut so that it fits the width (tenths of a millimetre) at that size, ending with
// "…" when it was cut; empty when not even the mark fits. Characters without standard
// metrics are measured generously, so a text cut here is never wider on paper.
std::string ElideText(const std::string& text, int width, int size, bool bold);
// The width of the text at that size in tenths of a millimetre, measured as ElideText does.
int PrintedTextWidth(const std::string& text, int size, bool bold);

// A film list cell (film summary text, list form) as printed text: lines joined by " – ",
// the bold prefix dropped, a star rating as stars.
std::string PrintableListCell(const std::string& cell);
