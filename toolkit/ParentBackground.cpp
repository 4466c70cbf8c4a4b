/*
 * Paints a control's background, either as a solid fill or by having the parent widget draw it.
 */
#include "toolkit/ParentBackground.h"

#include "platform/gui/WindowMessage.h"

#include <QPainter>
#include <QWidget>

void PaintParentBackground(QWidget* control, QPainter& painter)
{
    QWidget* parent = control->parentWidget();
    if (!parent)
        return;
    // The rectangle is in the parent's coordinates, because a child's pos() is relative to its
    // parent.
    ParentBackgroundRequest request{&painter, QRect(control->pos(), control->size())};
    SendMessage(parent, kMsgParentBackground, 0, reinterpret_cast<LPARAM>(&request));
}

void FillBackground(QWidget* control, QPainter& painter, const QColor& background)
{
    if (background == kTransparent)
        PaintParentBackground(control, painter);
    else
        painter.fillRect(control->rect(), background);
}
