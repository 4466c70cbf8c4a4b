#pragma once

#include <cstdint>
#include <string>

// Notices cheaply that a file was written by anyone (another workstation, the command-line
// tool): Changed() compares the file's identity, size and modification time with those of
// the last call; nothing of the file is read. The file system stamps times with a coarse
// clock, so a second write within one tick of the first can leave the time as it was: a
// file whose time was that recent at the last call counts as changed once more.
class FileChangeWatch
{
public:
    // How recent a modification time must be to count as unsettled.
    static constexpr int64_t kSettleNs = 1'000'000'000;

    // True when the file at path differs from what the last call saw (the first call, and a
    // switch to another path, count as a change). A missing file is a state of its own.
    bool Changed(const std::string& path);
    // Takes the file's state as seen without reporting it.
    void Reset(const std::string& path);

private:
    struct State
    {
        bool exists = false;
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = 0;
        int64_t modifiedNs = 0;
        bool operator==(const State&) const = default;
    };
    static State Read(const std::string& path);

    bool m_seen = false;
    std::string m_path;
    State m_state;
    bool m_unsettled = false;
};
