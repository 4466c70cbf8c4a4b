/*
 * Reads the line-based menu format into a tree of MenuItem. ParseMenu cuts the text into lines,
 * takes the keyword off each and keeps a stack of the popups still open; END moves the innermost
 * one into its parent, or to the top level. The small helpers work on views into the text and copy
 * only the quoted strings. LoadMenuResource feeds it a resource file, and FirstPopup picks the
 * part that context menus need.
 */
#include "shell/MenuResource.h"

#include <charconv>
#include <QFile>
#include <QString>

namespace {

// The line feed is absent because lines are split at it beforehand. The carriage return is
// included so that files with CRLF line ends parse the same.
constexpr std::string_view kWhitespace = " \t\r";

std::string_view Trim(std::string_view s)
{
    const size_t first = s.find_first_not_of(kWhitespace);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(kWhitespace) - first + 1);
}

// Takes the leading word (up to white space) off s.
std::string_view TakeWord(std::string_view& s)
{
    // Without white space the search gives npos, and the minimum turns that into the whole rest.
    // From 32776 "&Filme" the word is 32776, and s is left at the opening quote.
    const size_t end = std::min(s.find_first_of(kWhitespace), s.size());
    const std::string_view word = s.substr(0, end);
    s = Trim(s.substr(end));
    return word;
}

// Reads a quoted text that must make up the rest of s.
bool ReadQuoted(std::string_view s, std::string& out, std::string& problem)
{
    if (s.empty() || s.front() != '"') {
        problem = "text in double quotes expected";
        return false;
    }
    out.clear();
    for (size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        // Escaped quotes are consumed together with their backslash further down, so a quote met
        // here is the closing one.
        if (c == '"') {
            if (!Trim(s.substr(i + 1)).empty()) {
                problem = "unexpected text after the closing quote";
                return false;
            }
            return true;
        }
        // A backslash as the very last character has nothing to escape; it is taken literally and
        // the loop then ends in the missing quote error.
        if (c == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            switch (n) {
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case '"':
            case '\\':
                out += n;
                break;
            default:
                problem = std::string("unknown escape \\") + n;
                return false;
            }
            continue;
        }
        out += c;
    }
    problem = "missing closing quote";
    return false;
}

// The whole word must be a number: "12x" stops before the end and is refused, as is an empty word.
// The upper limit keeps the number within the 16 bits that WM_COMMAND has for it.
bool ReadCommand(std::string_view word, int& command)
{
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), command);
    return ec == std::errc() && end == word.data() + word.size() && command >= 1 && command <= 0xFFFF;
}

} // namespace

bool ParseMenu(std::string_view text, std::vector<MenuItem>& menu, std::string* error)
{
    menu.clear();
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);

    // Entries are collected here and reach the caller's vector only at the successful end, so
    // every error path leaves menu empty.
    std::vector<MenuItem> top;
    // Open popups, innermost last, with the line each was opened on.
    std::vector<std::pair<MenuItem, int>> open;
    std::string problem;
    int lineNumber = 0;

    auto fail = [&](const std::string& what) {
        if (error)
            *error = "line " + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    // Adds to the innermost open popup, or to the top level when none is open.
    auto add = [&](MenuItem item) {
        (open.empty() ? top : open.back().first.children).push_back(std::move(item));
    };

    while (!text.empty()) {
        const size_t lineEnd = std::min(text.find('\n'), text.size());
        std::string_view line = Trim(text.substr(0, lineEnd));
        // The last line may lack a line feed; the minimum then keeps the removal from running past
        // the end of the text.
        text.remove_prefix(std::min(lineEnd + 1, text.size()));
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;

        const std::string_view keyword = TakeWord(line);
        if (keyword == "POPUP") {
            MenuItem popup;
            if (!ReadQuoted(line, popup.text, problem))
                return fail(problem);
            // An open popup is held by value on the stack and joins its parent only at its END. A
            // pointer into the parent's children would break as soon as that vector grew.
            open.emplace_back(std::move(popup), lineNumber);
        } else if (keyword == "ITEM") {
            MenuItem item;
            if (!ReadCommand(TakeWord(line), item.command))
                return fail("command number 1..65535 expected");
            if (!ReadQuoted(line, item.text, problem))
                return fail(problem);
            add(std::move(item));
        } else if (keyword == "SEPARATOR" || keyword == "END") {
            if (!line.empty())
                return fail("unexpected text after " + std::string(keyword));
            if (keyword == "SEPARATOR") {
                MenuItem separator;
                separator.separator = true;
                add(std::move(separator));
                continue;
            }
            if (open.empty())
                return fail("END without POPUP");
            // Taken off the stack before add is called, as add would otherwise put the popup into
            // itself instead of its parent.
            MenuItem popup = std::move(open.back().first);
            open.pop_back();
            // A popup is an item with children; an empty one could not be told from a command.
            if (popup.children.empty())
                return fail("empty popup \"" + popup.text + "\"");
            add(std::move(popup));
        } else {
            return fail("unknown keyword \"" + std::string(keyword) + "\"");
        }
    }
    if (!open.empty()) {
        // Points the error at the line that opened the innermost unclosed popup rather than at the
        // end of the text.
        lineNumber = open.back().second;
        return fail("POPUP without END");
    }
    menu = std::move(top);
    return true;
}

std::vector<MenuItem> LoadMenuResource(int number)
{
    QFile file(QStringLiteral(":/menus/%1.menu").arg(number));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    std::vector<MenuItem> menu;
    // The result can be ignored: a failed parse leaves menu empty, which callers see just like a
    // missing file.
    ParseMenu(std::string_view(data.constData(), static_cast<size_t>(data.size())), menu);
    return menu;
}

std::vector<MenuItem> FirstPopup(const std::vector<MenuItem>& menu)
{
    // Commands and separators ahead of the first popup are skipped.
    for (const MenuItem& item : menu) {
        if (!item.children.empty())
            return item.children;
    }
    return {};
}
