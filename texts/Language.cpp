/*
 * Pairs the German interface texts with their translations and settles which language and date
 * format apply. Lines from LoadFile or LoadContent pass through AddLine to AddItem, which appends
 * one string to each language's list and indexes the case-folded German text. Translate folds its
 * argument the same way, finds the entry number and reads the wanted list at that number.
 * LoadLanguage joins the parts: it reads the profile, asks the locale code for a proposal where a
 * value is missing, fills the process-wide table and then sets the current language. That language
 * is kept apart from the table, so loading a file does not switch it.
 */
#include "texts/Language.h"

#include "platform/Date.h"

#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/StringUtil.h"
#include "platform/TextCodec.h"
#include "texts/Texts.h"
#include "texts/TextFileReader.h"

#include <QChar>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <optional>

namespace {

// Starts as German, for which LanguageTable::Translate returns its argument, so texts can be asked
// for before a file is loaded.
std::atomic<int> g_currentLanguage{kGerman};

// Entry and FirstSet return references, so their "nothing there" result needs an object that
// outlives the call.
const std::string& EmptyText()
{
    static const std::string empty;
    return empty;
}

// "\n" and "\t" (backslash and letter) become a line break and a tab.
std::string UnescapePiece(std::string_view piece)
{
    std::string out;
    out.reserve(piece.size());
    for (size_t i = 0; i < piece.size(); ++i) {
        // A backslash before another letter, or at the very end, is copied as it stands. There is
        // no escape for the backslash itself: two backslashes and an "n" give one backslash and a
        // line break.
        if (piece[i] == '\\' && i + 1 < piece.size() && (piece[i + 1] == 'n' || piece[i + 1] == 't')) {
            out += piece[i + 1] == 'n' ? '\n' : '\t';
            ++i;
            continue;
        }
        out += piece[i];
    }
    return out;
}

// Every "&#N;" with a decimal N that is a valid code point becomes that character in
// UTF-8; anything else that merely looks like a reference is kept as it stands.
std::string ResolveCharacterReferences(const std::string& piece)
{
    if (piece.find("&#") == std::string::npos)
        return piece;
    std::string out;
    out.reserve(piece.size());
    size_t i = 0;
    while (i < piece.size()) {
        if (piece.compare(i, 2, "&#") == 0) {
            // For "&#8364;" cp runs through 8, 83, 836 and 8364, j stops at the semicolon, and i
            // then jumps behind it.
            size_t j = i + 2;
            char32_t cp = 0;
            bool tooLarge = false;
            while (j < piece.size() && piece[j] >= '0' && piece[j] <= '9') {
                cp = cp * 10 + static_cast<char32_t>(piece[j] - '0');
                if (cp > 0x10FFFF) {
                    tooLarge = true;
                    cp = 0x110000; // keeps the value from overflowing on long digit runs
                }
                ++j;
            }
            // At least one digit and the closing semicolon are required. Zero and the surrogates
            // D800 to DFFF are refused as well. After a refusal just the "&" is copied and the
            // scan goes on at "#", so the whole sequence ends up in the output unchanged.
            const bool isReference = j > i + 2 && j < piece.size() && piece[j] == ';';
            if (isReference && !tooLarge && cp != 0 && !(cp >= 0xD800 && cp <= 0xDFFF)) {
                AppendUtf8(out, cp);
                i = j + 1;
                continue;
            }
        }
        out += piece[i++];
    }
    return out;
}

// strtol stops at the first character that is no digit and gives 0 without a number: "1\r" counts
// as 1, "yes" as 0. The limits matter where long is wider than int.
int ToInt(const std::string& text)
{
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

bool IsAsciiOnly(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

std::string CaseFoldKey(std::string_view text)
{
    std::string key;
    key.reserve(text.size());
    // ASCII text needs no detour through UTF-16. Both ways must agree on the result, because
    // non-ASCII text can fold to ASCII: the Kelvin sign U+212A becomes "k".
    if (IsAsciiOnly(text)) {
        for (char c : text)
            key += AsciiLower(c);
        return key;
    }
    // Simple case folding per code point, as QString's case-insensitive comparison does.
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t cp = s.at(i).unicode();
        // A character above U+FFFF takes two QChars, which have to be joined before folding; the
        // halves have no case of their own.
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(s.at(i), s.at(i + 1));
            ++i;
        }
        AppendUtf8(key, QChar::toCaseFolded(cp));
    }
    return key;
}

// ---- LanguageTable ----

void LanguageTable::Clear()
{
    // m_available is left alone, so the choice of offered languages survives a reload.
    for (auto& list : m_lists)
        list.clear();
    m_index.clear();
    m_loaded = false;
}

bool LanguageTable::LoadFile(const std::string& fileName, const std::string& programFolder, std::string* error)
{
    // Emptied before the file is tried: after a failed load the table holds nothing rather than
    // the texts of an earlier file.
    Clear();
    TextFileReader file;
    std::string path = fileName;
    if (!file.Open(path)) {
        std::string folder = programFolder;
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        // Reported when programFolder is empty and there is no second attempt. Otherwise a second
        // failure replaces it, so that reason and path belong to the same attempt.
        std::string reason = SystemErrorText();
        if (!folder.empty()) {
            path = folder + fileName;
            if (!file.Open(path))
                reason = SystemErrorText();
        }
        if (!file.IsOpen()) {
            if (error)
                *error = FileErrorText(path, reason);
            return false;
        }
    }

    // Lives for one pass, so each file starts with "#" as its separator until its own utf8 line is
    // met.
    bool utf8 = false;
    std::string line;
    while (file.ReadString(line))
        AddLine(line, utf8);
    m_loaded = true;
    return true;
}

// Splits at LF and decodes nothing: the bytes enter the table as they are. A CR before the LF
// stays in the line, where AddItem drops it and ToInt stops at it. A last line without LF is taken
// too.
void LanguageTable::LoadContent(std::string_view content)
{
    Clear();
    bool utf8 = false;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string_view::npos)
            end = content.size();
        AddLine(std::string(content.substr(start, end - start)), utf8);
        start = end + 1;
    }
    m_loaded = true;
}

