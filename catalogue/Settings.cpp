/*
 * Reads and writes the program's settings in one ini file, split between a global section and a
 * section named after the computer. The named getters go through the text, number or list helper
 * of their section and then apply their own default or range. Setters store what they are given,
 * so limits take effect on reading only. The object itself holds just the path and the two section
 * names, no setting values.
 */
#include "catalogue/Settings.h"

#include "catalogue/Folders.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"
#include "texts/Language.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unistd.h>
#include <utility>

namespace {

constexpr const char* kSettingsFile = "data.ini";
constexpr const char* kGlobalSection = "GLOBAL";
// Stored flags beyond this count are ignored by ListField.
constexpr size_t kMaxListFields = 15;
constexpr int kMaxListWidth = 1000; // characters

constexpr int kColourSets = 3;
// The last language with a rating scale of its own, and so also the highest valid scale number in
// AgeRatingSystem.
constexpr int kLanguageSpanish = 4;

// Characters of computer names that are replaced in the section name.
constexpr std::pair<std::string_view, char> kNameReplacements[] = {
    {"ä", 'a'}, {"ö", 'o'}, {"ü", 'u'}, {"ß", 's'}, {"Ä", 'A'},
    {"Ö", 'O'}, {"Ü", 'U'}, {"é", 'e'}, {"è", 'e'},
};

// Decimal conversion as atoi does it: leading blanks and a sign, then digits up to the
// first other character; 0 when there are none.
long ToLong(const std::string& text)
{
    return std::strtol(text.c_str(), nullptr, 10);
}

int ToInt(const std::string& text)
{
    // Numbers beyond the int range stop at its limits instead of wrapping: "3000000000" gives
    // 2147483647.
    return static_cast<int>(std::clamp<long>(ToLong(text), INT_MIN, INT_MAX));
}

// Keeps empty pieces: "5,,7" gives three pieces and an empty text gives one empty piece, so the
// result has at least one element.
std::vector<std::string> SplitAtComma(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // For the last piece comma is npos; the length is then far too large and substr cuts it to
        // the end of the text.
        pieces.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
            return pieces;
        // After a trailing comma start equals the text's size, which substr still accepts, and one
        // more empty piece follows.
        start = comma + 1;
    }
}

// An empty list becomes an empty text, which GetLocalList turns back into an empty list.
std::string JoinWithComma(const std::vector<int>& values)
{
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(values[i]);
    }
    return text;
}

// The stored numbers in place of the first defaults; at most maxStored of them count.
std::vector<int> OverDefaults(const std::vector<int>& stored, std::vector<int> defaults, size_t maxStored)
{
    const size_t count = std::min(stored.size(), maxStored);
    // Copying needs room for all counted numbers, so short defaults grow first. Stored 5,6 over
    // defaults 1,2,3 gives 5,6,3; stored 5,6 over a single default gives 5,6.
    if (defaults.size() < count)
        defaults.resize(count);
    std::copy_n(stored.begin(), count, defaults.begin());
    return defaults;
}

std::string IndexedKey(const char* prefix, int index)
{
    return prefix + std::to_string(index);
}

} // namespace

// Uses the settings file in the data folder and the section of the computer the program runs on;
// the other constructor takes both as given.
Settings::Settings()
    : Settings(DataPath(kSettingsFile), ComputerSectionName(ComputerName()))
{
}

Settings::Settings(std::string filePath, std::string computerSection)
    : m_filePath(std::move(filePath)), m_globalSection(kGlobalSection),
      m_computerSection(std::move(computerSection))
{
}

std::string Settings::GetGlobalString(const std::string& key, const std::string& def) const
{
    return GetProfileString(m_filePath, m_globalSection, key, def, 8095);
}

bool Settings::WriteGlobalString(const std::string& key, const std::string& text)
{
    return WriteProfileString(m_filePath, m_globalSection, key, text);
}

int Settings::GetGlobalInt(const std::string& key, int def) const
{
    // Asking with an empty default makes a missing key recognisable. A key with an empty value
    // therefore also gives def, whereas text without digits, such as "abc", gives 0.
    const std::string text = GetGlobalString(key, "");
    return text.empty() ? def : ToInt(text);
}

bool Settings::WriteGlobalInt(const std::string& key, int value)
{
    return WriteGlobalString(key, std::to_string(value));
}

std::string Settings::GetLocalString(const std::string& key) const
{
    return GetProfileString(m_filePath, m_computerSection, key, "", 8095);
}

int Settings::GetLocalInt(const std::string& key, int def) const
{
    const std::string text = GetLocalString(key);
    return text.empty() ? def : ToInt(text);
}

unsigned long Settings::GetLocalUnsigned(const std::string& key) const
{
    // A missing or empty entry has no digits and so reads as 0.
    return static_cast<unsigned long>(ToLong(GetLocalString(key)));
}

