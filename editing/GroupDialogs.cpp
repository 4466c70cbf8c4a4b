/*
 * Runs three nested dialogs over the catalogue's master data: a list of entries by kind, a form
 * for one entry's name and symbol, and a picker for the symbol. Adding and editing go from the
 * list through EditGroup, which changes the MasterDataEntry in memory only; ChangeCatalogue then
 * stores it, and the list row is touched last, so a cancelled form or a failed write leaves the
 * list as it was. A symbol is an index into the picture strip of the entry's kind, with -1 for
 * none. The current kind lives in one static that outlasts the dialog.
 */
#include "editing/GroupDialogs.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/ui/StoreWrite.h"
#include "editing/DialogParts.h"
#include "platform/gui/StandardControls.h"
#include "platform/MarkupText.h"
#include "texts/Texts.h"
#include "toolkit/ImageControls.h"
#include "toolkit/MarkupList.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/TabBar.h"

#include <QLineEdit>

namespace {
constexpr int kTextSymbolRow = 29076;
constexpr int kTextChooseSymbol = 29077;
constexpr int kTextNameMissing = 159;
constexpr int kTextDeleteOne = 161;
constexpr int kTextDeleteSeveral = 160;
constexpr int kTextColumnName = 180;
constexpr int kTextNewGenre = 149; // new / edit text pairs of the five kinds follow
} // namespace

// --- symbol choice -------------------------------------------------------------

ChooseSymbolDialog::ChooseSymbolDialog(const QImage& strip, int symbol, QWidget* parent)
    : TemplateDialog(kTemplate, parent), m_strip(strip), m_symbol(symbol)
{
}

MarkupList* ChooseSymbolDialog::List() const
{
    return dynamic_cast<MarkupList*>(Item(kList));
}

// Fills the list so that the row number equals the picture index. OnOK returns the row itself as
// the symbol, so the rows must not be sorted or filtered.
void ChooseSymbolDialog::OnInitDialog()
{
    MarkupList* list = List();
    if (!list)
        return;
    list->SetSingleSelection(true);
    list->InsertColumn(0, "");
    list->SetDesignWidths({200}, 0);
    list->SetImageStrip(m_strip, 32);
    list->ApplyRowHeightRule();
    // Pictures are 32 pixels wide: a strip of 320 pixels gives 10 rows. A null strip, or one
    // narrower than a picture, still gives one row.
    const int count = m_strip.isNull() ? 1 : std::max(1, m_strip.width() / 32);
    list->SetRedraw(false);
    // The row text counts from 1 while the data and the picture index count from 0, so the row for
    // symbol 4 has the number 5 in its text.
    for (int i = 0; i < count; ++i)
        list->AddItem(FormatText(kTextSymbolRow, i + 1), static_cast<uint32_t>(i), i);
    list->SetRedraw(true);
    list->FitColumns();
    // A symbol outside the strip, such as -1 for none, leaves the list without a selection; OK
    // then asks for one.
    if (m_symbol >= 0 && m_symbol < count) {
        list->SelectOnly(m_symbol);
        list->EnsureVisible(m_symbol);
    }
    list->setFocus();
}

// Without a selected row the dialog stays open, and m_symbol keeps the value given to the
// constructor.
void ChooseSymbolDialog::OnOK()
{
    const int row = List() ? List()->FirstSelected() : -1;
    if (row < 0) {
        UniMessageBoxId(kTextChooseSymbol, kInformation);
        return;
    }
    m_symbol = row;
    EndDialog(IDOK);
}

// --- entry dialog ----------------------------------------------------------------

std::function<int(QWidget*, const QImage&, int)> MasterDataEntryDialog::chooseSymbol;

MasterDataEntryDialog::MasterDataEntryDialog(std::string name, int symbol, int kind, bool isNew, QWidget* parent)
    : TemplateDialog(kTemplate, parent), m_name(std::move(name)), m_symbol(symbol), m_kind(kind), m_new(isNew)
{
}

