/*
 * Drives the list controls as real widgets inside a recording owner window and checks widths, row
 * order, messages and drawn pixels against fixed numbers. The fixture builds a list of the wanted
 * class in the owner, sets its viewport width and empties the message record, so a test sees what
 * its own actions cause. Clicks and keys go through Qt's event path, and what the lists post is
 * delivered when the owner's record is taken. Drawing is tested by grabbing the viewport and
 * counting pixels of colours that only the expected part can produce. Thumbnails arrive later than
 * the first drawing, so those tests draw once, wait until none is pending and draw again.
 */
#include "platform/gui/DialogTemplate.h"
#include "platform/Date.h"
#include "toolkit/LegendList.h"
#include "toolkit/CoverList.h"
#include "toolkit/OwnerDrawnList.h"
#include "toolkit/MarkupList.h"
#include "toolkit/PaletteList.h"
#include "toolkit/Palette.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

namespace {

// Make gives this id to each list it builds, and the lists' messages carry it as lParam, which is
// why it ends each expected message.
constexpr int kListId = 1006;

// Writes a picture of the widget into $FLIMO_SCREENSHOTS when that is set.
void Screenshot(QWidget* w, const QString& name)
{
    // qgetenv gives an empty array both for an unset and for an empty variable, so an ordinary run
    // leaves here without touching the disk.
    const QByteArray folder = qgetenv("FLIMO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // mkpath creates missing parent folders too and succeeds when the folder is already there, so
    // each picture can call it again.
    QDir().mkpath(QString::fromLocal8Bit(folder));
    w->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

// One message reduced to three plain numbers. The defaulted comparison lets a test compare whole
// vectors, so number, order and content of the messages are checked in one step.
struct Message
{
    unsigned message;
    // Signed, although WPARAM is unsigned: a row of -1 arrives as a huge unsigned value and turns
    // back into -1 here, so tests can write -1 in the expected message.
    intptr_t wParam;
    intptr_t lParam;
    bool operator==(const Message&) const = default;
};

// The owner of the lists: records every message it gets.
class Recorder : public MessageWindow<QWidget>
{
public:
    // Large enough for the lists, which stand at (10, 10) or below one another and reach at most
    // 560 px in width plus their frame.
    Recorder() { resize(800, 600); }

    std::vector<Message> messages;

    // Appends in arrival order and claims each message as handled, whatever its number, so a test
    // also notices messages it did not expect.
    bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT&) override
    {
        messages.push_back({message, static_cast<intptr_t>(wParam), lParam});
        return true;
    }
    // Delivers the posted events first, since a message still in the queue would otherwise turn up
    // in the next call. The exchange then leaves the record empty, so two calls in a row split the
    // messages into before and after.
    std::vector<Message> Take()
    {
        QCoreApplication::sendPostedEvents();
        return std::exchange(messages, {});
    }
    // Reads the command numbers from the low word of wParam. It goes through Take, so the other
    // messages recorded up to now are dropped as well and cannot be checked afterwards.
    std::vector<int> Commands()
    {
        std::vector<int> commands;
        for (const Message& m : Take())
            if (m.message == WM_COMMAND)
                commands.push_back(static_cast<int>(LoWord(static_cast<WPARAM>(m.wParam))));
        return commands;
    }
};

// The lists are children of the owner, so Qt deletes them with the fixture. Tests that build one
// list per case delete it themselves, which also takes it out of the owner before the next one is
// made in the same place.
class ListsTest : public ::testing::Test
{
protected:
    // A child widget becomes visible only once its parent is shown, and the simulated clicks,
    // focus and layout need visible lists.
    void SetUp() override { owner.show(); }

    // A list of the given kind in the owner, with viewport width `width` and `columns` columns.
    template <class List> List* Make(int width, int columns, int height = 300)
    {
        // The owner as parent both owns the list and receives its messages.
        auto* list = new List(&owner);
        SetControlId(list, kListId);
        for (int c = 0; c < columns; ++c)
            list->InsertColumn(c, "Spalte " + std::to_string(c + 1), kColumnLeft, 100);
        list->move(10, 10);
        // The frame takes frameWidth() on each side, so it is added twice to give the viewport the
        // asked width. With a frame of 1 px, a width of 400 makes the list 402 px wide.
        list->resize(width + 2 * list->frameWidth(), height);
        list->show();
        // The resize above can leave a posted fit request. It is handled here, before the test
        // sets its own widths, and the messages of the set-up are then thrown away.
        QCoreApplication::sendPostedEvents();
        owner.Take();
        return list;
    }

    // The widths as one vector, so a failed comparison prints all columns together.
    static std::vector<int> Widths(const OwnerDrawnList& list)
    {
        std::vector<int> widths;
        for (int c = 0; c < list.ColumnCount(); ++c)
            widths.push_back(list.ColumnWidth(c));
        return widths;
    }
    // Item data stays with its row when the list is sorted, so the data read from top to bottom
    // shows the order the rows ended in.
    static std::vector<uint32_t> DataOrder(const OwnerDrawnList& list)
    {
        std::vector<uint32_t> order;
        for (int i = 0; i < list.ItemCount(); ++i)
            order.push_back(list.ItemData(i));
        return order;
    }
    // Grabs the viewport alone: the header is not in the picture, and pixel coordinates match
    // those of ItemRect.
    static QImage Shot(OwnerDrawnList* list) { return list->viewport()->grab().toImage(); }
    // ItemRect is already in viewport coordinates while ColumnLeft is not, hence the subtraction
    // of the viewport's x. The result can be used directly on a picture from Shot.
    static QRect Cell(OwnerDrawnList* list, int item, int column)
    {
        const QRect row = list->ItemRect(item);
        return QRect(list->ColumnLeft(column) - list->viewport()->x(), row.top(), list->ColumnWidth(column),
                     row.height());
    }

    Recorder owner;
};

QImage Solid(QSize size, QColor colour)
{
    // A format without alpha keeps the fill colour exact, so pixels can be compared for equality
    // later.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A strip of 16-px icons in plain colours, for checking where icons land.
QImage ColourStrip(std::initializer_list<QColor> colours)
{
    QImage strip(16 * static_cast<int>(colours.size()), 16, QImage::Format_RGB32);
    int i = 0;
    for (const QColor& c : colours) {
        QPainter p(&strip);
        // The counter moves on with each colour, so picture n covers x from 16 * n to 16 * n + 15.
        // The painter is made anew per colour and ends with the loop body, before the strip is
        // returned.
        p.fillRect(i++ * 16, 0, 16, 16, c);
    }
    return strip;
}

// Text is drawn smoothed: its colour shows fully only in the strokes' middle.
int CountNear(const QImage& image, const QColor& colour, const QRect& area)
{
    int n = 0;
    // Clipping to the picture keeps pixelColor from being asked for points outside it. An area
    // that misses the picture becomes empty, the loops do not run and the count is 0.
    const QRect a = area.intersected(image.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Adds 1 when the three channel differences together stay below 90. For red (192, 0,
            // 0), a smoothed pixel (220, 30, 30) differs by 28 + 30 + 30 = 88 and counts, while
            // white differs by 63 + 255 + 255 = 573 and does not.
            n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                     std::abs(c.blue() - colour.blue()) <
                 90;
        }
    return n;
}

// The exact counterpart of CountNear, for filled areas, icons and lines, whose pixels carry the
// colour unmixed. A count can therefore be compared with an area in pixels.
int CountColour(const QImage& image, const QColor& colour, const QRect& area)
{
    int n = 0;
    const QRect a = area.intersected(image.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            n += image.pixelColor(x, y).rgb() == colour.rgb();
    return n;
}

// --- columns ---------------------------------------------------------------

TEST_F(ListsTest, ColumnFittingByDesignWidths)
{
    // stretch is the column that takes the spare room, or -1 to scale all columns in proportion;
    // width is that of the viewport.
    struct Case
    {
        std::vector<int> design;
        int stretch;
        int width;
        std::vector<int> expected;
    };
    // Without a stretch column each width is design * viewport / sum: 100 * 400 / 200 = 200. With
    // one, that column gets its design width plus the spare room less 2 px, 50 + 400 - 200 - 2 =
    // 248, and the others keep theirs. The truncated thirds add up to 399, one pixel less than the
    // viewport.
    const Case cases[] = {
        {{100, 50, 50}, -1, 400, {200, 100, 100}},
        {{100, 50, 50}, 1, 400, {100, 248, 50}},
        {{100, 100, 100}, -1, 400, {133, 133, 133}}, // truncated, not rounded
        {{300, 200}, -1, 400, {300, 200}},           // too wide: design widths
        {{300, 200}, 0, 400, {300, 200}},
        {{200, 200}, -1, 400, {200, 200}},
        {{1, 100}, 0, 102, {0, 100}},  // 1 + 102 - 101 - 2
        {{0, 0}, -1, 400, {100, 100}}, // no design widths: nothing changes
    };
    for (const Case& c : cases) {
        auto* list = Make<OwnerDrawnList>(c.width, static_cast<int>(c.design.size()));
        // The expected widths are worked out from this number, so a different frame or a scroll
        // bar should stop the test here and not show up as wrong column widths.
        ASSERT_EQ(list->viewport()->width(), c.width);
        list->SetDesignWidths(c.design, c.stretch);
        EXPECT_EQ(Widths(*list), c.expected) << "stretch " << c.stretch << ", width " << c.width;
        delete list;
    }
}

// Widths given in characters become pixels by the width of a zero in the list's font, plus a fixed
// allowance per column.
TEST_F(ListsTest, WidthsInCharacters)
{
    for (bool checkBoxes : {false, true}) {
        auto* list = Make<MarkupList>(100, 3);
        list->SetCheckBoxes(checkBoxes);
        list->SetWidthsInCharacters(-1, {10, 4, 0});
        // Measured over four zeros and divided as integers, so a fraction is cut off: four zeros
        // of 30 px together give a unit of 7.
        const int unit = QFontMetrics(list->ListFont().ToQFont(), list).horizontalAdvance("0000") / 4;
        // With a unit of 7 the first column is 10 * 7 + 30 = 100 px, or 120 px when it also has to
        // hold the check box. The second is 4 * 7 + 14 = 42 px, and a column of zero characters
        // still keeps its 14 px.
        EXPECT_EQ(list->DesignWidth(0), 10 * unit + 30 + (checkBoxes ? 20 : 0));
        EXPECT_EQ(list->DesignWidth(1), 4 * unit + 14);
        EXPECT_EQ(list->DesignWidth(2), 14);
        delete list;
    }
}

// Automatic fitting holds until the user sets a width by hand; from then on the user's widths win
// over both a resize and a direct call of FitColumns.
TEST_F(ListsTest, ResizeFitsUntilTheUserDragsADivider)
{
    auto* list = Make<OwnerDrawnList>(400, 3);
    list->SetDesignWidths({100, 50, 50});
    ASSERT_EQ(Widths(*list), (std::vector<int>{200, 100, 100}));

    // The size change posts a fit request; the widths follow when it is handled.
    list->resize(600 + 2 * list->frameWidth(), 300);
    // Still the widths for 400 px, because the request waits in the queue. Once it is delivered,
    // the first column becomes 100 * 600 / 200 = 300.
    EXPECT_EQ(Widths(*list), (std::vector<int>{200, 100, 100}));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Widths(*list), (std::vector<int>{300, 150, 150}));
    EXPECT_FALSE(list->UserResized());

    // Drag the divider after the first column 40 px to the left.
    QWidget* header = list->header()->viewport();
    const int y = header->height() / 2;
    // The first column covers x 0 to 299, so this press lands on its last pixel, within reach of
    // the divider. The release at 259 is 40 px further left and makes the column 300 - 40 = 260
    // wide.
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(299, y));
    QTest::mouseMove(header, QPoint(279, y));
    QTest::mouseMove(header, QPoint(259, y));
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(259, y));
    EXPECT_TRUE(list->UserResized());
    // The other two widths are taken as they come out of the drag; the test only requires that
    // they stay the same afterwards.
    const std::vector<int> dragged = Widths(*list);
    EXPECT_EQ(dragged[0], 260);

    list->resize(500 + 2 * list->frameWidth(), 300);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Widths(*list), dragged);
    list->FitColumns();
    EXPECT_EQ(Widths(*list), dragged);
}

// Changing the number of columns resets what sorting and fitting use but leaves titles and
// alignment alone, so a caller has to set sort types and design widths again after it.
TEST_F(ListsTest, ColumnCountClearsTypesAndWidths)
{
    auto* list = Make<OwnerDrawnList>(400, 0);
    list->SetColumnCount(2);
    list->SetColumn(0, "Titel", 7, kColumnLeft);
    list->SetColumn(1, "Jahr", 1, kColumnRight);
    list->SetDesignWidths({100, 50});
    list->SetColumnCount(3);
    EXPECT_EQ(list->ColumnCount(), 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(list->ColumnSortType(c), 0);
        EXPECT_EQ(list->DesignWidth(c), 0);
    }
    EXPECT_EQ(list->ColumnTitle(1), "Jahr");
    EXPECT_EQ(list->ColumnFormat(1), kColumnRight);
    // Masked because the alignment value may carry a vertical flag beside the horizontal one.
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              Qt::AlignRight);
}

