/*
 * Turns a manual written in a small line-based markup into drawing objects on A4 pages.
 * ParseManual makes a list of blocks from the source, and LayoutManual runs a Layouter over that
 * list twice on the same document: the first run finds the page of each chapter, the second writes
 * those pages into the table of contents. Within a run the cursor m_y moves down the page in
 * tenths of a millimetre; Ensure starts a new page when a piece does not fit, and NewPage closes
 * the old one with its footer. Line breaks come from WrapManualText.
 */
#include "output/ManualLayout.h"

#include "platform/Version.h"

#include <algorithm>
#include <sstream>

namespace {

// Page geometry in tenths of a millimetre (A4 upright).
constexpr int kLeft = 220;
constexpr int kRight = 1880;
constexpr int kTop = 200;
constexpr int kBottom = 2730;
// Lies 6 mm below kBottom, the limit Ensure keeps to, so the footer stays clear of the text above
// it.
constexpr int kFooterLine = 2790;
constexpr int kTextWidth = kRight - kLeft;
constexpr int kBulletIndent = 70;
constexpr int kNoteInset = 50;
// The largest picture height, so that a picture leaves room for its text.
constexpr int kMaxPictureHeight = 1450;
// Pixels per tenth of a millimetre of a screenshot: 110 dots per inch.
constexpr double kPictureDpi = 110.0;

constexpr int kBodySize = 10;
constexpr Colour kBodyColour = 0x202020;
constexpr Colour kHeadingColour = 0x824614; // RGB(20, 70, 130)
constexpr Colour kGrey = 0x707070;
constexpr Colour kRuleColour = 0xC8C8C8;
constexpr Colour kNoteFill = 0xFAF2EB; // RGB(235, 242, 250)

// Blanks alone give an empty string. A carriage return is stripped at the end but not at the
// front.
std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// A text shorter than the prefix compares as different, so callers need no length check.
bool StartsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

// TextWidth counts thousandths of the font size and a point is 3.528 tenths of a millimetre: 5000
// units at 10 points are 5000 * 10 * 35.28 / 10000 = 176, or 17.6 mm.
int Width(const std::string& text, int size, bool bold)
{
    return static_cast<int>(TextWidth(bold, text) * size * 35.28 / 10000);
}

// 10 points give 42, 13 points 52 and 20 points 84 tenths of a millimetre.
int LineHeight(int size)
{
    return FontMetrics(size).lineHeight;
}

// Lays the blocks out once; the contents take their page numbers from pages.
class Layouter
{
public:
    // The folder, the footer and the contents are kept as references, like the document, so they
    // must outlive the Layouter.
    Layouter(PageDocument& document, const std::string& pictureFolder, const std::string& footer,
             const std::vector<std::pair<std::string, int>>& contents)
        : m_document(document), m_folder(pictureFolder), m_footer(footer), m_contents(contents)
    {
    }

    // Meant for one call per Layouter, as the page number, the cursor and the result are not reset
    // here. Clear has to come before SetPageSize because it resets the page size too, and it keeps
    // the second pass from appending to the pages of the first.
    ManualLayoutResult Run(const std::vector<ManualBlock>& blocks)
    {
        m_document.Clear();
        m_document.SetPageSize(false);
        for (size_t i = 0; i < blocks.size(); ++i) {
            const ManualBlock* next = i + 1 < blocks.size() ? &blocks[i + 1] : nullptr;
            // A list ends with a little more room before the text that follows it.
            if (i > 0 && blocks[i - 1].kind == ManualBlock::Bullet &&
                blocks[i].kind == ManualBlock::Paragraph)
                m_y += 18;
            Place(blocks[i], next);
        }
        // No page break follows the last page, so its footer has to be drawn here.
        EndPage();
        m_result.pages = m_page;
        return m_result;
    }

private:
    void Text(int left, int top, int right, const std::string& text, int size, bool bold, Colour colour,
              int format = TF::Left)
    {
        // AddText adds no object for an empty text, such as a page number not known yet in the
        // first pass. Without the comparison the colour would go to whatever object was added
        // before.
        const size_t before = m_document.objects.size();
        m_document.AddText({left, top, right, top + LineHeight(size)}, text,
                           format | TF::SingleLine | TF::NoPrefix, size, bold);
        if (m_document.objects.size() > before)
            m_document.objects.back().colour = colour;
    }

