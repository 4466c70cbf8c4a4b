#include "toolkit/OwnerDrawnList.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Rows appended with only the cell they are sorted by get their other cells from the
// list's cell source when one of them is first read, once.
TEST(ListLazyCells, OtherCellsBuiltWhenFirstRead)
{
    OwnerDrawnList list;
    for (int c = 0; c < 3; ++c)
        list.InsertColumn(c, "Spalte " + std::to_string(c));
    int built = 0;
    list.cellSource = [&built](uint32_t id) {
        ++built;
        const std::string n = std::to_string(id);
        return std::vector<std::string>{"a" + n, "b" + n, "c" + n};
    };
    std::vector<ListItem> rows;
    for (uint32_t id : {3u, 1u, 2u}) {
        ListItem row;
        row.cells = {"", "b" + std::to_string(id)};
        row.onlyColumn = 1;
        row.data = id;
        rows.push_back(row);
    }
    list.AppendItems(rows);
    ASSERT_EQ(list.ItemCount(), 3);

    // Sorting by the column that is there builds nothing.
    list.SortByColumn(1);
    EXPECT_EQ(built, 0);
    EXPECT_EQ(list.ItemData(0), 1u);
    EXPECT_EQ(list.ItemText(0, 1), "b1");
    EXPECT_EQ(built, 0);

    // Another column builds the row's cells, once.
    EXPECT_EQ(list.ItemText(0, 2), "c1");
    EXPECT_EQ(list.ItemText(0, 0), "a1");
    EXPECT_EQ(built, 1);

    // Setting a cell of a row not yet built keeps the others.
    EXPECT_TRUE(list.SetItemText(1, 0, "neu"));
    EXPECT_EQ(list.ItemText(1, 0), "neu");
    EXPECT_EQ(list.ItemText(1, 2), "c2");
    EXPECT_EQ(built, 2);

    // A column inserted before the present cell moves it along.
    list.InsertColumn(0, "Vorne");
    EXPECT_EQ(list.ItemText(2, 2), "b3");
    EXPECT_EQ(built, 2);
}

// Without a cell source a row keeps its one cell, given in onlyCell or in cells, in its
// column when another column is read or set.
TEST(ListLazyCells, WithoutSourceTheOneCellStays)
{
    OwnerDrawnList list;
    for (int c = 0; c < 3; ++c)
        list.InsertColumn(c, "Spalte " + std::to_string(c));
    ListItem inOnlyCell, inCells;
    inOnlyCell.onlyColumn = inCells.onlyColumn = 2;
    inOnlyCell.onlyCell = "x";
    inCells.cells = {"", "", "y"};
    list.AppendItems({inOnlyCell, inCells});
    EXPECT_EQ(list.ItemText(0, 2), "x");
    EXPECT_EQ(list.ItemText(1, 2), "y");
    EXPECT_EQ(list.ItemText(0, 0), "");
    EXPECT_EQ(list.ItemText(0, 2), "x");
    EXPECT_TRUE(list.SetItemText(1, 1, "neu"));
    EXPECT_EQ(list.ItemText(1, 1), "neu");
    EXPECT_EQ(list.ItemText(1, 2), "y");
}

} // namespace