// --- sorting ---------------------------------------------------------------

struct SortCase
{
    // Printed with a failure, since the cases share one loop and the sort type alone would not
    // tell them apart.
    const char* name;
    int type;
    std::vector<std::pair<std::string, uint32_t>> rows; // cell text, item data
    std::vector<uint32_t> expected;                     // item data in sorted order
};

// One small list per case: rows go in with the given text and data, the column is sorted, and the
// order of the data is compared. The data in each row also serves as the tie-break, which most
// types apply upwards and the descending types 5 and 6 downwards.
TEST_F(ListsTest, SortTypesAndTheirTies)
{
    // The date format is a setting outside the list, so it is fixed here before the date cases,
    // written day first, are read.
    SetDateFormat(0);
    // Text compares bytes, so "B" (66) comes before "a" (97). In numbers the point is skipped and
    // the comma starts the decimals: "1,5" is below "900" and "1.200" is 1200, and "1.2" ties with
    // "12". Type 9 leaves ties as they were added, 9 before 1, and type 11 leaves all rows where
    // they are.
    const SortCase cases[] = {
        {"text byte-wise", 0, {{"b", 1}, {"a", 2}, {"B", 3}}, {3, 2, 1}},
        {"text ties by data", 0, {{"x", 5}, {"x", 2}, {"a", 9}}, {9, 2, 5}},
        {"text of the plain, trimmed cell", 0, {{"<b>Zeta", 1}, {"  Beta", 2}, {"<tab>Alpha", 3}}, {3, 2, 1}},
        {"number", 1, {{"1.200", 1}, {"900", 2}, {"1,5", 3}}, {3, 2, 1}},
        {"number ties by data", 1, {{"12", 9}, {"1.2", 4}, {"-3", 6}}, {6, 4, 9}},
        {"date, none first", 2, {{"03.04.2005", 1}, {"", 2}, {"01.01.2001", 3}}, {2, 3, 1}},
        {"date ties by data", 2, {{"03.04.2005", 8}, {"03.04.2005", 1}}, {1, 8}},
        {"time", 3, {{"9:30", 1}, {"10:00", 2}, {"", 3}, {"8.15", 4}}, {3, 4, 1, 2}},
        {"month and day",
         4,
         {{"24.12.1999", 1}, {"01.01.2010", 2}, {"15.06.1980", 3}, {"14.06.2020", 4}},
         {2, 4, 3, 1}},
        {"number descending, ties by data descending",
         5,
         {{"900", 1}, {"1.200", 2}, {"5", 3}, {"5", 7}},
         {2, 1, 7, 3}},
        {"date descending, none last, ties descending",
         6,
         {{"01.01.2001", 1}, {"", 2}, {"03.04.2005", 3}, {"03.04.2005", 5}},
         {5, 3, 1, 2}},
        {"last number, then text", 7, {{"Teil 10", 1}, {"Teil 2", 2}, {"Band 2", 3}, {"x", 4}}, {4, 3, 2, 1}},
        {"last number up to 10 digits", 7, {{"a12345678901", 1}, {"b2345678900", 2}}, {2, 1}},
        {"last number descending, then text",
         8,
         {{"Teil 10", 1}, {"Teil 2", 2}, {"Band 2", 3}, {"x", 4}},
         {1, 3, 2, 4}},
        {"date and time, empty last",
         9,
         {{"03.04.2005 10:00", 1}, {"", 2}, {"03.04.2005 9:00", 3}, {"01.01.2005", 4}},
         {4, 3, 1, 2}},
        {"date and time ties stay", 9, {{"01.01.2005 8:00", 9}, {"01.01.2005 8:00", 1}}, {9, 1}},
        {"date and time descending, empty first",
         10,
         {{"03.04.2005 10:00", 1}, {"", 2}, {"03.04.2005 9:00", 3}, {"01.01.2005", 4}},
         {2, 1, 3, 4}},
        {"no comparison", 11, {{"b", 3}, {"a", 1}, {"c", 2}}, {3, 1, 2}},
    };
    for (const SortCase& c : cases) {
        auto* list = Make<MarkupList>(400, 2);
        // Without this flag the column's type is ignored and each case would sort as text.
        list->typedSorting = true;
        list->SetColumn(1, "Wert", c.type, kColumnLeft);
        for (const auto& [text, data] : c.rows) {
            // The first column stays empty and the text goes into the second, so the order can
            // only come from the column that is sorted.
            const int item = list->AddItem("", data);
            list->SetItemText(item, 1, text);
        }
        list->SortByColumn(1);
        EXPECT_EQ(DataOrder(*list), c.expected) << c.name;
        EXPECT_EQ(list->SortColumn(), 1);
        delete list;
    }
}

