// The menu resource reader over any text.
#include "FuzzSupport.h"

#include "shell/MenuResource.h"

// Parses the input as a menu and looks up its first popup on success; a refusal must leave the
// menu empty and set an error.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<MenuItem> menu;
    std::string error;
    if (ParseMenu(text, menu, &error))
        FirstPopup(menu);
    else if (!menu.empty() || error.empty())
        fuzz::Fail("a refused menu that is not empty or has no error");
    return 0;
}
