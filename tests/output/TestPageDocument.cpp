/*
 * Checks the page model and the report model that lays itself out into it. A document is one flat
 * list of objects placed in tenths of a millimetre, with page breaks as list entries, so the tests
 * address pages through object indexes. Text is measured from font widths, wrapped and stored, and
 * RenderPage scales a page to the painter's target. Report rows are tab-separated cells with
 * leading tags, which PrintReport turns into text and line objects. Tests build fresh documents,
 * but image ids carry on from one document to the next.
 */
#include "output/PageDocument.h"
#include "output/Report.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

TEST(PageDocument, FontMetricsAndWidths)
{
    const struct
    {
        // Size 1 gives 5 for both values, more than a tenth of the 24 and 42 of size 10, so tiny
        // sizes do not shrink in proportion.
        int size, charWidth, lineHeight;
    } metrics[] = {{10, 24, 42}, {12, 29, 49}, {7, 17, 28}, {1, 5, 5}};
    for (const auto& m : metrics) {
        const FontMetricsResult r = FontMetrics(m.size);
        EXPECT_EQ(r.charWidth, m.charWidth) << m.size;
        EXPECT_EQ(r.lineHeight, m.lineHeight) << m.size;
    }
    // Widths are in thousandths of the font size. The umlaut and Cyrillic rows come to 500 per
    // character, not per byte: "Жж" is four bytes of UTF-8 but counts as 2 x 500.
    const struct
    {
        bool bold;
        const char* text;
        int width;
    } widths[] = {{false, "ABCDE", 3445}, {false, " !\"#", 278 + 278 + 355 + 556},
                  {true, "ABCDE", 3555},  {false, "zZ", 500 + 611},
                  {false, "äöü{", 2000},  {false, "Жж", 1000},
                  {false, "", 0}};
    for (const auto& w : widths)
        EXPECT_EQ(TextWidth(w.bold, w.text), w.width) << w.text;
}

TEST(PageDocument, PagesAndObjects)
{
    PageDocument d;
    EXPECT_EQ(d.PageCount(), 1);
    d.AddText({0, 0, 100, 100}, "", 0, 10, false);
    EXPECT_TRUE(d.objects.empty()); // empty texts are never stored
    d.AddText({0, 0, 100, 100}, "a\r\nb", 0, 10, false);
    EXPECT_EQ(d.objects.back().text, "a\nb");
    d.AddPageBreak();
    d.AddFrame({0, 0, 10, 10});
    d.AddPageBreak();
    EXPECT_EQ(d.PageCount(), 3);
    // The list is text, break, frame, break, at indexes 0 to 3. A page starts just after its
    // break, so the empty third page gives 4, one past the last object.
    EXPECT_EQ(d.FirstObjectOfPage(0), 0u);
    EXPECT_EQ(d.FirstObjectOfPage(1), 2u);
    EXPECT_EQ(d.FirstObjectOfPage(2), 4u);
    d.Clear();
    EXPECT_TRUE(d.objects.empty());
    EXPECT_EQ(d.width, 2100);
    EXPECT_EQ(d.height, 2970);
}

TEST(PageDocument, ImagesAreSharedByPath)
{
    TempFolder folder;
    const std::string path = folder.path() + "Cover.png";
    QImage(10, 10, QImage::Format_RGB32).save(QString::fromStdString(path));
    PageDocument d;
    const int id = d.AddImageFile(path);
    EXPECT_GT(id, 0);
    EXPECT_EQ(d.AddImageFile(path), id);
    // A file that cannot be loaded gives 0 and leaves no entry in images, so 0 can never be a real
    // id.
    EXPECT_EQ(d.AddImageFile(folder.path() + "missing.png"), 0);
    EXPECT_EQ(d.images.size(), 1u);
    PageDocument other;
    EXPECT_GT(other.AddImageFile(path), id); // ids count on over the whole run
}