// Tags in front of a text must not take part in the sort. Compared raw, the tagged cells would
// come before "Action", because "<" is a smaller byte than "A"; by plain text the order is
// Abenteuer, Action, Drama, Krimi, Western.
TEST_F(ListsTest, ColouredListSortsAndCopiesTheTextBehindTabAndBold)
{
    auto* list = Make<PaletteList>(400, 1);
    const std::pair<std::string, uint32_t> rows[] = {{"<tab><b>Drama", 1},
                                                     {"Action", 2},
                                                     {"<tab>Krimi", 3},
                                                     {"<b>Western", 4},
                                                     {"<tab><b><red>Abenteuer", 5}};
    for (const auto& [text, data] : rows)
        list->AddItem(text, data);
    EXPECT_EQ(list->PlainText(0, 0), "Drama");
    EXPECT_EQ(list->PlainText(4, 0), "Abenteuer");
    list->SortByColumn(0);
    EXPECT_EQ(DataOrder(*list), (std::vector<uint32_t>{5, 2, 1, 3, 4}));
}

TEST_F(ListsTest, SortWithoutTypesOrTieBreak)
{
    auto* list = Make<MarkupList>(400, 1);
    list->SetColumn(0, "Wert", 1, kColumnLeft);
    for (auto [text, data] :
         std::vector<std::pair<std::string, uint32_t>>{{"900", 1}, {"1.200", 2}, {"900", 0}})
        list->AddItem(text, data);
    list->SortByColumn(0); // typed sorting off: text
    // As text "1.200" comes before "900", so data 2 leads; the two equal cells follow by their
    // data, 0 before 1.
    EXPECT_EQ(DataOrder(*list), (std::vector<uint32_t>{2, 0, 1}));
    // Without the tie-break equal keys keep the order they have at that moment. That is the order
    // left by the sort above, 0 then 1, and not the order of adding, 1 then 0.
    list->tieBreakByData = false;
    list->typedSorting = true;
    list->SortByColumn(0);
    EXPECT_EQ(DataOrder(*list), (std::vector<uint32_t>{0, 1, 2})); // equal "900"s keep their order
}

// Follows one list through clicks on its header: the rows, the sort state, the header's arrow and
// the selection have to change together.
TEST_F(ListsTest, HeaderClickSortsAndKeepsTheSelection)
{
    auto* list = Make<MarkupList>(400, 2);
    list->typedSorting = true;
    list->SetColumn(1, "Jahr", 1, kColumnRight);
    const char* years[] = {"1999", "2005", "1980"};
    // Gives "Film 3", "Film 2", "Film 1" with data 100, 101, 102 and years 1999, 2005, 1980, so
    // sorting by name and sorting by year lead to different orders.
    for (uint32_t i = 0; i < 3; ++i)
        list->SetItemText(list->AddItem("Film " + std::to_string(3 - i), 100 + i), 1, years[i]);
    list->SelectOnly(list->FindItemByData(101));

    QWidget* header = list->header()->viewport();
    // 20 px inside the second column, well away from the divider, where a press would start a
    // column drag and not a sort.
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(list->ColumnWidth(0) + 20, header->height() / 2));
    EXPECT_EQ(list->SortColumn(), 1);
    EXPECT_EQ(DataOrder(*list), (std::vector<uint32_t>{102, 100, 101}));
    // The selection belongs to the row and not to its position: data 101, the year 2005, was
    // selected at row 1 and is still selected at row 2.
    EXPECT_EQ(list->SelectedItems(), std::vector<int>{2});

    EXPECT_EQ(list->header()->sortIndicatorSection(), 1);
    EXPECT_FALSE(list->SortDescending());

    // A second click reverses the order, and the header's arrow with it; a third restores it.
    int sorts = 0;
    // Set after the first click, so it counts the three clicks that follow. The calls of
    // SortByColumn and SortBy in between sort without it, which the final count of 3 confirms.
    list->onHeaderSorted = [&sorts] { ++sorts; };
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(list->ColumnWidth(0) + 20, header->height() / 2));
    EXPECT_EQ(DataOrder(*list), (std::vector<uint32_t>{101, 100, 102}));
    EXPECT_TRUE(list->SortDescending());
    EXPECT_EQ(list->header()->sortIndicatorSection(), 1);
    EXPECT_EQ(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    // A refill sorted again by the same column keeps the direction.
    list->SortByColumn(1);
    EXPECT_EQ(DataOrder(*list), (std::vector<uint32_t>{101, 100, 102}));
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(list->ColumnWidth(0) + 20, header->height() / 2));
    EXPECT_EQ(DataOrder(*list), (std::vector<uint32_t>{102, 100, 101}));
    EXPECT_EQ(list->header()->sortIndicatorOrder(), Qt::AscendingOrder);

    // Another column starts ascending.
    list->SortBy(1, true);
    // The list was just sorted downwards by the other column, so an ascending result here shows
    // that the direction is not carried over to a new column.
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(20, header->height() / 2));
    EXPECT_EQ(list->SortColumn(), 0);
    EXPECT_FALSE(list->SortDescending());
    EXPECT_EQ(list->header()->sortIndicatorSection(), 0);
    EXPECT_EQ(DataOrder(*list), (std::vector<uint32_t>{102, 101, 100}));
    EXPECT_EQ(sorts, 3);
}

// A comparison set from outside replaces the byte order in text columns and in the text part of
// type 7, while rows it calls equal are still ordered by their data.
TEST_F(ListsTest, TextColumnsSortWithTheGivenComparisonBothWays)
{
    auto* list = Make<MarkupList>(400, 2);
    list->typedSorting = true;
    list->SetColumn(1, "Nummer", 7, kColumnLeft);
    const std::pair<std::string, uint32_t> rows[] = {{"b", 1}, {"A", 2}, {"c", 3}, {"a", 4}};
    for (const auto& [text, data] : rows) {
        const int item = list->AddItem(text, data);
        // Each row ends in the number 2, so type 7 has to decide by the text: rows 2 and 4 hold
        // "DVD 2", rows 1 and 3 "dvd 2".
        list->SetItemText(item, 1, text == "a" || text == "A" ? "DVD 2" : "dvd 2");
    }
    // Ignoring case: "A" and "a" are equal, and equal keys stay in data order both ways.
    list->textCompare = [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
    };
    list->SortBy(0, false);
    EXPECT_EQ(DataOrder(*list), (std::vector<uint32_t>{2, 4, 1, 3}));
    // Descending puts c and b first, but "A" and "a" stay 2 before 4: only the comparison is
    // turned round, not the tie-break.
    list->SortBy(0, true);
    EXPECT_EQ(DataOrder(*list), (std::vector<uint32_t>{3, 1, 2, 4}));
    // The number column compares its text part with the comparison too.
    list->SortBy(1, false);
    // Ignoring case, the four cells are equal and the data alone gives the order.
    EXPECT_EQ(DataOrder(*list), (std::vector<uint32_t>{1, 2, 3, 4}));
    // Back to byte order: "D" is smaller than "d", so both "DVD 2" rows move ahead and the data
    // orders each pair.
    list->textCompare = nullptr;
    list->SortBy(1, false);
    EXPECT_EQ(DataOrder(*list), (std::vector<uint32_t>{2, 4, 1, 3}));
}

// --- items -----------------------------------------------------------------

