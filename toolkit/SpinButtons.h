#pragma once

#include "platform/gui/WindowMessage.h"

#include <QTimer>
#include <QWidget>

// Owner-drawn up and down buttons. A click (and holding the button, repeated) moves the
// position by one within the range; the owner gets kMsgScroll with kThumbPosition and
// the new position in wParam and the control in lParam.
class SpinButtons : public MessageWindow<QWidget>
{
public:
    static constexpr unsigned kMsgScroll = 0x0115; // the vertical scroll message
    static constexpr unsigned kThumbPosition = 4;

    explicit SpinButtons(QWidget* parent = nullptr);

    void SetRange(int lower, int upper);
    int Lower() const { return m_lower; }
    int Upper() const { return m_upper; }
    void SetPos(int pos);
    int Pos() const { return m_pos; }

    enum class Part
    {
        None,
        Up,
        Down
    };
    Part HoverPart() const { return m_hover; }
    QRect PartRect(Part part) const;

    QColor background{235, 235, 235};

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    Part PartAt(const QPoint& point) const;
    void Step(int delta);

    int m_lower = 0, m_upper = 100, m_pos = 0;
    Part m_hover = Part::None;
    Part m_pressed = Part::None;
    QTimer m_repeat;
};
