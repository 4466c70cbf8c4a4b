/*
 * Runs one command line of the tool from its first argument to its exit status. RunTool reads the
 * global options, finds the command in kCommands, enters the program folder, settles the language
 * and calls the command with a stream that is held back until it succeeds. The commands set the
 * store path and load what they need through UseFolderStore, LoadLists or OpenCatalogue before
 * they touch data. They fail by throwing, which RunTool turns into one line on err. The store and
 * the group and person lists are shared by the whole process, so they must be prepared before use.
 */
#include "tool/ToolCommands.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/FilmEdit.h"
#include "catalogue/Folders.h"
#include "catalogue/ProgramFolderChoice.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "catalogue/Settings.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/Version.h"
#include "store/BlockStore.h"
#include "texts/Language.h"
#include "tool/Arguments.h"
#include "tool/ExportCommand.h"
#include "tool/Generate.h"
#include "tool/OnlineCommands.h"
#include "tool/PdfCommand.h"
#include "tool/StoreCheck.h"
#include "tool/TransferCommands.h"
#include "transfer/RestoreRecovery.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace {

constexpr int kOk = 0;
// Returned by check for a store with problems. It differs from kFailed so that a script can tell a
// damaged store from a command that could not do its work.
constexpr int kInconsistent = 1;
constexpr int kFailed = 2;

// Ids 3 and 7 give "3,7", the form in which --genres takes them; an empty list gives an empty
// text.
std::string JoinIds(const IdList& ids)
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


std::string GroupName(uint32_t id)
{
    return TheGroupList().FindGroup(id).displayName;
}

int List(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    const Arguments options(args, from, {{"--names", false}});
    const bool names = options.Has("--names");
    // Names come from the group and person lists, so these must be loaded first. For plain ids the
    // store's path is enough.
    if (names)
        LoadLists();
    else
        UseFolderStore(false);
    // Written before the store is looked for, so a folder without one still yields the header. Its
    // columns must keep the order of the values below. With names there is one column more,
    // because the persons are split into directors and actors.
    out << "id\tnumber\ttitle\tyear\trunningTime\tageRating\trating\t"
        << (names ? "medium\towner\tlocation\tgenres\tlanguages\tdirectors\tactors"
                  : "mediumId\townerId\tlocationId\tgenreIds\tlanguageIds\tpersonIds")
        << "\tlentDate\tlentTo\taddedDate\tean\tonlineId\tonlineSource\tcoverFile\tbigCoverFile\tdescription\n";
    if (!FileExists(TheStore().GetPath()))
        return kOk;
    const bool read = ForEachFilm([&](const Film& film) {
        // Free texts go through EscapeField, so a tab or line break inside a title cannot add a
        // column or a row.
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
    });
    // Rows already written are not shown after this throw, because RunTool passes on the held
    // output only when the command returns.
    if (!read)
        throw ToolFailure{StoreUnreadMessage()};
    return kOk;
}

int Init(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    const Arguments options(args, from, {});
    // OpenCatalogue ensures the folders too but drops the list of them, so this call has to come
    // first for new folders to be named.
    for (const std::string& folder : EnsureFolders())
        out << "created folder\t" << folder << '\n';
    const CatalogueStartResult result = OpenCatalogue();
    // A first start prints the group count twice, as created entries here and as the total below.
    if (result.firstStart) {
        out << "created store\t" << TheStore().GetPath() << '\n';
        out << "created groups\t" << result.groupCount << '\n';
    }
    out << "groups\t" << result.groupCount << '\n';
    out << "persons\t" << result.personCount << '\n';
    return kOk;
}

int Groups(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    const Arguments options(args, from, {});
    LoadLists();
    out << "id\tkind\tsymbol\ttextId\tname\tdisplayName\n";
    for (const MasterDataItem& g : TheGroupList().Entries())
        out << g.id << '\t' << g.kind << '\t' << g.symbol << '\t' << g.textId << '\t' << EscapeField(g.name) << '\t'
            << EscapeField(g.displayName) << '\n';
    return kOk;
}

int Persons(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    const Arguments options(args, from, {});
    LoadLists();
    out << "id\trole\tfavourite\tname\n";
    for (const PersonEntry& p : ThePersonList().Entries())
        out << p.id << '\t' << p.role << '\t' << (p.favourite ? 1 : 0) << '\t' << EscapeField(p.name) << '\n';
    return kOk;
}

