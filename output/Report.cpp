/*
 * Wraps text into tab-separated report rows, sizes their columns and prints them to a page
 * document. Cells carry inline tags for weight, colour, rules and bars; ReportEscape masks
 * less-than signs in data text so they are not read as tags, and ParseReportCell restores them
 * once the tags are out. AddRow and AppendText fill the rows, Layout derives rowHeights,
 * columnWidths and totalWidth, and PrintReport runs Layout itself, at smaller sizes when the table
 * is too wide, before drawing. Adding or clearing rows drops the heights, so Layout must run again
 * before they are used.
 */
#include "output/Report.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

bool Has(const std::string& cell, const char* tag)
{
    return cell.find(tag) != std::string::npos;
}

void RemoveAll(std::string& s, const char* tag)
{
    const size_t n = std::strlen(tag);
    for (size_t p; (p = s.find(tag)) != std::string::npos;)
        s.erase(p, n);
}

// The escaped "<": a private-use character no data text carries.
constexpr char kEscapedLess[] = "\xEE\x80\xBC"; // U+E03C

std::string Lower(std::string s)
{
    // The unsigned char parameter keeps UTF-8 bytes non-negative, which std::tolower requires.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Characters, not bytes, count for the column widths.
int Length(const std::string& s)
{
    int n = 0;
    // UTF-8 continuation bytes (binary 10xxxxxx) are skipped, so a two-byte umlaut counts as one.
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

} // namespace

// The result has at least one cell: an empty row gives one empty cell, and "a", tab, tab, "b"
// gives three with the middle one empty. A trailing tab adds an empty last cell.
std::vector<std::string> SplitCells(const std::string& row)
{
    std::vector<std::string> cells;
    size_t start = 0;
    while (true) {
        const size_t tab = row.find('\t', start);
        cells.push_back(row.substr(start, tab == std::string::npos ? tab : tab - start));
        if (tab == std::string::npos)
            return cells;
        start = tab + 1;
    }
}

// Tabs and line breaks become spaces because they would otherwise split the text into further
// cells or rows.
std::string ReportEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += kEscapedLess;
        else if (c == '\t' || c == '\n')
            out += ' ';
        else if (c != '\r')
            out += c;
    }
    return out;
}

std::string ReportUnescape(const std::string& text)
{
    std::string s = text;
    // The sizeof includes the terminating zero, hence the minus one to replace just the three
    // bytes of the marker.
    for (size_t p; (p = s.find(kEscapedLess)) != std::string::npos;)
        s.replace(p, sizeof kEscapedLess - 1, "<");
    return s;
}

ReportCell ParseReportCell(const std::string& raw)
{
    ReportCell c;
    std::string s = raw;
    // The heading tag wins when a cell carries both size tags.
    if (Has(s, "<h1>"))
        c.heading = true;
    else if (Has(s, "<small>"))
        c.small = true;
    c.bold = Has(s, "<b>");
    static const struct
    {
        const char* tag;
        Colour colour;
    } colours[] = {{"<red>", 0x0000C0},
                   {"<blue>", 0x993300},
                   {"<green>", 0x148200},
                   {"<gray>", 0x464646},
                   {"<ltgray>", 0x7F7F7F}};
    // Table order decides, not the order in the text: a cell tagged blue and then red comes out
    // red.
    for (const auto& entry : colours) {
        if (Has(s, entry.tag)) {
            c.hasColour = true;
            c.colour = entry.colour;
            break;
        }
    }
    c.span = Has(s, "<2>");
    c.line = Has(s, "<line>");
    c.dotted = Has(s, "<dotted>");
    c.fill = Has(s, "<fill>");
    if (const size_t p = s.find("<prozent>"); p != std::string::npos) {
        c.percent = true;
        // Skips the nine characters of the tag; atoi reads a leading sign and gives 0 when no
        // number follows.
        c.percentValue = std::atoi(s.c_str() + p + 9);
    }
    for (const char* tag : {"<h1>", "<small>", "<b>", "<red>", "<blue>", "<green>", "<gray>", "<ltgray>",
                            "<2>", "<line>", "<dotted>", "<fill>"})
        RemoveAll(s, tag);
    // Must come after the tag search and removal, or an escaped less-than sign in the data could
    // form a tag.
    c.text = ReportUnescape(s);
    return c;
}

// Keeps codes parallel to rows, one code per row.
void ReportModel::AddRow(const std::string& text, int code)
{
    rows.push_back(text);
    codes.push_back(code);
    rowHeights.clear();
}

