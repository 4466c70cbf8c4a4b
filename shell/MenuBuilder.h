#pragma once

#include "texts/Menu.h"

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QString>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QWidget;

// Turns menu resources into Qt menus. Every command entry becomes an action with the
// command number as its data(), the command's 16-px image, its translated text (a part
// after a tab shows right-aligned) and the command's prompt as status tip. A triggered
// command reaches the target window as a posted WM_COMMAND (posted, so that a command
// that replaces the menu does not delete the action while it is being triggered).
class MenuBuilder
{
public:
    // strip16: the 16-px command strip (default: CommandStrips().strip16); a null strip
    // gives no images.
    explicit MenuBuilder(QWidget* target);
    MenuBuilder(QWidget* target, const QImage& strip16);

    void SetImageStrip(const QImage& strip16) { m_strip = strip16; }

    // Replaces the bar's content by the menu: popups become menus, top-level commands
    // actions. The texts are translated here (TranslateMenu).
    void FillMenuBar(QMenuBar* bar, std::vector<MenuItem> menu) const;
    // Loads the menu resource into the bar; false (bar emptied) when there is none.
    bool FillMenuBar(QMenuBar* bar, int menuNumber) const;

    // A popup menu of the entries, translated, owned by parent.
    QMenu* BuildPopup(std::vector<MenuItem> entries, QWidget* parent) const;
    // The first popup of the menu resource (context and drop-down menus); nullptr when
    // there is none.
    QMenu* BuildContextMenu(int menuNumber, QWidget* parent) const;

private:
    void AddEntries(QMenu* menu, const std::vector<MenuItem>& entries) const;
    QAction* MakeCommandAction(const MenuItem& item, QObject* parent) const;

    QPointer<QWidget> m_target;
    QImage m_strip;
};

// Actions of the widget and of its menus, at every level, that carry a command
// (SetActionCommand): for enabling and checking them at idle time.
std::vector<QAction*> CommandActions(const QWidget* root);

// The image of a 16-px strip as a menu icon; a null icon when the strip lacks the image.
QIcon MenuIcon(const QImage& strip, int image);
// A menu or item text for Qt.
QString MenuText(const std::string& text);
