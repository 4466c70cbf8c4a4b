#pragma once

#include "platform/gui/WindowMessage.h"
#include "texts/Menu.h"
#include "toolkit/CollapsiblePanel.h"

#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

class QScrollBar;

// A scrolling column of group panels on a coloured background. Message 1034 (wParam =
// panel) toggles a panel; message 1035 (wParam = panel, lParam = item) posts WM_COMMAND
// with the item's command, or with the list's own identifier when reportOwnId is set, to
// the owner.
class CollapsiblePanelList : public MessageWindow<QWidget>
{
public:
    explicit CollapsiblePanelList(QWidget* parent = nullptr);

    // Every popup of the menu becomes a panel titled with its translated text; its
    // command items become the links.
    void LoadMenu(const std::vector<MenuItem>& menu);
    CollapsiblePanel* AddPanel(const std::string& title);
    void Clear();
    int PanelCount() const { return static_cast<int>(m_panels.size()); }
    CollapsiblePanel* Panel(int index) const;

    // Measures the panels and places them; call after changing items.
    void Relayout();
    // Height of all panels with their gaps at the current width.
    int ContentHeight() const { return m_contentHeight; }
    int ScrollPosition() const { return m_position; }
    int ScrollMaximum() const { return m_maximum; }
    void SetScrollPosition(int position);

    // The last item run through message 1035, for owners of a list that reports its own id.
    int LastRunPanel() const { return m_lastPanel; }
    int LastRunItem() const { return m_lastItem; }

    bool reportOwnId = false;
    QWidget* owner = nullptr; // receives the commands; none: the parent
    bool converted = false;

    QColor background;
    QColor panelBackground{255, 255, 255};
    QColor panelBorder{190, 178, 170};
    QColor titleBackground{244, 240, 236};
    QColor titleText{40, 40, 40};
    QColor linkText{0, 51, 153};
    QColor hotText{200, 60, 0};
    QImage imageStrip; // 16-px images of the items

    bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    void PlacePanels();

    std::vector<CollapsiblePanel*> m_panels; // children
    QScrollBar* m_bar;
    int m_position = 0;
    int m_maximum = 0;
    int m_contentHeight = 0;
    int m_clientWidth = 0; // without the scroll bar
    int m_lastPanel = -1;
    int m_lastItem = -1;
};