bool Settings::WriteLocalString(const std::string& key, const std::string& text)
{
    return WriteProfileString(m_filePath, m_computerSection, key, text);
}

bool Settings::WriteLocalInt(const std::string& key, int value)
{
    return WriteLocalString(key, std::to_string(value));
}

bool Settings::WriteLocalUnsigned(const std::string& key, unsigned long value)
{
    return WriteLocalString(key, std::to_string(value));
}

std::vector<int> Settings::GetLocalList(const std::string& key) const
{
    const std::string text = GetLocalString(key);
    std::vector<int> values;
    // Without this return the single empty piece from SplitAtComma would be read as a list holding
    // one 0.
    if (text.empty())
        return values;
    for (const std::string& piece : SplitAtComma(text))
        values.push_back(ToInt(piece));
    return values;
}

bool Settings::WriteLocalList(const std::string& key, const std::vector<int>& values)
{
    return WriteLocalString(key, JoinWithComma(values));
}

PrintMargins Settings::GetPrintMargins() const
{
    const std::vector<std::string> pieces = SplitAtComma(GetGlobalString("DruckenRand", ""));
    // Fewer than four pieces, as with a missing key, give the default margins as a whole; a
    // partial set is not mixed with defaults. Pieces after the fourth are ignored. The order in
    // the text is left, top, right, bottom.
    if (pieces.size() <= 3)
        return {};
    return {ToInt(pieces[0]), ToInt(pieces[1]), ToInt(pieces[2]), ToInt(pieces[3])};
}

bool Settings::WritePrintMargins(const PrintMargins& margins)
{
    return WriteGlobalString("DruckenRand",
                             JoinWithComma({margins.left, margins.top, margins.right, margins.bottom}));
}

int Settings::ColorSet() const
{
    const int set = GetLocalInt("ColorSet", 0);
    // Anything outside 0..2 falls back to set 0, the same as a missing entry.
    return set >= 0 && set <= 2 ? set : 0;
}

bool Settings::WriteColorSet(int value)
{
    return WriteLocalInt("ColorSet", value);
}

int Settings::LastChild() const
{
    // There are two different fallbacks: a missing entry gives page 2, while a stored number
    // outside 0..7, such as -1 or 12, gives page 7.
    const int page = GetLocalInt("LastChild", 2);
    return page >= 0 && page <= 7 ? page : 7;
}

bool Settings::WriteLastChild(int page)
{
    return WriteLocalInt("LastChild", page);
}

int Settings::ShowHelp() const
{
    return GetLocalInt("ShowHelp", 1);
}

bool Settings::WriteShowHelp(int value)
{
    return WriteLocalInt("ShowHelp", value);
}

int Settings::AskColourSet() const
{
    return GetLocalInt("FarbeFragen", 1);
}

bool Settings::WriteAskColourSet(int value)
{
    return WriteLocalInt("FarbeFragen", value);
}

int Settings::FontSize() const
{
    // Pulled to the nearest limit and not reset: a stored 80 gives 90 and a stored 200 gives 110.
    return std::clamp(GetLocalInt("FontSize", 90), 90, 110);
}

bool Settings::WriteFontSize(int value)
{
    return WriteLocalInt("FontSize", value);
}

unsigned long Settings::StorageLocationId() const
{
    return GetLocalUnsigned("LagerID");
}

bool Settings::WriteStorageLocationId(unsigned long id)
{
    return WriteLocalUnsigned("LagerID", id);
}

unsigned long Settings::OwnerId() const
{
    return GetLocalUnsigned("BesitzerID");
}

bool Settings::WriteOwnerId(unsigned long id)
{
    return WriteLocalUnsigned("BesitzerID", id);
}

int Settings::GalleryColumnCount() const
{
    return GetLocalInt("Spalten", 3);
}

bool Settings::WriteGalleryColumnCount(int value)
{
    return WriteLocalInt("Spalten", value);
}

std::vector<int> Settings::ListWidth(int mode, const std::vector<int>& defaults) const
{
    // Each mode has its own key: mode 3 reads "ListWidth3".
    std::vector<int> stored = GetLocalList(IndexedKey("ListWidth", mode));
    // A width no column can have (written by hand or damaged) keeps the column's default.
    for (size_t i = 0; i < stored.size(); ++i) {
        // Checked before merging, while i still matches the column. Stored 120,5000,-1 with
        // defaults 80,90 becomes 120,90,0, because the third column has no default to return to.
        if (stored[i] < 0 || stored[i] > kMaxListWidth)
            stored[i] = i < defaults.size() ? defaults[i] : 0;
    }
    // Passing the full size sets no cap on the number of stored widths, unlike ListField.
    return OverDefaults(stored, defaults, stored.size());
}

bool Settings::WriteListWidth(int mode, const std::vector<int>& widths)
{
    return WriteLocalList(IndexedKey("ListWidth", mode), widths);
}

