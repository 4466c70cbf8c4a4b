#pragma once

#include "platform/gui/DrawSurface.h"
#include "platform/gui/WindowMessage.h"

#include <QImage>
#include <QWidget>

// A text bar: one plain text (no markup) on a coloured background, optionally bold,
// with a 16-px icon in front. The text is the control's window text.
class TextBar : public MessageWindow<QWidget>
{
public:
    explicit TextBar(QWidget* parent = nullptr);

    unsigned alignment = DT::LEFT;
    QColor textColour; // the desktop's window text colour
    QColor background; // the desktop's window colour
    bool bold = false;
    int iconNumber = -1; // into iconStrip; -1 none
    QImage iconStrip;    // square 16-px icons side by side
    bool wordBreak = false;
    bool border = false; // flat 1-px frame
    bool converted = false;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    bool m_pressed = false;
};
