/*
 * Lets the user edit the name and symbol of one master-data entry in a modal dialog. EditGroup
 * copies the entry's values into the dialog, where edits stay in its members until OK; then they
 * are written back to the entry. The symbol is an index into the big symbol strip of the entry's
 * kind, with -1 for none, and each change of it is redrawn through ShowSymbol.
 */
#include "editing/MasterDataEntryDialog.h"

#include "catalogue/MasterDataEntry.h"
#include "editing/ChooseSymbolDialog.h"
#include "editing/DialogParts.h"
#include "texts/Texts.h"
#include "toolkit/ImageView.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/StripIcons.h"

#include <QLineEdit>

namespace {

constexpr int kTextNameMissing = 159;
constexpr int kTextNewGenre = 149; // new / edit text pairs of the five kinds follow

} // namespace

std::function<int(QWidget*, const QImage&, int)> MasterDataEntryDialog::chooseSymbol;

MasterDataEntryDialog::MasterDataEntryDialog(std::string name, int symbol, int kind, bool isNew,
                                             QWidget* parent)
    : TemplateDialog(kTemplate, parent), m_name(std::move(name)), m_symbol(symbol), m_kind(kind), m_new(isNew)
{
}

void MasterDataEntryDialog::OnInitDialog()
{
    // The heading texts lie in pairs, new before edit: kind 0 takes 149 or 150, and editing kind 2
    // gives 149 + 4 + 1 = 154. The clamp keeps an unknown kind within the pairs.
    const int kind = std::clamp(m_kind, 0, kGroupKindCount - 1);
    SetItemText(1010, "<h1><b>" + LoadText(kTextNewGenre + 2 * kind + (m_new ? 0 : 1)));
    SetItemText(kName, m_name);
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

void MasterDataEntryDialog::ShowSymbol()
{
    if (!m_picture)
        return;
    const QImage strip = BigSymbolStrip(m_kind);
    StripIcons icons(strip, 32);
    // An index for which the strip has no icon is shown like no symbol, while m_symbol keeps its
    // value.
    if (m_symbol >= 0 && !icons.Icon(m_symbol).isNull())
        m_picture->SetPicture(icons.Icon(m_symbol));
    else
        m_picture->Clear();
}

bool MasterDataEntryDialog::OnCommand(int id, unsigned code, QWidget* control)
{
    if (id == kChooseSymbol && code == BN_CLICKED) {
        const QImage strip = BigSymbolStrip(m_kind);
        // -2 marks a cancelled choice because -1 is a valid answer meaning no symbol; the test
        // below therefore accepts -1 and up.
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

bool EditGroup(MasterDataEntry& group, QWidget* parent)
{
    const std::string shown = group.GetDisplayName();
    MasterDataEntryDialog dialog(shown, group.symbol, group.kind, group.id == 0, parent);
    if (dialog.DoModal() != IDOK)
        return false;
    // An unchanged name is not written, so group.name keeps its stored text where the display name
    // differs from it.
    if (dialog.Name() != shown)
        group.name = dialog.Name();
    group.symbol = dialog.Symbol();
    return true;
}
