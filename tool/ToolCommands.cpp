#include "tool/ToolCommands.h"

#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "catalogue/Groups.h"
#include "catalogue/Persons.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "texts/Language.h"
#include "store/VarBase.h"
#include "tool/Generate.h"
#include "tool/OnlineCommands.h"
#include "tool/PdfCommand.h"
#include "tool/StoreCheck.h"
#include "tool/TransferCommands.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <type_traits>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kOk = 0;
constexpr int kInconsistent = 1;
constexpr int kFailed = 2;

// Why a write failed when the store showed no message of its own.
const char* const kNotStored = " stayed locked by another program for 5 seconds";

const char* const kUsage =
    "usage: flimo3-tool [--folder DIR] [--language N] COMMAND [OPTIONS]\n"
    "commands:\n"
    "  init                      prepares the folders and the built-in master data\n"
    "  list [--names]            one tab-separated line per film (--names: names instead of ids)\n"
    "  groups                    the master-data entries in list order\n"
    "  persons                   the directors and actors in list order\n"
    "  add-person --name N --role 0|1 [--favourite]\n"
    "                            stores a new person and prints its id\n"
    "  add --title T [--number N] [--year Y] [--running-time M] [--age-rating C]\n"
    "      [--rating R] [--ean E] [--description D] [--lent-date yyyy-mm-dd --lent-to NAME]\n"
    "      [--medium ID] [--owner ID] [--location ID] [--genres ID,ID] [--languages ID,ID]\n"
    "      [--persons ID,ID] [--cover FILE]\n"
    "                            stores a new film and prints its id\n"
    "  edit ID [options of add]  changes the given fields of a film (--genres \"\" empties a list;\n"
    "                            --lent-date \"\" --lent-to \"\" marks it returned)\n"
    "  delete ID                 deletes a film\n"
    "  check                     walks the store and reports inconsistencies\n"
    "  generate --count N [--seed S]\n"
    "                            adds N made-up films (and persons) for demonstrations\n"
    "  online search|add|hosts   film data from the online film databases (online --help)\n"
    "  backup FILE               writes a backup archive of the store, the settings and the covers\n"
    "  restore FILE              restores an archive after an automatic backup of the current data\n"
    "  import FILE [--column N] [--source 0|1] [--host URL]\n"
    "                            enters the films of a text or CSV file of titles (column N from 1);\n"
    "                            exit 1 when titles were not found\n"
    "  transfer --from DIR [--replace]\n"
    "                            takes the data of a previous version's folder over (--replace: the\n"
    "                            catalogue already holds films); exit 1 when damaged records were read\n"
    "  pdf list|details|cover    writes the film list, a film's details or its cover sheet as PDF\n";

// A failure of a command: one line for stderr.
struct Failure
{
    std::string message;
};

// Options of a command: "--name value" pairs and "--flag" switches.
class Options
{
public:
    Options(const std::vector<std::string>& args, size_t from, const std::map<std::string, bool>& known)
    {
        for (size_t i = from; i < args.size(); ++i) {
            const std::string& a = args[i];
            const auto it = known.find(a);
            if (it == known.end())
                throw Failure{"unknown option " + a};
            if (!it->second) {
                m_values[a] = "";
                continue;
            }
            if (i + 1 >= args.size())
                throw Failure{"option " + a + " needs a value"};
            m_values[a] = args[++i];
        }
    }
    bool Has(const std::string& name) const { return m_values.count(name) != 0; }
    std::string Get(const std::string& name) const
    {
        const auto it = m_values.find(name);
        return it == m_values.end() ? std::string() : it->second;
    }
    int GetInt(const std::string& name, long min, long max) const
    {
        if (!Has(name))
            return 0;
        const std::string text = Get(name);
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != 0 || errno != 0 || v < min || v > max)
            throw Failure{"option " + name + " needs a whole number from " + std::to_string(min) + " to " +
                          std::to_string(max) + ", not \"" + text + "\""};
        return static_cast<int>(v);
    }

    // A comma-separated list of ids.
    CMyDWordArray GetIds(const std::string& name) const
    {
        CMyDWordArray ids;
        const std::string text = Get(name);
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(',', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string piece = text.substr(start, end - start);
            char* stop = nullptr;
            const unsigned long v = std::strtoul(piece.c_str(), &stop, 10);
            if (piece.empty() || *stop != 0 || v == 0 || v > UINT32_MAX)
                throw Failure{"option " + name + " needs ids separated by commas, not \"" + text + "\""};
            ids.push_back(static_cast<uint32_t>(v));
            start = end + 1;
        }
        return ids;
    }

