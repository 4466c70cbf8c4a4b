#pragma once

#include "options/Password.h"
#include "toolkit/TemplateDialog.h"

#include <string>

class CheckBox;

// "Altersfreigaben": the youth-protection release (the box "Alle Benutzer sind über 18
// Jahre" with its status line) and the program password with its repetition. Changes
// nothing until OK.
class YouthProtectionDialog : public TemplateDialog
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

    explicit YouthProtectionDialog(QWidget* parent = nullptr);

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

