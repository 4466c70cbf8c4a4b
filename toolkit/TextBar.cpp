/*
 * Paints a one-colour bar with an optional icon and its window text, and notifies the parent of a
 * click once the left button was both pressed and released on it.
 */
#include "toolkit/TextBar.h"

#include "platform/gui/StandardControls.h"
#include "toolkit/MarkupLabel.h"

#include <QMouseEvent>
#include <QPaintEvent>

TextBar::TextBar(QWidget* parent)
    : MessageWindow<QWidget>(parent), textColour(palette().color(QPalette::Text)),
      background(palette().color(QPalette::Base))
{
}

void TextBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface surface(painter);
    surface.FillRect(rect(), background);
    QFont windowFont = font();
    if (bold)
        windowFont.setBold(true);
    surface.SetFont(windowFont);

    QRect box = rect().adjusted(3, 1, -3, -1);
    if (iconNumber >= 0) {
        const QImage icon = IconFromStrip(iconStrip, iconNumber, 16);
        if (!icon.isNull())
            surface.DrawImage(QPoint(box.left(), box.top() + (box.height() - 16) / 2), icon);
        // 16 px of icon and a gap of 3. The space is kept even when the strip yields no icon.
        box.setLeft(box.left() + 19);
    }
    // NOPREFIX draws an "&" as it is.
    const unsigned format =
        alignment | DT::NOPREFIX | (wordBreak ? DT::WORDBREAK : DT::SINGLELINE | DT::VCENTER);
    surface.DrawText(WindowText(this), box, format, textColour);
    if (border)
        surface.Rectangle(rect(), QColor(160, 160, 160));
}

void TextBar::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button clears the flag and so cancels a click under way.
    m_pressed = event->button() == Qt::LeftButton;
}

void TextBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    // Releasing outside the bar cancels the click.
    if (rect().contains(event->position().toPoint()))
        NotifyParent(this);
}
