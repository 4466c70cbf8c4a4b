/*
 * Implements a multi-column list on top of QTreeView: a flat table model holds the rows and column
 * properties, while the control sets the column widths, paints the rows, sorts them and posts
 * messages. Callers change rows through the control, which checks indexes and passes the change to
 * the model, so that the view is told. Sorting reads one trimmed key per row, lets RowOrder
 * compute a permutation and has the model apply it. Selection, check, key and menu actions end as
 * messages posted to the parent or to a chosen target. Rows may be appended with a single cell and
 * get their other cells when one of these is first read or written.
 */
#include "toolkit/OwnerDrawnList.h"

#include "platform/gui/DialogTemplate.h"
#include "platform/TextOrder.h"
#include "platform/Date.h"
#include "texts/Texts.h"
#include "toolkit/Palette.h"
#include "toolkit/CommandAction.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <QAbstractTableModel>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <set>

// ---------------------------------------------------------------------------
// The model: the rows and column titles of one list. The control keeps all other
// column properties; the view only asks for counts, titles and plain texts.

class OwnerDrawnListModel : public QAbstractTableModel
{
public:
    // A stringNumber of 0 marks a title given as plain text, which ReloadColumnTitles leaves
    // alone. The sortType picks a case in CompareByType. When designWidth is 0 in all columns,
    // FitColumns does nothing.
    struct Column
    {
        std::string title;
        int stringNumber = 0;
        int sortType = 0;
        int format = kColumnLeft;
        int designWidth = 0;
    };

    // The list is both the Qt parent, which deletes the model, and the source of the cell texts.
    explicit OwnerDrawnListModel(OwnerDrawnList* list) : QAbstractTableModel(list), m_list(list) {}

    // The table is flat: a valid parent would mean a child row, and there are none, so it gets 0.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(items.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(columns.size());
    }
    // The text goes through the list and not straight to the item, because a row may still hold
    // just one cell; reading another column completes it.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid())
            return QString::fromStdString(m_list->PlainText(index.row(), index.column()));
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns.size()))
            return {};
        if (role == Qt::DisplayRole)
            return QString::fromStdString(columns[section].title);
        // A format other than right or centre falls back to left alignment.
        if (role == Qt::TextAlignmentRole) {
            const int format = columns[section].format;
            const Qt::Alignment align = format == kColumnRight    ? Qt::AlignRight
                                        : format == kColumnCentre ? Qt::AlignHCenter
                                                                  : Qt::AlignLeft;
            return static_cast<int>(align | Qt::AlignVCenter);
        }
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // The row must lie in 0..items.size(); InsertItem ensures that. The begin and end calls have
    // to enclose the change, or the view's indexes no longer match the rows.
    void Insert(int row, ListItem item)
    {
        beginInsertRows(QModelIndex(), row, row);
        items.insert(items.begin() + row, std::move(item));
        endInsertRows();
    }
    // Many rows at the end at once: one insertion for the view instead of one per row.
    void Append(std::vector<ListItem>&& rows)
    {
        // An empty insertion would give beginInsertRows a last row before the first. With 5 rows
        // present and 3 added, the range announced is 5 to 7.
        if (rows.empty())
            return;
        const int first = static_cast<int>(items.size());
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
        if (items.empty())
            items = std::move(rows); // the rows of a fill, taken without moving each
        else
            items.insert(items.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        endInsertRows();
    }
    void Remove(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        items.erase(items.begin() + row);
        endRemoveRows();
    }
    // A model reset drops the selection without a selectionChanged signal, so DeleteAllItems
    // clears the selection beforehand.
    void Clear()
    {
        beginResetModel();
        items.clear();
        endResetModel();
    }
    // Works on the column properties alone. Cell texts beyond a reduced count stay in the rows and
    // show again if the columns return.
    void SetColumnCount(int n)
    {
        const int old = static_cast<int>(columns.size());
        if (n > old) {
            beginInsertColumns(QModelIndex(), old, n - 1);
            columns.resize(n);
            endInsertColumns();
        } else if (n < old) {
            beginRemoveColumns(QModelIndex(), n, old - 1);
            columns.resize(n);
            endRemoveColumns();
        }
    }
    void InsertColumn(int index, Column column)
    {
        beginInsertColumns(QModelIndex(), index, index);
        columns.insert(columns.begin() + index, std::move(column));
        // Existing texts must move along with their columns. Inserting at 1 turns the cells {a, b}
        // into {a, "", b}, and an onlyColumn of 1 becomes 2. Rows with too few cells need no
        // change, since a missing cell reads as empty, and an onlyColumn of -1 stays as it is.
        for (ListItem& item : items) {
            if (static_cast<int>(item.cells.size()) > index)
                item.cells.insert(item.cells.begin() + index, std::string());
            if (item.onlyColumn >= index)
                ++item.onlyColumn;
        }
        endInsertColumns();
    }
    // The maximum keeps the last section from becoming -1 when there are no columns.
    void TitlesChanged() { emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1)); }
    void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1))); }

    // Puts the rows into the order given (order[i] = old row of new row i), keeping the
    // selection and the current row with their items.
    void Reorder(const std::vector<int>& order)
    {
        // This signal has to come before the rows move: on it the view and its selection model
        // save their state as persistent indexes, which are translated below.
        emit layoutAboutToBeChanged();
        // The inverse of the order: for order {2, 0, 1} it becomes {1, 2, 0}, so old row 0 is
        // found at new row 1.
        std::vector<int> newRowOf(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            newRowOf[order[i]] = static_cast<int>(i);
        std::vector<ListItem> sorted;
        sorted.reserve(items.size());
        // Each item is moved out once, so the order must name each old row exactly once; a
        // repeated number would yield an emptied item.
        for (int old : order)
            sorted.push_back(std::move(items[old]));
        items = std::move(sorted);
        // Read after layoutAboutToBeChanged, so that the indexes saved during that signal are
        // included.
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& i : from)
            to.append(i.isValid() ? index(newRowOf[i.row()], i.column()) : QModelIndex());
        changePersistentIndexList(from, to);
        emit layoutChanged();
    }

    // The control edits these rows directly and then calls RowChanged where the view has to
    // repaint; adding, removing and reordering go through the methods above.
    std::vector<ListItem> items;
    std::vector<Column> columns;

