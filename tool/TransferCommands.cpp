#include "tool/TransferCommands.h"

#include "catalogue/CatalogueStart.h"
#include "catalogue/Folders.h"
#include "online/FilmDatabase.h"
#include "store/VarBase.h"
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
constexpr int kFindings = 1;
constexpr int kFailed = 2;

struct TransferFailure
{
    std::string message;
};

// Words and "--name value" options of a command; only the given names are known.
struct Arguments
{
    std::vector<std::string> words;
    std::vector<std::pair<std::string, std::string>> options;

    Arguments(const std::vector<std::string>& args, size_t from, const std::vector<std::string>& known,
              const std::vector<std::string>& switches = {})
    {
        for (size_t i = from; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
                if (std::find(switches.begin(), switches.end(), a) != switches.end()) {
                    options.emplace_back(a, "");
                    continue;
                }
                if (std::find(known.begin(), known.end(), a) == known.end())
                    throw TransferFailure{"unknown option " + a};
                if (i + 1 >= args.size())
                    throw TransferFailure{"option " + a + " needs a value"};
                options.emplace_back(a, args[++i]);
            } else {
                words.push_back(a);
            }
        }
    }
    bool Has(const std::string& name) const
    {
        for (const auto& o : options)
            if (o.first == name)
                return true;
        return false;
    }
    std::string Get(const std::string& name) const
    {
        for (const auto& o : options)
            if (o.first == name)
                return o.second;
        return {};
    }
};

std::string OneFile(const Arguments& a, const std::string& command)
{
    if (a.words.size() != 1)
        throw TransferFailure{command + " needs one FILE"};
    return a.words[0];
}

void PrepareCatalogueOrFail()
{
    EnsureFolders();
    TheStore().SetPath(DataPath("flimo3.vdt"));
    const CatalogueStartResult start = PrepareCatalogue();
    if (start.readFailed)
        throw TransferFailure{StoreUnreadMessage()};
    if (start.firstStart && !start.defaultsCreated)
        throw TransferFailure{"the built-in master data could not be stored in " + TheStore().GetPath()};
}

const char* FolderName(uint32_t folder)
{
    return folder == kFolderCovers ? "bilder" : "daten";
}

int Backup(const Arguments& a, std::ostream& out)
{
    const std::string path = OneFile(a, "backup");
    TheStore().SetPath(DataPath("flimo3.vdt"));
    const std::vector<std::string> list = BuildBackupList();
    std::vector<std::string> skipped;
    std::string error;
    if (!WriteArchive(list, path, &skipped, &error))
        throw TransferFailure{"the backup failed: " + error};
    std::vector<ArchiveEntry> entries;
    std::string detail;
    if (CheckArchive(path, entries, detail) != ArchiveProblem::None)
        throw TransferFailure{"the archive written does not read back: " + detail};
    out << "name\tfolder\tbytes\n";
    for (const ArchiveEntry& e : entries)
        out << EscapeField(e.name) << '\t' << FolderName(e.folder) << '\t' << e.length << '\n';
    for (const std::string& s : skipped)
        out << EscapeField(s) << "\t-\tskipped: name longer than 79 bytes\n";
    return kOk;
}

int Restore(const Arguments& a, std::ostream& out)
{
    const std::string path = OneFile(a, "restore");
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        throw TransferFailure{"no such archive: " + path};
    TheStore().SetPath(DataPath("flimo3.vdt"));
    std::vector<ArchiveEntry> entries;
    std::string detail;
    // The catalogue is read again after the restore, which needs its folders; a refused
    // archive creates nothing.
    if (CheckArchive(path, entries, detail) == ArchiveProblem::None)
        EnsureFolders();
    std::string autoBackup, error;
    if (!RestoreWithAutoBackup(path, autoBackup, &error))
        throw TransferFailure{"the archive was refused, nothing changed: " + error};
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
    case ImportOutcome::SearchFailed:
        return "search failed";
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
        if (s != "0" && s != "1")
            throw TransferFailure{"--source needs 0 (German) or 1 (French), not \"" + s + "\""};
        source = s == "1" ? kSourceFrench : kSourceGerman;
    }
    if (a.Has("--host")) {
        const std::string host = a.Get("--host");
        if (host.compare(0, 7, "http://") != 0 && host.compare(0, 8, "https://") != 0)
            throw TransferFailure{"a host begins with http:// or https://, not \"" + host + "\""};
        SetOnlineHostOverride(source, host);
    }
    ImportFileHead head;
    switch (ReadImportHead(path, head)) {
    case ImportFileProblem::CannotOpen:
        throw TransferFailure{"cannot open " + path};
    case ImportFileProblem::Empty:
        throw TransferFailure{path + " holds no line"};
    case ImportFileProblem::None:
        break;
    }
    int column = head.preselected;
    if (a.Has("--column")) {
        const std::string text = a.Get("--column");
        char* end = nullptr;
        const long n = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != 0 || n < 1 || n > static_cast<long>(head.columns.size()))
            throw TransferFailure{"--column needs a column number from 1 to " +
                                  std::to_string(head.columns.size()) + ", not \"" + text + "\""};
        column = static_cast<int>(n - 1);
    }
    std::vector<std::string> titles;
    if (ReadImportTitles(path, head.separator, column, titles) != ImportFileProblem::None)
        throw TransferFailure{"cannot read " + path};

    PrepareCatalogueOrFail();
    const std::vector<std::string> original = titles;
    bool complete = false;
    std::vector<std::string> known = ClearKnownTitles(titles, &complete);
    if (!complete)
        throw TransferFailure{StoreUnreadMessage()};
    CTitleImport import(titles, std::move(known), source);
    std::atomic<bool> cancel{false};
    int counts[8] = {};
    out << "title\tresult\tid\tfound\n";
    // Titles equal to a film of the catalogue are not looked up at all.
    for (size_t i = 0; i < original.size(); ++i) {
        if (titles[i].empty() && !original[i].empty()) {
            out << EscapeField(original[i]) << "\talready there\t\t\n";
            ++counts[ImportOutcome::AlreadyThere];
        }
    }
    import.Run(cancel, nullptr, [&out](const ImportOutcome& o) {
        out << EscapeField(o.title) << '\t' << OutcomeName(o.kind) << '\t' << (o.filmId ? std::to_string(o.filmId) : "")
            << '\t' << EscapeField(o.takenTitle) << '\n';
    out.flush();
});
for (const ImportOutcome& o : import.Outcomes())
    ++counts[o.kind];