void ReportModel::ClearRows()
{
    rows.clear();
    codes.clear();
    rowHeights.clear();
}

// Adds one row per line of the text, wrapping lines that reach the available character count. An
// empty text, or a line break at the end, gives an empty row. Every row added here has code 0.
void ReportModel::AppendText(const std::string& text, int availableChars, int availableSmallChars)
{
    std::string all = text;
    all.erase(std::remove(all.begin(), all.end(), '\r'), all.end());
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        const std::string line = all.substr(start, end - start);
        start = end + 1;
        const bool small = Has(line, "<small>");
        const int available = std::max(1, small ? availableSmallChars : availableChars);
        // Tags and tabs count as characters here, so a heavily tagged line may enter the wrapping
        // branch although its visible text is short.
        if (Length(line) < available) {
            AddRow(line, 0);
            if (end == all.size())
                break;
            continue;
        }
        const std::vector<std::string> cells = SplitCells(line);
        std::string before;
        for (size_t i = 0; i + 1 < cells.size(); ++i)
            before += cells[i] + "\t";
        // Only the last cell wraps, in the room the earlier cells leave: with 40 available and
        // four characters plus a tab before it, the limit is 35. The floor of 10 also guarantees
        // that the cutting loop below makes progress.
        const int limit = std::max(10, available - Length(before));
        const bool gray = Has(cells.back(), "<gray>");
        // Continuation rows get one tab per earlier cell, so they stay in the last column. Of the
        // tags, small and gray are repeated on them; the others apply to the first piece.
        std::string prefix;
        for (size_t i = 0; i + 1 < cells.size(); ++i)
            prefix += '\t';
        if (Has(cells.back(), "<small>"))
            prefix += "<small>";
        if (gray)
            prefix += "<gray>";
        // Word wrap of the last cell at spaces; a word longer than the limit is cut. The
        // cell's leading tags stay with its first piece.
        std::string last = cells.back();
        std::string tags;
        while (last.size() > 1 && last[0] == '<' && last.find('>') != std::string::npos) {
            const size_t close = last.find('>');
            tags += last.substr(0, close + 1);
            last.erase(0, close + 1);
        }
        std::vector<std::string> pieces;
        std::string current;
        size_t w = 0;
        while (w <= last.size()) {
            size_t space = last.find(' ', w);
            if (space == std::string::npos)
                space = last.size();
            std::string word = last.substr(w, space - w);
            w = space + 1;
            // An overlong word first closes the current piece, then gives up full pieces: 25
            // characters at limit 10 become 10, 10 and a rest of 5 that can still share a piece
            // with the next word.
            while (Length(word) > limit) {
                if (!current.empty()) {
                    pieces.push_back(current);
                    current.clear();
                }
                size_t cut = 0;
                for (int n = 0; n < limit && cut < word.size(); ++n) {
                    ++cut;
                    // Moves past continuation bytes so that a cut never falls inside a UTF-8
                    // character.
                    while (cut < word.size() && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80)
                        ++cut;
                }
                pieces.push_back(word.substr(0, cut));
                word.erase(0, cut);
            }
            if (current.empty())
                current = word;
            else if (Length(current) + 1 + Length(word) <= limit)
                current += " " + word;
            else {
                pieces.push_back(current);
                current = word;
            }
        }
        // Pushed even when empty, so pieces[0] below exists.
        pieces.push_back(current);
        AddRow(before + tags + pieces[0], 0);
        for (size_t i = 1; i < pieces.size(); ++i)
            AddRow(prefix + pieces[i], 0);
        if (end == all.size())
            break;
    }
}

