#pragma once

#include "platform/gui/DrawSurface.h"
#include "platform/gui/WindowMessage.h"
#include "texts/Menu.h"

#include <cstdint>
#include <functional>
#include <QImage>
#include <QPointer>
#include <QTreeView>
#include <string>
#include <vector>

class QMenu;
class QItemSelection;
class OwnerDrawnListModel;

// Column alignment, as the list view's column format.
enum ListColumnFormat : int
{
    kColumnLeft = 0,
    kColumnRight = 1,
    kColumnCentre = 2,
};

// The list posts itself a fit request after a size change, under the number of the
// parent-background request (a list is never a parent); wParam = width | height << 16.
constexpr unsigned kMsgFitColumns = kMsgParentBackground;

// One row of a list: its cells as markup, its 32-bit item data (a film id, ...), images,
// check state and colour index.
struct ListItem
{
    std::vector<std::string> cells;
    std::vector<int> cellImages; // per cell, -1: the item's image
    uint32_t data = 0;
    int image = -1;
    int colourIndex = -1; // row tint when the list has row colours
    bool checked = false;
    std::string picture; // cover list: picture file, empty for none
    // >= 0: the row holds only this column's cell so far (the one it is sorted by), in
    // onlyCell, and no cells; the others come from the list's cellSource when a cell is first
    // read. A row appended with that cell in cells has it moved to onlyCell.
    int onlyColumn = -1;
    std::string onlyCell;
};

// Menus of the lists: loaded by resource number, and optionally updated by the frame. Hooks
// because the menu resources and the command states belong to the shell, above the toolkit.
struct ListMenuHooks
{
    std::function<std::vector<MenuItem>(int menuId)> load;
    std::function<void(QMenu& menu)> frameUpdate;
};
ListMenuHooks& ListMenus();

// Compares two trimmed plain cell texts by a column sort type (0 to 10, see the sort types
// of the list); negative, 0 or positive. Ties are left to the caller.
int CompareByType(int sortType, const std::string& a, const std::string& b);

// Compares two texts of a text column; negative, 0 or positive.
using TextCompare = std::function<int(const std::string& a, const std::string& b)>;

// How rows are sorted: by a sort type, reversed or not, equal keys by their item data (as
// the sort type ties them) or by position, texts by textCompare when set.
struct RowSort
{
    int sortType = 0;
    bool descending = false;
    bool tieBreakByData = true;
    TextCompare textCompare;
};

// The order of rows with these keys (trimmed plain cell texts) and item data as a list
// sorts them: order[i] is the row that comes i-th.
std::vector<int> RowOrder(const std::vector<std::string>& keys, const std::vector<uint32_t>& data,
                          const RowSort& sort);

// Report-style list: columns with sort types and design widths, automatic fitting until the
// user drags a divider, sorting by header click, context menu, Delete and Enter commands,
// and messages 1126 (selection) and 1127 (item state) posted to the parent. Only the rows in
// view are painted; descendants draw a row in DrawRow. A column bar follows the list through
// its header (widths, titles' alignment, horizontal scrolling).
class OwnerDrawnList : public MessageWindow<QTreeView>
{
public:
    explicit OwnerDrawnList(QWidget* parent = nullptr);
    ~OwnerDrawnList() override;

    // Messages to the parent (posted), lParam = the control id: 1126 when a row's selected
    // state changes, wParam = the row when it became selected, else -1; 1127 for every change
    // of a row's state (check box included), wParam = the row. A change of more than 256 rows
    // at once (select all) is reported by one 1126 (first newly selected row, or -1) and one
    // 1127 with -1.

    // The list view styles of a dialog template: single selection, no column header.
    void ApplyListStyle(uint32_t style);

    // Columns.
    int ColumnCount() const;
    void SetColumnCount(int n); // sort types and design widths are cleared
    int InsertColumn(int index, const std::string& title, int format = kColumnLeft, int width = 100);
    void SetColumn(int index, const std::string& title, int sortType, int format);
    void SetColumnByString(int index, int stringNumber, int sortType, int format);
    void ReloadColumnTitles();
    std::string ColumnTitle(int index) const;
    int ColumnFormat(int index) const;
    int ColumnSortType(int index) const;
    int ColumnWidth(int index) const;
    void SetColumnWidth(int index, int width);
    // Left edge of the column relative to the list's own left edge, after horizontal scrolling.
    int ColumnLeft(int index) const;
    void SetDesignWidths(const std::vector<int>& widths, int stretchColumn = -1);
    int DesignWidth(int index) const;
    int StretchColumn() const { return m_stretchColumn; }
    void SetWidthsInCharacters(int stretchColumn, const std::vector<int>& counts);
    void FitToTitles();
    void FitColumns();
    bool UserResized() const { return m_userResized; }
    void SetUserResized(bool resized) { m_userResized = resized; }

