/*
 * Reads the flat bracket tags in the toolkit's texts. Flow texts go through a tokenizer that takes
 * the unread rest by reference and cuts one token off its front per call, until it returns false;
 * the Tokenize functions collect these tokens, while PlainMarkupText and PlainHtmlViewText loop
 * over them directly. Short control texts go through the Read functions, which strip tags in a
 * fixed order and return flags plus the text left, so the order of the calls decides which tags
 * are recognised. Nothing is remembered between calls.
 */
#include "toolkit/Markup.h"

#include "platform/StringUtil.h"

#include <algorithm>
#include <climits>

namespace {

// Tags are ASCII, so folding ASCII letters is all the case-insensitivity they need;
// bytes of UTF-8 sequences compare exactly.
bool StartsWith(std::string_view s, std::string_view tag, bool caseSensitive = false)
{
    // substr shortens itself to what is there, so a text shorter than the tag compares unequal.
    return caseSensitive ? s.substr(0, tag.size()) == tag : StartsWithNoCase(s, tag);
}

// Removes tag from the front of s when it stands there.
bool TakePrefix(std::string& s, std::string_view tag, bool caseSensitive = false)
{
    if (!StartsWith(s, tag, caseSensitive))
        return false;
    s.erase(0, tag.size());
    return true;
}

// Removes every occurrence of tag (without regard to case) in one pass from left to
// right; what the removal joins together is not searched again.
bool RemoveAll(std::string& s, std::string_view tag)
{
    // The tags passed in start with "<", so a text without one is left as it is and not copied.
    if (s.find('<') == std::string::npos)
        return false;
    std::string out;
    out.reserve(s.size());
    bool found = false;
    std::string_view v = s;
    size_t i = 0;
    while (i < v.size()) {
        // For the tag "<b>" the text "<<b>b>" becomes "<b>": the first "<" is copied, the tag
        // behind it skipped, and the rest copied.
        if (StartsWith(v.substr(i), tag)) {
            found = true;
            i += tag.size();
        } else {
            out += v[i++];
        }
    }
    // v looks into s, so s may be replaced only after the scan is over.
    s = std::move(out);
    return found;
}

size_t FindNoCase(std::string_view s, std::string_view tag, size_t from)
{
    for (size_t i = from; i + tag.size() <= s.size(); ++i)
        if (StartsWith(s.substr(i), tag))
            return i;
    return std::string_view::npos;
}

// Decimal conversion as the C library's atoi does it: leading white space, an optional
// sign, digits up to the first non-digit; no digits give 0. Out-of-range values clamp.
int ToInt(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        // Stopping one above INT_MAX keeps the next multiplication far from overflow and still
        // lets a negative number reach INT_MIN, while a positive one is cut to INT_MAX on return.
        if (value > 1LL + INT_MAX)
            value = 1LL + INT_MAX;
    }
    if (negative)
        return int(-value);
    return value > INT_MAX ? INT_MAX : int(value);
}

// Index of text in table, compared without regard to case, from entry `first` on; -1
// when it is not there.
int FindTag(const TagTable& table, std::string_view text, size_t first)
{
    // Tables whose entry 0 stands for a word are searched from 1, so that a result above 0 means a
    // tag. The html view table has a real tag at 0 and is searched from there.
    for (size_t i = first; i < table.size(); ++i)
        if (EqualsNoCaseAscii(table[i], text))
            return int(i);
    return -1;
}

// Sets all three fields, because callers reuse one token for a whole text and an old argument
// would otherwise stay. The text is copied and does not depend on the source.
void SetToken(MarkupToken& token, int kind, std::string_view text, int argument = 0)
{
    token.kind = kind;
    token.text.assign(text);
    token.argument = argument;
}

// The word rule shared by tokenizers 1 and 2: up to the first "<" or space, plus that
// one space. False when the text starts with "<".
bool TakeWord1(std::string_view& rest, MarkupToken& token)
{
    // "Hello world<b>" gives "Hello " and then "world". A space at the front is a word of its own,
    // so "a  b" gives "a ", " " and "b". With text left to read, end is 0 only at a "<".
    size_t end = rest.find_first_of("< ");
    if (end == std::string_view::npos)
        end = rest.size();
    else if (rest[end] == ' ')
        ++end;
    if (end == 0)
        return false;
    SetToken(token, 0, rest.substr(0, end));
    rest.remove_prefix(end);
    return true;
}

