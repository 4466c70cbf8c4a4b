#pragma once

#include <string>
#include <vector>

// A menu as the resources describe it, before the window layer builds it: items with a
// command id, separators, and popups whose children form a sub-menu.
struct MenuItem
{
    int command = 0;
    std::string text;
    std::vector<MenuItem> children;
    bool separator = false;
};

// For the current interface language (not German) and a loaded language table: every item
// with a command id and every popup, at every level, gets its translated text.
void TranslateMenu(std::vector<MenuItem>& menu);
