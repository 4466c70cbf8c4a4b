/*
 * Holds the drawing, click and accessibility steps that small controls share. Announcements of
 * focus and selection both run through Announce, which calls the listener first and then Qt.
 */
#include "toolkit/ControlParts.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

void DrawFocusRect(QPainter& painter, const QRect& rect, const QColor& colour)
{
    painter.save();
    QPen pen(colour, 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are
    // reduced to stay inside.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void DrawArrow(DrawSurface& surface, const QPoint& centre, bool up, const QColor& colour)
{
    // Four lines from base to tip, each a pixel shorter at both ends. Around y 10 a down arrow
    // runs from 9 to 12, an up arrow from 11 to 8.
    for (int i = 0; i < 4; ++i) {
        const int y = up ? centre.y() + 1 - i : centre.y() - 1 + i;
        surface.Line(centre.x() - 3 + i, y, centre.x() + 4 - i, y, colour);
    }
}

bool ReleasedInside(QWidget* control, QMouseEvent* event, bool& pressed)
{
    if (event->button() != Qt::LeftButton || !pressed)
        return false;
    // The press ends even when the release is outside, so the control is repainted as released
    // either way and only the result differs.
    pressed = false;
    control->update();
    return control->rect().contains(event->position().toPoint());
}

namespace {
std::function<void(QAccessibleEvent&)>& Listener()
{
    static std::function<void(QAccessibleEvent&)> listener;
    return listener;
}
} // namespace

void SetAnnouncementListener(std::function<void(QAccessibleEvent&)> listener)
{
    Listener() = std::move(listener);
}

void Announce(QAccessibleEvent& event)
{
    if (Listener())
        Listener()(event);
    QAccessible::updateAccessibility(&event);
}

void AnnounceFocus(QWidget* control, int child)
{
    QAccessibleEvent event(control, QAccessible::Focus);
    event.setChild(child);
    Announce(event);
}

void AnnounceSelection(QWidget* control, int child)
{
    QAccessibleEvent event(control, QAccessible::Selection);
    event.setChild(child);
    Announce(event);
}
