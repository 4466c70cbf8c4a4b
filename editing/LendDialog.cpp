/*
 * Asks for the borrower of one or more films. AskLending condenses the films into one
 * LendingValues, shows LendDialog with the stored borrowers as suggestions and hands back the
 * accepted name; it does not record the loan itself. A single film is shown with its title and, if
 * it loads, its cover, while several are shown as a count.
 */
#include "editing/LendDialog.h"

#include "catalogue/Film.h"
#include "catalogue/FilmEdit.h"
#include "catalogue/Folders.h"
#include "editing/DialogParts.h"
#include "platform/MarkupText.h"
#include "texts/Texts.h"
#include "toolkit/CompletingComboBox.h"
#include "toolkit/ImageView.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/Palette.h"

#include <QLineEdit>

namespace {

constexpr int kTextNoBorrower = 246;
constexpr int kTextLendSeveral = 247;
constexpr int kTextLentOn = 61134;

// Counts UTF-8 characters by skipping continuation bytes, which have the form 10xxxxxx. An "é" is
// stored as C3 A9: C3 counts, A9 does not, so the result is 1.
size_t CharacterCount(const std::string& text)
{
    size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

} // namespace

LendDialog::LendDialog(LendingValues values, std::vector<std::string> borrowers, QWidget* parent)
    : TemplateDialog(kTemplate, parent), m_values(std::move(values)), m_borrowers(std::move(borrowers))
{
}

void LendDialog::OnInitDialog()
{
    const std::string heading =
        m_values.filmCount == 1 ? m_values.title : FormatText(kTextLendSeveral, m_values.filmCount);
    // The title is data; the count text is an interface text without markup.
    const std::string shown = m_values.filmCount == 1 ? EscapeMarkup(heading) : heading;
    // The length is taken before escaping, so added markup does not count. A heading of 30
    // characters still gets the large font, one of 31 does not.
    SetItemText(kHeading, (CharacterCount(heading) > kLongHeading ? "<b>" : "<h1><b>") + shown);

    m_borrowerBox = ReplacePlaceholder<CompletingComboBox>(this, kBorrower);
    m_borrowerBox->setInsertPolicy(QComboBox::NoInsert);
    m_borrowerBox->setFocusPolicy(Qt::StrongFocus);
    for (const std::string& name : m_borrowers)
        m_borrowerBox->AddEntry(name);
    // Qt selects the first entry added to an empty combo box. The selection is cleared before the
    // common borrower is set as text, so no stored name appears by itself.
    m_borrowerBox->setCurrentIndex(-1);
    m_borrowerBox->setEditText(QString::fromStdString(m_values.commonBorrower));
    m_cover = ReplacePlaceholder<ImageView>(this, kCover);
    m_cover->background = panelBackground.isValid() ? panelBackground : QColor(255, 255, 255);
    // The order of the tests matters: the picture is loaded only for a single film that names a
    // cover file, and a failed load counts as no cover.
    const bool cover = m_values.filmCount == 1 && !m_values.coverFile.empty() &&
                       m_cover->SetPicture(CoverPath(m_values.coverFile));
    m_cover->setVisible(cover);
    if (!cover) {
        // Without a picture the fields take its place.
        for (int id : {kBorrowerLabel, kBorrower, kDate}) {
            if (QWidget* w = Item(id)) {
                QRect r = w->geometry();
                // setLeft moves the left edge and keeps the right one, so the field widens: from x
                // 100 and width 200 to x 10 and width 290.
                r.setLeft(m_cover->x());
                w->setGeometry(r);
            }
        }
    }

    SetItemText(kDate, FormatText(kTextLentOn, Today().FormatDate()));
    // Focus and selection let the first key typed replace the suggested name.
    m_borrowerBox->setFocus();
    if (QLineEdit* edit = m_borrowerBox->lineEdit())
        edit->selectAll();
}

// The name is cleaned before the empty test. An empty result keeps the dialog open and leaves
// m_borrower unset.
void LendDialog::OnOK()
{
    const std::string name = CleanTypedText(m_borrowerBox ? m_borrowerBox->Text() : std::string());
    if (name.empty()) {
        UniMessageBoxId(kTextNoBorrower, kInformation);
        if (m_borrowerBox)
            m_borrowerBox->setFocus();
        return;
    }
    m_borrower = name;
    EndDialog(IDOK);
}

// Returns false for an empty selection without showing anything. The borrower argument is written
// only on OK.
bool AskLending(const std::vector<Film>& films, QWidget* parent, std::string& borrower)
{
    if (films.empty())
        return false;
    LendingValues values;
    for (const Film& film : films)
        values.AddFilm(film);
    LendDialog dialog(values, StoredBorrowers(), parent);
    if (dialog.DoModal() != IDOK)
        return false;
    borrower = dialog.Borrower();
    return true;
}
