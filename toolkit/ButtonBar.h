#pragma once

#include "platform/gui/DrawSurface.h"
#include "platform/gui/WindowMessage.h"
#include "texts/Menu.h"

#include <functional>
#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

class QMenu;

// Sent to the frame before a bar's popup menu is shown, so that it can enable and check
// the items: wParam = the QMenu*; every item's action carries its command in data().
constexpr unsigned kMsgInitPopupMenu = 0x0117;

// Builds a popup from menu items: separators, sub-menus, and actions whose data() is
// the command. Texts are translated for the interface language.
void FillPopupMenu(QMenu& menu, const std::vector<MenuItem>& items);

struct BarButton
{
    std::string name;
    bool bold = false;
    std::vector<MenuItem> menu; // the popup's items; empty: none
    int command = 0;
    bool disabled = false;
    bool open = false;
    QRect rect;
};

// A row of link buttons. The window text holds the button names separated by "|", each
// optionally prefixed "<b>"; it is parsed into buttons and then cleared. Releasing the
// mouse on an enabled button with a command posts WM_COMMAND(command) to the parent (to
// the frame in menu mode); a button with a popup opens it on button down.
class ButtonBar : public MessageWindow<QWidget>
{
public:
    static constexpr int kMaxButtons = 20;

    explicit ButtonBar(QWidget* parent = nullptr);

    int ButtonCount() const { return static_cast<int>(m_buttons.size()); }
    const BarButton& Button(int index) const { return m_buttons.at(index); }
    int ButtonAt(const QPoint& point) const;
    int HoverIndex() const { return m_hover; }
    int PressedIndex() const { return m_pressed; }

    void SetCommand(int index, int command);
    void SetMenu(int index, std::vector<MenuItem> popup);
    void EnableButton(int index, bool enable);
    void SetOpen(int index, bool open);
    void SetRightAligned(bool right);
    bool RightAligned() const { return m_rightAligned; }

    bool menuMode = false;    // commands and menus go to the frame
    bool menuUpwards = false; // popups open above the bar
    bool noWidening = false;
    bool converted = false;
    QWidget* frame = nullptr; // the frame of menu mode; none: the top-level window

    FontDesc font;
    QColor background{237, 233, 217};
    QColor separatorColour{207, 203, 187};
    QColor textColour{0, 0, 0};
    QColor hoverColour{247, 243, 227};
    QColor pressedOutline{157, 153, 137};
    QColor disabledText{177, 173, 157};
    // Three 10-px arrows: closed, closed upwards, open. Null: the bar draws nothing.
    QImage arrowStrip;

    // Shows a popup at a screen point and returns the chosen command, 0 for none. Tests
    // replace it; the default runs the menu.
    using PopupHook = std::function<int(QMenu& menu, const QPoint& screenPos)>;
    static void SetPopupHook(PopupHook hook);

    // The button the keyboard is on (arrows move it, Return and Space press it), -1 none.
    int FocusedButton() const { return m_focusButton; }
    // Presses a button as a click does: opens its menu or sends its command.
    void PressButton(int index);

protected:
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void ParseText(const std::string& text);
    void Layout();
    void OpenMenu(int index);
    QWidget* CommandTarget();
    void SetHover(int index);

    std::vector<BarButton> m_buttons;
    int m_hover = -1;
    int m_pressed = -1;
    int m_focusButton = -1;
    bool m_rightAligned = false;
};
