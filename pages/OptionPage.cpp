/*
 * Shows the program's options as a panel of items and carries out the command behind each. The
 * panel is filled once when the page opens; a chosen item comes back as a command, is checked
 * against CommandEnabled and then runs a replaceable function from the shared Actions. Work that
 * belongs to the main window, such as the colour choice, leaving the program or rebuilding the
 * page, is posted there. RegisterOptionPage must run first: it makes the page known and fills the
 * actions, and an action left empty does nothing.
 */
#include "pages/OptionPage.h"

#include "catalogue/Folders.h"
#include "editing/GroupDialogs.h"
#include "options/LanguageOptions.h"
#include "options/ui/OptionLandDlg.h"
#include "options/ui/ProtectionDlg.h"
#include "output/gui/PrintOutput.h"
#include "platform/Messages.h"
#include "shell/Commands.h"
#include "shell/MainFrame.h"
#include "shell/Pages.h"
#include "shell/UpdateAddress.h"
#include "shell/ViewState.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "toolkit/OptionCtrl.h"
#include "transfer/ui/BackupDlg.h"
#include "transfer/ui/ImportDlg.h"
#include "transfer/ui/TransferDlg.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

using namespace cmd;

bool LanguageChoice()
{
    // A single offered language leaves nothing to choose, so the answer is true from two upwards.
    return OfferedLanguages(kLanguageFileName, ProgramFolder()).size() > 1;
}

} // namespace

std::vector<OptionItem> OptionItems(bool languageChoice, bool updateAddress)
{
    // Each entry is text number, icon and command; the order here is the order on the panel.
    std::vector<OptionItem> items = {
        {178, 7, kMasterData}, {195, 32, kColours}, {245, 2, kImport},  {249, 33, kTransfer},
        {171, 31, kBackup},    {258, 18, kYouthProtection}, {172, 11, kInternetUpdate}, {266, 17, kLanguageOptions},
    };
    // Erasing keeps the order of the rest. Without an update address and with one language, six of
    // the eight items remain.
    std::erase_if(items, [&](const OptionItem& item) {
        return (item.command == kInternetUpdate && !updateAddress) ||
               (item.command == kLanguageOptions && !languageChoice);
    });
    return items;
}

COptionDlg::COptionDlg() : CMainChildDlg(kTemplate, kMenu, DescribePage(kPageOptions).toolbar) {}

COptionCtrl* COptionDlg::Panel() const
{
    // Null when the control is missing or of another type; callers have to check.
    return dynamic_cast<COptionCtrl*>(Item(kPanel));
}

void COptionDlg::OnInitDialog()
{
    CMainChildDlg::OnInitDialog();
    COptionCtrl* panel = Panel();
    if (!panel)
        return;
    panel->SetDisplayFlags(true, true);
    // Both conditions are read once, here; a later change shows when the page is built anew.
    for (const OptionItem& item : OptionItems(LanguageChoice(), !UpdateAddress().empty()))
        panel->AddEntry(LoadText(item.text), item.icon, item.command);
}

std::optional<bool> COptionDlg::CommandEnabled(int command) const
{
    switch (command) {
    case kMasterData:
    case kImport:
    case kTransfer:
    case kBackup:
    case kYouthProtection:
    case kLanguageOptions:
        return true;
    case kInternetUpdate:
        return !UpdateAddress().empty();
    case kColours: {
        // The colour choice belongs to the main window, so its state is asked for there. Without a
        // CMainFrame around the page the item is disabled.
        const auto* main = dynamic_cast<const CMainFrame*>(window());
        return main && main->CommandEnabled(kColourChoice);
    }
    default:
        return CMainChildDlg::CommandEnabled(command);
    }
}

void COptionDlg::PostToMainWindow(int command)
{
    // A page without a parent is its own window; the command is then dropped, as posting it to
    // itself would not reach a main window. Posting lets the running handler return before the
    // main window ends the program or replaces this page.
    QWidget* main = window();
    if (main && main != this)
        PostMessage(main, WM_COMMAND, MakeWParam(static_cast<unsigned>(command), 0), 0);
}

bool COptionDlg::OnCommand(int id, unsigned code, QWidget* control)
{
    // A command that is disabled or unknown (no value) goes to the base class, so none of the
    // cases below runs for it.
    if (!CommandEnabled(id).value_or(false))
        return CMainChildDlg::OnCommand(id, code, control);
    Actions& actions = TheActions();
    switch (id) {
    case kMasterData:
        if (actions.masterData)
            actions.masterData(this);
        return true;
    case kColours:
        PostToMainWindow(kColourChoice);
        return true;
    case kImport:
        if (actions.import) {
            const std::vector<std::string> notFound = actions.import(this);
            // The callback looks the action up again when it is called, and prints the titles
            // handed to it.
            OfferNotFoundList(this, notFound, [this](const std::vector<std::string>& titles) {
                if (TheActions().printNotFound)
                    TheActions().printNotFound(this, titles);
            });
        }
        return true;
    case kTransfer:
        // After a takeover (or its undoing) the program ends, so that the data are read afresh.
        if (actions.transfer && actions.transfer(this))
            PostToMainWindow(kExit);
        return true;
    case kBackup:
        if (actions.backup && actions.backup(this))
            PostToMainWindow(kExit);
        return true;
    case kYouthProtection:
        if (actions.youthProtection)
            actions.youthProtection(this);
        return true;
    case kInternetUpdate:
        if (actions.openAddress)
            actions.openAddress(UpdateAddress());
        return true;
    case kLanguageOptions:
        // The date format, the rating scale and the database take effect at once: the
        // page is built anew.
        if (actions.languageOptions && actions.languageOptions(this))
            PostToMainWindow(kRefreshPage);
        return true;
    default:
        return CMainChildDlg::OnCommand(id, code, control);
    }
}

COptionDlg::Actions& COptionDlg::TheActions()
{
    // Created on the first call and shared by all option pages, so replacing an action affects
    // pages already open.
    static Actions actions;
    return actions;
}

void RegisterOptionPage()
{
    // The page number passed to the factory is not needed, since this page has one form.
    RegisterPage(kPageOptions, [](int) -> CMainChildDlg* { return new COptionDlg(); });
    COptionDlg::Actions& actions = COptionDlg::TheActions();
    actions.masterData = [](QWidget* parent) {
        CGruppenDlg dialog(parent);
        if (dialog.Create(parent))
            dialog.DoModal();
    };
    actions.backup = [](QWidget* parent) {
        // True needs both a created dialog and OK; OnCommand ends the program on true, so Cancel
        // must give false.
        CBackupDlg dialog(parent);
        return dialog.Create(parent) && dialog.DoModal() == IDOK;
    };
    actions.import = [](QWidget* parent) {
        CImportDlg dialog(parent);
        // A dialog that was cancelled or could not be created gives an empty list, the same as an
        // import with nothing left over.
        if (!dialog.Create(parent) || dialog.DoModal() != IDOK)
            return std::vector<std::string>();
        return dialog.NotFound();
    };
    actions.transfer = [](QWidget* parent) { return RunTransferCommand(parent); };
    actions.youthProtection = [](QWidget* parent) { return EditYouthProtection(parent); };
    actions.languageOptions = [](QWidget* parent) { return EditLanguageOptions(parent); };
    actions.openAddress = [](const std::string& address) {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
    };
    // The page is passed on as the parent of the preview.
    actions.printNotFound = [](QWidget* from, const std::vector<std::string>& titles) {
        PrintLinesPreview(from, titles);
    };
}
