#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// "flimo3-tool backup|restore|import|transfer": backup archives, the title import and the
// takeover of the previous version. Each returns the exit status; on failure (2) error
// holds the one line for stderr.
int RunBackupCommand(const std::vector<std::string>& args, size_t from, std::ostream& out,
                     std::string& error);
int RunRestoreCommand(const std::vector<std::string>& args, size_t from, std::ostream& out,
                      std::string& error);
int RunImportCommand(const std::vector<std::string>& args, size_t from, std::ostream& out,
                     std::string& error);
int RunTransferCommand(const std::vector<std::string>& args, size_t from, std::ostream& out,
                       std::string& error);
