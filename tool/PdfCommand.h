#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// "flimo3-tool pdf list|details|cover": writes the PDF that the print preview's
// "Pdf speichern" writes. Returns the exit status; on failure (2) error holds the line for
// stderr and no file is left behind.
int RunPdfCommand(const std::vector<std::string>& args, size_t from, std::ostream& out, std::string& error);
