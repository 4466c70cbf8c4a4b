#pragma once

#include "toolkit/TemplateDialog.h"
#include "transfer/TitleImport.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QComboBox;
class QProgressBar;
class WorkerMessages;

// "Filme importieren": the user picks a text or CSV file and the column with the titles;
// a worker thread looks every title up online and enters the films found. Ends with OK when
// the import has finished or was cancelled; NotFound() then lists the titles not entered.
class ImportDialog : public TemplateDialog
{
public:
    static constexpr int kTemplate = 39970;
    static constexpr int kChooseLink = 1001;
    static constexpr int kFileName = 1002;
    static constexpr int kColumnLabel = 1003;
    static constexpr int kColumn = 1004;
    static constexpr int kColumnHint = 1005;
    static constexpr int kStart = 1006;
    static constexpr int kRunning = 1007;
    static constexpr int kProgress = 1008;
    static constexpr int kProgressText = 1009;
    static constexpr int kNotFoundText = 1011;
    static constexpr int kYearLabel = 1012;
    static constexpr int kYearColumn = 1013;

    explicit ImportDialog(QWidget* parent = nullptr);
    ~ImportDialog() override;

    // Reads the file's first line and offers its columns; false (with the message shown)
    // when the file cannot be read or is empty.
    bool ChooseFile(const std::string& path);
    // "Import starten".
    void OnStart();
    // "Abbrechen".
    void OnCancel() override;

    bool Running() const { return m_running; }
    bool Finished() const { return m_finished; }
    const std::vector<std::string>& Columns() const { return m_head.columns; }
    int ChosenColumn() const;
    // The column of the films' years; -1 for none.
    int ChosenYearColumn() const;
    void ChooseYearColumn(int column);
    char Separator() const { return m_head.separator; }
    std::vector<std::string> NotFound() const;
    std::vector<ImportOutcome> Outcomes() const;
    // The titles not entered as a list to print, under a heading for each outcome.
    std::vector<std::string> ListLines() const;
    // The summary shown at the end: entered, uncertain, already there, not found, failed,
    // cancelled.
    std::string SummaryText() const;

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;

private:
    void OnProgress(int done, int total, int notFound, int uncertain);
    void OnWorkerDone();
    void JoinWorker();

    std::string m_path;
    ImportFileHead m_head;
    QComboBox* m_columns = nullptr;
    QComboBox* m_years = nullptr;
    int m_knownBefore = 0; // titles already in the catalogue, not looked up
    QProgressBar* m_progress = nullptr;
    std::unique_ptr<TitleImport> m_import;
    std::unique_ptr<WorkerMessages> m_messages;
    std::thread m_worker;
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_uncertain{0};
    bool m_running = false;
    bool m_finished = false;
};

// After an import with titles not found: asks with text 244 whether to print their list;
// "Ja" prints it through print when given, else offers to save it as a text file.
void OfferNotFoundList(QWidget* parent, const std::vector<std::string>& titles,
                       const std::function<void(const std::vector<std::string>&)>& print = nullptr);
// Saves the titles as a text file where the user says; false when cancelled or failed.
bool SaveNotFoundList(QWidget* parent, const std::vector<std::string>& titles);
