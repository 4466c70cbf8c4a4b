/*
 * Shows the manual and the update notes on two tabs and finds their files by language.
 * OnInitDialog() puts the viewer and the report in place of the template's controls, loads both
 * files and ends in ShowTab(), through which tab clicks also pass. The current tab lives in
 * TheManualState() rather than in the page, so MainControl(), CommandEnabled() and Print() read it
 * there and a newly made page opens on the tab last shown.
 */
#include "output/gui/ManualPage.h"

#include "catalogue/Folders.h"
#include "catalogue/ProgramFolderChoice.h"
#include "catalogue/Settings.h"
#include "output/gui/PdfViewer.h"
#include "output/gui/PrintOutput.h"
#include "output/gui/ReportView.h"
#include "output/PageDocument.h"
#include "shell/Commands.h"
#include "shell/Pages.h"
#include "shell/UpdateAddress.h"
#include "shell/ViewState.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "toolkit/TabBar.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

constexpr int kTextMissingManual = 61160;
constexpr QColor kViewerLine(235, 235, 235);

// For "fr" the order is fr, com, de; for "de" the loop ends at once. The German path is returned
// without a check, so callers can receive a file that does not exist.
std::string ManualFile(const std::string& kind, const std::string& code, const std::string& extension)
{
    // The program folder's manual, else the installed one (catalogue/ProgramFolderChoice.h).
    // A language without its own file gets the English one, which more of its readers
    // understand than the German; German is the last resort and the name a missing manual
    // is reported under.
    for (const std::string& candidate : {code, std::string("com")}) {
        if (candidate == "de")
            break;
        const std::string path = SharedFilePath("manual/" + kind + "_" + candidate + extension);
        if (QFileInfo::exists(QString::fromStdString(path)))
            return path;
    }
    return SharedFilePath("manual/" + kind + "_de" + extension);
}

} // namespace

ManualState& TheManualState()
{
    static ManualState state;
    return state;
}

std::string ManualPdfPath(const std::string& languageCode)
{
    return ManualFile("manual", languageCode, ".pdf");
}

std::string UpdateNotesPath(const std::string& languageCode)
{
    return ManualFile("update", languageCode, ".txt");
}

std::string UpdateCheckAddress()
{
    return UpdateAddress();
}

std::function<void(const std::string&)> ManualPage::openAddress = [](const std::string& address) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
};

ManualPage::ManualPage(QWidget* parent)
    : MainPage(kTemplate, kMenu, DescribePage(kPageManual).toolbar, parent)
{
}

TabBar* ManualPage::Tabs() const
{
    return dynamic_cast<TabBar*>(Item(kTabs));
}

void ManualPage::OnInitDialog()
{
    // Takes over the position and the id of a template control. The old control is deleted before
    // the id is passed on, so the two never hold it together.
    auto replace = [this](int id, QWidget* control) {
        if (QWidget* old = Item(id)) {
            control->setGeometry(old->geometry());
            delete old;
        }
        SetControlId(control, id);
    };
    m_viewer = new PdfViewer(this);
    replace(kViewer, m_viewer);
    m_report = new ReportView(this);
    replace(kReport, m_report);
    MainPage::OnInitDialog();

    m_viewer->bottomLineStyle = true;
    m_viewer->lineColour = kViewerLine;
    const std::string code = LanguageCode();
    const std::string manual = ManualPdfPath(code);
    // The path named here is the one ManualFile() ended with, so a manual missing in all languages
    // is reported under its German name.
    m_viewer->missingText = FormatText(kTextMissingManual, manual);
    m_viewer->SetFile(manual, TheManualState().scrollPos);
    m_report->LoadTextFile(UpdateNotesPath(code));
    m_updateAddress = UpdateCheckAddress();
    // Comes last because it shows one of the two new controls and needs m_updateAddress to decide
    // whether the link is visible.
    ShowTab(TheManualState().tab);
}

void ManualPage::ShowTab(int tab)
{
    // Any value but 1 means the manual, including a selection of -1 or 2 from the tab bar.
    tab = tab == 1 ? 1 : 0;
    TheManualState().tab = tab;
    // The bar is set only when it differs: after a click it already has the new selection, while a
    // call from code has to move it.
    if (TabBar* tabs = Tabs(); tabs && tabs->GetCurSel() != tab)
        tabs->SetCurSel(tab);
    m_viewer->setVisible(tab == 0);
    m_report->setVisible(tab == 1);
    if (QWidget* link = Item(kUpdateLink))
        link->setVisible(tab == 1 && !m_updateAddress.empty());
    if (tab == 0)
        m_viewer->setFocus();
    else
        m_report->setFocus();
}

QWidget* ManualPage::MainControl() const
{
    return TheManualState().tab == 0 ? static_cast<QWidget*>(m_viewer) : m_report;
}

// Leaving from the update notes keeps the position stored earlier.
void ManualPage::OnClosePage()
{
    if (TheManualState().tab == 0 && m_viewer)
        TheManualState().scrollPos = m_viewer->ScrollPos();
}

// Needs the viewer made in OnInitDialog(). The notes can always be printed, the manual only when
// its layout yields pages; an empty result gives no answer for other commands.
std::optional<bool> ManualPage::CommandEnabled(int command) const
{
    if (command == cmd::kPrint) {
        if (TheManualState().tab == 1)
            return true;
        m_viewer->Layout(); // made once; the file is not opened again
        return m_viewer->PageCount() > 0;
    }
    return std::nullopt;
}

void ManualPage::Print()
{
    if (TheManualState().tab == 1) {
        // Both orientations are laid out before the preview opens, each into its own document.
        // Clearing first keeps pages of an earlier report out of this one.
        ThePortraitDocument().Clear();
        TheLandscapeDocument().Clear();
        const PrintMargins m = Settings().GetPrintMargins();
        m_report->PrintReport(false, m.left, m.top, m.right, m.bottom, ThePortraitDocument());
        m_report->PrintReport(true, m.left, m.top, m.right, m.bottom, TheLandscapeDocument());
        ShowPrintPreview(this, false);
        return;
    }
    // Printing opens the file separately from the viewer and closes it afterwards. If it does not
    // open, nothing is printed.
    PdfFile file(m_viewer->FilePath());
    if (file.OpenPdf())
        file.PrintPdf(this);
    file.ClosePdf();
}

bool ManualPage::OnCommand(int id, unsigned code, QWidget* control)
{
    switch (id) {
    case kTabs:
        if (TabBar* tabs = Tabs())
            ShowTab(tabs->GetCurSel());
        return true;
    case kUpdateLink:
        // The link counts as handled even when there is no address or no function to open it.
        if (!m_updateAddress.empty() && openAddress)
            openAddress(m_updateAddress);
        return true;
    case cmd::kPrint:
        Print();
        return true;
    default:
        return MainPage::OnCommand(id, code, control);
    }
}

void RegisterManualPage()
{
    RegisterPage(kPageManual, [](int) -> MainPage* { return new ManualPage(); });
}
