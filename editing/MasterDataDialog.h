#pragma once

#include "toolkit/TemplateDialog.h"

class MasterDataEntry;
class MarkupList;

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
