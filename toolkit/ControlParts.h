#pragma once

// Painting and mouse handling shared by the toolkit's small controls.

#include "platform/gui/DrawSurface.h"

#include <functional>
#include <QColor>

class QAccessibleEvent;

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

// Tells screen readers that the keyboard moved to part child of the control (a link, a tab,
// a button of a bar), or that the selection changed to it. Without a reader the event goes
// nowhere.
void AnnounceFocus(QWidget* control, int child);
void AnnounceSelection(QWidget* control, int child);
// Any event for readers (an alert, a value change) through the same place.
void Announce(QAccessibleEvent& event);
// Sees every announcement before Qt does; tests listen here, since Qt passes events on
// only while a reader is connected.
void SetAnnouncementListener(std::function<void(QAccessibleEvent&)> listener);