private:
    OwnerDrawnList* m_list;
};

namespace {

// Every row is as high as the list says.
class RowHeightDelegate : public QStyledItemDelegate
{
public:
    // Keeps a reference to the list's row height, not a copy, so a new height applies at the next
    // layout without replacing the delegate.
    RowHeightDelegate(const int& height, QObject* parent) : QStyledItemDelegate(parent), m_height(height) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(1, m_height);
    }

private:
    const int& m_height;
};

std::string Trimmed(std::string s)
{
    // The parameter is unsigned char because std::isspace is undefined for negative values, which
    // bytes above 127 can be in a plain char.
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), space));
    // The reverse search stops at the last character that is no space, and base() points just
    // behind it, so the tail is erased. A text of spaces is already empty here.
    s.erase(std::find_if_not(s.rbegin(), s.rend(), space).base(), s.end());
    return s;
}

// "," and "." removed, then read as a whole number (sign, digits, anything after ignored).
long long WholeNumber(const std::string& text)
{
    // Separators vanish wherever they stand: "1,250" reads as 1250, and "12.50" also reads as
    // 1250. Text without leading digits gives 0.
    std::string s;
    for (char c : text) {
        if (c != ',' && c != '.')
            s += c;
    }
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    long long value = 0;
    // The bound is tested before each further digit, which keeps the product within long long;
    // digits beyond it are dropped.
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && value < 100000000000000000LL;
         ++i)
        value = value * 10 + (s[i] - '0');
    return negative ? -value : value;
}

// The last number in the text: up to 10 digits, read backwards from the last digit.
long long LastNumber(const std::string& text)
{
    // For "A12-305" the search starts at the 5 and collects 5, 05 and 305, then stops at the
    // hyphen. The sign is not read, and a text without digits gives 0.
    size_t end = text.find_last_of("0123456789");
    if (end == std::string::npos)
        return 0;
    long long value = 0, place = 1;
    for (int n = 0; n < 10; ++n, --end) {
        value += (text[end] - '0') * place;
        place *= 10;
        // The test for 0 must come first, since end is unsigned and text[end - 1] would otherwise
        // read outside the string.
        if (end == 0 || !std::isdigit(static_cast<unsigned char>(text[end - 1])))
            break;
    }
    return value;
}

// Whatever a failed parse left in the date is replaced by a default one, so all unreadable texts
// give the same value.
Date ParsedDate(const std::string& text)
{
    Date d;
    if (!text.empty() && !d.ParseDate(text))
        d = Date{};
    return d;
}

// Unreadable and empty texts give the default time and therefore compare as equal to each other.
Time ParsedTime(const std::string& text)
{
    Time t;
    if (!t.ParseTime(text))
        t = Time{};
    return t;
}

// Invalid dates come before valid ones and are equal among themselves: invalid against valid gives
// 0 - 1 = -1. This keeps the order consistent for sorting.
int CompareDates(const Date& a, const Date& b)
{
    if (!a.IsValid() || !b.IsValid())
        return (a.IsValid() ? 1 : 0) - (b.IsValid() ? 1 : 0);
    return IsBefore(a, b) ? -1 : IsBefore(b, a) ? 1 : 0;
}

int CompareTimes(const Time& a, const Time& b)
{
    return IsBefore(a, b) ? -1 : IsBefore(b, a) ? 1 : 0;
}

// Gives -1, 0 or 1 and needs just operator<. Differences are not used, as they could overflow for
// large numbers.
template <class T> int Sign(T a, T b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

// Date and time of a cell "date time", split at spaces.
int CompareDateTime(const std::string& a, const std::string& b)
{
    // For "D  T x" the date is "D" and the time "T"; extra spaces between them are skipped and the
    // third word is ignored. Without a space the whole text is the date and the time stays empty.
    auto pieces = [](const std::string& s, std::string& date, std::string& time) {
        size_t space = s.find(' ');
        date = s.substr(0, space);
        if (space != std::string::npos) {
            size_t start = s.find_first_not_of(' ', space);
            if (start != std::string::npos)
                time = s.substr(start, s.find(' ', start) - start);
        }
    };
    std::string da, ta, db, tb;
    pieces(a, da, ta);
    pieces(b, db, tb);
    // The times count when the dates are equal, which includes two dates that are both invalid.
    if (int c = CompareDates(ParsedDate(da), ParsedDate(db)))
        return c;
    return CompareTimes(ParsedTime(ta), ParsedTime(tb));
}

// Says for which types equal keys are ordered by rising item data. RowOrder treats types 5 and 6
// the other way round, and types 9 and 10 leave equal keys in their old order.
bool TiesByDataAscending(int sortType)
{
    return sortType <= 4 || sortType == 7 || sortType == 8;
}

// Builds the menu recursively. An entry with children becomes a submenu and its own command is not
// used; a leaf becomes an action carrying its command.
void CollectCommands(QMenu& menu, const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        if (item.separator) {
            menu.addSeparator();
        } else if (!item.children.empty()) {
            CollectCommands(*menu.addMenu(QString::fromStdString(item.text)), item.children);
        } else {
            QAction* action = menu.addAction(QString::fromStdString(item.text));
            SetActionCommand(action, item.command);
        }
    }
}

} // namespace

// One set of hooks is shared by all lists and is created at the first call. A hook may be unset,
// so contextMenuEvent tests each before calling it.
ListMenuHooks& ListMenus()
{
    static ListMenuHooks hooks;
    return hooks;
}