template <typename Next> std::vector<MarkupToken> TokenizeWith(std::string_view text, Next next)
{
    std::vector<MarkupToken> tokens;
    MarkupToken token;
    // next shortens text itself. Each call that returns true has removed at least one character,
    // which is what ends the loop.
    while (next(text, token))
        tokens.push_back(token);
    return tokens;
}

} // namespace

int ReadTagNumber(std::string_view s)
{
    // "<tab99999>" thus yields 10000; the digits end at the ">".
    return std::clamp(ToInt(s), -kMaxMarkupNumber, kMaxMarkupNumber);
}

// ---------------------------------------------------------------------------
// Tokenizers

bool NextToken1(std::string_view& rest, const TagTable& table, MarkupToken& token)
{
    if (rest.empty())
        return false;
    if (TakeWord1(rest, token))
        return true;

    // rest starts with "<": the tag runs to the first ">", but a space or the end
    // stops it first.
    size_t stop = rest.find_first_of("> ", 1);
    if (stop != std::string_view::npos && rest[stop] == '>') {
        std::string_view tag = rest.substr(0, stop + 1);
        rest.remove_prefix(stop + 1);
        int kind = FindTag(table, tag, 1);
        if (kind > 0)
            SetToken(token, kind, tag);
        else
            SetToken(token, 0, tag.substr(0, tag.size() - 1)); // drawn without its ">"
        return true;
    }
    if (stop == std::string_view::npos) {
        SetToken(token, 0, rest);
        rest = {};
    } else {
        // "a < b" gives "a ", "<" and "b", so plain text with a lone "<" still comes out as words.
        SetToken(token, 0, rest.substr(0, stop));
        rest.remove_prefix(stop + 1); // the space that stopped the scan is lost
    }
    return true;
}

bool NextCaptionToken(std::string_view& rest, MarkupToken& token)
{
    if (rest.empty())
        return false;
    if (TakeWord1(rest, token))
        return true;

    // Unlike in NextToken1, a space does not end the tag, so "<b x>" is looked up as a whole and
    // reported as unknown.
    size_t close = rest.find('>');
    if (close == std::string_view::npos) {
        SetToken(token, CaptionTag::Word, "(error: missing endtag)");
        // Dropping the rest makes the message the last token; otherwise the next call would find
        // the same "<" again.
        rest = {};
        return true;
    }
    std::string_view tag = rest.substr(0, close + 1);
    rest.remove_prefix(close + 1);
    int kind = FindTag(kCaptionTags, tag, 1);
    if (kind > 0)
        SetToken(token, kind, tag);
    else
        SetToken(token, CaptionTag::Word, "(error: unknown token \"" + std::string(tag) + "\")");
    return true;
}

namespace {

// Kind and argument of a html view token that starts with "<".
void ClassifyHtmlTag(std::string_view tag, MarkupToken& token)
{
    // The table entries go first. They include the literal spellings such as "<tabx>", which get
    // their kind with the argument 0.
    int exact = FindTag(kHtmlViewTags, tag, 0);
    if (exact >= 0) {
        SetToken(token, exact, tag);
        return;
    }
    // Images accept zero and negative numbers, so the value cannot show whether a number was
    // there. The character after the name decides: "<img-1>" is an image with -1, while "<image>"
    // stays a word.
    auto digitOrMinus = [&](size_t i) {
        return tag.size() > i && ((tag[i] >= '0' && tag[i] <= '9') || tag[i] == '-');
    };
    int n = 0;
    // Here the value itself decides, since it must be above 0: "<tab45>" is a tab stop at 45, but
    // "<table>" and "<tab0>" read as 0 and fall through to a word. The prefix match guarantees
    // that tag has the 4 characters substr skips.
    if (StartsWith(tag, "<tab") && (n = ReadTagNumber(tag.substr(4))) > 0)
        SetToken(token, HtmlViewTag::Tab, tag, n);
    else if (StartsWith(tag, "<img") && digitOrMinus(4))
        SetToken(token, HtmlViewTag::Img, tag, ReadTagNumber(tag.substr(4)));
    else if (StartsWith(tag, "<bmp") && digitOrMinus(4))
        SetToken(token, HtmlViewTag::Bmp, tag, ReadTagNumber(tag.substr(4)));
    else if (StartsWith(tag, "<rtab") && (n = ReadTagNumber(tag.substr(5))) > 0)
        SetToken(token, HtmlViewTag::RTab, tag, n);
    else if (StartsWith(tag, "<newline") && (n = ReadTagNumber(tag.substr(8))) > 0)
        SetToken(token, HtmlViewTag::NewLine, tag, n);
    else
        SetToken(token, HtmlViewTag::Word, tag);
}

} // namespace

