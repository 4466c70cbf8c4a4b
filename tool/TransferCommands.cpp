/*
 * Carries the tool's backup, restore, import and transfer commands from their words and options to
 * a tab-separated report. The four Run functions at the end parse the arguments with the options
 * their command knows and hand them to a worker, which checks the input, points the store at the
 * program folder, lets the transfer or catalogue code do the work and prints the result. Problems
 * that stop a command are thrown as ToolFailure, while the return value separates a clean run from
 * one with findings. The workers share the process-wide store, so it has to be set before anything
 * reads or changes the catalogue.
 */
#include "tool/TransferCommands.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/CatalogueStart.h"
#include "catalogue/Folders.h"
#include "online/FilmDatabase.h"
#include "online/Tmdb.h"
#include "store/BlockStore.h"
#include "tool/Arguments.h"
#include "tool/OnlineCommands.h"
#include "tool/ToolCommands.h"
#include "transfer/Backup.h"
#include "transfer/OldVersion.h"
#include "transfer/TitleImport.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ostream>
#include <sys/stat.h>

namespace {

constexpr int kOk = 0;
// Returned when the work was done but left something to look at: titles in the import's not-found
// list, or damaged items met by a takeover.
constexpr int kFindings = 1;

// Words and the given options of a command.
Arguments Parse(const std::vector<std::string>& args, size_t from, const std::vector<OptionSpec>& known = {})
{
    return Arguments(args, from, known, Arguments::Words::Collect);
}

// Backup, restore and import take exactly one word, so a missing file and a second one are both
// refused before anything is opened. The command's name is passed in only for the message.
std::string OneFile(const Arguments& a, const std::string& command)
{
    if (a.WordList().size() != 1)
        throw ToolFailure{command + " needs one FILE"};
    return StartPath(a.WordList()[0]);
}

// Only the covers folder is told apart; any other folder value is printed as "daten".
const char* FolderName(uint32_t folder)
{
    return folder == kFolderCovers ? "bilder" : "daten";
}

int Backup(const Arguments& a, std::ostream& out)
{
    const std::string path = OneFile(a, "backup");
    // No folders are made here, since a backup only reads the catalogue.
    UseFolderStore(false);
    const std::vector<std::string> list = BuildBackupList();
    std::vector<std::string> skipped;
    Failure error;
    if (!WriteArchive(list, path, &skipped, &error))
        throw ToolFailure{"the backup failed: " + error.line};
    std::vector<ArchiveEntry> entries;
    std::string detail;
    // Success is reported only after the finished archive has been read back. The list printed
    // below comes from that reading, not from the files that were meant to go in.
    if (CheckArchive(path, entries, detail) != ArchiveProblem::None)
        throw ToolFailure{"the archive written does not read back: " + detail};
    out << "name\tfolder\tbytes\n";
    for (const ArchiveEntry& e : entries)
        out << EscapeField(e.name) << '\t' << FolderName(e.folder) << '\t' << e.length << '\n';
    // Skipped files do not fail the backup: they are listed with "-" as folder and the reason in
    // place of the size, and the exit status stays 0.
    for (const std::string& s : skipped)
        out << EscapeField(s) << "\t-\tskipped: "
            << (SkippedAsLink(s) ? "symbolic link to a file outside the program folder" : "name longer than 79 bytes")
            << '\n';
    return kOk;
}

int Restore(const Arguments& a, std::ostream& out)
{
    const std::string path = OneFile(a, "restore");
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        throw ToolFailure{"no such archive: " + path};
    UseFolderStore(false);
    // Must come before EnsureFolders, so that a store that can only be read is refused while the
    // folders are still untouched.
    RequireWritableCatalogue();
    std::vector<ArchiveEntry> entries;
    std::string detail;
    // The catalogue is read again after the restore, which needs its folders; a refused
    // archive creates nothing.
    if (CheckArchive(path, entries, detail) == ArchiveProblem::None)
        EnsureFolders();
    std::string autoBackup;
    Failure error;
    // This call also decides about an archive that failed the check above, so the refusal and its
    // reason come from here. On success autoBackup names the archive holding the previous data,
    // which the last line of the output passes on.
    if (!RestoreWithAutoBackup(path, autoBackup, &error))
        throw ToolFailure{"the archive was refused, nothing changed: " + error.line};
    out << "name\tfolder\tbytes\n";
    for (const ArchiveEntry& e : entries)
        out << EscapeField(e.name) << '\t' << FolderName(e.folder) << '\t' << e.length << '\n';
    out << "# the data before the restore are in " << autoBackup << '\n';
    return kOk;
}

const char* OutcomeName(ImportOutcome::Kind kind)
{
    switch (kind) {
    case ImportOutcome::Entered:
        return "entered";
    case ImportOutcome::Uncertain:
        return "uncertain";
    case ImportOutcome::AlreadyThere:
        return "already there";
    case ImportOutcome::NotFound:
        return "not found";
    case ImportOutcome::Indexed:
        return "refused as indexed";
    case ImportOutcome::NotStored:
        return "not stored";
    case ImportOutcome::ConnectionFailed:
        return "connection failed";
    case ImportOutcome::Cancelled:
        return "cancelled";
    // Skipped has no wording of its own and shares "already there" with the return below the
    // switch.
    case ImportOutcome::Skipped:
        break;
    }
    return "already there";
}

int Import(const Arguments& a, std::ostream& out)
{
    const std::string path = OneFile(a, "import");
    int source = CurrentOnlineSource();
    if (a.Has("--source")) {
        const std::string s = a.Get("--source");
        // Exactly one digit below kSourceCount passes: "2" gives source 2, while "12", "-1" and an
        // empty text are refused.
        if (s.size() != 1 || s[0] < '0' || s[0] >= '0' + kSourceCount)
            throw ToolFailure{"--source needs 0 (German), 1 (French), 2 (TMDb) or 3 (Wikidata), not \"" + s + "\""};
        source = s[0] - '0';
    }
    if (a.Has("--host")) {
        const std::string host = a.Get("--host");
        if (host.compare(0, 7, "http://") != 0 && host.compare(0, 8, "https://") != 0)
            throw ToolFailure{"a host begins with http:// or https://, not \"" + host + "\""};
        // The override belongs to one source, so the source has to be settled first.
        SetOnlineHostOverride(source, host);
    }
    // The TMDb key of the call, else of the environment, else the profile's.
    const char* environmentKey = std::getenv("FLIMO_TMDB_KEY");
    // A given --key wins even when it is empty, which the next check then refuses. An empty
    // environment variable counts as no key, and the override is left unset.
    const std::string key = a.Has("--key") ? a.Get("--key") : environmentKey ? environmentKey : "";
    if (a.Has("--key") && key.empty())
        throw ToolFailure{"--key needs the TMDb key"};
    if (!key.empty())
        SetTmdbKeyOverride(key);
    // Has to follow the override above, so that a key given for this call can count.
    RequireOnlineKey(source);
    ImportFileHead head;
    switch (ReadImportHead(path, head)) {
    case ImportFileProblem::CannotOpen:
        throw ToolFailure{"cannot open " + path};
    case ImportFileProblem::Empty:
        throw ToolFailure{path + " holds no line"};
    case ImportFileProblem::None:
        break;
    }
    // Columns are counted from 0 inside and from 1 on the command line: "--column 2" becomes index
    // 1. The end pointer catches trailing characters, so "2x" is refused, and a number too large
    // for long is clamped by strtol and fails the upper bound.
    int column = head.preselected;
    if (a.Has("--column")) {
        const std::string text = a.Get("--column");
        char* end = nullptr;
        const long n = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != 0 || n < 1 || n > static_cast<long>(head.columns.size()))
            throw ToolFailure{"--column needs a column number from 1 to " +
                                  std::to_string(head.columns.size()) + ", not \"" + text + "\""};
        column = static_cast<int>(n - 1);
    }
    int yearColumn = head.yearColumn;
    if (a.Has("--year-column")) {
        const std::string text = a.Get("--year-column");
        char* end = nullptr;
        const long n = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != 0 || n < 0 || n > static_cast<long>(head.columns.size()))
            throw ToolFailure{"--year-column needs a column number from 1 to " +
                                  std::to_string(head.columns.size()) + " or 0 for none, not \"" + text + "\""};
        // 0 is allowed here, unlike for --column, and becomes -1, which stands for no year column.
        yearColumn = static_cast<int>(n - 1);
    }
    std::vector<std::string> titles;
    std::vector<int> years;
    if (ReadImportTitles(path, head.separator, column, titles, yearColumn, &years) != ImportFileProblem::None)
        throw ToolFailure{"cannot read " + path};

    // Opening can create folders and a new store, so it waits until the options and the import
    // file have proved usable.
    OpenCatalogue();
    // ClearKnownTitles empties the titles already in the catalogue in place, so this copy keeps
    // their text for the report. Positions must stay the same in both lists: a title empty now but
    // not in the copy was a known one, while a line empty in both is not reported as such.
    const std::vector<std::string> original = titles;
    bool complete = false;
    std::vector<std::string> known = ClearKnownTitles(titles, &complete);
    // With an incomplete list of known titles, films already present could be entered again, so
    // the import stops before any lookup.
    if (!complete)
        throw ToolFailure{StoreUnreadMessage()};
    TitleImport import(titles, std::move(known), source, std::move(years));
    std::atomic<bool> cancel{false};
    int counts[ImportOutcome::kKindCount] = {};
    out << "title\tresult\tid\tfound\n";
    // Titles equal to a film of the catalogue are not looked up at all.
    for (size_t i = 0; i < original.size(); ++i) {
        if (titles[i].empty() && !original[i].empty()) {
            out << EscapeField(original[i]) << "\talready there\t\t\n";
            ++counts[ImportOutcome::AlreadyThere];
        }
    }
    import.Run(cancel, nullptr, [&out](const ImportOutcome& o) {
        // A film number of 0 means there is no film to name, and the id field is left empty.
        out << EscapeField(o.title) << '\t' << OutcomeName(o.kind) << '\t' << (o.filmId ? std::to_string(o.filmId) : "")
            << '\t' << EscapeField(o.takenTitle) << '\n';
    // Lookups can take long, so a result is pushed out at once for a script or person following
    // the output.
    out.flush();
});
// Adds to the counts begun above, so "already there" covers both the titles cleared beforehand and
// those the import itself found present.
for (const ImportOutcome& o : import.Outcomes())
    ++counts[o.kind];
