/*
 * Shows a row of text buttons and turns mouse and keyboard input into WM_COMMAND messages or popup
 * menus. Window text goes through event() to ParseText(), which builds the buttons anew, and
 * Layout() gives each its rectangle, on which hit testing and painting rely. Commands and menus
 * are stored in the parsed buttons, so they have to be set after the text, and again after a new
 * text. Hover, pressed and focus are indices into the same list, with -1 for none. The mouse press
 * and PressButton() both lead to OpenMenu(), which returns only when the popup is done.
 */
#include "toolkit/ButtonBar.h"

#include "platform/gui/StandardControls.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/CommandAction.h"

#include <cctype>
#include "toolkit/ControlKeys.h"
#include "toolkit/ControlParts.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>

namespace {

// One hook shared by all bars, created on the first call so that it exists whenever SetPopupHook()
// runs. While it is empty, OpenMenu() runs the menu itself.
ButtonBar::PopupHook& Hook()
{
    static ButtonBar::PopupHook hook;
    return hook;
}

void AddItems(QMenu& menu, const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        if (item.separator) {
            menu.addSeparator();
        } else if (!item.children.empty()) {
            AddItems(*menu.addMenu(QString::fromStdString(item.text)), item.children);
        } else {
            QAction* action = menu.addAction(QString::fromStdString(item.text));
            SetActionCommand(action, item.command);
        }
    }
}

bool TakeBoldPrefix(std::string& name)
{
    static const std::string prefix = "<b>";
    if (name.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != prefix[i])
            return false;
    name.erase(0, prefix.size());
    return true;
}

// Arrows drawn on the mask colour: down, up, and the open state (down, in a darker tone).
QImage DefaultArrowStrip()
{
    QImage strip(30, 10, QImage::Format_RGB32);
    strip.fill(QColor(128, 0, 128));
    QPainter p(&strip);
    auto arrow = [&p](int x, bool up, const QColor& colour) {
        for (int row = 0; row < 4; ++row) {
            const int y = up ? 6 - row : 3 + row;
            p.fillRect(QRect(x + 1 + row, y, 7 - 2 * row, 1), colour);
        }
    };
    arrow(0, false, QColor(90, 90, 90));
    arrow(10, true, QColor(90, 90, 90));
    arrow(20, false, QColor(0, 51, 153));
    return strip;
}

} // namespace

void FillPopupMenu(QMenu& menu, const std::vector<MenuItem>& items)
{
    // TranslateMenu() changes the items in place, so it gets a copy and the caller's texts stay as
    // they were.
    std::vector<MenuItem> translated = items;
    TranslateMenu(translated);
    AddItems(menu, translated);
}

void ButtonBar::SetPopupHook(PopupHook hook)
{
    Hook() = std::move(hook);
}

ButtonBar::ButtonBar(QWidget* parent)
    : MessageWindow<QWidget>(parent), font{std::string(), 90}, arrowStrip(DefaultArrowStrip())
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

int ButtonBar::ButtonAt(const QPoint& point) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].rect.contains(point))
            return static_cast<int>(i);
    return -1;
}

void ButtonBar::SetCommand(int index, int command)
{
    if (index >= 0 && index < ButtonCount())
        m_buttons[index].command = command;
}

void ButtonBar::SetMenu(int index, std::vector<MenuItem> popup)
{
    if (index < 0 || index >= ButtonCount())
        return;
    m_buttons[index].menu = std::move(popup);
    Layout(); // the arrow widens the button
}

void ButtonBar::EnableButton(int index, bool enable)
{
    // The comparison holds just when the state has to change: a disabled button (true) is being
    // enabled (true), or an enabled one (false) is being disabled (false).
    if (index >= 0 && index < ButtonCount() && m_buttons[index].disabled == enable) {
        m_buttons[index].disabled = !enable;
        update();
    }
}

void ButtonBar::SetOpen(int index, bool open)
{
    if (index >= 0 && index < ButtonCount()) {
        m_buttons[index].open = open;
        update();
    }
}

void ButtonBar::SetRightAligned(bool right)
{
    m_rightAligned = right;
    Layout();
}

