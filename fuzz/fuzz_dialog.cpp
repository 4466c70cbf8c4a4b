// The dialog template reader over any text.
#include "FuzzSupport.h"

#include "platform/gui/DialogTemplate.h"

// Parses the input as a template held in memory; a refusal is accepted only with an error text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<DialogTemplate> dialog = DialogTemplate::Parse(text, &error);
    if (!dialog && error.empty())
        fuzz::Fail("a refused template without an error");
    // The result of IsClass is dropped: the call only exercises the comparison on parsed class
    // names.
    if (dialog)
        for (const ControlTemplate& control : dialog->controls)
            control.IsClass("Button");
    return 0;
}