    // Page 1 gets no footer with the initial m_footerOnFirst. The text and the number share one
    // line, one set left and the other right.
    void EndPage()
    {
        if (m_page > 1 || m_footerOnFirst) {
            m_document.AddLine(kRuleColour, kLeft, kFooterLine, kRight, kFooterLine);
            Text(kLeft, kFooterLine + 20, kRight, m_footer, 8, false, kGrey);
            Text(kLeft, kFooterLine + 20, kRight, std::to_string(m_page), 8, false, kGrey, TF::Right);
        }
    }

    // The footer goes in before the break, since an object belongs to the page whose break comes
    // after it, and before m_page is raised, so that it shows the old page's number.
    void NewPage()
    {
        EndPage();
        m_document.AddPageBreak();
        ++m_page;
        m_y = kTop;
    }

    // Starts a new page unless height fits below the cursor.
    void Ensure(int height)
    {
        // At the top of a page nothing is gained by another break: without the second test a piece
        // taller than the page would leave an empty page before it.
        if (m_y + height > kBottom && m_y > kTop)
            NewPage();
    }

    void Lines(const std::string& text, int left, int size, bool bold, Colour colour, int spacingAfter)
    {
        const std::vector<std::string> lines = WrapManualText(text, kRight - left, size, bold);
        const int height = LineHeight(size);
        // Two lines of a paragraph stay together at a page end.
        Ensure(std::min<int>(2, static_cast<int>(lines.size())) * height);
        // Each line is checked again, so a long paragraph runs on over as many pages as it needs.
        // The check before the loop covers just the first two lines; a last line may still stand
        // alone on the next page.
        for (const std::string& line : lines) {
            Ensure(height);
            Text(left, m_y, kRight, line, size, bold, colour);
            m_y += height;
        }
        m_y += spacingAfter;
    }