void ButtonBar::ParseText(const std::string& text)
{
    m_buttons.clear();
    m_hover = m_pressed = -1;
    size_t start = 0;
    // "Start|Help" gives Start from position 0 and, with the bar found at 5, Help from position 6.
    // A bar at the end gives one more button with an empty name; names beyond kMaxButtons are
    // dropped.
    while (m_buttons.size() < kMaxButtons) {
        const size_t bar = text.find('|', start);
        BarButton b;
        b.name = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        b.bold = TakeBoldPrefix(b.name);
        m_buttons.push_back(std::move(b));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    Layout();
}

void ButtonBar::Layout()
{
    MeasuringSurface measuring(this);
    DrawSurface& s = measuring.Surface();
    s.SetFont(font);
    const int widthA = s.MeasureText("A").width();
    FontDesc bold = font;
    bold.bold = true;
    // All names are measured in bold, however they are drawn, so the width suffices for either.
    // The padding was measured in the normal font before.
    s.SetFont(bold);
    int x = 0;
    for (BarButton& b : m_buttons) {
        // A 30-pixel name with a 7-pixel A becomes 30 + 28 = 58 wide, or 74 with the room for a
        // menu arrow.
        const int w = s.MeasureText(b.name).width() + 4 * widthA + (b.menu.empty() ? 0 : 16);
        b.rect = QRect(x, 0, w, height());
        x += w + 1;
    }
    // Buttons of 58 and 74 with the one-pixel gap end at x 132, so used is 133; in a right-aligned
    // bar 200 wide both move by 67. A row that does not fit keeps starting at the left edge.
    const int used = m_buttons.empty() ? 0 : m_buttons.back().rect.right() + 1;
    if (m_rightAligned && used < width()) {
        for (BarButton& b : m_buttons)
            b.rect.translate(width() - used, 0);
    }
    update();
}

bool ButtonBar::event(QEvent* e)
{
    // The names arrive as window text; once parsed the text is cleared again.
    if (e->type() == QEvent::DynamicPropertyChange) {
        const std::string text = WindowText(this);
        // Clearing the text below may raise this event again; the empty text then ends it here and
        // the parsed buttons survive.
        if (!text.empty()) {
            ParseText(text);
            SetWindowText(this, std::string());
        }
    }
    return MessageWindow<QWidget>::event(e);
}

void ButtonBar::resizeEvent(QResizeEvent*)
{
    Layout();
}

void ButtonBar::paintEvent(QPaintEvent*)
{
    if (arrowStrip.isNull())
        return;
    QPainter painter(this);
    DrawSurface s(painter);
    s.FillRect(rect(), background);
    FontDesc bold = font;
    bold.bold = true;
    for (int i = 0; i < ButtonCount(); ++i) {
        const BarButton& b = m_buttons[i];
        const bool sunk = i == m_pressed || b.open;
        if (!b.disabled && ((i == m_hover && m_pressed < 0) || sunk)) {
            s.FillRect(b.rect, hoverColour);
            if (sunk)
                s.Rectangle(b.rect, pressedOutline);
        }
        const int separatorX = m_rightAligned ? b.rect.left() - 1 : b.rect.right() + 1;
        s.Line(separatorX, 0, separatorX, height(), separatorColour);

        // The font has to be chosen before the text is measured below, since the arrow's place
        // follows the width of the text as drawn.
        s.SetFont(b.bold ? bold : font);
        const bool arrow = !b.menu.empty() || b.open;
        QRect area = arrow ? b.rect.adjusted(0, 0, -16, 0) : b.rect;
        if (sunk)
            area.translate(1, 1);
        const int textWidth = s.MeasureText(b.name).width();
        s.DrawText(b.name, area, DT::CENTER | DT::VCENTER | DT::SINGLELINE | DT::NOPREFIX,
                   b.disabled ? disabledText : textColour);
        if (arrow) {
            const int image = b.open ? 2 : menuUpwards ? 1 : 0;
            const QImage icon = IconFromStrip(arrowStrip, image, 10);
            // The text is centred in the area and the arrow starts 3 pixels after its end: with an
            // area of 58 and a text of 30 that is 14 + 30 + 3 = 47 from the left.
            const int x = area.left() + (area.width() - textWidth) / 2 + textWidth + 3;
            if (!icon.isNull())
                s.DrawImage(QPoint(x, area.top() + (area.height() - 10) / 2), icon);
        }
        if (i == m_focusButton && hasFocus())
            DrawFocusRect(painter, b.rect.adjusted(2, 2, -2, -2), textColour);
    }
}

void ButtonBar::SetHover(int index)
{
    if (index == m_hover)
        return;
    m_hover = index;
    if (index >= 0 && !m_buttons[index].disabled)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void ButtonBar::mouseMoveEvent(QMouseEvent* e)
{
    SetHover(ButtonAt(e->position().toPoint()));
}

void ButtonBar::leaveEvent(QEvent*)
{
    SetHover(-1);
}

QWidget* ButtonBar::CommandTarget()
{
    if (!menuMode)
        return parentWidget();
    return frame ? frame : window();
}

void ButtonBar::PressButton(int index)
{
    // Index -1 is allowed and does nothing, so key handling can pass the focus index unchecked.
    // Further down, a menu goes before a command if a button has both.
    if (index < 0 || index >= ButtonCount() || m_buttons[index].disabled)
        return;
    const BarButton& b = m_buttons[index];
    if (!b.menu.empty())
        OpenMenu(index);
    else if (b.command != 0)
        PostMessage(CommandTarget(), WM_COMMAND, MakeWParam(static_cast<unsigned>(b.command), 0));
}

void ButtonBar::keyPressEvent(QKeyEvent* e)
{
    const ControlKey key = ControlKeyOf(e);
    if (key == ControlKey::Follow) {
        PressButton(m_focusButton);
        return;
    }
    if (key == ControlKey::Next || key == ControlKey::Previous) {
        // Arrows move over the enabled buttons from left to right and stop at the ends.
        const int step = key == ControlKey::Next ? 1 : -1;
        // From no focus (-1), Next starts at button 0, while Previous starts at -2 and the loop
        // ends at once.
        for (int i = m_focusButton + step; i >= 0 && i < ButtonCount(); i += step) {
            if (!m_buttons[i].disabled) {
                m_focusButton = i;
                update();
                AnnounceFocus(this, i);
                break;
            }
        }
        return;
    }
    MessageWindow<QWidget>::keyPressEvent(e);
}

void ButtonBar::focusInEvent(QFocusEvent* e)
{
    // Returning focus keeps its button as long as that one still exists and is enabled; otherwise
    // the first enabled button takes it, or -1 stays if there is none.
    if (m_focusButton < 0 || m_focusButton >= ButtonCount() || m_buttons[m_focusButton].disabled) {
        m_focusButton = -1;
        for (int i = 0; i < ButtonCount() && m_focusButton < 0; ++i) {
            if (!m_buttons[i].disabled)
                m_focusButton = i;
        }
    }
    update();
    MessageWindow<QWidget>::focusInEvent(e);
}

void ButtonBar::focusOutEvent(QFocusEvent* e)
{
    update();
    MessageWindow<QWidget>::focusOutEvent(e);
}

void ButtonBar::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The widget keeps the mouse until the button is released.
    m_pressed = ButtonAt(e->position().toPoint());
    update();
    if (m_pressed >= 0 && !m_buttons[m_pressed].menu.empty() && !m_buttons[m_pressed].disabled)
        OpenMenu(m_pressed);
}

void ButtonBar::OpenMenu(int index)
{
    QPointer<ButtonBar> guard(this);
    m_buttons[index].open = true;
    // repaint() draws at once, so the button shows its open state before the popup runs; update()
    // would wait for the event loop.
    repaint();

    QMenu menu(this);
    FillPopupMenu(menu, m_buttons[index].menu);
    QWidget* target = CommandTarget();
    // This comes before the menu's size is asked for, since changes the frame makes to the items
    // may alter its height.
    if (menuMode)
        SendMessage(target, kMsgInitPopupMenu, reinterpret_cast<WPARAM>(&menu));
    const QRect& r = m_buttons[index].rect;
    QPoint at = mapToGlobal(QPoint(r.left(), r.bottom() + 1));
    // A menu 120 high above a button whose top is at screen y 500 starts at y 380.
    if (menuUpwards)
        at = mapToGlobal(QPoint(r.left(), r.top())) - QPoint(0, menu.sizeHint().height());

    // Stays 0 if the menu is closed without a choice or the chosen action carries no number;
    // nothing is posted then.
    int command = 0;
    if (Hook()) {
        command = Hook()(menu, at);
    } else if (QAction* chosen = menu.exec(at)) {
        command = chosen->data().toInt();
    }
    if (!guard)
        return;
    // Handlers that ran while the popup was up may have parsed a shorter list of names.
    if (index < ButtonCount())
        m_buttons[index].open = false;
    // The press ends with the menu, so a release that still arrives finds no pressed button and
    // sends nothing.
    m_pressed = m_hover = -1;
    update();
    if (command != 0)
        PostMessage(target, WM_COMMAND, MakeWParam(static_cast<unsigned>(command), 0));
}

void ButtonBar::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int pressed = m_pressed;
    // Only a press and release on the same button count as a click, so sliding off cancels it.
    // Buttons with a menu were dealt with on the press.
    if (pressed >= 0 && pressed == ButtonAt(e->position().toPoint())) {
        const BarButton& b = m_buttons[pressed];
        if (b.menu.empty() && b.command != 0 && !b.disabled)
            PostMessage(CommandTarget(), WM_COMMAND, MakeWParam(static_cast<unsigned>(b.command), 0));
    }
    m_pressed = m_hover = -1;
    update();
}