// Recomputes everything from rows and pushes exactly one height per row, which PrintReport relies
// on when it indexes rowHeights. The widths are in the unit of m, so results for print and screen
// replace each other.
void ReportModel::Layout(const ReportMetrics& m, int availableWidth, bool print, bool horizontalScrolling)
{
    rowHeights.clear();
    std::vector<int> counts;
    int single = 10;
    for (const std::string& row : rows) {
        if (row.empty()) {
            rowHeights.push_back(m.spacing);
            continue;
        }
        const std::vector<std::string> cells = SplitCells(row);
        int height = 0;
        for (const std::string& cell : cells) {
            const std::string lower = Lower(cell);
            // Empty cells and bare rules add no height; a row made only of these gets the spacing
            // height.
            if (cell.empty() || lower == "<line>" || lower == "<dotted>" || lower == "<fill>")
                continue;
            height = std::max(height, m.normal);
            if (Has(cell, "<h1>"))
                height = std::max(height, m.heading);
            else if (Has(cell, "<small>"))
                height = m.small;
        }
        rowHeights.push_back(height > 0 ? height : m.spacing);
        // Rows without tabs do not widen the first column; their length matters only if no row has
        // several cells.
        if (cells.size() == 1) {
            single = std::max(single, Length(cells[0]));
            continue;
        }
        if (counts.size() < cells.size())
            counts.resize(cells.size(), 0);
        for (size_t i = 0; i < cells.size(); ++i) {
            std::string s = cells[i];
            for (const char* tag : {"<h1>", "<b>", "<red>", "<blue>", "<green>", "<gray>", "<ltgray>", "<2>",
                                    "<small>", "<fill>"})
                RemoveAll(s, tag);
            // A text followed by an empty cell does not widen its column: in "Total", empty, "12"
            // the first cell is ignored and the last counts 2.
            if (i + 1 == cells.size() || !cells[i + 1].empty())
                counts[i] = std::max(counts[i], Length(s));
        }
    }
    if (counts.empty())
        counts.push_back(0);
    for (size_t i = 0; i < counts.size(); ++i)
        if (i < alignments.size() && alignments[i] == 2)
            counts[i] += 2;
    if (counts.size() == 1)
        counts[0] = single;
    const int u = std::max(1, m.unit);
    columnWidths.assign(counts.size(), 0);
    int total = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        // Padding is 2 characters in print and 6 on screen: 12 characters at unit 5 give 70 or 90.
        columnWidths[i] = (counts[i] + (print ? 2 : 6)) * u;
        total += columnWidths[i];
    }
    int excess = total - availableWidth;
    // Shrinks a column towards the limit by no more than the remaining excess, and never widens
    // it.
    const auto reduce = [&](size_t i, int limit) {
        if (excess <= 0)
            return;
        const int take = std::min(excess, columnWidths[i] - limit);
        if (take > 0) {
            columnWidths[i] -= take;
            excess -= take;
        }
    };
    // The passes go from mild to severe and stop taking once the excess is used up: narrow
    // columns, then padding, then the stretch column, then the rest. On screen, horizontal
    // scrolling makes them unnecessary.
    if (excess > 0 && !(horizontalScrolling && !print)) {
        for (size_t i = 0; i < counts.size(); ++i)
            if (counts[i] <= 3)
                reduce(i, u);
        for (size_t i = 0; i < counts.size(); ++i)
            reduce(i, (counts[i] + 1) * u);
        if (stretchColumn >= 0 && static_cast<size_t>(stretchColumn) < counts.size())
            reduce(static_cast<size_t>(stretchColumn), 10 * u);
        if (print && counts.size() > 1 && printSize < 80) {
            const int n = static_cast<int>(counts.size());
            // Rounded up share per column: an excess of 100 over three columns gives 34. The first
            // column is spared, so at most 68 goes here and the final pass handles the remainder.
            const int step = (excess + n - 1) / n;
            for (size_t i = 1; i < counts.size(); ++i) {
                if (excess <= 0)
                    break;
                const int take = std::min({excess, step, columnWidths[i] - 3 * u});
                if (take > 0) {
                    columnWidths[i] -= take;
                    excess -= take;
                }
            }
        }
        for (size_t i = 0; i < counts.size(); ++i)
            reduce(i, 10 * u);
    }
    bool anyFixed = false;
    // Applied after the shrinking, so a fixed width, given in character units, is not reduced to
    // fit. Zero or negative entries keep the computed width.
    for (size_t i = 0; i < columnWidths.size() && i < fixedWidths.size(); ++i) {
        if (fixedWidths[i] > 0) {
            columnWidths[i] = fixedWidths[i] * u;
            anyFixed = true;
        }
    }
    total = 0;
    if (anyFixed) {
        for (int f : fixedWidths)
            total += std::max(0, f) * u;
    } else {
        for (int w : columnWidths)
            total += w;
    }
    // On screen, spare room goes to the stretch column; a negative index turns this off.
    if (!print && total < availableWidth && stretchColumn >= 0 &&
        static_cast<size_t>(stretchColumn) < columnWidths.size()) {
        columnWidths[static_cast<size_t>(stretchColumn)] += availableWidth - total;
        total = availableWidth;
    }
    totalWidth = total;
}

