#pragma once

// Picture controls and picture buttons: a picture scaled into a control (the cover of a
// dialog, the badges of the details page), and buttons that show one image of a strip.

#include "platform/gui/DrawSurface.h"
#include "platform/gui/WindowMessage.h"

#include <mutex>
#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

// Where a picture of that size is drawn in box: scaled down to fit without enlarging,
// its proportions kept, and placed by the DT flags (CENTER or RIGHT across, VCENTER or
// BOTTOM down; left and top otherwise). Empty for an empty picture.
QRect FitPicture(const QSize& picture, const QRect& box, unsigned alignment);

// The icons of one strip of square images, cut on first use (mask colour made
// transparent). Icon() is null for an index outside the strip or without a strip.
class StripIcons
{
public:
    StripIcons() = default;
    StripIcons(const QImage& strip, int size) { Set(strip, size); }

    void Set(const QImage& strip, int size);
    const QImage& Strip() const { return m_strip; }
    int Size() const { return m_size; }
    int Count() const;
    QImage Icon(int index) const;
    // Draws the icon at the top-left point, or the stand-in square when the strip lacks it.
    void Draw(DrawSurface& surface, const QPoint& at, int index) const;

private:
    QImage m_strip;
    int m_size = 16;
    mutable std::vector<QImage> m_icons;
};

// The square drawn in place of an image that the strip does not hold.
void DrawMissingIcon(DrawSurface& surface, const QRect& rect, int index);

// A picture fitted into the control on its background colour. The picture can be handed
// over from any thread: it is replaced under a lock, and the control repaints on its own
// thread afterwards.
class ImageView : public MessageWindow<QWidget>
{
public:
    explicit ImageView(QWidget* parent = nullptr);

    // Loads the picture file once; false (and no picture) when it cannot be read.
    bool SetPicture(const std::string& file);
    void SetPicture(const QImage& picture);
    void Clear();

    bool HasPicture() const;
    QSize PictureSize() const;
    // Where the picture is drawn in the client area; empty without a picture.
    QRect PictureRect() const;

    QColor background{255, 255, 255}; // kTransparent: the parent's background
    unsigned alignment = DT::CENTER;  // DT::CENTER / RIGHT across, VCENTER / BOTTOM down

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void Replace(QImage picture);
    QImage Picture() const;

    mutable std::mutex m_lock; // guards m_picture
    QImage m_picture;
};

// A picture scaled into the control with an optional label (the window text). "<r>" in
// the label puts it right of the picture; otherwise it stands centred below it. A click
// is the button-clicked notification.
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

private:
    void Arrange(QRect& picture, QRect& label) const;

    QImage m_picture;
    bool m_hover = false;
    bool m_pressed = false;
};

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
