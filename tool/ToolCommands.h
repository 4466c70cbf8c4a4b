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
// a program folder are made first.
void UseFolderStore(bool create);
// Points the store at the program folder and reads the master data and persons of an
// existing store, writing nothing (a missing store reads as empty).
void LoadLists();
// Opens the catalogue as a start of the program does: folders made, the built-in master
// data stored into a new store, the lists read. Throws the tool's failure when it cannot.
CatalogueStartResult OpenCatalogue();

// A text made safe for one tab-separated field: tab, CR, LF and backslash escaped.
std::string EscapeField(const std::string& text);
