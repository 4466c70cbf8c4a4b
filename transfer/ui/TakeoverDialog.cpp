/*
 * Runs the takeover of an older version's data: a dialog asks for the folder, a worker thread does
 * the transfer and the command function settles the result. OnStart checks the folder, asks before
 * replacing films and makes a backup before it starts the worker. The worker reaches the dialog
 * through queued calls, for progress and finally for OnWorkerDone, so widgets are touched on the
 * dialog's thread; m_stop carries the cancel request the other way. OnCancel and a failed run both
 * set m_cancelled and end with OK, which makes RunTransferCommand restore the backup.
 */
#include "transfer/ui/TakeoverDialog.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "platform/MarkupText.h"
#include "store/BlockStore.h"
#include "texts/Texts.h"
#include "toolkit/MessageBoxDialog.h"
#include "transfer/Backup.h"
#include "transfer/TransferTexts.h"
#include "transfer/ui/FindFilesDialog.h"
#include "transfer/ui/WorkerMessages.h"

#include <chrono>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QTreeWidget>

namespace {

// At most this many damaged records are listed in the message after a takeover.
constexpr size_t kShownProblems = 20;

} // namespace

TakeoverDialog::TakeoverDialog(QWidget* parent) : TemplateDialog(kTemplate, parent) {}

TakeoverDialog::~TakeoverDialog()
{
    // Destroying a joinable std::thread ends the program, and the worker uses this object, so it
    // is told to stop and is joined before the members go.
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
}

void TakeoverDialog::OnInitDialog()
{
    if (auto* edit = qobject_cast<QLineEdit*>(Item(kFolder))) {
        edit->setText(QString::fromStdString(OldVersionFolder()));
        QObject::connect(edit, &QLineEdit::textChanged, this, [this] { UpdateStart(); });
    }
    if (QWidget* place = Item(kProgress)) {
        m_progress = new QProgressBar(this);
        m_progress->setGeometry(place->geometry());
        m_progress->setTextVisible(false);
        m_progress->hide();
    }
    UpdateStart();
}

void TakeoverDialog::SetFolder(const std::string& folder)
{
    if (auto* edit = qobject_cast<QLineEdit*>(Item(kFolder)))
        edit->setText(QString::fromStdString(folder));
}

std::string TakeoverDialog::Folder() const
{
    const auto* edit = qobject_cast<const QLineEdit*>(Item(kFolder));
    return edit ? edit->text().toStdString() : std::string();
}

// Reads m_running and the folder field, so callers must set m_running before they call it.
void TakeoverDialog::UpdateStart()
{
    if (QWidget* start = Item(kStart))
        start->setEnabled(!m_running && !Folder().empty());
}

bool TakeoverDialog::OnCommand(int id, unsigned code, QWidget* control)
{
    if (code == BN_CLICKED && id == kStart) {
        OnStart();
        return true;
    }
    if (code == BN_CLICKED && id == kSearchLink) {
        if (!m_running)
            OnSearch();
        return true;
    }
    return TemplateDialog::OnCommand(id, code, control);
}

void TakeoverDialog::OnSearch()
{
    FindFilesDialog search(this);
    search.SetRoots(OldVersionSearchRoots());
    if (search.Create(this) && search.DoModal() == IDOK && !search.Chosen().empty())
        SetFolder(search.Chosen());
}

