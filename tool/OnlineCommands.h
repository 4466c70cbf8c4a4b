#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// "flimo3-tool online ...": searches the online film databases and takes films over into
// the catalogue. Returns the exit status; throws ToolFailure and HelpRequest (tool/Arguments.h).
int RunOnlineCommand(const std::vector<std::string>& args, size_t from, std::ostream& out);
// The usage of "online".
const char* OnlineUsage();
// Fails with one line when the database needs a key that neither --key, the environment
// nor the profile gives (TMDb).
void RequireOnlineKey(int source);
