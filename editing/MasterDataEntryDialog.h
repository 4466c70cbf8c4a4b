#pragma once

#include "toolkit/TemplateDialog.h"

#include <functional>
#include <QImage>
#include <string>

class MasterDataEntry;
class ImageView;

// The entry dialog of EditGroup: name and symbol of one master-data entry.
class MasterDataEntryDialog : public TemplateDialog
{
public:
    static constexpr int kTemplate = 156;
    static constexpr int kName = 1064;
    static constexpr int kPicture = 1062;
    static constexpr int kChooseSymbol = 1063;
    static constexpr int kRemoveSymbol = 1028;

    MasterDataEntryDialog(std::string name, int symbol, int kind, bool isNew, QWidget* parent = nullptr);
    const std::string& Name() const { return m_name; }
    int Symbol() const { return m_symbol; }
    ImageView* Picture() const { return m_picture; }

    // Replaceable for tests: the symbol choice (strip, current symbol) -> chosen index, or
    // -2 when cancelled.
    static std::function<int(QWidget* parent, const QImage& strip, int symbol)> chooseSymbol;

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;
    void OnOK() override;

private:
    void ShowSymbol();

    std::string m_name;
    int m_symbol;
    int m_kind;
    bool m_new;
    ImageView* m_picture = nullptr;
};

// Shows the entry dialog for the entity; on OK writes the typed name (only when it differs
// from the display name shown) and the symbol back. The caller stores the entity.
bool EditGroup(MasterDataEntry& group, QWidget* parent);