    // Items. An index past the end appends; returns the new item's index or -1.
    int ItemCount() const;
    int InsertItem(int index, const std::string& text, uint32_t data = 0, int image = -1);
    int AddItem(const std::string& text, uint32_t data = 0, int image = -1);
    // Appends whole rows (cells, data, picture, ...) at once; for filling large lists.
    void AppendItems(std::vector<ListItem> rows);
    // The cells of a row appended with ListItem::onlyColumn set, from its item data, built
    // when one of its other cells is first read (painted, exported, sorted by).
    std::function<std::vector<std::string>(uint32_t data)> cellSource;
    bool DeleteItem(int item);
    void DeleteAllItems();
    bool SetItemText(int item, int column, const std::string& text);
    std::string ItemText(int item, int column) const;
    virtual std::string PlainText(int item, int column) const;
    uint32_t ItemData(int item) const;
    bool SetItemData(int item, uint32_t data);
    int FindItemByData(uint32_t data, int after = -1) const;
    int ItemImage(int item) const;
    bool SetItemImage(int item, int image);
    bool SetCellImage(int item, int column, int image);
    const ListItem* Item(int item) const;
    // Stops painting while a list is filled; switching it on repaints.
    void SetRedraw(bool on);

    // Selection, check boxes, scrolling.
    void SetSingleSelection(bool single);
    bool IsSelected(int item) const;
    void SetSelected(int item, bool selected);
    void SelectOnly(int item);
    void ClearSelection();
    std::vector<int> SelectedItems() const;
    int SelectedCount() const;
    int FirstSelected() const; // -1 when none
    int SelectionMark() const;
    void SetSelectionMark(int item);
    void SetCheckBoxes(bool on);
    bool HasCheckBoxes() const { return m_checkBoxes; }
    bool Check(int item) const;
    void SetCheck(int item, bool checked);
    void EnsureVisible(int item);
    // Rows in the coordinates of the rows' area (the viewport, below the header).
    int ItemAt(const QPoint& pos) const; // -1 when no row is there
    QRect ItemRect(int item) const;      // the row across all columns
    int RowHeight() const { return m_rowHeight; }
    void SetRowHeight(int height);
    void SetDropHighlight(int item);

    // Sorting. A click on a column header sorts by that column ascending; a click on the
    // sorted column reverses its order. The header marks the sorted column and its direction.
    // SortByColumn keeps the direction when the column stays, and starts ascending otherwise.
    void SortByColumn(int column);
    void SortBy(int column, bool descending);
    int SortColumn() const { return m_sortColumn; }
    bool SortDescending() const { return m_sortDescending; }
    bool typedSorting = false;
    bool tieBreakByData = true;
    // Compares the texts of columns sorted as text (sort type 0, and the text part of types
    // 7 and 8); unset: byte by byte.
    TextCompare textCompare;
    // Called after a header click sorted the list.
    std::function<void()> onHeaderSorted;

    // Commands and menus.
    void SetKeyCommands(int deleteCommand, int enterCommand);
    int doubleClickCommand = 0; // posted to the parent on a double click on a row
    void SetContextMenu(int menuId, QWidget* commandTarget, bool frameUpdatesMenu = false);
    void SetContextMenu(std::vector<MenuItem> menu, QWidget* commandTarget);

    // The list's font, in the control's unit; descendants draw with it.
    const FontDesc& ListFont() const { return m_font; }
    void SetListFont(const FontDesc& font);

    // Width of a cell text for sizing a column.
    virtual int CellTextWidth(const std::string& text, int column) const;

    bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    // Geometry and state of one row while it is painted.
    struct RowPaint
    {
        int item;
        QRect rect;               // first column's left to last column's right
        std::vector<QRect> cells; // one per column
        bool selected;
        bool enabled;
    };
    virtual void DrawRow(DrawSurface& surface, const RowPaint& row) const;
    // Runs a menu at a global position and returns the chosen command (0 none).
    virtual int TrackMenu(QMenu& menu, const QPoint& globalPos);
    // Square of the check box in the first cell, in the rows' area.
    virtual QRect CheckBoxRect(int item) const;
    int DropHighlight() const { return m_dropHighlight; }
    ListItem* MutableItem(int item);

    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
    int sizeHintForColumn(int column) const override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Builds the cells of a row that holds only one so far (ListItem::onlyColumn).
    void CompleteCells(int item) const;
    void ApplyWidth(int column, int width);
    void SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void PostItemState(int item, bool selectedNow, bool selectionChanged);
    bool ToggleCheckAt(const QPoint& pos);

    static constexpr long long kManyRows = 256;

    OwnerDrawnListModel* m_model;
    FontDesc m_font;
    int m_stretchColumn = -1;
    int m_sortColumn = 0;
    bool m_sortDescending = false;
    bool m_userResized = false;
    bool m_settingWidths = false;
    bool m_headerPressed = false;
    bool m_checkBoxes = false;
    int m_rowHeight = 18;
    int m_dropHighlight = -1;
    int m_deleteCommand = 0;
    int m_enterCommand = 0;
    int m_menuId = 0;
    std::vector<MenuItem> m_menu;
    bool m_frameUpdatesMenu = false;
    QPointer<QWidget> m_commandTarget;
};
