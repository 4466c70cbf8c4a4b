/*
 * Paints list rows cell by cell from their markup, with colours, font size and icon strips that
 * come from the palette. The constructor copies both strips and the font size, so a later palette
 * change reaches an existing list only through SetIconStrips and SetListFontSize. The font size
 * decides the icon size, and that decides which strip is used. DrawRow and CheckBoxRect work out
 * the first cell's indent separately and must agree.
 */
#include "toolkit/PaletteList.h"

#include "toolkit/Palette.h"

#include <algorithm>

namespace {

QColor ToColor(const Rgb& c)
{
    return QColor(c.r, c.g, c.b);
}

unsigned ColumnAlign(int format)
{
    return format == kColumnRight ? DT::RIGHT : format == kColumnCentre ? DT::CENTER : DT::LEFT;
}

} // namespace

int ListIconSize(int listFontSize)
{
    // Sizes are in tenths of a point: 90 gives 16 pixels, 95 gives 20 and 110 gives 24.
    return listFontSize <= 90 ? 16 : listFontSize <= 100 ? 20 : 24;
}

PaletteList::PaletteList(QWidget* parent)
    : MarkupList(parent), m_small(Palette().smallIconStrip), m_big(Palette().bigIconStrip)
{
    SetListFontSize(Palette().listFontSize);
}

void PaletteList::SetListFontSize(int tenthPoints)
{
    FontDesc font = ListFont();
    font.tenthPoints = tenthPoints;
    SetListFont(font);
    // Must come before ApplyStrips, which picks the strip by IconSize().
    SetIconSize(ListIconSize(tenthPoints));
    ApplyStrips();
    ApplyRowHeightRule();
}

void PaletteList::SetIconStrips(const QImage& small16, const QImage& big32)
{
    m_small = small16;
    m_big = big32;
    ApplyStrips();
}

void PaletteList::ApplyStrips()
{
    // Icon sizes 20 and 24 use the 32 pixel strip; without one, the small strip serves every size.
    if (IconSize() == 16 || m_big.isNull())
        SetImageStrip(m_small, 16);
    else
        SetImageStrip(m_big, 32);
}

void PaletteList::SetColumnColours(int column, const QColor& text, const QColor& background)
{
    if (column < 0)
        return;
    // Columns skipped by the growth hold invalid colours, which ColumnText and ColumnBackground
    // take as unset.
    if (static_cast<int>(m_columnText.size()) <= column) {
        m_columnText.resize(column + 1);
        m_columnBackground.resize(column + 1);
    }
    m_columnText[column] = text;
    m_columnBackground[column] = background;
    viewport()->update();
}

QColor PaletteList::ColumnText(int column) const
{
    const bool own =
        column >= 0 && column < static_cast<int>(m_columnText.size()) && m_columnText[column].isValid();
    return own ? m_columnText[column] : textColour;
}

QColor PaletteList::ColumnBackground(int column) const
{
    const bool own = column >= 0 && column < static_cast<int>(m_columnBackground.size()) &&
                     m_columnBackground[column].isValid();
    return own ? m_columnBackground[column] : QColor(255, 255, 255);
}

std::string PaletteList::PlainText(int item, int column) const
{
    return PlainTextList5Cell(ItemText(item, column));
}

void PaletteList::DrawRow(DrawSurface& surface, const RowPaint& row) const
{
    // When DrawRowKind returns true the row is finished and its cells are not drawn here.
    const QColor rowBackground = RowBackground(row.item, row.selected);
    if (DrawRowKind(surface, row, rowBackground, RowText(row)))
        return;
    const ListItem& item = *Item(row.item);
    const bool tinted = rowColours && item.colourIndex >= 0;
    const int icon = IconSize();
    for (int c = 0; c < static_cast<int>(row.cells.size()); ++c) {
        const QRect cell = row.cells[c];
        // Selection comes first, then the row's tint, and only then the column's own background.
        const QColor background = row.selected || tinted ? rowBackground : ColumnBackground(c);
        const QColor text = row.selected ? selectionText : row.enabled ? ColumnText(c) : disabledText;
        surface.FillRect(cell, background);
        const ListCellMarkup m = ReadList5CellMarkup(ItemText(row.item, c));
        QRect r = cell;
        // With 16 pixel icons the indent is 16 + 4 = 20 pixels.
        if (m.indent)
            r.setLeft(r.left() + icon + icon / 4);
        if (c == 0) {
            if (HasCheckBoxes()) {
                DrawCheckBox(surface, QPoint(r.left() + 1, r.top() + (r.height() - 13) / 2), item.checked,
                             row.enabled);
                r.setLeft(r.left() + 19);
            }
            const QImage image = Icon(item.image);
            if (!image.isNull()) {
                surface.DrawImage(QPoint(r.left() + 1, r.top() + (r.height() - image.height()) / 2), image);
                r.setLeft(r.left() + icon + icon / 4);
            }
        }
        r.adjust(3, 0, -3, 0);
        if (r.width() <= 0)
            continue;
        if (m.percent) {
            // In a cell with 200 pixels left, -30 gives a 60 pixel bar in colour 4; 0 counts as 1
            // percent and is widened from 2 to 5 pixels, in colour 2.
            const int v = std::clamp(std::abs(*m.percent), 1, 100);
            const int width = std::max(r.width() * v / 100, 5);
            const QColor bar = Palette().colourIndex[*m.percent >= 0 ? 2 : 4];
            surface.FillRect(QRect(r.left(), r.top() + 2, std::min(width, r.width()), r.height() - 4), bar);
            continue;
        }
        surface.SetFont(m.bold ? BoldFont() : ListFont());
        // A colour from the markup yields only to selection, so it also shows in a disabled row.
        surface.DrawText(m.text, r,
                         ColumnAlign(ColumnFormat(c)) | DT::SINGLELINE | DT::VCENTER | DT::END_ELLIPSIS |
                             DT::NOPREFIX,
                         m.colour && !row.selected ? ToColor(*m.colour) : text);
    }
}

QRect PaletteList::CheckBoxRect(int item) const
{
    const std::string first = ItemText(item, 0);
    // Rows of another kind have no check box, hence the empty rectangle.
    if (ReadListRowMarkup(first).kind != ListRowKind::Normal)
        return {};
    const QRect r = ItemRect(item);
    const int indent = ReadList5CellMarkup(first).indent ? IconSize() + IconSize() / 4 : 0;
    return QRect(r.left() + indent, r.top() + (r.height() - 14) / 2, 14, 14);
}