    void Place(const ManualBlock& block, const ManualBlock* next)
    {
        switch (block.kind) {
        case ManualBlock::Title:
            // The cursor is set to 90 mm from the top whatever came before, so a title belongs at
            // the start of its page.
            m_y = 900;
            Lines(block.text, kLeft, 28, true, kHeadingColour, 60);
            m_document.AddLine(kHeadingColour, kLeft, m_y, kRight, m_y, 3);
            m_y += 60;
            break;
        case ManualBlock::Subtitle:
            Lines(block.text, kLeft, 14, false, kBodyColour, 20);
            break;
        case ManualBlock::PageBreak:
            NewPage();
            break;
        case ManualBlock::Contents:
            // Nothing is broken when the cursor is still at the top, so "@page" right before the
            // contents or a chapter leaves no blank page.
            if (m_y > kTop)
                NewPage();
            Lines(block.text, kLeft, 20, true, kHeadingColour, 80);
            // Every chapter takes one row of 49 + 24 = 73, whether its page is known or not. The
            // rows must not depend on the page numbers, or the chapters would move between the two
            // passes.
            for (size_t i = 0; i < m_contents.size(); ++i) {
                const int height = LineHeight(12) + 24;
                Ensure(height);
                const std::string number = std::to_string(i + 1);
                Text(kLeft, m_y, kLeft + 90, number, 12, true, kHeadingColour);
                Text(kLeft + 90, m_y, kRight - 120, m_contents[i].first, 12, false, kBodyColour);
                // Page 0 marks the first pass, where the place stays empty.
                Text(kRight - 150, m_y, kRight,
                     m_contents[i].second > 0 ? std::to_string(m_contents[i].second) : "", 12, false,
                     kBodyColour, TF::Right);
                m_document.AddLine(kRuleColour, kLeft + 90, m_y + height - 12, kRight, m_y + height - 12);
                m_y += height;
            }
            break;
        case ManualBlock::Chapter: {
            if (m_y > kTop)
                NewPage();
            // Recorded after the possible page change, so m_page is the page the heading stands
            // on. The list's new size is the chapter's number, which agrees with the i + 1 of the
            // contents.
            m_result.chapters.emplace_back(block.text, m_page);
            const std::string heading = std::to_string(m_result.chapters.size()) + " " + block.text;
            Lines(heading, kLeft, 20, true, kHeadingColour, 10);
            m_document.AddLine(kHeadingColour, kLeft, m_y, kRight, m_y, 2);
            m_y += 60;
            break;
        }
        case ManualBlock::Section: {
            // A heading stays with the start of what follows it.
            int keep = LineHeight(13) + 40 + 3 * LineHeight(kBodySize);
            // With text following, 52 + 40 + 3 * 42 = 218 must be free. A picture cannot be split,
            // so its whole height counts instead; measuring it here loads it, and PlacePicture
            // then finds the same image in the document.
            if (next && next->kind == ManualBlock::Picture)
                keep = LineHeight(13) + 40 + Measure(*next).Total();
            // The gap is added before the check: when Ensure turns the page the cursor goes back
            // to kTop and the gap is gone.
            if (m_y > kTop)
                m_y += 40;
            Ensure(keep);
            Lines(block.text, kLeft, 13, true, kHeadingColour, 20);
            break;
        }
        case ManualBlock::Paragraph:
            Lines(block.text, kLeft, kBodySize, false, kBodyColour, 30);
            break;
        case ManualBlock::Bullet: {
            const std::vector<std::string> lines =
                WrapManualText(block.text, kRight - kLeft - kBulletIndent, kBodySize, false);
            const int height = LineHeight(kBodySize);
            // Puts the mark on the same page as the first line. The check inside the loop then has
            // no effect for that line, as the cursor has not moved.
            Ensure(height);
            Text(kLeft + 15, m_y, kLeft + kBulletIndent, "\u2022", kBodySize, true, kHeadingColour);
            for (const std::string& line : lines) {
                Ensure(height);
                Text(kLeft + kBulletIndent, m_y, kRight, line, kBodySize, false, kBodyColour);
                m_y += height;
            }
            m_y += 12;
            break;
        }
        case ManualBlock::Note: {
            const std::vector<std::string> lines =
                WrapManualText(block.text, kTextWidth - 2 * kNoteInset, kBodySize, false);
            const int height = LineHeight(kBodySize);
            // The lines plus 30 above and below: three lines give 3 * 42 + 60 = 186.
            const int box = static_cast<int>(lines.size()) * height + 2 * 30;
            // A note is drawn in one piece, so there is no further check in the loop below.
            Ensure(std::min(box, kBottom - kTop));
            // Objects are drawn in the order they are added: the tint first, then the bar at its
            // left edge, then the text.
            m_document.AddFill(kNoteFill, {kLeft, m_y, kRight, m_y + box});
            m_document.AddFill(kHeadingColour, {kLeft, m_y, kLeft + 12, m_y + box});
            int y = m_y + 30;
            for (const std::string& line : lines) {
                Text(kLeft + kNoteInset, y, kRight - kNoteInset, line, kBodySize, false, kBodyColour);
                y += height;
            }
            m_y += box + 40;
            break;
        }
        case ManualBlock::Picture:
            PlacePicture(block);
            break;
        }
    }

    struct PictureBox
    {
        int id = 0;
        int width = 0;
        int height = 0;
        std::vector<std::string> caption;
        // Room for the picture, the gap and the caption lines of 35 each. PlacePicture moves on
        // further than this, as the white space below the caption may fall past the bottom margin.
        int Total() const { return height + 30 + static_cast<int>(caption.size()) * LineHeight(9); }
    };

