#pragma once

#include "toolkit/TemplateDialog.h"

#include <string>

// The person search dialog of the persons page: a name or part of one. Every change of
// the field is written to text at once, so that cancelling keeps what was typed; "OK" is
// enabled while the text is not empty.
class PersonSearchDialog : public TemplateDialog
{
public:
    static constexpr int kTemplate = 175;
    static constexpr int kText = 1048;

    PersonSearchDialog(std::string& text, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;

private:
    void UpdateOk();

    std::string& m_text;
};

// Shows the person search dialog on the text; true on OK.
bool SearchPersonsDialog(std::string& text, QWidget* parent);
