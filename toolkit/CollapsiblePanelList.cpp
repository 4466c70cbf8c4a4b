/*
 * Stacks panels in a column, scrolls them and carries out the messages they send. Changes to the
 * panels, their collapsed state or the widget's size go through Relayout, which measures the
 * panels, decides on the scroll bar and limits the position; PlacePanels then moves the child
 * widgets. Plain scrolling needs only PlacePanels, since the heights stay the same. m_position is
 * the scroll offset in force, and the bar is kept in step with it.
 */
#include "toolkit/CollapsiblePanelList.h"

#include "toolkit/Palette.h"

#include <algorithm>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace {

constexpr int kGap = 10;        // above each panel, and left and right of all
constexpr int kScrollStep = 10; // line, page and wheel notch

} // namespace

CollapsiblePanelList::CollapsiblePanelList(QWidget* parent)
    : MessageWindow<QWidget>(parent), background(Palette().groupListBackground), m_bar(new QScrollBar(this))
{
    m_bar->hide();
    m_bar->setSingleStep(kScrollStep);
    // Qt emits actionTriggered after moving the slider position but before taking it over as the
    // value, so a position set here replaces the page step; valueChanged then does the scrolling.
    connect(m_bar, &QScrollBar::actionTriggered, this, [this](int action) {
        // Page steps move as far as line steps.
        if (action == QAbstractSlider::SliderPageStepAdd)
            m_bar->setSliderPosition(std::min(m_position + kScrollStep, m_maximum));
        else if (action == QAbstractSlider::SliderPageStepSub)
            m_bar->setSliderPosition(std::max(m_position - kScrollStep, 0));
    });
    connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) { SetScrollPosition(value); });
}

// Adds one panel per popup that has entries, keeping the panels already there. Separators and
// nested submenus are left out. The menu is copied because TranslateMenu works in place, and the
// final Relayout is needed because AddPanel laid each panel out before it had items.
void CollapsiblePanelList::LoadMenu(const std::vector<MenuItem>& menu)
{
    std::vector<MenuItem> translated = menu;
    TranslateMenu(translated);
    for (const MenuItem& popup : translated) {
        if (popup.children.empty())
            continue;
        CollapsiblePanel* panel = AddPanel(WithoutAccessKeys(popup.text));
        for (const MenuItem& item : popup.children)
            if (!item.separator && item.children.empty())
                panel->AddItem(item.text, item.command);
    }
    Relayout();
}

CollapsiblePanel* CollapsiblePanelList::AddPanel(const std::string& title)
{
    // The count before the push becomes the index, so it equals the position in m_panels by which
    // Panel finds the sender of a message.
    auto* panel = new CollapsiblePanel(this, PanelCount());
    panel->title = title;
    panel->show();
    m_panels.push_back(panel);
    Relayout();
    return panel;
}

// Deletes the panels at once, so pointers obtained from AddPanel or Panel are invalid afterwards.
void CollapsiblePanelList::Clear()
{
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

void CollapsiblePanelList::Relayout()
{
    auto measure = [this](int clientWidth) {
        int total = 0;
        for (CollapsiblePanel* panel : m_panels)
            total += kGap + panel->Measure(clientWidth - 2 * kGap);
        return total;
    };
    int clientWidth = width();
    // Measures at full width first, and again only if the bar is needed. Panels of 80 and 24
    // pixels make 10 + 80 + 10 + 24 = 124; in a height of 100 the largest scroll position is 24.
    m_contentHeight = measure(clientWidth);
    const bool scrolling = m_contentHeight > height();
    if (scrolling) {
        // The bar takes its width from the client area; narrower panels wrap again.
        const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_bar);
        clientWidth -= barWidth;
        m_contentHeight = measure(clientWidth);
        m_bar->setGeometry(clientWidth, 0, barWidth, height());
    }
    m_maximum = std::max(0, m_contentHeight - height());
    // After a collapse the content may be shorter than the old position allows, so the position is
    // pulled back.
    m_position = std::clamp(m_position, 0, m_maximum);
    {
        // Blocked so that setting the range and value does not call SetScrollPosition in the
        // middle of the layout.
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
    int y = -m_position;
    for (CollapsiblePanel* panel : m_panels) {
        y += kGap;
        // Must agree with the height Measure returns, or the panels would not fit the scroll range
        // computed from it.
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
            m_lastPanel = panel->Index();
            m_lastItem = item;
            const int command = reportOwnId ? ControlId(this) : panel->Items()[item].command;
            // Posted, not sent, so the command is handled only after the panel's mouse or key
            // handler has returned.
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
    // A new width can wrap the item texts differently, so the heights are measured again.
    Relayout();
}

void CollapsiblePanelList::wheelEvent(QWheelEvent* e)
{
    // One wheel notch is 120 units; a delta of 240 gives 2 notches and moves the position back by
    // 20 pixels.
    const int notches = e->angleDelta().y() / 120;
    SetScrollPosition(m_position - notches * kScrollStep);
    e->accept();
}
