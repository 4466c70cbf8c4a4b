// The interface text file over any bytes: TextFileReader in every encoding its first bytes
// choose, the language table read from it, and its translations used as format texts.
#include "FuzzSupport.h"

#include "platform/TextCodec.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "texts/TextFileReader.h"

// Each input is written to a file and read twice through TextFileReader, then its lines and the
// language table serve as format texts. Bytes that are no usable language file are no failure;
// broken promises of the reader are.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Made once per process, so every later input overwrites the same file.
    static const std::string folder = fuzz::ScratchFolder();
    static const std::string path = folder + "lang_flm3.ini";
    static bool initialised = [] {
        fuzz::QuietMessages();
        return true;
    }();
    (void)initialised;
    fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

    TextFileReader file;
    if (!file.Open(path))
        fuzz::Fail("the file just written does not open");
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadString(line)) {
        if (!IsValidUtf8(line))
            fuzz::Fail("a line read is not UTF-8");
        // A zero byte would cut the line short wherever it is passed on as a C string.
        if (line.find('\0') != std::string::npos)
            fuzz::Fail("a line read holds a zero byte");
        lines.push_back(line);
    }
    if (!file.Rewind())
        fuzz::Fail("rewind failed");
    size_t again = 0;
    while (file.ReadString(line)) {
        // The count is tested first, so a longer second reading fails here instead of indexing
        // past the end.
        if (again >= lines.size() || line != lines[again])
            fuzz::Fail("the second reading differs");
        ++again;
    }
    // Only a shorter second reading gets this far; the loop stops a longer one.
    if (again != lines.size())
        fuzz::Fail("the second reading has another number of lines");
    file.Close();

    // Lines of the file as format texts, as translations are used.
    const std::vector<TextArg> args = {TextArg(-42), TextArg("Text"), TextArg(2.5), TextArg(7u)};
    // The limit of 32 keeps one large input from taking up the run.
    for (size_t i = 0; i < lines.size() && i < 32; ++i)
        FormatPrintf(lines[i], args);

    LanguageTable table;
    // A refused file just skips the table part.
    if (table.LoadFile(path, folder)) {
        for (size_t i = 0; i < table.Size() && i < 32; ++i) {
            const std::string& german = table.Entry(kGerman, static_cast<int>(i));
            table.Find(german);
            // Starts at 1 because language 0 is German, the text being translated.
            for (int language = 1; language < kLanguageCount; ++language)
                FormatPrintf(table.Translate(german, language), args);
        }
        table.Translate("Datei", kFrench);
    }
    return 0;
}
