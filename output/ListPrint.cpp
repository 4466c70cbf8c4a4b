#include "output/ListPrint.h"

#include "platform/MarkupText.h"
#include "texts/Texts.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

constexpr int kTitleSize = 14;
constexpr int kRowSize = 12;
constexpr int kFooterSize = 10;
constexpr int kLeastRowSize = 6;
constexpr Colour kHeaderFill = 0xEEEEEE;
constexpr Colour kRuleColour = 0x646464;

bool TakePrefix(std::string& s, const char* prefix)
{
    const std::string p(prefix);
    if (s.compare(0, p.size(), p) != 0)
        return false;
    s.erase(0, p.size());
    return true;
}

// Helvetica widths (thousandths of the font size) where the standard metrics have them;
// above them as wide as the widest letters of their kind, so that a measured text is never
// narrower than the face draws it.
int GenerousCharWidth(bool bold, char32_t c)
{
    if (c < 32)
        return 0;
    if (c <= 122)
        return CharWidth(bold, c);
    switch (c) {
    case U'{':
    case U'}':
        return 389;
    case U'|':
        return 280;
    case U'~':
        return 584;
    case U'\u00C6': // Æ
    case U'\u0152': // Œ
    case U'\u00E6': // æ
    case U'\u0153': // œ
    case U'\u2026': // …
    case U'\u2014': // —
    case U'\u2030': // ‰
        return 1000;
    default:
        break;
    }
    if (c >= 0xC0 && c <= 0xDE)
        return bold ? 778 : 722; // capitals with accents
    if (c < 0x250)
        return 611;
    return 1000;
}

struct ColumnLayout
{
    std::vector<int> edges;
    int pad = 0;
    bool headersFit = false; // every header fits beside the others
    bool valuesFit = false;  // and every column but the title is as wide as it asks
};

// The most a column other than the title asks for: a fifth of the line and at most 25
// average characters, so that one long value cannot take the title's room.
long long WidestColumn(int areaWidth, int size)
{
    return std::min<long long>(areaWidth / 5, 25LL * FontMetrics(size).charWidth);
}

// Column edges for the text area. Every column but the fill column (the title) is as wide as
// its header and its widest value, up to WidestColumn; the fill column gets what is left.
// When that leaves the fill column less than it needs (at most a quarter of the line), the
// widest of the others are capped at one width, never below their headers, so that narrow
// columns (year, running time) stay whole.
ColumnLayout LayColumns(const std::vector<PrintColumn>& columns, const std::vector<std::vector<std::string>>& cells,
                        const std::function<bool(size_t)>& isTagRow, int areaWidth, int size)
{
    ColumnLayout layout;
    layout.pad = FontMetrics(size).charWidth / 2;
    const size_t n = columns.size();
    std::vector<long long> least(n), need(n);
    long long leastSum = 0;
    for (size_t c = 0; c < n; ++c) {
        least[c] = PrintedTextWidth(columns[c].header, size, true) + 2 * layout.pad;
        need[c] = least[c];
        for (size_t r = 0; r < cells.size(); ++r)
            if (!isTagRow(r) && c < cells[r].size())
                need[c] = std::max<long long>(need[c], PrintedTextWidth(cells[r][c], size, false) + 2 * layout.pad);
        leastSum += least[c];
    }
    layout.headersFit = leastSum <= areaWidth;
    size_t fill = 0;
    for (size_t c = 0; c < n; ++c) {
        if (columns[c].fill) {
            fill = c;
            break;
        }
        if (columns[c].widthChars > columns[fill].widthChars)
            fill = c;
    }
    std::vector<long long> width(n);
    if (!layout.headersFit) {
        // Only at the least size: share the area by the relative widths.
        long long chars = 0;
        for (const PrintColumn& c : columns)
            chars += std::max(1, c.widthChars);
        for (size_t c = 0; c < n; ++c)
            width[c] = areaWidth * std::max(1, columns[c].widthChars) / std::max(1LL, chars);
    } else if (n > 0) {
        const long long fillClaim =
            std::max(least[fill], std::min(need[fill], static_cast<long long>(areaWidth) / 4));
        const long long room = areaWidth - fillClaim;
        // The others' widths when none is wider than cap (and none narrower than its header).
        const auto others = [&](long long cap) {
            long long sum = 0;
            for (size_t c = 0; c < n; ++c)
                if (c != fill)
                    sum += std::max(least[c], std::min(need[c], cap));
            return sum;
        };
        long long low = WidestColumn(areaWidth, size);
        layout.valuesFit = others(low) <= room;
        if (!layout.valuesFit) {
            long long high = low;
            low = 0;
            while (low < high) {
                const long long mid = (low + high + 1) / 2;
                if (others(mid) <= room)
                    low = mid;
                else
                    high = mid - 1;
            }
        }
        long long rest = areaWidth;
        for (size_t c = 0; c < n; ++c) {
            if (c == fill)
                continue;
            width[c] = std::max(least[c], std::min(need[c], low));
            rest -= width[c];
        }
        width[fill] = rest;
    }
    layout.edges.push_back(0);
    for (size_t c = 0; c < n; ++c)
        layout.edges.push_back(layout.edges.back() + static_cast<int>(width[c]));
    return layout;
}

} // namespace

