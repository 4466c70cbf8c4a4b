#pragma once

#include "platform/gui/WindowMessage.h"
#include "toolkit/StripIcons.h"

#include <QImage>
#include <QWidget>

// One image of a strip on the background, as large as one image ("<img>": 32 px;
// "<imgbt>": the 24-px command strip). Hand cursor; a click is the button-clicked
// notification.
class StripImageButton : public MessageWindow<QWidget>
{
public:
    explicit StripImageButton(QWidget* parent = nullptr);

    // Strip, image size, image number (-1: none) and background; the control takes the
    // size of one image, keeping its top-left corner.
    void Setup(const QImage& strip, int size, int image, const QColor& background);
    void SetImage(int image);
    int Image() const { return m_image; }
    int ImageSize() const { return m_icons.Size(); }

    QColor background{255, 255, 255}; // kTransparent: the parent's background
    QColor hoverColour{86, 162, 224};

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    StripIcons m_icons;
    int m_image = -1;
    bool m_hover = false;
    bool m_pressed = false;
};