private:
    std::map<std::string, std::string> m_values;
};

std::string JoinIds(const CMyDWordArray& ids)
{
    std::string out;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i)
            out += ',';
        out += std::to_string(ids[i]);
    }
    return out;
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Points the store at the program folder's store file. With create, missing folders
// are made as at a start of the program.
void PrepareStore(bool create)
{
    if (create)
        EnsureFolders();
    TheStore().SetPath(DataPath("flimo3.vdt"));
}

// Points the store at the program folder and loads the master data and persons, as a
// start of the program does, without writing anything.
void LoadLists()
{
    PrepareStore(false);
    if (!FileExists(TheStore().GetPath()))
        return;
    if (!TheGroupList().LoadGroups() || !ThePersonList().LoadPersons())
        throw Failure{StoreUnreadMessage()};
}

std::string GroupName(uint32_t id)
{
    return TheGroupList().FindGroup(id).displayName;
}

int List(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    const Options options(args, from, {{"--names", false}});
    const bool names = options.Has("--names");
    if (names)
        LoadLists();
    else
        PrepareStore(false);
    out << "id\tnumber\ttitle\tyear\trunningTime\tageRating\trating\t"
        << (names ? "medium\towner\tlocation\tgenres\tlanguages\tdirectors\tactors"
                  : "mediumId\townerId\tlocationId\tgenreIds\tlanguageIds\tpersonIds")
        << "\tlentDate\tlentTo\taddedDate\tean\tonlineId\tonlineSource\tcoverFile\tbigCoverFile\tdescription\n";
    if (!FileExists(TheStore().GetPath()))
        return kOk;
    CFilm film;
    while (film.FindNext()) {
        out << film.id << '\t' << EscapeField(film.number) << '\t' << EscapeField(film.title) << '\t' << film.year
            << '\t' << film.runningTime << '\t' << film.ageRating << '\t' << film.rating << '\t';
        if (names) {
            const PersonList& persons = ThePersonList();
            out << EscapeField(GroupName(film.mediumId)) << '\t' << EscapeField(GroupName(film.ownerId)) << '\t'
                << EscapeField(GroupName(film.locationId)) << '\t'
                << EscapeField(TheGroupList().GroupNames(film.genreIds)) << '\t'
                << EscapeField(TheGroupList().GroupNames(film.languageIds)) << '\t'
                << EscapeField(persons.PersonNames(film.personIds, kRoleDirector)) << '\t'
                << EscapeField(persons.PersonNames(film.personIds, kRoleActor));
        } else {
            out << film.mediumId << '\t' << film.ownerId << '\t' << film.locationId << '\t'
                << JoinIds(film.genreIds) << '\t' << JoinIds(film.languageIds) << '\t' << JoinIds(film.personIds);
        }
        out << '\t' << film.lentDate.FormatIso() << '\t' << EscapeField(film.lentTo) << '\t'
            << film.addedDate.FormatIso() << '\t' << EscapeField(film.ean) << '\t' << film.onlineId << '\t'
            << film.onlineSource << '\t' << EscapeField(film.coverFile) << '\t' << EscapeField(film.bigCoverFile)
            << '\t' << EscapeField(film.description) << '\n';
    }
    if (film.IterationFailed())
        throw Failure{StoreUnreadMessage()};
    return kOk;
}

int Init(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    const Options options(args, from, {});
    for (const std::string& folder : EnsureFolders())
        out << "created folder\t" << folder << '\n';
    PrepareStore(false);
    const CatalogueStartResult result = PrepareCatalogue();
    if (result.readFailed)
        throw Failure{StoreUnreadMessage()};
    if (result.firstStart) {
        if (!result.defaultsCreated)
            throw Failure{"the built-in master data could not be stored in " + TheStore().GetPath()};
        out << "created store\t" << TheStore().GetPath() << '\n';
        out << "created groups\t" << result.groupCount << '\n';
    }
    out << "groups\t" << result.groupCount << '\n';
    out << "persons\t" << result.personCount << '\n';
    return kOk;
}

