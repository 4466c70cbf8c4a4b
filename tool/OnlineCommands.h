#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// "flimo3-tool online ...": searches the online film databases and takes films over into
// the catalogue. Returns the exit status; on failure (2) error holds the one line for stderr.
int RunOnlineCommand(const std::vector<std::string>& args, size_t from, std::ostream& out,
                     std::string& error);
