#include "tool/OnlineCommands.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Settings.h"
#include "online/FilmDatabase.h"
#include "online/Takeover.h"
#include "store/StoredEntity.h"
#include "tool/Arguments.h"
#include "tool/ToolCommands.h"

#include <cstdlib>
#include <memory>
#include <ostream>

namespace {

constexpr int kOk = 0;

const char* const kOnlineUsage =
    "usage: flimo3-tool online COMMAND\n"
    "  search [--source 0|1] [--host URL] TEXT\n"
    "                            the films of the online database matching TEXT\n"
    "  add [--source 0|1] [--host URL] [--number N] ID [ID...]\n"
    "                            takes films over with their covers; prints the new ids\n"
    "                            (--number: the first film's number instead of the setting \"Nummer\")\n"
    "  hosts [--source 0|1] [URL]\n"
    "                            prints the databases' hosts, or sets them (both without --source)\n"
    "--source: 0 German, 1 French film database, default the setting \"DvdArchiv\";\n"
    "--host: the database's server for this call, e.g. http://127.0.0.1:8470\n";

// The options --source and --host and the remaining words.
struct OnlineOptions
{
    int source = -1;
    std::string host;
    std::string number;
    std::vector<std::string> words;
};

OnlineOptions ParseOptions(const std::vector<std::string>& args, size_t from)
{
    const Arguments a(args, from, {{"--source", true}, {"--host", true}, {"--number", true}},
                      Arguments::Words::Collect);
    OnlineOptions o;
    if (a.Has("--source")) {
        const std::string value = a.Get("--source");
        if (value != "0" && value != "1")
            throw ToolFailure{"--source needs 0 (German) or 1 (French), not \"" + value + "\""};
        o.source = value == "1" ? kSourceFrench : kSourceGerman;
    }
    o.host = a.Get("--host");
    if (a.Has("--number") && a.Get("--number").empty())
        throw ToolFailure{"--number needs a film number"};
    o.number = a.Get("--number");
    o.words = a.WordList();
    return o;
}

void CheckHost(const std::string& host)
{
    if (host.compare(0, 7, "http://") != 0 && host.compare(0, 8, "https://") != 0)
        throw ToolFailure{"a host begins with http:// or https://, not \"" + host + "\""};
}

// The database of the call, with the host of the call in place of the setting.
int UseSource(const OnlineOptions& o)
{
    const int source = o.source >= 0 ? o.source : CurrentOnlineSource();
    if (!o.host.empty()) {
        CheckHost(o.host);
        SetOnlineHostOverride(source, o.host);
    }
    return source;
}

int SearchCommand(const OnlineOptions& o, std::ostream& out)
{
    const int source = UseSource(o);
    std::string query;
    for (const std::string& w : o.words)
        query += (query.empty() ? "" : " ") + w;
    if (query.empty())
        throw ToolFailure{"online search needs a TEXT"};
    auto results = std::make_unique<OnlineResultList>();
    const bool ok = source == kSourceFrench ? SearchFrench(query, *results) : SearchGerman(query, *results);
    if (!ok)
        throw ToolFailure{"the search request to " + OnlineHost(source) + " failed"};
    out << "id\ttitle\tyear\trunningTime\tmediaType\n";
    for (int i = 0; i < results->count; ++i) {
        const OnlineFilm& e = results->entries[static_cast<size_t>(i)];
        out << e.id << '\t' << EscapeField(e.title) << '\t' << e.year << '\t' << e.runningTime << '\t'
            << e.mediaType << '\n';
    }
    return kOk;
}

uint32_t ParseId(const std::string& text)
{
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || text[0] == '-' || *end != 0 || v == 0 || v > INT32_MAX)
        throw ToolFailure{"online add needs film ids of the database, not \"" + text + "\""};
    return static_cast<uint32_t>(v);
}

