/*
 * Shows a menu as a scrolling column of collapsible panels whose items act as links. LoadMenu
 * makes the panels and items, and Relayout then measures them, sets up the scroll bar and places
 * them. Measuring also stores each item's rectangle, which painting and hit testing rely on, so a
 * layout has to follow any added item. Mouse clicks travel from the panel to the list as messages
 * carrying the panel's index; the list toggles the panel or posts a command to its owner.
 */
#include "toolkit/GroupList.h"

#include "toolkit/MarkupLabel.h"
#include "toolkit/Palette.h"

#include <algorithm>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace {

constexpr int kGap = 10;        // above each panel, and left and right of all
constexpr int kItemsTop = 30;   // first item, below the title bar
constexpr int kTextLeft = 35;   // item texts run from here to the right edge - 5
constexpr int kScrollStep = 10; // line, page and wheel notch

// Menu texts carry "&" before their access key; links show none.
std::string WithoutAccessKeys(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skipping the ampersand copies the next character unseen, so a doubled one leaves a
        // single "&" and "&File" becomes "File". One at the very end has nothing to mark and is
        // kept.
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

FontDesc PanelFont(int size, bool bold = false)
{
    return FontDesc{std::string(), size, bold};
}

} // namespace

// --- Group panel ----------------------------------------------------------------

CollapsiblePanel::CollapsiblePanel(CollapsiblePanelList* list, int index)
    : MessageWindow<QWidget>(list), m_list(list), m_index(index)
{
    setMouseTracking(true);
}

void CollapsiblePanel::AddItem(const std::string& text, int command)
{
    // The item starts with image -1, style 0 and an empty rectangle. It can be neither hit nor
    // placed until the list's next Relayout, which the caller has to request.
    m_items.push_back(GroupItem{WithoutAccessKeys(text), command, -1, 0, QRect()});
}

// Stacks the items for a panel of width w, storing their rectangles, and returns the panel's full
// height. The items are measured even when collapsed, so the content height is ready for
// expanding.
int CollapsiblePanel::Measure(int w)
{
    MeasuringSurface measuring(this);
    DrawSurface& s = measuring.Surface();
    s.SetFont(PanelFont(fontSize));
    int y = kItemsTop;
    for (GroupItem& item : m_items) {
        // The height of 10000 leaves the wrapping unlimited, and the width stays at least 1 in a
        // very narrow panel.
        const QRect text(kTextLeft, 0, std::max(1, w - 5 - kTextLeft), 10000);
        const int textHeight =
            s.DrawText(item.text, text, DT::WORDBREAK | DT::CALCRECT | DT::NOPREFIX, QColor()).height();
        // At least the 16 pixels of the icon, plus 6 of spacing: a text 14 high gives a row of 22,
        // one 30 high a row of 36.
        const int h = std::max(16, textHeight) + 6;
        item.rect = QRect(0, y, w, h);
        y += h;
    }
    m_contentHeight = y - kItemsTop;
    // The 36 is the 30 above the first item and 6 below the last. PlacePanels repeats this sum, so
    // both must change together.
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

// Returns -1 for the title bar, an item's index from 0, or -2 for neither. ItemAt's own -1 for no
// item is turned into -2 here, as it would otherwise read as the title.
int CollapsiblePanel::HitTest(const QPoint& point) const
{
    if (TitleRect().contains(point))
        return -1;
    const int item = ItemAt(point);
    return item >= 0 ? item : -2;
}

void CollapsiblePanel::SetHot(int hot)
{
    // Mouse moves arrive in quick succession; only a change of target needs a new cursor and a
    // repaint.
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
    // Pressing another button stores -2, which cancels a left click in progress.
    m_pressed = e->button() == Qt::LeftButton ? HitTest(e->position().toPoint()) : -2;
}

void CollapsiblePanel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int pressed = m_pressed;
    m_pressed = -2;
    // A click counts only when released on the target it was pressed on, so dragging off an item
    // before letting go cancels it.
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
        // Covers the rounded lower corners of the bar, leaving one pixel at each side for the
        // panel's border. For a bar whose bottom row is 23 it fills rows 19 to 23.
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
    // The sign turns the chevron: collapsed, its middle point lies 3 pixels below the ends and it
    // points down; expanded, it points up.
    const double dy = m_collapsed ? 1.5 : -1.5;
    p.drawPolyline(QPolygonF{{c.x() - 3.5, c.y() - dy}, {c.x(), c.y() + dy}, {c.x() + 3.5, c.y() - dy}});
    p.restore();

    if (m_collapsed)
        return;
    FontDesc font = PanelFont(fontSize);
    const auto& colours = Palette().colourIndex;
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        const GroupItem& item = m_items[i];
        const QRect icon(12, item.rect.top() + 3, 16, 16);
        // Style 0 and values outside the palette table get no coloured tile. The tile reaches 2
        // pixels beyond the icon on each side and must be drawn before it.
        if (item.style > 0 && item.style < static_cast<int>(colours.size()))
            s.RoundRect(icon.adjusted(-2, -2, 2, 2), 6, colours[item.style], colours[item.style]);
        const QImage image = IconFromStrip(m_list->imageStrip, item.image, 16);
        if (!image.isNull()) {
            s.DrawImage(icon.topLeft(), image);
        } else {
            // Without an image the item gets a dot 6 pixels across in the centre of the icon's
            // place.
            p.save();
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            p.setBrush(m_list->linkText);
            p.drawEllipse(QRectF(icon).center(), 3, 3);
            p.restore();
        }
        const bool hot = i == m_hot;
        // Set for every item, because the same font object serves the whole loop and the underline
        // would otherwise carry over to the items below.
        font.underline = hot;
        s.SetFont(font);
        // The width has to match the one used in Measure; a different one could wrap the text into
        // more lines than the row has room for.
        const QRect text(kTextLeft, item.rect.top() + 3, width() - 5 - kTextLeft, item.rect.height() - 3);
        s.DrawText(item.text, text, DT::WORDBREAK | DT::NOPREFIX, hot ? m_list->hotText : m_list->linkText);
    }
}

