#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// "flimo3-tool pdf list|details|cover": writes the PDF that the print preview's
// "Pdf speichern" writes. Returns the exit status; a failure is thrown as ToolFailure
// (tool/Arguments.h) and leaves no file behind.
int RunPdfCommand(const std::vector<std::string>& args, size_t from, std::ostream& out);
// The usage of "pdf".
const char* PdfUsage();
