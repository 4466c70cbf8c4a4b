#pragma once

#include "texts/Language.h"

#include <string>
#include <vector>

// The choices of "Sprache und Optionen": interface language (profile "Language"; takes
// effect at the next start), date format (profile "DateFormat"; at once), online film
// database ("DvdArchiv") and age-rating scale ("Fsk").
struct LanguageOptions
{
    int language = 0;
    int dateFormat = 0;
    int database = 0;
    int ratingSystem = 0;
    bool operator==(const LanguageOptions&) const = default;
};

// The values as they hold now: the language chosen for the next start (the current one
// while nothing else was chosen), every value within its range.
LanguageOptions ReadLanguageOptions();
// Stores the values and applies the date format. Returns true when the interface
// language differs from the one the program runs in, i.e. a restart is needed.
bool StoreLanguageOptions(const LanguageOptions& options);

// The languages offered: German, the languages this program switches on, and every
// language whose translation in the interface text file (looked for in the working
// directory, then in the program folder) is complete, i.e. has a piece for every text.
// A file that cannot be read adds nothing.
std::vector<int> OfferedLanguages(const std::string& fileName, const std::string& programFolder);

// First start: takes the age-rating scale ("Fsk") and the online film database
// ("DvdArchiv") of the system's proposal into the shared settings, each only when the
// settings have none yet (a data folder shared with other users keeps its choice).
void StoreLocaleDefaults(const LocaleProposal& proposal);