    // The picture's size on the page: 110 dots per inch, at most the text width and the
    // largest picture height. Id 0 when the picture cannot be loaded.
    PictureBox Measure(const ManualBlock& block)
    {
        PictureBox box;
        const int id = m_document.AddImageFile(m_folder + block.file);
        // A file that exists but cannot be decoded still gets an id, hence the separate test for a
        // null picture.
        const PageImage* image = id ? m_document.FindImage(id) : nullptr;
        if (!image || image->picture.isNull())
            return box;
        const double pixels = image->picture.width();
        box.id = id;
        // 550 pixels become 550 / 110 * 254 = 1270; from 719 pixels on the text width of 1660 is
        // the limit.
        box.width = std::min(kTextWidth, static_cast<int>(pixels / kPictureDpi * 254));
        box.height = static_cast<int>(box.width * static_cast<double>(image->picture.height()) / pixels);
        // A picture of 600 x 900 pixels first gets 1385 x 2077 and is then cut down to 966 x 1450.
        // The width has to be computed before the height is overwritten.
        if (box.height > kMaxPictureHeight) {
            box.width = box.width * kMaxPictureHeight / box.height;
            box.height = kMaxPictureHeight;
        }
        box.caption = WrapManualText(block.text, kTextWidth, 9, false);
        return box;
    }

    void PlacePicture(const ManualBlock& block)
    {
        const PictureBox box = Measure(block);
        if (box.id == 0) {
            // The folder and the file name are joined without a separator, so the folder must
            // bring its own slash at the end. The layout goes on without the picture.
            m_result.errors.push_back("line " + std::to_string(block.line) + ": the picture " + m_folder +
                                      block.file + " cannot be read");
            return;
        }
        Ensure(box.Total());
        const int left = kLeft + (kTextWidth - box.width) / 2;
        const PageRect rect{left, m_y, left + box.width, m_y + box.height};
        m_document.PlaceImage(box.id, rect);
        // Added after the image so that the frame is drawn over its edge.
        PageObject& frame = m_document.AddObject();
        frame.kind = PageObject::Frame;
        frame.rect = rect;
        frame.colour = kRuleColour;
        m_y += box.height + 20;
        for (const std::string& line : box.caption) {
            Text(kLeft, m_y, kRight, line, 9, false, kGrey, TF::Centre);
            m_y += LineHeight(9);
        }
        m_y += 40;
    }

    PageDocument& m_document;
    const std::string& m_folder;
    const std::string& m_footer;
    const std::vector<std::pair<std::string, int>>& m_contents;
    ManualLayoutResult m_result;
    int m_page = 1;
    // The top of the next piece, in tenths of a millimetre from the top of the page.
    int m_y = kTop;
    bool m_footerOnFirst = false;
};

} // namespace

// Words are split at any white space, so runs of blanks, tabs and line breaks count as one blank.
// Each word is added to the line as long as the joined text still fits.
std::vector<std::string> WrapManualText(const std::string& text, int width, int size, bool bold)
{
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word;
    std::string line;
    while (words >> word) {
        // The first word is taken without measuring, which lets an overlong word through instead
        // of looping on it.
        if (line.empty())
            line = word;
        else if (Width(line + " " + word, size, bold) <= width)
            line += " " + word;
        else {
            lines.push_back(line);
            line = word;
        }
    }
    // An empty text gives one empty line, so callers have at least one line to place.
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    return lines;
}

namespace {
constexpr const char* kVersionMark = "{version}";
} // namespace