// Returns a negative value, 0 or a positive value. Types 5, 6, 8 and 10 have the reversed
// direction built in, so sorting them descending turns them round once more. An unknown type makes
// all keys equal.
int CompareByType(int sortType, const std::string& a, const std::string& b)
{
    switch (sortType) {
    case 0:
        return Sign(a.compare(b), 0);
    case 1:
        return Sign(WholeNumber(a), WholeNumber(b));
    case 2:
        return CompareDates(ParsedDate(a), ParsedDate(b));
    case 3:
        return CompareTimes(ParsedTime(a), ParsedTime(b));
    // Compares the month, then the day, and leaves the year out, so the same day in different
    // years is equal. An invalid date ranks as month 0 and day 0.
    case 4: {
        const Date da = ParsedDate(a), db = ParsedDate(b);
        if (int c = Sign(da.IsValid() ? da.month : 0, db.IsValid() ? db.month : 0))
            return c;
        return Sign(da.IsValid() ? da.GetDay() : 0, db.IsValid() ? db.GetDay() : 0);
    }
    case 5:
        return -Sign(WholeNumber(a), WholeNumber(b));
    case 6:
        return -CompareDates(ParsedDate(a), ParsedDate(b));
    case 7:
    case 8: {
        // "Item 9" and "Item 12" compare as 9 and 12, giving -1 for type 7 and 1 for type 8. When
        // the numbers are equal the text decides, in ascending order for both types.
        int c = Sign(LastNumber(a), LastNumber(b));
        if (sortType == 8)
            c = -c;
        return c ? c : Sign(a.compare(b), 0);
    }
    case 9:
    case 10: {
        // Empty cells are settled before parsing. If a alone is empty, c is 1 and type 9 puts it
        // last; type 10 negates this and puts it first. Two empty cells are equal.
        if (a.empty() || b.empty()) {
            const int c = Sign(a.empty() ? 1 : 0, b.empty() ? 1 : 0); // empty last
            return sortType == 9 ? c : -c;
        }
        const int c = CompareDateTime(a, b);
        return sortType == 9 ? c : -c;
    }
    default:
        return 0;
    }
}

// Returns old row numbers in their new order, ready for Reorder. The entries of keys and data
// belong together by index, so data needs at least as many entries as keys whenever ties are
// decided by it.
std::vector<int> RowOrder(const std::vector<std::string>& keys, const std::vector<uint32_t>& data,
                          const RowSort& sort)
{
    const int type = sort.sortType;
    const bool ascendingTies = sort.tieBreakByData && TiesByDataAscending(type);
    const bool descendingTies = type == 5 || type == 6;
    // The shortcut holds only for ascending byte order; a reversed order or a caller's own text
    // comparison has to take the general path below.
    if (type == 0 && !sort.descending && !sort.textCompare)
        // Texts byte by byte: the same order, found faster on long lists.
        return TextOrder(keys, ascendingTies ? &data : nullptr);
    // The caller's textCompare replaces the comparison of texts alone; numbers, dates and times
    // still go through CompareByType.
    auto compare = [&](const std::string& a, const std::string& b) {
        if (sort.textCompare && (type == 0 || type == 7 || type == 8)) {
            if (type == 0)
                return sort.textCompare(a, b);
            // The trailing number first, as CompareByType does, then the text.
            if (const int c = Sign(LastNumber(a), LastNumber(b)))
                return type == 8 ? -c : c;
            return sort.textCompare(a, b);
        }
        return CompareByType(type, a, b);
    };
    // Row numbers are sorted and not the keys, so the keys stay in place for lookup. With type 0
    // and no tie rule, {"b", "a", "b"} gives 1, 0, 2 ascending and 0, 2, 1 descending.
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Reversed: the keys compare the other way round; equal keys keep their tie order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (int c = compare(keys[a], keys[b]))
            return sort.descending ? c > 0 : c < 0;
        // Ties ignore the descending flag, so rows with equal keys do not swap when the direction
        // is turned.
        if (ascendingTies)
            return data[a] < data[b];
        if (descendingTies)
            return data[a] > data[b];
        // Reporting neither row as smaller lets the stable sort keep their previous order.
        return false;
    });
    return order;
}

// ---------------------------------------------------------------------------

OwnerDrawnList::OwnerDrawnList(QWidget* parent)
    : MessageWindow<QTreeView>(parent), m_model(new OwnerDrawnListModel(this))
{
    m_font = FontDesc{DefaultFontFace().toStdString(), 90};
    setModel(m_model);
    // The delegate watches m_rowHeight by reference, so the value computed at the end of this
    // constructor reaches it too.
    setItemDelegate(new RowHeightDelegate(m_rowHeight, this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    // Lets the view measure one row and use that height for all, which long lists depend on; rows
    // must therefore not differ in height.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::WindowText, QColor(160, 160, 160));
    setPalette(p);

    QHeaderView* head = header();
    head->setStretchLastSection(false);
    head->setSectionsMovable(false);
    head->setSectionsClickable(true);
    head->setHighlightSections(false);
    // Without this, the header would refuse widths below the style's minimum, and ApplyWidth could
    // not shrink a column to 0.
    head->setMinimumSectionSize(0);
    head->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The header receives its mouse events on its viewport, so the filter has to sit there.
    head->viewport()->installEventFilter(this);
    head->setSortIndicatorShown(true);
    // Section -1 shows no arrow until SortBy names a column.
    head->setSortIndicator(-1, Qt::AscendingOrder);
    connect(head, &QHeaderView::sectionClicked, this, [this](int column) {
        // Clicking the column already sorted ascending turns it to descending; any other click
        // sorts ascending.
        SortBy(column, column == m_sortColumn && !m_sortDescending);
        if (onHeaderSorted)
            onHeaderSorted();
    });
    connect(head, &QHeaderView::sectionResized, this, [this](int, int, int) {
        // Both tests are needed: the first rules out widths set by ApplyWidth, the second changes
        // made without a mouse button down on the header. Once the flag is set, FitColumns leaves
        // the widths alone.
        if (!m_settingWidths && m_headerPressed)
            m_userResized = true;
    });
    // Connected after setModel, because setModel installs a new selection model; replacing the
    // model later would lose this connection.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                SelectionChanged(selected, deselected);
            });
    const QFont font = m_font.ToQFont();
    setFont(font);
    // Leaves 4 px beyond the font's height: a font 15 px high gives rows of 19 px.
    m_rowHeight = QFontMetrics(font, this).height() + 4;
}

OwnerDrawnList::~OwnerDrawnList() = default;

void OwnerDrawnList::ApplyListStyle(uint32_t style)
{
    SetSingleSelection(style & Style::LVS_SINGLESEL);
    header()->setVisible(!(style & Style::LVS_NOCOLUMNHEADER));
}

// --- columns ---------------------------------------------------------------

int OwnerDrawnList::ColumnCount() const
{
    return static_cast<int>(m_model->columns.size());
}

