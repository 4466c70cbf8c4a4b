/*
 * Reads tables of fixed-size records from old binary files and turns them into film and person
 * records in memory. Each record type lists its fields once in Serialize, and a RecordCursor runs
 * that list either way, copying into or out of a buffer. InitTable runs it as a write to measure
 * the layout; ScanNext runs it as a read on each slot of a window loaded from the file. Records in
 * use that fail IsValid are repaired in memory and noted in m_problems. A scan opens the file on
 * its first ScanNext and closes it in EndScan.
 */
#include "transfer/OldRecords.h"

#include "platform/MarkupText.h"
#include "platform/Messages.h"
#include "platform/TextCodec.h"
#include "store/ByteOrder.h"
#include "texts/Texts.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

void RecordCursor::Byte(int8_t& value)
{
    // The position moves only after a field that fits, so a refused field leaves value and
    // position as they were here.
    if (!Fits(1))
        return;
    if (m_writing)
        m_buffer[m_position] = static_cast<uint8_t>(value);
    else
        value = static_cast<int8_t>(m_buffer[m_position]);
    m_position += 1;
}

void RecordCursor::Int16(int16_t& value)
{
    if (!Fits(2))
        return;
    uint8_t* p = m_buffer + m_position;
    if (m_writing) {
        p[0] = static_cast<uint8_t>(value & 0xFF);
        // The low byte goes first whatever the machine's byte order. The cast to unsigned keeps
        // the shift clear of the sign: -2 is 0xFFFE, is stored as FE FF and reads back as 65534,
        // which the cast to int16_t turns into -2 again.
        p[1] = static_cast<uint8_t>((static_cast<uint16_t>(value) >> 8) & 0xFF);
    } else {
        value = static_cast<int16_t>(p[0] | (p[1] << 8));
    }
    m_position += 2;
}

void RecordCursor::Int32(int32_t& value)
{
    if (!Fits(4))
        return;
    if (m_writing)
        WriteLe32(m_buffer + m_position, static_cast<uint32_t>(value));
    else
        value = static_cast<int32_t>(ReadLe32(m_buffer + m_position));
    m_position += 4;
}

void RecordCursor::Text(char* text, size_t n)
{
    if (!Fits(n))
        return;
    if (m_writing)
        std::memcpy(m_buffer + m_position, text, n);
    else
        std::memcpy(text, m_buffer + m_position, n);
    m_position += n;
}

