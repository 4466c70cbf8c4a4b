#pragma once

#include "toolkit/TemplateDialog.h"

#include <QRect>
#include <optional>
#include <utility>
#include <vector>

// A page of the main window: a dialog shown inside the page host, with its own menu
// and toolbar. Its controls follow the page's size proportionally.
class MainPage : public TemplateDialog
{
public:
    static constexpr int kHeaderMarker = 1035;
    static constexpr int kTabRow = 1005;
    static constexpr size_t kMaxLayoutControls = 199;

    MainPage(int templateId, int menuId, std::vector<int> toolbar, QWidget* parent = nullptr);

    int MenuId() const { return m_menuId; }
    const std::vector<int>& ToolbarCommands() const { return m_toolbar; }
    // Toolbar buttons with a drop-down menu: (command, menu resource).
    const std::vector<std::pair<int, int>>& DropDowns() const { return m_dropDowns; }

    // Whether the page enables a command; nothing when the page does not handle it.
    virtual std::optional<bool> CommandEnabled(int command) const;
    // Whether a command shows a check mark; nothing for commands without one.
    virtual std::optional<bool> CommandChecked(int) const { return std::nullopt; }
    // The store was written elsewhere (another workstation, the command-line tool): the page
    // shows the stored data again, keeping its selection, scroll position and sort.
    virtual void ShowStoreChanges() {}
    // Called before the page is destroyed (settings the page keeps are stored here).
    virtual void OnClosePage() {}
    // The control that takes the keyboard focus when the page is shown (none: the page).
    virtual QWidget* MainControl() const { return nullptr; }

    QColor headerColour;
    QColor tabColour;

protected:
    void OnInitDialog() override;
    // A page is not a dialog to end: Escape (and Return outside a list) leave it as it is.
    void OnOK() override {}
    void OnCancel() override {}
    void resizeEvent(QResizeEvent* event) override;
    void PaintBackground(DrawSurface& surface, const QRect& rect) override;

    void AddDropDown(int command, int menuId) { m_dropDowns.emplace_back(command, menuId); }
    // Records the controls' rectangles at the current size; they then scale with the page.
    void RecordLayout();
    // Places the recorded controls for the current size.
    void ApplyLayout();

private:
    struct LayoutEntry
    {
        QWidget* control;
        QRect rect;
        bool combo;
        bool picture;
    };

    int m_menuId;
    std::vector<int> m_toolbar;
    std::vector<std::pair<int, int>> m_dropDowns;
    QSize m_layoutSize;
    std::vector<LayoutEntry> m_layout;
};
