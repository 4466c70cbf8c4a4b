/*
 * Displays the rows of a report model as a table with column colours, bars and rules, and lets the
 * user scroll by whole rows and select those with a code. Adding rows just requests a paint;
 * paintEvent calls Layout when the model's row heights do not match its rows, so clearing
 * rowHeights is the way to force a new layout. Layout measures the fonts, lets the model work out
 * widths and heights, and then sets the scroll bars. Drawing, hit testing and scrolling all start
 * from m_top and add up the same row heights.
 */
#include "output/gui/ReportView.h"

#include "shell/MenuBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextStream>
#include <QWheelEvent>

namespace {

// The lowest byte is red and the third one blue: 0x0000FF gives pure red.
QColor ToQColor(Colour c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

QFont UiFont(int tenthPoints, bool bold)
{
    QFont font;
    font.setFamilies(
        {QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    // Sizes are in tenths of a point, so 95 gives 9.5 points. Qt rejects sizes of 0 or less, hence
    // the minimum.
    font.setPointSizeF(std::max(1, tenthPoints) / 10.0);
    font.setBold(bold);
    return font;
}

} // namespace

ReportView::ReportView(QWidget* parent)
    : MessageWindow<QWidget>(parent), m_vbar(new QScrollBar(Qt::Vertical, this)),
      m_hbar(new QScrollBar(Qt::Horizontal, this))
{
    setFocusPolicy(Qt::StrongFocus);
    m_vbar->hide();
    m_hbar->hide();
    m_vbar->setPageStep(3);
    // SetTopRow writes back to the bar just when the values differ, so the two do not call each
    // other endlessly.
    QObject::connect(m_vbar, &QScrollBar::valueChanged, this, [this](int v) { SetTopRow(v); });
    QObject::connect(m_hbar, &QScrollBar::valueChanged, this, [this](int v) {
        m_hpos = v;
        update();
    });
    m_hbar->setSingleStep(10);
    m_hbar->setPageStep(30);
}

void ReportView::AddRow(const std::string& text, int code)
{
    m_model.AddRow(text, code);
    update();
}

void ReportView::ClearRows()
{
    m_model.ClearRows();
    m_selected = -1;
    m_top = 0;
    update();
}

// Estimates how many characters fit in a line from the average width of eight sample characters.
// If they take 64 pixels, one counts as 8, and a 425 wide view holds (425 - 25) / 8 = 50. The
// result is at least 1, even in a view without width.
int ReportView::AvailableChars(int sizeOffset) const
{
    const QFontMetrics fm(UiFont(m_model.baseSize + sizeOffset, false));
    const int eighth = std::max(1, fm.horizontalAdvance(QStringLiteral("Abcd0123")) / 8);
    return std::max(1, (width() - 25) / eighth);
}

void ReportView::SetReportText(const std::string& text)
{
    // The two limits are for the normal font and for the one two points smaller.
    m_model.AppendText(text, AvailableChars(0), AvailableChars(-20));
    update();
}

bool ReportView::LoadTextFile(const std::string& path)
{
    // Clearing comes before opening, so a file that cannot be read leaves an empty view.
    ClearRows();
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        QString line = in.readLine();
        line.remove(QLatin1Char('\r'));
        // Code 0 makes the lines of a text file unselectable.
        m_model.AddRow(line.toStdString(), 0);
    }
    Layout();
    update();
    return true;
}

void ReportView::PrintReport(bool landscape, int left, int top, int right, int bottom,
                              PageDocument& document)
{
    // The same model is laid out for the paper here, which replaces the row heights of the screen.
    m_model.PrintReport(landscape, left, top, right, bottom, document);
    m_model.rowHeights.clear(); // the screen layout is made again before drawing
}

// SelectRow refuses rows with code 0, so 0 can stand for no selection.
int ReportView::SelectedCode() const
{
    return m_selected >= 0 && m_selected < static_cast<int>(m_model.codes.size())
               ? m_model.codes[static_cast<size_t>(m_selected)]
               : 0;
}

void ReportView::Layout()
{
    const QFontMetrics base(UiFont(m_model.baseSize, false)), small(UiFont(m_model.baseSize - 20, false)),
        large(UiFont(m_model.baseSize + 20, false));
    ReportMetrics m;
    // A third of the height of a large "0" separates the rows: 12 pixels give 4, and a heading
    // then gets 4 + 2 on top of its font height.
    m.spacing = std::max(1, large.tightBoundingRect(QStringLiteral("0")).height() / 3);
    m.normal = base.height() + base.leading() + m.spacing;
    m.small = small.height() + small.leading() + m.spacing;
    m.heading = m.spacing + m.spacing / 2 + large.height() + large.leading();
    m.unit = std::max(1, base.horizontalAdvance(QLatin1Char('0')));
    m_metrics = m;
    m_model.Layout(m, width() - 2 * kMarginX, false, horizontalScrolling);
    // Has to follow the model's layout, since it uses the new metrics and the total width.
    UpdateScrollBars();
}

void ReportView::UpdateScrollBars()
{
    const int normal = std::max(1, m_metrics.normal);
    const int rows = static_cast<int>(m_model.rows.size());
    // Every row counts with the normal height here, whatever its real one. With 30 rows of 20
    // pixels in a 420 high view this is (620 - 400 - 1) / 20 = 10, which makes the bar run from 0
    // to 9.
    m_lastTop = std::max(0, (normal * (rows + 1) - (height() - 20) - 1) / normal);
    if (m_top >= m_lastTop)
        m_top = 0;
    m_vbar->setRange(0, std::max(0, m_lastTop - 1));
    m_vbar->setVisible(m_lastTop > 0);
    m_vbar->setValue(m_top);
    const int barWidth = m_vbar->sizeHint().width();
    m_vbar->setGeometry(width() - barWidth, 0, barWidth, height());
    const int hrange = horizontalScrolling ? std::max(0, m_model.totalWidth - width() + 20) : 0;
    // If the range shrinks below the current value, Qt lowers the value and signals it, so m_hpos
    // follows. A total width of 700 in a 500 wide view gives 220 positions, 0 to 219.
    m_hbar->setRange(0, std::max(0, hrange - 1));
    m_hbar->setVisible(hrange > 0);
    m_hbar->setGeometry(0, height() - m_hbar->sizeHint().height(), width() - (m_lastTop > 0 ? barWidth : 0),
                        m_hbar->sizeHint().height());
}

// The bar, the wheel and the keys all scroll through here. When m_lastTop is 0 the limit is 0 too,
// so the view stays at the first row.
void ReportView::SetTopRow(int row)
{
    m_top = std::clamp(row, 0, std::max(0, m_lastTop - 1));
    if (m_vbar->value() != m_top)
        m_vbar->setValue(m_top);
    update();
}

void ReportView::resizeEvent(QResizeEvent*)
{
    // Row heights and column widths depend on the view's width, so the old ones are dropped.
    m_model.rowHeights.clear();
    Layout();
}

QFont ReportView::CellFont(const ReportCell& cell) const
{
    // The offsets are two points up or down; a cell that is both heading and small counts as
    // heading.
    const int size = m_model.baseSize + (cell.heading ? 20 : cell.small ? -20 : 0);
    return UiFont(size, cell.bold);
}

// Adds up row heights from the first visible row until one contains the point. The top margin and
// the space below the last row give -1, which SelectRow turns into no selection.
int ReportView::RowAt(const QPoint& point) const
{
    int y = kMarginY;
    for (size_t r = static_cast<size_t>(m_top); r < m_model.rowHeights.size(); ++r) {
        const int h = m_model.rowHeights[r];
        if (point.y() >= y && point.y() < y + h)
            return static_cast<int>(r);
        y += h;
        if (y > height())
            break;
    }
    return -1;
}

void ReportView::paintEvent(QPaintEvent*)
{
    // Catches rows added since the last layout as well as heights cleared by PrintReport. Without
    // it the loop below would read past the end of rowHeights.
    if (m_model.rowHeights.size() != m_model.rows.size())
        Layout();
    QPainter painter(this);
    painter.fillRect(rect(), background);
    // Horizontal scrolling shifts the columns, while the selection frame keeps to the window's
    // margins.
    const int left0 = kMarginX - m_hpos;
    const int right = width() - kMarginX;
    const int u = m_metrics.unit;
    // Column colours as bands down to the last row.
    int x = left0;
    for (size_t c = 0; c < m_model.columnWidths.size(); ++c) {
        const int w = m_model.columnWidths[c];
        if (c < columnColours.size() && columnColours[c].isValid() && columnColours[c] != background)
            painter.fillRect(QRect(x, kMarginY, w, height() - 2 * kMarginY), columnColours[c]);
        x += w;
    }
    int y = kMarginY;
    for (size_t r = static_cast<size_t>(m_top); r < m_model.rows.size() && y < height() - kMarginY; ++r) {
        const int h = m_model.rowHeights[r];
        if (static_cast<int>(r) == m_selected) {
            painter.setPen(frameColour);
            painter.setBrush(fillColour);
            // Drawn before the cells so that their text lies on top. An outline covers one pixel
            // more than the size given, hence the - 1.
            painter.drawRect(QRect(kMarginX - 3, y, right - kMarginX + 6 - 1, h - 1));
            painter.setBrush(Qt::NoBrush);
        }
        const std::vector<std::string> cells = SplitCells(m_model.rows[r]);
        x = left0;
        for (size_t c = 0; c < cells.size(); ++c) {
            const int columnWidth = c < m_model.columnWidths.size() ? m_model.columnWidths[c] : 0;
            // A row with a single cell may use the whole width, as titles and running text do not
            // belong to the first column.
            int cellWidth = cells.size() == 1 ? std::max(columnWidth, right - left0) : columnWidth;
            const ReportCell cell = ParseReportCell(cells[c]);
            int align = c < m_model.alignments.size() ? m_model.alignments[c] : 0;
            // A spanning cell also takes the next column's width and is centred over both. The
            // next cell still starts at its own column, because x moves on by columnWidth.
            if (cell.span && c + 1 < m_model.columnWidths.size()) {
                cellWidth += m_model.columnWidths[c + 1];
                align = 1;
            }
            const QRect box(x, y, cellWidth, h);
            // Has to come before the continue statements below, or the cells after an empty one
            // would slide to the left.
            x += columnWidth;
            if (cells[c].empty())
                continue;
            if (cell.fill)
                painter.fillRect(box, background);
            if (cell.line || cell.dotted) {
                painter.setPen(QPen(ruleColour, 1, cell.dotted ? Qt::DotLine : Qt::SolidLine));
                painter.drawLine(box.left() + u / 2, box.center().y(), box.right() - u / 2, box.center().y());
                continue;
            }
            if (cell.percent) {
                // The bar's length follows the absolute value and its colour the sign. In a box
                // 210 wide, -50 gives 50 * 200 / 100 = 100 pixels; 150 would give 300 and is cut
                // to 200. Small values still show 8 pixels.
                const int w = std::max(8, std::abs(cell.percentValue) * (box.width() - 10) / 100);
                const QRect bar(box.left() + 5, box.top() + 2, std::min(w, box.width() - 10),
                                box.height() - 4);
                painter.setPen(ToQColor(ReportModel::kBarOutline));
                painter.setBrush(
                    ToQColor(cell.percentValue >= 0 ? ReportModel::kBarPositive : ReportModel::kBarNegative));
                painter.drawRect(bar);
                painter.setBrush(Qt::NoBrush);
                continue;
            }
            QRect textBox = box;
            int flags = Qt::AlignVCenter | Qt::TextSingleLine;
            if (align == 2) {
                flags |= Qt::AlignRight;
                textBox.setRight(box.right() - 2 * u);
                // A right-aligned text may run into an empty cell on its left, so a long number is
                // not cut off by a narrow column.
                if (c > 0 && cells[c - 1].empty())
                    textBox.setLeft(box.left() - m_model.columnWidths[c - 1]);
            } else {
                flags |= align == 1 ? Qt::AlignHCenter : Qt::AlignLeft;
            }
            painter.setFont(CellFont(cell));
            painter.setPen(cell.hasColour ? ToQColor(cell.colour) : textColour);
            painter.drawText(textBox, flags, QString::fromStdString(cell.text));
        }
        y += h;
    }
}

// Rows with code 0, such as headings, cannot be selected; choosing one or passing -1 clears the
// selection.
void ReportView::SelectRow(int row)
{
    const bool selectable = row >= 0 && row < static_cast<int>(m_model.codes.size()) &&
                            m_model.codes[static_cast<size_t>(row)] != 0;
    m_selected = selectable ? row : -1;
    if (m_selected >= 0)
        EnsureVisible(m_selected);
    update();
}

// A row above the view becomes the top row. For one below, y is first brought to the row's lower
// edge, and then rows leave at the top until it fits. If it lies 45 pixels too low, three rows of
// 20 have to go.
void ReportView::EnsureVisible(int row)
{
    if (row < m_top) {
        SetTopRow(row);
        return;
    }
    int y = kMarginY;
    for (int r = m_top; r <= row && r < static_cast<int>(m_model.rowHeights.size()); ++r)
        y += m_model.rowHeights[static_cast<size_t>(r)];
    while (y > height() - kMarginY && m_top < row && m_top < m_lastTop - 1) {
        // Subtracted before SetTopRow, which changes m_top and so the row that is meant.
        y -= m_model.rowHeights[static_cast<size_t>(m_top)];
        SetTopRow(m_top + 1);
    }
}

void ReportView::mousePressEvent(QMouseEvent* event)
{
    // Needed for the arrow keys to work on the row just clicked.
    setFocus();
    SelectRow(RowAt(event->position().toPoint()));
}

void ReportView::keyPressEvent(QKeyEvent* event)
{
    const int rows = static_cast<int>(m_model.rows.size());
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int step = event->key() == Qt::Key_Up ? -1 : 1;
        // Without a selection, Down starts at row 0 and Up at the last row. Rows with code 0 are
        // skipped.
        int r = (m_selected < 0 ? (step < 0 ? rows : -1) : m_selected) + step;
        while (r >= 0 && r < rows && m_model.codes[static_cast<size_t>(r)] == 0)
            r += step;
        // When no selectable row is left in that direction, the view scrolls by one row and the
        // selection stays, so headings and closing lines can still be reached.
        if (r >= 0 && r < rows)
            SelectRow(r);
        else
            SetTopRow(m_top + step);
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Posted rather than called, so the command runs after this key event has ended. A
        // defaultCommand of 0 turns the key off.
        if (defaultCommand != 0 && window())
            PostMessage(window(), WM_COMMAND, MakeWParam(static_cast<unsigned>(defaultCommand), 0), 0);
        break;
    case Qt::Key_PageUp:
        SetTopRow(m_top - 3);
        break;
    case Qt::Key_PageDown:
        SetTopRow(m_top + 3);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ReportView::contextMenuEvent(QContextMenuEvent* event)
{
    // Selects first, so the menu's commands find the row under the mouse.
    SelectRow(RowAt(event->pos()));
    if (contextMenu == 0)
        return;
    // The menu's commands go to the window, which hands them to its page first.
    if (QMenu* menu = MenuBuilder(window()).BuildContextMenu(contextMenu, this)) {
        // popup() returns while the menu is still open, so the menu has to delete itself when it
        // closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

void ReportView::wheelEvent(QWheelEvent* event)
{
    if (m_lastTop == 0)
        return;
    // A notch of 120 gives -1, which is one row up.
    SetTopRow(m_top + event->angleDelta().y() / -120);
}