TEST_F(ListsTest, ItemsByIndexAndData)
{
    auto* list = Make<MarkupList>(400, 2);
    EXPECT_EQ(list->AddItem("a", 10), 0);
    EXPECT_EQ(list->AddItem("c", 30), 1);
    EXPECT_EQ(list->InsertItem(1, "b", 20), 1);
    // An index past the end appends, and the returned index tells where the row really went.
    EXPECT_EQ(list->InsertItem(99, "d", 20), 3);
    EXPECT_EQ(list->FindItemByData(20), 1);
    // The second argument is the row to search after, so the search skips the match at row 1 and
    // finds the next one at row 3.
    EXPECT_EQ(list->FindItemByData(20, 1), 3);
    EXPECT_EQ(list->FindItemByData(77), -1);
    EXPECT_TRUE(list->SetItemText(2, 1, "<b>Zweite"));
    // A column that does not exist is refused with false, and the valid cell beside it keeps its
    // text.
    EXPECT_FALSE(list->SetItemText(2, 5, "x"));
    EXPECT_EQ(list->ItemText(2, 1), "<b>Zweite");
    EXPECT_EQ(list->PlainText(2, 1), "Zweite");
    EXPECT_TRUE(list->DeleteItem(1));
    // Three rows are left after the deletion, so index 3 is now one past the last.
    EXPECT_FALSE(list->DeleteItem(3));
    EXPECT_EQ(DataOrder(*list), (std::vector<uint32_t>{10, 30, 20}));
    list->DeleteAllItems();
    EXPECT_EQ(list->ItemCount(), 0);
}

// What counts as plain text depends on the list class: each one removes the tags it draws by and
// leaves the rest as text.
TEST_F(ListsTest, PlainTextByListKind)
{
    struct Case
    {
        const char* cell;
        const char* list3;
        const char* cover;
    };
    // The markup list removes row tags such as <group> and turns <line> into nothing; the cover
    // list keeps both. The cover list drops <b> and <red> but not a <tab> behind them, and of a
    // cell with two lines it returns the first. A cell starting with a space and <proz> is
    // unchanged in both.
    const Case cases[] = {
        {"<group>Gruppe", "Gruppe", "<group>Gruppe"},
        {"<line>", "", "<line>"},
        {" <proz>30", " <proz>30", " <proz>30"},
        {"<b><tab><red>Rot", "Rot", "<tab>Rot"},
        {"<big><b>Titel\nRegie", "<big><b>Titel\nRegie", "Titel"},
    };
    auto* list = Make<MarkupList>(400, 1);
    auto* covers = Make<CoverList>(400, 1);
    for (const Case& c : cases) {
        list->AddItem(c.cell);
        covers->AddItem(c.cell);
        EXPECT_EQ(list->PlainText(list->ItemCount() - 1, 0), c.list3) << c.cell;
        EXPECT_EQ(covers->PlainText(covers->ItemCount() - 1, 0), c.cover) << c.cell;
    }
}

// --- messages and commands -------------------------------------------------

TEST_F(ListsTest, SelectionAndStateMessagesReachTheParent)
{
    auto* list = Make<MarkupList>(400, 2);
    for (int i = 0; i < 5; ++i)
        list->AddItem("Zeile " + std::to_string(i), i);
    // Clears whatever adding the rows may have sent.
    owner.Take();
    const intptr_t none = -1;

    list->SelectOnly(2);
    EXPECT_EQ(owner.Take(),
              (std::vector<Message>{{kMsgListSelection, 2, kListId}, {kMsgListItemState, 2, kListId}}));

    // Clicking another row: the old row is deselected first.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(4).center());
    EXPECT_EQ(owner.Take(), (std::vector<Message>{{kMsgListSelection, none, kListId},
                                                  {kMsgListItemState, 2, kListId},
                                                  {kMsgListSelection, 4, kListId},
                                                  {kMsgListItemState, 4, kListId}}));

    list->SetCheckBoxes(true);
    // A check mark uses the same state message as the selection but sends no selection message, so
    // an owner has to look at the row to learn which of the two changed.
    list->SetCheck(1, true);
    EXPECT_EQ(owner.Take(), (std::vector<Message>{{kMsgListItemState, 1, kListId}}));
    list->SetCheck(1, true); // no change, no message
    EXPECT_TRUE(owner.Take().empty());

    list->ClearSelection();
    EXPECT_EQ(owner.Take(),
              (std::vector<Message>{{kMsgListSelection, none, kListId}, {kMsgListItemState, 4, kListId}}));
}

// A change of many rows at once must not flood the owner: a thousand rows give one pair of
// messages, with -1 in the state message in place of a single row.
TEST_F(ListsTest, SelectingAllRowsIsReportedOnce)
{
    auto* list = Make<MarkupList>(400, 1);
    for (int i = 0; i < 1000; ++i)
        list->AddItem("Zeile", i);
    // Key events act on the focused widget, and the record is emptied after the focus change so
    // that only the key's messages are compared.
    list->setFocus();
    owner.Take();
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->SelectedCount(), 1000);
    EXPECT_EQ(owner.Take(),
              (std::vector<Message>{{kMsgListSelection, 0, kListId}, {kMsgListItemState, -1, kListId}}));
    list->ClearSelection();
    EXPECT_EQ(owner.Take(),
              (std::vector<Message>{{kMsgListSelection, -1, kListId}, {kMsgListItemState, -1, kListId}}));
}

TEST_F(ListsTest, TemplateStyles)
{
    auto* list = Make<PaletteList>(400, 1);
    for (int i = 0; i < 3; ++i)
        list->AddItem("Zeile", i);
    // Single selection makes the second SetSelected drop the first row, which leaves row 2 alone.
    list->ApplyListStyle(Style::LVS_REPORT | Style::LVS_SINGLESEL | Style::LVS_NOCOLUMNHEADER);
    EXPECT_TRUE(list->header()->isHidden());
    list->SetSelected(0, true);
    list->SetSelected(2, true);
    EXPECT_EQ(list->SelectedItems(), std::vector<int>{2});
    // The style is applied as a whole and not added to the previous one: flags left out are
    // switched off again. The selected row 2 survives, so selecting row 0 as well gives two rows.
    list->ApplyListStyle(Style::LVS_REPORT);
    EXPECT_FALSE(list->header()->isHidden());
    list->SetSelected(0, true);
    EXPECT_EQ(list->SelectedItems(), (std::vector<int>{0, 2}));
}

TEST_F(ListsTest, KeyAndDoubleClickCommands)
{
    auto* list = Make<MarkupList>(400, 1);
    list->AddItem("Film", 7);
    list->SelectOnly(0);
    list->setFocus();
    owner.Take();

    // As long as no command numbers are set, these keys send no command at all, even with a row
    // selected.
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(owner.Commands().empty());

    // The first number belongs to Delete, the second to Return. The Enter key of the number pad
    // shares the second, hence 32799 twice below.
    list->SetKeyCommands(32801, 32799);
    list->doubleClickCommand = 32823;
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Enter);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(0).center());
    EXPECT_EQ(owner.Commands(), (std::vector<int>{32801, 32799, 32799, 32823}));
    // Double-clicking below the rows is no command.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(50, 250));
    EXPECT_TRUE(owner.Commands().empty());
}

// A real context menu would wait for the user, so this list replaces the step that shows it: the
// entries are written down and `answer` is returned as the chosen command.
class MenuList : public MarkupList
{
public:
    using MarkupList::MarkupList;
    // Grows with each menu, so a test clears it before looking at the next one.
    QStringList shown;
    int answer = 0;

protected:
    int TrackMenu(QMenu& menu, const QPoint&) override
    {
        for (QAction* a : menu.actions())
            shown << (a->isSeparator() ? "-" : a->text());
        return answer;
    }
};

TEST_F(ListsTest, ContextMenuCommandsGoToTheTarget)
{
    // A second recorder beside the owner, to show that menu commands go to the target given with
    // the menu and not simply to the parent.
    Recorder target;
    auto* list = Make<MenuList>(400, 1);
    for (int i = 0; i < 3; ++i)
        list->AddItem("Film " + std::to_string(i), i);
    auto rightClick = [&](int item) {
        const QPoint at = list->ItemRect(item).center();
        // The event is built by hand because it needs both positions: the one in the viewport
        // finds the row, the one on the screen places the menu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &event);
    };

    rightClick(1); // no menu set
    EXPECT_TRUE(list->shown.isEmpty());

    // The outer entry is only the holder: its three children become the menu, and the one flagged
    // true appears as a separator.
    MenuItem popup{0, "Film", {{32799, "Bearbeiten"}, {0, "", {}, true}, {32801, "Löschen"}}};
    list->SetContextMenu({popup}, &target);
    list->answer = 32801;
    rightClick(2);
    EXPECT_EQ(list->shown, (QStringList{"Bearbeiten", "-", "Löschen"}));
    // A right click marks the row under the pointer, so a command sent from the menu can tell
    // which row it was opened on.
    EXPECT_EQ(list->SelectionMark(), 2);
    EXPECT_EQ(target.Commands(), std::vector<int>{32801});

    // By resource number, through the menu loader.
    ListMenus().load = [&](int id) {
        // Any other number gives an empty menu. The function refers to `popup` in this test, so it
        // may not stay installed after the test ends.
        return id == 173 ? std::vector<MenuItem>{popup} : std::vector<MenuItem>{};
    };
    list->shown.clear();
    list->answer = 32799;
    list->SetContextMenu(173, &target);
    rightClick(0);
    EXPECT_EQ(list->shown.size(), 3);
    EXPECT_EQ(target.Commands(), std::vector<int>{32799});
    // ListMenus() is shared beyond this test, and the loader above holds references to local
    // variables; it is removed before they go out of scope.
    ListMenus().load = nullptr;
}

