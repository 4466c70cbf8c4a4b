#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The interface languages. The program's own texts are German; the others come from
// the interface text file, which pairs every German text with its translations.
enum Language : int {
    kGerman = 0,
    kDutch = 1,
    kEnglish = 2,
    kFrench = 3,
    kSpanish = 4,
    kItalian = 5,
    kPolish = 6,
};
inline constexpr int kLanguageCount = 7;

// The interface text file of this program.
inline constexpr const char* kLanguageFileName = "lang_flm3.ini";

// The texts of the interface text file: one list per language, all of the same length;
// entry k of every list translates entry k of the German list.
//
// File format: lines "key=value" (split at the first "="), all others ignored.
//   utf8=N   with N >= 1 (key in any case): the item lines after it are UTF-8 text.
//   item=... one text in all languages, pieces in language order, separated by "#", or
//            by tabs once the file is UTF-8. Missing pieces are empty; a line whose
//            first piece is empty is ignored. "\n" and "\t" in a piece become a line
//            break and a tab; in UTF-8 files "&#N;" becomes the character N.
// Carriage returns in item values are dropped. Lines come through TextFileReader, so
// UTF-16 files with a byte-order mark work as well.
class LanguageTable
{
public:
    // Empties the lists; the table is no longer loaded.
    void Clear();

    // Empties the lists and reads the file: fileName relative to the working directory,
    // else programFolder + fileName. When neither opens, false is returned and error gets
    // the file error (text 29022) with the last path tried. Sets the loaded flag on success.
    bool LoadFile(const std::string& fileName, const std::string& programFolder, std::string* error = nullptr);
    // Empties the lists and reads the lines of a file's whole content (UTF-8 or 8-bit, as
    // the file's "utf8" key says). Sets the loaded flag.
    void LoadContent(std::string_view content);

    bool IsLoaded() const { return m_loaded; }
    size_t Size() const { return m_lists[0].size(); }

    // Entry index of the first German text equal to text without regard to case; -1 if none.
    int Find(std::string_view text) const;
    // Entry index of one language's list; empty outside the table.
    const std::string& Entry(int language, int index) const;

    // For a language 1..6 and a loaded table: the translation of the first German entry
    // equal to text without regard to case, when that translation is not empty. In every
    // other case the text unchanged.
    std::string Translate(const std::string& text, int language) const;

    // Languages offered to the user for choosing; by default German, Dutch, English, French.
    bool IsAvailable(int language) const;
    void SetAvailable(int language, bool available);

private:
    // Adds the pieces of one item value (the text after "item=").
    void AddItem(std::string_view value, bool utf8);
    // Takes one line of the file; utf8 is the state of the "utf8" key so far.
    void AddLine(const std::string& line, bool& utf8);

    std::array<std::vector<std::string>, kLanguageCount> m_lists;
    // Case-folded German text to its first entry index.
    std::unordered_map<std::string, int> m_index;
    std::array<bool, kLanguageCount> m_available{true, true, true, true, false, false, false};
    bool m_loaded = false;
};

// The key under which texts are compared without regard to case: equal keys for exactly
// the texts that EqualsNoCase finds equal.
std::string CaseFoldKey(std::string_view text);

// Every name the text with that number has: the German text first, then its non-empty
// translations from the language file built into the program and from the loaded language
// file, each once (compared without regard to case). Empty when the number has no text.
std::vector<std::string> TextInAllLanguages(int number);

// The process-wide table used by the free functions below.
LanguageTable& TheLanguageTable();

bool LoadLanguageFile(const std::string& fileName, const std::string& programFolder, std::string* error = nullptr);
std::string Translate(const std::string& text, int language);
bool IsLanguageAvailable(int language);
void SetLanguageAvailable(int language, bool available);

// The interface language (0..6), German until LoadLanguage or SetCurrentLanguage.
int CurrentLanguage();
// Takes language 0..6; any other value leaves the current language unchanged.
void SetCurrentLanguage(int language);

// The code of a language for language-specific file names and addresses:
// "de", "nl", "com", "fr", "es", "it", "pl"; "de" outside 0..6.
std::string LanguageCode(int language);
// The code of the current language.
std::string LanguageCode();

// Language, date format (0..5, as the date module numbers them), age-rating scale (0 German,
// 1 Dutch, 2 US, 3 French, 4 Spanish) and online film database (0 German, 1 French, 2 TMDb)
// proposed by the system.
struct LocaleProposal
{
    int language = kGerman;
    int dateFormat = 0;
    int ratingSystem = 0;
    int database = 0;
    bool operator==(const LocaleProposal&) const = default;
};

// The online film database a language proposes: the French database for French, TMDb (2)
// for Dutch and English, else the German database.
int DefaultOnlineDatabase(int language);

// From a short date pattern (such as "dd.MM.yyyy"; looked at only when longer than 3
// characters, else date format 0) and a two-letter language code (any case): "de" German,
// "nl" Dutch, "fr" French, anything else English. The scale and the database follow the
// language.
LocaleProposal DetectLocale(std::string_view shortDatePattern, std::string_view languageCode);

// The locale variables of the environment, as set ("" when unset).
struct LocaleVariables
{
    std::string all;      // LC_ALL
    std::string messages; // LC_MESSAGES
    std::string time;     // LC_TIME
    std::string lang;     // LANG
};

// The proposal for a locale environment. The language comes from the first variable set
// of LC_ALL, LC_MESSAGES, LANG; the date format from LC_ALL, LC_TIME, LANG: the short date
// pattern of its language and country ("C", "POSIX" or none: yyyy-mm-dd). A country with an
// age-rating scale of its own (DE, NL, US, FR, ES) chooses that scale.
LocaleProposal ProposeFromLocale(const LocaleVariables& variables);
// True when the message locale (LC_ALL, LC_MESSAGES, LANG) names a language: it is set and
// neither "C" nor "POSIX".
bool LocaleNamesLanguage(const LocaleVariables& variables);
// The locale variables of this process's environment.
LocaleVariables SystemLocaleVariables();
// ProposeFromLocale for this process's environment.
LocaleProposal DetectSystemLocale();

using LocaleSource = std::function<LocaleProposal()>;

// Sets up the interface language and the date format from the profile values "Language"
// and "DateFormat" (section "Flimo3"):
//  1. Language from the profile; below 0 (never chosen) the detected language, stored.
//  2. The table is emptied; for a language other than German the file is loaded
//     (LoadLanguageFile; on failure the language becomes German and error gets why). A language 0..6
//     becomes the current language; a larger value leaves it unchanged.
//  3. Date format from the profile; below 0 the detected one, stored. Values outside
//     0..5 count as 0. It becomes the date format of the program (SetDateFormat).
// detect gives the system's proposal (DetectSystemLocale when empty) and is asked only
// when a profile value is missing. True when the language or the date format changed.
bool LoadLanguage(const std::string& fileName, const std::string& programFolder, const LocaleSource& detect = {},
                  std::string* error = nullptr);
