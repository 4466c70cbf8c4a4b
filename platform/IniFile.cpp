#include "platform/IniFile.h"

#include "platform/StringUtil.h"
#include "platform/TemporaryNames.h"
#include "platform/TextCodec.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// How long a writer waits for another writer's lock before giving up.
constexpr auto kLockTimeout = std::chrono::seconds(5);
constexpr auto kLockRetry = std::chrono::milliseconds(20);

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool IsAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Names are nearly always ASCII; only others go through the Unicode-aware comparison.
bool SameName(std::string_view a, std::string_view b)
{
    if (IsAscii(a) && IsAscii(b))
        return EqualsNoCaseAscii(a, b);
    return EqualsNoCase(a, b);
}

enum class LineKind
{
    Other,
    Section,
    Key
};

// One line of the file: its bytes without the line end, and what it is.
struct Line
{
    size_t begin = 0; // offset of the first byte
    size_t end = 0;   // offset of the line end ("\n" or "\r\n")
    size_t next = 0;  // offset of the following line
    LineKind kind = LineKind::Other;
    std::string name;                 // section or key name, UTF-8
    std::optional<std::string> value; // key value, UTF-8; none for a key line without "="
};

std::vector<Line> ParseLines(const std::string& text)
{
    std::vector<Line> lines;
    size_t pos = text.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0 ? kUtf8Bom.size() : 0;
    while (pos < text.size()) {
        Line line;
        line.begin = pos;
        const size_t lf = text.find('\n', pos);
        line.end = lf == std::string::npos ? text.size() : lf;
        line.next = lf == std::string::npos ? text.size() : lf + 1;
        if (line.end > line.begin && text[line.end - 1] == '\r')
            --line.end;
        pos = line.next;

        const std::string decoded =
            DecodeText(std::string_view(text).substr(line.begin, line.end - line.begin));
        const std::string_view content = Trim(decoded);
        if (content.empty() || content.front() == ';') {
            // blank line or comment
        } else if (content.front() == '[') {
            std::string_view inner = content.substr(1);
            const size_t close = inner.rfind(']');
            if (close != std::string_view::npos)
                inner = inner.substr(0, close);
            line.kind = LineKind::Section;
            line.name = std::string(Trim(inner));
        } else {
            line.kind = LineKind::Key;
            const size_t eq = content.find('=');
            line.name = std::string(Trim(content.substr(0, eq)));
            if (eq != std::string_view::npos)
                line.value = std::string(Trim(content.substr(eq + 1)));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Where a section lies in the parsed lines: its header and the lines up to the next header.
struct SectionRange
{
    size_t header = 0;
    size_t end = 0; // index of the next section header, or the line count
};

std::optional<SectionRange> FindSection(const std::vector<Line>& lines, const std::string& section)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineKind::Section || !SameName(lines[i].name, section))
            continue;
        SectionRange range{i, i + 1};
        while (range.end < lines.size() && lines[range.end].kind != LineKind::Section)
            ++range.end;
        return range;
    }
    return std::nullopt;
}

std::optional<size_t> FindKey(const std::vector<Line>& lines, const SectionRange& range,
                              const std::string& key)
{
    for (size_t i = range.header + 1; i < range.end; ++i)
        if (lines[i].kind == LineKind::Key && SameName(lines[i].name, key))
            return i;
    return std::nullopt;
}

// Keeps at most maxChars code points of a UTF-8 text.
std::string LimitChars(std::string text, size_t maxChars)
{
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (chars == maxChars) {
            text.resize(i);
            break;
        }
        ++chars;
    }
    return text;
}

std::string StripQuotes(const std::string& value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

bool ReadAll(int fd, std::string& out)
{
    out.clear();
    char buf[8192];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        out.append(buf, static_cast<size_t>(n));
    }
}

bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadFile(const std::string& file, std::string& out)
{
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ReadAll(fd, out);
    close(fd);
    return ok;
}

// Takes the whole-file write lock of fd, waiting for another writer up to the timeout.
// File systems without lock support are written without the lock.
bool LockForWriting(int fd)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    const auto deadline = std::chrono::steady_clock::now() + kLockTimeout;
    for (;;) {
        if (fcntl(fd, F_OFD_SETLK, &lock) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EACCES)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kLockRetry);
    }
}

// The line end used by the file: that of its first line, "\n" for a new file.
std::string LineEnd(const std::string& text)
{
    const size_t lf = text.find('\n');
    if (lf != std::string::npos && lf > 0 && text[lf - 1] == '\r')
        return "\r\n";
    return "\n";
}

