/*
 * Fits pictures into rectangles, cuts icons out of a strip on demand, and paints the picture
 * controls and buttons that use them. ImageView accepts pictures from other threads, so a mutex
 * guards its image and its repaint is queued; the other controls change their fields directly and
 * belong on the GUI thread. In the buttons, mouse events set the hover and pressed fields and
 * request a repaint, paintEvent turns those fields into colours and offsets, and a completed click
 * goes to the owner through NotifyParent.
 */
#include "toolkit/ImageControls.h"

#include "platform/gui/StandardControls.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/Markup.h"
#include "toolkit/Palette.h"
#include "toolkit/TextCtrl.h"

#include <algorithm>
#include <QEnterEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>

// A picture that fits keeps its size; otherwise the tighter side takes the box's length and the
// other follows in proportion. For 400 x 100 in a 100 x 100 box, 40000 is compared with 10000, so
// the width becomes 100 and the height 100 * 100 / 400 = 25. With VCENTER it then starts 37 pixels
// down.
QRect FitPicture(const QSize& picture, const QRect& box, unsigned alignment)
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
    // Whole-pixel arithmetic, so that a picture twice the box is exactly halved.
    const int64_t pw = picture.width(), ph = picture.height(), bw = box.width(), bh = box.height();
    int64_t width = pw, height = ph;
    if (pw > bw || ph > bh) {
        // Cross-multiplying compares the two proportions without a division, and the 64-bit
        // operands keep the products from overflowing int.
        if (pw * bh >= ph * bw) {
            width = bw;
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

// ---------------------------------------------------------------------------
// Strip icons

void StripIcons::Set(const QImage& strip, int size)
{
    m_strip = strip;
    m_size = size;
    // Icons cut from the previous strip or at the previous size must go; Icon() sizes the cache
    // again from the new Count().
    m_icons.clear();
}

// A partial image at the right end does not count: a strip 100 wide with size 32 holds 3. Testing
// the size first also avoids a division by zero.
int StripIcons::Count() const
{
    return m_strip.isNull() || m_size <= 0 ? 0 : m_strip.width() / m_size;
}

// Cuts an icon at its first request and keeps it for later paints. Although const, this fills the
// mutable cache without a lock, so calls on one object must not overlap between threads.
QImage StripIcons::Icon(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    if (m_icons.empty())
        m_icons.resize(static_cast<size_t>(Count()));
    QImage& icon = m_icons[static_cast<size_t>(index)];
    if (icon.isNull())
        icon = IconFromStrip(m_strip, index, m_size);
    return icon;
}

void StripIcons::Draw(DrawSurface& surface, const QPoint& at, int index) const
{
    if (index < 0)
        return;
    const QImage icon = Icon(index);
    if (icon.isNull())
        DrawMissingIcon(surface, QRect(at, QSize(m_size, m_size)), index);
    else
        surface.DrawImage(at, icon);
}

void DrawMissingIcon(DrawSurface& surface, const QRect& rect, int index)
{
    // A small square in one of the toolkit's light colours, so different images still differ.
    const auto& colours = Palette().colourIndex;
    // Entry 0 is skipped and the rest repeat: with 16 entries, index 14 takes entry 15 and index
    // 15 is back at entry 1. The modulo needs a table of at least two entries.
    const QColor fill = colours[1 + static_cast<size_t>(index) % (colours.size() - 1)];
    const int inset = std::max(1, rect.width() / 8);
    surface.RoundRect(rect.adjusted(inset, inset, -inset, -inset), std::max(2, rect.width() / 4),
                      fill.darker(140), fill);
}

namespace {

void FillBackground(QWidget* control, QPainter& painter, const QColor& background)
{
    if (background == kTransparent)
        PaintParentBackground(control, painter);
    else
        painter.fillRect(control->rect(), background);
}

// Button behaviour shared by the picture buttons: press inside, release inside.
bool ReleasedInside(QWidget* control, QMouseEvent* event, bool& pressed)
{
    if (event->button() != Qt::LeftButton || !pressed)
        return false;
    // The pressed state ends even when the pointer was dragged out, so a press can be abandoned;
    // the position decides whether it counts as a click.
    pressed = false;
    control->update();
    return control->rect().contains(event->position().toPoint());
}

} // namespace

// ---------------------------------------------------------------------------
// ImageView

ImageView::ImageView(QWidget* parent) : MessageWindow<QWidget>(parent) {}

bool ImageView::SetPicture(const std::string& file)
{
    QImage picture;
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

// Both SetPicture() overloads and Clear() end here. The update is queued even for a call on the
// control's own thread, so the repaint comes after the caller has returned to the event loop.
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
    if (!picture.isNull())
        surface.DrawImage(FitPicture(picture.size(), rect(), alignment), picture);
}

// ---------------------------------------------------------------------------
// LabelledImage

LabelledImage::LabelledImage(QWidget* parent) : MessageWindow<QWidget>(parent)
{
    setCursor(Qt::PointingHandCursor);
}

bool LabelledImage::SetPictureFile(const std::string& file)
{
    QImage picture;
    const bool loaded = !file.empty() && picture.load(QString::fromStdString(file));
    // A file that cannot be loaded removes the picture shown before.
    SetPicture(loaded ? picture : QImage());
    return loaded;
}

void LabelledImage::SetPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void LabelledImage::SetPictureFromStrip(const QImage& strip, int index, int size)
{
    SetPicture(IconFromStrip(strip, index, size));
}

void LabelledImage::Clear()
{
    SetPicture(QImage());
}

// Splits the client area between picture and label. The window text is read afresh, so no layout
// has to be kept in step with it, and painting and both rectangle queries agree because they share
// this method.
void LabelledImage::Arrange(QRect& picture, QRect& label) const
{
    const ImageLabelMarkup markup = ReadImageLabelMarkup(WindowText(this));
    const QRect client = rect();
    picture = {};
    label = {};
    if (markup.text.empty()) {
        picture = FitPicture(m_picture.size(), client, DT::CENTER | DT::VCENTER);
        return;
    }
    MeasuringSurface measuring(this);
    measuring.Surface().SetFont(font());
    const QSize text = measuring.Surface().MeasureText(markup.text);
    constexpr int gap = 6;
    if (markup.right) {
        QRect box = client;
        // Text and gap are reserved first. In a client 200 wide with a text of 60, the box ends at
        // 199 - 66 = 133; a picture fitted to 100 wide ends at 99, so the label starts at 106 and
        // has 94 pixels. A text wider than the control leaves an empty box: no picture, and the
        // label starts at the left edge.
        box.setRight(client.right() - std::min(client.width(), text.width() + gap));
        picture = FitPicture(m_picture.size(), box, DT::VCENTER);
        const int left = picture.isEmpty() ? client.left() : picture.right() + 1 + gap;
        label = QRect(left, client.top(), std::max(0, client.right() + 1 - left), client.height());
    } else {
        QRect box = client;
        // With a client 100 high and a text of 16, the picture box covers rows 0 to 81 and the
        // label rows 84 to 99. If the text needs all the height, the box is empty and the label
        // stands alone.
        box.setBottom(client.bottom() - text.height() - 2);
        picture = FitPicture(m_picture.size(), box, DT::CENTER | DT::VCENTER);
        label = QRect(client.left(), client.bottom() + 1 - text.height(), client.width(), text.height());
    }
}

QRect LabelledImage::PictureRect() const
{
    QRect picture, label;
    Arrange(picture, label);
    return picture;
}

QRect LabelledImage::LabelRect() const
{
    QRect picture, label;
    Arrange(picture, label);
    return label;
}

void LabelledImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface surface(painter);
    FillBackground(this, painter, background);
    QRect picture, label;
    Arrange(picture, label);
    if (!picture.isEmpty())
        surface.DrawImage(picture, m_picture);
    if (!label.isEmpty()) {
        const ImageLabelMarkup markup = ReadImageLabelMarkup(WindowText(this));
        surface.SetFont(font());
        const unsigned align = markup.right ? DT::LEFT : DT::CENTER;
        surface.DrawText(markup.text, label, align | DT::VCENTER | DT::SINGLELINE | DT::NOPREFIX,
                         isEnabled() ? textColour : QColor(160, 160, 160));
    }
    if (m_hover && isEnabled())
        surface.Rectangle(rect(), hoverColour);
}

void LabelledImage::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void LabelledImage::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

void LabelledImage::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button meanwhile resets this, so the left release that follows is no click.
    m_pressed = event->button() == Qt::LeftButton;
}

void LabelledImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (ReleasedInside(this, event, m_pressed))
        NotifyParent(this);
}

// ---------------------------------------------------------------------------
// StripImageButton

StripImageButton::StripImageButton(QWidget* parent)
    : MessageWindow<QWidget>(parent), m_icons(Palette().bigIconStrip, 32)
{
    setCursor(Qt::PointingHandCursor);
}

void StripImageButton::Setup(const QImage& strip, int size, int image, const QColor& back)
{
    m_icons.Set(strip, size);
    m_image = image;
    background = back;
    resize(size, size);
    update();
}

void StripImageButton::SetImage(int image)
{
    if (image == m_image)
        return;
    m_image = image;
    update();
}

void StripImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface surface(painter);
    FillBackground(this, painter, background);
    const int size = m_icons.Size();
    // The image is centred unscaled and moves one pixel right and down while pressed: a 32-pixel
    // image in a control 40 wide goes from x = 4 to 5.
    const QPoint at((width() - size) / 2 + (m_pressed ? 1 : 0), (height() - size) / 2 + (m_pressed ? 1 : 0));
    m_icons.Draw(surface, at, m_image);
    if (m_hover && isEnabled())
        surface.RoundRect(rect(), 4, hoverColour);
}

void StripImageButton::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void StripImageButton::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