int AddPerson(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    const Arguments o(args, from, {{"--name", true}, {"--role", true}, {"--favourite", false}});
    Person person;
    person.name = o.Get("--name");
    if (person.name.empty())
        throw ToolFailure{"add-person needs --name"};
    // The role has no default, as 0 already means director: a forgotten option would otherwise
    // store an actor as a director.
    if (!o.Has("--role"))
        throw ToolFailure{"add-person needs --role 0 (director) or 1 (actor)"};
    person.role = o.GetInt("--role", 0, 1);
    person.favourite = o.Has("--favourite");
    // Comes after the option checks, because it creates folders and a mistyped command should
    // leave none.
    UseFolderStore(true);
    if (std::string error; !InsertPerson(person, &error))
        throw ChangeFailed("the person could not be stored", error);
    out << person.id << '\n';
    return kOk;
}

// The options of add and edit; each one given sets its field.
const std::vector<OptionSpec> kFilmOptions = {
    {"--title", true},     {"--number", true},   {"--year", true},      {"--running-time", true},
    {"--age-rating", true}, {"--rating", true},  {"--ean", true},       {"--description", true},
    {"--lent-date", true}, {"--lent-to", true},  {"--medium", true},    {"--owner", true},
    {"--location", true},  {"--genres", true},   {"--languages", true}, {"--persons", true},
    {"--cover", true}};

// Every id given for a master-data entry names an existing entry of the option's kind (0: none
// for medium, owner and location), every person id an existing person.
void CheckReferenceOptions(const Arguments& o, const Film& f)
{
    const char* const kReferenceOptions[] = {"--medium", "--owner", "--location", "--genres", "--languages",
                                             "--persons"};
    // Without one of these options there is nothing to look up, which spares reading the lists
    // from the store.
    if (std::none_of(std::begin(kReferenceOptions), std::end(kReferenceOptions),
                     [&](const char* name) { return o.Has(name); }))
        return;
    LoadLists();
    auto group = [&](const char* name, uint32_t id, int32_t kind) {
        // Options that were not given are passed over, so an edit of the title does not fail over
        // an outdated medium the film already had. An id of 0 names no entry.
        if (!o.Has(name) || id == 0)
            return;
        const std::string fault = GroupReferenceFault(id, kind);
        // The two faults give "--medium needs the id of a medium: 12 does not exist" and "... 12
        // is a genre".
        if (!fault.empty())
            throw ToolFailure{std::string(name) + " needs the id of " + GroupKindWords(kind) + ": " +
                              std::to_string(id) + (fault == kNoSuchEntry ? " " : " is ") + fault};
    };
    group("--medium", f.mediumId, kKindMedium);
    group("--owner", f.ownerId, kKindOwner);
    group("--location", f.locationId, kKindLocation);
    for (uint32_t id : f.genreIds)
        group("--genres", id, kKindGenre);
    for (uint32_t id : f.languageIds)
        group("--languages", id, kKindLanguage);
    if (o.Has("--persons"))
        for (uint32_t id : f.personIds)
            if (ThePersonList().FindPersonIndex(id) < 0)
                throw ToolFailure{"--persons needs ids of persons: " + std::to_string(id) + " does not exist"};
}

