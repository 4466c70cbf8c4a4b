#pragma once

#include "platform/gui/WindowMessage.h"
#include "toolkit/StripIcons.h"

#include <QImage>
#include <QWidget>
#include <string>

// The side panel's picture button: an image of a strip and a text, with hover state,
// hand cursor and an optional drop-down part at its right end. A click on the main part
// is the button-clicked notification; a press on the drop-down part sends the
// notification code kDropDownClicked, for the owner to open its menu below the button.
class DropDownImageButton : public MessageWindow<QWidget>
{
public:
    static constexpr unsigned kDropDownClicked = 0xFB20;
    static constexpr int kDropDownWidth = 18;

    explicit DropDownImageButton(QWidget* parent = nullptr);

    void SetStrip(const QImage& strip, int size = 32);
    // Text and image (-1: none); changes and repaints only when either differs. Returns
    // whether something changed.
    bool SetContent(const std::string& text, int image);
    int Image() const { return m_image; }
    void SetDropDown(bool present);
    bool HasDropDown() const { return m_dropDown; }
    // The drop-down part in client coordinates; empty when there is none.
    QRect DropDownRect() const;
    QRect ImageRect() const;

    enum class Part
    {
        None,
        Main,
        DropDown
    };
    Part HoverPart() const { return m_hover; }

    QColor face{255, 255, 255};
    QColor hoverFace{232, 241, 252};
    QColor pressedFace{208, 224, 244};
    QColor frameColour{200, 200, 200};
    QColor hoverFrame{86, 162, 224};
    QColor textColour{40, 40, 40};
    QColor background{40, 40, 40}; // around the rounded corners; kTransparent: the parent's

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    Part PartAt(const QPoint& point) const;

    StripIcons m_icons{QImage(), 32};
    int m_image = -1;
    bool m_dropDown = true;
    Part m_hover = Part::None;
    Part m_pressed = Part::None;
};
