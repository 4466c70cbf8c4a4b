/*
 * Runs the export command: it checks the format and the target, loads the lists and hands over to
 * the JSON or HTML exporter. Bad input and a failed export both leave as ToolFailure, so the film
 * count is printed only after success.
 */
#include "tool/ExportCommand.h"

#include "catalogue/Folders.h"
#include "platform/Messages.h"
#include "store/BlockStore.h"
#include "tool/Arguments.h"
#include "tool/ToolCommands.h"
#include "transfer/CatalogueExport.h"

#include <ostream>

namespace {

const char* const kExportUsage =
    "usage: flimo3-tool export json FILE | html DIR\n"
    "  json: every film with every field, the persons and the master data (docs/json-export.md)\n"
    "  html: index.html (the film table), covers.html, a page per film and cover thumbnails;\n"
    "        DIR must be missing, empty or an earlier export, which is replaced\n";

} // namespace

const char* ExportUsage()
{
    return kExportUsage;
}

int RunExportCommand(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    // With no known options, anything longer than "--" that starts with it is refused here, and a
    // help option raises HelpRequest before the words are checked.
    const Arguments arguments(args, from, {}, Arguments::Words::Collect);
    const std::vector<std::string>& words = arguments.WordList();
    if (words.empty())
        throw ToolFailure{"export needs json or html (try export --help)"};
    const std::string& what = words[0];
    if (what != "json" && what != "html")
        throw ToolFailure{"unknown export format " + what + " (try export --help)"};
    if (words.size() != 2)
        throw ToolFailure{what == "json" ? "usage: export json FILE" : "usage: export html DIR"};
    // StartPath comes first, so both exporters get the target relative to the start folder.
    const std::string path = StartPath(words[1]);
    LoadLists();
    int films = 0;
    Failure error;
    const bool done = what == "json" ? ExportJson(path, &films, &error) : ExportHtml(path, &films, &error);
    if (!done)
        throw ToolFailure{error.line};
    out << "films\t" << films << '\n';
    return 0;
}
