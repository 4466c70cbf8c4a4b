/*
 * Paints the rows of an owner-drawn list from the markup in their cell texts. DrawRow picks the
 * row's colours and offers the row to DrawRowKind first, which paints group and line rows whole;
 * an ordinary row is filled and then drawn cell by cell through DrawCell. Icons come from a strip
 * that is cut into a cache on first use and thrown away when the strip or icon size changes.
 * CheckBoxRect repeats the indent and check box offsets of DrawCell, so the two must change
 * together.
 */
#include "toolkit/MarkupList.h"

#include "platform/MarkupText.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/Palette.h"

#include <algorithm>
#include <QFontMetrics>
#include <QPainter>

namespace {

QColor ToColor(const Rgb& c)
{
    return QColor(c.r, c.g, c.b);
}

QImage MakeCheckBoxStrip()
{
    QImage strip(6 * 13, 13, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (int i = 0; i < 6; ++i) {
        const int state = i % 3; // unchecked, checked, indeterminate
        const bool disabled = i >= 3;
        const QRect box(i * 13, 0, 13, 13);
        p.fillRect(box, disabled ? QColor(240, 240, 240) : QColor(255, 255, 255));
        p.setPen(disabled ? QColor(190, 190, 190) : QColor(28, 81, 128));
        // An outline drawn with a one-pixel pen covers one pixel more than the rectangle's size,
        // so 12 by 12 here fills exactly the 13 by 13 picture and does not spill into the next
        // one.
        p.drawRect(box.adjusted(0, 0, -1, -1));
        const QColor mark = disabled ? QColor(160, 160, 160) : QColor(33, 161, 33);
        if (state == 1) {
            p.setPen(QPen(mark, 2));
            p.drawLine(box.left() + 3, box.top() + 6, box.left() + 5, box.top() + 9);
            p.drawLine(box.left() + 5, box.top() + 9, box.left() + 10, box.top() + 3);
        } else if (state == 2) {
            p.fillRect(box.adjusted(3, 3, -3, -3), mark);
        }
    }
    return strip;
}

unsigned ColumnAlign(int format)
{
    return format == kColumnRight ? DT::RIGHT : format == kColumnCentre ? DT::CENTER : DT::LEFT;
}

} // namespace

const QImage& DefaultCheckBoxStrip()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const QImage strip = MakeCheckBoxStrip();
    return strip;
}

int ListRowHeight(const FontDesc& font, int iconSize, const QWidget* device)
{
    const QFontMetrics metrics(font.ToQFont(), device);
    // With 16-pixel icons and text 15 high without leading this is max(18, 21) = 21; with 32-pixel
    // icons it is 34.
    return std::max(iconSize + 2, metrics.height() + metrics.leading() + 6);
}

// The palette colours are copied here, so a later change to the palette does not reach a list that
// already exists.
MarkupList::MarkupList(QWidget* parent)
    : OwnerDrawnList(parent), groupBackground(Palette().groupRowBackground), groupText(Palette().groupRowText),
      selectionBackground(Palette().selectionBackground), selectionText(Palette().selectionText)
{
    ApplyRowHeightRule();
}

std::string MarkupList::PlainText(int item, int column) const
{
    // Unescaping comes last: an escaped "<" turned back earlier could be read as the start of a
    // tag.
    return UnescapeMarkup(PlainTextListCell(ItemText(item, column)));
}

// iconSize is the edge of the pictures inside the strip. The size they are drawn at is m_iconSize,
// which stays as it was; Icon scales between the two.
void MarkupList::SetImageStrip(const QImage& strip, int iconSize)
{
    m_strip = strip;
    m_stripSize = iconSize;
    m_iconsCut = false;
    m_icons.clear();
    viewport()->update();
}

// Neither repaints nor changes the row height; ApplyRowHeightRule has to run afterwards for the
// rows to follow the new size.
void MarkupList::SetIconSize(int size)
{
    m_iconSize = size;
    m_iconsCut = false;
    m_icons.clear();
}

