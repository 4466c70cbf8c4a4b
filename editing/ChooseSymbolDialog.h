#pragma once

#include "toolkit/TemplateDialog.h"

#include <QImage>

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