// Also resets the sort type and design width of the columns that stay, while their titles and
// formats are kept. Set those properties after this call.
void OwnerDrawnList::SetColumnCount(int n)
{
    m_model->SetColumnCount(std::max(0, n));
    for (OwnerDrawnListModel::Column& c : m_model->columns) {
        c.sortType = 0;
        c.designWidth = 0;
    }
    // A stretch column that no longer exists falls back to -1, which makes FitColumns share the
    // space among all columns.
    if (m_stretchColumn >= n)
        m_stretchColumn = -1;
}

int OwnerDrawnList::InsertColumn(int index, const std::string& title, int format, int width)
{
    // An index out of range is moved to the nearest end, so callers should go on with the returned
    // index.
    index = std::clamp(index, 0, ColumnCount());
    OwnerDrawnListModel::Column column;
    column.title = title;
    column.format = format;
    m_model->InsertColumn(index, std::move(column));
    // The width can be set only now, since the header has no such section before the insertion.
    ApplyWidth(index, width);
    return index;
}

void OwnerDrawnList::SetColumn(int index, const std::string& title, int sortType, int format)
{
    if (index < 0)
        return;
    // Missing columns are created: with 2 columns, index 4 makes 5, and columns 2 and 3 keep
    // default values. The model is called directly because this class's SetColumnCount would reset
    // the other columns.
    if (index >= ColumnCount())
        m_model->SetColumnCount(index + 1);
    OwnerDrawnListModel::Column& c = m_model->columns[index];
    c.title = title;
    c.sortType = sortType;
    c.format = format;
    m_model->TitlesChanged();
}

void OwnerDrawnList::SetColumnByString(int index, int stringNumber, int sortType, int format)
{
    // Must run first, as it may create the column whose string number is stored next.
    SetColumn(index, LoadText(stringNumber), sortType, format);
    if (index >= 0 && index < ColumnCount())
        m_model->columns[index].stringNumber = stringNumber;
}

void OwnerDrawnList::ReloadColumnTitles()
{
    for (OwnerDrawnListModel::Column& c : m_model->columns) {
        if (c.stringNumber)
            c.title = LoadText(c.stringNumber);
    }
    m_model->TitlesChanged();
}

std::string OwnerDrawnList::ColumnTitle(int index) const
{
    return index >= 0 && index < ColumnCount() ? m_model->columns[index].title : std::string();
}

int OwnerDrawnList::ColumnFormat(int index) const
{
    return index >= 0 && index < ColumnCount() ? m_model->columns[index].format : kColumnLeft;
}

int OwnerDrawnList::ColumnSortType(int index) const
{
    return index >= 0 && index < ColumnCount() ? m_model->columns[index].sortType : 0;
}

int OwnerDrawnList::ColumnWidth(int index) const
{
    return index >= 0 && index < ColumnCount() ? header()->sectionSize(index) : 0;
}

void OwnerDrawnList::SetColumnWidth(int index, int width)
{
    if (index >= 0 && index < ColumnCount())
        ApplyWidth(index, width);
}

int OwnerDrawnList::ColumnLeft(int index) const
{
    if (index < 0 || index >= ColumnCount())
        return 0;
    // The header gives a position relative to the viewport, already scrolled; adding the
    // viewport's offset turns it into a coordinate of this widget.
    return header()->sectionViewportPosition(index) + viewport()->x();
}

// Columns without an entry in widths get a design width of 0. A negative stretchColumn means that
// spare width is spread in proportion.
void OwnerDrawnList::SetDesignWidths(const std::vector<int>& widths, int stretchColumn)
{
    for (int i = 0; i < ColumnCount(); ++i)
        m_model->columns[i].designWidth = i < static_cast<int>(widths.size()) ? widths[i] : 0;
    m_stretchColumn = stretchColumn;
    FitColumns();
}

int OwnerDrawnList::DesignWidth(int index) const
{
    return index >= 0 && index < ColumnCount() ? m_model->columns[index].designWidth : 0;
}

void OwnerDrawnList::SetWidthsInCharacters(int stretchColumn, const std::vector<int>& counts)
{
    const QFontMetrics metrics(m_font.ToQFont(), this);
    // Averaged over four zeros. If they measure 28 px, the unit is 7; a count of 10 then gives 70
    // + 30 = 100 px in the first column, 120 with check boxes, and 84 px in the others.
    const int unit = metrics.horizontalAdvance(QStringLiteral("0000")) / 4;
    std::vector<int> widths;
    for (int i = 0; i < ColumnCount(); ++i) {
        const int count = i < static_cast<int>(counts.size()) ? counts[i] : 0;
        int w = count * unit + (i == 0 ? 30 : 14);
        if (i == 0 && m_checkBoxes)
            w += 20;
        widths.push_back(w);
    }
    SetDesignWidths(widths, stretchColumn);
}

// Uses the same margins as SetWidthsInCharacters and lets column 0 take the spare width. Both read
// m_checkBoxes, so switch the check boxes on before calling either.
void OwnerDrawnList::FitToTitles()
{
    const QFontMetrics metrics(m_font.ToQFont(), this);
    std::vector<int> widths;
    for (int i = 0; i < ColumnCount(); ++i) {
        int w =
            metrics.horizontalAdvance(QString::fromStdString(m_model->columns[i].title)) + (i == 0 ? 30 : 14);
        if (i == 0 && m_checkBoxes)
            w += 20;
        widths.push_back(w);
    }
    SetDesignWidths(widths, 0);
}

void OwnerDrawnList::FitColumns()
{
    long long total = 0;
    for (const OwnerDrawnListModel::Column& c : m_model->columns)
        total += c.designWidth;
    // A total of 0 means that no design was given, which would also divide by zero below.
    if (total == 0 || m_userResized)
        return;
    const int W = viewport()->width();
    for (int i = 0; i < ColumnCount(); ++i) {
        const int design = m_model->columns[i].designWidth;
        int w = design;
        // Design widths 100 and 200 in a 600 px viewport become 200 and 400 when shared. With
        // column 1 stretching, it gets 200 + 600 - 300 - 2 = 498 and column 0 keeps 100. If the
        // total does not fit, the design widths stand and the list scrolls sideways.
        if (total < W) {
            if (m_stretchColumn < 0)
                w = static_cast<int>(design * static_cast<double>(W) / static_cast<double>(total));
            else if (i == m_stretchColumn)
                w = std::max(0, static_cast<int>(design + W - total - 2));
        }
        if (ColumnWidth(i) != w)
            ApplyWidth(i, w);
    }
}

