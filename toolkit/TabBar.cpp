/*
 * Draws a row of tabs whose names come from the window text, separated by '|', and lets the user
 * pick one. Tab rectangles are worked out lazily: a text change or a resize only marks the layout
 * as pending, and EnsureLayout rebuilds it before the tabs are next counted, hit-tested or
 * painted. Clicks, keys and the page-wide shortcuts all end in ChooseTab, which notifies the
 * parent, while SetCurSel changes the selection silently.
 */
#include "toolkit/TabBar.h"

#include "platform/gui/StandardControls.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/Palette.h"

#include "toolkit/ControlKeys.h"
#include "toolkit/ControlParts.h"

#include <algorithm>
#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QPaintEvent>

namespace {

// Empty names between bars are kept, so "A||B" gives three tabs, but an empty text gives none.
// Names beyond the limit are dropped, not joined to the last one.
std::vector<std::string> SplitNames(const std::string& text, size_t limit)
{
    std::vector<std::string> names;
    if (text.empty())
        return names;
    size_t start = 0;
    while (names.size() < limit) {
        const size_t bar = text.find('|', start);
        names.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return names;
}

} // namespace

TabBar::TabBar(QWidget* parent)
    : MessageWindow<QWidget>(parent), font{std::string(), 90}, stripBackground(Palette().tabStripBackground),
      tabBackground(Palette().tabBackground), textColour(Palette().tabText),
      selectedTextColour(Palette().tabSelectedText), separatorColour(Palette().tabSeparator),
      outlineColour(Palette().tabOutline)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Ctrl+Tab and Ctrl+Shift+Tab change the tab wherever the focus is in the page.
    if (parent) {
        for (const ControlKeyBinding& binding : ControlKeyBindings()) {
            if (binding.action != ControlKey::NextTab && binding.action != ControlKey::PreviousTab)
                continue;
            // The shortcut sits on the parent, because this context fires when the focus is on
            // that widget or any of its descendants, not just on the tab bar.
            auto* shortcut = new QShortcut(QKeySequence(binding.key), parent);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            const int step = binding.action == ControlKey::NextTab ? 1 : -1;
            QObject::connect(shortcut, &QShortcut::activated, this, [this, step] {
                const int count = TabCount();
                // Adding count keeps the remainder from going negative: with 3 tabs, stepping back
                // from 0 gives (0 - 1 + 3) % 3 = 2, and forward from 2 gives 0. Without a
                // selection the step counts from tab 0.
                if (isVisible() && isEnabled() && count > 1)
                    ChooseTab(((m_selected < 0 ? 0 : m_selected) + step + count) % count);
            });
        }
    }
}

// Returns false, with no notification, for a number outside the tabs or the tab already selected.
// Callers rely on this and pass TabAt's -1 or a clamped number unchecked.
bool TabBar::ChooseTab(int tab)
{
    if (tab < 0 || tab >= TabCount() || tab == m_selected)
        return false;
    // The selection changes before the notification, so a parent that asks for it in its handler
    // sees the new tab.
    SetCurSel(tab);
    AnnounceSelection(this, tab);
    if (hasFocus())
        AnnounceFocus(this, tab);
    NotifyParent(this);
    return true;
}

void TabBar::keyPressEvent(QKeyEvent* e)
{
    const int count = TabCount();
    switch (ControlKeyOf(e)) {
    case ControlKey::Next:
        // Unlike the shortcuts, these keys stop at the ends: on the last tab, min gives the
        // current tab and ChooseTab ignores it. With no tabs it gives -1, which is ignored too.
        ChooseTab(std::min(m_selected + 1, count - 1));
        return;
    case ControlKey::Previous:
        ChooseTab(std::max(m_selected - 1, 0));
        return;
    default: break;
    }
    MessageWindow<QWidget>::keyPressEvent(e);
}

void TabBar::SetColours(const QColor& background, const QColor& text)
{
    stripBackground = background;
    textColour = text;
    update();
}

// Takes any number unchecked; one that matches no tab is painted as no selection.
void TabBar::SetCurSel(int tab)
{
    m_selected = tab;
    update();
}

int TabBar::TabCount()
{
    EnsureLayout();
    return static_cast<int>(m_tabs.size());
}

std::vector<std::string> TabBar::TabNames()
{
    EnsureLayout();
    std::vector<std::string> names;
    for (const Tab& t : m_tabs)
        names.push_back(t.name);
    return names;
}

QRect TabBar::TabRect(int tab)
{
    EnsureLayout();
    return tab >= 0 && tab < static_cast<int>(m_tabs.size()) ? m_tabs[tab].rect : QRect();
}

int TabBar::TabAt(const QPoint& point)
{
    EnsureLayout();
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].rect.contains(point))
            return static_cast<int>(i);
    return -1;
}

// The tab need not exist yet, only lie below kMaxTabs. Growing the list leaves the tabs in between
// without a colour of their own.
void TabBar::SetTabColour(int tab, std::optional<QColor> colour)
{
    if (tab < 0 || tab >= kMaxTabs)
        return;
    if (static_cast<int>(m_colours.size()) <= tab)
        m_colours.resize(tab + 1);
    m_colours[tab] = colour;
    update();
}

// This is the second colour of the gradient on tabs with their own colour, and the plain fill of a
// selected tab without one.
void TabBar::SetGradientColour(std::optional<QColor> colour)
{
    m_gradient = colour;
    update();
}

