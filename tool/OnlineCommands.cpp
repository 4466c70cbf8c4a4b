/*
 * Carries out the online commands: searching a film database, taking films over, and showing or
 * setting the database addresses and the default database. RunOnlineCommand parses the options
 * once for all commands and passes them to the chosen one. Search and add go through UseSource,
 * which puts the host and key of the call in force before it hands out the provider; the other two
 * work on the settings alone. Failures are thrown as ToolFailure, and results go to the given
 * stream as tab-separated lines or bare ids.
 */
#include "tool/OnlineCommands.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Settings.h"
#include "online/FilmDatabase.h"
#include "online/FilmProvider.h"
#include "online/Takeover.h"
#include "online/BarcodeLookup.h"
#include "online/Tmdb.h"
#include "online/Wikidata.h"
#include "platform/Messages.h"
#include "store/StoredEntity.h"
#include "texts/Language.h"
#include "tool/Arguments.h"
#include "tool/ToolCommands.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>

namespace {

constexpr int kOk = 0;

const char* const kOnlineUsage =
    "usage: flimo3-tool online COMMAND\n"
    "  search [--source 0|1|2|3] [--host URL] [--key KEY] TEXT\n"
    "                            the films of the online database matching TEXT\n"
    "  add [--source 0|1|2|3] [--host URL] [--key KEY] [--number N] ID [ID...]\n"
    "                            takes films over with their covers; prints the new ids\n"
    "                            (--number: the first film's number instead of the setting \"Nummer\")\n"
    "  hosts [--source 0|1|2|3] [URL]\n"
    "                            prints every database's address, or sets them (without --source all\n"
    "                            four, the picture server of Wikidata and the EAN lookup too)\n"
    "  database [0|1|2|3]        prints or sets the database new searches use (setting \"DvdArchiv\")\n"
    "--source: 0 German, 1 French film database, 2 TMDb, 3 Wikidata; default the setting \"DvdArchiv\";\n"
    "--host: the database's API address for this call, e.g. http://127.0.0.1:8470;\n"
    "--key: the TMDb key for this call (else the environment variable FLIMO_TMDB_KEY, else the\n"
    "       key entered in the options)\n";

// The options --source and --host and the remaining words.
struct OnlineOptions
{
    // -1 means not given: search and add then use the current source, and hosts takes every
    // source.
    int source = -1;
    std::string host;
    std::string number;
    std::string key;
    std::vector<std::string> words;
};

OnlineOptions ParseOptions(const std::vector<std::string>& args, size_t from)
{
    const Arguments a(args, from, {{"--source", true}, {"--host", true}, {"--number", true}, {"--key", true}},
                      Arguments::Words::Collect);
    OnlineOptions o;
    // Has is asked instead of testing for an empty value, so an explicit --source "" is refused
    // and does not fall back to the default.
    if (a.Has("--source")) {
        const std::string value = a.Get("--source");
        // Exactly one digit below kSourceCount passes; with four sources "3" is the last accepted,
        // and "03" fails on its length.
        if (value.size() != 1 || value[0] < '0' || value[0] >= '0' + kSourceCount)
            throw ToolFailure{"--source needs 0 (German), 1 (French), 2 (TMDb) or 3 (Wikidata), not \"" + value +
                              "\""};
        o.source = value[0] - '0';
    }
    o.host = a.Get("--host");
    // An empty key given on purpose is an error; otherwise the environment variable would silently
    // take its place.
    if (a.Has("--key") && a.Get("--key").empty())
        throw ToolFailure{"--key needs the TMDb key"};
    o.key = a.Get("--key");
    // The option wins over the environment variable. With neither, key stays empty and UseSource
    // leaves the configured key alone.
    if (o.key.empty())
        if (const char* key = std::getenv("FLIMO_TMDB_KEY"))
            o.key = key;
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

// The database of the call, with the host and key of the call in place of the settings.
FilmProvider& UseSource(const OnlineOptions& o)
{
    // The overrides must be set before RequireOnlineKey, which asks TmdbKey() and would otherwise
    // refuse a call that brings its own key. The host override applies to the chosen source only.
    const int source = o.source >= 0 ? o.source : CurrentOnlineSource();
    if (!o.host.empty()) {
        CheckHost(o.host);
        SetOnlineHostOverride(source, o.host);
    }
    if (!o.key.empty())
        SetTmdbKeyOverride(o.key);
    RequireOnlineKey(source);
    return FilmProviderFor(source);
}

// The reason a database gave, as the end of a line: ": reason", or nothing.
std::string Reason(const std::string& error)
{
    return error.empty() ? std::string() : ": " + MarkupToPlainLine(error);
}

int SearchCommand(const OnlineOptions& o, std::ostream& out)
{
    FilmProvider& provider = UseSource(o);
    const int source = provider.Source();
    // Joins the words with single spaces, so a title of several words needs no quotes on the
    // command line.
    std::string query;
    for (const std::string& w : o.words)
        query += (query.empty() ? "" : " ") + w;
    if (query.empty())
        throw ToolFailure{"online search needs a TEXT"};
    auto results = std::make_unique<OnlineResultList>();
    std::string error;
    if (!provider.Search(query, *results, &error))
        throw ToolFailure{"the search request to " + OnlineHost(source) + " failed" + Reason(error)};
    out << "id\ttitle\tyear\trunningTime\tmediaType\toriginalTitle\n";
    for (int i = 0; i < results->count; ++i) {
        const OnlineFilm& e = results->entries[static_cast<size_t>(i)];
        // The titles are free text from the database, so they go through EscapeField before they
        // enter a tab-separated row; the other columns are written directly.
        out << e.id << '\t' << EscapeField(e.title) << '\t' << e.year << '\t' << e.runningTime << '\t'
            << e.mediaType << '\t' << EscapeField(e.originalTitle) << '\n';
    }
    return kOk;
}

// Accepts 1 to INT32_MAX. Text is taken by value because the "Q" is cut off: "Q42" becomes 42 for
// Wikidata, while for other sources it fails at the first character.
uint32_t ParseId(std::string text, int source)
{
    // A Wikidata id may be given with its "Q".
    if (source == kSourceWikidata && !text.empty() && (text[0] == 'Q' || text[0] == 'q'))
        text.erase(0, 1);
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 10);
    // The minus sign needs its own test because strtoul accepts it and wraps the value around. An
    // overflow needs none: strtoul then returns ULONG_MAX, which is above the limit.
    if (text.empty() || text[0] == '-' || *end != 0 || v == 0 || v > INT32_MAX)
        throw ToolFailure{"online add needs film ids of the database, not \"" + text + "\""};
    return static_cast<uint32_t>(v);
}

// Works in passes: parse all ids, fetch all films, try whether each fits, and only then store them
// one by one. A bad id or an unreachable film thus stops the call before the first film is stored.
// Storing is not one unit, though: when a later film fails, the earlier ones stay, and their ids
// have been printed.
int AddCommand(const OnlineOptions& o, std::ostream& out)
{
    FilmProvider& provider = UseSource(o);
    const int source = provider.Source();
    if (o.words.empty())
        throw ToolFailure{"online add needs the ID of a film of the database"};
    // All ids are parsed before the first request, so a typing error in the last one costs no
    // network traffic.
    std::vector<uint32_t> ids;
    for (const std::string& w : o.words)
        ids.push_back(ParseId(w, source));

    // Every film is fetched and checked before anything is written. An existing catalogue is
    // open first: Wikidata's genres are matched against its genres while they are read (a
    // folder without a store gets its store only once every film has passed).
    if (std::filesystem::exists(DataPath("flimo3.vdt")))
        OpenCatalogue();
    // Only the value 1 releases indexed films; one such film without it ends the whole call,
    // including the films that would be allowed.
    const bool released = Settings().YouthProtectionRelease() == 1;
    std::vector<OnlineFilm> entries(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        OnlineFilm& entry = entries[i];
        std::string error;
        if (!provider.Fetch(ids[i], entry, false, &error))
            throw ToolFailure{"the film " + std::to_string(ids[i]) + " could not be fetched from " +
                              OnlineHost(source) + Reason(error)};
        // A fetch can succeed and still bring no film, which shows as an id of 0 or an empty
        // title; either is treated as unknown to the database.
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
    // The given number replaces only the starting point; the following films count on from it
    // through NextNumber.
    std::string number = o.number.empty() ? settings.Nummer() : o.number;
    {
        // A trial run on throwaway films. Each gets the number it will have when stored, since the
        // number is part of what has to fit. Counting in a copy leaves number at the first film
        // for the storing loop.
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

    // For a folder that had no store this is the first opening; for an existing one it is the
    // second call. It has to come before the list is asked for a default owner and location.
    OpenCatalogue();
    const MasterDataList& groups = TheGroupList();
    // A setting of 0 means none chosen, and the first entry of that kind steps in; the same holds
    // for the location.
    const uint32_t owner = settings.OwnerId() ? settings.OwnerId() : groups.FirstOfKind(kKindOwner);
    const uint32_t location = settings.StorageLocationId() ? settings.StorageLocationId() : groups.FirstOfKind(kKindLocation);
    for (OnlineFilm& entry : entries) {
        if (!entry.coverLink.empty()) {
            // Runs before ApplyOnlineFilm reads the entry. A rejected picture is only a warning,
            // so the film is stored all the same.
            provider.DownloadCover(entry);
            if (entry.coverRejected)
                ToolWarning("the cover of the film " + std::to_string(entry.id) + " from " + OnlineHost(source) +
                            " is no picture; the film is stored without it and " +
                            provider.CoverFileName(entry.id) + " stays as it was");
        }
        Film film;
        film.number = number;
        ApplyOnlineFilm(film, entry);
        // Set after ApplyOnlineFilm so that the local owner and location stand whatever it filled
        // in.
        film.ownerId = owner;
        film.locationId = location;
        if (std::string error; !StoreFilm(film, &error))
            throw ChangeFailed("the film could not be stored", error);
        // The counter is written after every film and not once at the end, so a failure later in
        // the list cannot leave it at a number already used. This also happens with --number: the
        // setting then goes on from the given number.
        number = NextNumber(number);
        if (!settings.WriteNummer(number))
            throw ToolFailure{"the next number could not be written to " + settings.FilePath()};
        // Printed last, so an id on the output means that both the film and the next number were
        // written.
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
        // With --source only that one row appears; the heading is printed either way.
        for (int source = 0; source < kSourceCount; ++source)
            if (o.source < 0 || o.source == source)
                out << source << '\t' << EscapeField(OnlineHost(source)) << '\n';
        return kOk;
    }
    const std::string& host = o.words[0];
    CheckHost(host);
    // The address and the right to write are checked before the first setting changes.
    RequireWritableCatalogue();
    EnsureFolders();
    for (int source = 0; source < kSourceCount; ++source) {
        if (o.source >= 0 && o.source != source)
            continue;
        // Each source is its own write: if the third fails, the first two keep the new address.
        if (!WriteOnlineHost(source, host))
            throw ToolFailure{"the setting could not be written to " + Settings().FilePath()};
    }
    // These two addresses belong to no source number, so they change only when the call is for all
    // sources.
    if (o.source < 0)
        for (const char* key : {kHostKeyCommons, kHostKeyEan})
            if (!Settings().WriteGlobalString(key, host))
                throw ToolFailure{"the setting could not be written to " + Settings().FilePath()};
    return kOk;
}

int DatabaseCommand(const OnlineOptions& o, std::ostream& out)
{
    if (o.source >= 0 || !o.host.empty() || !o.key.empty() || o.words.size() > 1)
        throw ToolFailure{"online database takes only the database's number"};
    if (o.words.empty()) {
        out << "source\n" << Settings().OnlineDatabase(CurrentLanguage()) << '\n';
        return kOk;
    }
    const std::string& value = o.words[0];
    // The same one-digit rule as for --source, applied to a plain word, so the subtraction below
    // yields a valid source number.
    if (value.size() != 1 || value[0] < '0' || value[0] >= '0' + kSourceCount)
        throw ToolFailure{"online database needs 0 (German), 1 (French), 2 (TMDb) or 3 (Wikidata), not \"" + value +
                          "\""};
    RequireWritableCatalogue();
    EnsureFolders();
    if (!Settings().WriteOnlineDatabase(value[0] - '0'))
        throw ToolFailure{"the setting could not be written to " + Settings().FilePath()};
    return kOk;
}

} // namespace

void RequireOnlineKey(int source)
{
    // Only TMDb is tested; the other sources pass without a key. An empty result of TmdbKey() is
    // what counts as having none.
    if (source == kSourceTmdb && TmdbKey().empty())
        throw ToolFailure{"TMDb needs a key: give --key KEY or set the environment variable FLIMO_TMDB_KEY"};
}

const char* OnlineUsage()
{
    return kOnlineUsage;
}

int RunOnlineCommand(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    if (from >= args.size())
        throw ToolFailure{"online needs a command: search, add, hosts or database (try online --help)"};
    const std::string& command = args[from];
    // The help option is tested here because the command word itself is not passed to
    // ParseOptions; "search --help" is caught there instead.
    if (IsHelpOption(command))
        throw HelpRequest{};
    // Parsing starts behind the command word and precedes the choice of command, so a wrong option
    // is reported even when the command is unknown too.
    const OnlineOptions options = ParseOptions(args, from + 1);
    if (command == "search")
        return SearchCommand(options, out);
    if (command == "add")
        return AddCommand(options, out);
    if (command == "hosts")
        return HostsCommand(options, out);
    if (command == "database")
        return DatabaseCommand(options, out);
    throw ToolFailure{"unknown online command " + command + " (try online --help)"};
}
