/*
 * Shows a picture with an optional text beside or below it and reports a click to the parent.
 * Arrange computes both rectangles from the window text, the font and the client area on each
 * call, and painting and the two public rectangle getters share it, so they agree. Mouse, key and
 * focus handlers keep two flags, ask for a repaint where the look changes, and send clicks through
 * NotifyParent.
 */
#include "toolkit/LabelledImage.h"

#include "toolkit/ControlKeys.h"
#include <QKeyEvent>

#include "platform/gui/DrawSurface.h"
#include "platform/gui/StandardControls.h"
#include "toolkit/ControlParts.h"
#include "toolkit/ImageView.h"
#include "toolkit/Markup.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/ParentBackground.h"

#include <algorithm>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>

LabelledImage::LabelledImage(QWidget* parent) : MessageWindow<QWidget>(parent)
{
    setCursor(Qt::PointingHandCursor);
}

bool LabelledImage::SetPictureFile(const std::string& file)
{
    QImage picture;
    // An empty name is not tried. A failed load clears the picture shown before instead of keeping
    // it.
    const bool loaded = !file.empty() && picture.load(QString::fromStdString(file));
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

void LabelledImage::Arrange(QRect& picture, QRect& label) const
{
    const ImageLabelMarkup markup = ReadImageLabelMarkup(WindowText(this));
    const QRect client = rect();
    picture = {};
    label = {};
    // Without a label the picture gets the whole client area, and the empty label rectangle makes
    // painting skip the text.
    if (markup.text.empty()) {
        picture = FitPicture(m_picture.size(), client, DT::CENTER | DT::VCENTER);
        return;
    }
    MeasuringSurface measuring(this);
    // This must be the font paintEvent sets, or the label would not fit its rectangle.
    measuring.Surface().SetFont(font());
    const QSize text = measuring.Surface().MeasureText(markup.text);
    constexpr int gap = 6;
    if (markup.right) {
        QRect box = client;
        // With a client 100 wide and text 40 wide, the right edge moves from 99 to 53 and leaves
        // the picture 54 px. The min stops at a box of width 0 when the text is wider than the
        // client.
        box.setRight(client.right() - std::min(client.width(), text.width() + gap));
        picture = FitPicture(m_picture.size(), box, DT::VCENTER);
        // QRect::right() is the last column inside, hence the + 1. Without a picture the label
        // starts at the client's left edge, with no gap.
        const int left = picture.isEmpty() ? client.left() : picture.right() + 1 + gap;
        label = QRect(left, client.top(), std::max(0, client.right() + 1 - left), client.height());
    } else {
        QRect box = client;
        // For a client 100 high and text 16 high the picture box ends at row 81 and the label
        // starts at row 84, which leaves 2 px between them.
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
    // Drawn after picture and label so that the frame stays on top; the focus rectangle lies 1 px
    // inside it.
    if (m_hover && isEnabled())
        surface.Rectangle(rect(), hoverColour);
    if (hasFocus())
        DrawFocusRect(surface.Painter(), rect().adjusted(1, 1, -1, -1), textColour);
}

void LabelledImage::keyPressEvent(QKeyEvent* event)
{
    // A control that takes the focus is one to click: the keys click it.
    if (ControlKeyOf(event) == ControlKey::Follow && focusPolicy() != Qt::NoFocus) {
        NotifyParent(this);
        return;
    }
    // Other keys, and the click keys of a control that takes no focus, go on to the base class.
    MessageWindow<QWidget>::keyPressEvent(event);
}

void LabelledImage::focusInEvent(QFocusEvent* event)
{
    // The focus rectangle is drawn from hasFocus(), so gaining or losing the focus needs a
    // repaint.
    update();
    MessageWindow<QWidget>::focusInEvent(event);
}

void LabelledImage::focusOutEvent(QFocusEvent* event)
{
    update();
    MessageWindow<QWidget>::focusOutEvent(event);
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
    // Assigned on each press, so pressing another button clears an earlier left press.
    m_pressed = event->button() == Qt::LeftButton;
}

void LabelledImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (ReleasedInside(this, event, m_pressed))
        NotifyParent(this);
}
