#include "texts/Menu.h"

#include "texts/Language.h"

namespace {

void TranslateItems(std::vector<MenuItem>& items, int language)
{
    for (MenuItem& item : items) {
        if (item.separator)
            continue;
        // A popup has no command id, but its title ("&Datei", "&Ansicht") is as much part
        // of the menu bar as its entries; leaving it German would mix languages there.
        const bool popup = !item.children.empty();
        if (item.command != 0 || popup)
            item.text = Translate(item.text, language);
        if (popup)
            TranslateItems(item.children, language);
    }
}

} // namespace

void TranslateMenu(std::vector<MenuItem>& menu)
{
    const int language = CurrentLanguage();
    if (language == kGerman || !TheLanguageTable().IsLoaded())
        return;
    TranslateItems(menu, language);
}
