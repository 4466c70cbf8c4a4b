/*
 * Collects one set of values to apply to several films. AskMultiEdit folds the films into a
 * MultiEditValues with AddFilm, and the dialog preselects its combos from the result. A field
 * without a common value leaves its combo empty, and OnOK turns an empty combo back into the
 * field's mixed value. The caller's values are written after OK alone; with no films or after a
 * cancel they stay as they were.
 */
#include "editing/MultiEditDialog.h"

#include "catalogue/Film.h"
#include "catalogue/FilmTexts.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Settings.h"
#include "editing/DialogParts.h"
#include "platform/MarkupText.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "toolkit/ImageComboBox.h"
#include "toolkit/Palette.h"

namespace {

constexpr int kTextStars = 136;
constexpr int kTextSelected = 250;
constexpr int kImageStar = 43;
constexpr int kImageNoStar = 42;

// The combo's value, or the mixed value while it shows no entry.
long SelectedValue(const ImageComboBox* combo, long mixed)
{
    if (!combo || combo->GetCurSel() < 0)
        return mixed;
    // Where long has 32 bits a large id may turn negative here; the cast to uint32_t in OnOK
    // restores it.
    return static_cast<long>(static_cast<intptr_t>(combo->ItemData(combo->GetCurSel())));
}

} // namespace

MultiEditDialog::MultiEditDialog(MultiEditValues values, QWidget* parent)
    : TemplateDialog(kTemplate, parent), m_values(values)
{
}

ImageComboBox* MultiEditDialog::Combo(int id) const
{
    return dynamic_cast<ImageComboBox*>(Item(id));
}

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
    // Id 0 stands for no common entry, matching the 0 that OnOK stores for a combo without
    // selection.
    combo->SetCurSel(selected ? combo->FindItemData(selected) : -1);
}

void MultiEditDialog::OnInitDialog()
{
    SetItemText(kHeading, FormatPrintf("<h1><red>%s", {FormatCount(kTextSelected, m_values.filmCount)}));
    if (ImageComboBox* combo = Combo(kAgeRating)) {
        combo->clear();
        combo->SetImageStrip(LoadPicture("165"), 16);
        // The picture index is the code plus one: code 0 has picture 1, code 3 picture 4. The item
        // data holds the code itself, which OnOK reads back.
        combo->AddItem(AgeRatingText(0), 1, 0);
        const auto [first, last] = AgeRatingCodesOfSystem(Settings().AgeRatingSystem(CurrentLanguage()));
        for (int code = first; code <= last; ++code)
            combo->AddItem(AgeRatingText(code), code + 1, static_cast<uintptr_t>(code));
        // A common code of another rating system is offered too, so that it is shown.
        const int common = m_values.ageRating;
        // Code 0 was added above, so the test starts past it. If the system's codes run from 1 to
        // 5 and the films share a valid 8, that 8 is appended with picture 9; without it the combo
        // would be empty and OK would return the mixed value.
        if (common > 0 && common < kAgeRatingCodeCount &&
            combo->FindItemData(static_cast<uintptr_t>(common)) < 0)
            combo->AddItem(AgeRatingText(common), common + 1, static_cast<uintptr_t>(common));
        combo->SetCurSel(common >= 0 ? combo->FindItemData(static_cast<uintptr_t>(common)) : -1);
    }
    FillMasterCombo(kLocation, kKindLocation, m_values.locationId);
    FillMasterCombo(kOwner, kKindOwner, m_values.ownerId);
    FillMasterCombo(kMedium, kKindMedium, m_values.mediumId);
    if (ImageComboBox* rating = Combo(kRating)) {
        rating->clear();
        rating->SetImageStrip(LoadPicture("149"), 16);
        for (int stars = 0; stars <= 5; ++stars)
            rating->AddItem(FormatCount(kTextStars, stars),
                            stars == 0 ? kImageNoStar : kImageStar, static_cast<uintptr_t>(stars));
        rating->SetCurSel(m_values.rating >= 0 ? rating->FindItemData(static_cast<uintptr_t>(m_values.rating))
                                               : -1);
    }
}

void MultiEditDialog::OnOK()
{
    // The two ratings need kMixed because 0 is a real choice for them; the three ids can use 0
    // itself.
    m_values.ageRating = static_cast<int>(SelectedValue(Combo(kAgeRating), MultiEditValues::kMixed));
    m_values.locationId = static_cast<uint32_t>(SelectedValue(Combo(kLocation), 0));
    m_values.ownerId = static_cast<uint32_t>(SelectedValue(Combo(kOwner), 0));
    m_values.mediumId = static_cast<uint32_t>(SelectedValue(Combo(kMedium), 0));
    m_values.rating = static_cast<int>(SelectedValue(Combo(kRating), MultiEditValues::kMixed));
    EndDialog(IDOK);
}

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
