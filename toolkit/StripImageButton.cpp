/*
 * Shows one icon of a strip as a clickable picture. The mouse handlers keep a hover and a pressed
 * flag, which paintEvent turns into an outline and a shifted icon, and the parent is notified on
 * release, not on press.
 */
#include "toolkit/StripImageButton.h"

#include "platform/gui/DrawSurface.h"
#include "toolkit/ControlParts.h"
#include "toolkit/Palette.h"
#include "toolkit/ParentBackground.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>

// The image number is still -1 here, so only the background is painted until Setup or SetImage
// gives one.
StripImageButton::StripImageButton(QWidget* parent)
    : MessageWindow<QWidget>(parent), m_icons(Palette().bigIconStrip, 32)
{
    setCursor(Qt::PointingHandCursor);
}

void StripImageButton::Setup(const QImage& strip, int size, int image, const QColor& back)
{
    m_icons.Set(strip, size);
    m_image = image;
    background = back;
    resize(size, size);
    update();
}

void StripImageButton::SetImage(int image)
{
    if (image == m_image)
        return;
    m_image = image;
    update();
}

void StripImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface surface(painter);
    FillBackground(this, painter, background);
    const int size = m_icons.Size();
    // The icon is centred and moves 1 px right and down while pressed: 32 px in a 40 px wide
    // control starts at 4, or at 5 when pressed.
    const QPoint at((width() - size) / 2 + (m_pressed ? 1 : 0), (height() - size) / 2 + (m_pressed ? 1 : 0));
    m_icons.Draw(surface, at, m_image);
    if (m_hover && isEnabled())
        surface.RoundRect(rect(), 4, hoverColour);
}

void StripImageButton::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void StripImageButton::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

void StripImageButton::mousePressEvent(QMouseEvent* event)
{
    // Only a left press sets the flag that mouseReleaseEvent passes to ReleasedInside.
    m_pressed = event->button() == Qt::LeftButton;
    update();
}

void StripImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (ReleasedInside(this, event, m_pressed))
        NotifyParent(this);
}
