/*
 * Offers the program's options as panel items and runs what the user picks. Opening the page fills
 * the panel from OptionItems; a pick arrives in OnCommand, which asks CommandEnabled first and
 * then calls the matching function in the shared Actions. The results of these functions decide
 * what follows: a restored backup or a takeover ends the program, changed language options rebuild
 * the page, and both are requested by a message to the main window. RegisterOptionPage connects
 * the page and its actions to the real dialogs and has to run before the page is used.
 */
#include "pages/OptionsPage.h"

#include "catalogue/Folders.h"
#include "catalogue/ProgramFolderChoice.h"
#include "editing/MasterDataDialog.h"
#include "options/LanguageOptions.h"
#include "options/ui/LanguageOptionsDialog.h"
#include "options/ui/PasswordDialog.h"
#include "options/ui/YouthProtectionDialog.h"
#include "output/gui/PrintOutput.h"
#include "platform/Messages.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "shell/Pages.h"
#include "shell/UpdateAddress.h"
#include "shell/ViewState.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "toolkit/OptionPanel.h"
#include "transfer/ui/BackupDialog.h"
#include "transfer/ui/FindFilesDialog.h"
#include "transfer/ui/ImportDialog.h"
#include "transfer/ui/TakeoverDialog.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

using namespace cmd;

bool LanguageChoice()
{
    // The languages are looked for in the folder that holds the shared language file. One language
    // alone is no choice, so two are needed.
    return OfferedLanguages(kLanguageFileName, SharedFileFolder(kLanguageFileName)).size() > 1;
}

} // namespace

std::vector<OptionItem> OptionItems(bool languageChoice, bool updateAddress)
{
    // Text number, icon and command of each item, in display order.
    std::vector<OptionItem> items = {
        {178, 7, kMasterData}, {195, 32, kColours}, {245, 2, kImport},  {249, 33, kTransfer},
        {171, 31, kBackup},    {258, 18, kYouthProtection}, {172, 11, kInternetUpdate}, {266, 17, kLanguageOptions},
    };
    // Items that could do nothing are dropped: with an address but one language the list loses
    // just the language item and keeps seven.
    std::erase_if(items, [&](const OptionItem& item) {
        return (item.command == kInternetUpdate && !updateAddress) ||
               (item.command == kLanguageOptions && !languageChoice);
    });
    return items;
}

OptionsPage::OptionsPage() : MainPage(kTemplate, kMenu, DescribePage(kPageOptions).toolbar) {}

OptionPanel* OptionsPage::Panel() const
{
    // The cast gives null if the template has no such control or it has another type.
    return dynamic_cast<OptionPanel*>(Item(kPanel));
}

void OptionsPage::OnInitDialog()
{
    // The base class goes first, before the page looks up its own control.
    MainPage::OnInitDialog();
    OptionPanel* panel = Panel();
    if (!panel)
        return;
    panel->SetDisplayFlags(true, true);
    for (const OptionItem& item : OptionItems(LanguageChoice(), !UpdateAddress().empty()))
        panel->AddEntry(LoadText(item.text), item.icon, item.command);
}

std::optional<bool> OptionsPage::CommandEnabled(int command) const
{
    // The language options stay enabled even when the panel leaves their item out; the number of
    // languages decides about the item alone.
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
        // The page cannot tell by itself whether colours can be chosen, so it passes on the main
        // window's answer; without a main window that is false.
        const auto* main = dynamic_cast<const MainWindow*>(window());
        return main && main->CommandEnabled(kColourChoice);
    }
    default:
        return MainPage::CommandEnabled(command);
    }
}

void OptionsPage::PostToMainWindow(int command)
{
    QWidget* main = window();
    // When the page stands alone, window() returns the page itself and nothing is posted. The
    // message is queued, not sent, so the handler is finished before the main window closes or
    // replaces the page.
    if (main && main != this)
        PostMessage(main, WM_COMMAND, MakeWParam(static_cast<unsigned>(command), 0), 0);
}

bool OptionsPage::OnCommand(int id, unsigned code, QWidget* control)
{
    // An empty answer counts as disabled here, which leaves commands unknown to this page to the
    // base class.
    if (!CommandEnabled(id).value_or(false))
        return MainPage::OnCommand(id, code, control);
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
            const Actions::ImportLeft left = actions.import(this);
            // The dialog works with the titles, but the print takes the lines with their headings,
            // so the titles handed to the callback are ignored. The lines are copied into the
            // callback and do not depend on the local result.
            OfferNotFoundList(this, left.titles, [this, lines = left.lines](const std::vector<std::string>&) {
                if (TheActions().printNotFound)
                    TheActions().printNotFound(this, lines);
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
        return MainPage::OnCommand(id, code, control);
    }
}

OptionsPage::Actions& OptionsPage::TheActions()
{
    // One set for the whole program, made on first use; the functions are empty until they are
    // assigned.
    static Actions actions;
    return actions;
}

void RegisterOptionPage()
{
    // The factory makes a new page each time, so the panel is filled again whenever the page is
    // rebuilt.
    RegisterPage(kPageOptions, [](int) -> MainPage* { return new OptionsPage(); });
    OptionsPage::Actions& actions = OptionsPage::TheActions();
    actions.masterData = [](QWidget* parent) {
        MasterDataDialog dialog(parent);
        if (dialog.Create(parent))
            dialog.DoModal();
    };
    actions.backup = [](QWidget* parent) {
        BackupDialog dialog(parent);
        // Anything but OK counts as no restore, and the program goes on.
        return dialog.Create(parent) && dialog.DoModal() == IDOK;
    };
    actions.import = [](QWidget* parent) {
        ImportDialog dialog(parent);
        OptionsPage::Actions::ImportLeft left;
        // Returns the empty result when the dialog cannot be created or is cancelled.
        if (!dialog.Create(parent) || dialog.DoModal() != IDOK)
            return left;
        // Both lists are read while the dialog still exists; it is destroyed when this function
        // returns.
        left.titles = dialog.NotFound();
        left.lines = dialog.ListLines();
        return left;
    };
    actions.transfer = [](QWidget* parent) { return RunTransferCommand(parent); };
    actions.youthProtection = [](QWidget* parent) { return EditYouthProtection(parent); };
    actions.languageOptions = [](QWidget* parent) { return EditLanguageOptions(parent); };
    actions.openAddress = [](const std::string& address) {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
    };
    // Receives finished lines from the import, headings included, and prints them as they are.
    actions.printNotFound = [](QWidget* from, const std::vector<std::string>& titles) {
        PrintLinesPreview(from, titles);
    };
}