out << "# " << original.size() << " titles: " << counts[ImportOutcome::Entered] << " entered, "
    << counts[ImportOutcome::Uncertain] << " uncertain, " << counts[ImportOutcome::AlreadyThere]
    << " already there, " << counts[ImportOutcome::NotFound] << " not found, "
    << counts[ImportOutcome::Indexed] << " refused as indexed, " << counts[ImportOutcome::NotStored]
    << " not stored, " << counts[ImportOutcome::SearchFailed] << " search failed; next number "
    << import.NextNumberText() << '\n';
return import.NotFound().empty() ? kOk : kFindings;
} // namespace

int Transfer(const Arguments& a, std::ostream& out)
{
    if (!a.words.empty() || !a.Has("--from"))
        throw TransferFailure{"transfer needs --from DIR"};
    const std::string folder = a.Get("--from");
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw TransferFailure{"no such folder: " + folder};
    if (!HasOldVersion(folder))
        throw TransferFailure{"no previous version in " + folder + " (daten/film.dat is missing)"};
    SetOldVersionFolder(folder);

    EnsureFolders();
    TheStore().SetPath(DataPath("flimo3.vdt"));
    {
        CFilm film;
        const bool hasFilms = film.FindNext();
        film.EndIteration();
        if (film.IterationFailed())
            throw TransferFailure{StoreUnreadMessage()};
        if (hasFilms && !a.Has("--replace"))
            throw TransferFailure{
                "the catalogue already holds films, which the takeover replaces; add --replace"};
    }
    std::string error;
    const std::string autoBackup = MakeAutoBackup(&error);
    if (autoBackup.empty())
        throw TransferFailure{"the takeover did not start: the automatic backup failed: " + error};

    CTransfer transfer;
    std::atomic<bool> stop{false};
    const TransferCounts counts = transfer.Run(stop);
    if (counts.failed) {
        std::string restoreError;
        const bool restored = RestoreArchive(autoBackup, &restoreError);
        ReloadCatalogue();
        throw TransferFailure{"the takeover failed: " + counts.failure +
                              (restored ? "; the data before it were restored"
                                        : "; the data before it are in " + autoBackup + ": " + restoreError)};
    }
    out << "item\tvalue\n";
    out << "films\t" << counts.films << '\n';
    out << "persons\t" << counts.persons << '\n';
    out << "master data\t" << counts.groups << '\n';
    out << "covers\t" << counts.covers << '\n';
    out << "automatic backup\t" << EscapeField(autoBackup) << '\n';
    for (const std::string& p : counts.problems)
        out << "damaged\t" << EscapeField(p) << '\n';
    return counts.problems.empty() ? kOk : kFindings;
}

template <typename F> int Guarded(std::string& error, F&& body)
{
    try {
        return body();
    } catch (const TransferFailure& f) {
        error = f.message;
        return kFailed;
    }
}

} // namespace

int RunBackupCommand(const std::vector<std::string>& args, size_t from, std::ostream& out, std::string& error)
{
    return Guarded(error, [&] { return Backup(Arguments(args, from, {}), out); });
}

int RunRestoreCommand(const std::vector<std::string>& args, size_t from, std::ostream& out,
                      std::string& error)
{
    return Guarded(error, [&] { return Restore(Arguments(args, from, {}), out); });
}

int RunImportCommand(const std::vector<std::string>& args, size_t from, std::ostream& out, std::string& error)
{
    return Guarded(error, [&] {
        return Import(Arguments(args, from, {"--column", "--source", "--host"}), out);
    });
}

int RunTransferCommand(const std::vector<std::string>& args, size_t from, std::ostream& out,
                       std::string& error)
{
    return Guarded(error, [&] { return Transfer(Arguments(args, from, {"--from"}, {"--replace"}), out); });
}
