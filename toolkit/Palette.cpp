#include "toolkit/Palette.h"

ToolkitPalette& Palette()
{
    static ToolkitPalette palette;
    return palette;
}

void ApplyStartupPalette()
{
    ToolkitPalette& p = Palette();
    p.ruleColour = QColor(200, 200, 200);
    p.headingSize = 110;
    p.ownerDrawnLists = true;
    p.tabStripBackground = QColor(130, 130, 130);
    p.tabSeparator = QColor(200, 200, 200);
    p.tabOutline = QColor(200, 200, 200);
}
