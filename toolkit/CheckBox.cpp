/*
 * Draws a check box with its text and maps Qt's check state to the integer values the owner works
 * with. A click accepted by hitButton makes Qt call nextCheckState, and the clicked signal that
 * follows is passed on to the parent, which can then read the new state with GetCheck. Painting
 * goes through the same mapping: BoxImage turns state and enabled flag into a strip index, and
 * without a strip image the box is drawn by hand.
 */
#include "toolkit/CheckBox.h"

#include "platform/gui/DrawSurface.h"
#include "platform/gui/StandardControls.h"
#include "toolkit/ControlParts.h"
#include "toolkit/Markup.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/ParentBackground.h"

#include <algorithm>
#include <QPaintEvent>
#include <QWidget>

CheckBox::CheckBox(QWidget* parent) : MessageWindow<QCheckBox>(parent)
{
    // Qt emits clicked for user clicks but not for setCheckState, so a SetCheck from code does not
    // notify the parent.
    connect(this, &QAbstractButton::clicked, this, [this] { NotifyParent(this); });
}

int CheckBox::GetCheck() const
{
    switch (checkState()) {
    case Qt::Checked:
        return Checked;
    case Qt::PartiallyChecked:
        return Indeterminate;
    default:
        return Unchecked;
    }
}

void CheckBox::SetCheck(int check)
{
    // Qt turns a box three-state when it is set to PartiallyChecked, so the isTristate test keeps
    // a two-state box two-state; Indeterminate then ends up as checked.
    if (check == Indeterminate && isTristate())
        setCheckState(Qt::PartiallyChecked);
    else
        setCheckState(check == Unchecked ? Qt::Unchecked : Qt::Checked);
}

void CheckBox::nextCheckState()
{
    if (!isTristate()) {
        setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
        return;
    }
    switch (checkState()) {
    case Qt::Unchecked:
        setCheckState(Qt::Checked);
        break;
    case Qt::Checked:
        setCheckState(Qt::PartiallyChecked);
        break;
    default:
        setCheckState(Qt::Unchecked);
        break;
    }
}

int CheckBox::BoxImage() const
{
    // The disabled images follow the three enabled ones: checked and disabled gives 1 + 3 = 4.
    return GetCheck() + (isEnabled() ? 0 : 3);
}

bool CheckBox::hitButton(const QPoint& pos) const
{
    // The whole widget takes clicks, including the empty space beside the text.
    return rect().contains(pos);
}

void CheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface surface(painter);
    FillBackground(this, painter, background);

    const QRect box(0, (height() - kBoxSize) / 2, kBoxSize, kBoxSize);
    const QImage image = IconFromStrip(boxStrip, BoxImage(), kBoxSize);
    if (!image.isNull()) {
        surface.DrawImage(box.topLeft(), image);
    } else {
        const bool enabled = isEnabled();
        surface.Rectangle(box, enabled ? QColor(112, 112, 112) : QColor(180, 180, 180),
                          enabled ? QColor(255, 255, 255) : QColor(240, 240, 240));
        const QColor mark = enabled ? QColor(40, 40, 40) : kDisabledText;
        if (GetCheck() == Checked) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(QPen(mark, 2));
            painter.drawPolyline(
                QPolygonF({QPointF(box.left() + 3, box.top() + 6.5), QPointF(box.left() + 5.5, box.top() + 9),
                           QPointF(box.left() + 10, box.top() + 3.5)}));
            painter.restore();
        } else if (GetCheck() == Indeterminate) {
            surface.FillRect(box.adjusted(3, 3, -3, -3),
                             enabled ? QColor(120, 120, 120) : QColor(200, 200, 200));
        }
    }

    const BoldMarkup markup = ReadCheckBoxMarkup(WindowText(this));
    QFont font = this->font();
    if (markup.bold)
        font.setBold(true);
    surface.SetFont(font);
    const QRect area(kBoxSize + 5, 0, std::max(0, width() - kBoxSize - 5), height());
    unsigned format = DT::LEFT;
    // Text wider than the area wraps from the top edge; text that fits stays on one line, centred
    // on the box.
    if (surface.MeasureText(markup.text).width() > area.width())
        format |= DT::WORDBREAK;
    else
        format |= DT::SINGLELINE | DT::VCENTER;
    const QRect drawn = surface.DrawText(markup.text, area, format, isEnabled() ? textColour : kDisabledText);
    if (hasFocus() && !markup.text.empty())
        DrawFocusRect(painter, drawn.adjusted(-2, 0, 2, 0).intersected(rect()), QColor(90, 90, 90));
}
