/*
 * Turns the lines of a tagged text answer into the fields of an OnlineFilm. AnswerText first makes
 * the received bytes UTF-8; ReadTagLine then matches a line against a tag table and yields a field
 * code with the raw value, and SetOnlineField converts that value and stores it. The field code is
 * the index into the table, so tables and codes must keep one order. A description may span lines,
 * which is why the continuation flag has to live as long as the answer being read. DecodeEntities,
 * LeadingInt and UrlEncode are helpers that keep no state.
 */
#include "online/OnlineFilm.h"

#include "platform/StringUtil.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <climits>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string Trim(std::string_view text)
{
    size_t b = 0;
    size_t e = text.size();
    while (b < e && IsSpace(text[b]))
        ++b;
    while (e > b && IsSpace(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

// The comparison ignores case, so the first spelling stays: "Drama" followed by "DRAMA" leaves one
// entry. The search is linear.
void AddUnique(std::vector<std::string>& list, const std::string& item)
{
    if (item.empty())
        return;
    for (const std::string& existing : list)
        if (EqualsNoCase(existing, item))
            return;
    list.push_back(item);
}

// The list rule: pieces between commas, for languages cut before ":", trimmed, decoded,
// added when not empty and not there yet.
void AddListItems(const std::string& value, std::vector<std::string>& list, bool cutAtColon)
{
    size_t start = 0;
    // With cutAtColon, "Deutsch: DD 5.1, Englisch" gives the pieces "Deutsch: DD 5.1" and "
    // Englisch", stored as "Deutsch" and "Englisch". An empty value passes through once and adds
    // nothing, because AddUnique drops empty items.
    while (true) {
        const size_t comma = value.find(',', start);
        std::string piece =
            value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (cutAtColon) {
            const size_t colon = piece.find(':');
            if (colon != std::string::npos)
                piece.resize(colon);
        }
        AddUnique(list, DecodeEntities(Trim(piece)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
}

// Unlike LeadingInt, this accepts neither white space nor a sign: "12a" gives 12, " 12" gives 0.
// Too large a number stays at UINT32_MAX instead of wrapping round to the id of another film.
uint32_t LeadingDigits(const std::string& value)
{
    unsigned long long v = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            break;
        v = v * 10 + static_cast<unsigned>(c - '0');
        // Tested after each digit, so v stays far below the limit of its type however many digits
        // follow.
        if (v > UINT32_MAX)
            return UINT32_MAX;
    }
    return static_cast<uint32_t>(v);
}

} // namespace

// The position of a tag is its field code, so an entry may be neither moved nor left out without
// changing OnlineField as well.
const OnlineTagTable& GermanTags()
{
    static const OnlineTagTable tags = {
        "<UID>",           "<Filmtitel>",     "<InfoLink>",         "<FSK>",
        "<Laufzeit>",      "<Genre>",         "<Coverlink>",        "<Regie>",
        "<Filminhalt>",    "<Originaltitel>", "<Herstellungsland>", "<Herstellungsjahr>",
        "<Tonformate>",    "<Darsteller>",    "<Coverlinkbig>",     "<CONTINUEINHALT>",
        "<EANCodeRetail>", "<mediatype>",     "<Indiziert>"};
    return tags;
}

const OnlineTagTable& FrenchTags()
{
    static const OnlineTagTable tags = {"<id>",
                                  "<titre>",
                                  "<InfoLink>",
                                  "<FSK>",
                                  "<Laufzeit>",
                                  "<Genre>",
                                  "<screen>",
                                  "<Regie>",
                                  "<Filminhalt>",
                                  "<Originaltitel>",
                                  "<Herstellungsland>",
                                  "<annee>",
                                  "<Tonformate>",
                                  "<Darsteller>",
                                  "<Coverlinkbig>",
                                  "<CONTINUEINHALT>",
                                  "<EANCodeRetail>",
                                  "<mediatype>",
                                  "<Indiziert>"};
    return tags;
}

int LeadingInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // Stopping here keeps v from overflowing. "-2147483648" also ends here, since its digits
        // exceed INT_MAX by one, and INT_MIN is then the exact result.
        if (v > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -v : v);
}

// The two wordings have no leading number and must be tested before the switch. "16 Jahre" is read
// as 16 and gives code 4; a text without a number is read as 0 and gives code 1.
int AgeRatingOfValue(const std::string& value)
{
    if (EqualsNoCase(value, "keine jugendfreigabe") || EqualsNoCase(value, "JK/SPIO"))
        return 5;
    switch (LeadingInt(value)) {
    case 6:
        return 2;
    case 12:
        return 3;
    case 16:
        return 4;
    case 18:
        return 5;
    default:
        return 1;
    }
}

// List fields add to what the entry holds and description continuations append, while the other
// fields overwrite. An entry reused for another film must therefore be cleared first.
void SetOnlineField(int code, const std::string& value, OnlineFilm& entry)
{
    switch (code) {
    case kFieldId:
        entry.id = LeadingDigits(value);
        break;
    case kFieldTitle:
        entry.title = DecodeEntities(value);
        break;
    case kFieldAgeRating:
        entry.ageRating = AgeRatingOfValue(value);
        break;
    case kFieldRunningTime:
        entry.runningTime = LeadingInt(value);
        break;
    case kFieldGenre:
        AddListItems(value, entry.genres, false);
        break;
    case kFieldCoverLink:
        entry.coverLink = value;
        break;
    case kFieldDirector:
        AddListItems(value, entry.directors, false);
        break;
    case kFieldDescription:
        entry.description = DecodeEntities(value);
        break;
    case kFieldOriginalTitle:
        entry.originalTitle = DecodeEntities(value);
        break;
    case kFieldCountry:
        entry.country = value;
        break;
    case kFieldYear:
        entry.year = LeadingInt(value);
        break;
    case kFieldLanguages:
        AddListItems(value, entry.languages, true);
        break;
    case kFieldActors:
        AddListItems(value, entry.actors, false);
        break;
    case kFieldBigCoverLink:
        entry.bigCoverLink = value;
        break;
    case kFieldDescriptionMore:
        // The joining space stands in for the line break that separated the two parts, so words at
        // the line ends do not run together.
        entry.description += " " + DecodeEntities(value);
        break;
    case kFieldEan:
        entry.ean = value;
        break;
    case kFieldMediaType:
        entry.mediaType = LeadingInt(value);
        break;
    case kFieldIndexed:
        entry.indexed = LeadingInt(value) > 0;
        break;
    default: // kFieldInfoLink and unknown codes
        break;
    }
}

std::string DecodeEntities(std::string text)
{
    // Quick way out for plain text: the entities begin with "&", and the three typographic
    // characters begin with the byte E2 in UTF-8.
    if (text.find_first_of("&\xE2") == std::string::npos)
        return text;
    ReplaceAll(text, "&gt;", ">");
    ReplaceAll(text, "&lt;", "<");
    ReplaceAll(text, "&quot;", "\"");
    // Comes after "&lt;" and "&gt;" so that "&amp;lt;" ends as the text "&lt;" and is not decoded
    // a second time into "<".
    ReplaceAll(text, "&amp;", "&");
    ReplaceAll(text, "&#039;", "'");
    // The Windows-1252 quotation marks and ellipsis, as UTF-8.
    ReplaceAll(text, "\u201C", "\"");
    ReplaceAll(text, "\u201E", "\"");
    ReplaceAll(text, "\u2026", "...");
    return text;
}

std::string UrlEncode(const std::string& text)
{
    std::string bytes = Utf8ToCp1252(text);
    // The round trip shows whether Windows-1252 could hold the whole text. If a character was
    // lost, the UTF-8 bytes are encoded instead.
    if (Cp1252ToUtf8(bytes) != text)
        bytes = text;
    static const std::string_view kSpecial = "%=\"<>\\^[]`+$,@:;/!#?&'";
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // The range from 124 covers "|", "}", "~" and the bytes of non-ASCII characters. It relies
        // on the unsigned c, because a plain char may be negative there. A space is 32 and becomes
        // %20.
        const bool encode = (c >= 1 && c <= 32) || c >= 124 || kSpecial.find(ch) != std::string_view::npos;
        if (encode) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// The caller passes the same continuation variable for successive lines, starting with false. With
// -1, value is left as it was.
int ReadTagLine(const std::string& line, const OnlineTagTable& tags, bool& continuation, std::string& value)
{
    // Checked before the tags, so a description line that happens to begin with a known tag is
    // still read as text. What follows the end tag on its line is dropped.
    if (continuation) {
        const size_t end = line.find("</Filminhalt>");
        if (end != std::string::npos) {
            value = line.substr(0, end);
            continuation = false;
        } else {
            value = line;
        }
        return kFieldDescriptionMore;
    }
    for (int code = 0; code < kFieldCount; ++code) {
        const std::string_view tag = tags[code];
        // The closing ">" belongs to the tag, which keeps "<Coverlink>" from matching a
        // "<Coverlinkbig>" line although it comes first in the table.
        if (!StartsWithNoCase(line, tag))
            continue;
        value = line.substr(tag.size());
        // "<FSK>16</FSK>" leaves "16</FSK>" after the tag and is cut to "16", with code 3. The
        // value ends at the first "<", whatever tag that begins.
        const size_t lt = value.find('<');
        if (lt != std::string::npos) {
            value.resize(lt);
            return code;
        }
        // A description without "<" on its first line is still open, so the next call takes its
        // line as more text. Other fields end with their line.
        if (code == kFieldDescription)
            continuation = true;
        return code;
    }
    return -1;
}

std::string AnswerText(const std::string& bytes)
{
    // A zero byte would end a text where the store keeps it and cut off what follows.
    if (bytes.find('\0') == std::string::npos)
        return DecodeText(bytes);
    std::string kept = bytes;
    kept.erase(std::remove(kept.begin(), kept.end(), '\0'), kept.end());
    return DecodeText(kept);
}
