#pragma once

#include "toolkit/MarkupList.h"

#include <QColor>
#include <vector>

// The legend list of the statistics page: each row's first cell begins with a square in the
// row's colour, chosen by the low byte of the item data from the colour table (255: none);
// a cell that is "<line>" makes the row a dotted separator.
class LegendList : public MarkupList
{
public:
    explicit LegendList(QWidget* parent = nullptr);

    std::vector<QColor> colours;
    QColor background{255, 255, 255};
    QColor text{0, 0, 0};

    // The colour of the item's square; invalid when it has none.
    QColor ItemColour(int item) const;

protected:
    void DrawRow(DrawSurface& surface, const RowPaint& row) const override;
};
