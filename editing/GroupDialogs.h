#pragma once

#include "toolkit/TemplateDialog.h"

#include <QImage>
#include <string>

class MasterDataEntry;
class ImageView;
class TabBar;
class MarkupList;

// The symbol choice: one row per picture of a strip; OK gives the chosen index.
class ChooseSymbolDialog : public TemplateDialog
{
public:
    static constexpr int kTemplate = 24638;
    static constexpr int kList = 49223;

    ChooseSymbolDialog(const QImage& strip, int symbol, QWidget* parent = nullptr);
    int Symbol() const { return m_symbol; }
    MarkupList* List() const;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    QImage m_strip;
    int m_symbol;
};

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

// The master data dialog: the entries of one kind per tab; every add, edit and delete is
// stored at once. The tab shown is kept for the run of the program.
class MasterDataDialog : public TemplateDialog
{
public:
    static constexpr int kTemplate = 162;
    static constexpr int kTabs = 1005;
    static constexpr int kHeading = 1010;
    static constexpr int kList = 1006;
    static constexpr int kAdd = 1059;
    static constexpr int kEdit = 1060;
    static constexpr int kDelete = 1061;

    explicit MasterDataDialog(QWidget* parent = nullptr);
    MarkupList* List() const;
    void SelectKind(int kind);
    int Kind() const;

    void Add();
    void Edit();
    void Delete();

    // The tab shown last in this run.
    static int& RememberedKind();

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;
    bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void UpdateButtons();
    void SetRow(int row, const MasterDataEntry& group);
};
