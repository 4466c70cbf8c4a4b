// The backup archive over any bytes, restored into a scratch program folder: nothing may
// land outside the data and covers folders; a refused restore changes nothing; a restore
// that succeeds leaves exactly the archived bytes.
#include "FuzzSupport.h"

#include "catalogue/Folders.h"
#include "store/BlockStore.h"
#include "transfer/Backup.h"

#include <map>

namespace {

// A path the restore may have created: a file right inside "daten/" or "bilder/".
bool AllowedNewPath(const std::string& relative)
{
    for (const char* folder : {"programm/daten/", "programm/bilder/"}) {
        const std::string prefix = folder;
        if (relative.starts_with(prefix) && relative.size() > prefix.size() &&
            relative.find('/', prefix.size()) == std::string::npos)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string root = fuzz::ScratchFolder();
    static const std::string program = root + "programm/";
    static const std::string archive = root + "archiv.bk3";
    static bool initialised = [] {
        fuzz::QuietMessages();
        SetProgramFolder(program);
        return true;
    }();
    (void)initialised;

    // A small program folder: store, settings, a cover, an automatic backup.
    fuzz::ResetFolder(root);
    EnsureFolders();
    TheStore().SetPath(DataPath("flimo3.vdt"));
    fuzz::WriteFile(DataPath("flimo3.vdt"), std::string("\x01STORE", 6));
    fuzz::WriteFile(DataPath("data.ini"), "[GLOBAL]\r\nNummer=7\r\n");
    fuzz::WriteFile(CoverPath("dvd1.jpg"), "JPEG");
    fuzz::WriteFile(BackupPath(), "OLD BACKUP");
    fuzz::WriteFile(archive, std::string_view(reinterpret_cast<const char*>(data), size));
    const fuzz::Tree before = fuzz::Snapshot(root);

    std::vector<ArchiveEntry> entries;
    std::string detail;
    const ArchiveProblem problem = CheckArchive(archive, entries, detail);
    Failure error;
    const bool restored = RestoreArchive(archive, &error);
    if (restored != (problem == ArchiveProblem::None) && restored)
        fuzz::Fail("an archive the check refuses was restored");
    const fuzz::Tree after = fuzz::Snapshot(root);

    if (!restored) {
        if (after != before)
            fuzz::Fail("a refused or failed restore changed the program folder: " + error.line);
        return 0;
    }
    // What each restored file must hold: the last entry of its name wins.
    std::map<std::string, std::string> expected;
    for (const ArchiveEntry& e : entries) {
        if (e.length == 0)
            continue;
        const std::string relative = std::string(e.folder == kFolderCovers ? "programm/bilder/" : "programm/daten/") + e.name;
        expected[relative] = std::string(reinterpret_cast<const char*>(data) + e.offset, e.length);
    }
    for (const auto& [relative, bytes] : after) {
        const auto old = before.find(relative);
        if (old != before.end() && old->second == bytes && !expected.contains(relative))
            continue;
        if (!AllowedNewPath(relative))
            fuzz::Fail("the restore wrote outside the data and covers folders: " + relative);
        const auto want = expected.find(relative);
        if (want == expected.end())
            fuzz::Fail("the restore changed a file that is not in the archive: " + relative);
        if (want->second != bytes)
            fuzz::Fail("a restored file differs from its archive entry: " + relative);
    }
    for (const auto& [relative, bytes] : expected)
        if (!after.contains(relative))
            fuzz::Fail("an archived file was not restored: " + relative);
    for (const auto& [relative, bytes] : before)
        if (!after.contains(relative))
            fuzz::Fail("the restore removed " + relative);
    return 0;
}