void OwnerDrawnList::ApplyWidth(int column, int width)
{
    // The header emits sectionResized during resizeSection, so the flag has to be set around the
    // call; otherwise the change could count as the user's.
    m_settingWidths = true;
    header()->resizeSection(column, std::max(0, width));
    m_settingWidths = false;
}

// --- items -----------------------------------------------------------------

int OwnerDrawnList::ItemCount() const
{
    return static_cast<int>(m_model->items.size());
}

int OwnerDrawnList::InsertItem(int index, const std::string& text, uint32_t data, int image)
{
    // An index out of range appends the row, and the row really used is returned. Existing sorting
    // is not applied to it.
    if (index < 0 || index > ItemCount())
        index = ItemCount();
    ListItem item;
    item.cells.push_back(text);
    item.data = data;
    item.image = image;
    m_model->Insert(index, std::move(item));
    return index;
}

int OwnerDrawnList::AddItem(const std::string& text, uint32_t data, int image)
{
    return InsertItem(ItemCount(), text, data, image);
}

void OwnerDrawnList::AppendItems(std::vector<ListItem> rows)
{
    // A row with one cell holds it without a list of cells, which saves an allocation per
    // row of a long list.
    for (ListItem& row : rows) {
        // With onlyColumn 2 the cells {"", "", "x"} shrink to the single text "x" and an empty
        // vector. Other texts in the row are dropped here and come back through cellSource, if one
        // is set.
        if (row.onlyColumn >= 0 && static_cast<int>(row.cells.size()) > row.onlyColumn) {
            row.onlyCell = std::move(row.cells[static_cast<size_t>(row.onlyColumn)]);
            row.cells = {};
        }
    }
    m_model->Append(std::move(rows));
}

bool OwnerDrawnList::DeleteItem(int item)
{
    if (item < 0 || item >= ItemCount())
        return false;
    m_model->Remove(item);
    // The row is already gone, so ItemCount is the new count; a highlight behind the last row is
    // taken away.
    if (m_dropHighlight >= ItemCount())
        m_dropHighlight = -1;
    return true;
}

void OwnerDrawnList::DeleteAllItems()
{
    // Done while the rows still exist, so that the deselection is reported to the parent; the
    // reset in Clear would be silent.
    if (selectionModel()->hasSelection())
        selectionModel()->clearSelection();
    m_model->Clear();
    m_dropHighlight = -1;
}

// Turns a row with one stored cell into one with a list of cells, once. It is const because
// reading needs it too; the rows belong to the model, so the control itself does not change.
void OwnerDrawnList::CompleteCells(int item) const
{
    ListItem& row = m_model->items[item];
    if (row.onlyColumn < 0)
        return;
    const auto column = static_cast<size_t>(row.onlyColumn);
    // Cleared before cellSource is called, so a read of the same row from inside that function
    // does not start the completion again.
    row.onlyColumn = -1;
    if (cellSource) {
        // The row's data is the key for the source, and the returned cells replace the single text
        // as well.
        row.cells = cellSource(row.data);
    } else {
        row.cells.resize(std::max(row.cells.size(), column + 1));
        row.cells[column] = std::move(row.onlyCell);
    }
    row.onlyCell = {};
}

bool OwnerDrawnList::SetItemText(int item, int column, const std::string& text)
{
    // Column 0 is accepted even while the list has no columns, so texts can be set before the
    // columns.
    if (item < 0 || item >= ItemCount() || column < 0 || column >= std::max(1, ColumnCount()))
        return false;
    // Must come before the write; a later completion would otherwise replace the new text.
    CompleteCells(item);
    std::vector<std::string>& cells = m_model->items[item].cells;
    if (static_cast<int>(cells.size()) <= column)
        cells.resize(column + 1);
    cells[column] = text;
    m_model->RowChanged(item);
    return true;
}

std::string OwnerDrawnList::ItemText(int item, int column) const
{
    if (item < 0 || item >= ItemCount() || column < 0)
        return {};
    const ListItem& row = m_model->items[item];
    // Reading the stored column leaves the row compact. A read of any other column completes it,
    // so walking over all columns of a long list fills every row.
    if (row.onlyColumn >= 0 && row.onlyColumn == column)
        return row.onlyCell;
    CompleteCells(item);
    const std::vector<std::string>& cells = m_model->items[item].cells;
    return column < static_cast<int>(cells.size()) ? cells[column] : std::string();
}

std::string OwnerDrawnList::PlainText(int item, int column) const
{
    return ItemText(item, column);
}

uint32_t OwnerDrawnList::ItemData(int item) const
{
    // A wrong index also gives 0, which cannot be told from a row whose data is 0.
    return item >= 0 && item < ItemCount() ? m_model->items[item].data : 0;
}

bool OwnerDrawnList::SetItemData(int item, uint32_t data)
{
    if (item < 0 || item >= ItemCount())
        return false;
    // A row not completed yet will hand this new value to cellSource. No repaint is requested.
    m_model->items[item].data = data;
    return true;
}

// Starts at the row behind after, so -1 searches from the top and passing the last hit finds the
// next one.
int OwnerDrawnList::FindItemByData(uint32_t data, int after) const
{
    for (int i = std::max(0, after + 1); i < ItemCount(); ++i) {
        if (m_model->items[i].data == data)
            return i;
    }
    return -1;
}

int OwnerDrawnList::ItemImage(int item) const
{
    return item >= 0 && item < ItemCount() ? m_model->items[item].image : -1;
}

bool OwnerDrawnList::SetItemImage(int item, int image)
{
    if (item < 0 || item >= ItemCount())
        return false;
    m_model->items[item].image = image;
    m_model->RowChanged(item);
    return true;
}

bool OwnerDrawnList::SetCellImage(int item, int column, int image)
{
    if (item < 0 || item >= ItemCount() || column < 0)
        return false;
    std::vector<int>& images = m_model->items[item].cellImages;
    // Skipped columns get -1: setting column 2 in an empty vector gives {-1, -1, image}.
    if (static_cast<int>(images.size()) <= column)
        images.resize(column + 1, -1);
    images[column] = image;
    m_model->RowChanged(item);
    return true;
}

