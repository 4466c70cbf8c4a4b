/*
 * Lists the catalogue's master data one kind at a time and lets the user add, edit and delete
 * entries. SelectKind is the centre: it remembers the kind, then rebuilds the list from
 * TheGroupList with the entry id as each row's data. Add and Edit pass an entry through EditGroup
 * and ChangeCatalogue and touch the list only when both succeed. The remembered kind is shared by
 * all instances, since it is static.
 */
#include "editing/MasterDataDialog.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/ui/StoreWrite.h"
#include "editing/DialogParts.h"
#include "editing/MasterDataEntryDialog.h"
#include "platform/MarkupText.h"
#include "texts/Texts.h"
#include "toolkit/MarkupList.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/TabBar.h"

#include <algorithm>

namespace {

constexpr int kTextColumnName = 180;

} // namespace

// The reference lets SelectKind write the value that Kind and the next opening of the dialog read.
int& MasterDataDialog::RememberedKind()
{
    static int kind = 0;
    return kind;
}

MasterDataDialog::MasterDataDialog(QWidget* parent) : TemplateDialog(kTemplate, parent) {}

MarkupList* MasterDataDialog::List() const
{
    return dynamic_cast<MarkupList*>(Item(kList));
}

int MasterDataDialog::Kind() const
{
    return RememberedKind();
}

// A double click in the list sends the same command as the Edit button, so both end in Edit.
void MasterDataDialog::OnInitDialog()
{
    if (MarkupList* list = List())
        list->doubleClickCommand = kEdit;
    SelectKind(RememberedKind());
}

void MasterDataDialog::SelectKind(int kind)
{
    // Out-of-range kinds are moved to the nearest valid one before being stored, so Kind gives Add
    // a usable value.
    kind = std::clamp(kind, 0, kGroupKindCount - 1);
    RememberedKind() = kind;
    if (auto* tabs = dynamic_cast<TabBar*>(Item(kTabs)))
        tabs->SetCurSel(kind);
    SetItemText(kHeading, "<h1><b>" + LoadText(kGroupHeadingTextBase + kind));
    MarkupList* list = List();
    if (!list)
        return;
    // Each kind has its own strips, and a symbol index is meaningful only with those of its kind.
    SetListStrips(list, SmallSymbolStrip(kind), BigSymbolStrip(kind));
    // Redrawing is off while the rows are replaced and sorted, and has to be switched on again
    // before the columns are fitted.
    list->SetRedraw(false);
    list->DeleteAllItems();
    list->SetColumnCount(0);
    list->InsertColumn(0, LoadText(kTextColumnName));
    list->SetDesignWidths({200}, 0);
    for (const MasterDataItem& e : TheGroupList().Entries())
        if (e.kind == kind)
            list->AddItem(EscapeMarkup(e.displayName), e.id, e.symbol);
    list->SortByColumn(0);
    list->SetRedraw(true);
    list->FitColumns();
    UpdateButtons();
}

// Edit and Delete need a selection. This runs after a refill, an added row, a deletion and each
// selection message.
void MasterDataDialog::UpdateButtons()
{
    const bool selected = List() && List()->SelectedCount() > 0;
    if (QWidget* w = Item(kEdit))
        w->setEnabled(selected);
    if (QWidget* w = Item(kDelete))
        w->setEnabled(selected);
}

// Expects an existing list and a valid row, which Edit has made sure of.
void MasterDataDialog::SetRow(int row, const MasterDataEntry& group)
{
    MarkupList* list = List();
    list->SetItemText(row, 0, EscapeMarkup(group.GetDisplayName()));
    list->SetItemImage(row, group.symbol);
}

void MasterDataDialog::Add()
{
    MasterDataEntry group;
    group.kind = Kind();
    if (!EditGroup(group, this))
        return;
    // The row is added only after a successful insert, since it takes group.id as the key for
    // later edits and deletions.
    if (!ChangeCatalogue([&group](std::string* error) { return InsertGroupEntry(group, error); }))
        return;
    MarkupList* list = List();
    const int row = list->AddItem(EscapeMarkup(group.GetDisplayName()), group.id, group.symbol);
    list->EnsureVisible(row);
    list->SelectOnly(row);
    UpdateButtons();
}

void MasterDataDialog::Edit()
{
    MarkupList* list = List();
    // With several rows selected, only the first is edited.
    const int row = list ? list->FirstSelected() : -1;
    if (row < 0)
        return;
    MasterDataEntry group;
    if (!LoadGroupEntry(list->ItemData(row), group))
        return;
    if (!EditGroup(group, this))
        return;
    if (!ChangeCatalogue([&group](std::string* error) { return SaveGroupEntry(group, error); }))
        return;
    SetRow(row, group);
}

// The shared helper deletes the selected entries; the buttons are updated only when it returns
// true.
void MasterDataDialog::Delete()
{
    if (MarkupList* list = List(); list && DeleteSelectedGroupEntries(list))
        UpdateButtons();
}

bool MasterDataDialog::OnCommand(int id, unsigned code, QWidget* control)
{
    switch (id) {
    case kTabs:
        if (auto* tabs = dynamic_cast<TabBar*>(Item(kTabs)))
            SelectKind(tabs->GetCurSel());
        return true;
    case kAdd:
        Add();
        return true;
    case kEdit:
        Edit();
        return true;
    case kDelete:
        Delete();
        return true;
    default:
        return TemplateDialog::OnCommand(id, code, control);
    }
}

bool MasterDataDialog::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Only messages from this list are taken; all others go on to the base class.
    if (message == kMsgListSelection && lParam == kList) {
        UpdateButtons();
        return true;
    }
    return TemplateDialog::OnMessage(message, wParam, lParam, result);
}