// Sets the fields whose options are given; everything is checked before anything is set.
// referencesChecked: the ids were checked against the master data by an earlier call (which
// reads the store, so it is not repeated inside a writer's turn).
void ApplyFilmOptions(const Arguments& o, Film& film, bool referencesChecked = false)
{
    // All changes go into this copy, which replaces film in the last line. A throw on the way
    // leaves the caller's film untouched.
    Film f = film;
    auto text = [&](const char* name, std::string& field) {
        if (o.Has(name))
            field = o.Get(name);
    };
    // The value is cast to the type of the field it sets, so the range passed with each option
    // must fit that type.
    auto number = [&](const char* name, auto& field, long min, long max) {
        if (o.Has(name))
            field = static_cast<std::remove_reference_t<decltype(field)>>(o.GetInt(name, min, max));
    };
    auto ids = [&](const char* name, IdList& field) {
        if (o.Has(name))
            field = o.GetIds(name);
    };
    text("--title", f.title);
    // Other texts can be emptied with an empty value, but a film keeps a title.
    if (o.Has("--title") && f.title.empty())
        throw ToolFailure{"--title needs a title"};
    text("--number", f.number);
    number("--year", f.year, 0, 9999);
    // The range 0 to 9999 above is only a first bound. The real upper limit moves with today's
    // year, and 0 stays allowed for an unknown year.
    if (const int32_t thisYear = Today().year; o.Has("--year") && !FilmYearAllowed(f.year, thisYear))
        throw ToolFailure{"--year needs 0 or a year from " + std::to_string(kFirstFilmYear) + " to " +
                          std::to_string(thisYear + kFilmYearsAhead) + ", not " + o.Get("--year")};
    number("--running-time", f.runningTime, 0, 100000);
    number("--age-rating", f.ageRating, 0, kAgeRatingCodeCount - 1);
    number("--rating", f.rating, 0, 5);
    text("--ean", f.ean);
    if (o.Has("--description")) {
        // Descriptions keep their line breaks as CR LF.
        f.description.clear();
        // A line feed gets a carriage return in front unless one is already there, so LF becomes
        // CR LF and an existing CR LF is not doubled. The test for empty covers a text that begins
        // with a line feed, where back() must not be called.
        for (char c : o.Get("--description")) {
            if (c == '\n' && (f.description.empty() || f.description.back() != '\r'))
                f.description += '\r';
            f.description += c;
        }
    }
    // For these three, 0 is within the range and takes the reference away.
    number("--medium", f.mediumId, 0, INT_MAX);
    number("--owner", f.ownerId, 0, INT_MAX);
    number("--location", f.locationId, 0, INT_MAX);
    ids("--genres", f.genreIds);
    ids("--languages", f.languageIds);
    ids("--persons", f.personIds);
    // Has to follow the id options above, since it checks the ids as they now stand in f.
    if (!referencesChecked)
        CheckReferenceOptions(o, f);
    text("--cover", f.coverFile);
    // With only one of them, a film could keep the old date beside a new name, or the reverse.
    if (o.Has("--lent-date") != o.Has("--lent-to"))
        throw ToolFailure{"--lent-date and --lent-to go together"};
    if (o.Has("--lent-date")) {
        // An empty date with an empty name marks the film as returned.
        if (o.Get("--lent-date").empty() && o.Get("--lent-to").empty()) {
            f.lentDate = Date();
            f.lentTo.clear();
        } else {
            Date lent;
            if (!lent.ParseIso(o.Get("--lent-date")) || !lent.IsValid())
                throw ToolFailure{"--lent-date needs a date as yyyy-mm-dd, not \"" + o.Get("--lent-date") + "\""};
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
        throw ToolFailure{std::string(command) + " needs the id of a film"};
    const std::string& text = args[from];
    char* end = nullptr;
    // strtoul reports an overflow through errno and does not reset it on success, so an older
    // value would look like a failure.
    errno = 0;
    const unsigned long v = std::strtoul(text.c_str(), &end, 10);
    // strtoul takes a minus sign and wraps the value round, so a leading one is refused here.
    // "12x" fails because *end is the x, and "0" because 0 is no film's id.
    if (text.empty() || text[0] == '-' || *end != 0 || errno != 0 || v == 0 || v > UINT32_MAX)
        throw ToolFailure{std::string(command) + " needs the id of a film, not \"" + text + "\""};
    return static_cast<uint32_t>(v);
}

// Loads the film with that id from an existing store.
Film FilmWithId(uint32_t id)
{
    // With false only the path is set, so looking for a film creates no folders.
    UseFolderStore(false);
    Film film;
    std::string error;
    // Without a store file LoadFilm is not called and error stays empty, which leads to the "no
    // film" message at the end.
    if (FileExists(TheStore().GetPath()) && LoadFilm(id, film, &error))
        return film;
    // A film that is stored but cannot be read is not "no film".
    if (!error.empty())
        throw ChangeFailed("the film " + std::to_string(id) + " could not be read", error);
    throw ToolFailure{"no film with id " + std::to_string(id)};
}

int Add(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    const Arguments o(args, from, kFilmOptions);
    Film film;
    if (o.Get("--title").empty())
        throw ToolFailure{"add needs --title"};
    ApplyFilmOptions(o, film);
    // The options have passed by now, so a refused add creates no folders.
    UseFolderStore(true);
    // A film without a number gets the next free one, and the counter moves past the number
    // stored, as for a film entered in the window.
    Settings settings;
    if (film.number.empty())
        film.number = NumberForNewFilm(settings);
    if (std::string error; !StoreFilm(film, &error))
        throw ChangeFailed("the film could not be stored", error);
    // Runs only after the film is stored, so a failed add does not move the counter past its
    // number.
    AdvanceNumberCounter(film.number, settings);
    out << film.id << '\n';
    return kOk;
}

int Edit(const std::vector<std::string>& args, size_t from, std::ostream&)
{
    const uint32_t id = FilmIdArgument(args, from, "edit");
    // The id takes the first place after the command, so the options begin one further on.
    const Arguments o(args, from + 1, kFilmOptions);
    Film film = FilmWithId(id);
    RequireWritableCatalogue();
    // Checks every option before anything is written.
    ApplyFilmOptions(o, film);
    // Applied again to the film as stored now, in one writer's turn, so that a change another
    // process stored meanwhile in other fields is kept.
    std::string error;
    // If another process changes the rating while this one sets the title, the callback receives
    // the film with the new rating and changes only the title. true as the last argument of
    // ApplyFilmOptions skips the reference check, which was made above. ApplyFilmOptions returns
    // nothing, so the comma operator supplies the result of the callback.
    if (!ChangeStoredFilm(
            id, [&](Film& stored) { return ApplyFilmOptions(o, stored, true), true; }, film, nullptr, &error))
        throw ChangeFailed("the film could not be stored", error);
    return kOk;
}

int Delete(const std::vector<std::string>& args, size_t from, std::ostream&)
{
    const uint32_t id = FilmIdArgument(args, from, "delete");
    const Arguments o(args, from + 1, {});
    // Loading first gives an id without a film its own message before any attempt to delete.
    Film film = FilmWithId(id);
    RequireWritableCatalogue();
    if (std::string error; !DeleteStoredFilm(film, &error))
        throw ChangeFailed("the film could not be deleted", error);
    return kOk;
}

int Generate(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    const Arguments o(args, from, {{"--count", true}, {"--seed", true}});
    if (!o.Has("--count"))
        throw ToolFailure{"generate needs --count N"};
    const int count = o.GetInt("--count", 1, 1000000);
    // Without --seed the seed is 1, so repeated calls pass the same seed.
    const auto seed = static_cast<uint32_t>(o.Has("--seed") ? o.GetInt("--seed", 0, INT_MAX) : 1);
    // Prepares the folders, the store and the built-in master data, so generate also works in a
    // new folder.
    OpenCatalogue();
    std::string error;
    const int stored = GenerateFilms(count, seed, error);
    // The return value is the number of films stored. Fewer than asked for means that it stopped
    // early, and error says why.
    if (stored < count)
        throw ToolFailure{error};
    out << "films\t" << stored << '\n';
    return kOk;
}

int Check(const std::vector<std::string>& args, size_t from, std::ostream& out)
{
    const Arguments options(args, from, {});
    UseFolderStore(false);
    const std::string path = TheStore().GetPath();
    StoreCheckResult result;
    // A missing store is no failure: all counts stay 0 and the answer is "consistent".
    if (FileExists(path)) {
        std::string error;
        if (!CheckStoreFile(path, result, error))
            throw ToolFailure{error};
        // References are looked at only in a store whose runs are sound.
        if (result.problems.empty()) {
            // The lists have to be loaded before the references are compared with them. The chain
            // stops at the first step that fails, so films are not checked against a list that
            // could not be read.
            if (!TheGroupList().LoadGroups() || !ThePersonList().LoadPersons() ||
                !CheckFilmReferences(result.problems))
                throw ToolFailure{StoreUnreadMessage()};
        }
    }
    out << "blocks\t" << result.blocks << '\n';
    // operator[] adds a missing type with the count 0, so these three lines always appear. The
    // loop below has to skip the three types for the same reason.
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

// The interface language of the profile (never written from here), or the one given;
// names of built-in entries follow it. Without either, the locale's language when the
// locale names one, else German, which needs no language file (scripts and jobs run
// in the bare "C" locale). A missing language file only warns.
void UseLanguage(int language, std::ostream& err)
{
    if (language < 0) {
        language = GetProfileInt(kProfileSection, kProfileLanguage, -1);
        if (language < 0)
            language = LocaleNamesLanguage(SystemLocaleVariables()) ? DetectSystemLocale().language : kGerman;
    }
    // A number from the profile may lie outside the known languages and then becomes German. One
    // given with --language was already checked in RunTool.
    SetCurrentLanguage(language >= 0 && language < kLanguageCount ? language : kGerman);
    if (CurrentLanguage() == kGerman)
        return;
    std::string error;
    if (!LoadLanguageFile("lang_flm3.ini", SharedFileFolder("lang_flm3.ini"), &error)) {
        err << "flimo3-tool: warning: " << MarkupToPlainLine(error) << "; names stay German" << std::endl;
        // Without its file the chosen language has no texts, so the setting goes back to the one
        // that needs no file.
        SetCurrentLanguage(kGerman);
    }
}

} // namespace

namespace {

// Lines that ToolWarning collects while a command runs. RunTool empties the list before the
// command and prints it only after a success, behind the output.
std::vector<std::string> g_warnings;

} // namespace

void ToolWarning(const std::string& line)
{
    g_warnings.push_back(line);
}

void RequireWritableCatalogue()
{
    // Sets the path itself, so that the question below is about this folder's store even when
    // UseFolderStore has not run yet.
    TheStore().SetPath(DataPath("flimo3.vdt"));
    if (TheStore().IsReadOnly())
        throw ToolFailure{"the catalogue " + TheStore().GetPath() + " is read-only: nothing was changed"};
}

// Goes through the text one UTF-8 sequence at a time and copies the well-formed ones. Control
// characters and broken bytes become the replacement character U+FFFD, so stored text cannot carry
// escape sequences to a terminal.
std::string TerminalSafe(const std::string& text)
{
    static const char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            // Tab and line feed pass because the commands build their tables from them. A carriage
            // return is replaced, as are escape (0x1B) and delete (0x7F).
            if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F)
                out += kReplacement;
            else
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The length of a well-formed sequence and the range of its second byte.
        size_t length = 0;
        // Most lead bytes allow 0x80 to 0xBF next. 0xE0 and 0xF0 start higher to shut out overlong
        // forms, 0xED ends at 0x9F to leave out the surrogates, and 0xF4 ends at 0x8F because
        // Unicode stops at U+10FFFF. Bytes that cannot start a sequence, such as 0x80 or 0xC0,
        // match no branch and keep length 0.
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        }
        // The length is tested first, so the second byte is read only when the whole sequence lies
        // inside the text.
        bool wellFormed = length > 0 && i + length <= size && bytes[i + 1] >= low && bytes[i + 1] <= high;
        for (size_t k = 2; wellFormed && k < length; ++k)
            wellFormed = bytes[i + k] >= 0x80 && bytes[i + k] <= 0xBF;
        // U+0080 to U+009F are the C1 controls (0xC2 0x80 to 0xC2 0x9F).
        if (!wellFormed || (c == 0xC2 && bytes[i + 1] <= 0x9F)) {
            out += kReplacement;
            // After a broken sequence only one byte is skipped, so the text behind it survives:
            // 0xC3 followed by "a" gives one replacement character and then the "a". A C1 control
            // is well formed and is skipped whole.
            i += wellFormed ? length : 1;
            continue;
        }
        out.append(text, i, length);
        i += length;
    }
    return out;
}