TEST(PageDocument, MeasureAndWrap)
{
    PageRect r{100, 0, 0, 0};
    // Two lines of 42 make the height of 84. The right edge follows the widest line, counted from
    // the left edge already set in the rectangle: 100 + 121 = 221.
    EXPECT_EQ(MeasureTextBlock("ABCDE\nA", r, 10, false), 84);
    EXPECT_EQ(r.right, 100 + static_cast<int>(3.445 * 10 * 3.5278));
    std::vector<std::string> lines;
    // "aaaa" is 4 x 556 = 2224 thousandths: at 10 points 78.7 tenths of a millimetre.
    EXPECT_EQ(WrapText("aaaa aaaa aaaa", lines, 170, 10), 2);
    // Two words and a space are 2224 + 278 + 2224 = 4726 thousandths, about 167 at 10 points,
    // which fits into 170; a third word would need about 255.
    EXPECT_EQ(lines[0], "aaaa aaaa");
    // An empty line between two others keeps its place, and empty text still counts as one line.
    EXPECT_EQ(WrapText("aaaa\n\naaaa", lines, 1000, 10), 3);
    EXPECT_EQ(WrapText("", lines, 1000, 10), 1);
}

TEST(PageDocument, PrintLinesBreaksAtTheBottomMargin)
{
    PageDocument d;
    std::vector<std::string> lines(100, "Zeile");
    d.PrintLines(lines, false, 10, 10, 10, 10);
    // (2970 - 200) / 45 = 61 lines per page.
    EXPECT_EQ(d.PageCount(), 2);
    // Objects 0 to 60 are the lines of the first page and 61 is the break itself, so the second
    // page starts at 62.
    EXPECT_EQ(d.FirstObjectOfPage(1), 62u);
    EXPECT_EQ(d.objects[0].rect.top, 100);
    EXPECT_EQ(d.objects[62].rect.top, 100);
    EXPECT_EQ(d.objects[0].fontSize, 11);
}

