#pragma once

// The markup language of all texts the toolkit shows: flat tags in angle brackets
// ("<b>", "<red>", "<br>", ...) that switch the drawing state where they stand.
// Three ways of reading it live here, without any drawing:
//  - flow markup, cut into words and tags by one of three tokenizers;
//  - prefix markup of the small controls, where only leading tags (and a few tags
//    anywhere) count, in a fixed order;
//  - the plain text of list cells and cover captions.
// Texts are UTF-8. Tags are ASCII, and words are only ever split at "<", ">" and
// " ", so scanning byte by byte never cuts a character apart.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Rgb
{
    uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// ---------------------------------------------------------------------------
// Tag tables of the flow readers. A token's kind is the index of its tag in the
// reader's table; for the three readers of tokenizers 1 and 2 index 0 stands for
// a word (its entry is empty and never matches).

using TagTable = std::span<const std::string_view>;

// Markup text control.
namespace HtmlTextTag {
enum Kind : int
{
    Word,
    Bold,
    BoldEnd,
    Underline,
    UnderlineEnd,
    Link,
    LinkEnd,
    Big,
    BigEnd,
    Br,
    Line,
    Blue,
    BlueEnd,
    Red,
    RedEnd,
    H1,
    H1End,
    Green,
    GreenEnd,
    IBlue,
    IGreen,
    IYellow,
    IRed,
    IWhite,
    Right,
    GrayLine,
};
}
inline constexpr std::array<std::string_view, 26> kHtmlTextTags = {
    "",         "<b>",     "</b>",     "<u>",       "</u>",   "<link>",   "</link>", "<big>",      "</big>",
    "<br>",     "<line>",  "<blue>",   "</blue>",   "<red>",  "</red>",   "<h1>",    "</h1>",      "<green>",
    "</green>", "<iblue>", "<igreen>", "<iyellow>", "<ired>", "<iwhite>", "<right>", "<grayline>",
};

// Help panel.
namespace HelpTag {
enum Kind : int
{
    Word,
    Bold,
    BoldEnd,
    Underline,
    UnderlineEnd,
    Link,
    LinkEnd,
    Big,
    BigEnd,
    Br,
    Line,
    Blue,
    BlueEnd,
    Red,
    RedEnd,
    H1,
    H1End,
};
}
inline constexpr std::array<std::string_view, 17> kHelpTags = {
    "",     "<b>",    "</b>",   "<u>",     "</u>",  "<link>", "</link>", "<big>", "</big>",
    "<br>", "<line>", "<blue>", "</blue>", "<red>", "</red>", "<h1>",    "</h1>",
};

// Html view. Its table has no word entry: the 24 tags are numbered from 0 and a
// word has the kind Word (-1). Tab, Img, Bmp, RTab and NewLine are also the kinds
// of the numbered forms "<tab45>", "<img3>", ... whose number is the argument.
namespace HtmlViewTag {
enum Kind : int
{
    Word = -1,
    Br = 0,
    Strong,
    StrongEnd,
    Red,
    RedEnd,
    Hr,
    YellowLine,
    Tab,
    Img,
    Bmp,
    H1,
    H1End,
    RTab,
    SmallHr,
    NewLine,
    HBmp,
    Button,
    ButtonEnd,
    Bold,
    BoldEnd,
    Blue,
    BlueEnd,
    Green,
    GreenEnd,
};
}
inline constexpr std::array<std::string_view, 24> kHtmlViewTags = {
    "<br>",     "<strong>",  "</strong>", "<red>", "</red>",  "<hr>",      "<yellowline>", "<tabx>",
    "<imgx>",   "<bmpx>",    "<h1>",      "</h1>", "<rtabx>", "<smallhr>", "<newlinex>",   "<hbmp>",
    "<button>", "</button>", "<b>",       "</b>",  "<blue>",  "</blue>",   "<green>",      "</green>",
};

// Cover captions of the cover list.
namespace CaptionTag {
enum Kind : int
{
    Word,
    Bold,
    Underline,
    Link,
    Big,
    Red,
    Green,
    Black,
    Gray,
    Stars,
};
}
inline constexpr std::array<std::string_view, 10> kCaptionTags = {
    "", "<b>", "<u>", "<link>", "<big>", "<red>", "<green>", "<black>", "<gray>", "<stars>",
};

// ---------------------------------------------------------------------------
// Colours the flow tags stand for, per reader.

namespace HtmlTextColour {
inline constexpr Rgb Red{205, 10, 0};
inline constexpr Rgb Green{0, 100, 0};
inline constexpr Rgb BlueDefault{0, 51, 153}; // "<blue>" uses the palette's blue; this is its default
inline constexpr Rgb GrayLine{224, 224, 224};
// Bullet squares of "<iblue>", "<igreen>", "<iyellow>", "<ired>", "<iwhite>", in that order.
inline constexpr std::array<Rgb, 5> Bullets = {
    Rgb{170, 204, 255}, Rgb{194, 255, 204}, Rgb{245, 245, 170}, Rgb{255, 200, 200}, Rgb{255, 255, 255},
};
} // namespace HtmlTextColour

namespace HelpColour {
inline constexpr Rgb Red{205, 10, 0};
inline constexpr Rgb BlueDefault{0, 51, 153}; // "<blue>" and "<h1>" use the palette's blue
} // namespace HelpColour

namespace HtmlViewColour {
inline constexpr Rgb Red{200, 10, 0};
inline constexpr Rgb Green{0, 100, 0};
inline constexpr Rgb Blue{0, 51, 153};
inline constexpr Rgb Heading{0, 51, 153};
inline constexpr Rgb YellowLine{255, 255, 192};
inline constexpr Rgb Rule{0, 0, 0}; // "<hr>" and "<smallhr>"
} // namespace HtmlViewColour

namespace CaptionColour {
inline constexpr Rgb Red{192, 0, 0};
inline constexpr Rgb Green{0, 144, 32};
inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb Gray{128, 128, 128};
} // namespace CaptionColour

// ---------------------------------------------------------------------------
// Flow tokenizers. Each takes the text still to read; it returns false when that
// is empty, otherwise it removes one token from its front.

// Numbers in tags ("<newline30>", "<img3>", "<icon>2", " <proz>50", ...) are read
// within plus and minus this bound, so that no text can ask for an absurd size, count
// or index.
inline constexpr int kMaxMarkupNumber = 10000;

// The number at the start of s as the C library's atoi reads it (white space, sign,
// digits), capped at plus or minus kMaxMarkupNumber; 0 without digits.
int ReadTagNumber(std::string_view s);

struct MarkupToken
{
    int kind = 0;     // index in the reader's tag table; the reader's Word kind for text
    std::string text; // the token as written (tags keep their spelling), or the word
    int argument = 0; // html view only: the number of "<tab45>", "<img-1>", ...
};

// Markup text control and help panel, each with its own table. A word keeps at most
// one trailing space; an unknown tag becomes a word without its closing ">"; a "<"
// not closed before a space or the end becomes a word and the space is dropped.
bool NextToken1(std::string_view& rest, const TagTable& table, MarkupToken& token);

// Cover captions. Words as above; a tag runs to the first ">" (spaces included).
// Without a ">" the word "(error: missing endtag)" ends the text; an unknown tag
// becomes the word "(error: unknown token "<tag>")".
bool NextCaptionToken(std::string_view& rest, MarkupToken& token);

// Html view. A word keeps all its trailing spaces; an unknown or unclosed tag is a
// word exactly as written. Tag numbers are capped at kMaxMarkupNumber.
bool NextHtmlToken(std::string_view& rest, MarkupToken& token);

std::vector<MarkupToken> TokenizeHtmlText(std::string_view text);
std::vector<MarkupToken> TokenizeHelp(std::string_view text);
std::vector<MarkupToken> TokenizeCaption(std::string_view text);
std::vector<MarkupToken> TokenizeHtmlView(std::string_view text);

// ---------------------------------------------------------------------------
// Prefix markup of the small controls. Each reader returns what it recognised and
// the text left to draw.

// Dialog labels and the text control: "<big>", "<b>", then "<c>" or "<r>", all
// leading and case-sensitive.
enum class LabelAlign
{
    Indented,
    Centre,
    Right
};
struct LabelMarkup
{
    bool big = false; // 10 point
    bool bold = false;
    LabelAlign align = LabelAlign::Indented;
    std::string text;
};
LabelMarkup ReadLabelMarkup(std::string_view text);

// Push buttons: "<left>", "<big>", "<b>", leading.
struct ButtonMarkup
{
    bool left = false; // left-aligned instead of centred
    bool big = false;  // 10 point
    bool bold = false;
    std::string text;
};
ButtonMarkup ReadButtonMarkup(std::string_view text);

// Check boxes: a leading "<b>", case-sensitive.
struct BoldMarkup
{
    bool bold = false;
    std::string text;
};
BoldMarkup ReadCheckBoxMarkup(std::string_view text);

// Title bars: the caption after its "<headwnd>" prefix; a leading "<b>" makes it bold.
BoldMarkup ReadTitleBarMarkup(std::string_view text);

// Column bar under a list: "<big>" leading, "<h1>" anywhere, then "<b>", "<red>" and
// "<green>" leading, in that order.
namespace ColumnColour {
inline constexpr Rgb Red{192, 0, 0};
inline constexpr Rgb Green{0, 120, 0};
} // namespace ColumnColour
struct ColumnMarkup
{
    bool big = false;     // 10 instead of 9 point
    bool heading = false; // 11 point
    bool bold = false;
    std::optional<Rgb> colour;
    std::string text;
};
ColumnMarkup ReadColumnMarkup(std::string_view text);

// Group box frame caption: "<b>", "<h1>" and "<fill>", each anywhere.
struct GroupBoxMarkup
{
    bool bold = false;
    bool heading = false;
    bool fill = false; // caption bar filled
    std::string text;
};
GroupBoxMarkup ReadGroupBoxMarkup(std::string_view text);

// Picture combo items: "<n>" and "<gray>" anywhere, then "<tab>", "<b>", "<line>" leading.
namespace ComboColour {
inline constexpr Rgb Gray{110, 110, 110}; // unless the item is selected
}
struct ComboItemMarkup
{
    bool gray = false;
    bool indent = false; // 8 px
    bool bold = false;
    bool line = false; // the item is a separator line
    std::string text;
};
ComboItemMarkup ReadComboItemMarkup(std::string_view text);

// Owner-drawn list rows: the first cell decides the kind of the whole row.
enum class ListRowKind
{
    Normal,
    Group,
    SubGroup,
    Line
};
struct ListRowMarkup
{
    ListRowKind kind = ListRowKind::Normal;
    std::string text; // the first cell without the row tag
};
ListRowMarkup ReadListRowMarkup(std::string_view firstCell);

// A cell of an ordinary list row.
//  - the markup list (ReadListCellMarkup): "<b>", "<tab>", then one of "<green>", "<red>",
//    "<icon>", then " <proz>" (with its leading space), each leading;
//  - the coloured list (ReadList5CellMarkup): "<tab>", "<b>", then one of "<gray>",
//    "<red>", "<green>", then " <proz>".
// The number after "<icon>" is how often the cell's image is drawn; the number after
// " <proz>" is the percentage, negative values give a bar in the negative colour. Both
// are capped at kMaxMarkupNumber.
namespace ListColour {
inline constexpr Rgb Green{0, 129, 0};
inline constexpr Rgb Red{192, 0, 0};
inline constexpr Rgb BarPositive{50, 224, 100};
inline constexpr Rgb BarNegative{224, 80, 80};
} // namespace ListColour
namespace List5Colour {
inline constexpr Rgb Gray{110, 110, 110};
inline constexpr Rgb Red{164, 0, 0};
inline constexpr Rgb Green{0, 144, 32};
inline constexpr Rgb BarPositive{194, 255, 204};
inline constexpr Rgb BarNegative{255, 200, 200};
} // namespace List5Colour
struct ListCellMarkup
{
    bool bold = false;
    bool indent = false;
    std::optional<Rgb> colour;
    std::optional<int> icons;   // "<icon>N"
    std::optional<int> percent; // " <proz>N"
    std::string text;           // what follows the recognised prefixes
};
ListCellMarkup ReadListCellMarkup(std::string_view cell);
ListCellMarkup ReadList5CellMarkup(std::string_view cell);

// Colour square list: a cell that is "<line>" and nothing else makes the row a separator.
bool IsColorListLine(std::string_view cell);

// Card lines of the card grid: a leading "<icon>1,1,1</icon>" gives icon numbers drawn
// side by side before the text; "<red>" anywhere makes the line red.
namespace CardColour {
inline constexpr Rgb Red{205, 10, 0};
}
struct CardLineMarkup
{
    std::vector<int> icons;
    bool red = false;
    std::string text;
};
CardLineMarkup ReadCardLineMarkup(std::string_view line);

// Picture label: "<r>" anywhere puts the label right of the picture.
struct ImageLabelMarkup
{
    bool right = false;
    std::string text;
};
ImageLabelMarkup ReadImageLabelMarkup(std::string_view text);

// ---------------------------------------------------------------------------
// Plain text for sorting, searching, copying and measuring.

// A list cell: the leading "<b>", "<tab>", "<icon>", the first of "<green>", "<red>",
// "<gray>", then "<group>" or "<subgroup>" are removed in that order; a cell that starts
// with "<line>" or "<proz>" is empty.
std::string PlainTextListCell(std::string_view cell);
// A cell of the coloured list, in the order that list reads it: "<tab>", "<b>", the first
// of "<gray>", "<red>", "<green>", then "<group>" or "<subgroup>"; a cell that starts
// with "<line>" or "<proz>" is empty.
std::string PlainTextList5Cell(std::string_view cell);

// A cover caption's plain text: PlainTextCaption (platform/MarkupText.h).

// A markup text or help text as read aloud: its words without tags (a line break or rule
// is a space) and the plain text of each of its links in order.
struct PlainMarkup
{
    std::string text;
    std::vector<std::string> links;
};
PlainMarkup PlainMarkupText(std::string_view text, const TagTable& table = kHtmlTextTags);
// An html view's text as read aloud: its words, a space for each break, rule and tab stop.
std::string PlainHtmlViewText(std::string_view text);