// The pointer holds until rows are added, removed or sorted. A row not completed yet has its text
// in onlyCell and not in cells.
const ListItem* OwnerDrawnList::Item(int item) const
{
    return item >= 0 && item < ItemCount() ? &m_model->items[item] : nullptr;
}

// The view learns nothing of changes made through this pointer, so the caller has to see to the
// repaint.
ListItem* OwnerDrawnList::MutableItem(int item)
{
    return item >= 0 && item < ItemCount() ? &m_model->items[item] : nullptr;
}

void OwnerDrawnList::SetRedraw(bool on)
{
    viewport()->setUpdatesEnabled(on);
    // Updates requested while painting was off are lost, so the whole viewport is repainted once.
    if (on)
        viewport()->update();
}

// --- selection, check boxes, scrolling -------------------------------------

void OwnerDrawnList::SetSingleSelection(bool single)
{
    setSelectionMode(single ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

bool OwnerDrawnList::IsSelected(int item) const
{
    return item >= 0 && item < ItemCount() && selectionModel()->isSelected(m_model->index(item, 0));
}

void OwnerDrawnList::SetSelected(int item, bool selected)
{
    if (item < 0 || item >= ItemCount())
        return;
    // The selection model does not enforce the view's single selection mode; a plain select would
    // leave the old row selected as well.
    if (selected && selectionMode() == QAbstractItemView::SingleSelection) {
        SelectOnly(item);
        return;
    }
    selectionModel()->select(m_model->index(item, 0),
                             (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                 QItemSelectionModel::Rows);
}

// An index out of range, such as -1, clears the selection. A valid one also becomes the current
// row.
void OwnerDrawnList::SelectOnly(int item)
{
    if (item < 0 || item >= ItemCount()) {
        ClearSelection();
        return;
    }
    selectionModel()->setCurrentIndex(m_model->index(item, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void OwnerDrawnList::ClearSelection()
{
    // The current row stays, so SelectionMark still returns it afterwards.
    selectionModel()->clearSelection();
}

std::vector<int> OwnerDrawnList::SelectedItems() const
{
    // The set removes rows that occur in several ranges and returns them in ascending order.
    std::set<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.insert(row);
    return {rows.begin(), rows.end()};
}

int OwnerDrawnList::SelectedCount() const
{
    return static_cast<int>(SelectedItems().size());
}

int OwnerDrawnList::FirstSelected() const
{
    int first = -1;
    // The ranges come in no fixed order, so each one is compared; without a selection the result
    // is -1.
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (first < 0 || range.top() < first)
            first = range.top();
    }
    return first;
}

int OwnerDrawnList::SelectionMark() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void OwnerDrawnList::SetSelectionMark(int item)
{
    // NoUpdate moves the current row and leaves the selection as it is.
    if (item >= 0 && item < ItemCount())
        selectionModel()->setCurrentIndex(m_model->index(item, 0), QItemSelectionModel::NoUpdate);
}

void OwnerDrawnList::SetCheckBoxes(bool on)
{
    m_checkBoxes = on;
    viewport()->update();
}

bool OwnerDrawnList::Check(int item) const
{
    return item >= 0 && item < ItemCount() && m_model->items[item].checked;
}

void OwnerDrawnList::SetCheck(int item, bool checked)
{
    // Setting the present state again posts nothing, so a parent may call this from its message
    // handler without causing an endless exchange.
    if (item < 0 || item >= ItemCount() || m_model->items[item].checked == checked)
        return;
    m_model->items[item].checked = checked;
    m_model->RowChanged(item);
    PostItemState(item, IsSelected(item), false);
}

void OwnerDrawnList::EnsureVisible(int item)
{
    if (item >= 0 && item < ItemCount())
        scrollTo(m_model->index(item, 0), QAbstractItemView::EnsureVisible);
}

int OwnerDrawnList::ItemAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

QRect OwnerDrawnList::ItemRect(int item) const
{
    if (item < 0 || item >= ItemCount() || ColumnCount() == 0)
        return {};
    const QRect first = visualRect(m_model->index(item, 0));
    const int last = ColumnCount() - 1;
    const int right = header()->sectionViewportPosition(last) + header()->sectionSize(last);
    // Corners of a QRect are inclusive, hence the - 1: columns of 100 and 50 px starting at 0 give
    // right = 150 and a rectangle from 0 to 149.
    return QRect(QPoint(header()->sectionViewportPosition(0), first.top()),
                 QPoint(right - 1, first.bottom()));
}

void OwnerDrawnList::SetRowHeight(int height)
{
    m_rowHeight = std::max(1, height);
    // The view keeps its row layout, so it must be built anew before the changed height shows.
    doItemsLayout();
    viewport()->update();
}

void OwnerDrawnList::SetDropHighlight(int item)
{
    m_dropHighlight = item >= 0 && item < ItemCount() ? item : -1;
    viewport()->update();
}

void OwnerDrawnList::SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    auto rows = [](const QItemSelection& s) {
        std::set<int> r;
        for (const QItemSelectionRange& range : s)
            for (int row = range.top(); row <= range.bottom(); ++row)
                r.insert(row);
        return r;
    };
    // Adds up range heights and so takes one step per range, where collecting the rows takes one
    // per row. The limit is thus tested before any set is built.
    auto count = [](const QItemSelection& s) {
        long long n = 0;
        for (const QItemSelectionRange& range : s)
            n += range.height();
        return n;
    };
    // A change of many rows at once (select all) is reported once, as for all items: the
    // first newly selected row (or -1) and item -1.
    if (count(selected) + count(deselected) > kManyRows) {
        int first = -1;
        for (const QItemSelectionRange& range : selected)
            first = first < 0 ? range.top() : std::min(first, range.top());
        const auto id = static_cast<LPARAM>(ControlId(this));
        PostMessage(parentWidget(), kMsgListSelection, static_cast<WPARAM>(first), id);
        PostMessage(parentWidget(), kMsgListItemState, static_cast<WPARAM>(-1), id);
        return;
    }
    const std::set<int> now = rows(selected);
    // Deselected rows are reported first. Going from row 2 to row 5 posts selection -1 and state
    // 2, then selection 5 and state 5, so the last selection message names the selected row. A row
    // found in both sets is reported just as selected.
    for (int row : rows(deselected)) {
        if (!now.count(row))
            PostItemState(row, false, true);
    }
    for (int row : now)
        PostItemState(row, true, true);
}

void OwnerDrawnList::PostItemState(int item, bool selectedNow, bool selectionChanged)
{
    QWidget* parent = parentWidget();
    const auto id = static_cast<LPARAM>(ControlId(this));
    if (selectionChanged)
        PostMessage(parent, kMsgListSelection,
                    selectedNow ? static_cast<WPARAM>(item) : static_cast<WPARAM>(-1), id);
    // Sent for selection and check box changes alike. It carries the row and the control's id, so
    // the receiver has to read the new state from the list.
    PostMessage(parent, kMsgListItemState, static_cast<WPARAM>(item), id);
}

// --- sorting ---------------------------------------------------------------

void OwnerDrawnList::SortByColumn(int column)
{
    // Sorting the same column again keeps its direction, where a click on the header turns it;
    // another column starts ascending.
    SortBy(column, column == m_sortColumn && m_sortDescending);
}

void OwnerDrawnList::SortBy(int column, bool descending)
{
    if (column < 0 || column >= ColumnCount())
        return;
    m_sortColumn = column;
    m_sortDescending = descending;
    header()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    const int type = typedSorting ? m_model->columns[column].sortType : 0;
    const int n = ItemCount();
    std::vector<std::string> keys(n);
    // Keys are fetched and trimmed once per row, before any comparison. They and the data below
    // must follow the same row order, because RowOrder matches them by index.
    for (int i = 0; i < n; ++i)
        keys[i] = Trimmed(PlainText(i, column));
    std::vector<uint32_t> data;
    data.reserve(static_cast<size_t>(n));
    for (const ListItem& item : m_model->items)
        data.push_back(item.data);
    m_model->Reorder(RowOrder(keys, data, {type, descending, tieBreakByData, textCompare}));
    viewport()->update();
}

// --- commands and menus ----------------------------------------------------

void OwnerDrawnList::SetKeyCommands(int deleteCommand, int enterCommand)
{
    // A command of 0 switches the key off, and keyPressEvent passes it on to the view.
    m_deleteCommand = deleteCommand;
    m_enterCommand = enterCommand;
}

void OwnerDrawnList::SetContextMenu(int menuId, QWidget* commandTarget, bool frameUpdatesMenu)
{
    m_menuId = menuId;
    // A menu given by id and one given as a list exclude each other; each overload clears what the
    // other one set.
    m_menu.clear();
    m_commandTarget = commandTarget;
    m_frameUpdatesMenu = frameUpdatesMenu;
}

void OwnerDrawnList::SetContextMenu(std::vector<MenuItem> menu, QWidget* commandTarget)
{
    m_menuId = 0;
    m_menu = std::move(menu);
    m_commandTarget = commandTarget;
    m_frameUpdatesMenu = false;
}

int OwnerDrawnList::TrackMenu(QMenu& menu, const QPoint& globalPos)
{
    QAction* chosen = menu.exec(globalPos);
    // Waits until the menu closes and gives 0 when nothing was chosen, so 0 cannot serve as a
    // command.
    return chosen ? chosen->data().toInt() : 0;
}

void OwnerDrawnList::contextMenuEvent(QContextMenuEvent* event)
{
    // A local copy, since the entries shown further down are a reference into it; it has to live
    // until the menu is built. With an id set but no load hook it stays empty and the event is
    // ignored.
    std::vector<MenuItem> items = m_menu;
    if (m_menuId && ListMenus().load)
        items = ListMenus().load(m_menuId);
    if (items.empty()) {
        event->ignore();
        return;
    }
    // The row under the pointer becomes the current one without being selected, so a command
    // handler can find it through SelectionMark.
    const int item = ItemAt(viewport()->mapFromGlobal(event->globalPos()));
    if (item >= 0)
        SetSelectionMark(item);
    // The menu resource's first popup is the context menu.
    const std::vector<MenuItem>& shown = !items.front().children.empty() ? items.front().children : items;
    QMenu menu(this);
    CollectCommands(menu, shown);
    // Runs after the actions exist and before the menu opens, so the hook can still change them.
    if (m_frameUpdatesMenu && ListMenus().frameUpdate)
        ListMenus().frameUpdate(menu);
    const int command = TrackMenu(menu, event->globalPos());
    if (command)
        PostMessage(m_commandTarget ? m_commandTarget.data() : parentWidget(), WM_COMMAND,
                    MakeWParam(static_cast<unsigned>(command), 0), 0);
    event->accept();
}

// --- fonts and measuring ---------------------------------------------------

void OwnerDrawnList::SetListFont(const FontDesc& font)
{
    m_font = font;
    // The row height is left as it was; call SetRowHeight when the new font needs more room.
    setFont(font.ToQFont());
    viewport()->update();
}

int OwnerDrawnList::CellTextWidth(const std::string& text, int) const
{
    return QFontMetrics(m_font.ToQFont(), this).horizontalAdvance(DrawSurface::ShownText(text));
}

int OwnerDrawnList::sizeHintForColumn(int column) const
{
    // Double-clicking a divider fits the column to the texts of the rows in view.
    int width = 0;
    // An empty list gives -1 here, which the maximum turns into row 0. A 200 px viewport with 19
    // px rows then measures 10 + 1 = 11 rows, the extra one for a row cut off at the edge.
    const int first = std::max(0, ItemAt(QPoint(0, 0)));
    const int rows = viewport()->height() / std::max(1, m_rowHeight) + 1;
    for (int i = first; i < std::min(ItemCount(), first + rows); ++i)
        width = std::max(width, CellTextWidth(ItemText(i, column), column));
    return width + (column == 0 ? 30 : 14);
}

// --- painting --------------------------------------------------------------

void OwnerDrawnList::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    const int columns = ColumnCount();
    // Besides having nothing to draw, the calls to front and back below need at least one cell.
    if (columns == 0)
        return;
    RowPaint row;
    row.item = index.row();
    row.selected = selectionModel()->isSelected(m_model->index(row.item, 0));
    row.enabled = isEnabled();
    row.cells.reserve(columns);
    const QHeaderView* head = header();
    // The cells follow the header's sections, so they scroll sideways and change width together
    // with the titles.
    for (int c = 0; c < columns; ++c)
        row.cells.emplace_back(head->sectionViewportPosition(c), option.rect.top(), head->sectionSize(c),
                               option.rect.height());
    row.rect = QRect(QPoint(row.cells.front().left(), option.rect.top()),
                     QPoint(row.cells.back().right(), option.rect.bottom()));
    painter->save();
    DrawSurface surface(*painter);
    surface.SetFont(m_font);
    DrawRow(surface, row);
    // Drawn after DrawRow, whose background would otherwise cover it. The line marks the upper
    // edge of the row, 5 px in from both ends.
    if (row.item == m_dropHighlight) {
        QPen pen(QColor(20, 80, 160), 1);
        pen.setDashPattern({1, 1}); // every other pixel
        painter->setPen(pen);
        painter->drawLine(row.rect.left() + 5, row.rect.top(), row.rect.right() - 5, row.rect.top());
    }
    painter->restore();
}

void OwnerDrawnList::DrawRow(DrawSurface& surface, const RowPaint& row) const
{
    const ToolkitPalette& p = Palette();
    const QColor background = row.selected ? p.selectionBackground : QColor(255, 255, 255);
    // Selection takes precedence, so a selected row in a disabled list keeps the selection's text
    // colour.
    const QColor text = row.selected  ? p.selectionText
                        : row.enabled ? QColor(30, 30, 30)
                                      : QColor(128, 128, 128);
    surface.FillRect(row.rect, background);
    for (int c = 0; c < static_cast<int>(row.cells.size()); ++c) {
        const int format = ColumnFormat(c);
        const unsigned align = format == kColumnRight    ? DT::RIGHT
                               : format == kColumnCentre ? DT::CENTER
                                                         : DT::LEFT;
        // The text is inset by 3 px on both sides, so a 100 px cell leaves 94 px. NOPREFIX shows
        // an ampersand as it is.
        surface.DrawText(PlainText(row.item, c), row.cells[c].adjusted(3, 0, -3, 0),
                         align | DT::SINGLELINE | DT::VCENTER | DT::END_ELLIPSIS | DT::NOPREFIX, text);
    }
}

// --- events ----------------------------------------------------------------

bool OwnerDrawnList::OnMessage(unsigned message, WPARAM, LPARAM lParam, LRESULT&)
{
    // Posted by resizeEvent. The size packed into wParam is not used; FitColumns reads the
    // viewport's width when the message arrives.
    if (message == kMsgFitColumns && lParam == 0) {
        FitColumns();
        return true;
    }
    return false;
}

void OwnerDrawnList::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so the viewport already has its new size. Posting the message
    // keeps the section changes out of the running resize.
    MessageWindow<QTreeView>::resizeEvent(event);
    const QSize size = viewport()->size();
    PostMessage(this, kMsgFitColumns,
                MakeWParam(static_cast<unsigned>(size.width()), static_cast<unsigned>(size.height())), 0);
}

bool OwnerDrawnList::eventFilter(QObject* watched, QEvent* event)
{
    // The filter just watches the button state and lets the base class decide about the event, so
    // the header still handles its clicks and drags.
    if (watched == header()->viewport()) {
        // Widths that change while a mouse button is down on the header are the user's.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            m_headerPressed = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            m_headerPressed = false;
    }
    return MessageWindow<QTreeView>::eventFilter(watched, event);
}

void OwnerDrawnList::keyPressEvent(QKeyEvent* event)
{
    auto post = [this](int command) {
        PostMessage(parentWidget(), WM_COMMAND, MakeWParam(static_cast<unsigned>(command), 0), 0);
    };
    if (event->key() == Qt::Key_Delete && m_deleteCommand) {
        post(m_deleteCommand);
        event->accept();
        return;
    }
    // Key_Enter is the key of the numeric keypad.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_enterCommand) {
        post(m_enterCommand);
        event->accept();
        return;
    }
    // Toggles the current row, whether it is selected or not; without a current row the key goes
    // to the view.
    if (event->key() == Qt::Key_Space && m_checkBoxes && SelectionMark() >= 0) {
        SetCheck(SelectionMark(), !Check(SelectionMark()));
        event->accept();
        return;
    }
    MessageWindow<QTreeView>::keyPressEvent(event);
}

QRect OwnerDrawnList::CheckBoxRect(int item) const
{
    const QRect r = ItemRect(item);
    // A square of 14 px in the row's upper left corner. It is measured from the first column, so
    // it moves along when the list scrolls sideways.
    return r.isNull() ? QRect() : QRect(r.left(), r.top(), 14, 14);
}

// Returns true when the click was used up by a check box, which tells mousePressEvent to stop
// there.
bool OwnerDrawnList::ToggleCheckAt(const QPoint& pos)
{
    if (!m_checkBoxes)
        return false;
    const int item = ItemAt(pos);
    if (item < 0 || !CheckBoxRect(item).contains(pos))
        return false;
    SetCheck(item, !Check(item));
    return true;
}

void OwnerDrawnList::mousePressEvent(QMouseEvent* event)
{
    // Such a click does not reach the view, so toggling a box leaves the selection and the current
    // row unchanged.
    if (event->button() == Qt::LeftButton && ToggleCheckAt(event->position().toPoint())) {
        event->accept();
        return;
    }
    MessageWindow<QTreeView>::mousePressEvent(event);
}

void OwnerDrawnList::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // The press of the second click already toggled the check box.
        if (m_checkBoxes && ItemAt(pos) >= 0 && CheckBoxRect(ItemAt(pos)).contains(pos)) {
            event->accept();
            return;
        }
        // Needs a row under the pointer; a double click on empty space posts nothing. The view
        // handles the event afterwards in both cases.
        if (doubleClickCommand && ItemAt(pos) >= 0)
            PostMessage(parentWidget(), WM_COMMAND, MakeWParam(static_cast<unsigned>(doubleClickCommand), 0),
                        0);
    }
    MessageWindow<QTreeView>::mouseDoubleClickEvent(event);
}
