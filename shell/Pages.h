#pragma once

#include "shell/MainPage.h"

#include <functional>
#include <vector>

// What each page index shows: template, menu, toolbar (0 = separator).
struct PageDescription
{
    int templateId;
    int menuId;
    std::vector<int> toolbar;
};
const PageDescription& DescribePage(int index);

// Creates the page object for an index; the pages register their own classes, and an
// index without one gets a plain page of its template, menu and toolbar.
using PageFactory = std::function<MainPage*(int index)>;
void RegisterPage(int index, PageFactory factory);
MainPage* CreatePageObject(int index);