bool NextHtmlToken(std::string_view& rest, MarkupToken& token)
{
    if (rest.empty())
        return false;

    if (rest.front() == '<') {
        size_t stop = rest.find_first_of("> ", 1);
        std::string_view tag;
        if (stop == std::string_view::npos) {
            tag = rest;
            rest = {};
        } else if (rest[stop] == '>') {
            tag = rest.substr(0, stop + 1);
            rest.remove_prefix(stop + 1);
        } else {
            // "<foo bar" gives "<foo", " " and "bar", so the words joined together are the
            // original text again.
            tag = rest.substr(0, stop); // the space stays for the next word
            rest.remove_prefix(stop);
        }
        ClassifyHtmlTag(tag, token);
        return true;
    }

    // A word with all the spaces that follow it.
    size_t end = rest.find_first_of("< ");
    if (end == std::string_view::npos)
        end = rest.size();
    // If the word ended at a "<", that is already the first non-space and end does not move. If
    // only spaces remain, they all belong to this word.
    end = rest.find_first_not_of(' ', end);
    if (end == std::string_view::npos)
        end = rest.size();
    SetToken(token, HtmlViewTag::Word, rest.substr(0, end));
    rest.remove_prefix(end);
    return true;
}

std::vector<MarkupToken> TokenizeHtmlText(std::string_view text)
{
    // The lambda supplies the table, since TokenizeWith calls its reader with just the rest and
    // the token.
    return TokenizeWith(text, [](std::string_view& rest, MarkupToken& token) {
        return NextToken1(rest, kHtmlTextTags, token);
    });
}

std::vector<MarkupToken> TokenizeHelp(std::string_view text)
{
    return TokenizeWith(
        text, [](std::string_view& rest, MarkupToken& token) { return NextToken1(rest, kHelpTags, token); });
}

std::vector<MarkupToken> TokenizeCaption(std::string_view text)
{
    return TokenizeWith(text, NextCaptionToken);
}

std::vector<MarkupToken> TokenizeHtmlView(std::string_view text)
{
    return TokenizeWith(text, NextHtmlToken);
}

// ---------------------------------------------------------------------------
// Prefix readers

LabelMarkup ReadLabelMarkup(std::string_view text)
{
    LabelMarkup m;
    m.text = text;
    // Each tag counts only if it stands at the front when its turn comes. "<big><b>Name" sets both
    // flags, while "<b><big>Name" sets bold and leaves "<big>Name" as the text.
    m.big = TakePrefix(m.text, "<big>", true);
    m.bold = TakePrefix(m.text, "<b>", true);
    if (TakePrefix(m.text, "<c>", true))
        m.align = LabelAlign::Centre;
    else if (TakePrefix(m.text, "<r>", true))
        m.align = LabelAlign::Right;
    return m;
}

ButtonMarkup ReadButtonMarkup(std::string_view text)
{
    ButtonMarkup m;
    m.text = text;
    // Unlike in labels, upper-case tags count here as well.
    m.left = TakePrefix(m.text, "<left>");
    m.big = TakePrefix(m.text, "<big>");
    m.bold = TakePrefix(m.text, "<b>");
    return m;
}

BoldMarkup ReadCheckBoxMarkup(std::string_view text)
{
    BoldMarkup m;
    m.text = text;
    m.bold = TakePrefix(m.text, "<b>", true);
    return m;
}

BoldMarkup ReadTitleBarMarkup(std::string_view text)
{
    BoldMarkup m;
    m.text = text;
    m.bold = TakePrefix(m.text, "<b>");
    return m;
}

ColumnMarkup ReadColumnMarkup(std::string_view text)
{
    ColumnMarkup m;
    m.text = text;
    m.big = TakePrefix(m.text, "<big>");
    // Taken out before "<b>" is tried, so "<h1><b>Sum" is bold too. "<big>" was tried earlier and
    // must stand before the "<h1>".
    m.heading = RemoveAll(m.text, "<h1>");
    m.bold = TakePrefix(m.text, "<b>");
    // Both colour tags are read in turn; with both, the later one wins.
    if (TakePrefix(m.text, "<red>"))
        m.colour = ColumnColour::Red;
    // "<red><green>5" is green with the text "5". "<green><red>5" is green as well but keeps
    // "<red>5", because red had its turn already.
    if (TakePrefix(m.text, "<green>"))
        m.colour = ColumnColour::Green;
    return m;
}

