// The INI reader over any bytes, and writes into what was read: the values written read
// back.
#include "FuzzSupport.h"

#include "platform/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::ScratchFolder() + "data.ini";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile(path, bytes);

    // The sections and keys named in the input are the ones looked up.
    std::vector<std::pair<std::string, std::string>> names = {{"GLOBAL", "Nummer"}, {"", ""}};
    std::string section = "GLOBAL";
    size_t start = 0;
    while (start < bytes.size() && names.size() < 16) {
        const size_t end = std::min(bytes.find('\n', start), bytes.size());
        const std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (line.size() > 2 && line.front() == '[')
            section = std::string(line.substr(1, std::min(line.find(']'), line.size()) - 1));
        else if (const size_t eq = line.find('='); eq != std::string_view::npos)
            names.emplace_back(section, std::string(line.substr(0, eq)));
    }
    for (const auto& [s, k] : names) {
        GetProfileString(path, s, k, "default");
        GetProfileString(path, s, k, "", 3);
    }

    for (const auto& [s, k] : {std::pair<std::string, std::string>{"GLOBAL", "Nummer"}, {"Neu", "Schlüssel"}}) {
        if (WriteProfileString(path, s, k, "Wert 1") && GetProfileString(path, s, k, "default") != "Wert 1")
            fuzz::Fail("the value written does not read back for [" + s + "] " + k);
    }
    return 0;
}
