/*
 * Lets the user edit a person's name, role and favourite flag in a modal dialog and hands the
 * values back only after OK. EditPerson builds the dialog from the person, OnInitDialog fills the
 * controls from the members, and OnOK reads the controls back into the members that the getters
 * return. A change of role also swaps the picture while the dialog is open.
 */
#include "editing/PersonDialog.h"

#include "catalogue/FilmEdit.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "editing/DialogParts.h"
#include "platform/gui/StandardControls.h"
#include "texts/Texts.h"
#include "toolkit/CheckBox.h"
#include "toolkit/CompletingComboBox.h"
#include "toolkit/ImageComboBox.h"
#include "toolkit/ImageView.h"
#include "toolkit/Palette.h"
#include "toolkit/StripIcons.h"

#include <QLineEdit>

namespace {
constexpr int kTextDirector = 4240;
constexpr int kTextActor = 4241;
constexpr int kTextAddPerson = 151;
constexpr int kTextEditPerson = 152;
} // namespace

PersonDialog::PersonDialog(std::string name, int role, bool favourite, bool existing,
                                       QWidget* parent)
    : TemplateDialog(kTemplate, parent), m_name(std::move(name)), m_role(role), m_favourite(favourite),
      m_existing(existing)
{
}

ImageComboBox* PersonDialog::RoleBox() const
{
    return dynamic_cast<ImageComboBox*>(Item(kRole));
}

void PersonDialog::OnInitDialog()
{
    setWindowTitle(QString::fromStdString(LoadText(m_existing ? kTextEditPerson : kTextAddPerson)));
    m_nameBox = ReplacePlaceholder<CompletingComboBox>(this, kName);
    m_nameBox->setFocusPolicy(Qt::StrongFocus);
    if (!m_existing) {
        for (const PersonEntry& p : ThePersonList().Entries())
            m_nameBox->AddEntry(p.name);
    }
    // The first entry added to an empty combo box becomes the current one. Clear the selection
    // before setting the text, because a change of index rewrites the edit text.
    m_nameBox->setCurrentIndex(-1);
    m_nameBox->setEditText(QString::fromStdString(m_name));
    if (ImageComboBox* role = RoleBox()) {
        role->AddItem(LoadText(kTextDirector), kSymbolDirector, 0);
        role->AddItem(LoadText(kTextActor), kSymbolActor, 1);
        // Index 0 stands for the director and 1 for the actor; OnCommand and OnOK map the
        // selection back by the same order. A role other than kRoleActor shows as director.
        role->SetCurSel(m_role == kRoleActor ? 1 : 0);
    }
    if (auto* box = dynamic_cast<CheckBox*>(Item(kFavourite)))
        box->SetCheck(m_favourite ? 1 : 0);
    m_picture = ReplacePlaceholder<ImageView>(this, kPicture);
    m_picture->background = panelBackground.isValid() ? panelBackground : QColor(255, 255, 255);
    ShowRolePicture();
    m_nameBox->setFocus();
    if (QLineEdit* edit = m_nameBox->lineEdit())
        edit->selectAll();
}

void PersonDialog::ShowRolePicture()
{
    m_pictureSymbol = m_role == kRoleActor ? kSymbolActor : kSymbolDirector;
    if (m_picture)
        m_picture->SetPicture(
            StripIcons(Palette().bigIconStrip.isNull() ? LoadPicture("148") : Palette().bigIconStrip, 32)
                .Icon(m_pictureSymbol));
}

bool PersonDialog::OnCommand(int id, unsigned code, QWidget* control)
{
    if (id == kRole) {
        if (ImageComboBox* role = RoleBox())
            m_role = role->GetCurSel() == 1 ? kRoleActor : kRoleDirector;
        ShowRolePicture();
        return true;
    }
    return TemplateDialog::OnCommand(id, code, control);
}

void PersonDialog::OnOK()
{
    const std::string name = CleanTypedText(m_nameBox ? m_nameBox->Text() : std::string());
    if (ImageComboBox* role = RoleBox())
        m_role = role->GetCurSel() == 1 ? kRoleActor : kRoleDirector;
    if (auto* box = dynamic_cast<CheckBox*>(Item(kFavourite)))
        m_favourite = box->GetCheck() == 1;
    // An empty name keeps the dialog open. The role and the flag are already in the members by
    // then, which has no effect on the person, since EditPerson copies them only after IDOK.
    if (name.empty()) {
        if (m_nameBox)
            m_nameBox->setFocus();
        return;
    }
    m_name = name;
    EndDialog(IDOK);
}

bool EditPerson(Person& person, QWidget* parent)
{
    // An id of 0 marks a new person.
    PersonDialog dialog(person.name, person.role, person.favourite, person.id != 0, parent);
    if (dialog.DoModal() != IDOK)
        return false;
    person.name = dialog.Name();
    person.role = dialog.Role();
    person.favourite = dialog.Favourite();
    return true;
}
