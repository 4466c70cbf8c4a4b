/*
 * Runs the dialogs of the start: reading the catalogue with retries, the takeover offer, the
 * colour question, the password and the report on settings files. What has to last until a later
 * start is kept in the settings; the takeover hook lives in memory and is filled from elsewhere.
 * FirstPage and AskStartupPassword belong together: the first picks the page to stand behind the
 * password dialog, the second moves on to the start page once the password was given.
 */
#include "shell/StartupQuestions.h"

#include "catalogue/CatalogueStart.h"
#include "catalogue/Folders.h"
#include "catalogue/Settings.h"
#include "options/Password.h"
#include "options/ui/PasswordDialog.h"
#include "options/ui/YouthProtectionDialog.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/StringUtil.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "shell/ViewState.h"
#include "texts/Texts.h"
#include "toolkit/MessageBoxDialog.h"

#include <string>
#include <sys/stat.h>

namespace {

// The previous version's folder when its registry value is missing.
constexpr const char* kOldVersionDefault = "C:\\Lindenkontor\\Flimo\\";
constexpr const char* kTakeoverPending = "UebernahmeFragen";
constexpr int kTextTakeoverQuestion = 251;
constexpr int kTextTakeoverNotYet = 291;
constexpr int kTextStoreHeld = 61003;
constexpr int kTextSettingsUnwritable = 61041;

// A missing path, a folder and a file of 0 bytes all count as no content.
bool FileHasContent(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

std::string OldFilmFile()
{
    std::string old = OldVersionFolder();
    if (old.empty())
        old = kOldVersionDefault;
    // Plain appending, so this relies on a folder that ends with a separator, as the default does.
    std::string filmFile = old + "daten/film.dat";
    ReplaceAll(filmFile, "\\", "/");
    return filmFile;
}

} // namespace

std::function<bool()>& TakeoverAvailable()
{
    // Built on the first call, so the hook can be set at any time, even during static
    // initialisation.
    static std::function<bool()> available;
    return available;
}

bool LoadCatalogueForStart(CatalogueStartResult& result)
{
    result = PrepareCatalogue();
    // A first start that created the built-in entries stays one when the read is repeated.
    const bool firstStart = result.firstStart;
    const bool defaultsCreated = result.defaultsCreated;
    while (result.readFailed) {
        if (UniMessageBoxId(kTextStoreHeld, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return false;
        result = PrepareCatalogue();
    }
    // The repeated read has overwritten the result: a failed first read with firstStart true, then
    // a good one with false, still reports true.
    result.firstStart = result.firstStart || firstStart;
    result.defaultsCreated = result.defaultsCreated || defaultsCreated;
    return true;
}

void OfferTakeover(MainWindow& frame, bool firstStart, int startPage)
{
    Settings settings;
    const bool pending = settings.GetGlobalInt(kTakeoverPending, 0) != 0;
    // Without an old film file nothing is asked, and a pending offer stays pending.
    if (!(firstStart || pending) || !FileHasContent(OldFilmFile()))
        return;
    if (UniMessageBoxId(kTextTakeoverQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        if (pending)
            settings.WriteGlobalInt(kTakeoverPending, 0);
        return;
    }
    if (!(TakeoverAvailable() && TakeoverAvailable()())) {
        // Accepted, but there is nothing to run yet: say so and offer it again next time.
        UniMessageBoxId(kTextTakeoverNotYet, MB_ICONINFORMATION);
        settings.WriteGlobalInt(kTakeoverPending, 1);
        return;
    }
    if (pending)
        settings.WriteGlobalInt(kTakeoverPending, 0);
    // The command below goes to the current page, not to the frame, so the options page has to be
    // shown before frame.Page() is read.
    if (startPage != kPageOptions)
        frame.ShowPage(kPageOptions);
    PostMessage(frame.Page(), WM_COMMAND, cmd::kTransfer, 0);
}

void AskColourSetWhenPending(MainWindow& frame)
{
    if (Settings().AskColourSet() != 0)
        PostMessage(&frame, WM_COMMAND, cmd::kColourChoice, 0);
}

int FirstPage(int startPage, const std::string& storedPassword)
{
    return IsPasswordSet(storedPassword) ? kPageOptions : startPage;
}

bool AskStartupPassword(MainWindow& frame, int startPage, const std::string& storedPassword)
{
    if (!IsPasswordSet(storedPassword))
        return true;
    if (!AskPassword(&frame, storedPassword))
        return false;
    if (startPage != kPageOptions)
        frame.ShowPage(startPage);
    return true;
}

void ReportUnwritableSettings()
{
    // Each file is tested by itself, so two unwritable files give two messages, each with its own
    // reason.
    for (const std::string& file : {Settings().FilePath(), AppProfileFile()}) {
        std::string why;
        if (!IniFileWritable(file, &why))
            ShowMessage(FormatText(kTextSettingsUnwritable, file, why), MB_ICONEXCLAMATION);
    }
}
