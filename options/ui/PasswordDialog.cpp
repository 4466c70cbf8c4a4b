/*
 * Asks for a password until it matches the stored value or the dialog is left, with a pause after
 * repeated misses. OnOK reports each outcome to m_tries, which decides whether entries are taken.
 * When it refuses, OnOK locks the field and the button and starts a single-shot timer, whose end
 * lets EndWait unlock them.
 */
#include "options/ui/PasswordDialog.h"

#include "catalogue/Settings.h"
#include "options/ui/OptionsDialogParts.h"
#include "options/ui/OptionsTexts.h"
#include "options/YouthProtection.h"
#include "platform/gui/StandardControls.h"
#include "platform/TextCodec.h"
#include "texts/Texts.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/Palette.h"

#include <memory>
#include <QLineEdit>
#include <QTimer>

PasswordTries::Clock::duration& PasswordDialog::Wait()
{
    // One value for the whole process: a change made through the reference stays until it is set
    // back.
    static PasswordTries::Clock::duration wait = std::chrono::seconds(5);
    return wait;
}

PasswordDialog::PasswordDialog(std::string stored, QWidget* parent)
    : TemplateDialog(kTemplate, parent), m_stored(std::move(stored)), m_tries(Wait())
{
}

void PasswordDialog::OnInitDialog()
{
    ShowPicture(this, kPicture, "190");
    if (QLineEdit* edit = LineEdit(this, kEntry)) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setFocus(Qt::OtherFocusReason);
    }
    SetItemText(kWaitText, LoadText(kTextPasswordWait));
    if (QWidget* wait = Item(kWaitText))
        wait->hide();
    m_waitTimer = new QTimer(this);
    m_waitTimer->setSingleShot(true);
    connect(m_waitTimer, &QTimer::timeout, this, [this] { EndWait(); });
}

bool PasswordDialog::Accepting() const
{
    return m_tries.Accepts(PasswordTries::Clock::now());
}

void PasswordDialog::OnOK()
{
    // Keeps the wait in force even if OnOK is reached while the button is disabled.
    if (!Accepting())
        return;
    m_entered = ItemText(kEntry);
    if (CheckPassword(m_stored, m_entered)) {
        m_tries.Succeeded();
        EndDialog(IDOK);
        return;
    }
    UniMessageBoxId(kTextWrongPassword, kInformation);
    // Read after the message call returns, so the time spent there does not shorten the wait. The
    // same instant serves Failed, Accepts and Remaining, so they agree.
    const auto now = PasswordTries::Clock::now();
    m_tries.Failed(now);
    QLineEdit* edit = LineEdit(this, kEntry);
    if (edit) {
        edit->selectAll();
        edit->setFocus(Qt::OtherFocusReason);
    }
    if (!m_tries.Accepts(now)) {
        // Too many wrong entries in a row: the field and OK wait.
        if (edit)
            edit->setEnabled(false);
        if (QWidget* ok = Item(IDOK))
            ok->setEnabled(false);
        if (QWidget* wait = Item(kWaitText))
            wait->show();
        m_waitTimer->start(std::chrono::duration_cast<std::chrono::milliseconds>(m_tries.Remaining(now)));
    }
}

void PasswordDialog::EndWait()
{
    // The cast to milliseconds cuts fractions, so the timer can end slightly early. With 0.4 ms
    // left the cast gives 0, and the added 1 ms avoids restarting with no delay.
    if (!Accepting()) {
        m_waitTimer->start(std::chrono::duration_cast<std::chrono::milliseconds>(
                               m_tries.Remaining(PasswordTries::Clock::now())) +
                           std::chrono::milliseconds(1));
        return;
    }
    if (QWidget* ok = Item(IDOK))
        ok->setEnabled(true);
    if (QWidget* wait = Item(kWaitText))
        wait->hide();
    if (QLineEdit* edit = LineEdit(this, kEntry)) {
        edit->setEnabled(true);
        edit->setFocus(Qt::OtherFocusReason);
    }
}

bool AskPassword(QWidget* parent, const std::string& stored)
{
    PasswordDialog dialog(stored, parent);
    return dialog.Create(parent) && dialog.DoModal() == IDOK;
}
