#pragma once

#include <functional>
#include <string>

// Message-box style bits and results, with the values the program's dialogs use.
enum MessageStyle : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};
enum MessageResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Why something failed, for both kinds of caller: one plain line in English for
// flimo3-tool, and the message the window shows (markup in the interface language)
// with its icon. Domain code fills it; only the window layer shows it.
struct Failure
{
    std::string line;
    std::string message;
    unsigned icon = MB_ICONEXCLAMATION;
};

// Where messages for the user go. The window toolkit installs the markup message box;
// until then (and in headless tools) a message is printed as one line on stderr and
// answered with the default button.
using MessageSink = std::function<int(const std::string& markup, unsigned style)>;

void SetMessageSink(MessageSink sink);
// The sink installed now (empty when none), so that it can be put back after a change.
MessageSink GetMessageSink();
int ShowMessage(const std::string& markup, unsigned style);

// Markup reduced to one line of plain text: tags dropped, line breaks become spaces.
std::string MarkupToPlainLine(const std::string& markup);

// The system's text for the last error (errno), empty when there is none.
std::string SystemErrorText();
