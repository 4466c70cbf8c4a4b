#pragma once

#include "options/LanguageOptions.h"
#include "toolkit/TemplateDialog.h"

#include <functional>
#include <string>
#include <vector>

class QComboBox;

// "Sprache und Optionen": interface language, date format, online film database, age-rating
// scale and the TMDb key (a per-user secret, shown hidden). OK keeps the choice in Chosen()
// and ChosenKey(); the caller stores them. The link tests the key typed.
class LanguageOptionsDialog : public TemplateDialog
{
public:
    static constexpr int kTemplate = 192;
    static constexpr int kLanguage = 1167;
    static constexpr int kDateFormat = 1168;
    static constexpr int kDatabase = 1169;
    static constexpr int kRatingSystem = 1030;
    static constexpr int kRestartHint = 1170;
    static constexpr int kTmdbKey = 1171;
    static constexpr int kTestKey = 1172;

    LanguageOptionsDialog(LanguageOptions current, std::vector<int> languages, QWidget* parent = nullptr);

    const LanguageOptions& Chosen() const { return m_chosen; }
    const std::string& ChosenKey() const { return m_key; }
    // Tests a key and says the outcome; replaceable for tests.
    static std::function<bool(const std::string& key, std::string* error)> testKey;
    QComboBox* Combo(int id) const;

protected:
    void OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;

private:
    void TakeValues();
    void UpdateHint();

    LanguageOptions m_current;
    LanguageOptions m_chosen;
    std::vector<int> m_languages;
    std::string m_key;
};

// Shows the dialog with the current values; on OK stores them and, when the language
// changed, says that it takes effect at the next start. True on OK.
bool EditLanguageOptions(QWidget* parent);
