/*
 * Paints a horizontal line through the middle of the control, over a filled background.
 */
#include "toolkit/HorizontalRule.h"

#include "platform/gui/DrawSurface.h"
#include "toolkit/Palette.h"

#include <QPaintEvent>

HorizontalRule::HorizontalRule(QWidget* parent)
    : MessageWindow<QWidget>(parent), lineColour(Palette().ruleColour)
{
}

void HorizontalRule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface surface(painter);
    // The fill comes first, as it covers the whole control and would hide the line.
    surface.FillRect(rect(), background);
    surface.Line(0, height() / 2, width(), height() / 2, lineColour, penWidth);
}