// --- check boxes -----------------------------------------------------------

TEST_F(ListsTest, CheckBoxSquareTogglesWithoutSelecting)
{
    struct Case
    {
        const char* firstCell;
        int x; // click position, from the first cell's left
        bool toggles;
    };
    // The square sits at the left edge, and 6 and 13 px both hit it while 40 is in the text. A
    // <tab> moves it to the right with the text: 6 now misses and 26 hits. A group row has no
    // square, so the click selects it.
    const Case cases[] = {
        {"Film", 6, true},       {"Film", 13, true},      {"Film", 40, false},
        {"<tab>Film", 6, false}, {"<tab>Film", 26, true}, {"<group>Gruppe", 6, false},
    };
    for (const Case& c : cases) {
        auto* list = Make<MarkupList>(400, 2);
        list->SetCheckBoxes(true);
        list->AddItem("Erste", 1);
        list->AddItem(c.firstCell, 2);
        owner.Take();
        const QRect row = list->ItemRect(1);
        // The click goes to the second row, near its top, where this list class draws the square.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + c.x, row.top() + 6));
        EXPECT_EQ(list->Check(1), c.toggles) << c.firstCell << " at " << c.x;
        // Each click does exactly one of the two things, so the expected selection is the opposite
        // of the expected toggle.
        EXPECT_EQ(list->IsSelected(1), !c.toggles) << c.firstCell << " at " << c.x;
        if (c.toggles) {
            EXPECT_EQ(owner.Take(), (std::vector<Message>{{kMsgListItemState, 1, kListId}}));
        }
        delete list;
    }
}

TEST_F(ListsTest, CheckBoxOfList5IsCentredVertically)
{
    auto* list = Make<PaletteList>(400, 2);
    // A row taller than the square makes the difference visible: 3 px below the top lies above a
    // centred square and selects the row, 15 px is the middle and toggles it.
    list->SetRowHeight(30);
    list->SetCheckBoxes(true);
    list->AddItem("Film", 1);
    const QRect row = list->ItemRect(0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 6, row.top() + 3));
    EXPECT_FALSE(list->Check(0));
    EXPECT_TRUE(list->IsSelected(0));
    list->ClearSelection();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 6, row.top() + 15));
    EXPECT_TRUE(list->Check(0));
    // A double click is two clicks: the check box ends as it was.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 6, row.top() + 15));
    EXPECT_TRUE(list->Check(0));
    EXPECT_FALSE(list->IsSelected(0));
    list->SelectOnly(0);
    list->setFocus();
    // Space toggles the check mark of the selected row from the keyboard, here from set back to
    // clear.
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_FALSE(list->Check(0));
}

// --- drawing ---------------------------------------------------------------

TEST_F(ListsTest, RowKindsOfTheMarkupList)
{
    auto* list = Make<MarkupList>(400, 2);
    // The design widths add up to the viewport's 400 px, so each column is exactly 200 px wide and
    // the pixel positions below are known.
    list->SetDesignWidths({200, 200});
    list->AddItem("<group>Gruppe");
    list->AddItem("<line>");
    list->SetItemText(1, 1, "Text, der nicht erscheint");
    list->AddItem("<subgroup>Untergruppe");
    list->AddItem("Balken");
    list->SetItemText(3, 1, " <proz>-30");
    list->AddItem("Balken");
    list->SetItemText(4, 1, " <proz>0");
    list->AddItem("Rot");
    list->SetItemText(5, 1, "<red><b>x");
    const QImage image = Shot(list);

    // Group row: the group colours across every column.
    const QRect group = list->ItemRect(0);
    // The right end lies in the second column, which has no text, so the colour there shows that
    // the group background runs through the whole row.
    EXPECT_EQ(image.pixelColor(group.right() - 3, group.center().y()), list->groupBackground);
    EXPECT_EQ(image.pixelColor(group.left(), group.top()), list->groupBackground);

    // Line row: one line at half height, nothing else.
    const QRect line = list->ItemRect(1);
    const int mid = line.top() + line.height() / 2;
    EXPECT_EQ(image.pixelColor(line.left() + 1, mid), list->textColour);
    EXPECT_EQ(image.pixelColor(line.right(), mid), list->textColour);
    EXPECT_EQ(image.pixelColor(line.left(), mid), QColor(255, 255, 255));
    // The line starts 1 px in from the left and reaches the right edge, which makes width - 1
    // pixels. An exact total also rules out any other pixel in the text colour, such as from the
    // second cell's text.
    EXPECT_EQ(CountColour(image, list->textColour, line), line.width() - 1);

    // Sub-group row: the row's own background.
    EXPECT_EQ(image.pixelColor(list->ItemRect(2).right() - 3, list->ItemRect(2).center().y()),
              QColor(255, 255, 255));

    // " <proz>-30": a red bar 30 % of the cell (inset 3 px), 2 px short at top and bottom.
    const QRect cell = Cell(list, 3, 1).adjusted(3, 0, -3, 0);
    const QColor negative(224, 80, 80);
    // The cell is 200 px less 3 px on each side, 194 px; 194 * 30 / 100 gives 58 px. The minus
    // sign chooses the colour, the amount the length.
    const int bar = cell.width() * 30 / 100;
    EXPECT_EQ(image.pixelColor(cell.left(), cell.center().y()), negative);
    EXPECT_EQ(image.pixelColor(cell.left() + bar - 1, cell.center().y()), negative);
    EXPECT_NE(image.pixelColor(cell.left() + bar, cell.center().y()), negative);
    EXPECT_NE(image.pixelColor(cell.left(), cell.top() + 1), negative);
    EXPECT_EQ(image.pixelColor(cell.left(), cell.top() + 2), negative);
    // " <proz>0": at least 5 px.
    const QRect zero = Cell(list, 4, 1).adjusted(3, 0, -3, 0);
    // Counted along a strip one pixel high through the middle of the row, so the number is the
    // bar's length and not its area.
    EXPECT_EQ(
        CountColour(image, QColor(50, 224, 100), QRect(zero.left(), zero.center().y(), zero.width(), 1)), 5);

    // "<red><b>x": red text.
    EXPECT_GT(CountNear(image, QColor(192, 0, 0), Cell(list, 5, 1)), 0);

    Screenshot(list, "list3-row-kinds");
}

// Counts and percentages come from cell text and can be any number, so the drawing has to be
// limited by the cell and not by the value.
TEST_F(ListsTest, RepeatedIconsStayInTheirCellAndHugeBarsFillIt)
{
    auto* list = Make<MarkupList>(400, 3);
    list->SetDesignWidths({100, 100, 200});
    const QColor red(255, 0, 0);
    list->SetImageStrip(ColourStrip({QColor(0, 0, 255), red}));
    struct Case
    {
        const char* cell;
        int icons; // whole or partly drawn in the 94-px inside of the cell
    };
    // The inside is 94 px wide: five icons take 80 px and a sixth is cut after 14 px, so larger
    // counts show six. At 16 px each, 2000000000 icons would need a width beyond the range of a
    // 32-bit int.
    const Case cases[] = {{"<icon>2", 2}, {"<icon>9", 6}, {"<icon>2000000000", 6}};
    for (const Case& c : cases) {
        const int item = list->AddItem("Film");
        list->SetItemText(item, 1, c.cell);
        list->SetItemText(item, 2, "Nachbar");
        list->SetCellImage(item, 1, 1);
    }
    const int bar = list->AddItem("Balken");
    // 194 px times this percentage is also more than a 32-bit int can hold; the bar must come out
    // as full and not wrap round to a short or negative length.
    list->SetItemText(bar, 2, " <proz>30000000");
    const QImage image = Shot(list);
    for (int item = 0; item < 3; ++item) {
        SCOPED_TRACE(cases[item].cell);
        const QRect inside = Cell(list, item, 1).adjusted(3, 0, -3, 0);
        const int y = inside.center().y();
        int n = 0;
        // Looks at the second pixel of each place where an icon could start. Place 5 is at 81 px,
        // inside the 94 px; place 6 is at 97 px and must already be empty.
        for (int i = 0; i < 16; ++i)
            n += image.pixelColor(inside.left() + 16 * i + 1, y) == red ? 1 : 0;
        EXPECT_EQ(n, cases[item].icons);
        // Nothing spills over the cell's inset edge into the next column.
        EXPECT_EQ(CountColour(image, red, QRect(inside.right() + 1, inside.top(), 50, inside.height())), 0);
    }
    const QRect full = Cell(list, bar, 2).adjusted(3, 0, -3, 0);
    // In this list a full bar ends 2 px before the inset edge, so 192 of the 194 px are coloured.
    EXPECT_EQ(
        CountColour(image, QColor(50, 224, 100), QRect(full.left(), full.center().y(), full.width(), 1)),
        full.width() - 2);
}

