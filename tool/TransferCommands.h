#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// "flimo3-tool backup|restore|import|transfer": backup archives, the title import and the
// takeover of the previous version. Each returns the exit status; a failure is thrown as
// ToolFailure (tool/Arguments.h).
int RunBackupCommand(const std::vector<std::string>& args, size_t from, std::ostream& out);
int RunRestoreCommand(const std::vector<std::string>& args, size_t from, std::ostream& out);
int RunImportCommand(const std::vector<std::string>& args, size_t from, std::ostream& out);
int RunTransferCommand(const std::vector<std::string>& args, size_t from, std::ostream& out);
