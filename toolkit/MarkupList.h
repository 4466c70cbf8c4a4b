#pragma once

#include "toolkit/OwnerDrawnList.h"
#include "toolkit/Markup.h"

#include <QColor>
#include <QImage>
#include <vector>

// Drawn check box pictures in the layout of the palette's strip: 13×13 images side by
// side, unchecked, checked, indeterminate, then the same three disabled. Used when neither
// the list nor the palette has a strip.
const QImage& DefaultCheckBoxStrip();

// Row height of the toolkit's lists: max(icon size + 2, text height + external leading + 6)
// of the list font.
int ListRowHeight(const FontDesc& font, int iconSize, const QWidget* device);

// A list that draws its rows from markup: "<group>", "<subgroup>" and "<line>" rows, cells
// with "<b>", "<tab>", "<green>", "<red>", "<icon>N" and " <proz>N", check boxes and row
// tints.
class MarkupList : public OwnerDrawnList
{
public:
    // "<icon>N" cells draw their image N times this far apart.
    static constexpr int kRepeatedIconStep = 16;

    explicit MarkupList(QWidget* parent = nullptr);

    std::string PlainText(int item, int column) const override;

    // The small image list: square icons from a strip, RGB(128,0,128) transparent.
    void SetImageStrip(const QImage& strip, int iconSize = 16);
    QImage Icon(int index) const;
    int IconSize() const { return m_iconSize; }

    // Row tint: index into the palette's colour index table (or, with custom row colours,
    // into customColours); anything else is white.
    bool SetItemColour(int item, int colourIndex);
    bool rowColours = false;
    bool customRowColours = false;
    std::vector<QColor> customColours;

    QColor groupBackground;
    QColor groupText;
    QColor selectionBackground;
    QColor selectionText;
    QColor textColour{30, 30, 30};
    QColor disabledText{128, 128, 128};
    QImage checkBoxStrip; // null: the palette's

    // Applies the row height rule with the list font and icon size.
    void ApplyRowHeightRule();

protected:
    void DrawRow(DrawSurface& surface, const RowPaint& row) const override;
    QRect CheckBoxRect(int item) const override;

    // Draws a "<group>", "<subgroup>" or "<line>" row; false for an ordinary row.
    bool DrawRowKind(DrawSurface& surface, const RowPaint& row, const QColor& background,
                     const QColor& text) const;
    QColor RowBackground(int item, bool selected) const;
    QColor RowText(const RowPaint& row) const;
    void DrawCheckBox(DrawSurface& surface, const QPoint& at, bool checked, bool enabled) const;
    void DrawIcon(DrawSurface& surface, int index, const QPoint& at) const;
    FontDesc BoldFont() const;
    void SetIconSize(int size);

private:
    void DrawCell(DrawSurface& surface, const RowPaint& row, int column, const QColor& text) const;

    QImage m_strip;
    int m_stripSize = 16;
    int m_iconSize = 16;
    mutable std::vector<QImage> m_icons; // cut from the strip on first use
    mutable bool m_iconsCut = false;
};
