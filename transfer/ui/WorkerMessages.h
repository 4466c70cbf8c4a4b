#pragma once

#include "platform/Messages.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

// While a worker thread runs, messages it raises (a store error, say) must not open a
// window from that thread. This keeps them, answered with the default button, and shows
// them through the previous sink once the worker has ended; messages of the interface
// thread pass straight through.
class WorkerMessages
{
public:
    WorkerMessages();
    ~WorkerMessages();
    WorkerMessages(const WorkerMessages&) = delete;
    WorkerMessages& operator=(const WorkerMessages&) = delete;

    // Shows what the worker raised, after it has ended.
    void ShowKept();

private:
    MessageSink m_previous;
    std::thread::id m_interfaceThread;
    std::mutex m_mutex;
    std::vector<std::pair<std::string, unsigned>> m_kept;
};
