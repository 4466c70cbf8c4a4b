#pragma once

#include <QColor>
#include <QImage>
#include <array>
#include <functional>

// The colours and pictures shared by all toolkit controls. The defaults are the
// toolkit's own; start-up and the colour sets overwrite many of them.
struct ToolkitPalette
{
    // Text and rules of the markup controls.
    QColor linkColour{0, 51, 153};
    QColor blueColour{0, 51, 153};
    QColor ruleColour{36, 112, 174};
    QColor lightRuleColour{224, 224, 224};
    int headingSize = 108; // tenths of a point
    std::array<QColor, 8> colourIndex{QColor(255, 255, 255), QColor(170, 204, 255), QColor(194, 255, 204),
                                      QColor(245, 245, 170), QColor(255, 200, 200), QColor(255, 200, 255),
                                      QColor(210, 210, 210), QColor(245, 170, 120)};

    // Dialogs.
    QColor frameBackground{191, 214, 248};
    QColor frameText{40, 40, 40};
    QColor panelBackground{255, 255, 255};
    QColor panelBorder{224, 224, 224};
    QColor panelText{40, 40, 40};
    QColor headingBarBackground{36, 112, 174}; // white text at 5 : 1
    QColor headingBarText{255, 255, 255};
    QColor editFocus{225, 240, 255};
    bool frameGradient = true;
    QColor headWndBackground{163, 190, 219};
    QColor headWndText{0, 0, 0};

    // Lists.
    QColor groupRowBackground{40, 77, 130};
    QColor groupRowText{255, 255, 255};
    QColor selectionBackground{36, 112, 174};
    QColor selectionText{255, 255, 255};
    bool ownerDrawnLists = false; // start-up switches the toolkit's list views on
    int listFontSize = 90;        // tenths of a point

    // Tabs, bars and panels.
    QColor tabStripBackground{255, 255, 255};
    QColor tabBackground{237, 233, 217};
    QColor tabText{40, 40, 40};
    QColor tabSelectedText{0, 0, 0};
    QColor tabSeparator{160, 160, 160};
    QColor tabOutline{160, 160, 160};
    QColor columnBackground{255, 255, 255};
    QColor columnText{40, 40, 40};
    QColor groupListBackground{209, 197, 190};
    QColor groupButtonFrame{224, 224, 224};
    QColor groupButtonFill{255, 255, 255};
    QColor groupButtonText{40, 40, 40};
    QColor groupButtonCaptionFill{0, 0, 0};

    // Buttons.
    QColor buttonNormal{100, 100, 100};
    QColor buttonHover{200, 100, 100};
    QColor buttonPressed{40, 40, 40};
    QColor buttonText{40, 40, 40};

    // Pages, menus, side panel and main frame.
    QColor pageBackground{255, 255, 255};
    QColor headerColour{130, 130, 130};
    QColor headerText{255, 255, 255};
    QColor controlBackground{255, 255, 255};
    QColor secondControlBackground{255, 255, 255};
    QColor menuColour{100, 100, 100};
    QColor menuHighlight{210, 210, 210};
    QColor sidePanelText{220, 220, 220};
    QColor sidePanelBackground{40, 40, 40};
    QColor sidePanelLine{200, 200, 200};
    QColor mainFrameColour{180, 180, 180};
    bool mainFrameFlag = true;

    // Bitmap numbers of the colour set's picture strips.
    int setStrips[4] = {0, 0, 0, 0};

    // Picture strips: square icons side by side.
    QImage smallIconStrip; // 16 px
    QImage bigIconStrip;   // 32 px
    QImage optionIcons;    // 32 px: the option panel's icons
    QImage messageIcons;   // 32 px: information, question, error, warning
    QImage helpIcons;      // 16 px: expand, collapse
    QImage checkBoxes;     // 13 px: unchecked, checked, indeterminate; then the same disabled
    QImage stars;          // 16 px: star, no rating
    QImage arrows;         // 10 px: closed, closed upwards, open
    // The command pictures, 24 px, and the image of a command in them (-1: none); the
    // shell sets both at start-up: the command table is the shell's, above the toolkit.
    QImage commandStrip24;
    std::function<int(int command)> commandImage;
};

// The one palette of the process.
ToolkitPalette& Palette();

// The values start-up gives the palette before a colour set is applied, and the
// toolkit's picture strips.
void ApplyStartupPalette();

// A picture of the program's resources (":/pictures/<name>.png"); null when missing.
QImage LoadPicture(const QString& name);