int Groups(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    const Options options(args, from, {});
    LoadLists();
    out << "id\tkind\tsymbol\ttextId\tname\tdisplayName\n";
    for (const GroupEntry& g : TheGroupList().Entries())
        out << g.id << '\t' << g.kind << '\t' << g.symbol << '\t' << g.textId << '\t' << EscapeField(g.name) << '\t'
            << EscapeField(g.displayName) << '\n';
    return kOk;
}

int Persons(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    const Options options(args, from, {});
    LoadLists();
    out << "id\trole\tfavourite\tname\n";
    for (const PersonEntry& p : ThePersonList().Entries())
        out << p.id << '\t' << p.role << '\t' << (p.favourite ? 1 : 0) << '\t' << EscapeField(p.name) << '\n';
    return kOk;
}

int AddPerson(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    const Options o(args, from, {{"--name", true}, {"--role", true}, {"--favourite", false}});
    CDarsteller person;
    person.name = o.Get("--name");
    if (person.name.empty())
        throw Failure{"add-person needs --name"};
    if (!o.Has("--role"))
        throw Failure{"add-person needs --role 0 (director) or 1 (actor)"};
    person.role = o.GetInt("--role", 0, 1);
    person.favourite = o.Has("--favourite");
    PrepareStore(true);
    if (!person.Insert(true))
        throw Failure{"the person could not be stored: " + TheStore().GetPath() + kNotStored};
    out << person.id << '\n';
    return kOk;
}

// The options of add and edit; each one given sets its field.
const std::map<std::string, bool> kFilmOptions = {
    {"--title", true},     {"--number", true},   {"--year", true},      {"--running-time", true},
    {"--age-rating", true}, {"--rating", true},  {"--ean", true},       {"--description", true},
    {"--lent-date", true}, {"--lent-to", true},  {"--medium", true},    {"--owner", true},
    {"--location", true},  {"--genres", true},   {"--languages", true}, {"--persons", true},
    {"--cover", true}};

// Sets the fields whose options are given; everything is checked before anything is set.
void ApplyFilmOptions(const Options& o, CFilm& film)
{
    CFilm f = film;
    auto text = [&](const char* name, std::string& field) {
        if (o.Has(name))
            field = o.Get(name);
    };
    auto number = [&](const char* name, auto& field, long min, long max) {
        if (o.Has(name))
            field = static_cast<std::remove_reference_t<decltype(field)>>(o.GetInt(name, min, max));
    };
    auto ids = [&](const char* name, CMyDWordArray& field) {
        if (o.Has(name))
            field = o.GetIds(name);
    };
    text("--title", f.title);
    if (o.Has("--title") && f.title.empty())
        throw Failure{"--title needs a title"};
    text("--number", f.number);
    number("--year", f.year, 0, 9999);
    number("--running-time", f.runningTime, 0, 100000);
    number("--age-rating", f.ageRating, 0, kAgeRatingCodeCount - 1);
    number("--rating", f.rating, 0, 5);
    text("--ean", f.ean);
    if (o.Has("--description")) {
        // Descriptions keep their line breaks as CR LF.
        f.description.clear();
        for (char c : o.Get("--description")) {
            if (c == '\n' && (f.description.empty() || f.description.back() != '\r'))
                f.description += '\r';
            f.description += c;
        }
    }
    number("--medium", f.mediumId, 0, INT_MAX);
    number("--owner", f.ownerId, 0, INT_MAX);
    number("--location", f.locationId, 0, INT_MAX);
    ids("--genres", f.genreIds);
    ids("--languages", f.languageIds);
    ids("--persons", f.personIds);
    text("--cover", f.coverFile);
    if (o.Has("--lent-date") != o.Has("--lent-to"))
        throw Failure{"--lent-date and --lent-to go together"};
    if (o.Has("--lent-date")) {
        // An empty date with an empty name marks the film as returned.
        if (o.Get("--lent-date").empty() && o.Get("--lent-to").empty()) {
            f.lentDate = Date();
            f.lentTo.clear();
        } else {
            Date lent;
            if (!lent.ParseIso(o.Get("--lent-date")) || !lent.IsValid())
                throw Failure{"--lent-date needs a date as yyyy-mm-dd, not \"" + o.Get("--lent-date") + "\""};
            f.lentDate = lent;
            f.lentTo = o.Get("--lent-to");
        }
    }
    film = f;
}

