#include "output/ListPrint.h"

#include "texts/Texts.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace {

constexpr int kTitleSize = 14;
constexpr int kRowSize = 12;
constexpr int kFooterSize = 10;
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

void PrintList(PageDocument& document, const std::string& title, bool landscape, const PrintMargins& margins,
               const std::vector<PrintColumn>& columns, const std::vector<std::vector<std::string>>& rows)
{
    document.SetPageSize(landscape);
    document.severalPages = true;
    const PageRect area{margins.left * 10, margins.top * 10, document.width - margins.right * 10,
                        document.height - margins.bottom * 10};
    const FontMetricsResult titleMetrics = FontMetrics(kTitleSize);
    const FontMetricsResult rowMetrics = FontMetrics(kRowSize);
    const FontMetricsResult footerMetrics = FontMetrics(kFooterSize);
    const int rowHeight = rowMetrics.lineHeight + rowMetrics.lineHeight / 4;
    const int titleHeight = titleMetrics.lineHeight + titleMetrics.lineHeight / 2;
    const int footerTop = area.bottom - footerMetrics.lineHeight;
    const int firstRow = area.top + titleHeight + rowHeight;
    const int rowsPerPage = std::max(1, (footerTop - rowHeight / 2 - firstRow) / rowHeight);
    const int pages = std::max(1, static_cast<int>((rows.size() + rowsPerPage - 1) / rowsPerPage));

    // Column edges: the relative widths spread over the text area.
    const int totalChars =
        std::max(1, std::accumulate(columns.begin(), columns.end(), 0, [](int sum, const PrintColumn& c) {
                     return sum + std::max(1, c.widthChars);
                 }));
    std::vector<int> edges{area.left};
    int used = 0;
    for (const PrintColumn& c : columns) {
        used += std::max(1, c.widthChars);
        edges.push_back(area.left +
                        static_cast<int>(static_cast<long long>(area.Width()) * used / totalChars));
    }
    const int pad = rowMetrics.charWidth / 2;
    const auto format = [](int alignment) {
        return TF::SingleLine | TF::VCentre | TF::NoPrefix |
               (alignment == 2   ? TF::Right
                : alignment == 1 ? TF::Centre
                                 : 0);
    };

    size_t next = 0;
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            document.AddPageBreak();
        document.textColour = 0;
        document.AddText({area.left, area.top, area.right, area.top + titleMetrics.lineHeight}, title,
                         TF::SingleLine | TF::NoPrefix, kTitleSize, true);
        const int headerTop = area.top + titleHeight;
        document.AddFill(kHeaderFill, {area.left, headerTop, area.right, headerTop + rowHeight});
        for (size_t c = 0; c < columns.size(); ++c)
            document.AddText({edges[c] + pad, headerTop, edges[c + 1] - pad, headerTop + rowHeight},
                             columns[c].header, format(columns[c].alignment), kRowSize, true);
        document.AddLine(kRuleColour, area.left, headerTop + rowHeight, area.right, headerTop + rowHeight);
        int y = firstRow;
        for (int r = 0; r < rowsPerPage && next < rows.size(); ++r, ++next) {
            const std::vector<std::string>& cells = rows[next];
            std::string first = cells.empty() ? std::string() : cells[0];
            if (first == "<line>") {
                document.AddLine(kRuleColour, area.left, y + rowHeight / 2, area.right, y + rowHeight / 2);
            } else if (TakePrefix(first, "<group>") || TakePrefix(first, "<subgroup>")) {
                const bool group = cells[0].rfind("<group>", 0) == 0;
                document.AddText({area.left + pad, y, area.right - pad, y + rowHeight}, first, format(0),
                                 kRowSize, group);
            } else {
                for (size_t c = 0; c < columns.size() && c < cells.size(); ++c)
                    document.AddText({edges[c] + pad, y, edges[c + 1] - pad, y + rowHeight}, cells[c],
                                     format(columns[c].alignment), kRowSize, false);
            }
            y += rowHeight;
        }
        document.AddText({area.left, footerTop, area.right, area.bottom}, FormatText(29000, page + 1, pages),
                         TF::SingleLine | TF::Centre | TF::NoPrefix, kFooterSize, false);
    }
}
