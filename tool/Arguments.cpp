/*
 * Turns the words of a command line into options with values, switches and plain words, and
 * resolves file names against the folder the tool was started in. The constructor does the whole
 * parse in one pass and throws at the first problem; the getters only read the stored strings and
 * check numbers and ids when asked. The start folder is shared state of the process, so
 * RememberStartFolder has to run before the working folder changes and before StartPath is used.
 */
#include "tool/Arguments.h"

#include "platform/Messages.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace {

std::string g_startFolder;

bool LooksLikeOption(const std::string& a)
{
    // "--" alone has only two characters and counts as a word, as does "-x".
    return a.size() > 2 && a.compare(0, 2, "--") == 0;
}

} // namespace

bool IsHelpOption(const std::string& arg)
{
    return arg == "--help" || arg == "-h";
}

ToolFailure ChangeFailed(const std::string& what, const std::string& error)
{
    return ToolFailure{error.empty() ? what : what + ": " + MarkupToPlainLine(error)};
}

Arguments::Arguments(const std::vector<std::string>& args, size_t from, const std::vector<OptionSpec>& known,
                     Words words)
{
    m_next = args.size();
    for (size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (IsHelpOption(a))
            throw HelpRequest{};
        const auto option = std::find_if(known.begin(), known.end(), [&](const OptionSpec& o) { return o.name == a; });
        if (option == known.end()) {
            if (words == Words::None || LooksLikeOption(a))
                throw ToolFailure{"unknown option " + a};
            if (words == Words::StopAtFirst) {
                m_next = i;
                return;
            }
            m_words.push_back(a);
            continue;
        }
        if (!option->takesValue) {
            m_values[a] = "";
            continue;
        }
        if (i + 1 >= args.size())
            throw ToolFailure{"option " + a + " needs a value"};
        // Stepping i over the value keeps it from being examined as an argument, so "--title
        // --help" stores "--help" as the title.
        m_values[a] = args[++i];
    }
}

std::string Arguments::Get(const std::string& name) const
{
    const auto it = m_values.find(name);
    return it == m_values.end() ? std::string() : it->second;
}

int Arguments::GetInt(const std::string& name, long min, long max) const
{
    if (!Has(name))
        return 0;
    const std::string text = Get(name);
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // *end catches trailing characters ("12a") and errno an overflow of long; min and max must lie
    // within int for the cast below.
    if (text.empty() || *end != 0 || errno != 0 || v < min || v > max)
        throw ToolFailure{"option " + name + " needs a whole number from " + std::to_string(min) + " to " +
                          std::to_string(max) + ", not \"" + text + "\""};
    return static_cast<int>(v);
}

std::vector<uint32_t> Arguments::GetIds(const std::string& name) const
{
    std::vector<uint32_t> ids;
    const std::string text = Get(name);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        char* stop = nullptr;
        const unsigned long v = std::strtoul(piece.c_str(), &stop, 10);
        if (piece.empty() || *stop != 0 || v == 0 || v > UINT32_MAX)
            throw ToolFailure{"option " + name + " needs ids separated by commas, not \"" + text + "\""};
        ids.push_back(static_cast<uint32_t>(v));
        // A trailing comma ends the loop ("3,5," gives 3 and 5), while "3,,5" throws on the empty
        // piece.
        start = end + 1;
    }
    return ids;
}

void RememberStartFolder()
{
    g_startFolder.clear();
    if (char* folder = getcwd(nullptr, 0)) {
        g_startFolder = folder;
        free(folder);
    }
}

std::string StartPath(const std::string& path)
{
    if (path.empty() || path.front() == '/' || g_startFolder.empty())
        return path;
    return g_startFolder + (g_startFolder.back() == '/' ? "" : "/") + path;
}
