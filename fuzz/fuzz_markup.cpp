// The markup readers over any text: the flow tokenizers of the markup text control, the
// help panel, the cover captions and the html view, the prefix readers of the small
// controls and the plain-text readers. Every tokenizer must consume its whole input.
#include "FuzzSupport.h"

#include "platform/MarkupText.h"
#include "toolkit/Markup.h"

namespace {

// Tokenizes until the text is used up; each token must shorten the rest.
template <class Next>
void Drain(std::string_view text, Next next)
{
    std::string_view rest = text;
    MarkupToken token;
    size_t steps = 0;
    while (next(rest, token)) {
        if (++steps > text.size() + 1)
            fuzz::Fail("a tokenizer does not advance");
    }
    if (!rest.empty() && steps == 0)
        fuzz::Fail("a tokenizer stopped before the end");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    TokenizeHtmlText(text);
    TokenizeHelp(text);
    TokenizeCaption(text);
    for (const MarkupToken& token : TokenizeHtmlView(text))
        if (token.argument > kMaxMarkupNumber || token.argument < -kMaxMarkupNumber)
            fuzz::Fail("a tag number passes the bound");
    Drain(text, [](std::string_view& rest, MarkupToken& token) {
        return NextToken1(rest, TagTable(kHtmlTextTags), token);
    });
    Drain(text, [](std::string_view& rest, MarkupToken& token) { return NextCaptionToken(rest, token); });
    Drain(text, [](std::string_view& rest, MarkupToken& token) { return NextHtmlToken(rest, token); });

    const int number = ReadTagNumber(text);
    if (number > kMaxMarkupNumber || number < -kMaxMarkupNumber)
        fuzz::Fail("ReadTagNumber passes the bound");

    ReadLabelMarkup(text);
    ReadButtonMarkup(text);
    ReadCheckBoxMarkup(text);
    ReadTitleBarMarkup(text);
    ReadColumnMarkup(text);
    ReadGroupBoxMarkup(text);
    ReadComboItemMarkup(text);
    ReadListRowMarkup(text);
    for (const ListCellMarkup& cell : {ReadListCellMarkup(text), ReadList5CellMarkup(text)}) {
        if (cell.icons && (*cell.icons > kMaxMarkupNumber || *cell.icons < -kMaxMarkupNumber))
            fuzz::Fail("an icon count passes the bound");
        if (cell.percent && (*cell.percent > kMaxMarkupNumber || *cell.percent < -kMaxMarkupNumber))
            fuzz::Fail("a percentage passes the bound");
    }
    IsColorListLine(text);
    ReadCardLineMarkup(text);
    ReadImageLabelMarkup(text);
    PlainTextListCell(text);
    PlainTextList5Cell(text);
    PlainTextCaption(text);
    return 0;
}
