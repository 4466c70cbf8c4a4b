#pragma once

#include <string>

// Temporary files beside the data files (downloads, restores, saves) carry the name of the
// computer and the process that writes them, so that a later start can tell a file left by
// a process that ended from one another process is writing right now.

// "<host>-<pid>" of this process; the host name without "/", "-" and ".".
std::string TemporaryOwnerTag();

enum class TemporaryOwner
{
    Running, // this computer, the process is running
    Gone,    // this computer, no such process any more
    Unknown, // another computer, or a name without the tag
};

// The owner of a temporary file by its name's end "<host>-<pid>-<anything>".
TemporaryOwner OwnerOfTemporary(const std::string& name);
