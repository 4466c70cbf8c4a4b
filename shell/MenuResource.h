#pragma once

#include "texts/Menu.h"

#include <string>
#include <string_view>
#include <vector>

// Menu resources: one UTF-8 text file per menu number, read as ":/menus/<number>.menu".
//
//   POPUP "&Programm"        a popup; its entries follow up to the matching END
//       ITEM 32776 "&Filme"  a command (1..65535) with its text
//       SEPARATOR
//   END
//
// Popups nest. Texts are in double quotes, with \" \\ \t and \n as escapes; a tab
// separates a right-aligned part. Empty lines and lines starting with "#" are ignored.
// Context and drop-down menus hold a single popup whose entries are the menu.

// Parses a menu text. On a malformed text: false, menu left empty, and an error
// "line N: ..." when error is given.
bool ParseMenu(std::string_view text, std::vector<MenuItem>& menu, std::string* error = nullptr);

// The menu resource with that number, German texts; empty when there is none or it does
// not parse.
std::vector<MenuItem> LoadMenuResource(int number);

// The entries of the menu's first popup (what context and drop-down menus show); empty
// when the menu has no popup.
std::vector<MenuItem> FirstPopup(const std::vector<MenuItem>& menu);