QImage MarkupList::Icon(int index) const
{
    // The flag, not an empty vector, marks the work as done, so a null strip is not tried again on
    // each call. A strip 40 wide with 16-pixel pictures gives two icons and the remaining 8 pixels
    // are dropped; max(1, ...) keeps a size of 0 from dividing by zero.
    if (!m_iconsCut) {
        m_iconsCut = true;
        for (int i = 0; !m_strip.isNull() && i < m_strip.width() / std::max(1, m_stripSize); ++i) {
            QImage icon = IconFromStrip(m_strip, i, m_stripSize);
            if (m_stripSize != m_iconSize)
                icon = icon.scaled(m_iconSize, m_iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            m_icons.push_back(icon);
        }
    }
    // An index outside the strip gives a null image, which the drawing methods take as "no icon"
    // and reserve no room for.
    return index >= 0 && index < static_cast<int>(m_icons.size()) ? m_icons[index] : QImage();
}

// The index is stored unchecked, because RowBackground tests it against the table in use when
// painting. A negative index removes the tint.
bool MarkupList::SetItemColour(int item, int colourIndex)
{
    ListItem* row = MutableItem(item);
    if (!row)
        return false;
    row->colourIndex = colourIndex;
    viewport()->update();
    return true;
}

FontDesc MarkupList::BoldFont() const
{
    FontDesc bold = ListFont();
    bold.bold = true;
    return bold;
}

void MarkupList::ApplyRowHeightRule()
{
    SetRowHeight(ListRowHeight(ListFont(), m_iconSize, this));
}

// Selection wins over any tint. An index past the end of the chosen table falls back to white:
// with three custom colours, index 5 is white.
QColor MarkupList::RowBackground(int item, bool selected) const
{
    if (selected)
        return selectionBackground;
    const ListItem* row = Item(item);
    if (rowColours && row && row->colourIndex >= 0) {
        const int i = row->colourIndex;
        if (customRowColours)
            return i < static_cast<int>(customColours.size()) ? customColours[i] : QColor(255, 255, 255);
        if (i < static_cast<int>(Palette().colourIndex.size()))
            return Palette().colourIndex[i];
    }
    return QColor(255, 255, 255);
}

QColor MarkupList::RowText(const RowPaint& row) const
{
    // Selection is tested before the enabled state, so a selected row that is disabled still gets
    // the selection's text colour.
    return row.selected ? selectionText : row.enabled ? textColour : disabledText;
}

void MarkupList::DrawCheckBox(DrawSurface& surface, const QPoint& at, bool checked, bool enabled) const
{
    const QImage& strip = !checkBoxStrip.isNull()        ? checkBoxStrip
                          : !Palette().checkBoxes.isNull() ? Palette().checkBoxes
                                                           : DefaultCheckBoxStrip();
    const int images = strip.width() / 13;
    int index = checked ? 1 : 0;
    // A disabled, checked box is picture 4, cut at x = 52. A strip with fewer than six pictures
    // has no disabled set, so the enabled picture is used instead of reading past its end.
    if (!enabled && images >= 6)
        index += 3;
    surface.Painter().drawImage(at, strip, QRect(index * 13, 0, 13, 13));
}

void MarkupList::DrawIcon(DrawSurface& surface, int index, const QPoint& at) const
{
    const QImage icon = Icon(index);
    if (!icon.isNull())
        surface.DrawImage(at, icon);
}

bool MarkupList::DrawRowKind(DrawSurface& surface, const RowPaint& row, const QColor& background,
                                const QColor& text) const
{
    // Column 0 alone decides the kind of row; for the special kinds the texts of the other columns
    // are not drawn.
    const ListRowMarkup kind = ReadListRowMarkup(ItemText(row.item, 0));
    if (kind.kind == ListRowKind::Normal)
        return false;
    if (kind.kind == ListRowKind::Line) {
        surface.FillRect(row.rect, background);
        const int y = row.rect.top() + row.rect.height() / 2;
        surface.Line(row.rect.left() + 1, y, row.rect.right() + 1, y, text);
        return true;
    }
    const bool group = kind.kind == ListRowKind::Group;
    // Group colours give way to the passed selection colours while the row is selected; a subgroup
    // uses the passed colours in both cases.
    const QColor fill = group && !row.selected ? groupBackground : background;
    const QColor ink = group && !row.selected ? groupText : text;
    surface.Rectangle(row.rect, fill, fill);
    QRect r = row.rect.adjusted(2, 0, -2, 0);
    const QImage icon = Icon(ItemImage(row.item));
    if (!icon.isNull()) {
        surface.DrawImage(QPoint(r.left(), r.top() + (r.height() - icon.height()) / 2), icon);
        r.setLeft(r.left() + icon.width() + 2);
    }
    surface.SetFont(group ? BoldFont() : ListFont());
    surface.DrawText(" " + kind.text + " ", r, DT::SINGLELINE | DT::VCENTER | DT::END_ELLIPSIS | DT::NOPREFIX,
                     ink);
    return true;
}

void MarkupList::DrawRow(DrawSurface& surface, const RowPaint& row) const
{
    const QColor background = RowBackground(row.item, row.selected);
    const QColor text = RowText(row);
    if (DrawRowKind(surface, row, background, text))
        return;
    surface.FillRect(row.rect, background);
    // Each cell draws inside its own rectangle: the first column's check box and icon, an
    // indent or repeated icons never reach into the next column.
    QPainter& painter = surface.Painter();
    for (int c = 0; c < static_cast<int>(row.cells.size()); ++c) {
        // Saving and restoring keeps one cell's clip from narrowing the next one's, and
        // intersecting respects a clip that is already set on the painter.
        painter.save();
        painter.setClipRect(row.cells[c], Qt::IntersectClip);
        DrawCell(surface, row, c, text);
        painter.restore();
    }
}

// Takes space off the left of r as it goes, so each part starts where the one before it ended.
// row.item must name an existing item, since the result of Item is dereferenced directly. In an
// indented first cell starting at 0, with check box and 16-pixel icon, the text begins at 20 + 16
// + 19 + 2 = 57.
void MarkupList::DrawCell(DrawSurface& surface, const RowPaint& row, int column, const QColor& text) const
{
    const ListItem& item = *Item(row.item);
    const ListCellMarkup m = ReadListCellMarkup(ItemText(row.item, column));
    QRect r = row.cells[column];
    if (m.indent)
        r.setLeft(r.left() + 20);
    if (column == 0) {
        if (HasCheckBoxes()) {
            DrawCheckBox(surface, QPoint(r.left() + 1, r.top() + 1), item.checked, row.enabled);
            r.setLeft(r.left() + 16);
        }
        const QImage icon = Icon(item.image);
        if (!icon.isNull()) {
            surface.DrawImage(QPoint(r.left() + 1, r.top() + (r.height() - icon.height()) / 2), icon);
            r.setLeft(r.left() + icon.width() + 3);
        }
        r.adjust(2, 0, -3, 0);
    } else {
        r.adjust(3, 0, -3, 0);
    }
    // Indent, check box and icon can use up a narrow column; nothing is left to draw in then.
    if (r.width() <= 0)
        return;

    if (m.icons) {
        // A cell without an image of its own, or with a negative one, repeats the item's image.
        const int image = column < static_cast<int>(item.cellImages.size()) && item.cellImages[column] >= 0
                              ? item.cellImages[column]
                              : item.image;
        const QImage icon = Icon(image);
        if (icon.isNull())
            return;
        // Only as many as start inside the cell, and none drawn past its inner edge.
        QPainter& painter = surface.Painter();
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
        for (int i = 0; i < *m.icons && i * kRepeatedIconStep < r.width(); ++i)
            surface.DrawImage(
                QPoint(r.left() + i * kRepeatedIconStep, r.top() + (r.height() - icon.height()) / 2), icon);
        painter.restore();
        return;
    }
    if (m.percent) {
        // A bar wider than the cell is the full cell anyway.
        const int v = std::min(std::abs(*m.percent), 100);
        // At least 5 pixels, so that 0 percent stays visible, and at most the cell less 2. In a
        // cell 80 wide, 50 gives 40, 0 gives 5 and 100 gives 78. The sign only picks the colour.
        const int width = std::min(r.width() - 2, std::max(r.width() * v / 100, 5));
        const Rgb colour = *m.percent >= 0 ? ListColour::BarPositive : ListColour::BarNegative;
        surface.FillRect(QRect(r.left(), r.top() + 2, width, r.height() - 4), ToColor(colour));
        return;
    }
    surface.SetFont(m.bold ? BoldFont() : ListFont());
    // A cell's own colour is dropped on a selected row, where it could clash with the selection
    // background. On a disabled row it still replaces the grey.
    const QColor ink = m.colour && !row.selected ? ToColor(*m.colour) : text;
    surface.DrawText(m.text, r,
                     ColumnAlign(ColumnFormat(column)) | DT::SINGLELINE | DT::VCENTER | DT::END_ELLIPSIS |
                         DT::NOPREFIX,
                     ink);
}

QRect MarkupList::CheckBoxRect(int item) const
{
    const std::string first = ItemText(item, 0);
    // Group and line rows are drawn without a check box, so they get an empty rectangle that no
    // click can hit.
    if (ReadListRowMarkup(first).kind != ListRowKind::Normal)
        return {};
    const QRect r = ItemRect(item);
    const int indent = ReadListCellMarkup(first).indent ? 20 : 0;
    // 14 is the one-pixel margin DrawCell leaves plus the 13-pixel picture.
    return QRect(r.left() + indent, r.top(), 14, 14);
}
