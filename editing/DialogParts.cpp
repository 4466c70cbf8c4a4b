/*
 * Gives the editing dialogs their common steps: swapping template placeholders for real controls,
 * reading typed text, loading symbol strips and deleting master data. Deletion runs from the
 * selected rows through a question that counts the films concerned to the catalogue change, and
 * only then to the rows of the list.
 */
#include "editing/DialogParts.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/FilmEdit.h"
#include "catalogue/ui/StoreWrite.h"
#include "catalogue/MasterDataEntry.h"
#include "platform/gui/StandardControls.h"
#include "toolkit/Palette.h"
#include "toolkit/PaletteList.h"
#include "texts/Texts.h"
#include "toolkit/MarkupList.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/TemplateDialog.h"

#include <algorithm>

// The old control gives up its id before the replacement takes it: deleteLater leaves it alive for
// a while, and two controls would otherwise answer to the same id. Without a placeholder the
// replacement keeps its own geometry.
QWidget* TakePlaceholder(TemplateDialog* dialog, int id, QWidget* replacement)
{
    QWidget* old = dialog->Item(id);
    if (old) {
        replacement->setGeometry(old->geometry());
        SetControlId(old, 0);
        old->hide();
        old->deleteLater();
    }
    SetControlId(replacement, id);
    replacement->show();
    return replacement;
}

std::string TypedText(const TemplateDialog* dialog, int id)
{
    return CleanTypedText(dialog->ItemText(id));
}

void SetListStrips(MarkupList* list, const QImage& small16, const QImage& big32)
{
    if (auto* list5 = dynamic_cast<PaletteList*>(list))
        list5->SetIconStrips(small16, big32);
    else
        list->SetImageStrip(small16, 16);
}

QImage SmallSymbolStrip(int kind)
{
    return LoadPicture(kind == kKindLanguage ? QStringLiteral("150") : QStringLiteral("149"));
}

QImage BigSymbolStrip(int kind)
{
    return LoadPicture(kind == kKindLanguage ? QStringLiteral("151") : QStringLiteral("148"));
}

void ShowControls(TemplateDialog* dialog, std::initializer_list<int> ids, bool show)
{
    for (int id : ids)
        if (QWidget* w = dialog->Item(id))
            w->setVisible(show);
}

bool AskDeleteGroupEntries(const std::vector<uint32_t>& ids, uint32_t exceptFilm)
{
    std::vector<uint32_t> naming;
    const IdList list(ids.begin(), ids.end());
    // FilmsNaming fills naming with the films that use the entries, and its size chooses the
    // wording and fills the number. The read goes through ChangeCatalogue so that a failure is
    // shown, and no question follows it.
    if (!ChangeCatalogue([&](std::string* error) { return FilmsNaming(list, exceptFilm, naming, error); }))
        return false;
    const bool one = ids.size() == 1;
    const std::string question =
        naming.empty() ? LoadText(one ? kTextDeleteOneEntry : kTextDeleteSeveralEntries)
                       : FormatText(one ? kTextDeleteOneUsedEntry : kTextDeleteSeveralUsedEntries,
                                    static_cast<int>(naming.size()));
    // Cancel is the default button of this style, so a plain Enter deletes nothing.
    return UniMessageBox(question, kOkCancelQuestion) == IDOK;
}

bool DeleteSelectedGroupEntries(MarkupList* list)
{
    std::vector<int> rows = list->SelectedItems();
    if (rows.empty())
        return false;
    // From the last row up, so that the row numbers stay right while rows go.
    std::sort(rows.rbegin(), rows.rend());
    std::vector<uint32_t> ids;
    for (int row : rows)
        ids.push_back(list->ItemData(row));
    if (!AskDeleteGroupEntries(ids, 0))
        return false;
    IdList deleted;
    ChangeCatalogue([&](std::string* error) {
        return DeleteGroupEntries(IdList(ids.begin(), ids.end()), 0, &deleted, error);
    });
    // Only rows whose id is listed in deleted go. With rows 2 and 5 selected, 5 is removed first
    // and 2 still names the same entry. The result is true once the question was confirmed,
    // whatever the change returned.
    for (int row : rows)
        if (std::find(deleted.begin(), deleted.end(), list->ItemData(row)) != deleted.end())
            list->DeleteItem(row);
    return true;
}
