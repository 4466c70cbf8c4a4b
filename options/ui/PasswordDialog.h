#pragma once

#include "options/Password.h"
#include "toolkit/TemplateDialog.h"

#include <string>

class QTimer;

// "Kennwort eingeben": asks for the program password at the start. After
// PasswordTries::kFreeTries wrong entries in a row the next one is taken only after a wait.
class PasswordDialog : public TemplateDialog
{
public:
    static constexpr int kTemplate = 191;
    static constexpr int kEntry = 1164;
    static constexpr int kPicture = 1191;
    static constexpr int kWaitText = 1166;

    PasswordDialog(std::string stored, QWidget* parent = nullptr);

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
