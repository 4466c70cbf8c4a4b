/*
 * Maps page indexes to page objects. A fixed table describes the template, menu and toolbar of
 * each index, and a second table holds the factories set by RegisterPage. CreatePageObject prefers
 * a registered factory and falls back to PlainPage, which is built from the description alone.
 */
#include "shell/Pages.h"

#include "shell/ViewState.h"

#include <array>

namespace {

const std::array<PageDescription, kPageCount>& Descriptions()
{
    static const std::array<PageDescription, kPageCount> pages = {{
        {133, 134, {53262, 0, 57664}},
        {135, 176, {53262, 0, 32775, 0, 32799, 32801, 0, 32778, 0, 32877, 32879, 0, 32887, 0, 32873, 0, 57664}},
        {135, 176, {53262, 0, 32775, 0, 32799, 32801, 0, 32778, 0, 32877, 32879, 0, 32854, 0, 32873, 0, 57664}},
        {168, 139, {53262, 0, 32775, 0, 32799, 32801, 0, 32778, 0, 32841, 0, 57664}},
        {169, 174, {53262, 0, 32842, 0, 32844, 32846, 0, 32848, 32850, 0, 57664}},
        {170, 175, {53262, 0, 32856, 0, 32854, 0, 57664}},
        {134, 135, {53262, 0, 32862, 32864, 0, 32870, 0, 32860, 32868, 0, 32856, 0, 32854, 0, 57664}},
        {186, 179, {53262, 0, 32854, 0, 57664}},
    }};
    return pages;
}

// Built on first use, so registering works even from a static initialiser that runs before this
// file's own.
std::array<PageFactory, kPageCount>& Factories()
{
    static std::array<PageFactory, kPageCount> factories;
    return factories;
}

// A page that is no more than its template, menu and toolbar.
class PlainPage : public MainPage
{
public:
    explicit PlainPage(int index)
        : MainPage(DescribePage(index).templateId, DescribePage(index).menuId, DescribePage(index).toolbar)
    {
        if (index == kPageFilmList)
            AddDropDown(32887, 187);
    }
};

} // namespace

const PageDescription& DescribePage(int index)
{
    // A bad index throws std::out_of_range; -1 becomes a huge unsigned value and is caught as
    // well.
    return Descriptions().at(static_cast<size_t>(index));
}

void RegisterPage(int index, PageFactory factory)
{
    Factories().at(static_cast<size_t>(index)) = std::move(factory);
}

MainPage* CreatePageObject(int index)
{
    // Checked here because the lookup below uses the unchecked operator[].
    if (index < 0 || index >= kPageCount)
        return nullptr;
    // A slot nobody registered holds an empty function, which tests as false.
    if (const PageFactory& factory = Factories()[static_cast<size_t>(index)])
        return factory(index);
    return new PlainPage(index);
}
