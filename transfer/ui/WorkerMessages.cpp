/*
 * Replaces the message sink for the object's lifetime, queuing other threads' messages until
 * ShowKept replays them.
 */
#include "transfer/ui/WorkerMessages.h"

WorkerMessages::WorkerMessages() : m_previous(GetMessageSink()), m_interfaceThread(std::this_thread::get_id())
{
    SetMessageSink([this](const std::string& markup, unsigned style) {
        if (std::this_thread::get_id() == m_interfaceThread)
            return m_previous ? m_previous(markup, style) : static_cast<int>(IDOK);
        std::lock_guard lock(m_mutex);
        m_kept.emplace_back(markup, style);
        return static_cast<int>(IDOK);
    });
}

WorkerMessages::~WorkerMessages()
{
    // The installed lambda captures this, so it must not outlive the object.
    SetMessageSink(m_previous);
}

void WorkerMessages::ShowKept()
{
    // Swapping under the lock leaves the mutex free while messages show.
    std::vector<std::pair<std::string, unsigned>> kept;
    {
        std::lock_guard lock(m_mutex);
        kept.swap(m_kept);
    }
    // IDOK was already returned, so the mask drops the button bits: 0x14 (Yes/No, error icon)
    // becomes 0x10.
    for (const auto& [markup, style] : kept)
        ShowMessage(markup, style & 0xF0);
}
