#pragma once

#include "platform/gui/WindowMessage.h"
#include "toolkit/MarkupLabel.h"

#include <QRect>
#include <QWidget>
#include <string>
#include <vector>

class CollapsiblePanelList;

// A link of a group panel.
struct GroupItem
{
    std::string text;
    int command = 0;
    int image = -1; // into the group list's 16-px strip; -1 none
    int style = 0;  // drawing style: the accent behind the image, an entry of the colour index table
    QRect rect;     // in the panel's client coordinates, set by the layout
};

// A collapsible panel of a group list: a title bar and a list of link items. A click on
// the title sends message 1034 to the group list, a click on an item message 1035.
class CollapsiblePanel : public MessageWindow<QWidget>
{
public:
    static constexpr int kTitleHeight = 24;

    CollapsiblePanel(CollapsiblePanelList* list, int index);

    int Index() const { return m_index; }
    std::string title;
    std::vector<GroupItem>& Items() { return m_items; }
    const std::vector<GroupItem>& Items() const { return m_items; }
    void AddItem(const std::string& text, int command);

    bool Collapsed() const { return m_collapsed; }
    void SetCollapsed(bool collapsed) { m_collapsed = collapsed; }

    int fontSize = 90; // tenths of a point

    // Lays the items out for the width and returns the height the panel asks for:
    // 24 px collapsed, else the items' height + 36.
    int Measure(int width);
    int ContentHeight() const { return m_contentHeight; }

    QRect TitleRect() const { return QRect(0, 0, width(), kTitleHeight); }
    // The item under a point in client coordinates, -1 for none (and always when collapsed).
    int ItemAt(const QPoint& point) const;

    // The keyboard's stops: 0 the title (its toggle), then the items while expanded.
    int StopCount() const { return 1 + (m_collapsed ? 0 : static_cast<int>(m_items.size())); }
    int FocusedStop() const { return m_focus.Current(); }
    // As a click on the title (stop 0) or on item stop - 1.
    void FollowStop(int stop);

protected:
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    // What the mouse is over: -2 nothing, -1 the title, else an item.
    int HitTest(const QPoint& point) const;
    void SetHot(int hot);

    CollapsiblePanelList* m_list;
    int m_index;
    std::vector<GroupItem> m_items;
    bool m_collapsed = false;
    int m_contentHeight = 0;
    int m_hot = -2;
    int m_pressed = -2;
    LinkFocus m_focus;
};

// A scrolling column of group panels on a coloured background. Message 1034 (wParam =
// panel) toggles a panel; message 1035 (wParam = panel, lParam = item) posts WM_COMMAND
// with the item's command, or with the list's own identifier when reportOwnId is set, to

// The text of a menu entry as a link or title shows it: without the "&" before the access key.
std::string WithoutAccessKeys(const std::string& text);
