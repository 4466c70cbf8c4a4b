/*
 * Hands messages for the user to one process-wide sink, or answers them itself while none is set.
 * ShowMessage asks the sink kept by Sink(); without one it prints the text as reduced by
 * MarkupToPlainLine and takes its result from DefaultAnswer, so callers get a button in both
 * cases. SystemErrorText is independent of this path and only reads errno.
 */
#include "platform/Messages.h"

#include "platform/MarkupText.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string_view>

namespace {

// A function-local static is built on first use, so a sink can be installed even while other
// static objects are still being constructed.
MessageSink& Sink()
{
    static MessageSink sink;
    return sink;
}

// Bits 0-3 select the buttons, bits 8-11 the default one counted from 0: MB_YESNO | MB_DEFBUTTON2
// is 0x104, so buttons is 4, def is 1 and the answer is IDNO.
int DefaultAnswer(unsigned style)
{
    const unsigned buttons = style & 0xF;
    const unsigned def = (style >> 8) & 0xF;
    switch (buttons) {
    case MB_OKCANCEL:
        return def == 1 ? IDCANCEL : IDOK;
    case MB_YESNO:
        return def == 1 ? IDNO : IDYES;
    case MB_YESNOCANCEL:
        return def == 1 ? IDNO : def == 2 ? IDCANCEL : IDYES;
    default:
        return IDOK;
    }
}

} // namespace

void SetMessageSink(MessageSink sink)
{
    Sink() = std::move(sink);
}

MessageSink GetMessageSink()
{
    return Sink();
}

int ShowMessage(const std::string& markup, unsigned style)
{
    if (Sink())
        return Sink()(markup, style);
    std::cerr << MarkupToPlainLine(markup) << std::endl;
    return DefaultAnswer(style);
}

std::string MarkupToPlainLine(const std::string& markup)
{
    std::string out;
    // Starting as true drops leading white space; false implies that out is not empty, which
    // out.back() below relies on.
    bool lastSpace = true;
    auto addSpace = [&] {
        if (!lastSpace) {
            out += ' ';
            lastSpace = true;
        }
    };
    for (size_t i = 0; i < markup.size(); ++i) {
        const char c = markup[i];
        if (c == '<') {
            const size_t end = markup.find('>', i);
            if (end != std::string::npos) {
                const std::string tag = markup.substr(i + 1, end - i - 1);
                // A heading ends with a colon, so that it does not run into the text after
                // it; a line break separates words; other tags only change the look.
                const bool heading = tag == "/h1" || tag == "/h2" || tag == "/h3";
                // "<h1>Error</h1>Disk full" becomes "Error: Disk full", while a heading "Done!"
                // keeps its own mark.
                if (heading && !lastSpace && std::string_view(".:!?").find(out.back()) == std::string_view::npos)
                    out += ':';
                if (heading || tag == "br" || tag == "/p")
                    addSpace();
                i = end;
                continue;
            }
        }
        // A "<" without a later ">" also gets here and is kept as text.
        if (c == '\r' || c == '\n' || c == '\t' || c == ' ') {
            addSpace();
            continue;
        }
        out += c;
        lastSpace = false;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    // Unescaping comes last, or a restored "<" would be taken for the start of a tag.
    return UnescapeMarkup(out);
}

std::string SystemErrorText()
{
    const int err = errno;
    if (err == 0)
        return {};
    return std::strerror(err);
}