// A narrow first column: its check box, icon and indent stay inside it and leave the
// next column's cell alone.
TEST_F(ListsTest, FirstColumnDrawsInsideItsCell)
{
    const QColor blue(0, 0, 255);
    for (bool coloured : {false, true}) {
        // Both branches meet in the base class pointer, so the same steps run for both lists; only
        // setting the icon strip differs between them.
        MarkupList* list = coloured ? Make<PaletteList>(400, 2) : Make<MarkupList>(400, 2);
        if (coloured)
            static_cast<PaletteList*>(list)->SetIconStrips(ColourStrip({blue}), QImage());
        else
            list->SetImageStrip(ColourStrip({blue}));
        list->SetCheckBoxes(true);
        // 12 px is narrower than the 16-px icon alone, so check box, icon and indent cannot fit
        // and have to be cut.
        list->SetDesignWidths({12, 388});
        const char* firstCells[] = {"Film", "<tab>Film", "<b><tab>Film"};
        for (const char* cell : firstCells) {
            const int item = list->AddItem(cell);
            list->SetItemImage(item, 0);
            list->SetItemText(item, 1, "Text");
        }
        const QImage image = Shot(list);
        for (int item = 0; item < list->ItemCount(); ++item) {
            SCOPED_TRACE(std::string(coloured ? "coloured list: " : "markup list: ") + firstCells[item]);
            ASSERT_EQ(list->ColumnWidth(0), 12);
            // Only the icon is blue, so a single blue pixel in the second column would mean that
            // it was drawn past the first.
            EXPECT_EQ(CountColour(image, blue, Cell(list, item, 1)), 0);
        }
        delete list;
    }
}

TEST_F(ListsTest, RowColoursAndSelection)
{
    auto* list = Make<MarkupList>(400, 1);
    for (int i = 0; i < 4; ++i)
        list->AddItem("Zeile");
    list->rowColours = true;
    list->SetItemColour(0, 2);
    list->SetItemColour(1, 9); // outside the table: white
    // This row has a colour of its own but is also selected below, to show that the selection
    // colour wins.
    list->SetItemColour(3, 4);
    list->SelectOnly(3);
    QImage image = Shot(list);
    // Refers to the picture by reference, so after the second Shot the same helper reads the new
    // one. The sampled point is near the top right corner, clear of the short text.
    auto at = [&](int item) {
        return image.pixelColor(list->ItemRect(item).right() - 2, list->ItemRect(item).top() + 1);
    };
    EXPECT_EQ(at(0), Palette().colourIndex[2]);
    EXPECT_EQ(at(1), QColor(255, 255, 255));
    EXPECT_EQ(at(2), QColor(255, 255, 255));
    EXPECT_EQ(at(3), list->selectionBackground);

    // The custom table takes the place of the palette for the same stored index: row 0 has index 2
    // and now gets the third custom colour.
    list->customRowColours = true;
    list->customColours = {QColor(1, 2, 3), QColor(4, 5, 6), QColor(7, 8, 9)};
    image = Shot(list);
    EXPECT_EQ(at(0), QColor(7, 8, 9));
}

TEST_F(ListsTest, DropTargetRowGetsADottedLineOnTop)
{
    auto* list = Make<MarkupList>(400, 2);
    for (int i = 0; i < 3; ++i)
        list->AddItem("Zeile");
    list->SetDropHighlight(1);
    const QImage image = Shot(list);
    const QColor dots(20, 80, 160);
    const QRect row = list->ItemRect(1);
    // The bounds stand for a dotted line without fixing its pattern: more than a third of the
    // pixels are coloured, yet clearly not all. The two checks after them look 4 px in from the
    // ends, where the line must not be drawn.
    const int n = CountColour(image, dots, QRect(row.left(), row.top(), row.width(), 1));
    EXPECT_GT(n, row.width() / 3);
    EXPECT_LT(n, row.width() - 10);
    EXPECT_NE(image.pixelColor(row.left() + 4, row.top()), dots);
    EXPECT_NE(image.pixelColor(row.right() - 4, row.top()), dots);
    EXPECT_EQ(CountColour(image, dots, list->ItemRect(0)) + CountColour(image, dots, list->ItemRect(2)), 0);
}

TEST_F(ListsTest, IconSizeFollowsTheListFont)
{
    // Sizes are in tenths of a point and the steps lie just above 9 and 10 points: 90 still gives
    // 16 px, 91 gives 20, 101 gives 24.
    const std::pair<int, int> cases[] = {{80, 16}, {90, 16}, {91, 20}, {100, 20}, {101, 24}, {140, 24}};
    for (auto [size, icon] : cases)
        EXPECT_EQ(ListIconSize(size), icon) << size;

    auto* list = Make<PaletteList>(400, 1);
    list->SetListFontSize(120);
    EXPECT_EQ(list->IconSize(), 24);
    EXPECT_EQ(list->ListFont().tenthPoints, 120);
    const QFontMetrics metrics(list->ListFont().ToQFont(), list);
    // The row has to hold the larger of the icon and the text: 24 px of icon plus 2, or the line
    // height plus 6. With a tiny font the icon decides, which the last check tests with 6 points.
    EXPECT_EQ(list->RowHeight(), std::max(26, metrics.height() + metrics.leading() + 6));
    EXPECT_GE(ListRowHeight(FontDesc{"", 60}, 24, list), 26);
}

TEST_F(ListsTest, List5ColumnColoursAndBars)
{
    auto* list = Make<PaletteList>(400, 3);
    list->SetDesignWidths({100, 100, 200});
    list->SetColumnColours(1, QColor(0, 0, 255), QColor(255, 255, 200));
    list->AddItem("Film");
    list->SetItemText(0, 1, "Text");
    list->SetItemText(0, 2, " <proz>-250");
    list->AddItem("Film");
    list->SetItemText(1, 2, " <proz>0");
    const QImage image = Shot(list);
    const QRect cell = Cell(list, 0, 1);
    EXPECT_EQ(image.pixelColor(cell.right() - 1, cell.top() + 1), QColor(255, 255, 200));
    EXPECT_GT(CountNear(image, QColor(0, 0, 255), cell), 0);
    // The neighbouring cell at the same height is still white, so the colours belong to one column
    // and do not run through the row.
    EXPECT_EQ(image.pixelColor(Cell(list, 0, 0).right() - 1, cell.top() + 1), QColor(255, 255, 255));

    // Bars: clamp(|v|, 1, 100) % of the cell, at least 5 px, in the colour index 2 / 4.
    const QRect full = Cell(list, 0, 2).adjusted(3, 0, -3, 0);
    const QRect line(full.left(), full.center().y(), full.width(), 1);
    // 250 % is cut to 100, and in this list a full bar covers the whole inset width, without the 2
    // px the markup list leaves free. A value of 0 becomes 1 % of 194 px, about 1 px, and is
    // raised to the minimum of 5.
    EXPECT_EQ(CountColour(image, Palette().colourIndex[4], line), full.width());
    const QRect small = Cell(list, 1, 2).adjusted(3, 0, -3, 0);
    EXPECT_EQ(CountColour(image, Palette().colourIndex[2],
                          QRect(small.left(), small.center().y(), small.width(), 1)),
              5);
}

