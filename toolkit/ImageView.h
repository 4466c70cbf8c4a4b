#pragma once

#include "platform/gui/DrawSurface.h"
#include "platform/gui/WindowMessage.h"

#include <mutex>
#include <QImage>
#include <QWidget>
#include <string>

// Where a picture of that size is drawn in box: scaled down to fit without enlarging,
// its proportions kept, and placed by the DT flags (CENTER or RIGHT across, VCENTER or
// BOTTOM down; left and top otherwise). Empty for an empty picture.
QRect FitPicture(const QSize& picture, const QRect& box, unsigned alignment);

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
