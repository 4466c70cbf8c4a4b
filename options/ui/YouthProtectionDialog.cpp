/*
 * Edits the youth-protection release and the program password, and writes them only after OK. The
 * constructor loads the settings into members, OnInitDialog puts them into the controls,
 * TakeValues reads them back on a click of the box and on OK, and EditYouthProtection stores the
 * result. A password that is already set is represented by eight tabs in both fields; finding them
 * still there tells EditYouthProtection to leave the password alone.
 */
#include "options/ui/YouthProtectionDialog.h"

#include "catalogue/Settings.h"
#include "options/ui/OptionsDialogParts.h"
#include "options/ui/OptionsTexts.h"
#include "options/YouthProtection.h"
#include "platform/gui/StandardControls.h"
#include "platform/TextCodec.h"
#include "texts/Texts.h"
#include "toolkit/CheckBox.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/Palette.h"

#include <memory>
#include <QLineEdit>
#include <QTimer>

const std::string& YouthProtectionDialog::Placeholder()
{
    static const std::string placeholder(8, '\t');
    return placeholder;
}

YouthProtectionDialog::YouthProtectionDialog(QWidget* parent) : TemplateDialog(kTemplate, parent)
{
    Settings settings;
    m_box = settings.ReleaseRequest() == 1;
    m_release = settings.YouthProtectionRelease();
    if (IsPasswordSet(settings.StoredPassword()))
        m_password = m_repetition = Placeholder();
}

void YouthProtectionDialog::OnInitDialog()
{
    ShowPicture(this, kProtectionPicture, "189");
    ShowPicture(this, kPasswordPicture, "190");
    if (auto* box = dynamic_cast<CheckBox*>(Item(kBox)))
        box->SetCheck(m_box ? CheckBox::Checked : CheckBox::Unchecked);
    for (int id : {kPassword, kRepetition}) {
        if (QLineEdit* edit = LineEdit(this, id)) {
            edit->setEchoMode(QLineEdit::Password);
            const std::string& text = id == kPassword ? m_password : m_repetition;
            edit->setText(QString::fromStdString(text));
            if (text == Placeholder()) {
                // The first edit of a field that holds the placeholder starts it afresh with
                // what was typed: the placeholder never becomes part of a password (a click
                // puts the cursor behind it, and the start-up dialog cannot take its tabs).
                auto held = std::make_shared<bool>(true);
                // textEdited reports only the user's edits, so the setText calls here do not
                // trigger it again. The flag is shared because it must outlive OnInitDialog and
                // change inside the lambda.
                connect(edit, &QLineEdit::textEdited, this, [edit, held](const QString& edited) {
                    if (!*held)
                        return;
                    *held = false;
                    // Typing "a" behind the eight tabs gives the tabs plus "a", and the field
                    // becomes "a". Deleting one tab leaves seven, and the field becomes empty.
                    QString typed = edited;
                    typed.remove(QLatin1Char('\t'));
                    edit->setText(typed);
                });
            }
        }
    }
    UpdateStatus();
}

void YouthProtectionDialog::TakeValues()
{
    if (auto* box = dynamic_cast<CheckBox*>(Item(kBox)))
        m_box = box->GetCheck() == CheckBox::Checked;
    m_password = ItemText(kPassword);
    m_repetition = ItemText(kRepetition);
}

bool YouthProtectionDialog::StatusShown() const
{
    const QWidget* status = Item(kStatus);
    // isHidden looks at the control's own state; isVisible would also be false while the dialog
    // itself is not shown.
    return status && !status->isHidden();
}

void YouthProtectionDialog::UpdateStatus()
{
    QWidget* status = Item(kStatus);
    if (!status)
        return;
    status->setVisible(m_box);
    // The text follows m_release, not the box: a stored request of 1 with a release of 0 opens
    // with the box ticked and the "not stored" text.
    SetItemText(kStatus, LoadText(m_release == 1 ? kTextReleaseConfirmed : kTextReleaseNotStored));
}

bool YouthProtectionDialog::OnCommand(int id, unsigned code, QWidget* control)
{
    if (id == kBox && code == BN_CLICKED) {
        TakeValues();
        // Until the box is clicked, m_release keeps the loaded value, even where it differs from
        // the box.
        m_release = m_box ? 1 : 0;
        UpdateStatus();
        return true;
    }
    return TemplateDialog::OnCommand(id, code, control);
}

void YouthProtectionDialog::OnOK()
{
    TakeValues();
    // An empty password switches the protection off, whatever the repetition holds.
    if (!m_password.empty() && !EqualsNoCase(m_password, m_repetition)) {
        UniMessageBoxId(kTextPasswordsDiffer, kInformation);
        if (QWidget* edit = Item(kPassword))
            edit->setFocus(Qt::OtherFocusReason);
        return;
    }
    EndDialog(IDOK);
}

bool EditYouthProtection(QWidget* parent)
{
    YouthProtectionDialog dialog(parent);
    if (!dialog.Create(parent) || dialog.DoModal() != IDOK)
        return false;
    Settings settings;
    settings.WriteReleaseRequest(dialog.Box() ? 1 : 0);
    settings.WriteYouthProtectionRelease(dialog.Release());
    // With no password set and nothing typed both fields are empty, which is not the placeholder,
    // so WritePassword is called with an empty password.
    const bool untouched = dialog.Password() == YouthProtectionDialog::Placeholder() &&
                           dialog.Repetition() == YouthProtectionDialog::Placeholder();
    // A failure here is only reported: the release settings are already written and the result is
    // still true.
    if (!untouched && !WritePassword(dialog.Password()))
        UniMessageBoxId(kTextPasswordNotStored, 0x30);
    SetIndexReleased(dialog.Release() == 1);
    return true;
}
