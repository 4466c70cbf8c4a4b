#pragma once

#include "toolkit/MarkupList.h"

#include <QColor>
#include <QImage>
#include <vector>

// Icon size of the lists by the list font size in tenths of a point: 16 px up to 9 point,
// 20 px up to 10 point, 24 px above.
int ListIconSize(int listFontSize);

// The list of converted dialogs: the list font size of the palette (listFontSize), icons
// sized by it, per-column colours, and the cell markup "<tab>", "<b>", "<gray>", "<red>",
// "<green>" and " <proz>N". Group, sub-group and line rows are drawn as in MarkupList.
class PaletteList : public MarkupList
{
public:
    explicit PaletteList(QWidget* parent = nullptr);

    // Font size in tenths of a point; sets the icon size and the row height with it.
    void SetListFontSize(int tenthPoints);
    // Item icons from the 16-px strip for 16-px icons, else from the 32-px strip (the 16-px
    // one when there is none), scaled to the icon size.
    void SetIconStrips(const QImage& small16, const QImage& big32);
    // An invalid colour keeps the list's own.
    void SetColumnColours(int column, const QColor& text, const QColor& background);
    QColor ColumnText(int column) const;
    QColor ColumnBackground(int column) const;

    // The cell without the markup this list reads, "<tab>" before "<b>" included.
    std::string PlainText(int item, int column) const override;

protected:
    void DrawRow(DrawSurface& surface, const RowPaint& row) const override;
    QRect CheckBoxRect(int item) const override;

private:
    void ApplyStrips();

    QImage m_small, m_big;
    std::vector<QColor> m_columnText, m_columnBackground;
};
