#include "shell/ColourSets.h"

#include "toolkit/Palette.h"

#include <QImage>

namespace {

struct ColourSet
{
    QColor headerColour, headerText, frameBackground;
    QColor buttonNormal, buttonHover, buttonPressed, buttonText;
    QColor menuColour, menuHighlight, sidePanelText, sidePanelBackground, mainFrameColour;
    bool mainFrameFlag;
    QColor tabBackground;
    bool frameGradient;
    int strips[4]; // picture strips of the set
};

const ColourSet& Set(int set)
{
    static const ColourSet sets[kColourSetCount] = {
        {{130, 130, 130}, {255, 255, 255}, {240, 240, 240}, {100, 100, 100}, {200, 100, 100}, {40, 40, 40},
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

} // namespace

bool ApplyColourSet(int set)
{
    if (set < 0 || set >= kColourSetCount)
        return false;
    const ColourSet& s = Set(set);
    ToolkitPalette& p = Palette();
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
    p.optionIcons = LoadPicture(QString::number(s.strips[2]));
    return true;
}
