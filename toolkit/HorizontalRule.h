#pragma once

#include "platform/gui/WindowMessage.h"

#include <QWidget>

// A horizontal rule across the control at half its height.
class HorizontalRule : public MessageWindow<QWidget>
{
public:
    explicit HorizontalRule(QWidget* parent);

    QColor background{255, 255, 255};
    QColor lineColour;
    int penWidth = 1;

protected:
    void paintEvent(QPaintEvent*) override;
};
