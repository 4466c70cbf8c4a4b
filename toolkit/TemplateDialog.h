#pragma once

#include "platform/gui/DialogTemplate.h"
#include "platform/gui/DrawSurface.h"
#include "platform/gui/WindowMessage.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class HelpBox;

// What the converter needs to know about the dialog it converts for.
struct ConversionSettings
{
    QRect panel;
    QColor panelBackground, panelText;
    QColor frameBackground, frameText;
    QColor headingBarBackground, headingBarText;
    bool convertLists = true;
    bool convertCombos = true;
    bool noWidening = false;
    bool frameGradient = true;
    QFont font;
    int* listViewId = nullptr;
};

// Base of every dialog and page. Creates its controls from a dialog template, replaces
// them by toolkit controls chosen by class, style and caption prefix, translates its
// texts, paints a two-tone background with a rounded panel, and runs the help panel.
class TemplateDialog : public MessageWindow<QDialog>
{
public:
    // Special control identifiers.
    static constexpr int kPanelMarker = 20480;
    static constexpr int kHelpPanel = 49321;
    static constexpr int kBottomMarker = 49238;
    static constexpr int kPanelInset = 8;
    static constexpr int kPanelCorner = 20; // ellipse width: 10-px corners

    explicit TemplateDialog(int templateId, QWidget* parent = nullptr);
    ~TemplateDialog() override;

    // Builds the dialog from its template. As a child, the dialog is a page inside parent.
    bool Create(QWidget* parent = nullptr, bool asChild = false);
    // Shows the dialog modally and returns the code it was ended with.
    int DoModal();
    void EndDialog(int result);

    QWidget* Item(int id) const { return GetDlgItem(this, id); }
    std::string ItemText(int id) const;
    void SetItemText(int id, const std::string& text);

    const QFont& DialogFont() const { return m_font; }
    const DialogUnits& Units() const { return *m_units; }
    bool Initialised() const { return m_initialised; }
    const QRect& PanelRect() const { return m_panel; }
    // The rounded white panel as drawn: the panel rectangle shrunk by kPanelInset.
    QRect PanelDrawRect() const
    {
        return m_panel.adjusted(kPanelInset, kPanelInset, -kPanelInset, -kPanelInset);
    }
    int ListViewId() const { return m_listViewId; }
    bool HasHelpPanel() const { return m_helpPanel != nullptr; }
    HelpBox* HelpPanel() const { return m_helpPanel; }

    // Colours, set before Create.
    QColor frameBackground, frameText, panelBackground, panelBorder, panelText;
    QColor headingBarBackground, headingBarText;
    bool frameGradient;
    bool noWidening = false;
    bool convertLists = true;
    bool convertCombos = true;

    // The global "help shown" flag of the help panels.
    static bool HelpShown();
    static void SetHelpShown(bool shown);
    // Called with the new flag whenever the user opens or closes a help panel, so that the
    // caller can keep it for the next start (the shell stores it in the settings).
    static void SetHelpShownKeeper(std::function<void(bool)> keeper);

    bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    // Runs after the controls were created and converted.
    virtual void OnInitDialog() {}
    // WM_COMMAND; returns true when handled. The default ends the dialog on 1 (OK) and 2 (Cancel).
    virtual bool OnCommand(int id, unsigned code, QWidget* control);
    virtual void OnOK() { EndDialog(1); }
    virtual void OnCancel() { EndDialog(2); }
    // The help text for the field with that id; the default is the interface text of that number.
    virtual std::string HelpTextFor(int id);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

    // Moves the top of the bottom area, for dialogs that grow above it.
    void ShiftBottomArea(int dy)
    {
        if (m_bottomTop >= 0)
            m_bottomTop += dy;
    }
    // Paints the dialog's background into rect on the surface.
    virtual void PaintBackground(DrawSurface& surface, const QRect& rect);

private:
    void Initialise(const DialogTemplate& t);
    void ApplyHelpState();
    void ToggleHelp();

    int m_templateId;
    std::optional<DialogTemplate> m_template;
    QFont m_font;
    std::optional<DialogUnits> m_units;
    QRect m_panel;
    int m_bottomTop = -1; // top of the bottom area; -1 when there is none
    int m_listViewId = 0;
    bool m_initialised = false;
    bool m_asChild = false;
    HelpBox* m_helpPanel = nullptr; // a child, lives as long as the dialog
    bool m_helpTextFixed = false;
    QRect m_helpPanelDesigned;
    int m_dialogWidth = 0;
};

// Chains the controls of a dialog that take the focus by Tab in reading order: rows from
// top to bottom (controls whose tops lie within a few pixels are one row), each row from
// left to right. Controls placed later (pages) call it again.
void SetReadingOrder(QWidget* dialog);
// The controls of SetReadingOrder in that order.
std::vector<QWidget*> ReadingOrder(const QWidget* dialog);

// Strips the tags that do not take width before a translated caption is measured.
std::string CaptionForMeasuring(const std::string& caption);