void TakeoverDialog::OnStart()
{
    if (m_running)
        return;
    SetOldVersionFolder(Folder());
    if (!HasOldVersion(OldVersionFolder())) {
        // After a successful search the user must press start again: the new folder is in the
        // field, but this run ends here.
        if (UniMessageBoxId(kTextNoOldVersion, MB_YESNO | MB_ICONQUESTION) == IDYES)
            OnSearch();
        return;
    }
    bool hasFilms = false;
    // A store held elsewhere would look empty, and the question before replacing its films
    // would not be asked.
    if (!HasStoredFilms(hasFilms)) {
        ShowFileError(TheStore().GetPath(), LoadText(kTextCatalogueBusy));
        return;
    }
    // MB_DEFBUTTON2 makes Cancel the default, so a stray Enter does not replace the films.
    if (hasFilms &&
        UniMessageBoxId(kTextTakeoverQuestion, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDOK)
        return;

    // Without a backup a cancelled or failed takeover could not be undone: it does not start.
    Failure error;
    m_backupPath = MakeAutoBackup(&error);
    if (m_backupPath.empty()) {
        UniMessageBox(FormatText(kTextAutoBackupBeforeTakeoverFailed, EscapeMarkup(error.line)),
                      MB_ICONEXCLAMATION);
        return;
    }

    // Created before the thread starts and dropped after it has been joined, so it spans the
    // worker's whole run.
    m_messages = std::make_unique<WorkerMessages>();
    m_running = true;
    m_stop = false;
    m_workerDone = false;
    UpdateStart();
    for (int id : {kFolder, kSearchLink})
        if (QWidget* w = Item(id))
            w->setEnabled(false);
    if (QWidget* w = Item(kRunning))
        w->show();
    if (m_progress)
        m_progress->show();
    try {
        m_worker = std::thread([this] {
            OldVersionTakeover transfer;
            const TransferCounts counts = transfer.Run(m_stop, [this](int position, int range) {
                // Queued, because a blocking call would deadlock with WaitForWorker, which holds
                // the dialog's thread while it joins the worker. Calls still pending when the
                // dialog is destroyed are dropped by Qt.
                QMetaObject::invokeMethod(
                    this,
                    [this, position, range] {
                        if (m_progress) {
                            // Qt shows a busy bar for a range of 0 to 0, so the upper end is at
                            // least 1.
                            m_progress->setRange(0, std::max(range, 1));
                            m_progress->setValue(position);
                        }
                    },
                    Qt::QueuedConnection);
            });
            m_workerDone = true;
            QMetaObject::invokeMethod(
                this, [this, counts] { OnWorkerDone(counts); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        m_running = false;
        m_messages.reset();
        UpdateStart();
    }
}

void TakeoverDialog::OnWorkerDone(const TransferCounts& counts)
{
    if (m_worker.joinable())
        m_worker.join();
    if (!m_running)
        return; // cancelled: the dialog has already ended
    m_running = false;
    // Not reached after a cancel: Counts() then keeps its initial value.
    m_counts = counts;
    if (m_messages) {
        m_messages->ShowKept();
        m_messages.reset();
    }
    if (counts.failed) {
        // The store is only partly built: undo it like a cancel.
        m_cancelled = true;
        UniMessageBox(FormatText(kTextRestoreFailed, EscapeMarkup(counts.failure)), MB_ICONEXCLAMATION);
    } else if (!counts.problems.empty()) {
        // 25 problems give 20 lines and closing dots, exactly 20 give no dots. Entries are escaped
        // one by one so that the line breaks between them stay markup.
        std::string list;
        for (size_t i = 0; i < counts.problems.size() && i < kShownProblems; ++i)
            list += (list.empty() ? "" : "<br>") + EscapeMarkup(counts.problems[i]);
        if (counts.problems.size() > kShownProblems)
            list += "<br>...";
        UniMessageBox(FormatText(kTextTakeoverReport, list), MB_ICONINFORMATION);
    }
    EndDialog(IDOK);
}

void TakeoverDialog::WaitForWorker()
{
    // With steps of 300 ms the loop gives up after about 17 sleeps, near 5100 ms, because the
    // check at 4800 ms still passes. The join that follows has no time limit.
    const auto start = std::chrono::steady_clock::now();
    while (!m_workerDone && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(5000))
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The automatic backup is restored next; the worker must not write the store after it.
    if (m_worker.joinable())
        m_worker.join();
}

void TakeoverDialog::OnCancel()
{
    if (!m_running) {
        EndDialog(IDCANCEL);
        return;
    }
    if (QWidget* w = Item(IDCANCEL))
        w->setEnabled(false);
    m_stop = true;
    m_cancelled = true;
    WaitForWorker();
    // Cleared so that an OnWorkerDone still in the queue returns early instead of ending the
    // dialog a second time.
    m_running = false;
    if (m_messages) {
        m_messages->ShowKept();
        m_messages.reset();
    }
    // OK rather than Cancel: RunTransferCommand returns at once on other results and would skip
    // the restore.
    EndDialog(IDOK);
}


bool RunTransferCommand(QWidget* parent)
{
    TakeoverDialog dialog(parent);
    if (!dialog.Create(parent) || dialog.DoModal() != IDOK)
        return false;
    if (dialog.Cancelled()) {
        Failure error;
        const bool restored = !dialog.BackupFile().empty() && RestoreArchive(dialog.BackupFile(), &error);
        if (!restored && !error.message.empty())
            UniMessageBox(error.message, error.icon);
        // Restored or not, the lists must show what the store now holds. Lists that could not
        // be read in full end the program as a restore does: its next start asks again.
        const bool reloaded = ReloadCatalogue();
        // If the restore failed but the lists were reloaded, the result is false and the program
        // goes on; if both failed it is true and the program ends.
        if (!restored)
            return !reloaded;
        UniMessageBoxId(kTextTakeoverRestored, MB_ICONINFORMATION);
        return true;
    }
    ReloadCatalogue();
    UniMessageBoxId(kTextTakeoverDone, MB_ICONINFORMATION);
    return true;
}
