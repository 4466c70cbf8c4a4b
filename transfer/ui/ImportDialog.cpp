/*
 * Takes an import file from its choice to the summary. ChooseFile reads the first line and fills
 * the column boxes, OnStart reads the titles, blanks those already stored and gives the rest to a
 * TitleImport on a worker thread. The worker reports through queued calls, ending with
 * OnWorkerDone, which joins it, shows the summary and closes the dialog. While m_running is set,
 * m_import belongs to the worker, and the result methods return empty lists. Cancelling only sets
 * a flag that the worker reads.
 */
#include "transfer/ui/ImportDialog.h"

#include "catalogue/Folders.h"
#include "online/FilmDatabase.h"
#include "platform/MarkupText.h"
#include "store/BlockStore.h"
#include "texts/Texts.h"
#include "toolkit/MessageBoxDialog.h"
#include "transfer/TransferTexts.h"
#include "transfer/ui/FileChooser.h"
#include "transfer/ui/WorkerMessages.h"

#include <algorithm>
#include <QComboBox>
#include <QProgressBar>

ImportDialog::ImportDialog(QWidget* parent) : TemplateDialog(kTemplate, parent)
{
    convertCombos = false;
}

ImportDialog::~ImportDialog()
{
    // The worker stops after its current title; it must not outlive the dialog it reports to.
    m_cancelled = true;
    JoinWorker();
}

void ImportDialog::OnInitDialog()
{
    m_columns = qobject_cast<QComboBox*>(Item(kColumn));
    m_years = qobject_cast<QComboBox*>(Item(kYearColumn));
    if (QWidget* place = Item(kProgress)) {
        m_progress = new QProgressBar(this);
        m_progress->setGeometry(place->geometry());
        m_progress->setTextVisible(false);
        m_progress->hide();
    }
}

bool ImportDialog::OnCommand(int id, unsigned code, QWidget* control)
{
    if (code == BN_CLICKED && id == kChooseLink) {
        // The click counts as handled but does nothing: the file must not change under a running
        // import or after its end.
        if (m_running || m_finished)
            return true;
        const std::string filter =
            LoadText(kTextImportFilter) + " (*.txt *.csv);;" + LoadText(kTextAllFiles) + " (*)";
        const std::string path = AskOpenFileName(this, filter);
        if (!path.empty())
            ChooseFile(path);
        return true;
    }
    if (code == BN_CLICKED && id == kStart) {
        OnStart();
        return true;
    }
    return TemplateDialog::OnCommand(id, code, control);
}

// The members change only after the head has been read, so a file that fails leaves an earlier
// choice and its columns in place.
bool ImportDialog::ChooseFile(const std::string& path)
{
    ImportFileHead head;
    switch (ReadImportHead(path, head)) {
    case ImportFileProblem::CannotOpen:
        UniMessageBoxId(kTextImportOpenError, MB_ICONEXCLAMATION);
        return false;
    case ImportFileProblem::Empty:
        UniMessageBoxId(kTextImportEmpty, MB_ICONEXCLAMATION);
        return false;
    case ImportFileProblem::None:
        break;
    }
    m_path = path;
    m_head = head;
    SetItemText(kFileName, EscapeMarkup(GetFileName(path)));
    if (m_columns) {
        m_columns->clear();
        for (const std::string& c : m_head.columns)
            m_columns->addItem(QString::fromStdString(c));
        m_columns->setCurrentIndex(m_head.preselected);
    }
    if (m_years) {
        m_years->clear();
        m_years->addItem(QString::fromStdString(LoadText(kTextNoYearColumn)));
        for (const std::string& c : m_head.columns)
            m_years->addItem(QString::fromStdString(c));
        // Row 0 is "no year column", so every column sits one row lower: yearColumn -1 selects row
        // 0, column 2 selects row 3. ChosenYearColumn takes the one off again.
        m_years->setCurrentIndex(m_head.yearColumn + 1);
    }
    for (int id : {kColumnLabel, kColumn, kColumnHint, kYearLabel, kYearColumn, kStart})
        if (QWidget* w = Item(id))
            w->show();
    return true;
}

// Without the combo box in the template, the column preselected from the file's head is used.
int ImportDialog::ChosenColumn() const
{
    return m_columns ? m_columns->currentIndex() : m_head.preselected;
}

int ImportDialog::ChosenYearColumn() const
{
    return m_years ? m_years->currentIndex() - 1 : m_head.yearColumn;
}

