/*
 * Asks for a title or a person and turns the answer into a film search. Opening the dialog fills
 * the controls from the search passed in; either find button reads both halves back, checks its
 * own and closes with IDOK. Keyboard focus decides which half is active, and with it which button
 * Enter presses. A find with an empty field shows a message and leaves the dialog open.
 */
#include "editing/FilmSearchDialog.h"

#include "catalogue/FilmEdit.h"
#include "catalogue/PersonList.h"
#include "editing/DialogParts.h"
#include "platform/gui/StandardControls.h"
#include "texts/Texts.h"
#include "toolkit/CheckBox.h"
#include "toolkit/CompletingComboBox.h"
#include "toolkit/MessageBoxDialog.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kTextNoTitle = 169;
constexpr int kTextNoPerson = 170;
constexpr int kTextFindFilm = 208;
constexpr int kTextFindPerson = 209;

} // namespace

FilmSearchDialog::FilmSearchDialog(FilmSearch& search, const PersonList& persons, QWidget* parent)
    : TemplateDialog(kTemplate, parent), m_search(search), m_persons(persons)
{
    ClearOtherCriteria(m_search);
}

void FilmSearchDialog::OnInitDialog()
{
    m_personBox = ReplacePlaceholder<CompletingComboBox>(this, kPerson);
    m_personBox->setFocusPolicy(Qt::StrongFocus);
    // Without this, Enter in the editable box would add the typed text to the list as if it were a
    // person.
    m_personBox->setInsertPolicy(QComboBox::NoInsert);
    // Every person in list order, equal names included.
    for (const PersonEntry& p : m_persons.Entries())
        m_personBox->addItem(QString::fromStdString(p.name));
    // Qt selects the first item added to an empty box, so the selection is cleared. This must come
    // before setEditText, because clearing the selection also empties the edit field.
    m_personBox->setCurrentIndex(-1);
    m_personBox->setEditText(QString::fromStdString(m_search.personText));
    SetItemText(kTitle, m_search.titleText);
    if (auto* box = dynamic_cast<CheckBox*>(Item(kInDescription)))
        box->SetCheck(m_search.inDescription ? 1 : 0);

    if (QWidget* title = Item(kTitle))
        title->installEventFilter(this);
    // Focus may be reported by the box or by its inner edit field, so both are watched.
    m_personBox->installEventFilter(this);
    if (QLineEdit* edit = m_personBox->lineEdit())
        edit->installEventFilter(this);
    SetPersonSide(false);
    if (QWidget* title = Item(kTitle))
        title->setFocus();
}

bool FilmSearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == Item(kTitle))
            SetPersonSide(false);
        else if (m_personBox && (watched == m_personBox || watched == m_personBox->lineEdit()))
            SetPersonSide(true);
    }
    // The filter only observes focus; the event still goes on to its normal handling.
    return TemplateDialog::eventFilter(watched, event);
}

// Moves the default button to the active half. With active true, kFindPerson becomes default with
// a bold caption, while kFindFilm turns plain.
void FilmSearchDialog::SetPersonSide(bool active)
{
    m_personSide = active;
    auto setButton = [this](int id, int text, bool isDefault) {
        auto* button = qobject_cast<QPushButton*>(Item(id));
        if (!button)
            return;
        button->setDefault(isDefault);
        // Auto-default is switched along with default, since Qt otherwise makes an auto-default
        // button the default once it gains focus.
        button->setAutoDefault(isDefault);
        SetWindowText(button, FormatPrintf(isDefault ? "<b>%s" : "%s", {LoadText(text)}));
        button->update();
    };
    setButton(kFindFilm, kTextFindFilm, !active);
    setButton(kFindPerson, kTextFindPerson, active);
}

void FilmSearchDialog::ReadControls()
{
    m_search.titleText = TypedText(this, kTitle);
    m_search.personText = CleanTypedText(m_personBox ? m_personBox->Text() : std::string());
    // Any state other than 1 counts as off; if the check box is missing, the earlier value stays.
    if (auto* box = dynamic_cast<CheckBox*>(Item(kInDescription)))
        m_search.inDescription = box->GetCheck() == 1;
}

void FilmSearchDialog::FindFilm()
{
    ReadControls();
    if (m_search.titleText.empty()) {
        UniMessageBoxId(kTextNoTitle, kInformation);
        if (QWidget* title = Item(kTitle))
            title->setFocus();
        return;
    }
    // Both texts were read, so this flag records which button was used.
    m_search.byText = true;
    EndDialog(IDOK);
}

void FilmSearchDialog::FindPerson()
{
    ReadControls();
    if (m_search.personText.empty()) {
        UniMessageBoxId(kTextNoPerson, kInformation);
        if (m_personBox)
            m_personBox->setFocus();
        return;
    }
    m_search.byText = false;
    // The typed text is resolved to matching persons here, from the list the box was filled with.
    m_search.personSet = PersonsMatching(m_persons, m_search.personText);
    EndDialog(IDOK);
}

bool FilmSearchDialog::OnCommand(int id, unsigned code, QWidget* control)
{
    if (id == kFindFilm) {
        FindFilm();
        return true;
    }
    if (id == kFindPerson) {
        FindPerson();
        return true;
    }
    return TemplateDialog::OnCommand(id, code, control);
}

void FilmSearchDialog::OnOK()
{
    // Enter without a default button: the side that is active.
    if (m_personSide)
        FindPerson();
    else
        FindFilm();
}

bool SearchFilmsDialog(FilmSearch& search, QWidget* parent)
{
    FilmSearchDialog dialog(search, ThePersonList(), parent);
    return dialog.DoModal() == IDOK;
}
