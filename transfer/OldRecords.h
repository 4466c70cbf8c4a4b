#pragma once

#include "platform/Date.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The record files of the previous version: plain arrays of fixed-size records without a
// header, little-endian. They are only read: the takeover opens them read-only, and
// records that fail their checks are repaired in memory, never in the file.

// A buffer that a record writes its fields into (writing) or reads them from. A field that
// does not fit entirely into the remaining capacity is skipped and the position stays.
class RecordCursor
{
public:
    RecordCursor(uint8_t* buffer, size_t capacity, bool writing)
        : m_buffer(buffer), m_capacity(capacity), m_writing(writing)
    {
    }

    void Byte(int8_t& value);
    void Int16(int16_t& value);
    void Int32(int32_t& value);
    // n bytes copied as they are.
    void Text(char* text, size_t n);
    // k booleans in ceil(k / 8) bytes, boolean i in byte i / 8, bit i mod 8.
    void Flags(bool* flags, size_t k);
    // The packed date (year << 16 | month << 8 | day); an invalid value leaves the date.
    void DateField(Date& date);

    size_t Position() const { return m_position; }
    bool Writing() const { return m_writing; }

private:
    bool Fits(size_t n) const { return m_position + n <= m_capacity; }

    uint8_t* m_buffer;
    size_t m_capacity;
    size_t m_position = 0;
    bool m_writing;
};

// A record of a record file: the head "Belegt" (1 in use), "Nummer" and "Extern".
class OldRecord
{
public:
    virtual ~OldRecord() = default;
    virtual void Clear();
    virtual void Serialize(RecordCursor& cursor);
    virtual bool IsValid() const;
    // Repairs the fields in memory; describes what it changed in notes.
    virtual bool Repair(std::string& notes);

    int8_t belegt = 0;
    int32_t nummer = 0;
    int32_t externNumber = 0;
    int slot = 0; // set by the table when it reads the record
};

// A record with name, type and symbol after the head (53 bytes).
class OldNamedRecord : public OldRecord
{
public:
    static constexpr size_t kNameSize = 40;

    void Clear() override;
    void Serialize(RecordCursor& cursor) override;
    bool IsValid() const override;
    bool Repair(std::string& notes) override;
    // The name up to its zero byte, read as Windows-1252.
    std::string Name() const;

    char name[kNameSize] = {};
    int16_t typ = 0;
    int16_t symbol = -1;
};

// A film of the previous version (3600 bytes in "daten\film.dat").
class OldFilmRecord : public OldNamedRecord
{
public:
    static constexpr size_t kFlagCount = 100;
    static constexpr size_t kPersonCount = 50;

    void Clear() override;
    void Serialize(RecordCursor& cursor) override;

    int32_t year = 0;
    char title[200] = {};
    char description[2800] = {};
    char coverFile[128] = {};
    bool genres[kFlagCount] = {};
    bool languages[kFlagCount] = {};
    int8_t ageRating = 5;
    int8_t owner = 0;
    int32_t persons[kPersonCount] = {};
    int16_t runningTime = 0;
    Date lentDate;
    int8_t location = 0;
    int8_t rating = 0;
    int32_t onlineId = 0;
    int8_t medium = 0;
    Date secondDate;
    char ean[15] = {};
    bool extraFlags[8] = {};
    char reserved[154] = {};
};

// A director or actor of the previous version (64 bytes in "daten\darsteller.dat"):
// name, role in Typ (0 director, 1 actor), Nummer is what films refer to.
class OldPersonRecord : public OldNamedRecord
{
public:
    void Clear() override;
    void Serialize(RecordCursor& cursor) override;

    int32_t unused1 = 0;
    int32_t unused2 = 0;
    int16_t unused3 = 0;
    int8_t unused4 = 0;
};

// One table of records: the file, the record size and the sequential scan, which reads
// windows of 262144 bytes.
class OldRecordTable
{
public:
    static constexpr size_t kWindowBytes = 262144;

    OldRecordTable() = default;
    ~OldRecordTable();
    OldRecordTable(const OldRecordTable&) = delete;
    OldRecordTable& operator=(const OldRecordTable&) = delete;

    // Takes the record size from the blank record serialised into capacity bytes; when it
    // differs from controlSize the table fails and reads nothing.
    void InitTable(OldRecord& blank, size_t capacity, size_t controlSize, const std::string& path);

    // Opens the file for reading (calls nest). False when it cannot be opened; a missing
    // file is not an error, it has no records.
    bool Open();
    void Close();
    bool IsOpen() const { return m_openCount > 0; }

    // Number of slots: the file length divided by the record size, rounded up.
    uint32_t GetCount() const;

    // The next record in slot order (with includeFree also free slots). False at the end,
    // after an error or after Stop. A record cut short by the end of the file reads its
    // missing bytes as 0; an in-use record that fails its checks is repaired in memory.
    bool ScanNext(OldRecord& record, bool includeFree = false);
    void Stop() { m_stop = true; }

    size_t RecordSize() const { return m_recordSize; }
    const std::string& Path() const { return m_path; }
    bool Failed() const { return m_error; }
    // Why the table failed (the file and the system's reason), empty when it has not.
    const std::string& ErrorText() const { return m_errorText; }
    // What was found damaged, one line each ("film.dat slot 3: ...").
    const std::vector<std::string>& Problems() const { return m_problems; }

private:
    void EndScan();

    std::string m_path;
    size_t m_recordSize = 0;
    size_t m_controlSize = 0;
    std::string m_errorText;
    int m_fd = -1;
    int m_openCount = 0;
    bool m_missing = false;

    bool m_scanning = false;
    uint32_t m_current = 0;
    uint32_t m_windowFirst = 0;
    uint32_t m_windowCount = 0;
    uint32_t m_total = 0;
    int64_t m_fileSize = 0;
    bool m_error = false;
    std::atomic<bool> m_stop{false};
    std::vector<uint8_t> m_window;
    std::vector<std::string> m_problems;
};

// The old film table "daten\film.dat" (capacity 4428, control size 3600).
class OldFilmTable : public OldRecordTable
{
public:
    explicit OldFilmTable(const std::string& path);
};

// The old person table "daten\darsteller.dat" (capacity 80, control size 64).
class OldPersonTable : public OldRecordTable
{
public:
    explicit OldPersonTable(const std::string& path);
};

// A text field of a record up to its zero byte (all n bytes without one), read as
// Windows-1252.
std::string OldText(const char* field, size_t n);
