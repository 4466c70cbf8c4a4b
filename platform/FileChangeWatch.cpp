/*
 * Compares a file's stat data with what the previous call saw. Changed both answers and records,
 * so each call sets the baseline for the next.
 */
#include "platform/FileChangeWatch.h"

#include <sys/stat.h>
#include <time.h>

namespace {

int64_t NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace

FileChangeWatch::State FileChangeWatch::Read(const std::string& path)
{
    State state;
    struct stat info{};
    // Any stat failure gives the default state, so two failures in a row compare as equal.
    if (::stat(path.c_str(), &info) != 0)
        return state;
    state.exists = true;
    state.device = static_cast<uint64_t>(info.st_dev);
    state.inode = static_cast<uint64_t>(info.st_ino);
    state.size = static_cast<int64_t>(info.st_size);
    state.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return state;
}

bool FileChangeWatch::Changed(const std::string& path)
{
    const State now = Read(path);
    // Must be worked out before the members are renewed, as m_unsettled still holds the previous
    // call's finding.
    const bool changed = !m_seen || path != m_path || !(now == m_state) || m_unsettled;
    m_seen = true;
    m_path = path;
    m_state = now;
    m_unsettled = now.exists && NowNs() - now.modifiedNs < kSettleNs;
    return changed;
}

void FileChangeWatch::Reset(const std::string& path)
{
    Changed(path);
}