void StripImageButton::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    update();
}

void StripImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (ReleasedInside(this, event, m_pressed))
        NotifyParent(this);
}

// ---------------------------------------------------------------------------
// DropDownImageButton

DropDownImageButton::DropDownImageButton(QWidget* parent)
    : MessageWindow<QWidget>(parent), background(Palette().sidePanelBackground)
{
    setCursor(Qt::PointingHandCursor);
    // Without tracking, Qt sends move events just while a button is held, and the hovered part
    // would not follow the pointer.
    setMouseTracking(true);
}

void DropDownImageButton::SetStrip(const QImage& strip, int size)
{
    m_icons.Set(strip, size);
    update();
}

bool DropDownImageButton::SetContent(const std::string& text, int image)
{
    if (text == WindowText(this) && image == m_image)
        return false;
    m_image = image;
    SetWindowText(this, text);
    update();
    return true;
}

void DropDownImageButton::SetDropDown(bool present)
{
    m_dropDown = present;
    update();
}

QRect DropDownImageButton::DropDownRect() const
{
    if (!m_dropDown)
        return {};
    return QRect(width() - kDropDownWidth, 0, kDropDownWidth, height());
}

QRect DropDownImageButton::ImageRect() const
{
    if (m_image < 0)
        return {};
    // The image shrinks when the button is lower than the image and its margins.
    const int size = std::max(0, std::min(m_icons.Size(), height() - 4));
    // A button 28 high gives min(32, 24) = 24 at y = 2; a height of 4 or less gives size 0, which
    // paintEvent treats as no image.
    return QRect(4, (height() - size) / 2, size, size);
}

// Without a drop-down part its rectangle is empty and contains no point, so the whole button is
// the main part.
DropDownImageButton::Part DropDownImageButton::PartAt(const QPoint& point) const
{
    if (!rect().contains(point))
        return Part::None;
    return DropDownRect().contains(point) ? Part::DropDown : Part::Main;
}

void DropDownImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface surface(painter);
    FillBackground(this, painter, background);

    const bool enabled = isEnabled();
    const QRect body = rect();
    const QColor frame = enabled && m_hover != Part::None ? hoverFrame : frameColour;
    // A pressed main part keeps its pressed face even when the pointer leaves it; the hover
    // colours need an enabled button.
    surface.RoundRect(body, 6, frame,
                      m_pressed == Part::Main            ? pressedFace
                      : m_hover == Part::Main && enabled ? hoverFace
                                                         : face);
    const QRect drop = DropDownRect();
    if (!drop.isEmpty()) {
        if (m_pressed == Part::DropDown || (m_hover == Part::DropDown && enabled)) {
            painter.save();
            // The body is drawn again but clipped to the inside of the drop-down part, so the
            // right corners stay round and the frame is not covered. restore() removes the clip
            // before the separator line and arrow are drawn.
            painter.setClipRect(drop.adjusted(1, 1, -1, -1));
            surface.RoundRect(body.adjusted(1, 1, -1, -1), 6, Qt::transparent,
                              m_pressed == Part::DropDown ? pressedFace : hoverFace);
            painter.restore();
        }
        surface.Line(drop.left(), drop.top() + 4, drop.left(), drop.bottom() - 3, frame);
        // A small arrow pointing down.
        const int cx = drop.center().x() + 1, cy = drop.center().y();
        const QColor arrow = enabled ? textColour : QColor(160, 160, 160);
        // Each row is one pixel shorter at both ends: the first runs from cx - 3 to cx + 4, the
        // last from cx to cx + 1.
        for (int i = 0; i < 4; ++i)
            surface.Line(cx - 3 + i, cy - 1 + i, cx + 4 - i, cy - 1 + i, arrow);
    }

    // The right margin is 18 + 4 = 22 with a drop-down part and 6 without. A 32-pixel image moves
    // the text's start from 8 to 4 + 32 + 6 = 42.
    QRect text = body.adjusted(8, 0, -(drop.isEmpty() ? 6 : drop.width() + 4), 0);
    const QRect image = ImageRect();
    if (!image.isEmpty()) {
        const QImage icon = m_icons.Icon(m_image);
        if (icon.isNull())
            DrawMissingIcon(surface, image, m_image);
        else
            surface.DrawImage(image, icon);
        text.setLeft(image.right() + 1 + 6);
    }
    QFont bold = font();
    bold.setBold(true);
    surface.SetFont(bold);
    surface.DrawText(WindowText(this), text, DT::VCENTER | DT::SINGLELINE | DT::END_ELLIPSIS | DT::NOPREFIX,
                     enabled ? textColour : QColor(160, 160, 160));
}

void DropDownImageButton::mouseMoveEvent(QMouseEvent* event)
{
    const Part part = PartAt(event->position().toPoint());
    if (part != m_hover) {
        m_hover = part;
        update();
    }
}

void DropDownImageButton::leaveEvent(QEvent*)
{
    m_hover = Part::None;
    update();
}

void DropDownImageButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = PartAt(event->position().toPoint());
    if (m_pressed == Part::DropDown) {
        // The owner opens its menu now; the part shows pressed while the menu is open.
        repaint();
        // The owner's handler may destroy this button; the guard is then null and no member may be
        // touched.
        QPointer<DropDownImageButton> guard(this);
        NotifyParent(this, kDropDownClicked);
        if (!guard)
            return;
        // Cleared here because mouseReleaseEvent() ignores a press that began on the drop-down
        // part.
        m_pressed = Part::None;
    }
    update();
}

void DropDownImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_pressed != Part::Main)
        return;
    m_pressed = Part::None;
    update();
    // Tests the main part, not the whole control, so a press dragged onto the drop-down part is no
    // click. The pressed state is already reset when the owner is told.
    if (PartAt(event->position().toPoint()) == Part::Main)
        NotifyParent(this);
}
