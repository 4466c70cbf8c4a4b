#pragma once

#include "platform/gui/WindowMessage.h"

#include <QImage>
#include <QWidget>
#include <string>

// A picture scaled into the control with an optional label (the window text). "<r>" in
// the label puts it right of the picture; otherwise it stands centred below it. A click
// is the button-clicked notification. A picture that is clicked for something (a badge)
// is given the focus policy Qt::StrongFocus; then Return and Space click it too.
class LabelledImage : public MessageWindow<QWidget>
{
public:
    explicit LabelledImage(QWidget* parent = nullptr);

    bool SetPictureFile(const std::string& file);
    void SetPicture(const QImage& picture);
    void SetPictureFromStrip(const QImage& strip, int index, int size);
    void Clear();
    const QImage& Picture() const { return m_picture; }

    // Where picture and label are drawn in the client area.
    QRect PictureRect() const;
    QRect LabelRect() const;

    QColor background{255, 255, 255}; // kTransparent: the parent's background
    QColor textColour{40, 40, 40};
    QColor hoverColour{86, 162, 224}; // frame while the pointer is over the control

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    void Arrange(QRect& picture, QRect& label) const;

    QImage m_picture;
    bool m_hover = false;
    bool m_pressed = false;
};
