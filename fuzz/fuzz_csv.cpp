// The title import file over any bytes: the head (separator, columns, preselected column),
// the titles of every column, and the splitting of single lines.
#include "FuzzSupport.h"

#include "platform/TextCodec.h"
#include "transfer/TitleImport.h"

#include <set>

// Writes the input to a scratch file that each run overwrites, since the head and title readers
// take a path. The line helpers run first, on the bytes in memory. A refused head ends the run
// quietly; an accepted one supplies the separator for reading titles.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::ScratchFolder() + "titel.csv";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile(path, bytes);

    // Without a newline, find gives npos and the min takes the whole input.
    const std::string firstLine(bytes.substr(0, std::min(bytes.find('\n'), bytes.size())));
    for (char separator : {'\t', ';', ','})
        SplitLine(firstLine, separator);
    const char detected = DetectSeparator(firstLine);
    if (detected != '\t' && detected != ';' && detected != ',')
        fuzz::Fail("an unknown separator");

    ImportFileHead head;
    if (ReadImportHead(path, head) != ImportFileProblem::None)
        return 0;
    // With 3 columns only 0 to 2 pass; with none, any non-negative value does.
    if (head.preselected < 0 || (!head.columns.empty() && static_cast<size_t>(head.preselected) >= head.columns.size()))
        fuzz::Fail("the preselected column is not a column");
    // Every column, and one past them.
    const int columns = static_cast<int>(std::min<size_t>(head.columns.size(), 8));
    // 3 columns give the indexes 0 to 3; 20 are capped, giving 0 to 8.
    for (int column = 0; column <= columns; ++column) {
        std::vector<std::string> titles;
        ReadImportTitles(path, head.separator, column, titles);
        std::set<std::string> seen;
        for (const std::string& title : titles) {
            if (title.empty() || !IsValidUtf8(title) || title.find('\0') != std::string::npos)
                fuzz::Fail("an empty, zero-holding or not UTF-8 title");
            // Compared in lower case, so titles differing only in case count as duplicates.
            if (!seen.insert(LowerUtf8(title)).second)
                fuzz::Fail("a title twice: " + title);
        }
    }
    return 0;
}
