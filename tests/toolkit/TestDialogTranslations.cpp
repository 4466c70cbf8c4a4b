#include "platform/gui/DialogTemplate.h"
#include "texts/Language.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Whether a caption has anything to translate: letters outside its markup tags.
bool HasWords(const std::string& caption)
{
    bool inTag = false;
    for (const char c : caption) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag && std::isalpha(static_cast<unsigned char>(c)))
            return true;
    }
    return false;
}

// Every text of the options page and of the dialogs its items open has a French form in the
// shipped language file (captions are looked up whole, markup included), so that these
// dialogs show no German text in French.
TEST(DialogTranslations, OptionDialogsHaveFrenchCaptions)
{
    ASSERT_TRUE(LoadLanguageFile(std::string(FLIMO_SOURCE_DIR) + "/resources/lang_flm3.ini", ""));
    const LanguageTable& table = TheLanguageTable();
    int checked = 0;
    // Options page, backup, colours, view options, youth protection, password, language
    // and options, title import, takeover and the search for the previous version.
    for (const int id : {133, 161, 167, 177, 188, 191, 192, 39970, 39971, 39972}) {
        const std::filesystem::path path =
            std::string(FLIMO_SOURCE_DIR) + "/resources/dialogs/" + std::to_string(id) + ".dlg";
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
            EXPECT_TRUE(k >= 0 && !table.Entry(kFrench, k).empty()) << id << ": " << caption;
        }
    }
    EXPECT_GT(checked, 0);
}

} // namespace
