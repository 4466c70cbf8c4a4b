#include "catalogue/ui/StoreWrite.h"

#include "platform/MarkupText.h"
#include "platform/Messages.h"
#include "platform/SharedFile.h"
#include "store/BlockStore.h"
#include "texts/Texts.h"
#include "toolkit/MessageBoxDialog.h"

#include <QApplication>
#include <algorithm>
#include <QThread>

namespace {

bool g_changing = false;   // inside ChangeCatalogue
bool g_waitCursor = false; // the wait cursor is shown for a lock wait

void ShowLockWait(bool waiting)
{
    if (!qApp || QThread::currentThread() != qApp->thread())
        return;
    if (waiting) {
        if (!g_waitCursor) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            g_waitCursor = true;
        }
        // Inside a change of the user's the window is painted while the lock is waited
        // for; input waits until the change is over.
        if (g_changing)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else if (g_waitCursor) {
        QApplication::restoreOverrideCursor();
        g_waitCursor = false;
    }
}

} // namespace

void InstallLockWaitDisplay()
{
    SharedFile::SetLockWaitHook(ShowLockWait);
}

bool ChangeCatalogue(const CatalogueChange& change)
{
    const bool wasChanging = g_changing;
    g_changing = true;
    std::string error;
    const bool ok = change(&error);
    g_changing = wasChanging;
    if (!ok && !error.empty())
        ShowMessage(error, MB_ICONEXCLAMATION);
    return ok;
}

std::vector<bool> ChangeFilms(size_t count, const std::function<bool(size_t, std::string* error)>& change,
                              const std::function<std::string(size_t)>& name)
{
    // At most this many names are listed; the message must fit on the screen.
    constexpr size_t kNamesShown = 12;
    std::vector<bool> done(count, false);
    std::vector<size_t> failed;
    // Each reason is shown once; a store held elsewhere is what the summary itself says.
    std::vector<std::string> reasons = {FileErrorText(TheStore().GetPath(), LoadText(kTextCatalogueBusy))};
    const bool wasChanging = g_changing;
    g_changing = true;
    for (size_t i = 0; i < count; ++i) {
        std::string error;
        done[i] = change(i, &error);
        if (done[i])
            continue;
        failed.push_back(i);
        if (!error.empty() && std::find(reasons.begin(), reasons.end(), error) == reasons.end()) {
            reasons.push_back(error);
            ShowMessage(error, MB_ICONEXCLAMATION);
        }
    }
    g_changing = wasChanging;
    if (failed.empty())
        return done;
    std::string names;
    for (size_t k = 0; k < failed.size() && k < kNamesShown; ++k)
        names += (k ? "<br>" : "") + EscapeMarkup(name(failed[k]));
    if (failed.size() > kNamesShown)
        names += "<br>...";
    UniMessageBox(FormatText(kTextFilmsNotStored, names, TheStore().GetPath()), MB_OK | MB_ICONEXCLAMATION);
    return done;
}
