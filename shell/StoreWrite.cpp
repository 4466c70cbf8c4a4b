#include "shell/StoreWrite.h"

#include "platform/Messages.h"
#include "platform/SharedFile.h"
#include "store/VarBase.h"
#include "texts/Texts.h"

#include <QApplication>
#include <QThread>

namespace {

constexpr int kTextCatalogueBusy = 290; // the store file is used by another workstation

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

bool ChangeCatalogue(const std::function<bool()>& change)
{
    const int shownBefore = MessagesShown();
    const bool wasChanging = g_changing;
    g_changing = true;
    const bool ok = change();
    g_changing = wasChanging;
    if (!ok && MessagesShown() == shownBefore)
        ShowFileError(TheStore().GetPath(), LoadText(kTextCatalogueBusy));
    return ok;
}
