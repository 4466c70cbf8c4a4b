/*
 * Holds the fixed colours and picture numbers of the colour sets and copies them into a palette.
 * ApplyColourSetTo does the plain copying for any palette; ApplyColourSet uses it on the program's
 * own palette and then loads the pictures that the copied numbers name. ColourSetPreview uses it
 * on a temporary palette and paints a miniature window from the result, so a preview neither
 * changes the running program nor loads pictures.
 */
#include "shell/ColourSets.h"

#include "shell/Commands.h"
#include "toolkit/Palette.h"

#include <QPainter>

namespace {

struct ColourSet
{
    QColor headerColour, headerText, frameBackground;
    // buttonHover may be left invalid, as the empty braces in set 1 do; ApplyColourSetTo then
    // takes the colour from the target palette.
    QColor buttonNormal, buttonHover, buttonPressed, buttonText;
    QColor menuColour, menuHighlight, sidePanelText, sidePanelBackground, mainFrameColour;
    bool mainFrameFlag;
    QColor tabBackground;
    bool frameGradient;
    // By index: 0 is the 24-pixel command strip, 1 the 16-pixel one, 2 the option icons. Index 3
    // is only copied into the palette here.
    int strips[4]; // picture strips of the set
};

// The number indexes the array directly, so callers check it with InRange first.
const ColourSet& Set(int set)
{
    static const ColourSet sets[kColourSetCount] = {
        {{110, 110, 110}, {255, 255, 255}, {240, 240, 240}, {100, 100, 100}, {200, 100, 100}, {40, 40, 40},
         {40, 40, 40}, {100, 100, 100}, {210, 210, 210}, {220, 220, 220}, {40, 40, 40}, {180, 180, 180}, true,
         {237, 233, 217}, false, {137, 136, 135, 140}},
        {{255, 255, 255}, {40, 40, 40}, {255, 255, 255}, {170, 170, 170}, {}, {30, 30, 30}, {30, 30, 30},
         {8, 36, 107}, {181, 190, 214}, {40, 40, 40}, {255, 255, 255}, {0, 0, 0}, false, {237, 233, 217}, true,
         {24605, 24624, 24576, 24615}},
        {{200, 222, 255}, {40, 40, 40}, {191, 214, 248}, {100, 100, 100}, {200, 100, 100}, {40, 40, 40},
         {40, 40, 40}, {8, 36, 107}, {181, 190, 214}, {40, 40, 40}, {151, 174, 208}, {0, 0, 0}, false,
         {250, 250, 250}, true, {24605, 24624, 24576, 183}},
    };
    return sets[set];
}

bool InRange(int set)
{
    return set >= 0 && set < kColourSetCount;
}

} // namespace

bool ApplyColourSetTo(ToolkitPalette& p, int set)
{
    // Checked before the first write, so a refused number leaves the palette as it was.
    if (!InRange(set))
        return false;
    const ColourSet& s = Set(set);
    p.pageBackground = QColor(255, 255, 255);
    p.headerColour = s.headerColour;
    p.headerText = s.headerText;
    p.controlBackground = QColor(255, 255, 255);
    p.secondControlBackground = QColor(255, 255, 255);
    p.frameBackground = s.frameBackground;
    p.buttonNormal = s.buttonNormal;
    // The white set hovers in the first colour of the colour index table.
    p.buttonHover = s.buttonHover.isValid() ? s.buttonHover : p.colourIndex[1];
    p.buttonPressed = s.buttonPressed;
    p.buttonText = s.buttonText;
    p.menuColour = s.menuColour;
    p.menuHighlight = s.menuHighlight;
    p.sidePanelText = s.sidePanelText;
    p.sidePanelBackground = s.sidePanelBackground;
    p.mainFrameColour = s.mainFrameColour;
    p.mainFrameFlag = s.mainFrameFlag;
    p.tabBackground = s.tabBackground;
    p.frameGradient = s.frameGradient;
    // Shared by every set.
    const QColor line(200, 200, 200);
    p.ruleColour = line;
    p.tabSeparator = line;
    p.tabOutline = line;
    p.sidePanelLine = line;
    p.tabText = QColor(40, 40, 40);
    for (int i = 0; i < 4; ++i)
        p.setStrips[i] = s.strips[i];
    return true;
}