GroupBoxMarkup ReadGroupBoxMarkup(std::string_view text)
{
    GroupBoxMarkup m;
    m.text = text;
    m.bold = RemoveAll(m.text, "<b>");
    m.heading = RemoveAll(m.text, "<h1>");
    m.fill = RemoveAll(m.text, "<fill>");
    return m;
}

ComboItemMarkup ReadComboItemMarkup(std::string_view text)
{
    ComboItemMarkup m;
    m.text = text;
    // This tag is removed without being reported. Both removals come first so that a "<tab>",
    // "<b>" or "<line>" behind them moves to the front.
    RemoveAll(m.text, "<n>");
    m.gray = RemoveAll(m.text, "<gray>");
    m.indent = TakePrefix(m.text, "<tab>");
    m.bold = TakePrefix(m.text, "<b>");
    m.line = TakePrefix(m.text, "<line>");
    return m;
}

ListRowMarkup ReadListRowMarkup(std::string_view firstCell)
{
    ListRowMarkup m;
    m.text = firstCell;
    // At most one row tag is taken, and a second one stays in the text.
    if (TakePrefix(m.text, "<group>"))
        m.kind = ListRowKind::Group;
    else if (TakePrefix(m.text, "<subgroup>"))
        m.kind = ListRowKind::SubGroup;
    else if (TakePrefix(m.text, "<line>"))
        m.kind = ListRowKind::Line;
    return m;
}

namespace {

void TakePercent(ListCellMarkup& m)
{
    // The space is part of the tag. The number is read but not removed: " <proz>50" gives percent
    // 50 and the text "50". Without digits percent is 0, which differs from not set.
    if (TakePrefix(m.text, " <proz>"))
        m.percent = ReadTagNumber(m.text);
}

} // namespace

ListCellMarkup ReadListCellMarkup(std::string_view cell)
{
    ListCellMarkup m;
    m.text = cell;
    m.bold = TakePrefix(m.text, "<b>");
    m.indent = TakePrefix(m.text, "<tab>");
    if (TakePrefix(m.text, "<green>"))
        m.colour = ListColour::Green;
    else if (TakePrefix(m.text, "<red>"))
        m.colour = ListColour::Red;
    else if (TakePrefix(m.text, "<icon>"))
        m.icons = ReadTagNumber(m.text);
    // Comes last because the colour tag stands in front: "<red> <proz>-20" is red with percent
    // -20.
    TakePercent(m);
    return m;
}

ListCellMarkup ReadList5CellMarkup(std::string_view cell)
{
    ListCellMarkup m;
    m.text = cell;
    // The order is the reverse of ReadListCellMarkup. "<tab><b>x" is indented and bold here, but
    // there it is only indented and keeps "<b>x".
    m.indent = TakePrefix(m.text, "<tab>");
    m.bold = TakePrefix(m.text, "<b>");
    if (TakePrefix(m.text, "<gray>"))
        m.colour = List5Colour::Gray;
    else if (TakePrefix(m.text, "<red>"))
        m.colour = List5Colour::Red;
    else if (TakePrefix(m.text, "<green>"))
        m.colour = List5Colour::Green;
    TakePercent(m);
    return m;
}

bool IsColorListLine(std::string_view cell)
{
    // The whole cell must match; "<line>" with more text behind it is an ordinary cell.
    return EqualsNoCaseAscii(cell, "<line>");
}

CardLineMarkup ReadCardLineMarkup(std::string_view line)
{
    CardLineMarkup m;
    constexpr std::string_view open = "<icon>", close = "</icon>";
    if (StartsWith(line, open)) {
        size_t end = FindNoCase(line, close, open.size());
        // Without the closing tag nothing is cut off, and the line keeps its "<icon>" as text.
        if (end != std::string_view::npos) {
            std::string_view list = line.substr(open.size(), end - open.size());
            while (!list.empty()) {
                size_t comma = list.find(',');
                // At the last entry comma is npos and substr takes all that is left. Empty entries
                // are skipped, so "1,,3" gives the icons 1 and 3.
                std::string_view item = list.substr(0, comma);
                if (!item.empty())
                    m.icons.push_back(ReadTagNumber(item));
                if (comma == std::string_view::npos)
                    break;
                list.remove_prefix(comma + 1);
            }
            line.remove_prefix(end + close.size());
        }
    }
    m.text = line;
    m.red = RemoveAll(m.text, "<red>");
    return m;
}

ImageLabelMarkup ReadImageLabelMarkup(std::string_view text)
{
    ImageLabelMarkup m;
    m.text = text;
    m.right = RemoveAll(m.text, "<r>");
    return m;
}

