#pragma once

#include <string>
#include <vector>

// Days a film may be lent before it counts as overdue, when "data.ini" does not say.
constexpr int kDefaultOverdueDays = 28;

// Print margins in millimetres.
struct PrintMargins
{
    int left = 10;
    int top = 10;
    int right = 10;
    int bottom = 10;

    bool operator==(const PrintMargins&) const = default;
};

// The settings kept in "data.ini" in the data folder, so that a backup carries them
// along. Section "GLOBAL" holds what everybody sharing the data folder shares; one
// section per computer holds the settings of the workstation. Values are entry texts:
// integers as decimal text, lists as decimal numbers separated by ",". Reads of a
// missing entry give the default; writes return false when the file could not be
// written. A settings object is cheap: create one where settings are needed.
class Settings
{
public:
    // The settings of the current data folder and this computer.
    Settings();
    // The settings in filePath with the given computer section.
    Settings(std::string filePath, std::string computerSection);
    virtual ~Settings() = default;

    // Section "GLOBAL": the entry (at most 8095 characters), def when missing.
    virtual std::string GetGlobalString(const std::string& key, const std::string& def) const;
    virtual bool WriteGlobalString(const std::string& key, const std::string& text);
    // Decimal integers of "GLOBAL"; def when the entry is missing or empty.
    int GetGlobalInt(const std::string& key, int def) const;
    bool WriteGlobalInt(const std::string& key, int value);

    // The computer section: text (empty when missing), integer (def when missing or
    // empty), unsigned id (0 when missing or empty).
    std::string GetLocalString(const std::string& key) const;
    int GetLocalInt(const std::string& key, int def) const;
    unsigned long GetLocalUnsigned(const std::string& key) const;
    bool WriteLocalString(const std::string& key, const std::string& text);
    bool WriteLocalInt(const std::string& key, int value);
    bool WriteLocalUnsigned(const std::string& key, unsigned long value);
    // Integer lists of the computer section; an empty entry is an empty list.
    std::vector<int> GetLocalList(const std::string& key) const;
    bool WriteLocalList(const std::string& key, const std::vector<int>& values);

    // "DruckenRand" (left, top, right, bottom): used only when the entry has all four
    // numbers, else every margin is 10.
    PrintMargins GetPrintMargins() const;
    bool WritePrintMargins(const PrintMargins& margins);

    // Workstation settings.
    int ColorSet() const; // colour set 0..2, default 0; any other value gives 0
    bool WriteColorSet(int value);
    int LastChild() const; // start page, default 2; values outside 0..7 give 7
    bool WriteLastChild(int page);
    int ShowHelp() const; // help panel shown (1) or not (0), default 1
    bool WriteShowHelp(int value);
    int AskColourSet() const; // ask for the colour set at the next start, default 1
    bool WriteAskColourSet(int value);
    int FontSize() const; // list font size in tenths of a point, default 90, clamped to 90..110
    bool WriteFontSize(int value);
    unsigned long StorageLocationId() const; // storage location for the next new film, 0 = the first
    bool WriteStorageLocationId(unsigned long id);
    unsigned long OwnerId() const; // owner for the next new film, 0 = the first
    bool WriteOwnerId(unsigned long id);
    int GalleryColumnCount() const; // columns of the gallery, default 3
    bool WriteGalleryColumnCount(int value);
    // "ListWidth<mode>" and "ListField<mode>": the stored numbers in place of the first
    // defaults, the remaining defaults after them. Of "ListField" at most 15 numbers count;
    // a width outside 0..1000 characters gives the column's default.
    std::vector<int> ListWidth(int mode, const std::vector<int>& defaults) const;
    bool WriteListWidth(int mode, const std::vector<int>& widths);
    std::vector<int> ListField(int mode, const std::vector<int>& defaults) const;
    bool WriteListField(int mode, const std::vector<int>& flags);
    // "ListOrder<mode>": the column kinds in the order the user put them; empty when unset.
    std::vector<int> ListOrder(int mode) const;
    bool WriteListOrder(int mode, const std::vector<int>& kinds);
    int YouthProtectionRelease() const; // youth protection release, default 0
    bool WriteYouthProtectionRelease(int value);
    int ReleaseRequest() const; // youth protection request state, default 0
    bool WriteReleaseRequest(int value);

    // Shared settings. The interface language (index 0 German, 1 Dutch, 2 English,
    // 3 French, 4 Spanish, ...) doubles as the country for the defaults.
    std::string Nummer() const; // number proposed for the next new film, default "1"
    bool WriteNummer(const std::string& number);
    int OnlineDatabase(int language) const; // online database 0..3 (German, French, TMDb, Wikidata), default 1 for French, else 0
    bool WriteOnlineDatabase(int value);
    int AgeRatingSystem(int language) const; // age-rating scale 0..4, default by country (also for other values)
    bool WriteAgeRatingSystem(int value);
    // Days a film may be lent before the "Verliehen" tab marks it overdue, default 28;
    // 0 or less marks none.
    int OverdueDays() const;
    bool WriteOverdueDays(int days);
    std::string StoredPassword() const; // stored password, default empty
    bool WriteStoredPassword(const std::string& value);

    const std::string& FilePath() const { return m_filePath; }
    const std::string& GlobalSection() const { return m_globalSection; }
    const std::string& ComputerSection() const { return m_computerSection; }

    // The section name for a computer's network name: the whole name (host names here are
    // often longer than the 15 characters of other systems' computer names), with German
    // umlauts, "ß", "é" and "è" replaced by plain letters; "GLOBAL" when empty.
    static std::string ComputerSectionName(const std::string& hostName);
    // This computer's network name (the host name up to its first ".").
    static std::string ComputerName();

private:
    std::string m_filePath;
    std::string m_globalSection;
    std::string m_computerSection;
};

