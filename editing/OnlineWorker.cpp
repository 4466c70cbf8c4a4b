/*
 * Runs slow work on threads of its own and brings the result back to the interface thread.
 * RunOnWorker returns at once and queues done; RunWhileResponsive blocks its caller in a nested
 * event loop with the window disabled. Both count in g_running, which WaitForWorkers polls.
 */
#include "editing/OnlineWorker.h"

#include <atomic>
#include <chrono>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <thread>

namespace {
std::atomic<int> g_running{0};
} // namespace

void RunOnWorker(QObject* receiver, std::function<void()> work, std::function<void()> done)
{
    QPointer<QObject> target(receiver);
    ++g_running;
    std::thread([target, work = std::move(work), done = std::move(done)]() mutable {
        work();
        // The receiver is checked on the interface thread, where it could be destroyed.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, done = std::move(done)] {
                if (target)
                    done();
            },
            Qt::QueuedConnection);
        // Counted down once done is queued, not once it has run, so WaitForWorkers can succeed
        // while done is still pending.
        --g_running;
    }).detach();
}

void RunWhileResponsive(QWidget* window, const std::function<void()>& work)
{
    QEventLoop loop;
    QPointer<QEventLoop> loopPointer(&loop);
    const bool wasEnabled = window && window->isEnabled();
    if (window)
        window->setEnabled(false);
    ++g_running;
    std::thread worker([&work, loopPointer] {
        work();
        // Queued, so even work that ends before exec starts has its quit handled inside the loop.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [loopPointer] {
                if (loopPointer)
                    loopPointer->quit();
            },
            Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The thread uses work by reference and must end before this function returns.
    worker.join();
    --g_running;
    if (window)
        window->setEnabled(wasEnabled);
}

int RunningWorkers()
{
    return g_running.load();
}

bool WaitForWorkers(int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (g_running.load() > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return g_running.load() == 0;
}
