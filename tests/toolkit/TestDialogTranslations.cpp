#include "platform/gui/DialogTemplate.h"
#include "texts/Language.h"

#include "support/CaptionWords.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Dialogs that only the toolkit's own tests and screenshots open; users never see them.
bool IsToolkitFixture(int id)
{
    return id >= 39990 && id <= 39993;
}

// Every text of every dialog template has a Dutch, English and French form in the shipped
// language file (captions are looked up whole, markup included), so that no dialog shows
// German text in another language.
TEST(DialogTranslations, EveryDialogHasCaptionsInEveryLanguage)
{
    ASSERT_TRUE(LoadLanguageFile(std::string(FLIMO_SOURCE_DIR) + "/resources/lang_flm3.ini", ""));
    const LanguageTable& table = TheLanguageTable();
    int dialogs = 0;
    int checked = 0;
    const std::filesystem::path folder = std::string(FLIMO_SOURCE_DIR) + "/resources/dialogs";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() != ".dlg")
            continue;
        const int id = std::stoi(path.stem().string());
        if (IsToolkitFixture(id))
            continue;
        ++dialogs;
        std::ifstream file(path);
        ASSERT_TRUE(file.good()) << path;
        std::stringstream text;
        text << file.rdbuf();
        const auto dialog = DialogTemplate::Parse(text.str());
        ASSERT_TRUE(dialog) << path;
        std::vector<std::string> captions{dialog->caption};
        for (const ControlTemplate& control : dialog->controls)
            captions.push_back(control.caption);
        for (const std::string& caption : captions) {
            if (!HasWords(caption) || caption == "OK")
                continue;
            ++checked;
            const int k = table.Find(caption);
            for (int language : {kDutch, kEnglish, kFrench})
                EXPECT_TRUE(k >= 0 && !table.Entry(language, k).empty())
                    << id << " language " << language << ": " << caption;
        }
    }
    EXPECT_GT(dialogs, 0);
    EXPECT_GT(checked, 0);
}

} // namespace
