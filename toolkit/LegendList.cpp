/*
 * Draws list rows whose first cell starts with a colour square, and rows that are dotted
 * separators. DrawRow fills the row, then goes through its cells, and asks ItemColour for the
 * square's colour, which comes from the item data and the public colour table.
 */
#include "toolkit/LegendList.h"

#include "platform/gui/DialogTemplate.h"

#include <QPainter>

namespace {

unsigned ColumnAlign(int format)
{
    return format == kColumnRight ? DT::RIGHT : format == kColumnCentre ? DT::CENTER : DT::LEFT;
}

} // namespace

LegendList::LegendList(QWidget* parent) : MarkupList(parent)
{
    SetListFont(FontDesc{DefaultFontFace().toStdString(), 90});
    ApplyRowHeightRule();
}

QColor LegendList::ItemColour(int item) const
{
    // Only the low byte counts: item data 0x0203 picks entry 3. An index past the end of the table
    // gives an invalid colour, just as 255 does.
    const unsigned index = ItemData(item) & 0xFF;
    return index != 255 && index < colours.size() ? colours[index] : QColor();
}

void LegendList::DrawRow(DrawSurface& surface, const RowPaint& row) const
{
    const QColor fill = row.selected ? selectionBackground : background;
    // Selection goes before the disabled state, so a selected disabled row has the selection's
    // text colour.
    const QColor ink = row.selected ? selectionText : row.enabled ? text : disabledText;
    surface.FillRect(row.rect, fill);
    surface.SetFont(ListFont());
    for (int c = 0; c < static_cast<int>(row.cells.size()); ++c) {
        const std::string cell = ItemText(row.item, c);
        if (IsColorListLine(cell)) {
            QPainter& p = surface.Painter();
            // The painter is shared with the cells that follow, so the dotted pen must not outlive
            // the line, which spans the whole row and not just this cell.
            p.save();
            QPen dots(QColor(128, 128, 128), 1);
            dots.setDashPattern({1, 1}); // every other pixel
            p.setPen(dots);
            const int y = row.rect.top() + row.rect.height() / 2;
            p.drawLine(row.rect.left(), y, row.rect.right(), y);
            p.restore();
            continue;
        }
        QRect r = row.cells[c];
        if (c == 0) {
            // The image area: a 16-px square at the cell's left, the colour square 2 px inside.
            const QRect image(r.left(), r.top() + (r.height() - 16) / 2, 16, 16);
            const QColor colour = ItemColour(row.item);
            if (colour.isValid())
                surface.Rectangle(image.adjusted(2, 2, -2, -2), QColor(0, 0, 0), colour);
            // The text starts 16 px in even when the row has no square, so that the first column
            // stays aligned.
            r.setLeft(image.right() + 1);
        }
        surface.DrawText(" " + cell + " ", r,
                         ColumnAlign(ColumnFormat(c)) | DT::SINGLELINE | DT::VCENTER | DT::END_ELLIPSIS |
                             DT::NOPREFIX,
                         ink);
    }
}