out << "# " << original.size() << " titles: " << counts[ImportOutcome::Entered] << " entered, "
    << counts[ImportOutcome::Uncertain] << " uncertain, " << counts[ImportOutcome::AlreadyThere]
    << " already there, " << counts[ImportOutcome::NotFound] << " not found, "
    << counts[ImportOutcome::Indexed] << " refused as indexed, " << counts[ImportOutcome::NotStored]
    << " not stored, " << counts[ImportOutcome::ConnectionFailed] << " connection failed, "
    << counts[ImportOutcome::Cancelled] << " cancelled; next number "
    << import.NextNumberText() << '\n';
return import.NotFound().empty() ? kOk : kFindings;
} // namespace

int Transfer(const Arguments& a, std::ostream& out)
{
    if (!a.WordList().empty() || !a.Has("--from"))
        throw ToolFailure{"transfer needs --from DIR"};
    const std::string folder = StartPath(a.Get("--from"));
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw ToolFailure{"no such folder: " + folder};
    if (!HasOldVersion(folder))
        throw ToolFailure{"no previous version in " + folder + " (daten/film.dat is missing)"};
    SetOldVersionFolder(folder);

    // Makes the folders and refuses a store that can only be read, so no separate call of
    // RequireWritableCatalogue is needed.
    UseFolderStore(true);
    {
        bool hasFilms = false;
        // The return value tells whether the store could be read, and hasFilms is the answer. An
        // unreadable store must not pass for an empty one, or the takeover would replace films
        // without --replace.
        if (!HasStoredFilms(hasFilms))
            throw ToolFailure{StoreUnreadMessage()};
        if (hasFilms && !a.Has("--replace"))
            throw ToolFailure{
                "the catalogue already holds films, which the takeover replaces; add --replace"};
    }
    Failure error;
    // An empty path means the backup failed. The takeover must not start without it, as it is the
    // only way back if Run fails midway.
    const std::string autoBackup = MakeAutoBackup(&error);
    if (autoBackup.empty())
        throw ToolFailure{"the takeover did not start: the automatic backup failed: " + error.line};

    OldVersionTakeover transfer;
    std::atomic<bool> stop{false};
    const TransferCounts counts = transfer.Run(stop);
    if (counts.failed) {
        Failure restoreError;
        const bool restored = RestoreArchive(autoBackup, &restoreError);
        // The failed run may have left the lists in memory different from the store, so they are
        // read again whether or not the restore worked.
        ReloadCatalogue();
        throw ToolFailure{"the takeover failed: " + counts.failure +
                              (restored ? "; the data before it were restored"
                                        : "; the data before it are in " + autoBackup + ": " + restoreError.line)};
    }
    out << "item\tvalue\n";
    out << "films\t" << counts.films << '\n';
    out << "persons\t" << counts.persons << '\n';
    out << "master data\t" << counts.groups << '\n';
    out << "covers\t" << counts.covers << '\n';
    out << "automatic backup\t" << EscapeField(autoBackup) << '\n';
    for (const std::string& p : counts.problems)
        out << "damaged\t" << EscapeField(p) << '\n';
    // Damaged items do not undo the takeover: the rest stays taken over, and the status 1 points
    // to the "damaged" lines.
    return counts.problems.empty() ? kOk : kFindings;
}

} // namespace

int RunBackupCommand(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    return Backup(Parse(args, from), out);
}

int RunRestoreCommand(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    return Restore(Parse(args, from), out);
}

int RunImportCommand(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    // The flag beside an option tells whether a value follows it.
    return Import(Parse(args, from, {{"--column", true}, {"--year-column", true}, {"--source", true}, {"--host", true},
                                          {"--key", true}}),
                  out);
}

int RunTransferCommand(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    // --replace stands alone and is only tested for presence, while --from carries the folder.
    return Transfer(Parse(args, from, {{"--from", true}, {"--replace", false}}), out);
}
