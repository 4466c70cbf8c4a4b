#pragma once

#include "shell/MainPage.h"

class PagePreview;
class SpinButtons;

// The print preview page: one page of the portrait or the landscape document, paging,
// zoom, the landscape switch, printing and PDF save and mail.
class PrintPreviewPage : public MainPage
{
public:
    static constexpr int kTemplate = 169;
    static constexpr int kMenu = 174;
    static constexpr int kPortraitPreview = 1113;
    static constexpr int kPageDisplay = 1114;
    static constexpr int kLandscapePreview = 1116;
    static constexpr int kSpin = 1117;

    explicit PrintPreviewPage(QWidget* parent = nullptr);

    std::optional<bool> CommandEnabled(int command) const override;
    // "Zoom" and "Querformat" show a check mark when on.
    std::optional<bool> CommandChecked(int command) const override;
    bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // The preview shown (portrait or landscape).
    PagePreview* Shown() const;
    PagePreview* Portrait() const { return m_portrait; }
    PagePreview* Landscape() const { return m_landscape; }
    // One page back (-1) or forward (+1), within the document.
    void Step(int delta);
    std::string PageDisplayText() const;

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;

private:
    void ShowPreview();
    void UpdatePageDisplay();

    PagePreview* m_portrait = nullptr;
    PagePreview* m_landscape = nullptr;
    SpinButtons* m_spin = nullptr;
};

// Registers the preview page and the manual page with the page switching.
void RegisterOutputPages();