bool ApplyColourSet(int set)
{
    ToolkitPalette& p = Palette();
    if (!ApplyColourSetTo(p, set))
        return false;
    // setStrips holds the new set's numbers only after ApplyColourSetTo, so loading has to follow
    // it.
    p.optionIcons = LoadPicture(QString::number(p.setStrips[2]));
    // The command pictures of the set: toolbars (24 px) and menus and links (16 px).
    CommandStrips().strip24 = LoadPicture(QString::number(p.setStrips[0]));
    CommandStrips().strip16 = LoadPicture(QString::number(p.setStrips[1]));
    // QImage shares its pixels implicitly, so this second holder costs no copy. It has to be
    // renewed with strip24, or the palette would keep the previous set's pictures.
    p.commandStrip24 = CommandStrips().strip24;
    return true;
}

QImage ColourSetPreview(int set, const QSize& size)
{
    ToolkitPalette p;
    // isEmpty is also true for a zero or negative side, which can come from a caller that
    // subtracts margins from a small control.
    if (!ApplyColourSetTo(p, set) || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_RGB32);
    image.fill(p.pageBackground);
    QPainter painter(&image);
    const int w = size.width(), h = size.height();
    // All measures derive from the size. At 200 x 120 the panel is 50 wide and the band 30 high;
    // the examples below use these numbers.
    const int panel = w / 4;
    const int band = h / 4;
    // Side panel with a genre button and a few links.
    painter.fillRect(0, 0, panel, h, p.sidePanelBackground);
    painter.fillRect(panel / 6, band / 3, panel * 2 / 3, band / 2, p.controlBackground);
    painter.setPen(p.sidePanelLine);
    painter.drawLine(panel / 8, band + 2, panel - panel / 8, band + 2);
    for (int i = 0; i < 5; ++i) {
        // The step never drops below 6, so the bars, 3 pixels high, keep a gap in small previews.
        // At height 120 the step is 10 and the bars lie at 38, 48, 58, 68 and 78.
        const int y = band + 8 + i * std::max(6, h / 12);
        painter.fillRect(panel / 6, y, panel / 8, 3, p.sidePanelText);
        painter.fillRect(panel / 6 + panel / 5, y, panel / 2, 3, p.sidePanelText);
    }
    // Header band with the heading and the tab row.
    painter.fillRect(panel, 0, w - panel, band, p.headerColour);
    painter.fillRect(panel + 6, band / 4, (w - panel) / 3, 4, p.headerText);
    const int tabTop = band * 2 / 3;
    // A fifth of the width for four tabs leaves the right end of the band free: (200 - 50 - 12) /
    // 5 is 27, so tabs start at 56, 83, 110 and 137, each 25 wide.
    const int tabWidth = (w - panel - 12) / 5;
    for (int i = 0; i < 4; ++i) {
        const QRect tab(panel + 6 + i * tabWidth, tabTop, tabWidth - 2, band - tabTop);
        // The first tab has the page's colour and so appears as the selected one.
        painter.fillRect(tab, i == 0 ? p.pageBackground : p.tabBackground);
        painter.setPen(p.tabOutline);
        // drawRect's outline reaches one pixel past the given width and height. The width is
        // reduced to keep it on the tab; the bottom edge falls on y = band, where the rule drawn
        // next covers it.
        painter.drawRect(tab.adjusted(0, 0, -1, 0));
    }
    painter.setPen(p.ruleColour);
    painter.drawLine(panel, band, w, band);
    // Rows of the film list.
    const int rowHeight = std::max(6, h / 9);
    // A row is drawn only if it fits completely above the bottom margin of 4. At height 120 rows
    // are 13 high and start at 36, 49, 62, 75, 88 and 101; the next would end at 127, past 116.
    for (int y = band + 6, row = 0; y + rowHeight <= h - 4; y += rowHeight, ++row) {
        painter.fillRect(panel + 6, y + 1, rowHeight - 3, rowHeight - 3, QColor(120, 140, 170));
        painter.fillRect(panel + 6 + rowHeight, y + rowHeight / 3, (w - panel) / 3, 3, QColor(60, 60, 60));
        painter.fillRect(panel + (w - panel) * 2 / 3, y + rowHeight / 3, (w - panel) / 5, 3,
                         QColor(150, 150, 150));
    }
    // The frame of the main window.
    painter.setPen(p.mainFrameFlag ? p.mainFrameColour : QColor(200, 200, 200));
    // Drawn last so that it lies over panel, band and rows; the 1 is subtracted to keep the right
    // and bottom lines inside the image.
    painter.drawRect(0, 0, w - 1, h - 1);
    return image;
}