void TabBar::EnsureLayout()
{
    if (!m_layoutPending)
        return;
    m_layoutPending = false;
    MeasuringSurface measuring(this);
    DrawSurface& s = measuring.Surface();
    s.SetFont(font);
    const int textHeight = s.TextHeight();
    FontDesc bold = font;
    bold.bold = true;
    // Widths are measured in bold, the font of the selected tab, so selecting a tab neither cuts
    // off its name nor moves its neighbours.
    s.SetFont(bold);

    m_tabs.clear();
    const int bottom = height() - 1; // exclusive
    // With a height of 30 and a text height of 14, bottom is 29 and top is 8. A name 50 px wide
    // then takes columns 16 to 85, and the next tab starts at 86.
    const int top = bottom + 1 - textHeight - 8;
    int x = 16;
    for (std::string& name : SplitNames(WindowText(this), kMaxTabs)) {
        const int right = x + s.MeasureText(name).width() + 20;
        m_tabs.push_back({std::move(name), QRect(QPoint(x, top), QPoint(right - 1, bottom - 1))});
        x = right;
    }
}

bool TabBar::event(QEvent* e)
{
    // The window text lives in a dynamic property.
    if (e->type() == QEvent::DynamicPropertyChange) {
        // Any dynamic property triggers this, not just the text; the cost is one extra layout.
        m_layoutPending = true;
        update();
    }
    return MessageWindow<QWidget>::event(e);
}

void TabBar::resizeEvent(QResizeEvent*)
{
    // Tabs hang from the bottom edge, so a new height moves them all.
    m_layoutPending = true;
}

void TabBar::paintEvent(QPaintEvent*)
{
    EnsureLayout();
    QPainter painter(this);
    DrawSurface s(painter);
    const int clientRight = width();
    const int bottom = height() - 1;
    s.FillRect(rect(), stripBackground);

    const int count = static_cast<int>(m_tabs.size());
    const bool hasSelection = m_selected >= 0 && m_selected < count;
    auto ownColour = [this](int i) {
        return i < static_cast<int>(m_colours.size()) ? m_colours[i] : std::nullopt;
    };

    for (int i = 0; i < count; ++i) {
        const QRect& r = m_tabs[i].rect;
        const bool selected = i == m_selected;
        // The selected tab is filled inside its outline, which reaches 2 px above it.
        const QRect fill =
            selected ? QRect(QPoint(r.left() + 1, r.top() - 1), QPoint(r.right() - 1, bottom - 1)) : r;
        if (const auto own = ownColour(i)) {
            if (m_gradient)
                s.Gradient(fill, *own, *m_gradient);
            else
                s.FillRect(fill, *own);
        } else if (selected) {
            // Without a gradient colour, the selected tab keeps the strip background painted
            // above.
            if (m_gradient)
                s.FillRect(fill, *m_gradient);
        } else {
            s.FillRect(fill, tabBackground);
        }
        // Each separator is a tab's left edge. It is left out on both sides of the selected tab,
        // where the outline already draws a line: with tab 1 selected, tabs 1 and 2 get none.
        if (!selected && i > 0 && i - 1 != m_selected)
            s.Line(r.left(), bottom - 3, r.left(), r.top() + 1, separatorColour);
    }

    if (hasSelection) {
        const QRect& r = m_tabs[m_selected].rect;
        const int left = r.left();
        const int right = r.right() + 1; // exclusive, as laid out
        const int top = r.top() - 2;
        // The line runs along the bottom, up and over the selected tab and on to the right edge.
        // It leaves a gap below that tab, so the tab looks joined to the page.
        s.Line(0, bottom, left, bottom, outlineColour);
        s.Line(left, bottom, left, top, outlineColour);
        s.Line(left, top, right - 1, top, outlineColour);
        s.Line(right - 1, top, right - 1, bottom, outlineColour);
        s.Line(right - 1, bottom, clientRight, bottom, outlineColour);
    } else {
        s.Line(0, bottom, clientRight, bottom, outlineColour);
    }

    FontDesc bold = font;
    bold.bold = true;
    for (int i = 0; i < count; ++i) {
        const QRect& r = m_tabs[i].rect;
        const bool selected = i == m_selected;
        s.SetFont(selected ? bold : font);
        // The text starts 8 px in, which leaves 12 of the 20 px added in EnsureLayout to its
        // right.
        const QRect text(QPoint(r.left() + 8, r.top()), QPoint(r.right(), bottom - 3));
        s.DrawText(m_tabs[i].name, text, DT::SINGLELINE | DT::BOTTOM | DT::NOPREFIX,
                   selected ? selectedTextColour : textColour);
        if (selected && hasFocus())
            DrawFocusRect(painter, QRect(QPoint(r.left() + 3, r.top()), QPoint(r.right() - 2, bottom - 2)),
                          selectedTextColour);
    }
}

void TabBar::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int tab = TabAt(e->position().toPoint());
    ChooseTab(tab);
}

void TabBar::mouseMoveEvent(QMouseEvent* e)
{
    const int tab = TabAt(e->position().toPoint());
    // The selected tab keeps the normal cursor, since clicking it does nothing. Moves arrive
    // without a pressed button because the constructor turns on mouse tracking.
    if (tab >= 0 && tab != m_selected)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}