std::vector<int> Settings::ListField(int mode, const std::vector<int>& defaults) const
{
    // Only the first kMaxListFields stored flags replace defaults; columns after them keep the
    // default even when the file holds more numbers.
    return OverDefaults(GetLocalList(IndexedKey("ListField", mode)), defaults, kMaxListFields);
}

bool Settings::WriteListField(int mode, const std::vector<int>& flags)
{
    return WriteLocalList(IndexedKey("ListField", mode), flags);
}

std::vector<int> Settings::ListOrder(int mode) const
{
    // There are no defaults to merge here, so an empty result means that no order is stored.
    return GetLocalList(IndexedKey("ListOrder", mode));
}

bool Settings::WriteListOrder(int mode, const std::vector<int>& kinds)
{
    return WriteLocalList(IndexedKey("ListOrder", mode), kinds);
}

int Settings::YouthProtectionRelease() const
{
    return GetLocalInt("IndexFrei", 0);
}

bool Settings::WriteYouthProtectionRelease(int value)
{
    return WriteLocalInt("IndexFrei", value);
}

int Settings::ReleaseRequest() const
{
    return GetLocalInt("FreiAnfordern", 0);
}

bool Settings::WriteReleaseRequest(int value)
{
    return WriteLocalInt("FreiAnfordern", value);
}

std::string Settings::Nummer() const
{
    const std::string number = GetGlobalString("Nummer", "");
    // An empty entry is treated like a missing one, so callers get a non-empty text in either
    // case.
    return number.empty() ? "1" : number;
}

bool Settings::WriteNummer(const std::string& number)
{
    return WriteGlobalString("Nummer", number);
}

int Settings::OnlineDatabase(int language) const
{
    // Worked out first because it serves twice: for a missing entry and for a stored number that
    // names no database.
    const int def = DefaultOnlineDatabase(language);
    const int value = GetGlobalInt("DvdArchiv", def);
    // 0 German, 1 French, 2 TMDb, 3 Wikidata.
    return value >= 0 && value <= 3 ? value : def;
}

bool Settings::WriteOnlineDatabase(int value)
{
    return WriteGlobalInt("DvdArchiv", value);
}

int Settings::AgeRatingSystem(int language) const
{
    // The rating scales are numbered like the languages of their countries: 1 Dutch,
    // 2 US, 3 French, 4 Spanish; every other language gets the German scale 0.
    const int def = language >= 1 && language <= kLanguageSpanish ? language : 0;
    const int value = GetGlobalInt("Fsk", def);
    // A stored 0 is a valid scale and wins over the language. With language 2, a missing entry or
    // a stored 7 gives 2.
    return value >= 0 && value <= kLanguageSpanish ? value : def;
}

bool Settings::WriteAgeRatingSystem(int value)
{
    return WriteGlobalInt("Fsk", value);
}

int Settings::OverdueDays() const
{
    return GetGlobalInt("UeberfaelligTage", kDefaultOverdueDays);
}

bool Settings::WriteOverdueDays(int days)
{
    return WriteGlobalInt("UeberfaelligTage", days);
}

std::string Settings::StoredPassword() const
{
    return GetGlobalString("Eingabe", "");
}

bool Settings::WriteStoredPassword(const std::string& value)
{
    return WriteGlobalString("Eingabe", value);
}

// Builds the section name character by character, since the letters to be replaced take two bytes
// each in UTF-8 and a comparison of single bytes would not find them. "Büro-PC" becomes "Buro-PC";
// characters outside the table are copied with all their bytes.
std::string Settings::ComputerSectionName(const std::string& hostName)
{
    const std::string name = DecodeText(hostName);
    std::string section;
    for (size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        // The first byte tells the length of a UTF-8 character: 0x42 stands alone, 0xC3 starts two
        // bytes, 0xE2 three and 0xF0 four.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // If the name ends inside a character, substr returns the bytes that are left; i then
        // passes the end and the loop stops.
        const std::string_view character = std::string_view(name).substr(i, length);
        i += length;
        const auto replacement = std::find_if(std::begin(kNameReplacements), std::end(kNameReplacements),
                                              [&](const auto& entry) { return entry.first == character; });
        if (replacement != std::end(kNameReplacements))
            section += replacement->second;
        else
            section += character;
    }
    // With no computer name the local settings share the global section, so a key used in both
    // would be the same entry.
    return section.empty() ? kGlobalSection : section;
}

std::string Settings::ComputerName()
{
    // The zeroed buffer and the length of one byte less keep a terminating zero even when the host
    // name fills the space.
    char buf[256] = {};
    // The empty result leads ComputerSectionName to the global section.
    if (gethostname(buf, sizeof buf - 1) != 0)
        return {};
    const std::string host = buf;
    // Drops the domain, so "desk.lan" and "desk" use the same section. Without a dot find gives
    // npos and the whole name stays.
    return host.substr(0, host.find('.'));
}
