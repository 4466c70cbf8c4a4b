/*
 * Pins down, with gtest tables of input and expected result, how the toolkit's markup readers
 * treat tagged text. The tokenizers turn a whole text into tokens of kind, text and argument, and
 * their results are compared as complete vectors. The prefix readers return flags, colours or
 * numbers plus the text left after the tags, and these are compared field by field. The helpers at
 * the top let gtest compare and print tokens and keep the tables short. The tests share no state,
 * so they can run in any order, and the last one feeds random texts through the tokenizers and
 * checks general rules instead of fixed results.
 */
#include "toolkit/Markup.h"
#include "toolkit/MarkupSoup.h"

#include <cctype>
#include <gtest/gtest.h>
#include <ostream>

// Comparing two token vectors needs this operator for the elements. It stands outside the unnamed
// namespace because the comparison happens inside library templates, which find it by
// argument-dependent lookup, and that does not look into an unnamed namespace.
bool operator==(const MarkupToken& a, const MarkupToken& b)
{
    return a.kind == b.kind && a.text == b.text && a.argument == b.argument;
}

// gtest calls a function of this name and signature when it prints a value in a failure message;
// without it a token would appear as raw bytes. A "<tab45>" token of the html view prints as {7,
// "<tab45>", 45}.
void PrintTo(const MarkupToken& t, std::ostream* os)
{
    *os << "{" << t.kind << ", \"" << t.text << "\"";
    // A zero argument is left out, so "<tabx>" prints as {7, "<tabx>"}, the same as a tag that
    // takes no number.
    if (t.argument != 0)
        *os << ", " << t.argument;
    *os << "}";
}

