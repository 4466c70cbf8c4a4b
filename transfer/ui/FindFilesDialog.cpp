/*
 * Searches the chosen places on a worker thread and lists the folders it reports. The worker
 * touches no widget: folder line, hits and end are posted to the interface thread as queued calls,
 * which Qt delivers in the order they were posted. OnStart locks the controls and starts the
 * thread; OnDone, the last call posted, joins it and unlocks them. The two threads share m_stop,
 * which is atomic, while m_searching belongs to the interface thread alone.
 */
#include "transfer/ui/FindFilesDialog.h"

#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "platform/MarkupText.h"
#include "store/BlockStore.h"
#include "texts/Texts.h"
#include "toolkit/MessageBoxDialog.h"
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

FindFilesDialog::FindFilesDialog(QWidget* parent) : TemplateDialog(kTemplate, parent)
{
    convertCombos = false;
}

// The stop flag has to be set before the join, or closing would wait for the whole search. Without
// the join, destroying a running std::thread would end the program. Calls still queued for this
// dialog are dropped by Qt when it is destroyed.
FindFilesDialog::~FindFilesDialog()
{
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
}

void FindFilesDialog::OnInitDialog()
{
    m_drives = qobject_cast<QComboBox*>(Item(kDrive));
    if (m_drives) {
        m_drives->addItem(QString::fromStdString(LoadText(kTextAllDisks)));
        // Row 0 stands for all disks, so m_roots[i] is at row i + 1; OnStart relies on this shift.
        for (const std::string& r : m_roots)
            m_drives->addItem(QString::fromStdString(r));
    }
    // The template's control only lends its position and size to the tree placed there.
    if (QWidget* place = Item(kList)) {
        m_list = new QTreeWidget(this);
        m_list->setGeometry(place->geometry());
        m_list->setRootIsDecorated(false);
        m_list->setSortingEnabled(false);
        m_list->setHeaderLabels({QString::fromStdString(LoadText(4280)),
                                 QString::fromStdString(LoadText(4281)),
                                 QString::fromStdString(LoadText(4282))});
        m_list->header()->resizeSection(0, place->width() * 6 / 10);
        m_list->setStyleSheet(
            "QTreeWidget::item { border-bottom: 1px solid #d0d0d0; border-right: 1px solid #d0d0d0; }");
        m_list->show();
    }
    if (QWidget* w = Item(kStop))
        w->setEnabled(false);
}

bool FindFilesDialog::OnCommand(int id, unsigned code, QWidget* control)
{
    if (code == BN_CLICKED && id == kStart) {
        OnStart();
        return true;
    }
    if (code == BN_CLICKED && id == kStop) {
        OnStop();
        return true;
    }
    return TemplateDialog::OnCommand(id, code, control);
}

void FindFilesDialog::OnStart()
{
    if (m_searching)
        return;
    // Assigning a new thread to one that is still joinable would terminate the program.
    if (m_worker.joinable())
        m_worker.join();
    std::vector<std::string> roots = m_roots;
    // With row 3 chosen, only m_roots[2] is searched; row 0 or a missing combo box leaves the full
    // list.
    if (m_drives && m_drives->currentIndex() > 0)
        roots = {m_roots[static_cast<size_t>(m_drives->currentIndex() - 1)]};
    if (m_list)
        m_list->clear();
    m_searching = true;
    // Cleared only after the join above, so that no earlier worker can miss its stop, and before
    // the new one starts.
    m_stop = false;
    for (int id : {kDrive, kStart, static_cast<int>(IDOK), static_cast<int>(IDCANCEL)})
        if (QWidget* w = Item(id))
            w->setEnabled(false);
    if (QWidget* w = Item(kStop))
        w->setEnabled(true);
    // The roots are copied into the thread because the local vector is gone as soon as OnStart
    // returns.
    m_worker = std::thread([this, roots] {
        // Set one second back, so that the first folder passes the 50 ms test below and is shown
        // at once.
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
                    std::string shown = folder.size() > 40 ? folder.substr(0, 40) + "..." : folder;
                    QMetaObject::invokeMethod(
                        this, [this, shown] { SetItemText(kCurrent, EscapeMarkup(shown)); },
                        Qt::QueuedConnection);
                },
                [this](const FoundOldVersion& f) {
                    // The hit is captured by value: the reference need not outlive this callback,
                    // but the queued call runs later.
                    QMetaObject::invokeMethod(
                        this, [this, f] { OnFound(f); }, Qt::QueuedConnection);
                });
        }
        // Read once here, so that OnDone learns how this search ended whatever happens to the flag
        // afterwards.
        const bool stopped = m_stop.load();
        QMetaObject::invokeMethod(
            this, [this, stopped] { OnDone(stopped); }, Qt::QueuedConnection);
    });
}

void FindFilesDialog::OnFound(const FoundOldVersion& f)
{
    // A folder below the home folder is also found again on its disk.
    if (!m_list || !m_list->findItems(QString::fromStdString(f.folder), Qt::MatchExactly, 0).isEmpty())
        return;
    // The size is rounded down to whole units of 1024 bytes: 2047 bytes show as "1 kb".
    auto* item = new QTreeWidgetItem(
        {QString::fromStdString(f.folder), QString::fromStdString(f.changed.FormatDate()),
         QString::fromStdString(FormatPrintf("%lu kb", {static_cast<unsigned long>(f.bytes / 1024)}))});
    m_list->addTopLevelItem(item);
}

// Runs on the interface thread after all hits of the search have been listed, since they were
// queued before it. The join is short because posting this call is the worker's last act.
void FindFilesDialog::OnDone(bool stopped)
{
    if (m_worker.joinable())
        m_worker.join();
    m_searching = false;
    // Sorting waits until the end, so rows do not move while the search is adding to them.
    if (m_list)
        m_list->sortItems(0, Qt::AscendingOrder);
    for (int id : {kDrive, kStart, static_cast<int>(IDOK), static_cast<int>(IDCANCEL)})
        if (QWidget* w = Item(id))
            w->setEnabled(true);
    if (QWidget* w = Item(kStop))
        w->setEnabled(false);
    SetItemText(kCurrent, "");
    // After a stop the count would cover only part of the places, so no result message appears.
    if (!stopped)
        UniMessageBox(FormatCount(kTextSearchDone, FoundCount()), MB_ICONINFORMATION);
}

int FindFilesDialog::FoundCount() const
{
    return m_list ? m_list->topLevelItemCount() : 0;
}

void FindFilesDialog::SelectRow(int row)
{
    if (m_list && row >= 0 && row < m_list->topLevelItemCount())
        m_list->setCurrentItem(m_list->topLevelItem(row));
}

// The path comes from column 0 of the current row, the same text OnFound compares. Without a
// current row the dialog still ends with OK and m_chosen keeps its value, so callers have to check
// for an empty choice.
void FindFilesDialog::OnOK()
{
    if (m_searching)
        return;
    if (m_list && m_list->currentItem())
        m_chosen = m_list->currentItem()->text(0).toStdString();
    EndDialog(IDOK);
}

// Escape and the window's close button arrive here in Qt, past the disabled Cancel button. During
// a search they are ignored; it has to be stopped first.
void FindFilesDialog::reject()
{
    if (m_searching)
        return;
    EndDialog(IDCANCEL);
}