void RecordCursor::Flags(bool* flags, size_t k)
{
    // Rounds up to whole bytes: 8 flags take one byte, 9 take two. Flag 10 is bit 2 of byte 1.
    const size_t bytes = (k + 7) / 8;
    if (!Fits(bytes))
        return;
    uint8_t* p = m_buffer + m_position;
    if (m_writing) {
        // The loop below only sets bits, so the bytes must start at 0 or a false flag could keep
        // an old bit.
        std::memset(p, 0, bytes);
        for (size_t i = 0; i < k; ++i)
            if (flags[i])
                p[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    } else {
        for (size_t i = 0; i < k; ++i)
            flags[i] = (p[i / 8] >> (i % 8)) & 1;
    }
    m_position += bytes;
}

void RecordCursor::DateField(Date& date)
{
    if (!Fits(4))
        return;
    if (m_writing)
        WriteLe32(m_buffer + m_position, PackDate(date));
    else
        UnpackDate(ReadLe32(m_buffer + m_position), date);
    m_position += 4;
}

std::string OldText(const char* field, size_t n)
{
    // strnlen stops at the first zero byte or at n, so a field filled to its last byte without a
    // terminator is not read past its end.
    return Cp1252ToUtf8(std::string_view(field, strnlen(field, n)));
}

void OldRecord::Clear()
{
    belegt = 0;
    nummer = 0;
    externNumber = 0;
}

void OldRecord::Serialize(RecordCursor& cursor)
{
    cursor.Byte(belegt);
    cursor.Int32(nummer);
    cursor.Int32(externNumber);
}

bool OldRecord::IsValid() const
{
    return (belegt == 0 || belegt == 1) && nummer >= 0;
}

// Each note begins with a space and ends with a semicolon, so that ScanNext can append them
// directly after the slot number and several can follow one another. A number of -1 is noted but
// kept; lower ones become 0.
bool OldRecord::Repair(std::string& notes)
{
    if (belegt != 0 && belegt != 1) {
        belegt = 1;
        notes += " in-use byte set to 1;";
    }
    if (nummer < -1) {
        notes += " number " + std::to_string(nummer) + " set to 0;";
        nummer = 0;
    } else if (nummer == -1) {
        notes += " number -1;";
    }
    return true;
}

void OldNamedRecord::Clear()
{
    OldRecord::Clear();
    std::memset(name, 0, sizeof name);
    typ = 0;
    symbol = -1;
}

void OldNamedRecord::Serialize(RecordCursor& cursor)
{
    // The base fields come first in the file, and the order of the calls is the layout: moving or
    // resizing one shifts every field after it. A person record adds up to 9 bytes of base fields,
    // 44 for name, typ and symbol, and 11 of its own, 64 in all.
    OldRecord::Serialize(cursor);
    cursor.Text(name, kNameSize);
    cursor.Int16(typ);
    cursor.Int16(symbol);
}

bool OldNamedRecord::IsValid() const
{
    return OldRecord::IsValid() && std::memchr(name, 0, kNameSize) != nullptr && typ >= 0 && symbol >= -1 &&
           symbol < 1000;
}

bool OldNamedRecord::Repair(std::string& notes)
{
    OldRecord::Repair(notes);
    if (!std::memchr(name, 0, kNameSize)) {
        // Gives up the last byte for the terminator, which leaves 39 bytes of text.
        name[kNameSize - 1] = 0;
        notes += " name without end cut to 39 bytes;";
    }
    if (typ < 0) {
        notes += " type " + std::to_string(typ) + " set to 0;";
        typ = 0;
    }
    if (symbol < -1 || symbol > 999) {
        notes += " symbol " + std::to_string(symbol) + " set to -1;";
        symbol = -1;
    }
    return true;
}

std::string OldNamedRecord::Name() const
{
    return OldText(name, kNameSize);
}

// Assigning a fresh object also resets slot, which the Clear of the base types leaves alone.
void OldFilmRecord::Clear()
{
    *this = OldFilmRecord();
}

void OldFilmRecord::Serialize(RecordCursor& cursor)
{
    OldNamedRecord::Serialize(cursor);
    cursor.Int32(year);
    cursor.Text(title, sizeof title);
    cursor.Text(description, sizeof description);
    cursor.Text(coverFile, sizeof coverFile);
    cursor.Flags(genres, kFlagCount);
    cursor.Flags(languages, kFlagCount);
    cursor.Byte(ageRating);
    cursor.Byte(owner);
    for (int32_t& p : persons)
        cursor.Int32(p);
    cursor.Int16(runningTime);
    cursor.DateField(lentDate);
    cursor.Byte(location);
    cursor.Byte(rating);
    cursor.Int32(onlineId);
    cursor.Byte(medium);
    cursor.DateField(secondDate);
    cursor.Text(ean, sizeof ean);
    cursor.Flags(extraFlags, 8);
    cursor.Text(reserved, sizeof reserved);
}

void OldPersonRecord::Clear()
{
    *this = OldPersonRecord();
}

void OldPersonRecord::Serialize(RecordCursor& cursor)
{
    OldNamedRecord::Serialize(cursor);
    cursor.Int32(unused1);
    cursor.Int32(unused2);
    cursor.Int16(unused3);
    cursor.Byte(unused4);
}

OldRecordTable::~OldRecordTable()
{
    // Closes the descriptor whatever m_openCount says, so Open calls without a matching Close do
    // not leak it.
    if (m_fd >= 0)
        ::close(m_fd);
}

void OldRecordTable::InitTable(OldRecord& blank, size_t capacity, size_t controlSize, const std::string& path)
{
    m_path = path;
    // A trial write of the blank record: the cursor's final position is the record size. The
    // buffer is larger than the expected size so that a layout that has grown shows up as a
    // mismatch. Neither buffer nor blank is kept.
    std::vector<uint8_t> buffer(capacity);
    RecordCursor cursor(buffer.data(), capacity, true);
    blank.Serialize(cursor);
    m_recordSize = cursor.Position();
    m_controlSize = controlSize;
    // The layout is fixed by the old files; a record that serialises to another size would
    // read every field from the wrong place, so such a table reads nothing.
    if (m_recordSize != m_controlSize) {
        m_error = true;
        m_errorText = m_path + ": the record layout has " + std::to_string(m_recordSize) + " bytes, the files " +
                      std::to_string(m_controlSize);
    }
}

bool OldRecordTable::Open()
{
    if (m_recordSize != m_controlSize)
        return false;
    // Opens are counted: a nested call shares the descriptor, and only the Close that brings the
    // count back to 0 releases it.
    if (m_openCount > 0) {
        ++m_openCount;
        return true;
    }
    // The previous version's files are never written: read-only, and a missing file is
    // not created.
    do {
        m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (m_fd < 0 && errno == EINTR);
    // A missing file still counts as opened, with m_fd at -1. ScanNext then finds a total of 0 and
    // ends without an error; m_missing tells this from an empty file.
    m_missing = m_fd < 0 && errno == ENOENT;
    if (m_fd < 0 && !m_missing) {
        m_error = true;
        m_errorText = m_path + ": " + SystemErrorText();
        return false;
    }
    m_openCount = 1;
    return true;
}

void OldRecordTable::Close()
{
    if (m_openCount <= 0)
        return;
    if (--m_openCount == 0 && m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

uint32_t OldRecordTable::GetCount() const
{
    if (m_recordSize == 0)
        return 0;
    struct stat st;
    int64_t length = 0;
    if (m_fd >= 0 ? fstat(m_fd, &st) == 0 : ::stat(m_path.c_str(), &st) == 0)
        length = st.st_size;
    // Rounds up so that a cut-off last record counts as a slot: 130 bytes of 64-byte records give
    // (130 + 63) / 64 = 3. If the size cannot be read, length stays 0 and so does the result.
    return static_cast<uint32_t>((length + static_cast<int64_t>(m_recordSize) - 1) /
                                 static_cast<int64_t>(m_recordSize));
}

namespace {

// A shared lock of a byte range, retried every 500 ms for up to 5 s. File systems without
// locks (some read-only media) are read without one.
bool LockForReading(int fd, int64_t offset, int64_t length, bool lock)
{
    // The zero fill matters: F_OFD_SETLK demands that l_pid is 0. Such a lock belongs to the open
    // file description, not to the process.
    struct flock fl = {};
    fl.l_type = lock ? F_RDLCK : F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (fcntl(fd, F_OFD_SETLK, &fl) == 0)
            return true;
        // EAGAIN and EACCES mean that someone else holds a conflicting lock, so these and an
        // interruption are retried. Any other error counts as a file system without locks, and
        // unlocking is tried just once.
        if (!lock || (errno != EAGAIN && errno != EACCES && errno != EINTR))
            return true;
        if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(5000))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
}

} // namespace

// Returns one record per call and false at the end or on an error, so the caller must check the
// error state to tell them apart. The same record object can be reused, since Serialize overwrites
// its fields.
bool OldRecordTable::ScanNext(OldRecord& record, bool includeFree)
{
    if (!m_scanning) {
        if (!Open())
            return false;
        m_scanning = true;
        m_window.clear();
        m_windowFirst = 0;
        m_windowCount = 0;
        m_current = 0;
        // Reset only after Open has succeeded, so an error from Open or a layout mismatch found by
        // InitTable stays visible.
        m_error = false;
        m_stop = false;
        m_problems.clear();
        // Total and file size are taken once per scan; records appended later are not seen until
        // the next one.
        m_total = m_fd >= 0 ? GetCount() : 0;
        struct stat st;
        m_fileSize = m_fd >= 0 && fstat(m_fd, &st) == 0 ? st.st_size : 0;
    }
    // At least one slot, even if a record is larger than kWindowBytes; a window of 0 slots would
    // give the cursor nothing to read.
    const uint32_t windowSlots = std::max<uint32_t>(1, static_cast<uint32_t>(kWindowBytes / m_recordSize));
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is used.
    const std::string fileName = m_path.substr(m_path.find_last_of('/') + 1);
    while (!m_stop && m_current < m_total) {
        if (m_current < m_windowFirst || m_current >= m_windowFirst + m_windowCount) {
            m_windowFirst = m_current;
            m_windowCount = std::min(windowSlots, m_total - m_current);
            const size_t bytes = static_cast<size_t>(m_windowCount) * m_recordSize;
            m_window.assign(bytes, 0);
            const int64_t offset = static_cast<int64_t>(m_windowFirst) * static_cast<int64_t>(m_recordSize);
            if (!LockForReading(m_fd, offset, static_cast<int64_t>(bytes), true)) {
                m_errorText = m_path + ": another program holds a lock on it";
                m_error = true;
                break;
            }
            size_t done = 0;
            bool ok = true;
            // pread may deliver less than asked, so it is repeated from where it stopped until the
            // window is full or the file ends.
            while (done < bytes) {
                const ssize_t n =
                    ::pread(m_fd, m_window.data() + done, bytes - done, offset + static_cast<int64_t>(done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    ok = false;
                    break;
                }
                if (n == 0)
                    break; // the last record is cut short; its missing bytes stay 0
                done += static_cast<size_t>(n);
            }
            // Released before the result is checked, so that a failed read does not leave the
            // range locked.
            LockForReading(m_fd, offset, static_cast<int64_t>(bytes), false);
            if (!ok) {
                m_errorText = m_path + ": " + SystemErrorText();
                m_error = true;
                break;
            }
        }
        const size_t at = static_cast<size_t>(m_current - m_windowFirst) * m_recordSize;
        RecordCursor cursor(m_window.data() + at, m_recordSize, false);
        record.Serialize(cursor);
        record.slot = static_cast<int>(m_current);
        // Only slots with belegt 1 are checked and repaired below. The others are skipped, or
        // handed out as read when includeFree is set.
        const bool result = includeFree || record.belegt == 1;
        if (record.belegt == 1) {
            const int64_t end = static_cast<int64_t>(m_current + 1) * static_cast<int64_t>(m_recordSize);
            // The bytes present are the file size minus the slot's start. With 130 bytes and
            // 64-byte records, slot 2 ends at 192, and 130 - 192 + 64 = 2 bytes are reported.
            if (end > m_fileSize)
                m_problems.push_back(fileName + " slot " + std::to_string(m_current) + ": cut short after " +
                                     std::to_string(m_fileSize - end + static_cast<int64_t>(m_recordSize)) +
                                     " bytes");
            if (!record.IsValid()) {
                std::string notes;
                record.Repair(notes);
                m_problems.push_back(fileName + " slot " + std::to_string(m_current) + ":" + notes);
            }
        }
        // Advanced before returning, so the next call goes on with the following slot.
        ++m_current;
        if (result)
            return true;
    }
    EndScan();
    return false;
}

// ScanNext calls this itself when it runs out of slots or fails; a caller needs it only to leave a
// scan early. Its Close balances the Open made when the scan began.
void OldRecordTable::EndScan()
{
    m_scanning = false;
    m_window.clear();
    m_window.shrink_to_fit();
    m_windowCount = 0;
    Close();
}

OldFilmTable::OldFilmTable(const std::string& path)
{
    OldFilmRecord blank;
    // 4428 is only the room for the trial write; 3600 is the record size the files must have.
    InitTable(blank, 4428, 3600, path);
}

OldPersonTable::OldPersonTable(const std::string& path)
{
    OldPersonRecord blank;
    InitTable(blank, 80, 64, path);
}