// The int casts print the channels as numbers; a stream writes a byte-sized value as a character.
void PrintTo(const Rgb& c, std::ostream* os)
{
    *os << "RGB(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

namespace {

using Tokens = std::vector<MarkupToken>;

// Builds an expected word. The default kind 0 fits the markup text control, the help panel and the
// cover caption, whose words are expected to have kind 0.
MarkupToken W(std::string text, int wordKind = 0)
{
    // The text is taken by value and moved on, so the error words built at run time and plain
    // literals both pass through here.
    return {wordKind, std::move(text), 0};
}

// Builds an expected tag token. The text has to repeat the spelling in the input, brackets and
// case included, because the comparison covers the text as well as the kind.
MarkupToken T(int kind, const char* text, int argument = 0)
{
    return {kind, text, argument};
}

// Html view words have their own kind.
MarkupToken HW(const char* text)
{
    // Kind 0 means "<br>" in the html view, so a plain W() there would describe a line break with
    // the wrong text.
    return W(text, HtmlViewTag::Word);
}

// Repeats the caption tokenizer's message letter for letter: "<foo>" gives (error: unknown token
// "<foo>"), with the brackets inside the quotes. A change of wording in the tokenizer has to be
// made here too.
std::string UnknownCaptionTag(const std::string& tag)
{
    return "(error: unknown token \"" + tag + "\")";
}

// One table row: the whole input and the complete token list. Since whole vectors are compared, a
// surplus, missing or reordered token fails the row.
struct TokenCase
{
    const char* input;
    Tokens expected;
};

// --- Tag tables --------------------------------------------------------------

struct TagKind
{
    // Written in lower case with both brackets; ExpectEveryTagRead derives the upper-case form
    // from it.
    const char* tag;
    int kind;
};

// Gives each tag to the tokenizer as the entire input, once as listed and once in upper case. The
// tokenizer comes in as a function pointer, so one helper serves the four tag tables.
void ExpectEveryTagRead(const std::vector<TagKind>& tags, Tokens (*tokenize)(std::string_view))
{
    for (const auto& t : tags) {
        // The expected vector has exactly one element, so an empty word before or after the tag
        // would also fail.
        EXPECT_EQ(tokenize(t.tag), Tokens{T(t.kind, t.tag)}) << t.tag;
        // Tag names are compared without regard to case; the token keeps the spelling.
        std::string upper = t.tag;
        // Digits, brackets and the slash stay as they are, so "</h1>" becomes "</H1>". The cast is
        // needed because std::toupper is undefined for negative values, which a plain char may
        // hold.
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        // The kind must be the same as for the lower-case form, while the expected text is the
        // upper-case one.
        EXPECT_EQ(tokenize(upper), Tokens{T(t.kind, upper.c_str())}) << upper;
    }
}

TEST(MarkupTagTables, EveryTagOfTheMarkupTextControlHasItsKind)
{
    using namespace HtmlTextTag;
    // The using directive above brings in this control's own enumerators. Names such as Bold exist
    // in the other tag namespaces too, which is why each test opens just one of them, inside its
    // body.
    ExpectEveryTagRead({{"<b>", Bold},           {"</b>", BoldEnd},    {"<u>", Underline},
                        {"</u>", UnderlineEnd},  {"<link>", Link},     {"</link>", LinkEnd},
                        {"<big>", Big},          {"</big>", BigEnd},   {"<br>", Br},
                        {"<line>", Line},        {"<blue>", Blue},     {"</blue>", BlueEnd},
                        {"<red>", Red},          {"</red>", RedEnd},   {"<h1>", H1},
                        {"</h1>", H1End},        {"<green>", Green},   {"</green>", GreenEnd},
                        {"<iblue>", IBlue},      {"<igreen>", IGreen}, {"<iyellow>", IYellow},
                        {"<ired>", IRed},        {"<iwhite>", IWhite}, {"<right>", Right},
                        {"<grayline>", GrayLine}},
                       TokenizeHtmlText);
    // Kinds count from 0, so a table that ends with GrayLine has GrayLine + 1 entries. A row
    // appended to the table alone breaks this, which is the reminder to put the new tag in the
    // list above as well.
    EXPECT_EQ(kHtmlTextTags.size(), size_t(GrayLine) + 1);
}

TEST(MarkupTagTables, EveryTagOfTheHelpPanelHasItsKind)
{
    using namespace HelpTag;
    // All sixteen tags are also in the markup text control's list. Tags of that control which are
    // missing here, such as "<green>", come out as words in the help panel.
    ExpectEveryTagRead({{"<b>", Bold},
                        {"</b>", BoldEnd},
                        {"<u>", Underline},
                        {"</u>", UnderlineEnd},
                        {"<link>", Link},
                        {"</link>", LinkEnd},
                        {"<big>", Big},
                        {"</big>", BigEnd},
                        {"<br>", Br},
                        {"<line>", Line},
                        {"<blue>", Blue},
                        {"</blue>", BlueEnd},
                        {"<red>", Red},
                        {"</red>", RedEnd},
                        {"<h1>", H1},
                        {"</h1>", H1End}},
                       TokenizeHelp);
    // Holds the table to the last kind, as for the markup text control.
    EXPECT_EQ(kHelpTags.size(), size_t(H1End) + 1);
}

// Covers the tags matched as a whole. "<tabx>", "<imgx>", "<bmpx>", "<rtabx>" and "<newlinex>"
// carry a literal x in place of a number, so their argument is 0; the forms with digits are in
// NumberedForms.
TEST(MarkupTagTables, EveryExactTagOfTheHtmlViewHasItsNumber)
{
    using namespace HtmlViewTag;
    // The rows follow the numeric order of the kinds: "<tabx>" is the eighth row and has number 7.
    ExpectEveryTagRead({{"<br>", Br},
                        {"<strong>", Strong},
                        {"</strong>", StrongEnd},
                        {"<red>", Red},
                        {"</red>", RedEnd},
                        {"<hr>", Hr},
                        {"<yellowline>", YellowLine},
                        {"<tabx>", Tab},
                        {"<imgx>", Img},
                        {"<bmpx>", Bmp},
                        {"<h1>", H1},
                        {"</h1>", H1End},
                        {"<rtabx>", RTab},
                        {"<smallhr>", SmallHr},
                        {"<newlinex>", NewLine},
                        {"<hbmp>", HBmp},
                        {"<button>", Button},
                        {"</button>", ButtonEnd},
                        {"<b>", Bold},
                        {"</b>", BoldEnd},
                        {"<blue>", Blue},
                        {"</blue>", BlueEnd},
                        {"<green>", Green},
                        {"</green>", GreenEnd}},
                       TokenizeHtmlView);
    // The numbers are those the view's drawing code relies on.
    EXPECT_EQ(Br, 0);
    // Compared with literals on purpose of position: an enumerator inserted before Tab would shift
    // it to 8, and the table above, which uses the names, would still pass.
    EXPECT_EQ(Tab, 7);
    EXPECT_EQ(Img, 8);
    EXPECT_EQ(Bmp, 9);
    EXPECT_EQ(RTab, 12);
    EXPECT_EQ(NewLine, 14);
    // The list above has 24 tags, so counting from 0 the last one is 23.
    EXPECT_EQ(GreenEnd, 23);
}

TEST(MarkupTagTables, EveryTagOfTheCoverCaptionHasItsKind)
{
    using namespace CaptionTag;
    // A caption has no closing tags and no "<br>" in this list; the caption tokenizer turns "<br>"
    // into an error word.
    ExpectEveryTagRead({{"<b>", Bold},
                        {"<u>", Underline},
                        {"<link>", Link},
                        {"<big>", Big},
                        {"<red>", Red},
                        {"<green>", Green},
                        {"<black>", Black},
                        {"<gray>", Gray},
                        {"<stars>", Stars}},
                       TokenizeCaption);
}

// --- Tokenizer 1 -------------------------------------------------------------

TEST(MarkupTokenizer1, MarkupTextControl)
{
    using namespace HtmlTextTag;
    // A space belongs to the word before it. In "a <b>fett</b> c" the first space goes with "a ",
    // but the one behind "</b>" has no word in front of it and becomes a word of its own.
    const TokenCase cases[] = {
        {"", {}},
        {"Wort", {W("Wort")}},
        // A word keeps one trailing space; a second space is a word of its own.
        {"eins zwei", {W("eins "), W("zwei")}},
        {"eins  zwei", {W("eins "), W(" "), W("zwei")}},
        {"a   b", {W("a "), W(" "), W(" "), W("b")}},
        {" x", {W(" "), W("x")}},
        {"Ende ", {W("Ende ")}},
        {"a<br>b", {W("a"), T(Br, "<br>"), W("b")}},
        {"a <b>fett</b> c", {W("a "), T(Bold, "<b>"), W("fett"), T(BoldEnd, "</b>"), W(" "), W("c")}},
        {"<BIG>Title", {T(Big, "<BIG>"), W("Title")}},
        {"<Red>x</RED>", {T(Red, "<Red>"), W("x"), T(RedEnd, "</RED>")}},
        // A tag may not contain a space: the "<" part is a word and the space is lost.
        {"<b >", {W("<b"), W(">")}},
        {"a <b c", {W("a "), W("<b"), W("c")}},
        {"1 < 2", {W("1 "), W("<"), W("2")}},
        // A "<" without ">" up to the end.
        {"Text <", {W("Text "), W("<")}},
        {"x<bold", {W("x"), W("<bold")}},
        // Unknown tags are drawn without their closing bracket.
        {"<foo>bar", {W("<foo"), W("bar")}},
        {"<>", {W("<")}},
        {"<<b>", {W("<<b")}},
        {"<strong>x", {W("<strong"), W("x")}},
        {"a>b", {W("a>b")}},
        {"&lt;b&gt;", {W("&lt;b&gt;")}},
        {"Größe <b>Über</b>", {W("Größe "), T(Bold, "<b>"), W("Über"), T(BoldEnd, "</b>")}},
        {"<iblue>Punkt<right>rechts<grayline>",
         {T(IBlue, "<iblue>"), W("Punkt"), T(Right, "<right>"), W("rechts"), T(GrayLine, "<grayline>")}},
    };
    // The input is streamed into each expectation so that a failure names its row; the line number
    // would be the same for the whole table.
    for (const auto& c : cases)
        EXPECT_EQ(TokenizeHtmlText(c.input), c.expected) << c.input;
}

TEST(MarkupTokenizer1, HelpPanelKnowsOnlyItsOwnTags)
{
    using namespace HelpTag;
    // "<green>", "<right>" and "<grayline>" are tags in the markup text control. Here they follow
    // the rule for unknown tags and lose the closing bracket, so "<green>x" becomes the words
    // "<green" and "x".
    const TokenCase cases[] = {
        {"<br><h1>Suchen</h1>", {T(Br, "<br>"), T(H1, "<h1>"), W("Suchen"), T(H1End, "</h1>")}},
        {"<green>x", {W("<green"), W("x")}},
        {"<right>x", {W("<right"), W("x")}},
        {"<grayline>", {W("<grayline")}},
        {"<Link>hier</link>", {T(Link, "<Link>"), W("hier"), T(LinkEnd, "</link>")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TokenizeHelp(c.input), c.expected) << c.input;
}

TEST(MarkupTokenizer1, NextTokenTakesOneTokenAtATime)
{
    // NextToken1 shortens this view from the front with each call, so the calls below depend on
    // each other: "ab <b>c", then "<b>c", then "c", then empty.
    std::string_view rest = "ab <b>c";
    MarkupToken token;
    // ASSERT instead of EXPECT, because the later steps make no sense once a call has failed to
    // deliver a token.
    ASSERT_TRUE(NextToken1(rest, kHtmlTextTags, token));
    EXPECT_EQ(token, W("ab "));
    // The space has left the view together with "ab ", so the next call starts right at the tag.
    EXPECT_EQ(rest, "<b>c");
    ASSERT_TRUE(NextToken1(rest, kHtmlTextTags, token));
    EXPECT_EQ(token, T(HtmlTextTag::Bold, "<b>"));
    EXPECT_EQ(rest, "c");
    ASSERT_TRUE(NextToken1(rest, kHtmlTextTags, token));
    EXPECT_EQ(token, W("c"));
    EXPECT_TRUE(rest.empty());
    // An empty rest returns false, which is what ends a loop over this function.
    EXPECT_FALSE(NextToken1(rest, kHtmlTextTags, token));
}

// --- Tokenizer 2 -------------------------------------------------------------

TEST(MarkupTokenizer2, CoverCaption)
{
    using namespace CaptionTag;
    // An unknown tag is expected as an ordinary word that holds the message, so it shows up in the
    // caption's visible text.
    const auto err = [](const char* tag) { return W(UnknownCaptionTag(tag)); };
    // In "x <red y <b>z" the tag opens at "<red" and ends at the first ">", which belongs to
    // "<b>". The whole "<red y <b>" is therefore one unknown tag, and neither red nor bold is
    // read.
    const TokenCase cases[] = {
        {"Titel", {W("Titel")}},
        {"two  spaces", {W("two "), W(" "), W("spaces")}},
        {"<b>Titel (2001)", {T(Bold, "<b>"), W("Titel "), W("(2001)")}},
        {"<BIG>Title", {T(Big, "<BIG>"), W("Title")}},
        {"<stars>3", {T(Stars, "<stars>"), W("3")}},
        // A tag runs to the first ">", spaces included; unknown tags become an error word.
        {"<b >", {err("<b >")}},
        {"<foo>bar", {err("<foo>"), W("bar")}},
        {"a <b c> d", {W("a "), err("<b c>"), W(" "), W("d")}},
        {"x <red y <b>z", {W("x "), err("<red y <b>"), W("z")}},
        {"<br>x", {err("<br>"), W("x")}},
        {"<>", {err("<>")}},
        // Without a ">" the rest of the caption is dropped.
        {"Titel <b", {W("Titel "), W("(error: missing endtag)")}},
        {"x <red y", {W("x "), W("(error: missing endtag)")}},
        {"<", {W("(error: missing endtag)")}},
        {"Größe <gray>Über", {W("Größe "), T(Gray, "<gray>"), W("Über")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TokenizeCaption(c.input), c.expected) << c.input;
}

// --- Tokenizer 3 -------------------------------------------------------------

TEST(MarkupTokenizer3, WordsCarryAllTheirSpaces)
{
    using namespace HtmlViewTag;
    // A word runs to the end of the spaces that follow it, so "a  b" gives "a  " and "b". Spaces
    // at the start, or behind a tag, have no word to join and form one word together, however many
    // there are.
    const TokenCase cases[] = {
        {"a  b", {HW("a  "), HW("b")}},
        {"  x", {HW("  "), HW("x")}},
        {"   ", {HW("   ")}},
        {"a <b>c", {HW("a "), T(Bold, "<b>"), HW("c")}},
        {"a<br>b", {HW("a"), T(Br, "<br>"), HW("b")}},
        {"www.example.com  Text", {HW("www.example.com  "), HW("Text")}},
        {"Größe <b>Über</b>", {HW("Größe "), T(Bold, "<b>"), HW("Über"), T(BoldEnd, "</b>")}},
        // An unclosed tag ends before the space, which goes to the next word.
        {"<b x", {HW("<b"), HW(" "), HW("x")}},
        {"Ende <", {HW("Ende "), HW("<")}},
        {"< 3", {HW("<"), HW(" "), HW("3")}},
        // Unknown tags are words exactly as written.
        {"<foo>bar", {HW("<foo>"), HW("bar")}},
        {"<u>x", {HW("<u>"), HW("x")}},
        {"<>", {HW("<>")}},
        {"<STRONG>Fehler</Strong>", {T(Strong, "<STRONG>"), HW("Fehler"), T(StrongEnd, "</Strong>")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TokenizeHtmlView(c.input), c.expected) << c.input;
}

TEST(MarkupTokenizer3, NumberedForms)
{
    using namespace HtmlViewTag;
    // A name with a number becomes a tag and the number goes into the argument; otherwise the text
    // stays a word with its brackets. "<tab0>", "<rtab0>" and "<newline0>" stay words because
    // these need a number above zero, while "<img0>" is a tag. Img and Bmp also take a minus sign,
    // and "<img->" counts as 0 because the sign alone is enough.
    const TokenCase cases[] = {
        {"<tab45>Text", {T(Tab, "<tab45>", 45), HW("Text")}},
        {"<TAB12>", {T(Tab, "<TAB12>", 12)}},
        {"<tab7px>", {T(Tab, "<tab7px>", 7)}}, // digits up to the first non-digit
        {"<tab0>", {HW("<tab0>")}},
        {"<table>", {HW("<table>")}},
        {"<tab-3>", {HW("<tab-3>")}},
        {"<tab>", {HW("<tab>")}},
        {"<tabx>", {T(Tab, "<tabx>", 0)}},
        {"<img-1>", {T(Img, "<img-1>", -1)}},
        {"<img3>", {T(Img, "<img3>", 3)}},
        {"<img0>", {T(Img, "<img0>", 0)}},
        {"<img->", {T(Img, "<img->", 0)}},
        {"<img>", {HW("<img>")}},
        {"<image>", {HW("<image>")}},
        {"<imgx>", {T(Img, "<imgx>", 0)}},
        {"<bmp130>", {T(Bmp, "<bmp130>", 130)}},
        {"<bmp-2>", {T(Bmp, "<bmp-2>", -2)}},
        {"<bmp>", {HW("<bmp>")}},
        {"<rtab300>x", {T(RTab, "<rtab300>", 300), HW("x")}},
        {"<rtab0>", {HW("<rtab0>")}},
        {"<rtabx>", {T(RTab, "<rtabx>", 0)}},
        {"<newline8>", {T(NewLine, "<newline8>", 8)}},
        {"<newline0>", {HW("<newline0>")}},
        {"<newline>", {HW("<newline>")}},
        {"<newlinex>", {T(NewLine, "<newlinex>", 0)}},
        {"<tab99999999999>", {T(Tab, "<tab99999999999>", kMaxMarkupNumber)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TokenizeHtmlView(c.input), c.expected) << c.input;
}

TEST(MarkupNumbers, TagNumbersAreCapped)
{
    using namespace HtmlViewTag;
    // Values up to the limit pass unchanged, as 10000 does; larger ones become kMaxMarkupNumber
    // and keep their sign. The rows sit at the edges of a 32-bit int: 2147483648 no longer fits
    // one, and -2147483648 has no positive counterpart in it.
    const TokenCase cases[] = {
        {"<newline1000000>", {T(NewLine, "<newline1000000>", kMaxMarkupNumber)}},
        {"<newline2147483647>", {T(NewLine, "<newline2147483647>", kMaxMarkupNumber)}},
        {"<newline10000>", {T(NewLine, "<newline10000>", 10000)}},
        {"<img134217728>", {T(Img, "<img134217728>", kMaxMarkupNumber)}},
        {"<img-2147483648>", {T(Img, "<img-2147483648>", -kMaxMarkupNumber)}},
        {"<bmp99999999>", {T(Bmp, "<bmp99999999>", kMaxMarkupNumber)}},
        {"<rtab2147483647>", {T(RTab, "<rtab2147483647>", kMaxMarkupNumber)}},
        {"<tab2147483648>", {T(Tab, "<tab2147483648>", kMaxMarkupNumber)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TokenizeHtmlView(c.input), c.expected) << c.input;

    const struct
    {
        const char* cell;
        // An empty optional says that the cell must not report this value at all, which differs
        // from reporting 0.
        std::optional<int> icons, percent;
    } cells[] = {
        {"<icon>2000000000", kMaxMarkupNumber, std::nullopt},
        {" <proz>30000000", std::nullopt, kMaxMarkupNumber},
        {" <proz>-30000000", std::nullopt, -kMaxMarkupNumber},
        {" <proz>99", std::nullopt, 99},
    };
    // Both fields are checked for each row, so an icon number must not also turn up as a
    // percentage, or the other way round.
    for (const auto& c : cells) {
        EXPECT_EQ(ReadListCellMarkup(c.cell).icons, c.icons) << c.cell;
        EXPECT_EQ(ReadListCellMarkup(c.cell).percent, c.percent) << c.cell;
    }
    // The second list reader is a separate function, so its limit needs a check of its own.
    EXPECT_EQ(ReadList5CellMarkup(" <proz>30000000").percent, kMaxMarkupNumber);
    // Each number of the list is capped separately: 2147483647 becomes the limit while 1 and -5
    // stay. The vector stands in extra parentheses because the preprocessor would otherwise take
    // the commas inside the braces as separators of macro arguments.
    EXPECT_EQ(ReadCardLineMarkup("<icon>1,2147483647,-5</icon>").icons,
              (std::vector<int>{1, kMaxMarkupNumber, -5}));
}

// Holds for the html view only. The markup text control drops characters: from "<b >" it keeps
// "<b" and ">", so its tokens could not be joined back to the input.
TEST(MarkupTokenizer3, TokenTextsGiveBackTheWholeText)
{
    // The texts mix runs of spaces, unclosed tags, unknown tags and stray brackets, the places
    // where a character could get lost or be counted twice.
    for (std::string_view text : {"a  b", "  <b>x </b>  y", "<b x", "<tab45>Text <img-1> <foo>", "x<", "< <",
                                  "Größe  <b>Über</b> ", "<<<>>>", "a>b<c"}) {
        std::string joined;
        for (const auto& t : TokenizeHtmlView(text))
            joined += t.text;
        EXPECT_EQ(joined, text);
    }
}

// --- The same text in the three flow readers ----------------------------------

std::string Shown(const Tokens& tokens, int wordKind)
{
    // Joins the texts of the words and skips the tags, which gives the characters a reader would
    // put on screen. The caller passes the word kind because it is not the same number in the
    // three readers.
    std::string s;
    for (const auto& t : tokens)
        if (t.kind == wordKind)
            s += t.text;
    return s;
}

TEST(MarkupFlowReaders, UnknownTagIsShownDifferentlyPerReader)
{
    // The words are "<foo" and "bar"; joined they read "<foobar", since the closing bracket was
    // dropped.
    EXPECT_EQ(Shown(TokenizeHtmlText("<foo>bar"), HtmlTextTag::Word), "<foobar");
    EXPECT_EQ(Shown(TokenizeHtmlView("<foo>bar"), HtmlViewTag::Word), "<foo>bar");
    EXPECT_EQ(Shown(TokenizeCaption("<foo>bar"), CaptionTag::Word), UnknownCaptionTag("<foo>") + "bar");

    // "<b >": two words in the markup text control, an unknown tag in a caption.
    EXPECT_EQ(Shown(TokenizeHtmlText("<b >"), HtmlTextTag::Word), "<b>");
    EXPECT_EQ(Shown(TokenizeCaption("<b >"), CaptionTag::Word), UnknownCaptionTag("<b >"));
}

// --- Prefix readers -----------------------------------------------------------

TEST(MarkupPrefix, DialogLabelIsCaseSensitive)
{
    // The reader tries "<big>", then "<b>", then one alignment tag, each only at the front of what
    // is left. With "<b><big>Title" the first try fails, "<b>" is taken, and "<big>Title" stays as
    // text because that step is over. In "<r><c>x" the first alignment wins and "<c>" stays
    // visible.
    const struct
    {
        const char* input;
        bool big, bold;
        // Indented is the result when no alignment tag was read, also for an empty label.
        LabelAlign align;
        const char* text;
    } cases[] = {
        {"<big><b><c>Title", true, true, LabelAlign::Centre, "Title"},
        {"<b><big>Title", false, true, LabelAlign::Indented, "<big>Title"},
        {"<BIG>Title", false, false, LabelAlign::Indented, "<BIG>Title"},
        {"<B>x", false, false, LabelAlign::Indented, "<B>x"},
        {"<C>x", false, false, LabelAlign::Indented, "<C>x"},
        {"<r>16+", false, false, LabelAlign::Right, "16+"},
        {"<big><r>x", true, false, LabelAlign::Right, "x"},
        {"<c><r>x", false, false, LabelAlign::Centre, "<r>x"},
        {"<r><c>x", false, false, LabelAlign::Right, "<c>x"},
        {"<c><b>x", false, false, LabelAlign::Centre, "<b>x"},
        {"Titel<b>", false, false, LabelAlign::Indented, "Titel<b>"},
        {"", false, false, LabelAlign::Indented, ""},
    };
    for (const auto& c : cases) {
        LabelMarkup m = ReadLabelMarkup(c.input);
        EXPECT_EQ(m.big, c.big) << c.input;
        EXPECT_EQ(m.bold, c.bold) << c.input;
        EXPECT_EQ(m.align, c.align) << c.input;
        EXPECT_EQ(m.text, c.text) << c.input;
    }
}

TEST(MarkupPrefix, Button)
{
    // The order is "<left>", "<big>", "<b>", and a missing tag is simply passed over, as in
    // "<left><b>OK". Unlike the dialog label, case does not matter: "<BIG>OK" is big.
    const struct
    {
        const char* input;
        bool left, big, bold;
        const char* text;
    } cases[] = {
        {"<left><big><b>OK", true, true, true, "OK"},      {"<BIG>OK", false, true, false, "OK"},
        {"<Left>Weiter", true, false, false, "Weiter"},    {"<b><left>OK", false, false, true, "<left>OK"},
        {"<big><left>OK", false, true, false, "<left>OK"}, {"<left><b>OK", true, false, true, "OK"},
        {"OK<b>", false, false, false, "OK<b>"},
    };
    for (const auto& c : cases) {
        ButtonMarkup m = ReadButtonMarkup(c.input);
        EXPECT_EQ(m.left, c.left) << c.input;
        EXPECT_EQ(m.big, c.big) << c.input;
        EXPECT_EQ(m.bold, c.bold) << c.input;
        EXPECT_EQ(m.text, c.text) << c.input;
    }
}

TEST(MarkupPrefix, CheckBoxAndTitleBarBold)
{
    const struct
    {
        // Both readers have the same signature and result type, so one table can drive them. They
        // part at "<B>", which the title bar accepts and the check box leaves in the text.
        BoldMarkup (*read)(std::string_view);
        const char* input;
        bool bold;
        const char* text;
    } cases[] = {
        {ReadCheckBoxMarkup, "<b>Favorit", true, "Favorit"},
        {ReadCheckBoxMarkup, "<B>Favorit", false, "<B>Favorit"}, // case-sensitive
        {ReadCheckBoxMarkup, "Favorit <b>", false, "Favorit <b>"},
        {ReadCheckBoxMarkup, "<big>x", false, "<big>x"},
        {ReadTitleBarMarkup, "<b>Titel", true, "Titel"},
        {ReadTitleBarMarkup, "<B>Titel", true, "Titel"},
        {ReadTitleBarMarkup, "Titel", false, "Titel"},
    };
    for (const auto& c : cases) {
        BoldMarkup m = c.read(c.input);
        EXPECT_EQ(m.bold, c.bold) << c.input;
        EXPECT_EQ(m.text, c.text) << c.input;
    }
}

TEST(MarkupPrefix, ColumnBar)
{
    // The steps are "<big>" at the front, "<h1>" wherever it stands, "<b>" at the front, then
    // "<red>" and last "<green>". This explains the colour rows: in "<red><green>x" red is taken
    // first and green then replaces it, while in "<green><red>x" the red step finds nothing, green
    // is taken and "<red>x" remains as text.
    const struct
    {
        const char* input;
        bool big, heading, bold;
        // Empty when the text names no colour, written as {} in the rows.
        std::optional<Rgb> colour;
        const char* text;
    } cases[] = {
        {"<big>12 Filme", true, false, false, {}, "12 Filme"},
        {"Summe<h1>: 12", false, true, false, {}, "Summe: 12"},
        {"<big><h1><b><red>x", true, true, true, ColumnColour::Red, "x"},
        // "<big>" is only read before "<h1>" is removed.
        {"<h1><big>x", false, true, false, {}, "<big>x"},
        {"<b><H1><red>x", false, true, true, ColumnColour::Red, "x"},
        // "<b>" is only read before the colour.
        {"<red><b>x", false, false, false, ColumnColour::Red, "<b>x"},
        {"<GREEN>x", false, false, false, ColumnColour::Green, "x"},
        {"<red><green>x", false, false, false, ColumnColour::Green, "x"},
        {"<green><red>x", false, false, false, ColumnColour::Green, "<red>x"},
        {"<b><big>x", false, false, true, {}, "<big>x"},
    };
    for (const auto& c : cases) {
        ColumnMarkup m = ReadColumnMarkup(c.input);
        EXPECT_EQ(m.big, c.big) << c.input;
        EXPECT_EQ(m.heading, c.heading) << c.input;
        EXPECT_EQ(m.bold, c.bold) << c.input;
        EXPECT_EQ(m.colour, c.colour) << c.input;
        EXPECT_EQ(m.text, c.text) << c.input;
    }
}

TEST(MarkupPrefix, GroupBoxTagsCountAnywhere)
{
    // All occurrences are removed, not just the first: "<B>a<b>b" is bold and its text is "ab".
    // Because position does not matter, neither does the order of the tags.
    const struct
    {
        const char* input;
        bool bold, heading, fill;
        const char* text;
    } cases[] = {
        {"<fill><b>Optionen", true, false, true, "Optionen"},
        {"Optionen<h1>", false, true, false, "Optionen"},
        {"<B>a<b>b", true, false, false, "ab"},
        {"x<FILL>y<h1>z", false, true, true, "xyz"},
        {"Optionen", false, false, false, "Optionen"},
        {"<big>x", false, false, false, "<big>x"},
    };
    for (const auto& c : cases) {
        GroupBoxMarkup m = ReadGroupBoxMarkup(c.input);
        EXPECT_EQ(m.bold, c.bold) << c.input;
        EXPECT_EQ(m.heading, c.heading) << c.input;
        EXPECT_EQ(m.fill, c.fill) << c.input;
        EXPECT_EQ(m.text, c.text) << c.input;
    }
}

TEST(MarkupPrefix, ComboItem)
{
    // "<n>" sets no flag and merely disappears from the text. After it and "<gray>" are gone,
    // "<tab>" is tried before "<b>", so "<b><tab>Drama" keeps its "<tab>". A "<line>" at the front
    // sets the line flag and ends the reading, which leaves "<b>" in the text of "<line><b>".
    const struct
    {
        const char* input;
        bool gray, indent, bold, line;
        const char* text;
    } cases[] = {
        {"<tab><b>Drama", false, true, true, false, "Drama"},
        {"<b><tab>Drama", false, false, true, false, "<tab>Drama"},
        // "<n>" and "<gray>" go first, wherever they stand, so the prefixes behind them count.
        {"<gray><tab>Action", true, true, false, false, "Action"},
        {"<tab>Action<GRAY>", true, true, false, false, "Action"},
        {"<n><b>Neu", false, false, true, false, "Neu"},
        {"Neu<N>", false, false, false, false, "Neu"},
        {"<line>", false, false, false, true, ""},
        {"<line><b>", false, false, false, true, "<b>"},
        {"<TAB><B>x", false, true, true, false, "x"},
        {"Größe", false, false, false, false, "Größe"},
    };
    for (const auto& c : cases) {
        ComboItemMarkup m = ReadComboItemMarkup(c.input);
        EXPECT_EQ(m.gray, c.gray) << c.input;
        EXPECT_EQ(m.indent, c.indent) << c.input;
        EXPECT_EQ(m.bold, c.bold) << c.input;
        EXPECT_EQ(m.line, c.line) << c.input;
        EXPECT_EQ(m.text, c.text) << c.input;
    }
}

TEST(MarkupPrefix, ListRowKindFromTheFirstCell)
{
    // The tag counts only at the very start and only with its closing bracket, so "<groupx>" and
    // "<b><group>x" are normal rows. What follows "<line>" is still returned as text.
    const struct
    {
        const char* input;
        ListRowKind kind;
        const char* text;
    } cases[] = {
        {"<group>Drama", ListRowKind::Group, "Drama"},
        {"<GROUP>Drama", ListRowKind::Group, "Drama"},
        {"<subgroup>Teil 1", ListRowKind::SubGroup, "Teil 1"},
        {"<line>", ListRowKind::Line, ""},
        {"<line>egal", ListRowKind::Line, "egal"},
        {"Drama<group>", ListRowKind::Normal, "Drama<group>"},
        {"<b><group>x", ListRowKind::Normal, "<b><group>x"},
        {"<groupx>", ListRowKind::Normal, "<groupx>"},
    };
    for (const auto& c : cases) {
        ListRowMarkup m = ReadListRowMarkup(c.input);
        EXPECT_EQ(m.kind, c.kind) << c.input;
        EXPECT_EQ(m.text, c.text) << c.input;
    }
}

// Expected result of a list cell, shared by the tests of the two list readers, which return the
// same type.
struct CellCase
{
    const char* input;
    bool bold, indent;
    std::optional<Rgb> colour;
    // Optional, because 0 is a real result: " <proz>" without digits gives 0 percent, while a cell
    // without the tag gives no percentage.
    std::optional<int> icons, percent;
    const char* text;
};

// Runs the rows through the given reader and compares all six fields, so a row also states which
// markup must not be recognised.
void ExpectCells(ListCellMarkup (*read)(std::string_view), std::initializer_list<CellCase> cases)
{
    for (const auto& c : cases) {
        ListCellMarkup m = read(c.input);
        EXPECT_EQ(m.bold, c.bold) << c.input;
        EXPECT_EQ(m.indent, c.indent) << c.input;
        EXPECT_EQ(m.colour, c.colour) << c.input;
        EXPECT_EQ(m.icons, c.icons) << c.input;
        EXPECT_EQ(m.percent, c.percent) << c.input;
        EXPECT_EQ(m.text, c.text) << c.input;
    }
}

TEST(MarkupPrefix, ListCell)
{
    // Names the empty optional, so that it is clear in the rows which columns are the two numbers.
    const std::optional<int> none;
    // At most one colour is read, so "<green><red>x" keeps "<red>x". The number stays in the text
    // as well as in its field: "<icon>3" gives 3 and "3". Behind a colour the icon tag is no
    // longer recognised but the percentage is, as in "<red> <proz>-5". In "<b> <PROZ>45" the space
    // behind "<b>" serves as the leading space.
    ExpectCells(ReadListCellMarkup,
                {
                    {"Drama", false, false, {}, none, none, "Drama"},
                    {"<b><tab><green>x", true, true, ListColour::Green, none, none, "x"},
                    // "<b>" comes before "<tab>" and both before the colour.
                    {"<tab><b>x", false, true, {}, none, none, "<b>x"},
                    {"<red><b>x", false, false, ListColour::Red, none, none, "<b>x"},
                    {"<RED>x", false, false, ListColour::Red, none, none, "x"},
                    {"<gray>x", false, false, {}, none, none, "<gray>x"},
                    {"<green><red>x", false, false, ListColour::Green, none, none, "<red>x"},
                    {"<icon>3", false, false, {}, 3, none, "3"},
                    {"<green><icon>3", false, false, ListColour::Green, none, none, "<icon>3"},
                    // The percentage needs its leading space; negative values are valid.
                    {" <proz>-30", false, false, {}, none, -30, "-30"},
                    {" <proz>30", false, false, {}, none, 30, "30"},
                    {"<proz>30", false, false, {}, none, none, "<proz>30"},
                    {"<b> <PROZ>45", true, false, {}, none, 45, "45"},
                    {"<red> <proz>-5", false, false, ListColour::Red, none, -5, "-5"},
                    {" <proz>", false, false, {}, none, 0, ""},
                });
}

TEST(MarkupPrefix, List5Cell)
{
    const std::optional<int> none;
    // Differs from the other list reader in three ways: "<tab>" is tried before "<b>", "<gray>" is
    // a colour, and "<icon>" is ordinary text.
    ExpectCells(ReadList5CellMarkup,
                {
                    {"<tab><b><gray>x", true, true, List5Colour::Gray, none, none, "x"},
                    // "<tab>" comes before "<b>" here.
                    {"<b><tab>x", true, false, {}, none, none, "<tab>x"},
                    {"<red>x", false, false, List5Colour::Red, none, none, "x"},
                    {"<green>x", false, false, List5Colour::Green, none, none, "x"},
                    {"<red><b>x", false, false, List5Colour::Red, none, none, "<b>x"},
                    {"<gray><green>x", false, false, List5Colour::Gray, none, none, "<green>x"},
                    {" <proz>-30", false, false, {}, none, -30, "-30"},
                    {"<proz>30", false, false, {}, none, none, "<proz>30"},
                    {"<green> <proz>12", false, false, List5Colour::Green, none, 12, "12"},
                    {"<icon>3", false, false, {}, none, none, "<icon>3"},
                });
}

TEST(MarkupPrefix, ColourListSeparator)
{
    // The entry must consist of the tag and nothing else; one character before or after it makes
    // it a normal entry.
    const struct
    {
        const char* input;
        bool line;
    } cases[] = {
        {"<line>", true}, {"<LINE>", true}, {"<line>x", false}, {" <line>", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsColorListLine(c.input), c.line) << c.input;
}

TEST(MarkupPrefix, CardLine)
{
    // The icon list is looked for first, and only then is "<red>" removed, wherever it stands. In
    // "<red><icon>1</icon>" the list is not yet at the start when it is looked for, so it stays in
    // the text.
    const struct
    {
        const char* input;
        // Empty both for a line without a list and for "<icon></icon>"; the two differ in the
        // text, since an empty list is still removed.
        std::vector<int> icons;
        bool red;
        const char* text;
    } cases[] = {
        {"<icon>1,1,1</icon>", {1, 1, 1}, false, ""},
        {"<icon>5</icon> ab 16 Jahren", {5}, false, " ab 16 Jahren"},
        {"<icon>0</icon>", {0}, false, ""},
        {"<ICON>3</Icon>x", {3}, false, "x"},
        {"<icon>2</icon><red>Verliehen", {2}, true, "Verliehen"},
        {"Tel.<RED>: 123", {}, true, "Tel.: 123"},
        {"<icon></icon>x", {}, false, "x"},
        // Only a complete list at the start counts.
        {"x <icon>1</icon>", {}, false, "x <icon>1</icon>"},
        {"<icon>1,2 ab", {}, false, "<icon>1,2 ab"},
        {"<red><icon>1</icon>", {}, true, "<icon>1</icon>"},
    };
    for (const auto& c : cases) {
        CardLineMarkup m = ReadCardLineMarkup(c.input);
        EXPECT_EQ(m.icons, c.icons) << c.input;
        EXPECT_EQ(m.red, c.red) << c.input;
        EXPECT_EQ(m.text, c.text) << c.input;
    }
}

TEST(MarkupPrefix, PictureLabel)
{
    // The tag counts anywhere and in either case, so "16<R>+" becomes "16+". "<rr>" shows that the
    // complete tag with its bracket has to match.
    const struct
    {
        const char* input;
        bool right;
        const char* text;
    } cases[] = {
        {"<r>16+", true, "16+"},
        {"16<R>+", true, "16+"},
        {"16+", false, "16+"},
        {"<rr>", false, "<rr>"},
    };
    for (const auto& c : cases) {
        ImageLabelMarkup m = ReadImageLabelMarkup(c.input);
        EXPECT_EQ(m.right, c.right) << c.input;
        EXPECT_EQ(m.text, c.text) << c.input;
    }
}

// A text that the flow readers enlarge is left alone by a dialog label.
TEST(MarkupPrefix, BigTitleFlowVersusLabel)
{
    // front() needs at least one token, which this input gives: the tag comes first and the word
    // "Title" after it.
    EXPECT_EQ(TokenizeHtmlText("<BIG>Title").front().kind, HtmlTextTag::Big);
    EXPECT_EQ(TokenizeCaption("<BIG>Title").front().kind, CaptionTag::Big);
    EXPECT_FALSE(ReadLabelMarkup("<BIG>Title").big);
}

// --- Plain text -------------------------------------------------------------

TEST(MarkupPlainText, ListCell)
{
    // One tag of each group is removed from the front, in the order "<b>", "<tab>", "<icon>",
    // colour, group. That is why "<b><tab><icon><green><group>x" shrinks to "x", but "<tab><b>x"
    // keeps "<b>x" and a second colour stays. "<gray>" is removed here although ReadListCellMarkup
    // leaves it in the text. A cell that starts with "<line>" gives an empty string, whatever
    // follows.
    const struct
    {
        const char* input;
        const char* plain;
    } cases[] = {
        {"Drama", "Drama"},
        {"<b><tab><icon><green><group>x", "x"},
        {"<B>Fett", "Fett"},
        {"<tab><b>x", "<b>x"},
        {"<red><green>x", "<green>x"},
        {"<green><red>x", "<red>x"},
        {"<gray>x", "x"},
        {"<group>Drama", "Drama"},
        {"<subgroup>Teil", "Teil"},
        {"<group><subgroup>x", "<subgroup>x"},
        {"<icon>3", "3"},
        {"<line>", ""},
        {"<LINE>abc", ""},
        {"<proz>30", ""},
        {" <proz>-30", " <proz>-30"}, // only a cell that starts with "<proz>" is empty
        {"Größe<b>", "Größe<b>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainTextListCell(c.input), c.plain) << c.input;
}

TEST(MarkupPlainText, List5CellReadsTabBeforeBold)
{
    // A tag is removed once, so "<tab><tab>x" keeps the second one. "<line>" empties the cell only
    // when it stands at the very start; behind "<tab>" it is left as text.
    const struct
    {
        const char* input;
        const char* plain;
    } cases[] = {
        {"<tab><b>Drama", "Drama"},
        {"<b><tab>Drama", "<tab>Drama"},
        {"<tab><b><red><group>x", "x"},
        {"<TAB><B><red>x", "x"},
        {"<tab><gray>x", "x"},
        {"<tab><tab>x", "<tab>x"},
        {"<tab><line>", "<line>"},
        {"<line>", ""},
        {"Drama", "Drama"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainTextList5Cell(c.input), c.plain) << c.input;
}

// --- Random tag soup ------------------------------------------------------------

// Thousands of random texts through the three tokenizers: every token makes progress,
// the html view's tokens give back the text, tag kinds are valid and numbers capped.
TEST(MarkupRandom, TokenizersOnTagSoup)
{
    // With a fixed seed std::mt19937 gives the same sequence on each run, so a failing round can
    // be repeated.
    std::mt19937 random(20261215);
    for (int round = 0; round < 3000; ++round) {
        // The remainder lies between 0 and 119, so the second argument runs from 1 to 120; a
        // random value of 240 gives 1.
        const std::string text = MarkupSoup(random, 1 + int(random() % 120));
        // Adds the random text to the message of a failure in this round, since the assertions
        // below do not stream it themselves.
        SCOPED_TRACE(text);

        std::string joined;
        // The tokenizer returns its vector by value, and the range-based for keeps that temporary
        // alive until the loop ends.
        for (const MarkupToken& t : TokenizeHtmlView(text)) {
            ASSERT_FALSE(t.text.empty());
            // Word is the lower bound in the html view, where 0 is already "<br>"; the other
            // readers below start at 0.
            ASSERT_GE(t.kind, HtmlViewTag::Word);
            ASSERT_LT(t.kind, int(kHtmlViewTags.size()));
            // Compared without the sign, because Img and Bmp arguments may be negative and are
            // capped on both sides.
            ASSERT_LE(std::abs(t.argument), kMaxMarkupNumber);
            joined += t.text;
        }
        ASSERT_EQ(joined, text);

        // Converting both tables to TagTable gives the braced list a single element type, so one
        // loop can serve the two controls that share NextToken1.
        for (const TagTable table : {TagTable(kHtmlTextTags), TagTable(kHelpTags)}) {
            std::string_view rest = text;
            MarkupToken t;
            // The size is noted before each call: first in the initialiser, later in the step
            // expression, which runs ahead of the condition.
            for (size_t before = rest.size(); NextToken1(rest, table, t); before = rest.size()) {
                // Each token must use up at least one character. If a call took nothing, the loop
                // would never end, so the assertion leaves the test at once.
                ASSERT_LT(rest.size(), before);
                ASSERT_GE(t.kind, 0);
                ASSERT_LT(t.kind, int(table.size()));
            }
        }

        const std::vector<MarkupToken> captions = TokenizeCaption(text);
        // Each caption token stands for at least one input character, so there can be no more
        // tokens than characters: "<" alone gives one error word. The texts cannot be joined and
        // compared as above, because error words replace the original characters.
        ASSERT_LE(captions.size(), text.size());
        for (const MarkupToken& t : captions) {
            ASSERT_GE(t.kind, 0);
            // A kind must lie inside the caption's own tag table.
            ASSERT_LT(t.kind, int(kCaptionTags.size()));
        }
    }
}

} // namespace
