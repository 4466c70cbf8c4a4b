#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// flimo3-tool: reads and changes the catalogue of a program folder from the command line.
// Output is UTF-8 and tab-separated, meant for scripts. Exit status: 0 success, 1 for a
// check that found inconsistencies, 2 for any failure (nothing is written then).
// "--help" prints the usage, "COMMAND --help" the command's, "--version" the version line.
int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// What "flimo3-tool --version" prints: "flimo3-tool " and the program's version number.
std::string ToolVersionLine();

// A text made safe for one tab-separated field: tab, CR, LF and backslash escaped.
std::string EscapeField(const std::string& text);