// The size is in tenths of a point: 100 gives 10 for normal text, 8 for small and 12 for headings.
// PrintReport must use the same offsets of two when drawing, or texts would not match their row
// heights.
ReportMetrics ReportModel::PrintMetrics(int size)
{
    const int points = size / 10;
    const FontMetricsResult base = FontMetrics(points), small = FontMetrics(std::max(1, points - 2)),
                            large = FontMetrics(points + 2);
    ReportMetrics m;
    m.spacing = large.lineHeight / 3;
    m.normal = base.lineHeight + m.spacing;
    m.small = small.lineHeight + m.spacing;
    m.heading = m.spacing + m.spacing / 2 + large.lineHeight;
    m.unit = base.charWidth;
    return m;
}

void ReportModel::PrintReport(bool landscape, int left, int top, int right, int bottom,
                              PageDocument& document)
{
    document.SetPageSize(landscape);
    const PageRect area{left * 10, top * 10, document.width - right * 10, document.height - bottom * 10};
    printSize = baseSize;
    ReportMetrics m = PrintMetrics(printSize);
    Layout(m, area.Width(), true, false);
    // Starting from 100, this tries 90, 80 and 70 and then accepts what it has. Layout's even
    // sharing among columns applies below 80, so it comes in only at the last of these steps.
    while (totalWidth > area.Width() && printSize > 70) {
        printSize -= 10;
        m = PrintMetrics(printSize);
        Layout(m, area.Width(), true, false);
    }
    const int points = printSize / 10;
    const int u = m.unit;
    const int lineHeight = FontMetrics(points).lineHeight;
    int y = area.top;
    for (size_t r = 0; r < rows.size(); ++r) {
        const int h = rowHeights[r];
        // The second condition keeps a row taller than the page from causing a break on a page
        // that is still empty.
        if (y + h > area.bottom && y > area.top) {
            document.AddPageBreak();
            document.severalPages = true;
            y = area.top;
        }
        const std::vector<std::string> cells = SplitCells(rows[r]);
        int x = area.left;
        for (size_t c = 0; c < cells.size(); ++c) {
            const int columnWidth = c < columnWidths.size() ? columnWidths[c] : 0;
            int cellWidth = cells.size() == 1 ? area.Width() : columnWidth;
            const ReportCell cell = ParseReportCell(cells[c]);
            int align = c < alignments.size() ? alignments[c] : 0;
            // A spanning cell is centred over its own and the next column. The next cell is still
            // visited at its usual position.
            if (cell.span && c + 1 < columnWidths.size() && c + 1 < cells.size()) {
                cellWidth += columnWidths[c + 1];
                align = 1;
            }
            const int cellLeft = x;
            // Advanced before the skips below, so empty cells still take up their column.
            x += columnWidth;
            if (cellLeft >= area.right || cells[c].empty())
                continue;
            const int cellRight = std::min(area.right, cellLeft + cellWidth);
            // Added before the rule, bar or text of the same cell, so that these lie on top.
            if (cell.fill)
                document.AddFill(kBackground, {cellLeft, y, cellRight, y + h});
            if (cell.line || cell.dotted) {
                document.AddLine(kPrintRule, cellLeft + u / 2, y + h / 2, cellRight - u / 2, y + h / 2, 3);
                continue;
            }
            if (cell.percent) {
                // The bar is proportional to the cell width less 10: 50 percent in a cell 210 wide
                // gives 100. It is at least one unit wide, so 0 still shows, and the right edge is
                // capped below.
                const int width =
                    std::max(u, std::abs(cell.percentValue) * (cellRight - cellLeft - 10) / 100);
                const int inset = lineHeight / 8;
                document.AddFramedFill(
                    cell.percentValue >= 0 ? kBarPositive : kBarNegative,
                    {cellLeft + u, y + inset, std::min(cellRight - u, cellLeft + u + width), y + h - inset});
                continue;
            }
            PageRect box{cellLeft, y, cellRight, y + h};
            if (align == 2) {
                box.right = cellRight - u;
                // Right-aligned text may extend left over an empty neighbour, which helps when its
                // own column was shrunk.
                if (c > 0 && cells[c - 1].empty())
                    box.left = cellLeft - columnWidths[c - 1];
            }
            const int size = points + (cell.heading ? 2 : cell.small ? -2 : 0);
            // AddText takes no colour, so it is passed through the document and set anew for each
            // text.
            document.textColour = cell.hasColour ? cell.colour : kText;
            document.AddText(box, cell.text,
                             TF::SingleLine | TF::VCentre |
                                 (align == 2   ? TF::Right
                                  : align == 1 ? TF::Centre
                                               : 0),
                             size, cell.bold);
        }
        y += h;
    }
    document.textColour = 0;
}