void MasterDataEntryDialog::OnInitDialog()
{
    const int kind = std::clamp(m_kind, 0, kGroupKindCount - 1);
    // The texts lie in pairs by kind, the one for a new entry first: editing an entry of kind 2
    // takes text 149 + 2 * 2 + 1 = 154. The clamp above keeps the number within these pairs.
    SetItemText(1010, "<h1><b>" + LoadText(kTextNewGenre + 2 * kind + (m_new ? 0 : 1)));
    SetItemText(kName, m_name);
    // The view must exist before ShowSymbol runs, which does nothing while m_picture is null.
    m_picture = ReplacePlaceholder<ImageView>(this, kPicture);
    m_picture->background = panelBackground.isValid() ? panelBackground : QColor(255, 255, 255);
    ShowSymbol();
    if (QWidget* remove = Item(kRemoveSymbol))
        remove->setEnabled(true);
    if (QWidget* name = Item(kName)) {
        name->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(name))
            edit->selectAll();
    }
}

// Shows the picture for m_symbol, or an empty view when the symbol is negative or the strip yields
// no icon for it. It has to be called after each change of m_symbol.
void MasterDataEntryDialog::ShowSymbol()
{
    if (!m_picture)
        return;
    const QImage strip = BigSymbolStrip(m_kind);
    StripIcons icons(strip, 32);
    if (m_symbol >= 0 && !icons.Icon(m_symbol).isNull())
        m_picture->SetPicture(icons.Icon(m_symbol));
    else
        m_picture->Clear();
}

// Both buttons change m_symbol and the preview only. EditGroup reads the symbol after OK, so
// cancelling the form drops these changes.
bool MasterDataEntryDialog::OnCommand(int id, unsigned code, QWidget* control)
{
    if (id == kChooseSymbol && code == BN_CLICKED) {
        const QImage strip = BigSymbolStrip(m_kind);
        // Starts as -2, so a cancelled picker fails the test below and the symbol stays. The value
        // -1 passes that test and means no symbol.
        int chosen = -2;
        if (chooseSymbol) {
            chosen = chooseSymbol(this, strip, m_symbol);
        } else {
            ChooseSymbolDialog dialog(strip, m_symbol, this);
            if (dialog.DoModal() == IDOK)
                chosen = dialog.Symbol();
        }
        if (chosen >= -1) {
            m_symbol = chosen;
            ShowSymbol();
            if (QWidget* remove = Item(kRemoveSymbol))
                remove->setEnabled(true);
        }
        return true;
    }
    if (id == kRemoveSymbol && code == BN_CLICKED) {
        m_symbol = -1;
        ShowSymbol();
        if (QWidget* remove = Item(kRemoveSymbol))
            remove->setEnabled(false);
        return true;
    }
    return TemplateDialog::OnCommand(id, code, control);
}

// An empty name keeps the form open and puts the focus back in the field. m_name is replaced only
// when the form is accepted.
void MasterDataEntryDialog::OnOK()
{
    const std::string name = TypedText(this, kName);
    if (name.empty()) {
        UniMessageBoxId(kTextNameMissing, kInformation);
        if (QWidget* field = Item(kName))
            field->setFocus();
        return;
    }
    m_name = name;
    EndDialog(IDOK);
}

// Returns false on cancel with the entity untouched. An id of 0 marks an entry that is not stored
// yet and selects the heading for a new one.
bool EditGroup(MasterDataEntry& group, QWidget* parent)
{
    const std::string shown = group.GetDisplayName();
    MasterDataEntryDialog dialog(shown, group.symbol, group.kind, group.id == 0, parent);
    if (dialog.DoModal() != IDOK)
        return false;
    if (dialog.Name() != shown)
        group.name = dialog.Name();
    group.symbol = dialog.Symbol();
    return true;
}

// --- master data dialog -------------------------------------------------------------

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

void MasterDataDialog::OnInitDialog()
{
    if (MarkupList* list = List())
        list->doubleClickCommand = kEdit;
    SelectKind(RememberedKind());
}

