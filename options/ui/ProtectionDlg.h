#pragma once

#include "options/Password.h"
#include "toolkit/NewDialog.h"

#include <string>

class CNewCheckBox;
class QTimer;

// "Altersfreigaben": the youth-protection release (the box "Alle Benutzer sind über 18
// Jahre" with its status line) and the program password with its repetition. Changes
// nothing until OK.
class COptionIndexDlg : public CNewDialog
{
public:
    static constexpr int kTemplate = 188;
    static constexpr int kBox = 1161;
    static constexpr int kStatus = 1165;
    static constexpr int kPassword = 1162;
    static constexpr int kRepetition = 1163;
    static constexpr int kProtectionPicture = 1190;
    static constexpr int kPasswordPicture = 1191;
    // What both password fields hold while a password is set and they were not touched;
    // it cannot be typed and says nothing about the password.
    static const std::string& Placeholder();

    explicit COptionIndexDlg(QWidget* parent = nullptr);

    bool Box() const { return m_box; }
    int Release() const { return m_release; }
    // What was typed; the placeholder when the fields were left as they were.
    const std::string& Password() const { return m_password; }
    const std::string& Repetition() const { return m_repetition; }
    bool StatusShown() const;

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;
    void OnOK() override;

private:
    void TakeValues();
    void UpdateStatus();

    bool m_box = false;
    int m_release = 0;
    std::string m_password;
    std::string m_repetition;
};

// Shows the release dialog; on OK stores "FreiAnfordern", "IndexFrei", the password when
// it was changed, sets the release cache and returns true. "Abbrechen" stores nothing.
bool EditYouthProtection(QWidget* parent);

// "Kennwort eingeben": asks for the program password at the start. After
// PasswordTries::kFreeTries wrong entries in a row the next one is taken only after a wait.
class CKennwortDlg : public CNewDialog
{
public:
    static constexpr int kTemplate = 191;
    static constexpr int kEntry = 1164;
    static constexpr int kPicture = 1191;
    static constexpr int kWaitText = 1166;

    CKennwortDlg(std::string stored, QWidget* parent = nullptr);

    const std::string& Entered() const { return m_entered; }
    // Whether OK is taken now (false while the wait after wrong entries runs).
    bool Accepting() const;
    // The wait after too many wrong entries; tests shorten it.
    static PasswordTries::Clock::duration& Wait();

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void EndWait();

    std::string m_stored;
    std::string m_entered;
    PasswordTries m_tries;
    QTimer* m_waitTimer = nullptr;
};

// Shows the password dialog for the stored value: true when the right password was
// confirmed with OK, false on "Abbrechen".
bool AskPassword(QWidget* parent, const std::string& stored);
