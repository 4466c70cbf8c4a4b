// flimo3: the program. Until the main window exists, it runs the start-up steps that
// exist and reports what it did.
#include "catalogue/CatalogueStart.h"
#include "catalogue/Folders.h"
#include "catalogue/Stammdaten.h"
#include "platform/Profile.h"
#include "store/Date.h"
#include "store/VarBase.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "toolkit/MessageBox.h"
#include "toolkit/Palette.h"

#include <QApplication>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

std::string CurrentDirectory()
{
    char buf[4096];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Flimo3"));
    QApplication::setOrganizationName(QStringLiteral("lindenkontor"));
    ApplyStartupPalette();
    // Every message from here on, the store's file errors among them, is a message box.
    InstallMessageBox();

    std::string commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += std::string(i > 1 ? " " : "") + argv[i];
    std::transform(commandLine.begin(), commandLine.end(), commandLine.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    // Interface language and date format; this program offers German and French.
    SetLanguageAvailable(kDutch, false);
    SetLanguageAvailable(kFrench, true);
    SetLanguageAvailable(kEnglish, false);
    SetDateFormatHook(SetDateFormat);
    LoadLanguage("lang_flm3.ini", ProgramFolder());
    std::cout << "language " << CurrentLanguage() << " (" << LanguageCode() << "), date format "
              << GetDateFormat() << '\n';

    // A later version finds this installation through the profile value "Path".
    if (GetAppProfileString(kProfileSection, "Path", "").empty()) {
        WriteAppProfileString(kProfileSection, "Path", CurrentDirectory());
        std::cout << "profile: Path = " << CurrentDirectory() << '\n';
    }

    if (commandLine.find("/version") != std::string::npos) {
        const std::string version = LoadText(100);
        std::ofstream(ProgramPath("version.htm"), std::ios::trunc) << version;
        std::cout << FormatPrintf("Version %s", {version}) << std::endl;
        return 0;
    }

    for (const std::string& folder : EnsureFolders())
        std::cout << "created folder " << folder << '\n';

    TheStore().SetPath(DataPath("flimo3.vdt"));
    std::cout << "store: " << TheStore().GetPath() << " (" << TheStore().GetBlockCount() << " blocks)\n";

    CStammdaten settings;
    std::cout << "settings: " << settings.FilePath() << ", computer section [" << settings.ComputerSection()
              << "]\n";
    std::cout << "  ColorSet " << settings.ColorSet() << ", FontSize " << settings.FontSize() << ", LastChild "
              << settings.LastChild() << ", ShowHelp " << settings.ShowHelp() << ", FarbeFragen "
              << settings.FarbeFragen() << '\n';
    const CatalogueStartResult start = PrepareCatalogue();
    if (start.firstStart)
        std::cout << "first start: the built-in master data was created\n";
    std::cout << "master data: " << start.groupCount << " entries, persons: " << start.personCount << '\n';
    std::cout << "the main window is not built yet\n";
    return 0;
}
