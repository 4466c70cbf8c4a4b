#include "editing/GroupDialogs.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/Groups.h"
#include "catalogue/ui/StoreWrite.h"
#include "editing/DialogParts.h"
#include "platform/gui/StandardControls.h"
#include "platform/MarkupText.h"
#include "texts/Texts.h"
#include "toolkit/ImageControls.h"
#include "toolkit/ListCtrl3.h"
#include "toolkit/MessageBox.h"
#include "toolkit/TabCtrl.h"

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

CUniSymbolWaehlenDlg::CUniSymbolWaehlenDlg(const QImage& strip, int symbol, QWidget* parent)
    : CNewDialog(kTemplate, parent), m_strip(strip), m_symbol(symbol)
{
}

CNewListCtrl3* CUniSymbolWaehlenDlg::List() const
{
    return dynamic_cast<CNewListCtrl3*>(Item(kList));
}

void CUniSymbolWaehlenDlg::OnInitDialog()
{
    CNewListCtrl3* list = List();
    if (!list)
        return;
    list->SetSingleSelection(true);
    list->InsertColumn(0, "");
    list->SetDesignWidths({200}, 0);
    list->SetImageStrip(m_strip, 32);
    list->ApplyRowHeightRule();
    const int count = m_strip.isNull() ? 1 : std::max(1, m_strip.width() / 32);
    list->SetRedraw(false);
    for (int i = 0; i < count; ++i)
        list->AddItem(FormatText(kTextSymbolRow, i + 1), static_cast<uint32_t>(i), i);
    list->SetRedraw(true);
    list->FitColumns();
    if (m_symbol >= 0 && m_symbol < count) {
        list->SelectOnly(m_symbol);
        list->EnsureVisible(m_symbol);
    }
    list->setFocus();
}

void CUniSymbolWaehlenDlg::OnOK()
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

std::function<int(QWidget*, const QImage&, int)> CGruppeEditDlg::chooseSymbol;

CGruppeEditDlg::CGruppeEditDlg(std::string name, int symbol, int kind, bool isNew, QWidget* parent)
    : CNewDialog(kTemplate, parent), m_name(std::move(name)), m_symbol(symbol), m_kind(kind), m_new(isNew)
{
}

void CGruppeEditDlg::OnInitDialog()
{
    const int kind = std::clamp(m_kind, 0, kGroupKindCount - 1);
    SetItemText(1010, "<h1><b>" + LoadText(kTextNewGenre + 2 * kind + (m_new ? 0 : 1)));
    SetItemText(kName, m_name);
    m_picture = ReplacePlaceholder<CImageControl>(this, kPicture);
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

void CGruppeEditDlg::ShowSymbol()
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

bool CGruppeEditDlg::OnCommand(int id, unsigned code, QWidget* control)
{
    if (id == kChooseSymbol && code == BN_CLICKED) {
        const QImage strip = BigSymbolStrip(m_kind);
        int chosen = -2;
        if (chooseSymbol) {
            chosen = chooseSymbol(this, strip, m_symbol);
        } else {
            CUniSymbolWaehlenDlg dialog(strip, m_symbol, this);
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
    return CNewDialog::OnCommand(id, code, control);
}

void CGruppeEditDlg::OnOK()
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

bool EditGroup(CGruppen& group, QWidget* parent)
{
    const std::string shown = group.GetDisplayName();
    CGruppeEditDlg dialog(shown, group.symbol, group.kind, group.id == 0, parent);
    if (dialog.DoModal() != IDOK)
        return false;
    if (dialog.Name() != shown)
        group.name = dialog.Name();
    group.symbol = dialog.Symbol();
    return true;
}

// --- master data dialog -------------------------------------------------------------

int& CGruppenDlg::RememberedKind()
{
    static int kind = 0;
    return kind;
}

CGruppenDlg::CGruppenDlg(QWidget* parent) : CNewDialog(kTemplate, parent) {}

CNewListCtrl3* CGruppenDlg::List() const
{
    return dynamic_cast<CNewListCtrl3*>(Item(kList));
}

int CGruppenDlg::Kind() const
{
    return RememberedKind();
}

void CGruppenDlg::OnInitDialog()
{
    if (CNewListCtrl3* list = List())
        list->doubleClickCommand = kEdit;
    SelectKind(RememberedKind());
}

void CGruppenDlg::SelectKind(int kind)
{
    kind = std::clamp(kind, 0, kGroupKindCount - 1);
    RememberedKind() = kind;
    if (auto* tabs = dynamic_cast<CMyTabCtrl*>(Item(kTabs)))
        tabs->SetCurSel(kind);
    SetItemText(kHeading, "<h1><b>" + LoadText(kGroupHeadingTextBase + kind));
    CNewListCtrl3* list = List();
    if (!list)
        return;
    SetListStrips(list, SmallSymbolStrip(kind), BigSymbolStrip(kind));
    list->SetRedraw(false);
    list->DeleteAllItems();
    list->SetColumnCount(0);
    list->InsertColumn(0, LoadText(kTextColumnName));
    list->SetDesignWidths({200}, 0);
    for (const GroupEntry& e : TheGroupList().Entries())
        if (e.kind == kind)
            list->AddItem(EscapeMarkup(e.displayName), e.id, e.symbol);
    list->SortByColumn(0);
    list->SetRedraw(true);
    list->FitColumns();
    UpdateButtons();
}

void CGruppenDlg::UpdateButtons()
{
    const bool selected = List() && List()->SelectedCount() > 0;
    if (QWidget* w = Item(kEdit))
        w->setEnabled(selected);
    if (QWidget* w = Item(kDelete))
        w->setEnabled(selected);
}

void CGruppenDlg::SetRow(int row, const CGruppen& group)
{
    CNewListCtrl3* list = List();
    list->SetItemText(row, 0, EscapeMarkup(group.GetDisplayName()));
    list->SetItemImage(row, group.symbol);
}

void CGruppenDlg::Add()
{
    CGruppen group;
    group.kind = Kind();
    if (!EditGroup(group, this))
        return;
    if (!ChangeCatalogue([&group](std::string* error) { return InsertGroupEntry(group, error); }))
        return;
    CNewListCtrl3* list = List();
    const int row = list->AddItem(EscapeMarkup(group.GetDisplayName()), group.id, group.symbol);
    list->EnsureVisible(row);
    list->SelectOnly(row);
    UpdateButtons();
}

void CGruppenDlg::Edit()
{
    CNewListCtrl3* list = List();
    const int row = list ? list->FirstSelected() : -1;
    if (row < 0)
        return;
    CGruppen group;
    if (!LoadGroupEntry(list->ItemData(row), group))
        return;
    if (!EditGroup(group, this))
        return;
    if (!ChangeCatalogue([&group](std::string* error) { return SaveGroupEntry(group, error); }))
        return;
    SetRow(row, group);
}

void CGruppenDlg::Delete()
{
    CNewListCtrl3* list = List();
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
        if (!ChangeCatalogue([id](std::string* error) { return DeleteGroupEntry(id, error); }))
            continue;
        list->DeleteItem(row);
    }
    UpdateButtons();
}

bool CGruppenDlg::OnCommand(int id, unsigned code, QWidget* control)
{
    switch (id) {
    case kTabs:
        if (auto* tabs = dynamic_cast<CMyTabCtrl*>(Item(kTabs)))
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
        return CNewDialog::OnCommand(id, code, control);
    }
}

bool CGruppenDlg::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == kMsgListSelection && lParam == kList) {
        UpdateButtons();
        return true;
    }
    return CNewDialog::OnMessage(message, wParam, lParam, result);
}
