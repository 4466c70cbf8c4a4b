/*
 * Composes the window title from the program name, a translated page name and the last part of the
 * program folder's path.
 */
#include "shell/WindowTitle.h"

#include "shell/ViewState.h"
#include "texts/Language.h"

#include <array>
#include <QString>

std::string PageName(int page)
{
    // The order must follow the values of Page, which serve as index.
    static constexpr std::array<const char*, kPageCount> kNames = {
        "Optionen", "Filmliste", "Galerie", "Filmdetails", "Druckvorschau", "Statistik", "Personen", "Handbuch"};
    if (page < 0 || page >= kPageCount)
        return {};
    return Translate(kNames[static_cast<size_t>(page)], CurrentLanguage());
}

std::string WindowTitle(const std::string& programName, const std::string& pageName,
                        const std::string& programFolder)
{
    static const std::string kDash = " \u2013 ";
    std::string title = programName;
    if (!pageName.empty())
        title += kDash + pageName;
    std::string folder = programFolder;
    // Otherwise "/srv/demo/" would give an empty name instead of "demo".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // Without a slash, npos + 1 is 0 and the whole text is the name.
    const std::string name = folder.substr(folder.find_last_of('/') + 1);
    if (!name.empty() && QString::fromStdString(name).compare(QStringLiteral("Flimo3"), Qt::CaseInsensitive) != 0)
        title += kDash + name;
    return title;
}
