/*
 * Provides two dialogs that act on a selection of films: one asks for a borrower, the other for
 * values to set on all of them. Both follow the same path: an Ask function folds the films into
 * one values object, the dialog starts from what they have in common, and the result is copied to
 * the caller only on OK. Neither dialog changes the films. In the multi-edit dialog a box without
 * a selected entry stands for differing values, so reading it back must give the same mark it
 * started from.
 */
#include "editing/LendingDialogs.h"

#include "catalogue/FilmTexts.h"
#include "catalogue/Film.h"
#include "catalogue/FilmEdit.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/Settings.h"
#include "editing/DialogParts.h"
#include "platform/MarkupText.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "toolkit/ImageControls.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/Palette.h"
#include "toolkit/SmallControls.h"

#include <QLineEdit>

namespace {

constexpr int kTextOneStar = 135;
constexpr int kTextStars = 136;
constexpr int kTextNoBorrower = 246;
constexpr int kTextLendSeveral = 247;
constexpr int kTextSelected = 250;
constexpr int kTextLentOn = 61134;
constexpr int kImageStar = 43;
constexpr int kImageNoStar = 42;

// Counts UTF-8 characters, not bytes, since a title with accented letters would otherwise pass the
// heading limit too early. Bytes of the form 10xxxxxx continue a character and are skipped: "ü" is
// C3 BC and counts once.
size_t CharacterCount(const std::string& text)
{
    size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

// The combo's value, or the mixed value while it shows no entry.
long SelectedValue(const ImageComboBox* combo, long mixed)
{
    // A missing box is treated like one without a selection, so its value comes back as mixed. The
    // caller chooses the mark: kMixed for the ratings, 0 for the ids.
    if (!combo || combo->GetCurSel() < 0)
        return mixed;
    return static_cast<long>(static_cast<intptr_t>(combo->ItemData(combo->GetCurSel())));
}

} // namespace

// --- lending ------------------------------------------------------------------

LendDialog::LendDialog(LendingValues values, std::vector<std::string> borrowers, QWidget* parent)
    : TemplateDialog(kTemplate, parent), m_values(std::move(values)), m_borrowers(std::move(borrowers))
{
}

void LendDialog::OnInitDialog()
{
    // One film gives its title, several give a text with their number. The unescaped heading is
    // kept because its length decides the font below.
    const std::string heading =
        m_values.filmCount == 1 ? m_values.title : FormatText(kTextLendSeveral, m_values.filmCount);
    // The title is data; the count text is an interface text without markup.
    const std::string shown = m_values.filmCount == 1 ? EscapeMarkup(heading) : heading;
    SetItemText(kHeading, (CharacterCount(heading) > kLongHeading ? "<b>" : "<h1><b>") + shown);

    m_borrowerBox = ReplacePlaceholder<CompletingComboBox>(this, kBorrower);
    m_borrowerBox->setInsertPolicy(QComboBox::NoInsert);
    m_borrowerBox->setFocusPolicy(Qt::StrongFocus);
    for (const std::string& name : m_borrowers)
        m_borrowerBox->AddEntry(name);
    // Adding the first entry to an empty Qt combo box selects it, so the selection is cleared
    // here. The text has to be set afterwards, as clearing the selection also empties the edit
    // field.
    m_borrowerBox->setCurrentIndex(-1);
    m_borrowerBox->setEditText(QString::fromStdString(m_values.commonBorrower));
    m_cover = ReplacePlaceholder<ImageView>(this, kCover);
    m_cover->background = panelBackground.isValid() ? panelBackground : QColor(255, 255, 255);
    // SetPicture runs only when the first two tests pass, and its result decides whether the cover
    // is visible.
    const bool cover = m_values.filmCount == 1 && !m_values.coverFile.empty() &&
                       m_cover->SetPicture(CoverPath(m_values.coverFile));
    m_cover->setVisible(cover);
    if (!cover) {
        // Without a picture the fields take its place.
        for (int id : {kBorrowerLabel, kBorrower, kDate}) {
            if (QWidget* w = Item(id)) {
                // The field keeps its right edge and grows to the left as far as the hidden cover
                // began, so the space is filled without overlapping what lies to the right.
                QRect r = w->geometry();
                r.setLeft(m_cover->x());
                w->setGeometry(r);
            }
        }
    }

    SetItemText(kDate, FormatText(kTextLentOn, Today().FormatDate()));
    m_borrowerBox->setFocus();
    // The common borrower is preselected, so it can be accepted with OK or overwritten by typing.
    if (QLineEdit* edit = m_borrowerBox->lineEdit())
        edit->selectAll();
}

// Closes the dialog only with a name that is not empty after cleaning; otherwise it shows a
// message and returns the focus to the box.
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

// The borrower argument keeps its value when there are no films or the dialog is cancelled.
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

// --- multi-edit ---------------------------------------------------------------

MultiEditDialog::MultiEditDialog(MultiEditValues values, QWidget* parent)
    : TemplateDialog(kTemplate, parent), m_values(values)
{
}

// Gives null when the control is missing or of another type; the callers test for it or pass it to
// SelectedValue, which accepts null.
ImageComboBox* MultiEditDialog::Combo(int id) const
{
    return dynamic_cast<ImageComboBox*>(Item(id));
}

// Offers the entries of one kind, each with its id as data. A selected id of 0 means the films
// have no common entry, and the box then starts without a selection.
void MultiEditDialog::FillMasterCombo(int id, int kind, uint32_t selected)
{
    ImageComboBox* combo = Combo(id);
    if (!combo)
        return;
    combo->clear();
    combo->SetImageStrip(SmallSymbolStrip(kind), 16);
    for (const MasterDataItem& e : TheGroupList().Entries())
        if (e.kind == kind)
            combo->AddItem(EscapeMarkup(e.displayName), e.symbol, e.id);
    combo->SetCurSel(selected ? combo->FindItemData(selected) : -1);
}

// Fills each box and selects the value the films share. The entries must be in place before
// SetCurSel, because the selection is looked up by item data.
void MultiEditDialog::OnInitDialog()
{
    SetItemText(kHeading, FormatPrintf("<h1><red>%s", {FormatText(kTextSelected, m_values.filmCount)}));
    if (ImageComboBox* combo = Combo(kAgeRating)) {
        combo->clear();
        combo->SetImageStrip(LoadPicture("165"), 16);
        // Code 0 is offered under every rating system. The picture index is the code plus 1, so
        // code 0 uses picture 1 and code 7 picture 8.
        combo->AddItem(AgeRatingText(0), 1, 0);
        // The current language determines the rating system by way of the settings, and only that
        // system's range of codes is listed.
        const auto [first, last] = AgeRatingCodesOfSystem(Settings().AgeRatingSystem(CurrentLanguage()));
        for (int code = first; code <= last; ++code)
            combo->AddItem(AgeRatingText(code), code + 1, static_cast<uintptr_t>(code));
        // A common code of another rating system is offered too, so that it is shown.
        const int common = m_values.ageRating;
        // Code 0 is already in the list, and the upper bound keeps out codes beyond the known
        // ones. The lookup prevents a second entry for a code within the range.
        if (common > 0 && common < kAgeRatingCodeCount && combo->FindItemData(static_cast<uintptr_t>(common)) < 0)
            combo->AddItem(AgeRatingText(common), common + 1, static_cast<uintptr_t>(common));
        // A negative common value marks differing ratings and clears the selection.
        combo->SetCurSel(common >= 0 ? combo->FindItemData(static_cast<uintptr_t>(common)) : -1);
    }
    FillMasterCombo(kLocation, kKindLocation, m_values.locationId);
    FillMasterCombo(kOwner, kKindOwner, m_values.ownerId);
    FillMasterCombo(kMedium, kKindMedium, m_values.mediumId);
    if (ImageComboBox* rating = Combo(kRating)) {
        rating->clear();
        rating->SetImageStrip(LoadPicture("149"), 16);
        // No stars is a value of its own with its own picture, distinct from a box without a
        // selection. One star takes a separate singular text; 0 and 2 to 5 use the text with a
        // number.
        for (int stars = 0; stars <= 5; ++stars)
            rating->AddItem(stars == 1 ? LoadText(kTextOneStar) : FormatText(kTextStars, stars),
                            stars == 0 ? kImageNoStar : kImageStar, static_cast<uintptr_t>(stars));
        rating->SetCurSel(m_values.rating >= 0 ? rating->FindItemData(static_cast<uintptr_t>(m_values.rating)) : -1);
    }
}

// Reads back all five boxes without checking them. Boxes left without a selection return their
// mixed mark: kMixed for the two ratings, where 0 is a real value, and 0 for the three ids.
void MultiEditDialog::OnOK()
{
    m_values.ageRating = static_cast<int>(SelectedValue(Combo(kAgeRating), MultiEditValues::kMixed));
    m_values.locationId = static_cast<uint32_t>(SelectedValue(Combo(kLocation), 0));
    m_values.ownerId = static_cast<uint32_t>(SelectedValue(Combo(kOwner), 0));
    m_values.mediumId = static_cast<uint32_t>(SelectedValue(Combo(kMedium), 0));
    m_values.rating = static_cast<int>(SelectedValue(Combo(kRating), MultiEditValues::kMixed));
    EndDialog(IDOK);
}

// Returns false without a dialog when no films are given. On OK the caller's values are replaced
// as a whole, including the fields that are still mixed.
bool AskMultiEdit(const std::vector<Film>& films, QWidget* parent, MultiEditValues& values)
{
    if (films.empty())
        return false;
    MultiEditValues start;
    for (const Film& film : films)
        start.AddFilm(film);
    MultiEditDialog dialog(start, parent);
    if (dialog.DoModal() != IDOK)
        return false;
    values = dialog.Values();
    return true;
}