void LanguageTable::AddLine(const std::string& line, bool& utf8)
{
    const size_t eq = line.find('=');
    if (eq == std::string::npos)
        return;
    // Nothing is trimmed, so "item" must stand directly before the "=" and in lower case. Once
    // utf8 is set, a later "utf8=0" does not clear it.
    const std::string_view key(line.data(), eq);
    const std::string value = line.substr(eq + 1);
    if (key == "item")
        AddItem(value, utf8);
    else if (EqualsNoCase(key, "utf8") && ToInt(value) >= 1)
        utf8 = true;
}

void LanguageTable::AddItem(std::string_view rawValue, bool utf8)
{
    std::string value;
    value.reserve(rawValue.size());
    for (char c : rawValue)
        if (c != '\r')
            value += c;

    const char separator = utf8 ? '\t' : '#';
    // These are views into value, which must stay unchanged until the loop further down has copied
    // the pieces.
    std::array<std::string_view, kLanguageCount> pieces{};
    const std::string_view v(value);
    size_t start = 0;
    // "Ja#Ja#Yes" fills pieces 0 to 2 and leaves the loop, so the other four stay empty. Text
    // after a seventh separator is dropped.
    for (int i = 0; i < kLanguageCount; ++i) {
        const size_t end = v.find(separator, start);
        pieces[i] = v.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    if (pieces[0].empty())
        return;

    // Each list gets an entry, even an empty one. One number from m_index addresses all lists, so
    // skipping a missing piece would shift the later entries of that language.
    for (int i = 0; i < kLanguageCount; ++i) {
        // Escapes are undone before references. A backslash written as "&#92;" and followed by "n"
        // therefore remains a backslash and an "n" instead of turning into a line break.
        std::string text = UnescapePiece(pieces[i]);
        if (utf8)
            text = ResolveCharacterReferences(text);
        m_lists[i].push_back(std::move(text));
    }
    // Only the first of equal German texts is ever found.
    m_index.emplace(CaseFoldKey(m_lists[0].back()), static_cast<int>(m_lists[0].size() - 1));
}

int LanguageTable::Find(std::string_view text) const
{
    const auto it = m_index.find(CaseFoldKey(text));
    return it == m_index.end() ? -1 : it->second;
}

// The reference points into the list itself and holds until the table is cleared or loaded again;
// a caller that keeps the text longer must copy it.
const std::string& LanguageTable::Entry(int language, int index) const
{
    if (language < 0 || language >= kLanguageCount || index < 0 ||
        static_cast<size_t>(index) >= m_lists[language].size())
        return EmptyText();
    return m_lists[language][index];
}

std::string LanguageTable::Translate(const std::string& text, int language) const
{
    if (language < 1 || language >= kLanguageCount || !m_loaded || m_index.empty())
        return text;
    // k needs no check against the chosen list, because AddItem lets all lists grow together. If
    // "Alle Filme" is entry 5, "alle filme" for language 2 gives m_lists[2][5].
    const int k = Find(text);
    if (k < 0 || m_lists[language][k].empty())
        return text;
    return m_lists[language][k];
}

bool LanguageTable::IsAvailable(int language) const
{
    return language >= 0 && language < kLanguageCount && m_available[language];
}

void LanguageTable::SetAvailable(int language, bool available)
{
    if (language >= 0 && language < kLanguageCount)
        m_available[language] = available;
}

// ---- process-wide state ----

LanguageTable& TheLanguageTable()
{
    static LanguageTable table;
    return table;
}

bool LoadLanguageFile(const std::string& fileName, const std::string& programFolder, std::string* error)
{
    return TheLanguageTable().LoadFile(fileName, programFolder, error);
}

std::string Translate(const std::string& text, int language)
{
    return TheLanguageTable().Translate(text, language);
}

bool IsLanguageAvailable(int language)
{
    return TheLanguageTable().IsAvailable(language);
}

void SetLanguageAvailable(int language, bool available)
{
    TheLanguageTable().SetAvailable(language, available);
}

int CurrentLanguage()
{
    return g_currentLanguage.load(std::memory_order_relaxed);
}

void SetCurrentLanguage(int language)
{
    if (language >= 0 && language < kLanguageCount)
        g_currentLanguage.store(language, std::memory_order_relaxed);
}

std::string LanguageCode(int language)
{
    // Indexed by the Language values, so the order must follow that enum. English is "com" here;
    // these are not the codes DetectLocale compares with.
    static const char* const codes[kLanguageCount] = {"de", "nl", "com", "fr", "es", "it", "pl"};
    return language >= 0 && language < kLanguageCount ? codes[language] : "de";
}

std::string LanguageCode()
{
    return LanguageCode(CurrentLanguage());
}

int DefaultOnlineDatabase(int language)
{
    return language == kFrench ? 1 : language == kDutch || language == kEnglish ? 2 : 0;
}

LocaleProposal DetectLocale(std::string_view pattern, std::string_view languageCode)
{
    LocaleProposal result;

    // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
    // skipped.
    size_t characters = 0;
    for (char c : pattern)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++characters;
    if (characters > 3) {
        // A slash wins over a hyphen when both occur, and a pattern with neither is treated as if
        // it used dots.
        const char separator = pattern.find('/') != std::string_view::npos   ? '/'
                               : pattern.find('-') != std::string_view::npos ? '-'
                                                                              : '.';
        // The first letter gives the order of the parts. "yyyy-MM-dd" is 5 whatever its separator,
        // "M/d/yy" is 3, "d-M-yyyy" is 1 and "dd.MM.yyyy" is 0. A pattern that begins with the
        // month but has no slash or hyphen also ends at 0.
        const char first = pattern.front();
        if (first == 'y' || first == 'Y')
            result.dateFormat = 5;
        else if (first == 'm' || first == 'M')
            result.dateFormat = separator == '-' ? 4 : separator == '/' ? 3 : 0;
        else
            result.dateFormat = separator == '-' ? 1 : separator == '/' ? 2 : 0;
    }

    const std::string code = LowerUtf8(languageCode);
    result.language = code == "de" ? kGerman : code == "nl" ? kDutch : code == "fr" ? kFrench : kEnglish;
    // Works because the language is 0 to 3 here, a range in which language and scale numbers
    // agree. A language added above, such as Italian with 5, would need a mapping of its own.
    result.ratingSystem = result.language;
    result.database = DefaultOnlineDatabase(result.language);
    return result;
}

namespace {

// The language and country of a locale name such as "fr_BE.UTF-8@euro": {"fr", "BE"};
// empty parts for "C", "POSIX" and names that are no language.
std::pair<std::string, std::string> LocaleParts(std::string_view name)
{
    // The suffix goes first, so "C.UTF-8" is seen as "C" below. Without a suffix substr gets npos
    // and keeps the whole name.
    const size_t end = name.find_first_of(".@");
    name = name.substr(0, end);
    const size_t underscore = name.find('_');
    std::string language(name.substr(0, underscore));
    std::string country(underscore == std::string_view::npos ? std::string_view() : name.substr(underscore + 1));
    // The length limit of three rules out "POSIX"; "C" passes as a letter and needs its own test.
    const bool letters = !language.empty() && language.size() <= 3 &&
                         std::all_of(language.begin(), language.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    if (!letters || language == "C")
        return {};
    return {LowerUtf8(language), country};
}

// A variable that is set but empty counts as unset. The result refers to one of the caller's
// strings, which must outlive it.
const std::string& FirstSet(std::initializer_list<const std::string*> variables)
{
    for (const std::string* v : variables)
        if (!v->empty())
            return *v;
    return EmptyText();
}

} // namespace

LocaleProposal ProposeFromLocale(const LocaleVariables& v)
{
    // Language and date are looked up separately. With LC_MESSAGES=en_US and LC_TIME=de_DE the
    // language is English and the date pattern that of Germany, unless LC_ALL is set and decides
    // both.
    const auto [language, country] = LocaleParts(FirstSet({&v.all, &v.messages, &v.lang}));
    const auto [timeLanguage, timeCountry] = LocaleParts(FirstSet({&v.all, &v.time, &v.lang}));
    std::string pattern = "yyyy-MM-dd";
    if (!timeLanguage.empty()) {
        const QString name = QString::fromStdString(timeCountry.empty() ? timeLanguage : timeLanguage + "_" + timeCountry);
        pattern = QLocale(name).dateFormat(QLocale::ShortFormat).toStdString();
    }
    // An empty language, as "C" gives, becomes English in DetectLocale. The scale set there from
    // the language is a fallback: "en_NL" is changed to 1 by the loop below, while "de_AT" matches
    // no country and keeps 0.
    LocaleProposal result = DetectLocale(pattern, language);
    // The position in this array is the scale number, so the order is fixed.
    static const char* const ratingCountries[] = {"DE", "NL", "US", "FR", "ES"};
    for (int i = 0; i < 5; ++i)
        if (LowerUtf8(country) == LowerUtf8(ratingCountries[i]))
            result.ratingSystem = i;
    return result;
}

bool LocaleNamesLanguage(const LocaleVariables& v)
{
    return !LocaleParts(FirstSet({&v.all, &v.messages, &v.lang})).first.empty();
}

LocaleVariables SystemLocaleVariables()
{
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    // Positional: the order must match the fields of LocaleVariables.
    return {variable("LC_ALL"), variable("LC_MESSAGES"), variable("LC_TIME"), variable("LANG")};
}

LocaleProposal DetectSystemLocale()
{
    return ProposeFromLocale(SystemLocaleVariables());
}

bool LoadLanguage(const std::string& fileName, const std::string& programFolder, const LocaleSource& detect,
                  std::string* error)
{
    // Both old values are taken before anything changes, as the return value compares with them.
    const int oldLanguage = CurrentLanguage();
    const int oldDateFormat = GetDateFormat();

    std::optional<LocaleProposal> proposal;
    // Asks for the proposal on first need and keeps it. When both profile values are missing, they
    // come from one and the same proposal.
    auto proposed = [&]() -> const LocaleProposal& {
        if (!proposal)
            proposal = detect ? detect() : DetectSystemLocale();
        return *proposal;
    };

    int language = GetProfileInt(kProfileSection, kProfileLanguage, -1);
    if (language < 0) {
        language = proposed().language;
        WriteProfileInt(kProfileSection, kProfileLanguage, language);
    }

    LanguageTable& table = TheLanguageTable();
    // Needed for German, which skips LoadFile: the texts of the previous language would otherwise
    // stay loaded.
    table.Clear();
    // A failed load changes just the local variable. The profile keeps the chosen language, so the
    // next call tries the file again.
    if (language != kGerman && !table.LoadFile(fileName, programFolder, error))
        language = kGerman;
    SetCurrentLanguage(language);

    int dateFormat = GetProfileInt(kProfileSection, kProfileDateFormat, -1);
    if (dateFormat < 0) {
        dateFormat = proposed().dateFormat;
        WriteProfileInt(kProfileSection, kProfileDateFormat, dateFormat);
    }
    // The replacement is not written back; the profile keeps its number.
    if (dateFormat > 5)
        dateFormat = 0;
    SetDateFormat(dateFormat);

    // Asks CurrentLanguage() instead of using the local value, because SetCurrentLanguage ignores
    // a number above 6 and then nothing has changed.
    return CurrentLanguage() != oldLanguage || dateFormat != oldDateFormat;
}
