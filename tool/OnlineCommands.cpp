#include "tool/OnlineCommands.h"

#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "catalogue/Groups.h"
#include "catalogue/Stammdaten.h"
#include "online/FilmDatabase.h"
#include "online/Takeover.h"
#include "store/VarData.h"
#include "tool/ToolCommands.h"

#include <cstdlib>
#include <memory>
#include <ostream>

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 2;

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

struct OnlineFailure
{
    std::string message;
};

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
    OnlineOptions o;
    for (size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--source" || a == "--host" || a == "--number") {
            if (i + 1 >= args.size())
                throw OnlineFailure{"option " + a + " needs a value"};
            const std::string value = args[++i];
            if (a == "--source") {
                if (value != "0" && value != "1")
                    throw OnlineFailure{"--source needs 0 (German) or 1 (French), not \"" + value + "\""};
                o.source = value == "1" ? kSourceFrench : kSourceGerman;
            } else if (a == "--host") {
                o.host = value;
            } else {
                if (value.empty())
                    throw OnlineFailure{"--number needs a film number"};
                o.number = value;
            }
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            throw OnlineFailure{"unknown option " + a};
        } else {
            o.words.push_back(a);
        }
    }
    return o;
}

void CheckHost(const std::string& host)
{
    if (host.compare(0, 7, "http://") != 0 && host.compare(0, 8, "https://") != 0)
        throw OnlineFailure{"a host begins with http:// or https://, not \"" + host + "\""};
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

void PrepareStoreAndLists()
{
    EnsureFolders();
    TheStore().SetPath(DataPath("flimo3.vdt"));
    const CatalogueStartResult start = PrepareCatalogue();
    if (start.readFailed)
        throw OnlineFailure{StoreUnreadMessage()};
    if (start.firstStart && !start.defaultsCreated)
        throw OnlineFailure{"the built-in master data could not be stored in " + TheStore().GetPath()};
}

int SearchCommand(const OnlineOptions& o, std::ostream& out)
{
    const int source = UseSource(o);
    std::string query;
    for (const std::string& w : o.words)
        query += (query.empty() ? "" : " ") + w;
    if (query.empty())
        throw OnlineFailure{"online search needs a TEXT"};
    auto results = std::make_unique<OnlineResultList>();
    const bool ok = source == kSourceFrench ? SearchFrench(query, *results) : SearchGerman(query, *results);
    if (!ok)
        throw OnlineFailure{"the search request to " + OnlineHost(source) + " failed"};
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
        throw OnlineFailure{"online add needs film ids of the database, not \"" + text + "\""};
    return static_cast<uint32_t>(v);
}

int AddCommand(const OnlineOptions& o, std::ostream& out)
{
    const int source = UseSource(o);
    if (o.words.empty())
        throw OnlineFailure{"online add needs the ID of a film of the database"};
    std::vector<uint32_t> ids;
    for (const std::string& w : o.words)
        ids.push_back(ParseId(w));

    // Every film is fetched and checked before anything is written.
    const bool released = CUniStammdaten().IndexFrei() == 1;
    std::vector<OnlineFilm> entries(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        OnlineFilm& entry = entries[i];
        if (!FetchFilm(source, ids[i], entry, false))
            throw OnlineFailure{"the film " + std::to_string(ids[i]) + " could not be fetched from " +
                                OnlineHost(source)};
        if (entry.id == 0 || entry.title.empty())
            throw OnlineFailure{"the database at " + OnlineHost(source) + " has no film " +
                                std::to_string(ids[i])};
        if (entry.indexed && !released)
            throw OnlineFailure{
                "\"" + entry.title +
                "\" is on the index of media harmful to minors; the youth protection does not "
                "release it (setting \"IndexFrei\")"};
    }

    CUniStammdaten settings;
    std::string number = o.number.empty() ? settings.Nummer() : o.number;
    {
        std::string next = number;
        for (size_t i = 0; i < entries.size(); ++i, next = NextNumber(next)) {
            CFilm film;
            film.number = next;
            if (!OnlineFilmFits(film, entries[i]))
                throw OnlineFailure{"the film " + std::to_string(ids[i]) + " of " + OnlineHost(source) +
                                    " is too long to be stored (its texts pass " +
                                    std::to_string(kMaxValueLength) + " bytes)"};
        }
    }

    PrepareStoreAndLists();
    const GroupList& groups = TheGroupList();
    const uint32_t owner = settings.BesitzerID() ? settings.BesitzerID() : groups.FirstOfKind(kKindOwner);
    const uint32_t location = settings.LagerID() ? settings.LagerID() : groups.FirstOfKind(kKindLocation);
    for (OnlineFilm& entry : entries) {
        if (!entry.coverLink.empty())
            DownloadCover(entry);
        CFilm film;
        film.number = number;
        ApplyOnlineFilm(film, entry);
        film.ownerId = owner;
        film.locationId = location;
        if (!film.Insert(true))
            throw OnlineFailure{"the film could not be stored: " + TheStore().GetPath() +
                                " stayed locked by another program for 5 seconds"};
        number = NextNumber(number);
        if (!settings.WriteNummer(number))
            throw OnlineFailure{"the next number could not be written to " + settings.FilePath()};
        out << film.id << '\n';
    }
    return kOk;
}

int HostsCommand(const OnlineOptions& o, std::ostream& out)
{
    if (o.words.size() > 1)
        throw OnlineFailure{"online hosts takes one URL"};
    if (!o.host.empty())
        throw OnlineFailure{"online hosts takes the URL without --host"};
    if (o.words.empty()) {
        out << "source\thost\n";
        for (int source : {kSourceGerman, kSourceFrench})
            out << source << '\t' << EscapeField(OnlineHost(source)) << '\n';
        return kOk;
    }
    const std::string& host = o.words[0];
    CheckHost(host);
    EnsureFolders();
    for (int source : {kSourceGerman, kSourceFrench}) {
        if (o.source >= 0 && o.source != source)
            continue;
        if (!WriteOnlineHost(source, host))
            throw OnlineFailure{"the setting could not be written to " + CUniStammdaten().FilePath()};
    }
    return kOk;
}

} // namespace

int RunOnlineCommand(const std::vector<std::string>& args, size_t from, std::ostream& out, std::string& error)
{
    try {
        if (from >= args.size())
            throw OnlineFailure{"online needs a command: search, add or hosts (try online --help)"};
        const std::string& command = args[from];
        if (command == "--help" || command == "-h") {
            out << kOnlineUsage;
            return kOk;
        }
        const OnlineOptions options = ParseOptions(args, from + 1);
        if (command == "search")
            return SearchCommand(options, out);
        if (command == "add")
            return AddCommand(options, out);
        if (command == "hosts")
            return HostsCommand(options, out);
        throw OnlineFailure{"unknown online command " + command + " (try online --help)"};
    } catch (const OnlineFailure& f) {
        error = f.message;
        return kFailed;
    }
}