// Keeps a field on one line and in one column. The backslash is doubled as well, so that a stored
// backslash followed by an n stays different from an escaped line feed and the text can be turned
// back.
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

namespace {

// A command of the tool: its name, its lines of the tool's usage (from the name on) and
// what runs it. A command with subcommands has a usage of its own.
struct Command
{
    const char* name;
    const char* usage;
    // args is the whole command line and from the index of the first argument after the command's
    // name. The result becomes the exit status.
    int (*run)(const std::vector<std::string>& args, size_t from, std::ostream& out);
    // Null when the usage lines above are all the help there is; CommandUsage then builds the help
    // from them.
    const char* (*ownUsage)() = nullptr;
};

// ToolUsage prints the entries in this order. Each usage text starts with the command's name and
// ends with a line break, because ToolUsage and CommandUsage only put a prefix before it. An entry
// without a fourth value has no usage of its own.
const Command kCommands[] = {
    {"init", "init                      prepares the folders and the built-in master data\n", Init},
    {"list", "list [--names]            one tab-separated line per film (--names: names instead of ids)\n", List},
    {"groups", "groups                    the master-data entries in list order\n", Groups},
    {"persons", "persons                   the directors and actors in list order\n", Persons},
    {"add-person",
     "add-person --name N --role 0|1 [--favourite]\n"
     "                            stores a new person and prints its id\n",
     AddPerson},
    {"add",
     "add --title T [--number N] [--year Y] [--running-time M] [--age-rating C]\n"
     "      [--rating R] [--ean E] [--description D] [--lent-date yyyy-mm-dd --lent-to NAME]\n"
     "      [--medium ID] [--owner ID] [--location ID] [--genres ID,ID] [--languages ID,ID]\n"
     "      [--persons ID,ID] [--cover FILE]\n"
     "                            stores a new film and prints its id (without --number: the next\n"
     "                            free number; ids name existing entries of the option's kind)\n",
     Add},
    {"edit",
     "edit ID [options of add]  changes the given fields of a film (--genres \"\" empties a list;\n"
     "                            --lent-date \"\" --lent-to \"\" marks it returned)\n",
     Edit},
    {"delete", "delete ID                 deletes a film\n", Delete},
    {"check", "check                     walks the store and reports inconsistencies\n", Check},
    {"generate",
     "generate --count N [--seed S]\n"
     "                            adds N made-up films (and persons) for demonstrations\n",
     Generate},
    {"online", "online search|add|hosts   film data from the online film databases (online --help)\n",
     RunOnlineCommand, OnlineUsage},
    {"backup", "backup FILE               writes a backup archive of the store, the settings and the covers\n",
     RunBackupCommand},
    {"restore", "restore FILE              restores an archive after an automatic backup of the current data\n",
     RunRestoreCommand},
    {"import",
     "import FILE [--column N] [--year-column N] [--source 0|1|2|3] [--host URL] [--key KEY]\n"
     "                            enters the films of a text or CSV file of titles (column N from 1;\n"
     "                            the year column is compared with the film found, 0: none);\n"
     "                            exit 1 when titles were not entered\n",
     RunImportCommand},
    {"transfer",
     "transfer --from DIR [--replace]\n"
     "                            takes the data of a previous version's folder over (--replace: the\n"
     "                            catalogue already holds films); exit 1 when damaged records were read\n",
     RunTransferCommand},
    {"pdf", "pdf list|details|cover    writes the film list, a film's details or its cover sheet as PDF (pdf --help)\n",
     RunPdfCommand, PdfUsage},
    {"export", "export json FILE | html DIR\n"
               "                            writes the whole catalogue as JSON or as HTML pages (export --help)\n",
     RunExportCommand, ExportUsage},
};

std::string ToolUsage()
{
    std::string usage = "usage: flimo3-tool [--folder DIR] [--language N] COMMAND [OPTIONS]\n"
                        "       flimo3-tool COMMAND --help\n"
                        "       flimo3-tool --version\n"
                        "commands:\n";
    for (const Command& c : kCommands)
        usage += std::string("  ") + c.usage;
    return usage;
}

std::string CommandUsage(const Command& c)
{
    return c.ownUsage ? std::string(c.ownUsage()) : std::string("usage: flimo3-tool ") + c.usage;
}

// init makes the folder given with --folder when it does not exist yet.
void MakeGivenFolder(const std::string& folder)
{
    struct stat st;
    // An empty name means that --folder was not given. Whatever already exists under the name is
    // left to EnterProgramFolder to accept or refuse.
    if (folder.empty() || stat(folder.c_str(), &st) == 0)
        return;
    std::error_code ec;
    // Also makes missing parent folders. The form with an error code is used because RunTool
    // catches ToolFailure, not the exceptions of the file system library.
    std::filesystem::create_directories(folder, ec);
    if (ec)
        throw ToolFailure{"cannot create the folder " + folder + ": " + ec.message()};
}

} // namespace