// --- Group list -----------------------------------------------------------------

CollapsiblePanelList::CollapsiblePanelList(QWidget* parent)
    : MessageWindow<QWidget>(parent), background(Palette().groupListBackground), m_bar(new QScrollBar(this))
{
    m_bar->hide();
    m_bar->setSingleStep(kScrollStep);
    // Qt emits this after moving the slider position but before changing the value, so the
    // position set here replaces the full page. It counts from m_position: at 40 with a maximum of
    // 200, paging down leads to 50.
    connect(m_bar, &QScrollBar::actionTriggered, this, [this](int action) {
        // Page steps move as far as line steps.
        if (action == QAbstractSlider::SliderPageStepAdd)
            m_bar->setSliderPosition(std::min(m_position + kScrollStep, m_maximum));
        else if (action == QAbstractSlider::SliderPageStepSub)
            m_bar->setSliderPosition(std::max(m_position - kScrollStep, 0));
    });
    connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) { SetScrollPosition(value); });
}

void CollapsiblePanelList::LoadMenu(const std::vector<MenuItem>& menu)
{
    // Translation works in place, so it gets a copy and the caller's menu stays as it was.
    std::vector<MenuItem> translated = menu;
    TranslateMenu(translated);
    for (const MenuItem& popup : translated) {
        // Only the first submenu level is shown: entries without children make no panel, and
        // separators and nested submenus make no item.
        if (popup.children.empty())
            continue;
        CollapsiblePanel* panel = AddPanel(WithoutAccessKeys(popup.text));
        for (const MenuItem& item : popup.children)
            if (!item.separator && item.children.empty())
                panel->AddItem(item.text, item.command);
    }
    // AddPanel laid each panel out while it was still empty, so the items need this further pass.
    Relayout();
}

CollapsiblePanel* CollapsiblePanelList::AddPanel(const std::string& title)
{
    // The index is taken before the panel is appended and so equals its position in m_panels,
    // which is how the messages find it again.
    auto* panel = new CollapsiblePanel(this, PanelCount());
    panel->title = title;
    panel->show();
    m_panels.push_back(panel);
    Relayout();
    return panel;
}

void CollapsiblePanelList::Clear()
{
    // The panels are destroyed at once, so this must not be called from inside a panel's own event
    // handler.
    for (CollapsiblePanel* panel : m_panels)
        delete panel;
    m_panels.clear();
    m_position = 0;
    Relayout();
}

