/*
 * Asks for a search text and keeps the caller's string in step with the field through a reference,
 * so that string must outlive the dialog.
 */
#include "editing/PersonSearchDialog.h"

#include "platform/Messages.h"

#include <QLineEdit>

PersonSearchDialog::PersonSearchDialog(std::string& text, QWidget* parent)
    : TemplateDialog(kTemplate, parent), m_text(text)
{
}

void PersonSearchDialog::OnInitDialog()
{
    SetItemText(kText, m_text);
    if (auto* edit = qobject_cast<QLineEdit*>(Item(kText))) {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& typed) {
            m_text = typed.toStdString();
            UpdateOk();
        });
        edit->setFocus();
        edit->selectAll();
    }
    // The text was set before the handler was connected, so the button's first state is set here.
    UpdateOk();
}

void PersonSearchDialog::UpdateOk()
{
    if (QWidget* ok = Item(IDOK))
        ok->setEnabled(!m_text.empty());
}

bool PersonSearchDialog::OnCommand(int id, unsigned code, QWidget* control)
{
    // Swallows an OK that does not come through the disabled button; true reports it as handled.
    if (id == IDOK && m_text.empty())
        return true;
    return TemplateDialog::OnCommand(id, code, control);
}

bool SearchPersonsDialog(std::string& text, QWidget* parent)
{
    PersonSearchDialog dialog(text, parent);
    return dialog.DoModal() == IDOK;
}