TEST_F(ListsTest, ColourListSquaresAndLines)
{
    auto* list = Make<LegendList>(400, 2);
    list->colours = {QColor(0, 230, 120), QColor(255, 100, 100)};
    // The low byte of the item data is the index into `colours`: 6 * 256 + 1 = 1537 has low byte 1
    // and gives the second colour. The higher part is left for the owner's own number.
    list->AddItem("Action", (5 + 1) * 256 + 1);
    list->SetItemText(0, 1, "12");
    list->AddItem("<line>", 255);
    list->AddItem("Gesamt:", 255);
    const QImage image = Shot(list);

    const QRect row = list->ItemRect(0);
    // The square stands in a 16-px icon place centred in the row and is 2 px smaller on each side.
    // In a row 26 px high it starts (26 - 16) / 2 + 2 = 7 px below the top.
    const QRect square(row.left() + 2, row.top() + (row.height() - 16) / 2 + 2, 12, 12);
    EXPECT_EQ(image.pixelColor(square.topLeft()), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(square.center()), QColor(255, 100, 100));
    // 255 lies outside the two colours, so the row has none: the result is an invalid colour and
    // no square is drawn.
    EXPECT_EQ(list->ItemColour(2), QColor());
    EXPECT_EQ(CountColour(image, QColor(0, 0, 0), list->ItemRect(2).adjusted(0, 0, -380, 0)), 0);
    const QRect line = list->ItemRect(1);
    EXPECT_GT(CountColour(image, QColor(128, 128, 128),
                          QRect(line.left(), line.top() + line.height() / 2, line.width(), 1)),
              line.width() / 3);
}

// --- cover list ------------------------------------------------------------

TEST_F(ListsTest, ThumbnailSizes)
{
    // The longer side is brought down to 32 px and the other is rounded: 300 * 32 / 425 = 22.6
    // becomes 23. Smaller pictures are not enlarged, and a picture without width gives an invalid
    // size.
    const std::pair<QSize, QSize> sizes[] = {
        {{64, 48}, {32, 24}}, {{20, 20}, {20, 20}},   {{32, 32}, {32, 32}}, {{100, 50}, {32, 16}},
        {{48, 64}, {24, 32}}, {{300, 425}, {23, 32}}, {{0, 10}, QSize()},
    };
    for (auto [picture, thumbnail] : sizes)
        EXPECT_EQ(CoverList::ThumbnailSize(picture), thumbnail)
            << picture.width() << "x" << picture.height();
    const QRect row(0, 80, 500, 40);
    // The 32-px box starts 4 px in from the row's left and top, here at (4, 84), and the thumbnail
    // is centred in it. A height of 24 leaves 8 px, 4 of them above, so y is 88; 20 by 20 is moved
    // by 6 px both ways.
    EXPECT_EQ(CoverList::ThumbnailRect(row, {32, 24}), QRect(4, 88, 32, 24));
    EXPECT_EQ(CoverList::ThumbnailRect(row, {20, 20}), QRect(10, 90, 20, 20));
}

TEST_F(ListsTest, CoverThumbnailsAreDrawnInTheirBox)
{
    QTemporaryDir dir;
    const QString wide = dir.filePath("wide.png"), small = dir.filePath("small.png");
    const QString cover = dir.filePath("cover.jpg");
    // PNG keeps colours exact, so these two pictures can be checked by counting pixels. The JPEG
    // may change them slightly and is therefore checked by its size.
    ASSERT_TRUE(Solid({64, 48}, QColor(255, 0, 0)).save(wide));
    ASSERT_TRUE(Solid({20, 20}, QColor(0, 0, 255)).save(small));
    ASSERT_TRUE(Solid({300, 425}, QColor(0, 160, 0)).save(cover, "JPG"));

    auto* list = Make<CoverList>(500, 2);
    list->evenRow = QColor(255, 255, 255);
    list->oddRow = QColor(250, 240, 230);
    list->AddItem("<b>Breit\nRegie", 1);
    list->SetPicturePath(0, wide.toStdString());
    list->AddItem("Klein", 2);
    list->SetPicturePath(1, small.toStdString());
    list->AddItem("Cover", 3);
    list->SetPicturePath(2, cover.toStdString());
    list->AddItem("Fehlt", 4);
    list->SetPicturePath(3, dir.filePath("missing.jpg").toStdString());
    // The positions below rely on this height: the 32-px box and 4 px above and below it.
    ASSERT_EQ(list->RowHeight(), 40);

    Shot(list); // asks for the thumbnails
    // Runs the event loop until the thumbnails have arrived, and fails if that takes too long. The
    // picture has to be taken again afterwards, because the one above was drawn without them.
    QTRY_COMPARE(list->PendingThumbnails(), 0);
    const QImage image = Shot(list);

    // 64×48 → 32×24, with 4 px of row colour above and below it inside the 32-px box.
    const QRect r0 = list->ItemRect(0);
    const QRect box0(r0.left() + 4, r0.top() + 4, 32, 32);
    // Counted in the whole box and again in the middle strip: equal counts of 768 mean that no red
    // pixel lies outside the strip.
    EXPECT_EQ(CountColour(image, QColor(255, 0, 0), box0), 32 * 24);
    EXPECT_EQ(CountColour(image, QColor(255, 0, 0), QRect(box0.left(), box0.top() + 4, 32, 24)), 32 * 24);
    EXPECT_EQ(CountColour(image, list->evenRow, QRect(box0.left(), box0.top(), 32, 4)), 32 * 4);
    EXPECT_EQ(CountColour(image, list->evenRow, QRect(box0.left(), box0.top() + 28, 32, 4)), 32 * 4);

    // 20×20 stays 20×20, centred.
    const QRect r1 = list->ItemRect(1);
    const QRect box1(r1.left() + 4, r1.top() + 4, 32, 32);
    EXPECT_EQ(CountColour(image, QColor(0, 0, 255), QRect(box1.left() + 6, box1.top() + 6, 20, 20)), 400);
    EXPECT_EQ(CountColour(image, QColor(0, 0, 255), box1), 400);
    EXPECT_EQ(image.pixelColor(box1.left() + 5, box1.top() + 5), list->oddRow);

    // A JPEG cover is decoded at 23×32.
    EXPECT_EQ(list->Thumbnail(cover.toStdString()).size(), QSize(23, 32));
    // A file that cannot be read leaves the box in the row colour.
    const QRect r3 = list->ItemRect(3);
    EXPECT_EQ(CountColour(image, list->oddRow, QRect(r3.left() + 4, r3.top() + 4, 32, 32)), 32 * 32);

    // Setting the same path again reads the file again: a replaced cover shows.
    ASSERT_TRUE(Solid({64, 48}, QColor(255, 255, 0)).save(wide));
    // The path is the same as before, so the call itself has to discard the old thumbnail; the
    // list then loads it again at the next drawing.
    list->SetPicturePath(0, wide.toStdString());
    Shot(list);
    QTRY_COMPARE(list->PendingThumbnails(), 0);
    EXPECT_EQ(CountColour(Shot(list), QColor(255, 255, 0), box0), 32 * 24);
}

TEST_F(ListsTest, StarsFromTheTwoImageStrip)
{
    struct Case
    {
        const char* cell;
        int stars;
        int noRating;
        int line; // 0 first line, 1 second
    };
    // Ratings are held between 0 and 5: 7 shows five stars, and -2 is treated like 0 and shows the
    // single picture for no rating. 4294967296 is 2 to the power of 32 and would become 0 if it
    // were cut to 32 bits.
    const Case cases[] = {
        {"<stars>0", 0, 1, 0},          {"<stars>3", 3, 0, 0},  {"<stars>5", 5, 0, 0},
        {"<stars>7", 5, 0, 0},          {"<stars>-2", 0, 1, 0}, {"Titel\n<stars>2", 2, 0, 1},
        {"<stars>4294967296", 5, 0, 0}, // no wrap-around to 0
    };
    const QColor star(0, 200, 0), none(0, 0, 200);
    for (const Case& c : cases) {
        auto* list = Make<CoverList>(500, 2);
        list->SetDesignWidths({200, 300});
        list->starStrip = ColourStrip({star, none});
        list->AddItem("Film");
        list->SetItemText(0, 1, c.cell);
        const QImage image = Shot(list);
        const QRect cell = Cell(list, 0, 1);
        // The first line starts 4 px below the cell's top and the second one line height further
        // down, at least 14 px.
        const int top =
            cell.top() + 4 + c.line * std::max(14, QFontMetrics(list->ListFont().ToQFont(), list).height());
        // Six icons wide, one more than a full rating, so a star too many would be counted too.
        const QRect icons(cell.left() + 4, top, 16 * 6, 16);
        // An icon is 16 by 16, 256 pixels, so the count divided by 256 is the number of whole
        // icons.
        EXPECT_EQ(CountColour(image, star, icons), c.stars * 256) << c.cell;
        EXPECT_EQ(CountColour(image, none, icons), c.noRating * 256) << c.cell;
        // The same count within just the first places shows that the stars stand side by side from
        // the left without gaps.
        EXPECT_EQ(CountColour(image, star, QRect(cell.left() + 4, top, 16 * c.stars, 16)), c.stars * 256)
            << c.cell;
        delete list;
    }
}

