#pragma once

#include "platform/gui/DrawSurface.h"
#include "platform/gui/WindowMessage.h"

#include <QFont>
#include <QPushButton>
#include <string>

enum class ButtonState
{
    Normal,
    Hover,
    Pressed,
    Default,
    Disabled
};

// The face of a toolkit push button: rounded, with the palette's outline colour of the
// state, and the caption read for "<left>", "<big>" and "<b>".
void DrawButtonFace(DrawSurface& surface, const QRect& rect, const std::string& caption, ButtonState state,
                    bool focus, const QFont& font);

class PushButton : public MessageWindow<QPushButton>
{
public:
    explicit PushButton(QWidget* parent = nullptr);

    ButtonState State() const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool m_hover = false;
};
