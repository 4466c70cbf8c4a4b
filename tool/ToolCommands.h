#pragma once

#include "catalogue/CatalogueStart.h"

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

// Points the store at the program folder's "daten/flimo3.vdt"; with create the folders of
// a program folder are made first, and a store that can only be read is refused.
void UseFolderStore(bool create);
// Points the store at the program folder and reads the master data and persons of an
// existing store, writing nothing (a missing store reads as empty).
void LoadLists();
// Opens the catalogue as a start of the program does: folders made, the built-in master
// data stored into a new store, the lists read. Throws the tool's failure when it cannot.
CatalogueStartResult OpenCatalogue();

// A text made safe for one tab-separated field: tab, CR, LF and backslash escaped.
std::string EscapeField(const std::string& text);

// Text made harmless for a terminal: control characters (C0 but tab and line feed, DEL,
// C1 U+0080 to U+009F) and bytes that are not UTF-8 become U+FFFD, so that data from a
// catalogue or an online answer cannot drive the terminal the tool prints to.
std::string TerminalSafe(const std::string& text);

// Fails with a "read-only" line when the program folder's store can only be read; called by
// every command that changes the catalogue before it changes anything.
void RequireWritableCatalogue();

// A warning of the command that runs: printed as one line on stderr after the command's
// output when it succeeds (a failure prints only its own line).
void ToolWarning(const std::string& line);
