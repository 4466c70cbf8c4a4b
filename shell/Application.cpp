#include "shell/Application.h"

#include "catalogue/CatalogueStart.h"
#include "catalogue/Folders.h"
#include "catalogue/ProgramFolderChoice.h"
#include "catalogue/Settings.h"
#include "catalogue/ui/StoreWrite.h"
#include "options/LanguageOptions.h"
#include "platform/gui/QtTranslations.h"
#include "platform/Profile.h"
#include "platform/StringUtil.h"
#include "platform/Version.h"
#include "shell/ColourSets.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "shell/ProgramIcon.h"
#include "shell/MenuResource.h"
#include "shell/SidePanel.h"
#include "shell/StartupQuestions.h"
#include "shell/ViewState.h"
#include "platform/Date.h"
#include "store/BlockStore.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "toolkit/Accessibility.h"
#include "toolkit/OwnerDrawnList.h"
#include "toolkit/MessageBoxDialog.h"
#include "transfer/RestoreRecovery.h"
#include "toolkit/TemplateDialog.h"
#include "toolkit/Palette.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>

bool AsksForVersion(const std::string& commandLine)
{
    for (size_t i = 0; i < commandLine.size(); ++i)
        if (StartsWithNoCase(std::string_view(commandLine).substr(i), "/version"))
            return true;
    return false;
}

StartArguments ReadStartArguments(int argc, char** argv)
{
    StartArguments start;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--version")
            start.version = true;
        else if (arg == "--help" || arg == "-h")
            start.help = true;
        else if (arg == "--folder") {
            // An option in the place of the folder is not taken as its name.
            if (i + 1 >= argc || argv[i + 1][0] == 0 || argv[i + 1][0] == '-')
                start.error = "--folder needs a folder";
            else
                start.folder = argv[++i];
        }
    }
    return start;
}

void ConnectHelpPanelSetting()
{
    TemplateDialog::SetHelpShown(Settings().ShowHelp() != 0);
    // A settings file that cannot be written changes nothing in the running program.
    TemplateDialog::SetHelpShownKeeper([](bool shown) { Settings().WriteShowHelp(shown ? 1 : 0); });
}

int RunFlimo3(int argc, char** argv)
{
    // "/version" needs no window system: it writes the version file and ends.
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += std::string(i > 1 ? " " : "") + argv[i];
    if (AsksForVersion(commandLine)) {
        const std::string version = kProgramVersion;
        std::ofstream(ProgramPath("version.htm"), std::ios::trunc) << version;
        std::printf("%s\n", FormatPrintf("Version %s", {version}).c_str());
        return 0;
    }
    // So do --version and --help; the program folder is chosen before the window system starts.
    const StartArguments start = ReadStartArguments(argc, argv);
    if (start.version) {
        std::printf("flimo3 %s\n", kProgramVersion);
        return 0;
    }
    if (start.help) {
        std::printf("usage: flimo3 [--folder DIR]\n"
                    "       flimo3 --version | --help | /version\n"
                    "Without --folder the program folder is the current directory when it holds\n"
                    "daten/flimo3.vdt, else the profile's \"Path\" when that one does, else\n"
                    "$XDG_DATA_HOME/flimo3 (~/.local/share/flimo3), made at the first start.\n");
        return 0;
    }
    std::string folderError = start.error;
    if (!folderError.empty() || !EnterProgramFolder(start.folder, &folderError)) {
        std::fprintf(stderr, "flimo3: %s\n", folderError.c_str());
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Flimo3"));
    QApplication::setOrganizationName(QString::fromLatin1(kProfileCompany));
    // The desktop entry's name lets the desktop match the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ProgramAppId()));
    QApplication::setWindowIcon(ProgramIcon());
    InstallAccessibleControls();

    // Interface language and date format; this program offers German, Dutch, English and French.
    SetLanguageAvailable(kDutch, true);
    SetLanguageAvailable(kFrench, true);
    SetLanguageAvailable(kEnglish, true);
    std::string languageError;
    // On the first start the system's locale proposes the language and, below, the country's
    // age-rating scale and online film database.
    std::optional<LocaleProposal> proposal;
    LoadLanguage(kLanguageFileName, SharedFileFolder(kLanguageFileName),
                 [&proposal] { return *(proposal = DetectSystemLocale()); }, &languageError);
    InstallQtTranslations(CurrentLanguage());
    // A later version finds this installation through the profile value "Path".
    if (GetAppProfileString(kProfileSection, kProfilePath, "").empty())
        WriteAppProfileString(kProfileSection, kProfilePath, QDir::currentPath().toStdString());

    ApplyStartupPalette();
    InstallMessageBox();
    // The language file could not be read: the interface stays German, and says why.
    if (!languageError.empty())
        ShowMessage(languageError, MB_ICONEXCLAMATION);
    InstallLockWaitDisplay();
    // Context menus of the lists come from the menu resources.
    ListMenus().load = [](int menuId) { return LoadMenuResource(menuId); };

    EnsureFolders();
    if (proposal)
        StoreLocaleDefaults(*proposal);
    // A restore cut off by a crash is finished or undone before the store is opened.
    const RestoreRecovery recovery = RecoverProgramFolder();
    if (!recovery.report.message.empty())
        ShowMessage(recovery.report.message, recovery.report.icon);
    TheStore().SetPath(DataPath("flimo3.vdt"));
    Settings settings;
    const int colourSet = settings.ColorSet();
    Palette().listFontSize = settings.FontSize();
    // The colour set also brings the command pictures (toolbar and menu strips).
    ApplyColourSet(colourSet);
    FillCommandImages();
    Palette().commandImage = [](int command) { return CommandImage(command); };

    CatalogueStartResult catalogue;
    if (!LoadCatalogueForStart(catalogue))
        return 0;

    MainWindow frame;
    frame.SetReadOnly(TheStore().IsReadOnly());
    // Without a window manager "maximised" means nothing; start at the screen's size.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        frame.setGeometry(screen->availableGeometry());
    // The side panel with the genre button, the quick search and the navigation links.
    auto* panel = new SidePanel(&frame);
    if (!panel->Attach(colourSet))
        delete panel;
    frame.showMaximized();
    const int startPage = StartPage(settings.LastChild());
    const std::string password = settings.StoredPassword();
    ConnectHelpPanelSetting();
    frame.ShowPage(FirstPage(startPage, password));

    // The password comes before anything else is asked or run, so that no dialog of the
    // catalogue opens behind it.
    if (!AskStartupPassword(frame, startPage, password))
        return 0;
    ReportUnwritableSettings();
    OfferTakeover(frame, catalogue.firstStart, startPage);
    AskColourSetWhenPending(frame);
    // For measuring the start: end as soon as the first page has been painted.
    if (qEnvironmentVariableIsSet("FLIMO_QUIT_WHEN_SHOWN")) {
        QTimer::singleShot(0, &frame, [&frame] {
            frame.repaint();
            QApplication::quit();
        });
    }
    return QApplication::exec();
}
