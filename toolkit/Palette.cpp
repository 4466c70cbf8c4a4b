/*
 * Keeps one palette object for the whole process, created on first use, and fills in its start-up
 * colours and its picture strips from the program's resources.
 */
#include "toolkit/Palette.h"

ToolkitPalette& Palette()
{
    static ToolkitPalette palette;
    return palette;
}

void ApplyStartupPalette()
{
    // Fields not assigned here keep the value they had, so a second call does not reset the whole
    // palette.
    ToolkitPalette& p = Palette();
    p.ruleColour = QColor(200, 200, 200);
    p.headingSize = 110;
    p.ownerDrawnLists = true;
    p.tabStripBackground = QColor(130, 130, 130);
    p.tabSeparator = QColor(200, 200, 200);
    p.tabOutline = QColor(200, 200, 200);
    p.smallIconStrip = LoadPicture(QStringLiteral("149"));
    p.bigIconStrip = LoadPicture(QStringLiteral("148"));
    p.messageIcons = LoadPicture(QStringLiteral("messages"));
    p.helpIcons = LoadPicture(QStringLiteral("help"));
    p.checkBoxes = LoadPicture(QStringLiteral("checkbox"));
    p.stars = LoadPicture(QStringLiteral("stars"));
    p.arrows = LoadPicture(QStringLiteral("arrows"));
}

QImage LoadPicture(const QString& name)
{
    return QImage(QStringLiteral(":/pictures/%1.png").arg(name));
}