// The file content with key set to value in section.
std::string WithEntry(const std::string& text, const std::string& section, const std::string& key,
                      const std::string& value)
{
    const std::vector<Line> lines = ParseLines(text);
    const std::string eol = LineEnd(text);
    const std::string entry = key + "=" + value;

    const std::optional<SectionRange> range = FindSection(lines, section);
    if (!range) {
        std::string out = text;
        if (!lines.empty()) {
            const Line& last = lines.back();
            if (out.back() != '\n')
                out += eol;
            if (!Trim(std::string_view(text).substr(last.begin, last.end - last.begin)).empty())
                out += eol; // a blank line in front of the new section
        }
        return out + "[" + section + "]" + eol + entry + eol;
    }

    if (const std::optional<size_t> found = FindKey(lines, *range, key)) {
        const Line& line = lines[*found];
        size_t indentEnd = line.begin;
        while (indentEnd < line.end && (text[indentEnd] == ' ' || text[indentEnd] == '\t'))
            ++indentEnd;
        return text.substr(0, indentEnd) + line.name + "=" + value + text.substr(line.end);
    }

    // A new key goes after the last key of the section, so blank lines and comments in
    // front of the next section stay in front of it.
    size_t after = range->header;
    for (size_t i = range->header + 1; i < range->end; ++i)
        if (lines[i].kind == LineKind::Key)
            after = i;
    const Line& line = lines[after];
    if (line.next == text.size() && text.back() != '\n') // last line, without a line end
        return text + eol + entry + eol;
    return text.substr(0, line.next) + entry + eol + text.substr(line.next);
}

std::string FolderOf(const std::string& file)
{
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// Writes content to a new file in the folder of file and puts it in file's place.
bool ReplaceFile(const std::string& file, const std::string& content, mode_t mode)
{
    const std::string name = file.substr(FolderOf(file).size());
    // The owner in the name lets a later start remove the file when this process died.
    std::string tempName = FolderOf(file) + "." + name + "." + TemporaryOwnerTag() + "-XXXXXX";
    const int fd = mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, content) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(tempName.c_str(), file.c_str()) == 0;
    if (!ok)
        unlink(tempName.c_str());
    return ok;
}

} // namespace

std::string GetProfileString(const std::string& file, const std::string& section, const std::string& key,
                             const std::string& def, size_t maxChars)
{
    std::string text;
    if (!ReadFile(file, text))
        return LimitChars(def, maxChars);
    const std::vector<Line> lines = ParseLines(text);
    const std::optional<SectionRange> range = FindSection(lines, section);
    if (!range)
        return LimitChars(def, maxChars);
    const std::optional<size_t> found = FindKey(lines, *range, key);
    if (!found || !lines[*found].value)
        return LimitChars(def, maxChars);
    return LimitChars(StripQuotes(*lines[*found].value), maxChars);
}

bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value)
{
    // Read-modify-write under the lock of the file itself. A writer that was waiting
    // while another one replaced the file holds the lock of the old file; it notices
    // that the name now leads to another file and starts over on the new one.
    for (;;) {
        const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        if (!LockForWriting(fd)) {
            close(fd);
            return false;
        }
        struct stat locked = {};
        struct stat current = {};
        if (fstat(fd, &locked) != 0) {
            close(fd);
            return false;
        }
        if (stat(file.c_str(), &current) != 0 || current.st_ino != locked.st_ino ||
            current.st_dev != locked.st_dev) {
            close(fd);
            continue;
        }
        std::string text;
        bool ok = ReadAll(fd, text);
        if (ok) {
            const std::string updated = WithEntry(text, section, key, value);
            if (updated != text)
                ok = ReplaceFile(file, updated, locked.st_mode & 07777);
        }
        close(fd); // releases the lock
        return ok;
    }
}

bool IniFileWritable(const std::string& file, std::string* why)
{
    auto fail = [why] {
        if (why)
            *why = std::strerror(errno);
        return false;
    };
    const int fd = open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0)
        close(fd);
    else if (errno != ENOENT)
        return fail();
    std::string folder = FolderOf(file);
    struct stat st;
    if (stat(folder.empty() ? "." : folder.c_str(), &st) != 0)
        return true;
    std::string probe = folder + ".write-probe-XXXXXX";
    const int made = mkostemp(probe.data(), O_CLOEXEC);
    if (made < 0)
        return fail();
    close(made);
    unlink(probe.c_str());
    return true;
}
