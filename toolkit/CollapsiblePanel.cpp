/*
 * Lays out, paints and operates one panel: a title bar with a toggle above a list of link items.
 * Measure stores a rectangle in each item, and painting and hit testing rely on these, so it has
 * to run after the items, the font size or the width change. Mouse and keyboard both end in a
 * message to the owning list, carrying the panel's index; the list then toggles the panel or runs
 * the item. Hover and press share one numbering: -2 nothing, -1 the title, 0 and up an item.
 */
#include "toolkit/CollapsiblePanel.h"

#include "platform/gui/DrawSurface.h"
#include "toolkit/CollapsiblePanelList.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/Palette.h"

#include "toolkit/ControlKeys.h"
#include "toolkit/ControlParts.h"

#include <algorithm>
#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>

namespace {

constexpr int kItemsTop = 30; // first item, below the title bar
constexpr int kTextLeft = 35; // item texts run from here to the right edge - 5

FontDesc PanelFont(int size, bool bold = false)
{
    return FontDesc{std::string(), size, bold};
}

} // namespace

// An "&" is dropped and the character after it is copied unseen, so "&&" yields one "&" and an "&"
// at the very end stays: "Save && E&xit" becomes "Save & Exit".
std::string WithoutAccessKeys(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

CollapsiblePanel::CollapsiblePanel(CollapsiblePanelList* list, int index)
    : MessageWindow<QWidget>(list), m_list(list), m_index(index)
{
    // Without tracking, Qt reports moves only while a button is down, and the hover effect would
    // not work.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void CollapsiblePanel::AddItem(const std::string& text, int command)
{
    // The access key marks are removed here, which is why the item text is measured and drawn with
    // NOPREFIX.
    m_items.push_back(GroupItem{WithoutAccessKeys(text), command, -1, 0, QRect()});
}

// Stacks the items from kItemsTop down, each as high as its wrapped text but at least 16, plus 6.
// At width 200 the text gets 200 - 5 - 35 = 160 pixels; two items with 15-pixel texts take 22
// each, so the content is 44 and the panel 80 high. The extra 36 is the 30 above the items and 6
// below. The rectangles are set for a collapsed panel too, so ItemAt has to test for that itself.
int CollapsiblePanel::Measure(int w)
{
    MeasuringSurface measuring(this);
    DrawSurface& s = measuring.Surface();
    s.SetFont(PanelFont(fontSize));
    int y = kItemsTop;
    for (GroupItem& item : m_items) {
        const QRect text(kTextLeft, 0, std::max(1, w - 5 - kTextLeft), 10000);
        const int textHeight =
            s.DrawText(item.text, text, DT::WORDBREAK | DT::CALCRECT | DT::NOPREFIX, QColor()).height();
        const int h = std::max(16, textHeight) + 6;
        item.rect = QRect(0, y, w, h);
        y += h;
    }
    m_contentHeight = y - kItemsTop;
    return m_collapsed ? kTitleHeight : m_contentHeight + 36;
}

int CollapsiblePanel::ItemAt(const QPoint& point) const
{
    if (m_collapsed)
        return -1;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].rect.contains(point))
            return static_cast<int>(i);
    return -1;
}

int CollapsiblePanel::HitTest(const QPoint& point) const
{
    if (TitleRect().contains(point))
        return -1;
    const int item = ItemAt(point);
    // ItemAt's -1 for "none" would read as the title here, so it becomes -2.
    return item >= 0 ? item : -2;
}

void CollapsiblePanel::SetHot(int hot)
{
    if (hot == m_hot)
        return;
    m_hot = hot;
    if (hot >= -1)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void CollapsiblePanel::mouseMoveEvent(QMouseEvent* e)
{
    SetHot(HitTest(e->position().toPoint()));
}

void CollapsiblePanel::leaveEvent(QEvent*)
{
    SetHot(-2);
}

void CollapsiblePanel::mousePressEvent(QMouseEvent* e)
{
    // Pressing another button resets the mark, which cancels a left click in progress.
    m_pressed = e->button() == Qt::LeftButton ? HitTest(e->position().toPoint()) : -2;
}

void CollapsiblePanel::FollowStop(int stop)
{
    if (stop < 0 || stop >= StopCount())
        return;
    if (stop == 0) {
        // The list lays the panels out again; the focus stays on the title.
        QPointer<CollapsiblePanel> guard(this);
        SendMessage(m_list, kMsgGroupToggle, static_cast<WPARAM>(m_index));
        if (guard)
            m_focus.Set(0);
    } else {
        // Stop 0 is the title, so stop 1 is item 0.
        SendMessage(m_list, kMsgGroupRunItem, static_cast<WPARAM>(m_index), stop - 1);
    }
}

void CollapsiblePanel::keyPressEvent(QKeyEvent* e)
{
    if (ControlKeyOf(e) == ControlKey::Follow && m_focus.Current() >= 0) {
        FollowStop(m_focus.Current());
        return;
    }
    MessageWindow<QWidget>::keyPressEvent(e);
}

void CollapsiblePanel::focusInEvent(QFocusEvent* e)
{
    m_focus.Enter(e->reason(), StopCount());
    update();
    MessageWindow<QWidget>::focusInEvent(e);
}

void CollapsiblePanel::focusOutEvent(QFocusEvent* e)
{
    update();
    MessageWindow<QWidget>::focusOutEvent(e);
}

bool CollapsiblePanel::focusNextPrevChild(bool next)
{
    // While Step finds another stop, the focus stays in this widget and true tells Qt that the key
    // is used up; otherwise the base class moves on to the next widget.
    if (hasFocus() && m_focus.Step(next, StopCount())) {
        update();
        AnnounceFocus(this, m_focus.Current());
        return true;
    }
    return MessageWindow<QWidget>::focusNextPrevChild(next);
}

void CollapsiblePanel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // A click counts only if press and release hit the same target. The mark is cleared first, so
    // a release without a new press does nothing, and -2 is ruled out because two hits on empty
    // space would match as well.
    const int pressed = m_pressed;
    m_pressed = -2;
    if (pressed == -2 || pressed != HitTest(e->position().toPoint()))
        return;
    if (pressed == -1)
        SendMessage(m_list, kMsgGroupToggle, static_cast<WPARAM>(m_index));
    else
        SendMessage(m_list, kMsgGroupRunItem, static_cast<WPARAM>(m_index), pressed);
}

void CollapsiblePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface s(painter);
    const QRect client = rect();
    s.FillRect(client, m_list->background);
    s.RoundRect(client, 8, m_list->panelBorder, m_list->panelBackground);

    // Title bar: rounded at the top, straight where the items begin.
    const QRect bar = TitleRect();
    s.RoundRect(bar, 8, m_list->panelBorder, m_list->titleBackground);
    if (!m_collapsed) {
        // Covers the rounded lower corners of the title bar, inside the border, so that it joins
        // the items in a straight edge.
        s.FillRect(QRect(1, bar.bottom() - 4, width() - 2, 5), m_list->titleBackground);
        s.Line(1, bar.bottom(), width() - 1, bar.bottom(), m_list->panelBorder);
    }
    s.SetFont(PanelFont(fontSize, true));
    s.DrawText(title, bar.adjusted(10, 0, -28, 0),
               DT::SINGLELINE | DT::VCENTER | DT::END_ELLIPSIS | DT::NOPREFIX, m_list->titleText);
    // The toggle: a circle with a chevron pointing where the panel will go.
    const QRect knob(width() - 23, (kTitleHeight - 16) / 2, 16, 16);
    const QColor knobColour = m_hot == -1 ? m_list->hotText : m_list->titleText;
    s.RoundRect(knob, 16, knobColour, m_list->panelBackground);
    QPainter& p = s.Painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(knobColour, 1.5));
    const QPointF c = QRectF(knob).center();
    // Collapsed, the middle point lies 3 pixels below the ends and the chevron points down;
    // expanded, the sign flips and it points up.
    const double dy = m_collapsed ? 1.5 : -1.5;
    p.drawPolyline(QPolygonF{{c.x() - 3.5, c.y() - dy}, {c.x(), c.y() + dy}, {c.x() + 3.5, c.y() - dy}});
    p.restore();
    const int focused = hasFocus() ? m_focus.Current() : -1;
    if (focused == 0)
        DrawFocusRect(p, bar.adjusted(3, 3, -3, -3), m_list->titleText);

    if (m_collapsed)
        return;
    FontDesc font = PanelFont(fontSize);
    const auto& colours = Palette().colourIndex;
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        const GroupItem& item = m_items[i];
        const QRect icon(12, item.rect.top() + 3, 16, 16);
        // Style 0 means no accent, and a style beyond the colour table is ignored.
        if (item.style > 0 && item.style < static_cast<int>(colours.size()))
            s.RoundRect(icon.adjusted(-2, -2, 2, 2), 6, colours[item.style], colours[item.style]);
        const QImage image = IconFromStrip(m_list->imageStrip, item.image, 16);
        if (!image.isNull()) {
            s.DrawImage(icon.topLeft(), image);
        } else {
            p.save();
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            p.setBrush(m_list->linkText);
            p.drawEllipse(QRectF(icon).center(), 3, 3);
            p.restore();
        }
        const bool hot = i == m_hot;
        // The font object is shared by all items, so the underline must be set or cleared for each
        // one.
        font.underline = hot;
        s.SetFont(font);
        const QRect text(kTextLeft, item.rect.top() + 3, width() - 5 - kTextLeft, item.rect.height() - 3);
        s.DrawText(item.text, text, DT::WORDBREAK | DT::NOPREFIX, hot ? m_list->hotText : m_list->linkText);
        if (focused == i + 1)
            DrawFocusRect(p, item.rect.adjusted(6, 0, -2, 0), m_list->linkText);
    }
}
