#pragma once

#include <map>
#include <QImage>
#include <QPointer>
#include <QToolBar>
#include <vector>

class QMenu;
class QToolButton;

// Width of every button of a page toolbar: (screen width - 8 x separators - 8) / buttons,
// within 50..100 pixels; 50 when the screen width is unknown (0 or less) or there are
// no buttons.
int ToolbarButtonWidth(int screenWidth, int buttons, int separators);

// A page's toolbar: one button per command (0 is a separator) with the command's image,
// its toolbar text under the image and its prompt as tooltip. A click reaches the target
// window as a posted WM_COMMAND; each button's action carries the command as data() so
// the main window can enable it.
class Toolbar : public QToolBar
{
public:
    static constexpr int kMinButtonWidth = 50;
    static constexpr int kMaxButtonWidth = 100;

    explicit Toolbar(QWidget* parent = nullptr);

    // The 24-px command strip (default: CommandStrips().strip24); set before Create.
    void SetImageStrip(const QImage& strip24) { m_strip = strip24; }

    // Creates the buttons. With a page bitmap (22x20 images side by side, magenta
    // transparent) the buttons take its images in order; otherwise each button shows its
    // command's image from the command strip (image 0 for a command without one).
    // False when the list holds no button.
    bool Create(QWidget* target, const std::vector<int>& commands, const QImage& bitmap = {});

    // Gives the command's button the drop-down style: pressing it opens the first popup
    // of the menu resource below the button, whose commands go to the target.
    void SetDropDown(int command, int menuNumber);

    QToolButton* Button(int command) const;
    int ButtonWidth() const { return m_buttonWidth; }

    // What pressing a drop-down button does: shows its menu and waits for it to close;
    // without a menu resource the message "no menu id (mytoolbar)".
    void DropDown(int command);
    // The drop-down menu of the command, translated, owned by parent; nullptr when the
    // command has no menu resource.
    QMenu* BuildDropDownMenu(int command, QWidget* parent) const;

private:
    QPointer<QWidget> m_target;
    QImage m_strip;
    int m_buttonWidth = kMinButtonWidth;
    std::map<int, QToolButton*> m_buttons;
    std::map<int, int> m_dropDowns; // command to menu resource
};
