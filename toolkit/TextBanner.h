#pragma once

#include "platform/gui/DrawSurface.h"
#include "platform/gui/WindowMessage.h"

#include <QWidget>

// A text with prefix markup on a coloured, optionally rounded background.
class TextBanner : public MessageWindow<QWidget>
{
public:
    explicit TextBanner(QWidget* parent);

    FontDesc font;
    QColor background{255, 255, 192};
    QColor textColour{0, 0, 0};
    QColor borderColour{0, 0, 0};
    bool rounded = false;
    unsigned alignment = DT::VCENTER | DT::SINGLELINE;
    int indent = 0;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
};
