#pragma once

#include "options/LanguageOptions.h"
#include "toolkit/TemplateDialog.h"

#include <vector>

class QComboBox;

// "Sprache und Optionen": interface language, date format, online film database and
// age-rating scale. OK keeps the choice in Chosen(); the caller stores it.
class LanguageOptionsDialog : public TemplateDialog
{
public:
    static constexpr int kTemplate = 192;
    static constexpr int kLanguage = 1167;
    static constexpr int kDateFormat = 1168;
    static constexpr int kDatabase = 1169;
    static constexpr int kRatingSystem = 1030;
    static constexpr int kRestartHint = 1170;

    LanguageOptionsDialog(LanguageOptions current, std::vector<int> languages, QWidget* parent = nullptr);

    const LanguageOptions& Chosen() const { return m_chosen; }
    QComboBox* Combo(int id) const;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void TakeValues();
    void UpdateHint();

    LanguageOptions m_current;
    LanguageOptions m_chosen;
    std::vector<int> m_languages;
};

// Shows the dialog with the current values; on OK stores them and, when the language
// changed, says that it takes effect at the next start. True on OK.
bool EditLanguageOptions(QWidget* parent);
