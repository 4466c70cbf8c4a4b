/*
 * Splits a widget into an upper and a lower half that step a position kept between two range ends.
 * Mouse presses, the hold timer and the arrow keys all go through Step, which clamps, repaints and
 * messages the parent only when the position really changed. SetRange and SetPos move the position
 * without a message. Hover and pressed halves are tracked apart, so a held button steps only while
 * the pointer is over it.
 */
#include "toolkit/SpinButtons.h"

#include "platform/gui/DrawSurface.h"
#include "toolkit/ControlParts.h"

#include <algorithm>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>

SpinButtons::SpinButtons(QWidget* parent) : MessageWindow<QWidget>(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_repeat.setInterval(400);
    // The first repeat comes 400 ms after the press and shortens the interval to 80 ms for the
    // rest of the hold. Moving off the pressed half only pauses the stepping, because the timer
    // runs on until the release.
    connect(&m_repeat, &QTimer::timeout, this, [this] {
        m_repeat.setInterval(80);
        if (m_pressed != Part::None && m_hover == m_pressed)
            Step(m_pressed == Part::Up ? 1 : -1);
    });
}

void SpinButtons::SetRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    // The range may run backwards, as in 100 to 0; min and max give std::clamp its bounds in the
    // order it requires.
    m_pos = std::clamp(m_pos, std::min(lower, upper), std::max(lower, upper));
    update();
}

void SpinButtons::SetPos(int pos)
{
    m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    update();
}

// The lower half takes the odd row: a height of 21 gives 10 rows to up and 11 to down.
QRect SpinButtons::PartRect(Part part) const
{
    const int half = height() / 2;
    if (part == Part::Up)
        return QRect(0, 0, width(), half);
    if (part == Part::Down)
        return QRect(0, half, width(), height() - half);
    return {};
}

SpinButtons::Part SpinButtons::PartAt(const QPoint& point) const
{
    if (PartRect(Part::Up).contains(point))
        return Part::Up;
    if (PartRect(Part::Down).contains(point))
        return Part::Down;
    return Part::None;
}

void SpinButtons::Step(int delta)
{
    // The up button moves towards the upper end of the range.
    const int direction = m_upper >= m_lower ? delta : -delta;
    // In a range of 100 to 0 with the position at 40, up gives 39. At an end the clamp returns the
    // old position and the parent hears nothing.
    const int pos = std::clamp(m_pos + direction, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    if (pos == m_pos)
        return;
    m_pos = pos;
    update();
    SendMessage(parentWidget(), kMsgScroll, MakeWParam(kThumbPosition, static_cast<unsigned>(pos)),
                reinterpret_cast<LPARAM>(this));
}

void SpinButtons::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface surface(painter);
    surface.FillRect(rect(), background);
    const bool enabled = isEnabled();
    for (Part part : {Part::Up, Part::Down}) {
        const QRect r = PartRect(part);
        if (enabled && m_pressed == part)
            surface.Rectangle(r, QColor(86, 162, 224), QColor(210, 210, 210));
        else if (enabled && m_hover == part)
            surface.Rectangle(r, QColor(86, 162, 224), QColor(250, 250, 250));
        DrawArrow(surface, r.center() + QPoint(0, part == Part::Up ? 0 : 1), part == Part::Up,
                  enabled ? QColor(60, 60, 60) : kDisabledText);
    }
    surface.Rectangle(rect(), QColor(180, 180, 180));
}

void SpinButtons::mouseMoveEvent(QMouseEvent* event)
{
    const Part part = PartAt(event->position().toPoint());
    if (part != m_hover) {
        m_hover = part;
        update();
    }
}

void SpinButtons::leaveEvent(QEvent*)
{
    m_hover = Part::None;
    update();
}

void SpinButtons::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = m_hover = PartAt(event->position().toPoint());
    if (m_pressed == Part::None)
        return;
    Step(m_pressed == Part::Up ? 1 : -1);
    // An earlier hold may have left the interval at 80 ms.
    m_repeat.setInterval(400);
    m_repeat.start();
    update();
}

void SpinButtons::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_repeat.stop();
    m_pressed = Part::None;
    update();
}

void SpinButtons::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up)
        Step(1);
    else if (event->key() == Qt::Key_Down)
        Step(-1);
    else
        MessageWindow<QWidget>::keyPressEvent(event);
}
