/*
 * Tags temporary file names with host and process, and reads the tag back to tell whether the
 * writer still runs. Both directions use the same cleaned host name. A name that does not parse
 * counts as Unknown, never as Gone.
 */
#include "platform/TemporaryNames.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

std::string HostName()
{
    char buffer[256] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0 || buffer[0] == 0)
        return "host";
    std::string host;
    // '-' and '.' would be taken for separators when the name is parsed back.
    for (const char* p = buffer; *p; ++p)
        if (*p != '/' && *p != '-' && *p != '.')
            host += *p;
    return host.empty() ? "host" : host;
}

} // namespace

std::string TemporaryOwnerTag()
{
    return HostName() + "-" + std::to_string(::getpid());
}

TemporaryOwner OwnerOfTemporary(const std::string& name)
{
    // Parsed from the right: "data.pc-123-tmp" gives the pid 123 and the host pc.
    const size_t last = name.rfind('-');
    if (last == std::string::npos || last == 0)
        return TemporaryOwner::Unknown;
    const size_t before = name.rfind('-', last - 1);
    if (before == std::string::npos)
        return TemporaryOwner::Unknown;
    const std::string pidText = name.substr(before + 1, last - before - 1);
    // Nine digits fit a 32-bit pid.
    if (pidText.empty() || pidText.find_first_not_of("0123456789") != std::string::npos || pidText.size() > 9)
        return TemporaryOwner::Unknown;
    // The host name is the text between the previous separator ("-" or ".") and the pid.
    const size_t start = name.find_last_of("-.", before - 1);
    const std::string host = name.substr(start == std::string::npos ? 0 : start + 1,
                                         before - (start == std::string::npos ? 0 : start + 1));
    if (host != HostName())
        return TemporaryOwner::Unknown;
    const auto pid = static_cast<pid_t>(std::atol(pidText.c_str()));
    if (pid <= 0)
        return TemporaryOwner::Unknown;
    // Signal 0 only tests for the process; EPERM means it exists under another user.
    if (::kill(pid, 0) == 0 || errno == EPERM)
        return TemporaryOwner::Running;
    return TemporaryOwner::Gone;
}
