/*
 * Paints a text banner with the label renderer and notifies the parent as soon as the left button
 * goes down, without waiting for the release.
 */
#include "toolkit/TextBanner.h"

#include "platform/gui/StandardControls.h"
#include "toolkit/Label.h"
#include "toolkit/ParentBackground.h"

#include <QMouseEvent>
#include <QPaintEvent>

TextBanner::TextBanner(QWidget* parent) : MessageWindow<QWidget>(parent) {}

void TextBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface surface(painter);
    // Has to come before the text, which is drawn over it.
    if (background == kTransparent)
        PaintParentBackground(this, painter);
    DrawLabel(surface, WindowText(this), textColour, alignment, rounded, indent, rect(), background, font);
    // Drawn last, on top of the label's background; an invalid colour means no border.
    if (rounded && borderColour.isValid())
        surface.RoundRect(rect(), 10, borderColour);
}

void TextBanner::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        NotifyParent(this);
}
