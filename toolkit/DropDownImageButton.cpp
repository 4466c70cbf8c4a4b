/*
 * Paints a picture button with an optional drop-down part and tells its parent which part was
 * used. PartAt maps the mouse to a part; the hover and pressed parts kept from that choose the
 * colours in paintEvent. The main part notifies on release, so a press can be cancelled by moving
 * away, while the drop-down part notifies on the press itself.
 */
#include "toolkit/DropDownImageButton.h"

#include "platform/gui/DrawSurface.h"
#include "platform/gui/StandardControls.h"
#include "toolkit/Palette.h"
#include "toolkit/ParentBackground.h"

#include <algorithm>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>

DropDownImageButton::DropDownImageButton(QWidget* parent)
    : MessageWindow<QWidget>(parent), background(Palette().sidePanelBackground)
{
    setCursor(Qt::PointingHandCursor);
    // Without tracking, Qt reports moves only while a button is held, and the hover state would
    // not follow the mouse.
    setMouseTracking(true);
}

void DropDownImageButton::SetStrip(const QImage& strip, int size)
{
    m_icons.Set(strip, size);
    update();
}

bool DropDownImageButton::SetContent(const std::string& text, int image)
{
    // Callers can set the same content repeatedly without causing a repaint.
    if (text == WindowText(this) && image == m_image)
        return false;
    m_image = image;
    SetWindowText(this, text);
    update();
    return true;
}

void DropDownImageButton::SetDropDown(bool present)
{
    m_dropDown = present;
    update();
}

QRect DropDownImageButton::DropDownRect() const
{
    // An empty rectangle contains no point, so without a drop-down part PartAt reports the whole
    // button as the main part.
    if (!m_dropDown)
        return {};
    return QRect(width() - kDropDownWidth, 0, kDropDownWidth, height());
}

QRect DropDownImageButton::ImageRect() const
{
    if (m_image < 0)
        return {};
    // The image keeps a margin inside the rounded frame and shrinks when the button is
    // lower than the image and its margins.
    constexpr int kMargin = 6;
    // At height 40 a 32 px image shrinks to min(32, 28) = 28 and sits at (6, 6); at height 60 it
    // keeps 32 and sits at (6, 14). Below 12 px the size is held at 0 and no image is drawn.
    const int size = std::max(0, std::min(m_icons.Size(), height() - 2 * kMargin));
    return QRect(kMargin, (height() - size) / 2, size, size);
}

DropDownImageButton::Part DropDownImageButton::PartAt(const QPoint& point) const
{
    if (!rect().contains(point))
        return Part::None;
    return DropDownRect().contains(point) ? Part::DropDown : Part::Main;
}

void DropDownImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface surface(painter);
    // Comes first, because the rounded face leaves the corners uncovered.
    FillBackground(this, painter, background);

    const bool enabled = isEnabled();
    const QRect body = rect();
    // The hover part is tracked while the button is disabled too, so painting has to test both.
    const QColor frame = enabled && m_hover != Part::None ? hoverFrame : frameColour;
    surface.RoundRect(body, 6, frame,
                      m_pressed == Part::Main            ? pressedFace
                      : m_hover == Part::Main && enabled ? hoverFace
                                                         : face);
    const QRect drop = DropDownRect();
    if (!drop.isEmpty()) {
        if (m_pressed == Part::DropDown || (m_hover == Part::DropDown && enabled)) {
            painter.save();
            // The whole face is drawn again one pixel inside the frame, but clipped to this part:
            // its right corners stay rounded and its left edge is straight.
            painter.setClipRect(drop.adjusted(1, 1, -1, -1));
            surface.RoundRect(body.adjusted(1, 1, -1, -1), 6, Qt::transparent,
                              m_pressed == Part::DropDown ? pressedFace : hoverFace);
            painter.restore();
        }
        surface.Line(drop.left(), drop.top() + 4, drop.left(), drop.bottom() - 3, frame);
        // A small arrow pointing down.
        const int cx = drop.center().x() + 1, cy = drop.center().y();
        const QColor arrow = enabled ? textColour : QColor(160, 160, 160);
        // Four lines, one below the other, lose a pixel at both ends each time: from cx - 3 to cx
        // + 4 down to cx to cx + 1.
        for (int i = 0; i < 4; ++i)
            surface.Line(cx - 3 + i, cy - 1 + i, cx + 4 - i, cy - 1 + i, arrow);
    }

    QRect text = body.adjusted(8, 0, -(drop.isEmpty() ? 6 : drop.width() + 4), 0);
    const QRect image = ImageRect();
    if (!image.isEmpty()) {
        const QImage icon = m_icons.Icon(m_image);
        if (icon.isNull())
            DrawMissingIcon(surface, image, m_image);
        else
            surface.DrawImage(image, icon);
        // QRect::right() is the last pixel inside, so + 1 is the first one past the image,
        // followed by a 6 px gap. A 28 px image at 6 puts the text at 40.
        text.setLeft(image.right() + 1 + 6);
    }
    QFont bold = font();
    bold.setBold(true);
    surface.SetFont(bold);
    surface.DrawText(WindowText(this), text, DT::VCENTER | DT::SINGLELINE | DT::END_ELLIPSIS | DT::NOPREFIX,
                     enabled ? textColour : QColor(160, 160, 160));
}

void DropDownImageButton::mouseMoveEvent(QMouseEvent* event)
{
    const Part part = PartAt(event->position().toPoint());
    if (part != m_hover) {
        m_hover = part;
        update();
    }
}

void DropDownImageButton::leaveEvent(QEvent*)
{
    // No move event reports that the mouse has left, so the hover state is cleared here.
    m_hover = Part::None;
    update();
}

void DropDownImageButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = PartAt(event->position().toPoint());
    if (m_pressed == Part::DropDown) {
        // The owner opens its menu now; the part shows pressed while the menu is open.
        repaint();
        // The parent's handler may delete this button. The guard turns null in that case, and the
        // members must not be touched any more.
        QPointer<DropDownImageButton> guard(this);
        NotifyParent(this, kDropDownClicked);
        if (!guard)
            return;
        m_pressed = Part::None;
    }
    // Shows the pressed main part, or the released drop-down part once the parent has returned.
    update();
}

void DropDownImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A drop-down press was settled in mousePressEvent, which leaves no part pressed, so its
    // release ends here.
    if (event->button() != Qt::LeftButton || m_pressed != Part::Main)
        return;
    m_pressed = Part::None;
    update();
    // A release outside the main part cancels the click. The notification is the last step because
    // its handler may delete the button.
    if (PartAt(event->position().toPoint()) == Part::Main)
        NotifyParent(this);
}
