/*
 * Moves the language, date format, database and rating scale between an options record and their
 * two stores: the first two lie in the profile, the others in Settings. Reading replaces an
 * unusable language or date format, and storing skips a value outside its range, so the old one
 * stays. The list of offered languages joins built-in availability with what the text file proves
 * complete.
 */
#include "options/LanguageOptions.h"

#include "catalogue/Settings.h"
#include "platform/Profile.h"
#include "platform/Date.h"
#include "texts/Language.h"

#include <algorithm>
#include <fstream>

namespace {

constexpr int kDateFormats = 6;
constexpr int kDatabases = 4;
constexpr int kRatingSystems = 5;

bool Readable(const std::string& path)
{
    // An empty file passes, since reaching the end sets no bad bit; a file that opens but fails
    // with a read error does not.
    std::ifstream file(path, std::ios::binary);
    char c;
    return file.is_open() && (file.read(&c, 1), !file.bad());
}

} // namespace

LanguageOptions ReadLanguageOptions()
{
    LanguageOptions options;
    const int chosen = GetProfileInt(kProfileSection, kProfileLanguage, -1);
    // The default -1 stands for no choice yet and, like a number out of range, gives way to the
    // running language.
    options.language = chosen >= 0 && chosen < kLanguageCount ? chosen : CurrentLanguage();
    options.dateFormat = std::clamp(GetDateFormat(), 0, kDateFormats - 1);
    Settings settings;
    options.database = settings.OnlineDatabase(CurrentLanguage());
    options.ratingSystem = settings.AgeRatingSystem(CurrentLanguage());
    return options;
}

bool StoreLanguageOptions(const LanguageOptions& options)
{
    if (options.language >= 0 && options.language < kLanguageCount)
        WriteProfileInt(kProfileSection, kProfileLanguage, options.language);
    if (options.dateFormat >= 0 && options.dateFormat < kDateFormats) {
        WriteProfileInt(kProfileSection, kProfileDateFormat, options.dateFormat);
        // The profile entry only serves later starts; this call changes the format in the running
        // program.
        SetDateFormat(options.dateFormat);
    }
    Settings settings;
    if (options.database >= 0 && options.database < kDatabases)
        settings.WriteOnlineDatabase(options.database);
    if (options.ratingSystem >= 0 && options.ratingSystem < kRatingSystems)
        settings.WriteAgeRatingSystem(options.ratingSystem);
    return options.language >= 0 && options.language < kLanguageCount && options.language != CurrentLanguage();
}

std::vector<int> OfferedLanguages(const std::string& fileName, const std::string& programFolder)
{
    std::vector<bool> offered(kLanguageCount, false);
    offered[kGerman] = true;
    for (int language = 1; language < kLanguageCount; ++language)
        offered[static_cast<size_t>(language)] = IsLanguageAvailable(language);
    // Only a file that opens is read, so that probing shows no file error.
    if (Readable(fileName) || Readable(programFolder + fileName)) {
        LanguageTable table;
        if (table.LoadFile(fileName, programFolder)) {
            // A language of the file counts when every text has its translation.
            for (int language = 1; language < kLanguageCount && table.Size() > 0; ++language) {
                // One empty entry ends the check. The size condition above matters because a table
                // without texts would otherwise make every language complete.
                bool complete = true;
                for (size_t i = 0; i < table.Size() && complete; ++i)
                    complete = !table.Entry(language, static_cast<int>(i)).empty();
                // The file can only add a language, not withdraw one already switched on.
                offered[static_cast<size_t>(language)] = offered[static_cast<size_t>(language)] || complete;
            }
        }
    }
    std::vector<int> languages;
    for (int language = 0; language < kLanguageCount; ++language)
        if (offered[static_cast<size_t>(language)])
            languages.push_back(language);
    return languages;
}

void StoreLocaleDefaults(const LocaleProposal& proposal)
{
    Settings settings;
    // The raw text is tested, so a stored "0" counts as a choice and is kept.
    if (settings.GetGlobalString("Fsk", "").empty())
        settings.WriteAgeRatingSystem(proposal.ratingSystem);
    if (settings.GetGlobalString("DvdArchiv", "").empty())
        settings.WriteOnlineDatabase(proposal.database);
}