// Switches tab, heading and list to one kind. It serves the first display as well as each tab
// change, so it rebuilds the list completely every time.
void MasterDataDialog::SelectKind(int kind)
{
    // A kind below 0 becomes 0 and one past the end becomes the last, which keeps the remembered
    // value and the text number below in range.
    kind = std::clamp(kind, 0, kGroupKindCount - 1);
    RememberedKind() = kind;
    if (auto* tabs = dynamic_cast<TabBar*>(Item(kTabs)))
        tabs->SetCurSel(kind);
    SetItemText(kHeading, "<h1><b>" + LoadText(kGroupHeadingTextBase + kind));
    MarkupList* list = List();
    if (!list)
        return;
    // The symbols of the entries index the strips of their own kind, so the strips have to change
    // together with the rows.
    SetListStrips(list, SmallSymbolStrip(kind), BigSymbolStrip(kind));
    list->SetRedraw(false);
    list->DeleteAllItems();
    // Removing the old column first keeps repeated tab changes from adding a further name column
    // each time.
    list->SetColumnCount(0);
    list->InsertColumn(0, LoadText(kTextColumnName));
    list->SetDesignWidths({200}, 0);
    // The list draws markup, so names are escaped. The row's data holds the entry id, by which
    // Edit and Delete find the entry again, whatever the sort order.
    for (const MasterDataItem& e : TheGroupList().Entries())
        if (e.kind == kind)
            list->AddItem(EscapeMarkup(e.displayName), e.id, e.symbol);
    list->SortByColumn(0);
    list->SetRedraw(true);
    list->FitColumns();
    // Refilling drops the earlier selection, so the buttons have to follow it.
    UpdateButtons();
}

void MasterDataDialog::UpdateButtons()
{
    const bool selected = List() && List()->SelectedCount() > 0;
    if (QWidget* w = Item(kEdit))
        w->setEnabled(selected);
    if (QWidget* w = Item(kDelete))
        w->setEnabled(selected);
}

// The list must exist and the row be valid; Edit has checked both before it calls this.
void MasterDataDialog::SetRow(int row, const MasterDataEntry& group)
{
    MarkupList* list = List();
    list->SetItemText(row, 0, EscapeMarkup(group.GetDisplayName()));
    list->SetItemImage(row, group.symbol);
}

// Stores first and adds the row afterwards, because the row carries group.id and must stand for a
// stored entry.
void MasterDataDialog::Add()
{
    MasterDataEntry group;
    group.kind = Kind();
    if (!EditGroup(group, this))
        return;
    if (!ChangeCatalogue([&group](std::string* error) { return InsertGroupEntry(group, error); }))
        return;
    MarkupList* list = List();
    const int row = list->AddItem(EscapeMarkup(group.GetDisplayName()), group.id, group.symbol);
    list->EnsureVisible(row);
    list->SelectOnly(row);
    UpdateButtons();
}

// Works on the first selected row only, even if several are selected. The row is rewritten in
// place and the list is not sorted again.
void MasterDataDialog::Edit()
{
    MarkupList* list = List();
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

void MasterDataDialog::Delete()
{
    MarkupList* list = List();
    if (!list)
        return;
    std::vector<int> rows = list->SelectedItems();
    if (rows.empty())
        return;
    if (UniMessageBoxId(rows.size() == 1 ? kTextDeleteOne : kTextDeleteSeveral, kOkCancelQuestion) != IDOK)
        return;
    // From the last row up, so that the row numbers stay right while rows go.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows) {
        const uint32_t id = list->ItemData(row);
        // A failed delete keeps its row, and the loop goes on with the remaining entries. The id
        // was read above, while the row still existed.
        if (!ChangeCatalogue([id](std::string* error) { return DeleteGroupEntry(id, error); }))
            continue;
        list->DeleteItem(row);
    }
    UpdateButtons();
}

bool MasterDataDialog::OnCommand(int id, unsigned code, QWidget* control)
{
    switch (id) {
    // The tab control has already changed its selection, so the new kind is read from it.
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
    // Selection changes arrive as a message carrying the list's control id, not as a command; this
    // keeps Edit and Delete enabled only while something is selected.
    if (message == kMsgListSelection && lParam == kList) {
        UpdateButtons();
        return true;
    }
    return TemplateDialog::OnMessage(message, wParam, lParam, result);
}
