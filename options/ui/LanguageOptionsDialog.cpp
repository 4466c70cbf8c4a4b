/*
 * Lets the user pick the language and related options in a modal dialog and stores them after OK.
 * EditLanguageOptions reads the stored options, runs the dialog and writes the result. The dialog
 * keeps the options it was opened with beside a working copy, and TakeValues refreshes that copy
 * and the key from the controls before the key test, the hint and OK use them. Each list entry
 * carries its option value as item data, so the values do not depend on list positions.
 */
#include "options/ui/LanguageOptionsDialog.h"

#include "catalogue/Folders.h"
#include "catalogue/ProgramFolderChoice.h"
#include "online/Tmdb.h"
#include "platform/Messages.h"
#include "options/ui/OptionsTexts.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "toolkit/MessageBoxDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

namespace {

constexpr int kLanguageNames = 29852;
// Texts 29500 to 29505 name the formats with the values 0 to 5, so the order of the texts fixes
// the value chosen.
constexpr int kDateFormatNames = 29500;
constexpr int kDateFormatCount = 6;
// The databases by source value: German, French, TMDb, Wikidata.
const std::vector<std::pair<int, int>> kDatabaseNames = {{5152, 0}, {5153, 1}, {61704, 2}, {61705, 3}};
constexpr int kTextKeyValid = 61703;
constexpr int kTextNotSaved = 290;
constexpr int kRatingSystemNames = 5168;
constexpr int kRatingSystemCount = 5;

// untranslated: the texts as written in the program (the languages' own names), not in
// the interface language.
void Fill(QComboBox* combo, const std::vector<std::pair<int, int>>& items, int selected, bool untranslated = false)
{
    if (!combo)
        return;
    combo->clear();
    for (const auto& [text, value] : items) {
        const std::vector<std::string> names = untranslated ? TextInAllLanguages(text) : std::vector<std::string>{};
        combo->addItem(QString::fromStdString(names.empty() ? LoadText(text) : names.front()), value);
    }
    // findData gives -1 for a value that is not offered, and the first entry is then selected. An
    // empty list stays without a selection, and Selected returns its fallback.
    const int index = combo->findData(selected);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

std::vector<std::pair<int, int>> Numbered(int firstText, int count)
{
    std::vector<std::pair<int, int>> items;
    for (int i = 0; i < count; ++i)
        items.emplace_back(firstText + i, i);
    return items;
}

int Selected(const QComboBox* combo, int fallback)
{
    return combo && combo->currentIndex() >= 0 ? combo->currentData().toInt() : fallback;
}

} // namespace

LanguageOptionsDialog::LanguageOptionsDialog(LanguageOptions current, std::vector<int> languages, QWidget* parent)
    : TemplateDialog(kTemplate, parent), m_current(current), m_chosen(current), m_languages(std::move(languages))
{
}

QComboBox* LanguageOptionsDialog::Combo(int id) const
{
    return qobject_cast<QComboBox*>(Item(id));
}

void LanguageOptionsDialog::OnInitDialog()
{
    std::vector<std::pair<int, int>> languages;
    for (int language : m_languages)
        languages.emplace_back(kLanguageNames + language, language);
    // Every language by its own name ("Deutsch", "Nederlands", "English", "Français"), so
    // that a user finds theirs whatever language the interface speaks now.
    Fill(Combo(kLanguage), languages, m_current.language, true);
    Fill(Combo(kDateFormat), Numbered(kDateFormatNames, kDateFormatCount), m_current.dateFormat);
    Fill(Combo(kDatabase), kDatabaseNames, m_current.database);
    // If the key field is missing, TakeValues leaves this value alone and the stored key counts as
    // unchanged.
    m_key = TmdbKey();
    if (auto* key = qobject_cast<QLineEdit*>(Item(kTmdbKey)))
        key->setText(QString::fromStdString(m_key));
    Fill(Combo(kRatingSystem), Numbered(kRatingSystemNames, kRatingSystemCount), m_current.ratingSystem);
    // Connected only after the lists are filled, since clearing and filling them changes the index
    // too.
    if (QComboBox* combo = Combo(kLanguage))
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { UpdateHint(); });
    UpdateHint();
}

void LanguageOptionsDialog::TakeValues()
{
    m_chosen.language = Selected(Combo(kLanguage), m_current.language);
    m_chosen.dateFormat = Selected(Combo(kDateFormat), m_current.dateFormat);
    m_chosen.database = Selected(Combo(kDatabase), m_current.database);
    m_chosen.ratingSystem = Selected(Combo(kRatingSystem), m_current.ratingSystem);
    // Blanks around a pasted key are dropped before it is tested, compared or stored.
    if (auto* key = qobject_cast<QLineEdit*>(Item(kTmdbKey)))
        m_key = key->text().trimmed().toStdString();
}

std::function<bool(const std::string&, std::string*)> LanguageOptionsDialog::testKey = TestTmdbKey;

bool LanguageOptionsDialog::OnCommand(int id, unsigned code, QWidget* control)
{
    if (id != kTestKey)
        return TemplateDialog::OnCommand(id, code, control);
    // Tests the key as typed now, which need not be the stored one.
    TakeValues();
    std::string error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool valid = testKey && testKey(m_key, &error);
    // Qt stacks override cursors, so each one set needs one restore, here before the message box
    // opens.
    QApplication::restoreOverrideCursor();
    if (valid)
        UniMessageBox(LoadText(kTextKeyValid), MB_ICONINFORMATION);
    else
        UniMessageBox(error, MB_ICONEXCLAMATION);
    return true;
}

void LanguageOptionsDialog::UpdateHint()
{
    TakeValues();
    SetItemText(kRestartHint, LoadText(kTextLanguageHint));
    // The choice is compared with CurrentLanguage, not with the stored m_current, so the hint can
    // show as soon as the dialog opens.
    if (QWidget* hint = Item(kRestartHint))
        hint->setVisible(m_chosen.language != CurrentLanguage());
}

void LanguageOptionsDialog::OnOK()
{
    TakeValues();
    EndDialog(IDOK);
}

bool EditLanguageOptions(QWidget* parent)
{
    LanguageOptionsDialog dialog(ReadLanguageOptions(), OfferedLanguages(kLanguageFileName, SharedFileFolder(kLanguageFileName)),
                          parent);
    if (!dialog.Create(parent) || dialog.DoModal() != IDOK)
        return false;
    // A key that cannot be written is reported, but the other options are still stored and the
    // result stays true.
    if (dialog.ChosenKey() != TmdbKey() && !WriteTmdbKey(dialog.ChosenKey()))
        UniMessageBoxId(kTextNotSaved, MB_ICONEXCLAMATION);
    if (StoreLanguageOptions(dialog.Chosen()))
        UniMessageBoxId(kTextLanguageAtNextStart, 0x40);
    return true;
}