// The marks are looked for in the trimmed line, so an indented mark counts too. A mark without
// text, such as a lone "#", has lost its blank by then and is read as plain text.
std::vector<ManualBlock> ParseManual(const std::string& source, std::vector<std::string>* errors)
{
    std::vector<ManualBlock> blocks;
    std::istringstream in(source);
    std::string raw;
    int number = 0;
    // The block that following plain lines continue (a paragraph, bullet or note).
    ManualBlock* open = nullptr;
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        const std::string line = Trim(raw);
        // Tested on the untrimmed line: a "%" after leading blanks is text. A comment does not end
        // the open block, whereas an empty line does.
        if (StartsWith(raw, "%"))
            continue;
        if (line.empty()) {
            open = nullptr;
            continue;
        }
        // Adding may move the blocks already in the vector and leave open dangling. Each branch
        // that calls add must therefore set open again afterwards, to the new block or to null.
        auto add = [&](ManualBlock::Kind kind, std::string text) -> ManualBlock& {
            ManualBlock& b = blocks.emplace_back();
            b.kind = kind;
            b.text = std::move(text);
            b.line = number;
            return b;
        };
        if (StartsWith(line, "=:")) {
            // "{version}" is the program's version, the one the About box shows.
            std::string text = Trim(line.substr(2));
            if (const size_t at = text.find(kVersionMark); at != std::string::npos)
                text.replace(at, std::string(kVersionMark).size(), kProgramVersion);
            add(ManualBlock::Subtitle, text);
            open = nullptr;
        } else if (StartsWith(line, "= ")) {
            add(ManualBlock::Title, Trim(line.substr(2)));
            open = nullptr;
        } else if (StartsWith(line, "## ")) {
            add(ManualBlock::Section, Trim(line.substr(3)));
            open = nullptr;
        } else if (StartsWith(line, "# ")) {
            add(ManualBlock::Chapter, Trim(line.substr(2)));
            open = nullptr;
        } else if (StartsWith(line, "- ")) {
            open = &add(ManualBlock::Bullet, Trim(line.substr(2)));
        } else if (StartsWith(line, "> ")) {
            // Successive "> " lines make one box; an empty line between them starts a second one.
            if (open && open->kind == ManualBlock::Note)
                open->text += " " + Trim(line.substr(2));
            else
                open = &add(ManualBlock::Note, Trim(line.substr(2)));
        } else if (StartsWith(line, "! ")) {
            // "! main.png | The main window" gives the file "main.png" and the caption "The main
            // window". Without a bar the whole rest is the file name.
            const std::string rest = line.substr(2);
            const size_t bar = rest.find('|');
            ManualBlock& b =
                add(ManualBlock::Picture, bar == std::string::npos ? "" : Trim(rest.substr(bar + 1)));
            b.file = Trim(rest.substr(0, bar));
            open = nullptr;
        } else if (StartsWith(line, "@")) {
            // "@contents Inhalt" has its blank at 9, so the 8 characters from 1 on are the command
            // and the rest is the heading.
            const std::string command =
                line.substr(1, line.find(' ') == std::string::npos ? std::string::npos : line.find(' ') - 1);
            if (command == "contents")
                add(ManualBlock::Contents,
                    line.find(' ') == std::string::npos ? "" : Trim(line.substr(line.find(' '))));
            else if (command == "page")
                add(ManualBlock::PageBreak, "");
            else if (errors)
                errors->push_back("line " + std::to_string(number) + ": unknown command @" + command);
            open = nullptr;
        } else if (open) {
            open->text += " " + line;
        } else {
            open = &add(ManualBlock::Paragraph, line);
        }
    }
    return blocks;
}

ManualLayoutResult LayoutManual(const std::vector<ManualBlock>& blocks, const std::string& pictureFolder,
                                const std::string& footer, PageDocument& document)
{
    // The first pass finds the chapters' pages; the contents take the same room in both.
    std::vector<std::pair<std::string, int>> contents;
    // Same order and number of entries as the chapters Run records, so both passes lay out equally
    // many rows.
    for (const ManualBlock& b : blocks)
        if (b.kind == ManualBlock::Chapter)
            contents.emplace_back(b.text, 0);
    ManualLayoutResult first = Layouter(document, pictureFolder, footer, contents).Run(blocks);
    // The second run measures and reports everything anew; as the first result's errors are
    // dropped, a bad picture is listed once.
    return Layouter(document, pictureFolder, footer, first.chapters).Run(blocks);
}
