#pragma once

#include "shell/MainPage.h"

#include <functional>
#include <string>

class TabBar;
class PdfViewer;
class ReportView;

// The manual page's state, kept between visits of the page for the rest of the run.
struct ManualState
{
    int tab = 0;       // 0 manual, 1 update notes
    int scrollPos = 0; // the viewer's position when the page was last left on the manual
};
ManualState& TheManualState();

// The manual "manual/manual_<code>.pdf" and the update notes "manual/update_<code>.txt"
// below the program folder, else in the installed shared folder, for a language code; English
// when the language's file is missing, German when that is missing too.
std::string ManualPdfPath(const std::string& languageCode);
std::string UpdateNotesPath(const std::string& languageCode);

// The web address "Update prüfen..." opens: the setting "UpdateAdresse" of "data.ini" (section
// "GLOBAL"), empty when missing or not an http or https address.
std::string UpdateCheckAddress();

// The manual page: the manual as PDF in a scrolling viewer and the update notes in a
// report control, on two tabs. Prints the manual directly and the notes through the preview.
class ManualPage : public MainPage
{
public:
    static constexpr int kTemplate = 186;
    static constexpr int kMenu = 179;
    static constexpr int kTabs = 1005;
    static constexpr int kReport = 1090;
    static constexpr int kViewer = 1154;
    static constexpr int kUpdateLink = 1155;
    static constexpr const char* kUpdateKey = "UpdateAdresse";

    explicit ManualPage(QWidget* parent = nullptr);

    std::optional<bool> CommandEnabled(int command) const override;
    void OnClosePage() override;
    QWidget* MainControl() const override;

    // Shows tab 0 (manual) or 1 (update notes).
    void ShowTab(int tab);
    PdfViewer* Viewer() const { return m_viewer; }
    ReportView* Report() const { return m_report; }
    TabBar* Tabs() const;

    // Opens a web address; replaceable for tests.
    static std::function<void(const std::string& address)> openAddress;

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;

private:
    void Print();

    PdfViewer* m_viewer = nullptr;
    ReportView* m_report = nullptr;
    std::string m_updateAddress;
};

// Registers the manual page with the page switching.
void RegisterManualPage();