int AddCommand(const OnlineOptions& o, std::ostream& out)
{
    const int source = UseSource(o);
    if (o.words.empty())
        throw ToolFailure{"online add needs the ID of a film of the database"};
    std::vector<uint32_t> ids;
    for (const std::string& w : o.words)
        ids.push_back(ParseId(w));

    // Every film is fetched and checked before anything is written.
    const bool released = Settings().YouthProtectionRelease() == 1;
    std::vector<OnlineFilm> entries(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        OnlineFilm& entry = entries[i];
        if (!FetchFilm(source, ids[i], entry, false))
            throw ToolFailure{"the film " + std::to_string(ids[i]) + " could not be fetched from " +
                                OnlineHost(source)};
        if (entry.id == 0 || entry.title.empty())
            throw ToolFailure{"the database at " + OnlineHost(source) + " has no film " +
                                std::to_string(ids[i])};
        if (entry.indexed && !released)
            throw ToolFailure{
                "\"" + entry.title +
                "\" is on the index of media harmful to minors; the youth protection does not "
                "release it (setting \"IndexFrei\")"};
    }

    Settings settings;
    std::string number = o.number.empty() ? settings.Nummer() : o.number;
    {
        std::string next = number;
        for (size_t i = 0; i < entries.size(); ++i, next = NextNumber(next)) {
            Film film;
            film.number = next;
            if (!OnlineFilmFits(film, entries[i]))
                throw ToolFailure{"the film " + std::to_string(ids[i]) + " of " + OnlineHost(source) +
                                    " is too long to be stored (its texts pass " +
                                    std::to_string(kMaxValueLength) + " bytes)"};
        }
    }

    OpenCatalogue();
    const MasterDataList& groups = TheGroupList();
    const uint32_t owner = settings.OwnerId() ? settings.OwnerId() : groups.FirstOfKind(kKindOwner);
    const uint32_t location = settings.StorageLocationId() ? settings.StorageLocationId() : groups.FirstOfKind(kKindLocation);
    for (OnlineFilm& entry : entries) {
        if (!entry.coverLink.empty()) {
            DownloadCover(entry);
            if (entry.coverRejected)
                ToolWarning("the cover of the film " + std::to_string(entry.id) + " from " + OnlineHost(source) +
                            " is no picture; the film is stored without it and " + CoverFileName(entry.id) +
                            " stays as it was");
        }
        Film film;
        film.number = number;
        ApplyOnlineFilm(film, entry);
        film.ownerId = owner;
        film.locationId = location;
        if (std::string error; !StoreFilm(film, &error))
            throw ChangeFailed("the film could not be stored", error);
        number = NextNumber(number);
        if (!settings.WriteNummer(number))
            throw ToolFailure{"the next number could not be written to " + settings.FilePath()};
        out << film.id << '\n';
    }
    return kOk;
}

int HostsCommand(const OnlineOptions& o, std::ostream& out)
{
    if (o.words.size() > 1)
        throw ToolFailure{"online hosts takes one URL"};
    if (!o.host.empty())
        throw ToolFailure{"online hosts takes the URL without --host"};
    if (o.words.empty()) {
        out << "source\thost\n";
        for (int source : {kSourceGerman, kSourceFrench})
            out << source << '\t' << EscapeField(OnlineHost(source)) << '\n';
        return kOk;
    }
    const std::string& host = o.words[0];
    CheckHost(host);
    RequireWritableCatalogue();
    EnsureFolders();
    for (int source : {kSourceGerman, kSourceFrench}) {
        if (o.source >= 0 && o.source != source)
            continue;
        if (!WriteOnlineHost(source, host))
            throw ToolFailure{"the setting could not be written to " + Settings().FilePath()};
    }
    return kOk;
}

} // namespace

const char* OnlineUsage()
{
    return kOnlineUsage;
}

int RunOnlineCommand(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    if (from >= args.size())
        throw ToolFailure{"online needs a command: search, add or hosts (try online --help)"};
    const std::string& command = args[from];
    if (IsHelpOption(command))
        throw HelpRequest{};
    const OnlineOptions options = ParseOptions(args, from + 1);
    if (command == "search")
        return SearchCommand(options, out);
    if (command == "add")
        return AddCommand(options, out);
    if (command == "hosts")
        return HostsCommand(options, out);
    throw ToolFailure{"unknown online command " + command + " (try online --help)"};
}
