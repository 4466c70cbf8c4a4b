#pragma once

#include "catalogue/Settings.h"
#include "output/PageDocument.h"

#include <string>
#include <vector>

// A column of a printed list: header, relative width in characters, alignment (0 left,
// 1 centred, 2 right).
struct PrintColumn
{
    std::string header;
    int widthChars = 10;
    int alignment = 0;
};

// Lays a list out into the document: each page starts with the title in 14-point bold and
// the column headers and ends with the footer "Seite %d von %d"; rows are set at 12 points
// and a row that would cross the bottom margin starts a new page. A row whose first cell is
// "<line>" is a rule, "<group>" and "<subgroup>" rows span all columns. Cells are plain text.
void PrintList(PageDocument& document, const std::string& title, bool landscape, const PrintMargins& margins,
               const std::vector<PrintColumn>& columns, const std::vector<std::vector<std::string>>& rows);

// A film list cell (film summary text, list form) as printed text: lines joined by " – ",
// the bold prefix dropped, a star rating as stars.
std::string PrintableListCell(const std::string& cell);