// The film id that follows a command, as a whole number.
uint32_t FilmIdArgument(const std::vector<std::string>& args, size_t from, const char* command)
{
    if (from >= args.size())
        throw Failure{std::string(command) + " needs the id of a film"};
    const std::string& text = args[from];
    char* end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || text[0] == '-' || *end != 0 || errno != 0 || v == 0 || v > UINT32_MAX)
        throw Failure{std::string(command) + " needs the id of a film, not \"" + text + "\""};
    return static_cast<uint32_t>(v);
}

// Loads the film with that id from an existing store.
CFilm LoadFilm(uint32_t id)
{
    PrepareStore(false);
    CFilm film;
    if (!FileExists(TheStore().GetPath()) || !film.Load(id))
        throw Failure{"no film with id " + std::to_string(id)};
    return film;
}

int Add(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    const Options o(args, from, kFilmOptions);
    CFilm film;
    if (o.Get("--title").empty())
        throw Failure{"add needs --title"};
    ApplyFilmOptions(o, film);
    PrepareStore(true);
    if (!film.Insert(true))
        throw Failure{"the film could not be stored: " + TheStore().GetPath() + kNotStored};
    out << film.id << '\n';
    return kOk;
}

int Edit(const std::vector<std::string>& args, size_t from, std::ostream&)
{
    const uint32_t id = FilmIdArgument(args, from, "edit");
    const Options o(args, from + 1, kFilmOptions);
    CFilm film = LoadFilm(id);
    ApplyFilmOptions(o, film);
    if (!film.Save())
        throw Failure{"the film could not be stored: " + TheStore().GetPath() + kNotStored};
    return kOk;
}

int Delete(const std::vector<std::string>& args, size_t from, std::ostream&)
{
    const uint32_t id = FilmIdArgument(args, from, "delete");
    const Options o(args, from + 1, {});
    CFilm film = LoadFilm(id);
    if (!film.DeleteFilm())
        throw Failure{"the film could not be deleted: " + TheStore().GetPath() + kNotStored};
    return kOk;
}

int Generate(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    const Options o(args, from, {{"--count", true}, {"--seed", true}});
    if (!o.Has("--count"))
        throw Failure{"generate needs --count N"};
    const int count = o.GetInt("--count", 1, 1000000);
    const auto seed = static_cast<uint32_t>(o.Has("--seed") ? o.GetInt("--seed", 0, INT_MAX) : 1);
    PrepareStore(true);
    const CatalogueStartResult start = PrepareCatalogue();
    if (start.readFailed)
        throw Failure{StoreUnreadMessage()};
    if (start.firstStart && !start.defaultsCreated)
        throw Failure{"the built-in master data could not be stored in " + TheStore().GetPath()};
    std::string error;
    const int stored = GenerateFilms(count, seed, error);
    if (stored < count)
        throw Failure{error};
    out << "films\t" << stored << '\n';
    return kOk;
}

int Check(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    Options options(args, from, {});
    PrepareStore(false);
    const std::string path = TheStore().GetPath();
    StoreCheckResult result;
    if (FileExists(path)) {
        std::string error;
        if (!CheckStoreFile(path, result, error))
            throw Failure{error};
    }
    out << "blocks\t" << result.blocks << '\n';
    out << "groups\t" << result.runsByType[kTypeGroup] << '\n';
    out << "films\t" << result.runsByType[kTypeFilm] << '\n';
    out << "persons\t" << result.runsByType[kTypePerson] << '\n';
    for (const auto& [type, runs] : result.runsByType) {
        if (type != kTypeGroup && type != kTypeFilm && type != kTypePerson)
            out << "type " << type << '\t' << runs << '\n';
    }
    out << "free\t" << result.freeBlocks << '\n';
    for (const std::string& p : result.problems)
        out << "error\t" << p << '\n';
    out << (result.problems.empty() ? "consistent" : "inconsistent") << '\n';
    return result.problems.empty() ? kOk : kInconsistent;
}

// Runs a command of another file that reports its failure as one line.
int Delegate(int (*command)(const std::vector<std::string>&, size_t, std::ostream&, std::string&),
             const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    std::string error;
    const int status = command(args, from, out, error);
    if (status == kFailed)
        throw Failure{error};
    return status;
}

int Online(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    std::string error;
    const int status = RunOnlineCommand(args, from, out, error);
    if (status == kFailed)
        throw Failure{error};
    return status;
}

