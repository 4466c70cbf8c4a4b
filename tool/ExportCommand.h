#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// "flimo3-tool export json FILE | html DIR": the catalogue as one JSON file or as a folder
// of HTML pages (transfer/CatalogueExport.h). Prints the number of films exported; a failure
// is thrown as ToolFailure (tool/Arguments.h) and leaves nothing behind.
int RunExportCommand(const std::vector<std::string>& args, size_t from, std::ostream& out);
// The usage of "export".
const char* ExportUsage();
