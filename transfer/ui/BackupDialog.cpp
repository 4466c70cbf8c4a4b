/*
 * Two link clicks drive the dialog: one asks for a file name and writes the backup list to it as
 * an archive, the other asks for an archive, has the user confirm and restores it. Cancelling a
 * file dialog just returns to this one. A failed write or restore shows the message and icon
 * carried by the Failure and leaves the dialog open for another try.
 */
#include "transfer/ui/BackupDialog.h"

#include "platform/MarkupText.h"
#include "platform/StringUtil.h"
#include "texts/Texts.h"
#include "toolkit/MessageBoxDialog.h"
#include "transfer/Backup.h"
#include "transfer/TransferTexts.h"
#include "transfer/ui/FileChooser.h"

BackupDialog::BackupDialog(QWidget* parent) : TemplateDialog(kTemplate, parent) {}

void BackupDialog::OnInitDialog() {}

bool BackupDialog::OnCommand(int id, unsigned code, QWidget* control)
{
    if (code == BN_CLICKED && id == kBackupLink) {
        OnBackupNow();
        return true;
    }
    if (code == BN_CLICKED && id == kRestoreLink) {
        OnRestore();
        return true;
    }
    return TemplateDialog::OnCommand(id, code, control);
}

void BackupDialog::OnBackupNow()
{
    std::string name = LoadText(kTextBackupFileName);
    // The extension is taken out of the loaded text first, so that appending ".bk3" below gives it
    // exactly once.
    ReplaceAll(name, ".bk3", "");
    const std::string filter = LoadText(kTextBackupFilter) + " (*.bk3)";
    std::string path = AskSaveFileName(this, filter, name + ".bk3");
    if (path.empty())
        return;
    // The length test comes first because size() - 4 would wrap around for a shorter path. "a.BK3"
    // stays as it is, "film" becomes "film.bk3".
    if (path.size() < 4 || !EqualsNoCaseAscii(path.substr(path.size() - 4), ".bk3"))
        path += ".bk3";
    std::vector<std::string> skipped;
    Failure error;
    if (!WriteArchive(BuildBackupList(), path, &skipped, &error)) {
        UniMessageBox(error.message, error.icon);
        return;
    }
    // The archive has been written by now; skipped entries are only reported, links apart from the
    // rest because each group has its own message.
    std::string names, links;
    for (const std::string& s : skipped) {
        std::string& list = SkippedAsLink(s) ? links : names;
        list += (list.empty() ? "" : "<br>") + EscapeMarkup(s);
    }
    if (!names.empty())
        UniMessageBox(FormatText(kTextBackupSkipped, names), MB_ICONEXCLAMATION);
    if (!links.empty())
        UniMessageBox(FormatText(kTextBackupLinksSkipped, links), MB_ICONEXCLAMATION);
    UniMessageBoxId(kTextBackupDone, MB_ICONINFORMATION);
    EndDialog(IDCANCEL);
}

void BackupDialog::OnRestore()
{
    const std::string path = AskOpenFileName(this, LoadText(kTextBackupFilter) + " (*.bk3)");
    if (path.empty())
        return;
    // Cancel is the default button, so that a stray Enter does not start the restore.
    if (UniMessageBoxId(kTextRestoreQuestion, MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDOK)
        return;
    std::string autoBackup;
    Failure error;
    if (!RestoreWithAutoBackup(path, autoBackup, &error)) {
        UniMessageBox(error.message, error.icon);
        return;
    }
    UniMessageBoxId(kTextRestoreDone, MB_ICONINFORMATION);
    EndDialog(IDOK);
}
