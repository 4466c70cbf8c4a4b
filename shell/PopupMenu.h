#pragma once

#include <memory>
#include <QImage>
#include <QPoint>
#include <string>

class QMenu;

// A popup menu built in code (genre menu, badges) with its own 16-px image strip (mask
// colour RGB(128,0,128)): white, the hot item framed and filled, text after a tab
// right-aligned.
class PopupMenu
{
public:
    explicit PopupMenu(const QImage& strip16 = {});
    ~PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    void SetImageStrip(const QImage& strip16) { m_strip = strip16; }
    // An entry; image -1 for none.
    void AppendItem(int command, const std::string& text, int image = -1);
    void AppendSeparator();

    // Shows the menu with its top-left corner at the screen point and waits for the
    // choice: the chosen command, or 0 when the menu was closed without one.
    int Track(const QPoint& screenPos);

    QMenu* Menu() const { return m_menu.get(); }

private:
    QImage m_strip;
    std::unique_ptr<QMenu> m_menu;
};
