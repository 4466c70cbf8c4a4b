// The record files and text lists of the previous version over any bytes, taken over into
// a scratch program folder. The input holds "film.dat", "darsteller.dat", "genre.txt" and
// "sprachen.txt", separated by lines "@@". The old folder is never written, nothing lands
// outside the data and covers folders, and the store built passes the store check.
#include "FuzzSupport.h"

#include "catalogue/Folders.h"
#include "store/BlockStore.h"
#include "tool/StoreCheck.h"
#include "transfer/OldRecords.h"
#include "transfer/OldVersion.h"

#include <map>

namespace {

bool InsideProgram(const std::string& relative)
{
    for (const char* folder : {"programm/", "programm/daten/", "programm/bilder/", "programm/tmp/",
                               "programm/backup/"})
        if (relative == folder)
            return true;
    for (const char* folder : {"programm/daten/", "programm/bilder/"}) {
        const std::string prefix = folder;
        if (relative.starts_with(prefix) && relative.find('/', prefix.size()) == std::string::npos)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string root = fuzz::ScratchFolder();
    static const std::string program = root + "programm/";
    static const std::string old = root + "alt/";
    static bool initialised = [] {
        fuzz::QuietMessages();
        SetProgramFolder(program);
        SetOldVersionFolder(old);
        return true;
    }();
    (void)initialised;

    const std::vector<std::string_view> pieces = fuzz::SplitInput(data, size, 4);
    TheStore().DeleteStoreFile();
    fuzz::ResetFolder(root);
    EnsureFolders();
    TheStore().SetPath(DataPath("flimo3.vdt"));
    fuzz::WriteFile(old + "daten/film.dat", pieces[0]);
    fuzz::WriteFile(old + "daten/darsteller.dat", pieces[1]);
    fuzz::WriteFile(old + "daten/genre.txt", pieces[2]);
    fuzz::WriteFile(old + "daten/sprachen.txt", pieces[3]);
    // Pictures a record may name, one of them outside the old folder.
    fuzz::WriteFile(old + "bilder/alien.jpg", "ALIEN");
    fuzz::WriteFile(old + "xxl/xxl4711.jpg", "BIG");
    fuzz::WriteFile(root + "draussen.jpg", "OUTSIDE");
    const fuzz::Tree before = fuzz::Snapshot(root);

    // The tables scanned on their own, free slots included.
    {
        OldFilmTable films(old + "daten/film.dat");
        OldFilmRecord film;
        while (films.ScanNext(film, true)) {
        }
        OldPersonTable persons(old + "daten/darsteller.dat");
        OldPersonRecord person;
        while (persons.ScanNext(person, true)) {
        }
    }

    OldVersionTakeover transfer;
    std::atomic<bool> stop{false};
    const TransferCounts counts = transfer.Run(stop);
    TheStore().Close();

    const fuzz::Tree after = fuzz::Snapshot(root);
    for (const auto& [relative, bytes] : before) {
        if (InsideProgram(relative))
            continue;
        const auto now = after.find(relative);
        if (now == after.end() || now->second != bytes)
            fuzz::Fail("the takeover changed " + relative);
    }
    for (const auto& [relative, bytes] : after)
        if (!before.contains(relative) && !InsideProgram(relative))
            fuzz::Fail("the takeover wrote " + relative);

    if (!counts.failed) {
        StoreCheckResult result;
        std::string error;
        if (!CheckStoreFile(DataPath("flimo3.vdt"), result, error))
            fuzz::Fail("the store built cannot be read: " + error);
        if (!result.problems.empty())
            fuzz::Fail("the store built has problems: " + result.problems.front());
    }
    return 0;
}