// The interface language of the profile (never written from here), or the one given;
// names of built-in entries follow it. A missing language file only warns.
void UseLanguage(int language, std::ostream& err)
{
    if (language < 0) {
        language = GetProfileInt(kProfileSection, kProfileLanguage, -1);
        if (language < 0)
            language = DetectSystemLocale().language;
    }
    SetCurrentLanguage(language >= 0 && language < kLanguageCount ? language : kGerman);
    if (CurrentLanguage() == kGerman)
        return;
    std::string warning;
    SetMessageSink([&warning](const std::string& markup, unsigned) {
        warning = MarkupToPlainLine(markup);
        return static_cast<int>(IDOK);
    });
    const bool loaded = LoadLanguageFile("lang_flm3.ini", ProgramFolder());
    SetMessageSink(nullptr);
    if (!loaded) {
        err << "flimo3-tool: warning: " << warning << "; names stay German" << std::endl;
        SetCurrentLanguage(kGerman);
    }
}

} // namespace

std::string EscapeField(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string storeError;
    const std::map<std::string, std::function<int(const std::vector<std::string>&, size_t, std::ostream&)>>
        commands = {{"init", Init},     {"list", List},           {"groups", Groups}, {"persons", Persons},
                    {"add", Add},       {"add-person", AddPerson}, {"check", Check},
                    {"generate", Generate}, {"edit", Edit},         {"delete", Delete},
                    {"online", Online},
                    {"backup", [](auto& a, size_t f, std::ostream& o) { return Delegate(RunBackupCommand, a, f, o); }},
                    {"restore", [](auto& a, size_t f, std::ostream& o) { return Delegate(RunRestoreCommand, a, f, o); }},
                    {"import", [](auto& a, size_t f, std::ostream& o) { return Delegate(RunImportCommand, a, f, o); }},
                    {"transfer", [](auto& a, size_t f, std::ostream& o) { return Delegate(RunTransferCommand, a, f, o); }},
                    {"pdf", [](auto& a, size_t f, std::ostream& o) { return Delegate(RunPdfCommand, a, f, o); }}};

    int status = kFailed;
    try {
        size_t i = 0;
        int language = -1;
        bool languageGiven = false;
        while (i + 1 < args.size() && (args[i] == "--folder" || args[i] == "--language")) {
            if (args[i] == "--folder") {
                const std::string folder = args[i + 1];
                struct stat st;
                if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                    throw Failure{"no such folder: " + folder};
                if (chdir(folder.c_str()) != 0)
                    throw Failure{"cannot enter the folder " + folder + ": " + SystemErrorText()};
                SetProgramFolder("");
            } else {
                char* end = nullptr;
                language = static_cast<int>(std::strtol(args[i + 1].c_str(), &end, 10));
                if (args[i + 1].empty() || *end != 0 || language < 0 || language >= kLanguageCount)
                    throw Failure{"--language needs a language number from 0 to " +
                                  std::to_string(kLanguageCount - 1)};
                languageGiven = true;
            }
            i += 2;
        }
        if (i < args.size() && (args[i] == "--folder" || args[i] == "--language"))
            throw Failure{args[i] + " needs a value"};
        UseLanguage(languageGiven ? language : -1, err);
        // Store and file errors become the one line this tool prints on failure.
        SetMessageSink([&storeError](const std::string& markup, unsigned) {
            if (storeError.empty())
                storeError = MarkupToPlainLine(markup);
            return static_cast<int>(IDOK);
        });
        if (i >= args.size() || args[i] == "--help" || args[i] == "-h") {
            (i >= args.size() ? err : out) << kUsage;
            status = i >= args.size() ? kFailed : kOk;
        } else {
            const auto it = commands.find(args[i]);
            if (it == commands.end())
                throw Failure{"unknown command " + args[i] + " (try --help)"};
            // The output is held back until the command has finished, so that a failure
            // part-way (a store held elsewhere) writes nothing.
            std::ostringstream held;
            status = it->second(args, i + 1, held);
            if (!storeError.empty())
                throw Failure{storeError};
            out << std::move(held).str();
        }
    } catch (const Failure& f) {
        err << "flimo3-tool: " << (storeError.empty() ? f.message : storeError) << std::endl;
        status = kFailed;
    }
    out.flush();
    SetMessageSink(nullptr);
    return status;
}
