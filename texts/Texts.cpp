/*
 * Looks up the program's German texts by number, translates them and puts values into them. The
 * string table is read once from a built-in resource and stays German; LoadText translates at each
 * call. FormatPrintf fills placeholders from typed arguments, while FormatCount and FormatCountOf
 * first swap in the singular text where one exists. Numbers are written and parsed with the
 * separator DecimalSeparator gives for the current language, so output and input agree.
 * TextInAllLanguages searches the built-in language table and the loaded one side by side.
 */
#include "texts/Texts.h"

#include "platform/MarkupText.h"
#include "platform/Messages.h"
#include "texts/Language.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <QFile>
#include <unordered_map>

// The string table is a resource of this static library; it must be registered by hand.
static void InitTextResources()
{
    // The macro may not be used inside a namespace, hence a global function. Both tables below
    // call it, since either can be the first one built.
    Q_INIT_RESOURCE(texts);
}

namespace {

// The largest width and precision of a placeholder.
constexpr size_t kMaxFieldWidth = 255;

// Undoes the escapes of the string table: "\n" line break, "\t" tab, "\\" backslash.
std::string Unescape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char n = text[i + 1];
            // The pair is consumed as a whole, so two backslashes and an "n" give one backslash
            // and an "n", not a line break as in UnescapePiece.
            if (n == 'n' || n == 't' || n == '\\') {
                out += n == 'n' ? '\n' : n == 't' ? '\t' : '\\';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

const std::unordered_map<int, std::string>& StringTable()
{
    // Built at the first call and never changed afterwards. If the resource does not open, the
    // table stays empty and LoadText returns empty texts.
    static const std::unordered_map<int, std::string> table = [] {
        std::unordered_map<int, std::string> t;
        InitTextResources();
        QFile file(QStringLiteral(":/strings/de.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return t;
        const QByteArray all = file.readAll();
        for (const QByteArray& rawLine : all.split('\n')) {
            QByteArray line = rawLine;
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const qsizetype tab = line.indexOf('\t');
            // Covers a line without a tab (-1) and one with nothing before it (0).
            if (tab <= 0)
                continue;
            bool ok = false;
            const int number = line.left(tab).toInt(&ok);
            // The first text of a repeated number stays, since emplace does not overwrite. Escapes
            // are undone after the split, so an escaped tab cannot be taken for the separator.
            if (ok)
                t.emplace(number, Unescape(line.mid(tab + 1).toStdString()));
        }
        return t;
    }();
    return table;
}

} // namespace

std::string LoadText(int number)
{
    const auto& table = StringTable();
    const auto it = table.find(number);
    if (it == table.end())
        return {};
    // The language is asked for at each call, so a switch takes effect with the next text loaded.
    return Translate(it->second, CurrentLanguage());
}

namespace {

// A number printed by snprintf (in the process's C locale) with the interface language's
// decimal separator.
std::string WithLanguageSeparator(std::string printed)
{
    // snprintf follows the process locale, so the point to look for is taken from there; it may be
    // longer than one byte. A number printed without decimals has none and stays as it is.
    const char* point = std::localeconv()->decimal_point;
    const std::string cPoint = point && *point ? point : ".";
    const size_t at = printed.find(cPoint);
    if (at != std::string::npos)
        printed.replace(at, cPoint.size(), 1, DecimalSeparator(CurrentLanguage()));
    return printed;
}

} // namespace

std::string FormatPrintf(const std::string& format, const std::vector<TextArg>& args)
{
    std::string out;
    // Index of the next unused argument. "%%" and unknown conversions do not advance it.
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // %[flags][width][.precision][length]conversion. Width and precision are capped:
        // a translated text must not ask for a field of a billion characters.
        size_t j = i + 1;
        while (j < format.size() && std::string_view("-+ #0").find(format[j]) != std::string_view::npos)
            ++j;
        // Begins with the "%" itself and grows into a new specification: "%05.1lf" becomes "%0",
        // "%05", "%05.1" and, with the conversion added, "%05.1f".
        std::string flags = format.substr(i, j - i);
        auto readNumber = [&] {
            size_t value = 0;
            while (j < format.size() && isdigit(static_cast<unsigned char>(format[j]))) {
                // Limited at each digit, so a long run cannot overflow: "999" goes 9, 99, 255.
                value = std::min<size_t>(value * 10 + static_cast<size_t>(format[j] - '0'), kMaxFieldWidth);
                ++j;
            }
            return value;
        };
        if (j < format.size() && isdigit(static_cast<unsigned char>(format[j])))
            flags += std::to_string(readNumber());
        if (j < format.size() && format[j] == '.') {
            ++j;
            flags += "." + std::to_string(readNumber());
        }
        // Dropped, because the argument's real type is known from TextArg and the integer calls
        // below add their own "ll".
        while (j < format.size() && (format[j] == 'l' || format[j] == 'h' || format[j] == 'I'))
            ++j;
        // The text ends within a placeholder, which is then shown as written.
        if (j >= format.size()) {
            out.append(format, i, std::string::npos);
            break;
        }
        const char conv = format[j];
        const std::string_view convs("sdiuxXfgcS");
        if (convs.find(conv) == std::string_view::npos) {
            out.append(format, i, j - i + 1);
            i = j;
            continue;
        }
        i = j;
        // A placeholder without an argument left disappears from the output.
        if (next >= args.size())
            continue;
        const TextArg& a = args[next++];
        char buf[512];
        switch (conv) {
        case 's':
        case 'S': {
            std::string text;
            // The argument's kind decides, not the conversion, so a number given for "%s" is
            // printed instead of being read as a pointer.
            switch (a.kind) {
            case TextArg::Kind::Text:
                text = a.s;
                break;
            case TextArg::Kind::Signed:
                text = std::to_string(a.i);
                break;
            case TextArg::Kind::Unsigned:
                text = std::to_string(a.u);
                break;
            case TextArg::Kind::Real:
                text = std::to_string(a.d);
                break;
            }
            if (flags == "%") {
                out += text;
            } else {
                // Width is at most 255, so the padded text fits into its own length plus 512.
                std::vector<char> big(text.size() + 512);
                snprintf(big.data(), big.size(), (flags + "s").c_str(), text.c_str());
                out += big.data();
            }
            break;
        }
        case 'f':
        case 'g': {
            const double v = a.kind == TextArg::Kind::Real       ? a.d
                             : a.kind == TextArg::Kind::Signed   ? static_cast<double>(a.i)
                             : a.kind == TextArg::Kind::Unsigned ? static_cast<double>(a.u)
                                                                 : atof(a.s.c_str());
            snprintf(buf, sizeof buf, (flags + conv).c_str(), v);
            out += WithLanguageSeparator(buf);
            break;
        }
        default: {
            const long long v = a.kind == TextArg::Kind::Signed     ? a.i
                                : a.kind == TextArg::Kind::Unsigned ? static_cast<long long>(a.u)
                                : a.kind == TextArg::Kind::Real     ? static_cast<long long>(a.d)
                                                                    : atoll(a.s.c_str());
            // All integers are passed as 64 bits: -1 for "%u" prints 18446744073709551615.
            const bool isUnsigned = conv == 'u' || conv == 'x' || conv == 'X';
            if (conv == 'c') {
                snprintf(buf, sizeof buf, (flags + "c").c_str(), static_cast<int>(v));
            } else if (isUnsigned) {
                snprintf(buf, sizeof buf, (flags + "ll" + conv).c_str(), static_cast<unsigned long long>(v));
            } else {
                snprintf(buf, sizeof buf, (flags + "lld").c_str(), v);
            }
            out += buf;
            break;
        }
        }
    }
    return out;
}

std::string FileErrorText(const std::string& path)
{
    return FileErrorText(path, SystemErrorText());
}

std::string FileErrorText(const std::string& path, const std::string& errorText)
{
    // The path and the system's text are data: escaped so that they show as written.
    return FormatText(29022, EscapeMarkup(errorText), EscapeMarkup(path));
}


namespace {

// The language file as built into the program, whatever the program folder's copy says.
const LanguageTable& BuiltInLanguageTable()
{
    // Kept apart from TheLanguageTable, which LoadLanguage leaves empty for German; translated
    // names are found here even then.
    static const LanguageTable table = [] {
        LanguageTable t;
        InitTextResources();
        QFile file(QStringLiteral(":/lang_flm3.ini"));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray all = file.readAll();
            t.LoadContent(std::string_view(all.constData(), static_cast<size_t>(all.size())));
        }
        return t;
    }();
    return table;
}

} // namespace

std::vector<std::string> TextInAllLanguages(int number)
{
    const auto& strings = StringTable();
    const auto it = strings.find(number);
    if (it == strings.end())
        return {};
    std::vector<std::string> names{it->second};
    auto add = [&names](const std::string& name) {
        if (name.empty())
            return;
        // A translation equal to a name already listed, such as "Genre" in another language, is
        // dropped. The German text comes first and therefore stays.
        for (const std::string& n : names)
            if (EqualsNoCase(n, name))
                return;
        names.push_back(name);
    };
    for (const LanguageTable* table : {&BuiltInLanguageTable(), static_cast<const LanguageTable*>(&TheLanguageTable())}) {
        // Searched in each table anew, because the same text can have a different entry number in
        // each.
        const int index = table->Find(it->second);
        if (index < 0)
            continue;
        for (int language = 1; language < kLanguageCount; ++language)
            add(table->Entry(language, index));
    }
    return names;
}

namespace {

// Texts with a count and the number of their singular form.
struct CountText
{
    int plural;
    int singular;
};
// A text not listed here is used for a count of one as well.
constexpr CountText kCountTexts[] = {
    {136, 135},     // "%d Sterne", "1 Stern"
    {139, 61604},   // "... Es wurden %d Ordner gefunden."
    {227, 61600},   // "%d Filme"
    {231, 61601},   // "%d Regisseure"
    {232, 61602},   // "%d Darsteller"
    {242, 61607},   // "%d von %d Filmen"
    {244, 61603},   // "<h1>%d Filme wurden nicht gefunden</h1>..."
    {250, 61606},   // "%d Filme ausgewählt."
    {61131, 61605}, // "<red>Überfällig: seit %d Tagen verliehen"
    {61132, 61133}, // "<link>%d Filme überfällig</link>"
};

} // namespace

namespace {

// Just the count 1 picks the singular; 0 and negative counts keep the plural. Number 136 with
// count 1 becomes 135, "1 Stern", and with 0 it stays 136.
int CountTextNumber(int number, long long count)
{
    if (count != 1)
        return number;
    const auto* it = std::find_if(std::begin(kCountTexts), std::end(kCountTexts),
                                  [number](const CountText& t) { return t.plural == number; });
    return it != std::end(kCountTexts) ? it->singular : number;
}

} // namespace

std::string FormatCount(int number, long long count)
{
    return FormatText(CountTextNumber(number, count), count);
}

std::string FormatCountOf(int number, long long part, long long count)
{
    // The total decides, not the part: 1 of 5 films keeps text 242, 1 of 1 uses 61607.
    return FormatText(CountTextNumber(number, count), part, count);
}

char DecimalSeparator(int language)
{
    return language == kEnglish ? '.' : ',';
}

std::string FormatDecimal(double value, int decimals)
{
    char buf[64];
    // printf treats a negative precision as missing and would print six decimals, hence the lower
    // limit.
    snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 9), value);
    return WithLanguageSeparator(buf);
}

bool ParseDecimal(std::string_view text, double* value)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // In German " -3,5 " becomes "-3.5". Digit grouping is not accepted: "1.234,5" fails at its
    // dot.
    const char separator = DecimalSeparator(CurrentLanguage());
    std::string plain;
    bool digits = false, point = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            plain += c;
        } else if (c == separator && !point) {
            point = true;
            plain += '.';
        } else if ((c == '-' || c == '+') && i == 0) {
            // A plus sign is accepted but not copied, as from_chars does not take one.
            if (c == '-')
                plain += c;
        } else {
            return false;
        }
    }
    // Refuses a lone sign or separator; ",5" passes and is read as ".5".
    if (!digits)
        return false;
    double result = 0;
    // from_chars reads "." whatever the process locale is.
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), result);
    // A number outside the range of double fails here too. *value keeps its old content on each
    // failure.
    if (ec != std::errc() || end != plain.data() + plain.size())
        return false;
    *value = result;
    return true;
}
