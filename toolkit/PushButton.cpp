/*
 * Draws a push button by hand and tells the parent window when it is clicked. Each paint first
 * lets the parent draw underneath, which shows at the rounded corners, then passes the current
 * state, window text and font to DrawButtonFace. That function picks the colours by state, fills
 * and outlines the face, and lays the caption out according to its markup. Enter and leave events
 * keep the hover flag that State() reads.
 */
#include "toolkit/PushButton.h"

#include "platform/gui/StandardControls.h"
#include "toolkit/ControlParts.h"
#include "toolkit/Markup.h"
#include "toolkit/Palette.h"
#include "toolkit/ParentBackground.h"

#include <algorithm>
#include <QPainterPath>
#include <QPaintEvent>
#include <QWidget>

void DrawButtonFace(DrawSurface& surface, const QRect& rect, const std::string& caption, ButtonState state,
                    bool focus, const QFont& baseFont)
{
    const ToolkitPalette& p = Palette();
    QColor outline = p.buttonNormal, top(255, 255, 255), bottom(232, 232, 232), text = p.buttonText;
    switch (state) {
    case ButtonState::Hover:
        outline = p.buttonHover;
        bottom = QColor(244, 238, 238);
        break;
    case ButtonState::Pressed:
        outline = p.buttonPressed;
        top = QColor(214, 214, 214);
        bottom = QColor(236, 236, 236);
        break;
    case ButtonState::Disabled:
        outline = QColor(190, 190, 190);
        top = QColor(248, 248, 248);
        bottom = QColor(240, 240, 240);
        text = kDisabledText;
        break;
    case ButtonState::Normal:
    case ButtonState::Default:
        break;
    }
    QPainter& painter = surface.Painter();
    const QRect body = rect.adjusted(0, 0, -1, -1);
    painter.save();
    QPainterPath path;
    path.addRoundedRect(QRectF(body).adjusted(0.5, 0.5, 0.5, 0.5), 3, 3);
    // The gradient fills a plain rectangle, so it is clipped to the rounded shape; restore() lifts
    // the clip again before the outline is drawn.
    painter.setClipPath(path);
    surface.Gradient(rect, top, bottom);
    painter.restore();
    surface.RoundRect(rect, 6, outline);
    if (state == ButtonState::Default)
        surface.RoundRect(rect.adjusted(1, 1, -1, -1), 4, QColor(86, 162, 224));

    const ButtonMarkup markup = ReadButtonMarkup(caption);
    QFont font = baseFont;
    if (markup.big)
        font.setPointSizeF(10);
    if (markup.bold)
        font.setBold(true);
    surface.SetFont(font);
    QRect area = rect.adjusted(markup.left ? 8 : 4, 2, -4, -2);
    if (state == ButtonState::Pressed)
        area.translate(1, 1);
    unsigned format = markup.left ? DT::LEFT : DT::CENTER;
    if (surface.MeasureText(markup.text).width() > area.width()) {
        // Too wide for one line: wrapped and centred as a block.
        const QRect needed = surface.DrawText(markup.text, area, format | DT::WORDBREAK | DT::CALCRECT, text);
        // Block text is not centred by the drawing flags, so the top edge moves down by half the
        // spare height: 40 high with 26 needed gives 7. Text taller than the area starts at its
        // top.
        area.setTop(area.top() + std::max(0, (area.height() - needed.height()) / 2));
        format |= DT::WORDBREAK;
    } else {
        format |= DT::SINGLELINE | DT::VCENTER;
    }
    surface.DrawText(markup.text, area, format, text);
    if (focus && state != ButtonState::Disabled)
        DrawFocusRect(painter, rect.adjusted(3, 3, -3, -3), QColor(90, 90, 90));
}

PushButton::PushButton(QWidget* parent) : MessageWindow<QPushButton>(parent)
{
    connect(this, &QAbstractButton::clicked, this, [this] { NotifyParent(this); });
}

ButtonState PushButton::State() const
{
    // The order is the priority: a disabled button shows neither press nor hover, and a default
    // button under the mouse reports Hover and loses its blue inner ring.
    if (!isEnabled())
        return ButtonState::Disabled;
    if (isDown())
        return ButtonState::Pressed;
    if (m_hover)
        return ButtonState::Hover;
    if (isDefault())
        return ButtonState::Default;
    return ButtonState::Normal;
}

void PushButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface surface(painter);
    PaintParentBackground(this, painter);
    DrawButtonFace(surface, rect(), WindowText(this), State(), hasFocus(), font());
}

bool PushButton::event(QEvent* e)
{
    if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
        m_hover = e->type() == QEvent::Enter;
        update();
    }
    return MessageWindow<QPushButton>::event(e);
}

bool PushButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}
