#pragma once

#include <string>

// The name of a page (ViewState's page index) in the interface language; empty for none.
std::string PageName(int page);

// The main window's title: the program name, the page shown, and the program folder's own
// name when it is not the usual one ("Flimo3"), so that windows of several program folders
// can be told apart: "Flimo3 – Filmliste – demo". An empty page name is left out.
std::string WindowTitle(const std::string& programName, const std::string& pageName,
                        const std::string& programFolder);
