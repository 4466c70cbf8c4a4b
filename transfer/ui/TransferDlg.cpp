/*
 * Holds two dialogs and the command that starts the first: one takes over an older version's data,
 * the other searches disks for its folders and hands the chosen one back. Both do their long work
 * in a std::thread that is given m_stop and reports through queued calls, so widgets change on the
 * dialog's thread. A takeover goes through folder check, question, backup and worker, then
 * OnWorkerDone or OnCancel; RunTransferCommand restores the backup when the dialog counts as
 * cancelled. In a search, OnFound adds rows while the worker runs, and OnDone sorts them and
 * unlocks the buttons.
 */
#include "transfer/ui/TransferDlg.h"

#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "platform/MarkupText.h"
#include "store/VarBase.h"
#include "texts/Texts.h"
#include "toolkit/MessageBox.h"
#include "transfer/Backup.h"
#include "transfer/TransferTexts.h"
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

CUebernehmenDlg::CUebernehmenDlg(QWidget* parent) : CNewDialog(kTemplate, parent) {}

CUebernehmenDlg::~CUebernehmenDlg()
{
    // The worker's lambda holds this, so the thread must have ended before the members are
    // destroyed; a std::thread still joinable at that point would also end the program.
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
}

void CUebernehmenDlg::OnInitDialog()
{
    if (auto* edit = qobject_cast<QLineEdit*>(Item(kFolder))) {
        edit->setText(QString::fromStdString(OldVersionFolder()));
        // Connected after the first setText, so filling the field does not trigger UpdateStart;
        // the call at the end of this method sets the button once.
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

void CUebernehmenDlg::SetFolder(const std::string& folder)
{
    if (auto* edit = qobject_cast<QLineEdit*>(Item(kFolder)))
        edit->setText(QString::fromStdString(folder));
}

std::string CUebernehmenDlg::Folder() const
{
    const auto* edit = qobject_cast<const QLineEdit*>(Item(kFolder));
    return edit ? edit->text().toStdString() : std::string();
}

void CUebernehmenDlg::UpdateStart()
{
    if (QWidget* start = Item(kStart))
        start->setEnabled(!m_running && !Folder().empty());
}

bool CUebernehmenDlg::OnCommand(int id, unsigned code, QWidget* control)
{
    if (code == BN_CLICKED && id == kStart) {
        OnStart();
        return true;
    }
    if (code == BN_CLICKED && id == kSearchLink) {
        // While a takeover runs the click is swallowed: true is returned without a search, and the
        // base class does not see it.
        if (!m_running)
            OnSearch();
        return true;
    }
    return CNewDialog::OnCommand(id, code, control);
}

void CUebernehmenDlg::OnSearch()
{
    CDateienSuchenDlg search(this);
    search.SetRoots(OldVersionSearchRoots());
    // OK can end the search without a selected row, so the result is tested before it replaces the
    // folder in the field.
    if (search.Create(this) && search.DoModal() == IDOK && !search.Chosen().empty())
        SetFolder(search.Chosen());
}

void CUebernehmenDlg::OnStart()
{
    if (m_running)
        return;
    // Stored before the check, which reads the folder back through OldVersionFolder().
    SetOldVersionFolder(Folder());
    if (!HasOldVersion(OldVersionFolder())) {
        if (UniMessageBoxId(kTextNoOldVersion, MB_YESNO | MB_ICONQUESTION) == IDYES)
            OnSearch();
        return;
    }
    // One step is enough to tell whether there is a film. The iteration is closed before the
    // message boxes and the backup, and its failure is tested before hasFilms is relied on.
    CFilm film;
    const bool hasFilms = film.FindNext();
    film.EndIteration();
    // A store held elsewhere would look empty, and the question before replacing its films
    // would not be asked.
    if (film.IterationFailed()) {
        ShowFileError(TheStore().GetPath(), LoadText(kTextCatalogueBusy));
        return;
    }
    if (hasFilms &&
        UniMessageBoxId(kTextTakeoverQuestion, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDOK)
        return;

    // Without a backup a cancelled or failed takeover could not be undone: it does not start.
    std::string error;
    m_backupPath = MakeAutoBackup(&error);
    if (m_backupPath.empty()) {
        UniMessageBox(FormatText(kTextAutoBackupBeforeTakeoverFailed, EscapeMarkup(error)),
                      MB_ICONEXCLAMATION);
        return;
    }

    m_messages = std::make_unique<WorkerMessages>();
    // m_stop and m_workerDone are reset before the thread exists; done later, the reset could wipe
    // out the worker's own end mark.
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
            CTransfer transfer;
            // The callback runs on the worker's thread. position and range are copied into the
            // queued lambda, which runs after the callback has returned.
            const TransferCounts counts = transfer.Run(m_stop, [this](int position, int range) {
                QMetaObject::invokeMethod(
                    this,
                    [this, position, range] {
                        if (m_progress) {
                            m_progress->setRange(0, std::max(range, 1));
                            m_progress->setValue(position);
                        }
                    },
                    Qt::QueuedConnection);
            });
            // Set before OnWorkerDone is queued: during a cancel the dialog's thread sleeps in
            // WaitForWorker and handles no events, so this flag is what tells it of the end.
            m_workerDone = true;
            QMetaObject::invokeMethod(
                this, [this, counts] { OnWorkerDone(counts); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // Must come before UpdateStart, which keeps the start button disabled while m_running is
        // set.
        m_running = false;
        m_messages.reset();
        UpdateStart();
    }
}

void CUebernehmenDlg::OnWorkerDone(const TransferCounts& counts)
{
    // The worker queues this call as its last act, so the join is short.
    if (m_worker.joinable())
        m_worker.join();
    if (!m_running)
        return; // cancelled: the dialog has already ended
    m_running = false;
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
        std::string list;
        for (size_t i = 0; i < counts.problems.size() && i < kShownProblems; ++i)
            list += (list.empty() ? "" : "<br>") + EscapeMarkup(counts.problems[i]);
        if (counts.problems.size() > kShownProblems)
            list += "<br>...";
        UniMessageBox(FormatText(kTextTakeoverReport, list), MB_ICONINFORMATION);
    }
    // Also reached after a failure: OK together with m_cancelled is what sends RunTransferCommand
    // to the restore.
    EndDialog(IDOK);
}

void CUebernehmenDlg::WaitForWorker()
{
    const auto start = std::chrono::steady_clock::now();
    // The flag is polled in steps, so a worker that ends after 700 ms is noticed at about 900 ms.
    while (!m_workerDone && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(5000))
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The automatic backup is restored next; the worker must not write the store after it.
    if (m_worker.joinable())
        m_worker.join();
}

void CUebernehmenDlg::OnCancel()
{
    if (!m_running) {
        EndDialog(IDCANCEL);
        return;
    }
    if (QWidget* w = Item(IDCANCEL))
        w->setEnabled(false);
    // Set before the wait, which would otherwise last for the whole takeover. A worker that has
    // finished but whose OnWorkerDone is still queued is cancelled as well: m_workerDone ends the
    // polling at once, and the backup is restored.
    m_stop = true;
    m_cancelled = true;
    WaitForWorker();
    m_running = false;
    if (m_messages) {
        m_messages->ShowKept();
        m_messages.reset();
    }
    EndDialog(IDOK);
}

CDateienSuchenDlg::CDateienSuchenDlg(QWidget* parent) : CNewDialog(kTemplate, parent)
{
    convertCombos = false;
}

CDateienSuchenDlg::~CDateienSuchenDlg()
{
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
}

void CDateienSuchenDlg::OnInitDialog()
{
    m_drives = qobject_cast<QComboBox*>(Item(kDrive));
    // Entry 0 stands for all roots, so root i is entry i + 1; OnStart undoes this shift. m_roots
    // must be filled before this runs.
    if (m_drives) {
        m_drives->addItem(QString::fromStdString(LoadText(kTextAllDisks)));
        for (const std::string& r : m_roots)
            m_drives->addItem(QString::fromStdString(r));
    }
    if (QWidget* place = Item(kList)) {
        m_list = new QTreeWidget(this);
        m_list->setGeometry(place->geometry());
        m_list->setRootIsDecorated(false);
        // Rows stay in the order found during a search; OnDone sorts them once at the end.
        m_list->setSortingEnabled(false);
        m_list->setHeaderLabels({QString::fromStdString(LoadText(4280)),
                                 QString::fromStdString(LoadText(4281)),
                                 QString::fromStdString(LoadText(4282))});
        // Six tenths of the width go to the folder column, for example 300 of 500 pixels.
        m_list->header()->resizeSection(0, place->width() * 6 / 10);
        m_list->setStyleSheet(
            "QTreeWidget::item { border-bottom: 1px solid #d0d0d0; border-right: 1px solid #d0d0d0; }");
        m_list->show();
    }
    if (QWidget* w = Item(kStop))
        w->setEnabled(false);
}

bool CDateienSuchenDlg::OnCommand(int id, unsigned code, QWidget* control)
{
    if (code == BN_CLICKED && id == kStart) {
        OnStart();
        return true;
    }
    if (code == BN_CLICKED && id == kStop) {
        OnStop();
        return true;
    }
    return CNewDialog::OnCommand(id, code, control);
}

void CDateienSuchenDlg::OnStart()
{
    if (m_searching)
        return;
    // Assigning a new thread to a std::thread that is still joinable would end the program.
    if (m_worker.joinable())
        m_worker.join();
    std::vector<std::string> roots = m_roots;
    // Entry 2 gives m_roots[1]; entry 0, and the -1 of a box without a selection, keep the full
    // list.
    if (m_drives && m_drives->currentIndex() > 0)
        roots = {m_roots[static_cast<size_t>(m_drives->currentIndex() - 1)]};
    if (m_list)
        m_list->clear();
    m_searching = true;
    m_stop = false;
    // OK and Cancel are locked too, so the buttons cannot end the dialog during a search. OnDone
    // unlocks the same four.
    for (int id : {kDrive, kStart, static_cast<int>(IDOK), static_cast<int>(IDCANCEL)})
        if (QWidget* w = Item(id))
            w->setEnabled(false);
    if (QWidget* w = Item(kStop))
        w->setEnabled(true);
    // roots is captured by value because this method returns while the worker still goes through
    // the list.
    m_worker = std::thread([this, roots] {
        // Starts one second in the past so that the first folder is shown at once. It lives on the
        // worker's stack and outlasts the callback that holds it by reference.
        auto lastShown = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        for (const std::string& root : roots) {
            SearchOldVersions(
                root, m_stop,
                [this, &lastShown](const std::string& folder) {
                    // The folder line follows the walk at most 20 times a second.
                    const auto now = std::chrono::steady_clock::now();
                    if (now - lastShown < std::chrono::milliseconds(50))
                        return;
                    lastShown = now;
                    // A path of 45 characters becomes its first 40 and three dots; one of 40 stays
                    // whole.
                    std::string shown = folder.size() > 40 ? folder.substr(0, 40) + "..." : folder;
                    QMetaObject::invokeMethod(
                        this, [this, shown] { SetItemText(kCurrent, EscapeMarkup(shown)); },
                        Qt::QueuedConnection);
                },
                [this](const FoundOldVersion& f) {
                    QMetaObject::invokeMethod(
                        this, [this, f] { OnFound(f); }, Qt::QueuedConnection);
                });
        }
        // Read at the end of the walk, so a stop pressed during the last root still counts. OnDone
        // is queued after the OnFound calls from the same thread and so finds their rows already
        // in the list.
        const bool stopped = m_stop.load();
        QMetaObject::invokeMethod(
            this, [this, stopped] { OnDone(stopped); }, Qt::QueuedConnection);
    });
}

// Runs on the dialog's thread. Skipping a folder that is already listed keeps FoundCount() a count
// of different folders.
void CDateienSuchenDlg::OnFound(const FoundOldVersion& f)
{
    // A folder below the home folder is also found again on its disk.
    if (!m_list || !m_list->findItems(QString::fromStdString(f.folder), Qt::MatchExactly, 0).isEmpty())
        return;
    // The size is in whole kilobytes, rounded down: 1536 bytes show as 1 kb, 500 bytes as 0 kb.
    auto* item = new QTreeWidgetItem(
        {QString::fromStdString(f.folder), QString::fromStdString(f.changed.FormatDate()),
         QString::fromStdString(FormatPrintf("%lu kb", {static_cast<unsigned long>(f.bytes / 1024)}))});
    m_list->addTopLevelItem(item);
}

void CDateienSuchenDlg::OnDone(bool stopped)
{
    if (m_worker.joinable())
        m_worker.join();
    m_searching = false;
    if (m_list)
        m_list->sortItems(0, Qt::AscendingOrder);
    for (int id : {kDrive, kStart, static_cast<int>(IDOK), static_cast<int>(IDCANCEL)})
        if (QWidget* w = Item(id))
            w->setEnabled(true);
    if (QWidget* w = Item(kStop))
        w->setEnabled(false);
    SetItemText(kCurrent, "");
    // After a stop the list may be incomplete, so no total is announced; the rows found so far can
    // still be chosen.
    if (!stopped)
        UniMessageBox(FormatText(kTextSearchDone, FoundCount()), MB_ICONINFORMATION);
}

int CDateienSuchenDlg::FoundCount() const
{
    return m_list ? m_list->topLevelItemCount() : 0;
}

// Rows outside 0 to FoundCount() - 1 are ignored and leave the selection as it was.
void CDateienSuchenDlg::SelectRow(int row)
{
    if (m_list && row >= 0 && row < m_list->topLevelItemCount())
        m_list->setCurrentItem(m_list->topLevelItem(row));
}

void CDateienSuchenDlg::OnOK()
{
    if (m_searching)
        return;
    // Without a current row m_chosen is left as it was and the dialog still ends with OK.
    if (m_list && m_list->currentItem())
        m_chosen = m_list->currentItem()->text(0).toStdString();
    EndDialog(IDOK);
}

void CDateienSuchenDlg::reject()
{
    // The Cancel button is disabled during a search; this guard covers calls that come another
    // way.
    if (m_searching)
        return;
    EndDialog(IDCANCEL);
}

bool RunTransferCommand(QWidget* parent)
{
    CUebernehmenDlg dialog(parent);
    // OnCancel gives IDCANCEL when no takeover is running, so there is nothing to restore or
    // reload then.
    if (!dialog.Create(parent) || dialog.DoModal() != IDOK)
        return false;
    if (dialog.Cancelled()) {
        // An empty backup path skips RestoreArchive and counts as not restored.
        const bool restored = !dialog.BackupFile().empty() && RestoreArchive(dialog.BackupFile());
        // Restored or not, the lists must show what the store now holds. Lists that could not
        // be read in full end the program as a restore does: its next start asks again.
        const bool reloaded = ReloadCatalogue();
        // Without a restore the result depends on the lists: reloaded in full gives false and the
        // program goes on, otherwise true ends it.
        if (!restored)
            return !reloaded;
        UniMessageBoxId(kTextTakeoverRestored, MB_ICONINFORMATION);
        return true;
    }
    ReloadCatalogue();
    UniMessageBoxId(kTextTakeoverDone, MB_ICONINFORMATION);
    return true;
}
