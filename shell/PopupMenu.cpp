/*
 * Wraps a QMenu that is filled entry by entry and then shown modally, with colours fixed in the
 * constructor. AppendItem stores the command number in the action, and Track reads it back from
 * the one chosen.
 */
#include "shell/PopupMenu.h"

#include "shell/MenuBuilder.h"
#include "toolkit/Palette.h"

#include <QAction>
#include <QMenu>

PopupMenu::PopupMenu(const QImage& strip16) : m_strip(strip16), m_menu(std::make_unique<QMenu>())
{
    const ToolkitPalette& colours = Palette();
    QPalette palette = m_menu->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(30, 30, 30));
    palette.setColor(QPalette::Text, QColor(30, 30, 30));
    palette.setColor(QPalette::Highlight, colours.menuHighlight);
    palette.setColor(QPalette::HighlightedText, QColor(30, 30, 30));
    m_menu->setPalette(palette);
}

PopupMenu::~PopupMenu() = default;

void PopupMenu::AppendItem(int command, const std::string& text, int image)
{
    QAction* action = m_menu->addAction(MenuText(text));
    action->setData(command);
    action->setIcon(MenuIcon(m_strip, image));
}

void PopupMenu::AppendSeparator()
{
    m_menu->addSeparator();
}

int PopupMenu::Track(const QPoint& screenPos)
{
    // exec blocks until the menu closes and gives null without a choice. As that is reported as 0,
    // no entry should use 0 as its command.
    const QAction* chosen = m_menu->exec(screenPos);
    return chosen ? chosen->data().toInt() : 0;
}
