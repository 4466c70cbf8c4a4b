#pragma once

#include "platform/gui/DrawSurface.h"
#include "platform/gui/WindowMessage.h"

#include <optional>
#include <QWidget>
#include <string>
#include <vector>

// A row of tabs along the bottom of the control. The tab names are the window text,
// separated by "|". Clicking another tab selects it and sends the button-clicked
// notification to the parent, which then reads the selected tab.
class TabBar : public MessageWindow<QWidget>
{
public:
    static constexpr int kMaxTabs = 20;

    explicit TabBar(QWidget* parent = nullptr);

    // The converter's settings: strip background and text colour of the dialog area.
    void SetColours(const QColor& stripBackground, const QColor& text);

    int GetCurSel() const { return m_selected; }
    // Selects the tab and repaints; no notification.
    void SetCurSel(int tab);

    int TabCount();
    std::vector<std::string> TabNames();
    // Rectangle of a tab in client coordinates; empty for an index outside the strip.
    QRect TabRect(int tab);
    // The tab under the point, or -1.
    int TabAt(const QPoint& point);

    // A tab's own background; nullopt removes it.
    void SetTabColour(int tab, std::optional<QColor> colour);
    // The end colour of the tabs' gradients, and the fill of a selected tab without own colour.
    void SetGradientColour(std::optional<QColor> colour);

    FontDesc font;
    QColor stripBackground;
    QColor tabBackground;
    QColor textColour;
    QColor selectedTextColour;
    QColor separatorColour;
    QColor outlineColour;
    bool converted = false;

    // Selects the tab as a click on it does, with the notification; false when there is
    // no such tab or it is selected already.
    bool ChooseTab(int tab);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    struct Tab
    {
        std::string name;
        QRect rect;
    };

    void EnsureLayout();

    std::vector<Tab> m_tabs;
    std::vector<std::optional<QColor>> m_colours; // kept apart: they survive a change of the names
    std::optional<QColor> m_gradient;
    int m_selected = 0;
    bool m_layoutPending = true;
};