// Writes to the place ChosenYearColumn reads from, the combo box or else the head; -1 means no
// year.
void ImportDialog::ChooseYearColumn(int column)
{
    if (m_years)
        m_years->setCurrentIndex(column + 1);
    else
        m_head.yearColumn = column;
}

// One button with two roles: it starts the import, and once a run has finished or been cancelled
// it closes the dialog with OK. During a run and before a file is chosen it does nothing.
void ImportDialog::OnStart()
{
    if (m_running)
        return;
    if (m_finished || m_cancelled) {
        EndDialog(IDOK);
        return;
    }
    if (m_path.empty())
        return;
    std::vector<std::string> titles;
    std::vector<int> years;
    // The file is read afresh here, as ChooseFile kept only its first line. titles and years run
    // in parallel, one year per title.
    if (ReadImportTitles(m_path, m_head.separator, ChosenColumn(), titles, ChosenYearColumn(), &years) !=
        ImportFileProblem::None) {
        UniMessageBoxId(kTextImportOpenError, MB_ICONEXCLAMATION);
        return;
    }
    bool complete = false;
    // Known titles are emptied, not removed, so each year keeps the index of its title.
    std::vector<std::string> known = ClearKnownTitles(titles, &complete);
    // If the store was not read to its end, a stored film could pass as new, so the import does
    // not start at all.
    if (!complete) {
        ShowFileError(TheStore().GetPath(), LoadText(kTextCatalogueBusy));
        return;
    }
    const int total = static_cast<int>(titles.size());
    // Blank titles never leave ReadImportTitles, so each empty string here is one that was just
    // cleared. With 10 titles of which 3 are stored, m_knownBefore is 3 and total stays 10. Both
    // must be taken before the vector is moved away below.
    m_knownBefore = static_cast<int>(std::count(titles.begin(), titles.end(), std::string()));
    m_import = std::make_unique<TitleImport>(std::move(titles), std::move(known), CurrentOnlineSource(),
                                             std::move(years));

    for (int id : {kChooseLink, kColumn, kStart})
        if (QWidget* w = Item(id))
            w->setEnabled(false);
    // The progress lines take the place of the year column.
    for (int id : {kYearLabel, kYearColumn})
        if (QWidget* w = Item(id))
            w->hide();
    for (int id : {kRunning, kProgressText, kNotFoundText})
        if (QWidget* w = Item(id))
            w->show();
    if (m_progress) {
        m_progress->setRange(0, total);
        m_progress->setValue(0);
        m_progress->show();
    }
    SetItemText(kProgressText, FormatCountOf(kTextImportProgress, 0, total));

    // Created before the thread starts and released only after it has been joined, so it exists
    // for the worker's whole run.
    m_messages = std::make_unique<WorkerMessages>();
    m_running = true;
    // The std::thread constructor throws std::system_error when no thread can be started. No
    // OnWorkerDone would then come to reset the state, so it is undone here and the dialog ends
    // with Cancel.
    try {
        m_worker = std::thread([this] {
            m_import->Run(
                m_cancelled,
                [this](int done, int total, int notFound) {
                    // This callback runs on the worker. The count is read now and travels with the
                    // call, so that the line shows numbers of the same moment even if it is drawn
                    // later.
                    const int uncertain = m_uncertain.load();
                    QMetaObject::invokeMethod(
                        this,
                        [this, done, total, notFound, uncertain] {
                            OnProgress(done, total, notFound, uncertain);
                        },
                        Qt::QueuedConnection);
                },
                [this](const ImportOutcome& o) {
                    // Also on the worker; the other outcomes need no count here, since Counts()
                    // supplies them for the summary.
                    if (o.kind == ImportOutcome::Uncertain)
                        ++m_uncertain;
                });
            // Posted after Run has returned and therefore behind every progress call, so no
            // progress arrives after the end.
            QMetaObject::invokeMethod(
                this, [this] { OnWorkerDone(); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        m_running = false;
        m_messages.reset();
        EndDialog(IDCANCEL);
    }
}

// notFound already includes the uncertain titles: 5 not found with 2 uncertain means 5 titles in
// all, not 7. The second number is left out while it is 0.
void ImportDialog::OnProgress(int done, int total, int notFound, int uncertain)
{
    if (m_progress)
        m_progress->setValue(done);
    SetItemText(kProgressText, FormatCountOf(kTextImportProgress, done, total));
    std::string text = "<red>" + FormatText(kTextImportNotFound, notFound, total);
    if (uncertain > 0)
        text += ", " + std::to_string(uncertain) + " " + LoadText(kTextUncertain);
    SetItemText(kNotFoundText, text);
}

// The join comes first, because only then may m_import be read from this thread. Clearing
// m_running opens the result methods to the caller, and m_finished keeps a second import from
// starting. Kept messages are shown before the summary. A cancelled run ends here too, and so also
// with OK.
void ImportDialog::OnWorkerDone()
{
    JoinWorker();
    m_running = false;
    m_finished = true;
    if (m_messages) {
        WorkerMessages* messages = m_messages.get();
        messages->ShowKept();
        m_messages.reset();
    }
    UniMessageBox(SummaryText(), MB_OK | MB_ICONINFORMATION);
    EndDialog(IDOK);
}

void ImportDialog::JoinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

// During a run this only asks the worker to stop and disables the button as a sign that the
// request was taken. The dialog stays open until OnWorkerDone closes it with OK, so that the
// caller still gets the films entered so far. Cancel is the result only when nothing is running.
void ImportDialog::OnCancel()
{
    if (m_running) {
        m_cancelled = true;
        if (QWidget* w = Item(IDCANCEL))
            w->setEnabled(false);
        return;
    }
    EndDialog(IDCANCEL);
}

// Empty before an import and during one, when the worker may still be adding outcomes.
std::vector<std::string> ImportDialog::NotFound() const
{
    return m_import && !m_running ? m_import->NotFound() : std::vector<std::string>();
}

std::vector<ImportOutcome> ImportDialog::Outcomes() const
{
    return m_import && !m_running ? m_import->Outcomes() : std::vector<ImportOutcome>();
}

std::vector<std::string> ImportDialog::ListLines() const
{
    if (!m_import || m_running)
        return {};
    // Supplies the heading for each kind of outcome; a kind without a case of its own goes under
    // the "not found" heading.
    return m_import->ListLines([](ImportOutcome::Kind kind) {
        switch (kind) {
        case ImportOutcome::Uncertain:
            return LoadText(kTextListUncertain);
        case ImportOutcome::Indexed:
            return LoadText(kTextListIndexed);
        case ImportOutcome::NotStored:
            return LoadText(kTextListNotStored);
        case ImportOutcome::ConnectionFailed:
            return LoadText(kTextListConnectionFailed);
        case ImportOutcome::Cancelled:
            return LoadText(kTextListCancelled);
        default:
            return LoadText(kTextListNotFound);
        }
    });
}

// Condenses the counts into six numbers. Titles cleared before the run are not among the
// AlreadyThere outcomes, so m_knownBefore is added: 3 cleared and 1 recognised only after the
// search give 4. Failed joins three kinds: no answer, not stored and indexed.
std::string ImportDialog::SummaryText() const
{
    if (!m_import)
        return {};
    const std::vector<int> c = m_import->Counts();
    const int failed =
        c[ImportOutcome::ConnectionFailed] + c[ImportOutcome::NotStored] + c[ImportOutcome::Indexed];
    return FormatText(kTextImportSummary, c[ImportOutcome::Entered], c[ImportOutcome::Uncertain],
                      c[ImportOutcome::AlreadyThere] + m_knownBefore, c[ImportOutcome::NotFound], failed,
                      c[ImportOutcome::Cancelled]);
}

// False stands for a cancelled dialog as well as a failed write; only the failure shows a message.
bool SaveNotFoundList(QWidget* parent, const std::vector<std::string>& titles)
{
    const std::string path =
        AskSaveFileName(parent, LoadText(kTextImportFilter) + " (*.txt)", "nicht gefunden.txt");
    if (path.empty())
        return false;
    if (!SaveTitleList(titles, path)) {
        ShowFileError(path);
        return false;
    }
    return true;
}

// Asks nothing when the list is empty. After a Yes the list goes to print, or to a text file when
// the caller passed an empty function.
void OfferNotFoundList(QWidget* parent, const std::vector<std::string>& titles,
                       const std::function<void(const std::vector<std::string>&)>& print)
{
    if (titles.empty())
        return;
    if (UniMessageBox(FormatCount(kTextImportPrintNotFound, static_cast<long long>(titles.size())),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (print)
        print(titles);
    else
        SaveNotFoundList(parent, titles);
}
