#pragma once

#include "toolkit/TemplateDialog.h"
#include "transfer/OldVersion.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QProgressBar;
class WorkerMessages;

// "Daten übernehmen": the previous version's folder, then the takeover in a worker thread
// after an automatic backup. Ends with OK when the takeover finished or was cancelled
// (Cancelled() tells which), with Cancel when it never started.
class TakeoverDialog : public TemplateDialog
{
public:
    static constexpr int kTemplate = 39971;
    static constexpr int kFolder = 1001;
    static constexpr int kStart = 1002;
    static constexpr int kSearchLink = 1003;
    static constexpr int kRunning = 1004;
    static constexpr int kProgress = 1005;

    explicit TakeoverDialog(QWidget* parent = nullptr);
    ~TakeoverDialog() override;

    void SetFolder(const std::string& folder);
    std::string Folder() const;
    // "Starten", "Abbrechen" and "Automatisch suchen...".
    void OnStart();
    void OnCancel() override;
    void OnSearch();

    bool Running() const { return m_running; }
    bool Cancelled() const { return m_cancelled; }
    const std::string& BackupFile() const { return m_backupPath; }
    const TransferCounts& Counts() const { return m_counts; }

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;
    void reject() override { OnCancel(); }

private:
    void UpdateStart();
    void OnWorkerDone(const TransferCounts& counts);
    // Waits for the worker: up to 5000 ms in steps of 300 ms, then until it has ended.
    void WaitForWorker();

    QProgressBar* m_progress = nullptr;
    std::unique_ptr<WorkerMessages> m_messages;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_workerDone{false};
    bool m_running = false;
    bool m_cancelled = false;
    std::string m_backupPath;
    TransferCounts m_counts;
};

// The command "Daten aus Version 1 und 2 übernehmen": runs the dialog and afterwards either
// restores the automatic backup of a cancelled takeover (text 143) or reports success
// (text 142). True when the program must end so that the new data are read.
bool RunTransferCommand(QWidget* parent);