std::string PrintableListCell(const std::string& cell)
{
    std::string out;
    size_t start = 0;
    while (true) {
        const size_t end = cell.find('\n', start);
        std::string line = cell.substr(start, end == std::string::npos ? end : end - start);
        TakePrefix(line, "<b>");
        if (TakePrefix(line, "<stars>")) {
            const int stars = std::clamp(std::atoi(line.c_str()), 0, 5);
            line.clear();
            for (int i = 0; i < 5; ++i)
                line += i < stars ? "\u2605" : "\u2606";
        }
        // A labelled line without a value ("Regie: ") adds nothing.
        const size_t last = line.find_last_not_of(' ');
        const bool emptyValue = last != std::string::npos && line[last] == ':' && !out.empty();
        if (!line.empty() && !emptyValue)
            out += (out.empty() ? "" : " \u2013 ") + line;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // The cell's data texts stay escaped: the page document looks for the list's own row
    // tags first and shows an escaped "<" as "<" after that, so a title "<line>" stays text.
    return out;
}

int PrintedTextWidth(const std::string& text, int size, bool bold)
{
    long long sum = 0;
    for (size_t pos = 0; pos < text.size();)
        sum += GenerousCharWidth(bold, NextCodePoint(text, pos));
    return static_cast<int>((sum * size * 35278 + 9999999) / 10000000);
}

std::string ElideText(const std::string& text, int width, int size, bool bold)
{
    if (PrintedTextWidth(text, size, bold) <= width)
        return text;
    const std::string mark = "\u2026";
    const long long room = static_cast<long long>(width) * 10000000 / (35278LL * size) -
                           GenerousCharWidth(bold, U'\u2026');
    if (room < 0)
        return {};
    long long sum = 0;
    size_t cut = 0;
    for (size_t pos = 0; pos < text.size();) {
        sum += GenerousCharWidth(bold, NextCodePoint(text, pos));
        if (sum > room)
            break;
        cut = pos;
    }
    std::string kept = text.substr(0, cut);
    // No space before the mark.
    while (!kept.empty() && kept.back() == ' ')
        kept.pop_back();
    return kept + mark;
}

void PrintList(PageDocument& document, const std::string& title, bool landscape, const PrintMargins& margins,
               const std::vector<PrintColumn>& columns, const std::vector<std::vector<std::string>>& rows)
{
    document.SetPageSize(landscape);
    document.severalPages = true;
    const PageRect area{margins.left * 10, margins.top * 10, document.width - margins.right * 10,
                        document.height - margins.bottom * 10};

    // Cell texts as they are drawn (data "<" unescaped), measured once.
    std::vector<std::vector<std::string>> plain(rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (const std::string& cell : rows[r])
            plain[r].push_back(UnescapeMarkup(cell));
    const auto isTagRow = [&](size_t r) {
        return !rows[r].empty() && (rows[r][0] == "<line>" || rows[r][0].rfind("<group>", 0) == 0 ||
                                    rows[r][0].rfind("<subgroup>", 0) == 0);
    };

    int rowSize = kRowSize;
    ColumnLayout layout;
    for (; rowSize >= kLeastRowSize; --rowSize) {
        layout = LayColumns(columns, plain, isTagRow, area.Width(), rowSize);
        if (layout.headersFit && layout.valuesFit)
            break;
    }
    rowSize = std::max(rowSize, kLeastRowSize);
    std::vector<int> edges = layout.edges;
    for (int& edge : edges)
        edge += area.left;
    const int pad = layout.pad;

    const FontMetricsResult titleMetrics = FontMetrics(kTitleSize);
    const FontMetricsResult rowMetrics = FontMetrics(rowSize);
    const FontMetricsResult footerMetrics = FontMetrics(kFooterSize);
    const int rowHeight = rowMetrics.lineHeight + rowMetrics.lineHeight / 4;
    const int titleHeight = titleMetrics.lineHeight + titleMetrics.lineHeight / 2;
    const int footerTop = area.bottom - footerMetrics.lineHeight;
    const int firstRow = area.top + titleHeight + rowHeight;
    const int rowsPerPage = std::max(1, (footerTop - rowHeight / 2 - firstRow) / rowHeight);
    const int pages = std::max(1, static_cast<int>((rows.size() + rowsPerPage - 1) / rowsPerPage));

    const auto format = [](int alignment) {
        return TF::SingleLine | TF::VCentre | TF::NoPrefix |
               (alignment == 2   ? TF::Right
                : alignment == 1 ? TF::Centre
                                 : 0);
    };
    // Texts are cut to their cell here, so that paper, preview and PDF show the same mark.
    const auto addText = [&](const PageRect& rect, const std::string& text, int fmt, int size, bool bold) {
        document.AddText(rect, EscapeMarkup(ElideText(text, rect.Width(), size, bold)), fmt, size, bold);
    };
    const std::string plainTitle = UnescapeMarkup(title);

    size_t next = 0;
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            document.AddPageBreak();
        document.textColour = 0;
        addText({area.left, area.top, area.right, area.top + titleMetrics.lineHeight}, plainTitle,
                TF::SingleLine | TF::NoPrefix, kTitleSize, true);
        const int headerTop = area.top + titleHeight;
        document.AddFill(kHeaderFill, {area.left, headerTop, area.right, headerTop + rowHeight});
        for (size_t c = 0; c < columns.size(); ++c)
            addText({edges[c] + pad, headerTop, edges[c + 1] - pad, headerTop + rowHeight}, columns[c].header,
                    format(columns[c].alignment), rowSize, true);
        document.AddLine(kRuleColour, area.left, headerTop + rowHeight, area.right, headerTop + rowHeight);
        int y = firstRow;
        for (int r = 0; r < rowsPerPage && next < rows.size(); ++r, ++next) {
            const std::vector<std::string>& cells = rows[next];
            std::string first = cells.empty() ? std::string() : cells[0];
            if (first == "<line>") {
                document.AddLine(kRuleColour, area.left, y + rowHeight / 2, area.right, y + rowHeight / 2);
            } else if (TakePrefix(first, "<group>") || TakePrefix(first, "<subgroup>")) {
                const bool group = cells[0].rfind("<group>", 0) == 0;
                addText({area.left + pad, y, area.right - pad, y + rowHeight}, UnescapeMarkup(first), format(0),
                        rowSize, group);
            } else {
                for (size_t c = 0; c < columns.size() && c < cells.size(); ++c)
                    addText({edges[c] + pad, y, edges[c + 1] - pad, y + rowHeight}, plain[next][c],
                            format(columns[c].alignment), rowSize, false);
            }
            y += rowHeight;
        }
        document.AddText({area.left, footerTop, area.right, area.bottom}, FormatText(29000, page + 1, pages),
                         TF::SingleLine | TF::Centre | TF::NoPrefix, kFooterSize, false);
    }
}