void UseFolderStore(bool create)
{
    TheStore().SetPath(DataPath("flimo3.vdt"));
    if (create) {
        // Asked before EnsureFolders, so a read-only catalogue is refused before any folder is
        // made.
        RequireWritableCatalogue();
        EnsureFolders();
    }
}

void LoadLists()
{
    UseFolderStore(false);
    // No store file is no failure here. The lists stay as they are, and a command such as groups
    // still prints its header.
    if (!FileExists(TheStore().GetPath()))
        return;
    if (!TheGroupList().LoadGroups() || !ThePersonList().LoadPersons())
        throw ToolFailure{StoreUnreadMessage()};
}

CatalogueStartResult OpenCatalogue()
{
    UseFolderStore(true);
    const CatalogueStartResult start = PrepareCatalogue();
    if (start.readFailed)
        throw ToolFailure{StoreUnreadMessage()};
    // On a first start the store has to receive its built-in entries. If that failed, the command
    // stops here instead of going on without genres, media and the rest.
    if (start.firstStart && !start.defaultsCreated)
        throw ToolFailure{"the built-in master data could not be stored in " + TheStore().GetPath()};
    return start;
}

std::string ToolVersionLine()
{
    return std::string("flimo3-tool ") + kProgramVersion + "\n";
}

int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Declared outside the try block because the help handler needs it: once a command is found
    // its own usage is printed, before that the usage of the whole tool.
    const Command* command = nullptr;
    int status = kFailed;
    try {
        // Reading stops at the command's name, so later options are left to the command. In
        // "--folder D list --names" Next() gives 2, the place of "list".
        const Arguments tool(args, 0, {{"--folder", true}, {"--language", true}, {"--version", false}},
                             Arguments::Words::StopAtFirst);
        // Answered before any folder is entered, so it works without a catalogue.
        if (tool.Has("--version")) {
            out << ToolVersionLine();
            out.flush();
            return kOk;
        }
        // Has to come before EnterProgramFolder, while the tool is still in the folder it was
        // started from.
        RememberStartFolder();
        int language = -1;
        if (tool.Has("--language")) {
            const std::string text = tool.Get("--language");
            char* end = nullptr;
            language = static_cast<int>(std::strtol(text.c_str(), &end, 10));
            // The whole text must be a number: "1x" is refused because strtol stops at the x.
            // kLanguageCount itself is already out of range.
            if (text.empty() || *end != 0 || language < 0 || language >= kLanguageCount)
                throw ToolFailure{"--language needs a language number from 0 to " + std::to_string(kLanguageCount - 1)};
        }
        const size_t i = tool.Next();
        if (i >= args.size())
            throw ToolFailure{"no command given (try --help)"};
        for (const Command& c : kCommands)
            if (args[i] == c.name)
                command = &c;
        if (!command)
            throw ToolFailure{"unknown command " + args[i] + " (try --help)"};
        if (i + 1 < args.size() && IsHelpOption(args[i + 1]))
            throw HelpRequest{};
        // The folder is entered only for a command that runs, so that asking for help or
        // mistyping a command makes no folder.
        const std::string folder = tool.Has("--folder") ? tool.Get("--folder") : "";
        // Only init makes the folder, so a mistyped --folder with another command does not leave a
        // new one behind.
        if (std::string(command->name) == "init")
            MakeGivenFolder(folder);
        std::string folderError;
        if (!EnterProgramFolder(folder, &folderError))
            throw ToolFailure{folderError};
        UseLanguage(language, err);
        // A restore cut off by a crash is finished or undone before anything reads the store.
        const RestoreRecovery recovery = RecoverProgramFolder();
        if (!recovery.report.line.empty())
            err << "flimo3-tool: " << recovery.report.line << std::endl;
        // A store failure that no change function reported becomes the one line this tool
        // prints on failure.
        StoreErrorCapture storeErrors(StoreErrorCapture::Takes::Unreported);
        // The output is held back until the command has finished, so that a failure
        // part-way (a store held elsewhere) writes nothing.
        std::ostringstream held;
        // Drops lines that an earlier call in the same process may have left.
        g_warnings.clear();
        status = command->run(args, i + 1, held);
        // Looked at after the command has returned normally, so a store error that nobody reported
        // turns even a status of 0 into a failure, and the held output is not printed.
        if (!storeErrors.Text().empty())
            throw ToolFailure{MarkupToPlainLine(storeErrors.Text())};
        // Filtering the whole output here covers every command at once; the tabs and line feeds of
        // the tables pass through.
        out << TerminalSafe(std::move(held).str());
        out.flush();
        for (const std::string& warning : g_warnings)
            err << "flimo3-tool: warning: " << TerminalSafe(warning) << std::endl;
    } catch (const HelpRequest&) {
        // Asking for help counts as success, so the status is 0 although it arrives as an
        // exception.
        out << (command ? CommandUsage(*command) : ToolUsage());
        status = kOk;
    } catch (const ToolFailure& f) {
        std::string line = TerminalSafe(f.message);
        // Line breaks become spaces so that a failure stays one line on err, whatever text its
        // message took in.
        std::replace(line.begin(), line.end(), '\n', ' ');
        err << "flimo3-tool: " << line << std::endl;
        status = kFailed;
    }
    out.flush();
    return status;
}