// Stars in a column narrower than five of them stop at the cell's inner edge.
TEST_F(ListsTest, StarsStayInANarrowCell)
{
    const QColor star(0, 200, 0);
    for (const char* text : {"<stars>5", "Titel\n<stars>5"}) {
        SCOPED_TRACE(text);
        auto* list = Make<CoverList>(500, 3);
        // Five stars need 80 px and the column has 50, so some of them have to be cut or left out.
        list->SetDesignWidths({200, 50, 250});
        list->starStrip = ColourStrip({star, QColor(0, 0, 200)});
        list->AddItem("Film");
        list->SetItemText(0, 1, text);
        const QImage image = Shot(list);
        const QRect cell = Cell(list, 0, 1);
        ASSERT_EQ(cell.width(), 50);
        EXPECT_GT(CountColour(image, star, cell), 0);
        // Starts with the last 4 px of the cell and reaches far into the next column, so it covers
        // both the inner margin and any overflow.
        EXPECT_EQ(CountColour(image, star, QRect(cell.right() - 3, cell.top(), 300, cell.height())), 0);
        delete list;
    }
}

TEST_F(ListsTest, CaptionColoursAndSelection)
{
    auto* list = Make<CoverList>(500, 2);
    list->AddItem("<red>Rot\n<green>Grün", 1);
    list->SetItemText(0, 1, "<link>Link");
    list->AddItem("<gray>Grau", 2);
    QImage image = Shot(list);
    // Leaves out the first 40 px, the place of the thumbnail box, so that only the caption is
    // examined.
    const QRect first = Cell(list, 0, 0).adjusted(40, 0, 0, 0);
    // The row is divided by height: red must appear in the upper half and not in the lower one,
    // green in the lower. A colour tag therefore ends with its line.
    EXPECT_GT(CountNear(image, QColor(192, 0, 0), first.adjusted(0, 0, 0, -20)), 0);
    EXPECT_EQ(CountNear(image, QColor(192, 0, 0), first.adjusted(0, 20, 0, 0)), 0);
    EXPECT_GT(CountNear(image, QColor(0, 144, 32), first.adjusted(0, 18, 0, 0)), 0);
    EXPECT_GT(CountNear(image, list->linkColour, Cell(list, 0, 1)), 0);
    EXPECT_GT(CountNear(image, QColor(128, 128, 128), Cell(list, 1, 0)), 0);

    list->SelectOnly(1);
    image = Shot(list);
    EXPECT_EQ(image.pixelColor(list->ItemRect(1).right() - 2, list->ItemRect(1).top() + 1),
              list->selectionBackground);
    // On a selected row the caption gives up its own colour, so the grey counted before is gone.
    EXPECT_EQ(CountNear(image, QColor(128, 128, 128), Cell(list, 1, 0)), 0);
}

// --- pictures --------------------------------------------------------------

QImage IconStrip()
{
    // Four plain pictures, used when the program's own strip is not built in, so that the image
    // numbers in the screenshots still have something to show.
    return ColourStrip(
        {QColor(220, 60, 60), QColor(60, 140, 220), QColor(250, 200, 40), QColor(90, 180, 90)});
}

TEST_F(ListsTest, ScreenshotsOfEveryKind)
{
    // The pictures are for looking at and nothing is compared, so without a folder the test is
    // reported as skipped and not as passed.
    if (qEnvironmentVariableIsEmpty("FLIMO_SCREENSHOTS"))
        GTEST_SKIP() << "FLIMO_SCREENSHOTS not set";

    // The program's own pictures where they are built in.
    const QImage icons = LoadPicture("149").isNull() ? IconStrip() : LoadPicture("149");
    // Fills the markup list and the list derived from it with the same rows, so that their two
    // pictures can be laid side by side.
    auto fill = [&](MarkupList* list, const char* barCell) {
        list->SetCheckBoxes(true);
        list->checkBoxStrip = LoadPicture("checkbox");
        list->SetImageStrip(icons);
        list->SetColumn(0, "Name", 0, kColumnLeft);
        list->SetColumn(1, "Anzahl", 1, kColumnRight);
        list->SetColumn(2, "Anteil", 0, kColumnLeft);
        list->SetWidthsInCharacters(0, {20, 6, 12});
        list->AddItem("<group>Genres", 0, 0);
        const char* names[] = {"Action", "<b>Drama", "<tab>Komödie", "<red>Horror", "<green>Western"};
        for (int i = 0; i < 5; ++i) {
            const int item = list->AddItem(names[i], i, i % 4);
            list->SetItemText(item, 1, std::to_string(10 * (i + 1)));
            // The fourth row gets -25 and the others 15, 30, 45 and 75, so the picture shows bars
            // of both signs.
            list->SetItemText(item, 2, std::string(barCell) + std::to_string(i == 3 ? -25 : 15 * (i + 1)));
            list->SetCheck(item, i % 2 == 0);
        }
        list->AddItem("<line>");
        list->AddItem("<subgroup>Weitere");
        const int item = list->AddItem("Sterne");
        list->SetItemText(item, 2, "<icon>3");
        list->SetCellImage(item, 2, 2);
        // Row 0 is the group heading, so row 2 is "<b>Drama": the picture shows bold text on the
        // selection colour.
        list->SelectOnly(2);
    };

    auto* list3 = Make<MarkupList>(420, 3, 260);
    fill(list3, " <proz>");
    Screenshot(list3, "list3");

    auto* list5 = Make<PaletteList>(420, 3, 260);
    list5->SetIconStrips(icons, LoadPicture("148"));
    list5->SetColumnColours(1, QColor(0, 51, 153), QColor(245, 245, 235));
    fill(list5, " <proz>");
    list5->move(10, 300);
    Screenshot(list5, "list5");

    auto* colours = Make<LegendList>(300, 2, 200);
    colours->colours = {QColor(0, 230, 120), QColor(255, 100, 100), QColor(0, 120, 240), QColor(224, 0, 224)};
    const char* genres[] = {"Action", "Drama", "Komödie", "Horror"};
    // The low byte i picks the colour, and the counts 4, 3, 2 and 1 add up to the 10 in the total
    // row.
    for (int i = 0; i < 4; ++i)
        colours->SetItemText(colours->AddItem(genres[i], (i + 1) * 256 + i), 1, std::to_string(4 - i));
    colours->AddItem("<line>", 255);
    colours->SetItemText(colours->AddItem("Gesamt:", 255), 1, "10");
    colours->SetDesignWidths({200, 80}, 0);
    Screenshot(colours, "colour-list");

    // Deletes its files when the test ends, so it has to live until the thumbnails have been read
    // from them.
    QTemporaryDir dir;
    auto* covers = Make<CoverList>(560, 3, 300);
    covers->starStrip = LoadPicture("stars");
    covers->SetColumn(0, "Titel & Regie", 0, kColumnLeft);
    covers->SetColumn(1, "Jahr", 1, kColumnRight);
    covers->SetColumn(2, "Bewertung", 0, kColumnLeft);
    covers->SetDesignWidths({300, 80, 120}, 0);
    const QColor tints[] = {QColor(180, 40, 40), QColor(40, 90, 160), QColor(60, 140, 60)};
    const char* titles[] = {"<b>Der dritte Mann\nCarol Reed", "<b>Metropolis\nFritz Lang",
                            "<b>M – Eine Stadt sucht einen Mörder\nFritz Lang",
                            "<b>Ohne Cover\n<gray>unbekannt", "<link>Nosferatu"};
    for (int i = 0; i < 5; ++i) {
        const int item = covers->AddItem(titles[i], i);
        covers->SetItemText(item, 1, std::to_string(1920 + 9 * i));
        // Gives 6, 5, 4, 0 and 2 stars, which includes a value above the limit and the picture for
        // no rating.
        covers->SetItemText(item, 2, "<stars>" + std::to_string(i == 3 ? 0 : 6 - i));
        // The fourth row stays without a picture path, so the screenshot also shows an empty box.
        if (i == 3)
            continue;
        QImage picture(i == 1 ? QSize(64, 48) : QSize(300, 425), QImage::Format_RGB32);
        picture.fill(tints[i % 3]);
        // The unnamed painter ends with this statement and releases the picture before it is
        // saved.
        QPainter(&picture).fillRect(picture.rect().adjusted(4, 4, -4, -picture.height() / 2),
                                    QColor(240, 230, 200));
        const QString path = dir.filePath(QString("cover%1.jpg").arg(i));
        picture.save(path, "JPG");
        covers->SetPicturePath(item, path.toStdString());
    }
    covers->SelectOnly(1);
    // The first drawing requests the thumbnails; without it and the wait after it the saved
    // picture could have empty boxes.
    Shot(covers);
    QTRY_COMPARE(covers->PendingThumbnails(), 0);
    Screenshot(covers, "cover-list");
}

} // namespace
