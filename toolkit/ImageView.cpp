/*
 * Shows one picture scaled into a control, where the picture may be handed over by a different
 * thread than the one that paints. The setters meet in Replace(), which exchanges the image under
 * the mutex and queues an update; painting and the size queries work from a copy taken by
 * Picture().
 */
#include "toolkit/ImageView.h"

#include "toolkit/ParentBackground.h"

#include <algorithm>
#include <QMetaObject>
#include <QPaintEvent>

QRect FitPicture(const QSize& picture, const QRect& box, unsigned alignment)
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
    // Whole-pixel arithmetic, so that a picture twice the box is exactly halved.
    const int64_t pw = picture.width(), ph = picture.height(), bw = box.width(), bh = box.height();
    int64_t width = pw, height = ph;
    if (pw > bw || ph > bh) {
        if (pw * bh >= ph * bw) {
            width = bw;
            // A very flat picture would round down to nothing: 1000 x 1 in a box 100 wide gives
            // 100 / 1000 = 0, so one pixel is kept.
            height = std::max<int64_t>(1, ph * bw / pw);
        } else {
            height = bh;
            width = std::max<int64_t>(1, pw * bh / ph);
        }
    }
    int x = box.left();
    if (alignment & DT::CENTER)
        x += static_cast<int>((bw - width) / 2);
    else if (alignment & DT::RIGHT)
        x += static_cast<int>(bw - width);
    int y = box.top();
    if (alignment & DT::VCENTER)
        y += static_cast<int>((bh - height) / 2);
    else if (alignment & DT::BOTTOM)
        y += static_cast<int>(bh - height);
    return QRect(x, y, static_cast<int>(width), static_cast<int>(height));
}

ImageView::ImageView(QWidget* parent) : MessageWindow<QWidget>(parent) {}

bool ImageView::SetPicture(const std::string& file)
{
    QImage picture;
    // Decoding is done before Replace() takes the lock, so a slow file does not hold up a paint.
    const bool loaded = !file.empty() && picture.load(QString::fromStdString(file));
    Replace(loaded ? picture : QImage());
    return loaded;
}

void ImageView::SetPicture(const QImage& picture)
{
    Replace(picture);
}

void ImageView::Clear()
{
    Replace(QImage());
}

void ImageView::Replace(QImage picture)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_picture.swap(picture);
    }
    // The old picture is released outside the lock; the repaint runs on the control's thread.
    QMetaObject::invokeMethod(
        this, [this] { update(); }, Qt::QueuedConnection);
}

// QImage shares its pixels, so the lock covers a cheap copy, and a later Replace() leaves the
// returned image intact. The mutex is not recursive: do not call this with m_lock held.
QImage ImageView::Picture() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_picture;
}

bool ImageView::HasPicture() const
{
    return !Picture().isNull();
}

QSize ImageView::PictureSize() const
{
    return Picture().size();
}

QRect ImageView::PictureRect() const
{
    return FitPicture(PictureSize(), rect(), alignment);
}

void ImageView::paintEvent(QPaintEvent*)
{
    // Paint from a copy: a new picture may arrive meanwhile without waiting for the paint.
    const QImage picture = Picture();
    QPainter painter(this);
    DrawSurface surface(painter);
    if (background == kTransparent)
        PaintParentBackground(this, painter);
    else
        surface.Rectangle(rect(), background, background);
    // Size and pixels come from the same copy; PictureRect() would read the member again and might
    // describe a newer picture.
    if (!picture.isNull())
        surface.DrawImage(FitPicture(picture.size(), rect(), alignment), picture);
}
