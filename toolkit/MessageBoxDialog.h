#pragma once

#include "platform/Messages.h"
#include "toolkit/TemplateDialog.h"

#include <functional>
#include <optional>
#include <string>

// The toolkit's message box: a markup text with an icon and one to three buttons.
class MessageBoxDialog : public TemplateDialog
{
public:
    static constexpr int kTemplate = 24590;
    static constexpr int kView = 49158;
    static constexpr int kButton1 = 49159;
    static constexpr int kButton2 = 49160;
    static constexpr int kButton3 = 3;

    MessageBoxDialog(const std::string& text, unsigned style, QWidget* parent = nullptr);

    // The text as the message box shows it ("<strong>" heading rule applied).
    static std::string NormaliseText(const std::string& text);
    // The html view's text: icon, tab stop, every line indented past the icon.
    static std::string ViewText(const std::string& text, unsigned style);
    // Height added to the box for a content of the given height in a view of the given height.
    static int Growth(int contentHeight, int viewHeight);

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;
    void OnCancel() override { EndDialog(IDCANCEL); }
    void showEvent(QShowEvent* event) override;

private:
    std::string m_text;
    unsigned m_style;
    int m_results[3] = {0, 0, 0};
};

// Shows a markup message; the result is IDOK, IDCANCEL, IDYES or IDNO.
int UniMessageBox(const std::string& text, unsigned style);
// Shows the interface text with that number.
int UniMessageBoxId(int textNumber, unsigned style);

// Shows text 29022 for the path with the system's error text (or the given one).
void ShowFileError(const std::string& path);
void ShowFileError(const std::string& path, const std::string& errorText);

// Makes every message of the program (ShowMessage, the file error among them) go
// through the message box.
void InstallMessageBox();

// Tests answer message boxes through this hook instead of a window: it receives the
// text and style and returns the answer, or nothing to show the box after all.
using MessageBoxHook = std::function<std::optional<int>(const std::string& text, unsigned style)>;
void SetMessageBoxHook(MessageBoxHook hook);
