#pragma once

// Painting and mouse handling shared by the toolkit's small controls.

#include "platform/gui/DrawSurface.h"

#include <QColor>

class QMouseEvent;
class QPainter;
class QWidget;

// The text and arrow colour of a disabled control.
inline const QColor kDisabledText{160, 160, 160};

// A dotted focus frame just inside the rectangle.
void DrawFocusRect(QPainter& painter, const QRect& rect, const QColor& colour);

// A small arrow pointing down (or up), centred on the point.
void DrawArrow(DrawSurface& surface, const QPoint& centre, bool up, const QColor& colour);

// Button behaviour shared by the picture buttons: press inside, release inside.
bool ReleasedInside(QWidget* control, QMouseEvent* event, bool& pressed);
