/*
 * Lists the 32-pixel pictures of a strip and hands back the index of the chosen one. OnInitDialog
 * fills the list and preselects the caller's symbol; OnOK replaces that symbol, so it stays
 * unchanged until a choice is confirmed.
 */
#include "editing/ChooseSymbolDialog.h"

#include "editing/DialogParts.h"
#include "texts/Texts.h"
#include "toolkit/MarkupList.h"
#include "toolkit/MessageBoxDialog.h"

namespace {

constexpr int kTextSymbolRow = 29076;
constexpr int kTextChooseSymbol = 29077;

} // namespace

ChooseSymbolDialog::ChooseSymbolDialog(const QImage& strip, int symbol, QWidget* parent)
    : TemplateDialog(kTemplate, parent), m_strip(strip), m_symbol(symbol)
{
}

MarkupList* ChooseSymbolDialog::List() const
{
    return dynamic_cast<MarkupList*>(Item(kList));
}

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
    // A strip 96 pixels wide gives 3 rows; a null or narrower one still gives one.
    const int count = m_strip.isNull() ? 1 : std::max(1, m_strip.width() / 32);
    list->SetRedraw(false);
    // Row, item data and picture share the index i, so OnOK can take the row as symbol; labels
    // count from 1.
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

void ChooseSymbolDialog::OnOK()
{
    const int row = List() ? List()->FirstSelected() : -1;
    // Without a selection the dialog stays open.
    if (row < 0) {
        UniMessageBoxId(kTextChooseSymbol, kInformation);
        return;
    }
    m_symbol = row;
    EndDialog(IDOK);
}