CollapsiblePanel* CollapsiblePanelList::Panel(int index) const
{
    return index >= 0 && index < PanelCount() ? m_panels[index] : nullptr;
}

// Recomputes heights, scroll range and positions. Needed after any change to the panels, their
// items, their collapsed state or the list's size.
void CollapsiblePanelList::Relayout()
{
    auto measure = [this](int clientWidth) {
        int total = 0;
        for (CollapsiblePanel* panel : m_panels)
            total += kGap + panel->Measure(clientWidth - 2 * kGap);
        return total;
    };
    int clientWidth = width();
    m_contentHeight = measure(clientWidth);
    const bool scrolling = m_contentHeight > height();
    if (scrolling) {
        // The bar takes its width from the client area; narrower panels wrap again.
        const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_bar);
        clientWidth -= barWidth;
        // Whether to scroll was settled at full width. With a width of 200 and a bar of 16, panels
        // first measured at 180 are measured again at 164, and the scroll range comes from this
        // second height.
        m_contentHeight = measure(clientWidth);
        m_bar->setGeometry(clientWidth, 0, barWidth, height());
    }
    m_maximum = std::max(0, m_contentHeight - height());
    // Collapsing a panel can shorten the content below the current position; a position of 60 with
    // a new maximum of 40 becomes 40.
    m_position = std::clamp(m_position, 0, m_maximum);
    {
        // Changing the range or value would otherwise call SetScrollPosition and place the panels
        // before m_clientWidth is up to date.
        const QSignalBlocker block(m_bar);
        m_bar->setRange(0, m_maximum);
        m_bar->setPageStep(std::max(1, height()));
        m_bar->setValue(m_position);
    }
    m_bar->setVisible(scrolling);
    m_clientWidth = clientWidth;
    PlacePanels();
}

void CollapsiblePanelList::PlacePanels()
{
    // Scrolling moves the panels themselves: at position 25 the first one, after its gap of 10,
    // lies at -15.
    int y = -m_position;
    for (CollapsiblePanel* panel : m_panels) {
        y += kGap;
        const int h = panel->Collapsed() ? CollapsiblePanel::kTitleHeight : panel->ContentHeight() + 36;
        panel->setGeometry(kGap, y, m_clientWidth - 2 * kGap, h);
        panel->update();
        y += h;
    }
    update();
}

void CollapsiblePanelList::SetScrollPosition(int position)
{
    position = std::clamp(position, 0, m_maximum);
    if (position == m_position)
        return;
    m_position = position;
    {
        const QSignalBlocker block(m_bar);
        m_bar->setValue(position);
    }
    PlacePanels();
}

// Handles the two messages the panels send. Both count as handled with result 1 even if the index
// fits no panel, in which case nothing happens.
bool CollapsiblePanelList::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == kMsgGroupToggle) {
        if (CollapsiblePanel* panel = Panel(static_cast<int>(wParam))) {
            panel->SetCollapsed(!panel->Collapsed());
            Relayout();
        }
        result = 1;
        return true;
    }
    if (message == kMsgGroupRunItem) {
        CollapsiblePanel* panel = Panel(static_cast<int>(wParam));
        const int item = static_cast<int>(lParam);
        if (panel && item >= 0 && item < static_cast<int>(panel->Items().size())) {
            // Stored before the post, so the receiver can look up which item was chosen. With
            // reportOwnId the command carries only the list's id, and this is what tells the items
            // apart.
            m_lastPanel = panel->Index();
            m_lastItem = item;
            const int command = reportOwnId ? ControlId(this) : panel->Items()[item].command;
            PostMessage(owner ? owner : parentWidget(), WM_COMMAND,
                        MakeWParam(static_cast<unsigned>(command), 0));
        }
        result = 1;
        return true;
    }
    return false;
}

void CollapsiblePanelList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), background);
}

void CollapsiblePanelList::resizeEvent(QResizeEvent*)
{
    Relayout();
}

void CollapsiblePanelList::wheelEvent(QWheelEvent* e)
{
    // Qt reports 120 for a usual wheel notch, positive away from the user, so one notch up lowers
    // the position by 10.
    const int notches = e->angleDelta().y() / 120;
    SetScrollPosition(m_position - notches * kScrollStep);
    e->accept();
}
