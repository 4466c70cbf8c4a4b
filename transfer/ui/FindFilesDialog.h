#pragma once

#include "toolkit/TemplateDialog.h"
#include "transfer/OldVersion.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

class QComboBox;
class QTreeWidget;


// "Dateien suchen": searches the home folder and local disks for folders of the previous
// version. Ends with OK and the chosen folder, or with Cancel.
class FindFilesDialog : public TemplateDialog
{
public:
    static constexpr int kTemplate = 39972;
    static constexpr int kDrive = 1001;
    static constexpr int kStart = 1002;
    static constexpr int kStop = 1003;
    static constexpr int kCurrent = 1004;
    static constexpr int kList = 1005;

    explicit FindFilesDialog(QWidget* parent = nullptr);
    ~FindFilesDialog() override;

    // The places offered besides "Alle Festplatten"; set before the dialog is created.
    void SetRoots(std::vector<std::string> roots) { m_roots = std::move(roots); }
    void OnStart();
    void OnStop() { m_stop = true; }
    bool Searching() const { return m_searching; }
    int FoundCount() const;
    // Selects a result row (0-based) as the user would.
    void SelectRow(int row);
    const std::string& Chosen() const { return m_chosen; }

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;
    void OnOK() override;
    void reject() override;

private:
    void OnFound(const FoundOldVersion& found);
    void OnDone(bool stopped);

    std::vector<std::string> m_roots;
    QComboBox* m_drives = nullptr;
    QTreeWidget* m_list = nullptr;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    bool m_searching = false;
    std::string m_chosen;
};
