#pragma once

#include "toolkit/TemplateDialog.h"

// "Sichern und Wiederherstellen": writes a backup archive where the user says, or restores
// one after asking. Ends with OK after a restore (the caller ends the program, so that the
// restored data are read afresh), with Cancel otherwise.
class BackupDialog : public TemplateDialog
{
public:
    static constexpr int kTemplate = 161;
    static constexpr int kBackupLink = 1012;
    static constexpr int kRestoreLink = 1013;

    explicit BackupDialog(QWidget* parent = nullptr);

    // "Daten jetzt sichern" and "Daten wiederherstellen".
    void OnBackupNow();
    void OnRestore();

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;
};
