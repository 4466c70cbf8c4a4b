/*
 * Turns the text of a dialog template into a DialogTemplate and converts its dialog units to
 * pixels. Load fetches the text from the program's resources and hands it to Parse, which goes
 * line by line: SplitLine cuts the line into words, the first word picks the branch, and
 * ParseNumber and ParseStyle read the numeric and style words. The first bad line ends the parse,
 * so a caller gets a whole template or nothing. DialogUnits is then built from a font, normally
 * the one Font returns, because its base sizes come from that font's metrics.
 */
#include "platform/gui/DialogTemplate.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <cctype>
#include <map>
#include <sstream>

namespace {

// The map is built on the first call and kept for the rest of the run. The lookup is
// case-sensitive, and a constant added to the Style namespace can be used by name in a template
// only once it is listed here.
const std::map<std::string, uint32_t>& StyleNames()
{
    using namespace Style;
    static const std::map<std::string, uint32_t> names = {
        {"WS_VISIBLE", WS_VISIBLE},
        {"WS_DISABLED", WS_DISABLED},
        {"WS_TABSTOP", WS_TABSTOP},
        {"WS_GROUP", WS_GROUP},
        {"WS_VSCROLL", WS_VSCROLL},
        {"WS_HSCROLL", WS_HSCROLL},
        {"WS_BORDER", WS_BORDER},
        {"BS_PUSHBUTTON", BS_PUSHBUTTON},
        {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
        {"BS_CHECKBOX", BS_CHECKBOX},
        {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
        {"BS_RADIOBUTTON", BS_RADIOBUTTON},
        {"BS_3STATE", BS_3STATE},
        {"BS_AUTO3STATE", BS_AUTO3STATE},
        {"BS_GROUPBOX", BS_GROUPBOX},
        {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
        {"BS_OWNERDRAW", BS_OWNERDRAW},
        {"BS_RIGHT", BS_RIGHT},
        {"BS_MULTILINE", BS_MULTILINE},
        {"SS_LEFT", SS_LEFT},
        {"SS_CENTER", SS_CENTER},
        {"SS_RIGHT", SS_RIGHT},
        {"SS_ICON", SS_ICON},
        {"SS_BLACKRECT", SS_BLACKRECT},
        {"SS_GRAYRECT", SS_GRAYRECT},
        {"SS_WHITERECT", SS_WHITERECT},
        {"SS_BLACKFRAME", SS_BLACKFRAME},
        {"SS_SIMPLE", SS_SIMPLE},
        {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP},
        {"SS_OWNERDRAW", SS_OWNERDRAW},
        {"SS_BITMAP", SS_BITMAP},
        {"SS_ETCHEDHORZ", SS_ETCHEDHORZ},
        {"SS_NOPREFIX", SS_NOPREFIX},
        {"SS_CENTERIMAGE", SS_CENTERIMAGE},
        {"ES_MULTILINE", ES_MULTILINE},
        {"ES_PASSWORD", ES_PASSWORD},
        {"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
        {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
        {"ES_READONLY", ES_READONLY},
        {"ES_WANTRETURN", ES_WANTRETURN},
        {"ES_NUMBER", ES_NUMBER},
        {"CBS_SIMPLE", CBS_SIMPLE},
        {"CBS_DROPDOWN", CBS_DROPDOWN},
        {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
        {"CBS_OWNERDRAWFIXED", CBS_OWNERDRAWFIXED},
        {"CBS_SORT", CBS_SORT},
        {"CBS_HASSTRINGS", CBS_HASSTRINGS},
        {"LBS_SORT", LBS_SORT},
        {"LBS_MULTIPLESEL", LBS_MULTIPLESEL},
        {"LBS_OWNERDRAWFIXED", LBS_OWNERDRAWFIXED},
        {"LBS_HASSTRINGS", LBS_HASSTRINGS},
        {"LBS_EXTENDEDSEL", LBS_EXTENDEDSEL},
        {"LVS_REPORT", LVS_REPORT},
        {"LVS_SINGLESEL", LVS_SINGLESEL},
        {"LVS_SHOWSELALWAYS", LVS_SHOWSELALWAYS},
        {"LVS_OWNERDRAWFIXED", LVS_OWNERDRAWFIXED},
        {"LVS_NOCOLUMNHEADER", LVS_NOCOLUMNHEADER},
    };
    return names;
}

// Splits a line into words; a word in double quotes may hold spaces and the escapes
// \" \\ \n \t.
bool SplitLine(const std::string& line, std::vector<std::string>& words, std::string& error)
{
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        // A "#" starts a comment only where a new word would begin; inside a word or inside quotes
        // it is an ordinary character.
        if (line[i] == '#')
            break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // An escape other than \n and \t stands for the character itself, which covers \"
                // and \\. A backslash that is the last character of the line is kept as it is, and
                // the word then fails as unclosed.
                if (c == '\\' && i < line.size()) {
                    const char e = line[i++];
                    word += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    continue;
                }
                word += c;
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
        } else {
            while (i < line.size() && !isspace(static_cast<unsigned char>(line[i])))
                word += line[i++];
        }
        // An empty quoted word is pushed too, so a control without a caption still yields the word
        // count Parse expects when its line ends in "".
        words.push_back(word);
    }
    return true;
}

// Accepts the whole word or fails and leaves value untouched. Base 0 lets the prefix choose the
// base: "0x10" gives 16, "010" gives 8 and "10" gives 10.
bool ParseNumber(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 0);
    if (*end != 0)
        return false;
    value = static_cast<int>(v);
    return true;
}

// "WS_TABSTOP|BS_AUTOCHECKBOX" or a number, or both joined with "|".
bool ParseStyle(const std::string& text, uint32_t& style, std::string& error)
{
    // Parts are OR-ed together, so a style should name one kind only: BS_CHECKBOX|BS_RADIOBUTTON
    // is 2 | 4 = 6, which is BS_AUTO3STATE. On failure style holds the parts read so far.
    style = 0;
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, '|')) {
        const auto it = StyleNames().find(part);
        // Names are tried before numbers. "WS_TABSTOP|0x3" takes 0x00010000 from the map and 3
        // from strtoul and gives 0x00010003.
        if (it != StyleNames().end()) {
            style |= it->second;
            continue;
        }
        char* end = nullptr;
        const unsigned long v = std::strtoul(part.c_str(), &end, 0);
        // The test for an empty part is needed because strtoul stops at the end of an empty
        // string, which would pass as the number 0.
        if (part.empty() || *end != 0) {
            error = "unknown style " + part;
            return false;
        }
        style |= static_cast<uint32_t>(v);
    }
    return true;
}

} // namespace

// Compares without regard to case, so "BUTTON" in a template matches "Button" in the code.
bool ControlTemplate::IsClass(const char* name) const
{
    return QString::fromStdString(className).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The keywords may come in any order, and a repeated DIALOG, SIZE, FONT or STYLE line replaces the
// values of the earlier one, while CONTROL lines add up. Only DIALOG is required; what is not
// given keeps the defaults of the struct.
std::optional<DialogTemplate> DialogTemplate::Parse(const std::string& text, std::string* errorOut)
{
    DialogTemplate t;
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> w;
    int number = 0;
    bool sawDialog = false;
    // Reports with the number of the line being read. A missing DIALOG line is noticed after the
    // loop and so carries the number of the last line.
    auto fail = [&](const std::string& message) -> std::optional<DialogTemplate> {
        if (errorOut)
            *errorOut = "line " + std::to_string(number) + ": " + message;
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++number;
        // getline cuts at the line feed only, so the carriage return of a CRLF file is dropped
        // here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string error;
        if (!SplitLine(line, w, error))
            return fail(error);
        if (w.empty())
            continue;
        // Refers into w, which stays unchanged until the next SplitLine.
        const std::string& key = w[0];
        if (key == "DIALOG") {
            // DIALOG id "caption"
            if (w.size() != 3 || !ParseNumber(w[1], t.id))
                return fail("expected: DIALOG id \"caption\"");
            t.caption = w[2];
            sawDialog = true;
        } else if (key == "SIZE") {
            int cx, cy;
            if (w.size() != 3 || !ParseNumber(w[1], cx) || !ParseNumber(w[2], cy))
                return fail("expected: SIZE width height");
            t.size = QSize(cx, cy);
        } else if (key == "FONT") {
            if (w.size() < 2 || w.size() > 3 || !ParseNumber(w[1], t.fontPoints))
                return fail("expected: FONT points [\"face\"]");
            t.fontFace = w.size() == 3 ? w[2] : std::string();
        } else if (key == "STYLE") {
            // A wrong word count leaves error empty, since ParseStyle is then not called; that is
            // how the two messages are told apart.
            if (w.size() != 2 || !ParseStyle(w[1], t.style, error))
                return fail(error.empty() ? "expected: STYLE bits" : error);
        } else if (key == "CONTROL") {
            // CONTROL id class style x y cx cy "caption"
            ControlTemplate c;
            int x, y, cx, cy;
            // The word count is tested first, and the short-circuit keeps the later indexes within
            // w.
            if (w.size() != 9 || !ParseNumber(w[1], c.id) || !ParseNumber(w[4], x) || !ParseNumber(w[5], y) ||
                !ParseNumber(w[6], cx) || !ParseNumber(w[7], cy))
                return fail("expected: CONTROL id class style x y width height \"caption\"");
            c.className = w[2];
            if (!ParseStyle(w[3], c.style, error))
                return fail(error);
            c.rect = QRect(x, y, cx, cy);
            c.caption = w[8];
            // The order of the CONTROL lines becomes the order of the vector, which is the
            // z-order.
            t.controls.push_back(std::move(c));
        } else {
            return fail("unknown keyword " + key);
        }
    }
    if (!sawDialog)
        return fail("no DIALOG line");
    return t;
}

// A missing resource and a parse error both return nothing; the message tells them apart, since
// those of Parse begin with "line".
std::optional<DialogTemplate> DialogTemplate::Load(int id, std::string* error)
{
    QFile file(QStringLiteral(":/dialogs/%1.dlg").arg(id));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = "no dialog template " + std::to_string(id);
        return std::nullopt;
    }
    return Parse(file.readAll().toStdString(), error);
}

// A point size of zero or less falls back to 9, as QFont does not accept such sizes.
QFont DialogTemplate::Font() const
{
    QFont font(fontFace.empty() ? DefaultFontFace() : QString::fromStdString(fontFace));
    font.setPointSize(fontPoints > 0 ? fontPoints : 9);
    return font;
}

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The average width of the Latin letters, rounded as the dialog manager does.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // letters is the width of 52 letters, so dividing by 26 gives twice the average, and adding 1
    // before halving rounds it. A width of 390 gives 15, then 16 / 2 = 8 for an average of 7.5.
    m_baseWidth = (letters / 26 + 1) / 2;
    m_baseHeight = metrics.height();
}

int DialogUnits::X(int units) const
{
    // Multiplies before dividing to keep the fraction: 7 units at a base width of 7 give 49 / 4 =
    // 12, where dividing first would give 7.
    return units * m_baseWidth / 4;
}

int DialogUnits::Y(int units) const
{
    return units * m_baseHeight / 8;
}

// Converts the edges and takes the size as their difference, so that controls which touch in
// dialog units also touch in pixels. With a base width of 7, x 1 and width 1 give the edges 1 and
// 3, a width of 2; converting the width alone would give 1 and leave a gap before a neighbour at x
// 2.
QRect DialogUnits::Rect(const QRect& r) const
{
    const int left = X(r.x()), top = Y(r.y());
    return QRect(left, top, X(r.x() + r.width()) - left, Y(r.y() + r.height()) - top);
}

QSize DialogUnits::Size(const QSize& s) const
{
    return QSize(X(s.width()), Y(s.height()));
}

QString DefaultFontFace()
{
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}