TEST(PageDocument, ScreenOnlyObjectsShowLightGrey)
{
    PageDocument d;
    d.frameColour = 0xFFFFFF;
    d.AddFill(kScreenOnlyColour, {0, 0, 2100, 2970});
    QImage image(210, 297, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block destroys the painter, which ends painting before the pixels are read.
        QPainter painter(&image);
        d.RenderPage(0, painter, 0, 0, 210, 297);
    }
    EXPECT_EQ(image.pixelColor(100, 100), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_DOUBLE_EQ(d.scale, 0.1);
}

TEST(ReportModel, CellTags)
{
    // Tags are removed wherever they stand, even after the text. Red wins when red and blue are
    // both given, and a heading cancels small. Colours keep red in the lowest byte, so 0x0000C0 is
    // a red.
    const struct
    {
        const char* cell;
        bool heading, small, bold;
        Colour colour;
        const char* text;
    } cases[] = {
        {"<b>Matrix", false, false, true, 0, "Matrix"},
        {"<red><blue>x", false, false, false, 0x0000C0, "x"},
        {"x<blue>", false, false, false, 0x993300, "x"},
        {"<h1><small>Kopf", true, false, false, 0, "Kopf"},
        {"<small><gray>klein", false, true, false, 0x464646, "klein"},
        {"<ltgray>a", false, false, false, 0x7F7F7F, "a"},
    };
    for (const auto& c : cases) {
        const ReportCell cell = ParseReportCell(c.cell);
        EXPECT_EQ(cell.heading, c.heading) << c.cell;
        EXPECT_EQ(cell.small, c.small) << c.cell;
        EXPECT_EQ(cell.bold, c.bold) << c.cell;
        // A 0 in the table means that no colour was set, so the cell's colour is read only when
        // hasColour is true.
        EXPECT_EQ(cell.hasColour ? cell.colour : 0u, c.colour) << c.cell;
        EXPECT_EQ(cell.text, c.text) << c.cell;
    }
    const ReportCell bar = ParseReportCell("<prozent>-25");
    EXPECT_TRUE(bar.percent);
    EXPECT_EQ(bar.percentValue, -25);
    // Data text is shown as written, its tags are no tags.
    const ReportCell data = ParseReportCell("<b>" + ReportEscape("<red>Titel\tmit Tab"));
    EXPECT_TRUE(data.bold);
    EXPECT_FALSE(data.hasColour);
    EXPECT_EQ(data.text, "<red>Titel mit Tab");
}

TEST(ReportModel, PrintLayout)
{
    ReportModel report;
    report.AddRow("Titel:\t<b>Matrix");
    report.AddRow("<line>");
    PageDocument d;
    report.PrintReport(false, 10, 10, 10, 10, d);
    EXPECT_EQ(report.printSize, 100); // fits at the base size
    const ReportMetrics m = ReportModel::PrintMetrics(100);
    // A line row takes up just the spacing, as it has no text to make it higher.
    EXPECT_EQ(report.rowHeights[1], m.spacing);
    ASSERT_EQ(d.objects.size(), 3u);
    EXPECT_EQ(d.objects[0].text, "Titel:");
    EXPECT_EQ(d.objects[1].text, "Matrix");
    EXPECT_TRUE(d.objects[1].bold);
    EXPECT_EQ(d.objects[1].rect.left, 100 + report.columnWidths[0]);
    EXPECT_EQ(d.objects[2].kind, PageObject::Line);
    EXPECT_EQ(d.objects[2].colour, 0x464646u);
}

TEST(ReportModel, FontSizeSearchAndPageBreaks)
{
    // Many wide columns need smaller type, in steps of a point; never below 7 points.
    const struct
    {
        int columns, cellLength;
        // Sizes are in tenths of a point, so 70 is the 7 point floor: thirty columns get the same
        // size as twelve.
        int expectedSize;
    } cases[] = {{8, 5, 100}, {8, 60, 90}, {10, 60, 80}, {12, 60, 70}, {30, 60, 70}};
    for (const auto& c : cases) {
        ReportModel report;
        std::string row;
        for (int i = 0; i < c.columns; ++i)
            row += (i ? "\t" : "") + std::string(static_cast<size_t>(c.cellLength), 'x');
        report.AddRow(row);
        PageDocument d;
        report.PrintReport(false, 10, 10, 10, 10, d);
        EXPECT_EQ(report.printSize, c.expectedSize) << c.cellLength;
    }
    ReportModel tall;
    for (int i = 0; i < 200; ++i)
        tall.AddRow(i % 10 == 0 ? "<h1>Kopf" : "Zeile\t" + std::to_string(i));
    PageDocument d;
    tall.PrintReport(false, 10, 10, 10, 10, d);
    EXPECT_GT(d.PageCount(), 2);
    // A break never falls inside a row: every page starts at the top margin.
    for (int page = 0; page < d.PageCount(); ++page)
        EXPECT_EQ(d.objects[d.FirstObjectOfPage(page)].rect.top, 100) << page;
}

TEST(ReportModel, AppendTextWrapsTheLastCell)
{
    ReportModel report;
    report.AppendText("kurz\nLabel:\t<small><gray>eins zwei drei vier fuenf sechs", 20, 20);
    ASSERT_GE(report.rows.size(), 3u);
    EXPECT_EQ(report.rows[0], "kurz");
    EXPECT_EQ(report.rows[1].rfind("Label:\t<small><gray>eins", 0), 0u);
    // Continuation rows start with an empty first cell, so the text stays in its column, and they
    // repeat the tags because these apply to one cell only.
    EXPECT_EQ(report.rows[2].rfind("\t<small><gray>", 0), 0u);
    ReportModel word;
    word.AppendText(std::string(50, 'w'), 20, 20); // a word longer than the limit is cut
    for (const std::string& row : word.rows)
        EXPECT_LE(row.size(), 20u);
}