// ---------------------------------------------------------------------------
// Plain text

std::string PlainTextListCell(std::string_view cell)
{
    if (StartsWith(cell, "<line>") || StartsWith(cell, "<proz>"))
        return {};
    std::string s(cell);
    TakePrefix(s, "<b>");
    TakePrefix(s, "<tab>");
    TakePrefix(s, "<icon>");
    // The chain stops at the first tag it removes, so at most one colour goes: "<green><red>x"
    // leaves "<red>x".
    TakePrefix(s, "<green>") || TakePrefix(s, "<red>") || TakePrefix(s, "<gray>");
    TakePrefix(s, "<group>") || TakePrefix(s, "<subgroup>");
    return s;
}

std::string PlainTextList5Cell(std::string_view cell)
{
    if (StartsWith(cell, "<line>") || StartsWith(cell, "<proz>"))
        return {};
    std::string s(cell);
    // Indent before bold, as ReadList5CellMarkup does it; in the other order "<tab><b>x" would
    // keep its "<b>".
    TakePrefix(s, "<tab>");
    TakePrefix(s, "<b>");
    TakePrefix(s, "<gray>") || TakePrefix(s, "<red>") || TakePrefix(s, "<green>");
    TakePrefix(s, "<group>") || TakePrefix(s, "<subgroup>");
    return s;
}


PlainMarkup PlainMarkupText(std::string_view text, const TagTable& table)
{
    // The two flow tables agree on the first eleven kinds: word, bold, underline, link,
    // big, line break and rule.
    static_assert(HtmlTextTag::Link == HelpTag::Link && HtmlTextTag::LinkEnd == HelpTag::LinkEnd &&
                  HtmlTextTag::Br == HelpTag::Br && HtmlTextTag::Line == HelpTag::Line);
    PlainMarkup plain;
    std::string* link = nullptr;
    // A lone space is dropped at the start and after another space, so "a <br>b" becomes "a b" and
    // not "a  b". Words that bring their own trailing space are added unchanged.
    auto append = [](std::string& to, std::string_view words) {
        if (words == " " && (to.empty() || to.back() == ' '))
            return;
        to += words;
    };
    std::string_view rest = text;
    MarkupToken token;
    while (NextToken1(rest, table, token)) {
        if (token.kind == HtmlTextTag::Word) {
            // The words of a link go to both places: the running text stays complete, and links
            // holds a copy.
            append(plain.text, token.text);
            if (link)
                append(*link, token.text);
        } else if (token.kind == HtmlTextTag::Link) {
            plain.links.emplace_back();
            // The vector may move its elements when it grows, so the pointer is taken anew after
            // each emplace_back. A link that is not closed collects words until the next link or
            // the end.
            link = &plain.links.back();
        } else if (token.kind == HtmlTextTag::LinkEnd) {
            link = nullptr;
        } else if (token.kind == HtmlTextTag::Br || token.kind == HtmlTextTag::Line ||
                   (&table.front() == &kHtmlTextTags.front() && token.kind == HtmlTextTag::GrayLine)) {
            append(plain.text, " ");
        }
    }
    auto trim = [](std::string& s) {
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        while (!s.empty() && s.front() == ' ')
            s.erase(s.begin());
    };
    trim(plain.text);
    // Done after the loop, since an open link may still receive words until then.
    for (std::string& l : plain.links)
        trim(l);
    return plain;
}

std::string PlainHtmlViewText(std::string_view text)
{
    std::string plain;
    std::string_view rest = text;
    MarkupToken token;
    while (NextHtmlToken(rest, token)) {
        const bool space = token.kind == HtmlViewTag::Br || token.kind == HtmlViewTag::Hr ||
                           token.kind == HtmlViewTag::SmallHr || token.kind == HtmlViewTag::NewLine ||
                           token.kind == HtmlViewTag::Tab || token.kind == HtmlViewTag::RTab ||
                           token.kind == HtmlViewTag::YellowLine;
        // Unknown tags have the word kind and so appear as written. Style, image and button tags
        // add nothing, and several breaks in a row give one space: "a<br><hr>b" becomes "a b".
        if (token.kind == HtmlViewTag::Word)
            plain += token.text;
        else if (space && !plain.empty() && plain.back() != ' ')
            plain += ' ';
    }
    // A break or a word at the end may have left spaces behind.
    while (!plain.empty() && plain.back() == ' ')
        plain.pop_back();
    return plain;
}
