/*
 * Turns parsed menu entries into live Qt menus and menu bars whose actions post their command
 * number to one target window. FillMenuBar and BuildPopup translate the entry tree first and then
 * build it, nested popups through the recursive AddEntries and single commands through
 * MakeCommandAction. CommandActions later finds actions again by the command number attached to
 * them, without needing the builder.
 */
#include "shell/MenuBuilder.h"

#include "platform/gui/WindowMessage.h"
#include "shell/Commands.h"
#include "shell/MenuResource.h"
#include "shell/Shortcuts.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/CommandAction.h"

#include <algorithm>
#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

MenuBuilder::MenuBuilder(QWidget* target) : MenuBuilder(target, CommandStrips().strip16) {}

MenuBuilder::MenuBuilder(QWidget* target, const QImage& strip16) : m_target(target), m_strip(strip16) {}

QAction* MenuBuilder::MakeCommandAction(const MenuItem& item, QObject* parent) const
{
    auto* action = new QAction(MenuText(item.text), parent);
    const int command = item.command;
    SetActionCommand(action, command);
    action->setIcon(MenuIcon(m_strip, CommandImage(command)));
    action->setStatusTip(MenuText(LoadCommandText(command).prompt));
    // A text with its own key after a tab keeps it; the others show the table's.
    if (item.text.find('\t') == std::string::npos)
        action->setShortcuts(ShortcutsOf(command));
    // These two commands are toggles and start out checked. Whoever builds a menu while the bar
    // concerned is hidden has to correct the mark afterwards, for instance through CommandActions.
    if (command == cmd::kViewToolbar || command == cmd::kViewStatusBar) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    // The lambda holds its own guarded pointer and the number, not the builder, so the action
    // works after the builder is gone and does nothing once the target window is destroyed.
    QPointer<QWidget> target = m_target;
    QObject::connect(action, &QAction::triggered, action, [target, command] {
        if (target)
            PostMessage(target, WM_COMMAND, MakeWParam(static_cast<unsigned>(command), 0), 0);
    });
    return action;
}

void MenuBuilder::AddEntries(QMenu* menu, const std::vector<MenuItem>& entries) const
{
    for (const MenuItem& item : entries) {
        if (item.separator) {
            menu->addSeparator();
        } else if (!item.children.empty()) {
            // The submenu is a child of the menu it appears in, so deleting the outermost menu
            // frees the whole tree.
            auto* sub = new QMenu(MenuText(item.text), menu);
            AddEntries(sub, item.children);
            menu->addMenu(sub);
        } else {
            menu->addAction(MakeCommandAction(item, menu));
        }
    }
}

void MenuBuilder::FillMenuBar(QMenuBar* bar, std::vector<MenuItem> menu) const
{
    // The old menus go later: this may run from a handler of one of their actions.
    for (QAction* action : bar->actions()) {
        bar->removeAction(action);
        // A popup owns the action that shows it in the bar, so deleting the popup is enough. Menus
        // and actions with another parent are only taken out of the bar, not deleted.
        if (QMenu* old = action->menu(); old && old->parent() == bar)
            old->deleteLater();
        else if (action->parent() == bar)
            action->deleteLater();
    }
    // The entries were passed by value, so translating them in place leaves the caller's menu as
    // it was.
    TranslateMenu(menu);
    for (const MenuItem& item : menu) {
        if (item.separator) {
            bar->addSeparator();
        } else if (!item.children.empty()) {
            auto* popup = new QMenu(MenuText(item.text), bar);
            AddEntries(popup, item.children);
            bar->addMenu(popup);
        } else {
            bar->addAction(MakeCommandAction(item, bar));
        }
    }
}

bool MenuBuilder::FillMenuBar(QMenuBar* bar, int menuNumber) const
{
    std::vector<MenuItem> menu = LoadMenuResource(menuNumber);
    // Must be read before the move below, which may leave the vector empty.
    const bool found = !menu.empty();
    FillMenuBar(bar, std::move(menu));
    return found;
}

QMenu* MenuBuilder::BuildPopup(std::vector<MenuItem> entries, QWidget* parent) const
{
    TranslateMenu(entries);
    auto* menu = new QMenu(parent);
    AddEntries(menu, entries);
    return menu;
}

QMenu* MenuBuilder::BuildContextMenu(int menuNumber, QWidget* parent) const
{
    std::vector<MenuItem> entries = FirstPopup(LoadMenuResource(menuNumber));
    if (entries.empty())
        return nullptr;
    return BuildPopup(std::move(entries), parent);
}

std::vector<QAction*> CommandActions(const QWidget* root)
{
    std::vector<QAction*> result;
    auto take = [&](QAction* action) {
        // An action can be both attached to root and a descendant of it, so the second pass may
        // meet it again; the search keeps it from being listed twice. Actions without a positive
        // command number are dropped.
        if (ActionCommand(action) > 0 && std::find(result.begin(), result.end(), action) == result.end())
            result.push_back(action);
    };
    for (QAction* action : root->actions())
        take(action);
    // findChildren searches recursively, which is how the actions owned by nested submenus are
    // reached.
    for (QAction* action : root->findChildren<QAction*>())
        take(action);
    return result;
}

QIcon MenuIcon(const QImage& strip, int image)
{
    const QImage icon = IconFromStrip(strip, image, 16);
    return icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon));
}

QString MenuText(const std::string& text)
{
    return QString::fromStdString(text);
}
