#pragma once

#include <functional>

class QObject;
class QWidget;

// Online requests of the dialogs run on worker threads, so that a slow database never
// freezes a window. A worker owns nothing of the dialog that started it: its result goes
// back to the interface thread as a queued call, which the dialog drops when it is gone or
// no longer waits for that request.

// Runs work on a worker thread and then done on the interface thread, unless receiver was
// destroyed in the meantime.
void RunOnWorker(QObject* receiver, std::function<void()> work, std::function<void()> done);

// Runs work on a worker thread while the window stays painted (its input is blocked) and
// returns when the work is done.
void RunWhileResponsive(QWidget* window, const std::function<void()>& work);

// Number of workers still running.
int RunningWorkers();
// Waits up to timeoutMs for the running workers to end; true when none is left.
bool WaitForWorkers(int timeoutMs);
