/*
 * Turns a markup text and a style number into a modal box with an icon and up to three buttons,
 * and returns the id of the button that ended it. UniMessageBox offers the message to a
 * replaceable hook first and builds a window only when that gives no answer. During set-up the
 * style is decoded into m_results, where zero marks an unused button; visibility, default choice
 * and click handling all read that array. The box then grows to suit the text laid out in its
 * view.
 */
#include "toolkit/MessageBoxDialog.h"

#include <QAccessible>

#include "platform/StringUtil.h"
#include "platform/gui/StandardControls.h"
#include "texts/Texts.h"
#include "toolkit/ControlParts.h"
#include "toolkit/Markup.h"
#include "toolkit/MarkupView.h"

#include <QApplication>
#include <QPushButton>

namespace {

// A function-local static exists from its first use, so a hook can be set even during static
// initialisation.
MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}

} // namespace

MessageBoxDialog::MessageBoxDialog(const std::string& text, unsigned style, QWidget* parent)
    : TemplateDialog(kTemplate, parent), m_text(text), m_style(style)
{
}

// Splits at the line breaks and turns bold into a heading in the first line only; bold in later
// lines stays as it is. A text without a line break, or without bold in its first line, comes back
// unchanged.
std::string MessageBoxDialog::NormaliseText(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t pos; (pos = text.find("<br>", start)) != std::string::npos; start = pos + 4)
        parts.push_back(text.substr(start, pos - start));
    parts.push_back(text.substr(start));
    if (parts.size() < 2 || parts[0].find("<strong>") == std::string::npos)
        return text;
    ReplaceAll(parts[0], "<strong>", "<h1>");
    // The added break comes on top of the one put back when joining, which leaves an empty line
    // between heading and body.
    ReplaceAll(parts[0], "</strong>", "</h1><br>");
    std::string joined = parts[0];
    for (size_t i = 1; i < parts.size(); ++i)
        joined += "<br>" + parts[i];
    return joined;
}

std::string MessageBoxDialog::ViewText(const std::string& text, unsigned style)
{
    const unsigned icon = style & 0xF0;
    // Any icon value other than these three, including none at all, selects image 3.
    const int image = icon == 0x40 ? 0 : icon == 0x20 ? 1 : icon == 0x10 ? 2 : 3;
    std::string body = text;
    // Only lines after a break get their tab stop here; the first gets its own from the format
    // below.
    ReplaceAll(body, "<br>", "<br><tab45>");
    return FormatPrintf("<img%d><tab45>%s", {image, body}) + "<br>";
}

// Content counts as at least 40 high. In a view 60 high, content of 150 adds 90, while content of
// 300 would need 240 and so gets the fixed 300.
int MessageBoxDialog::Growth(int contentHeight, int viewHeight)
{
    const int content = std::max(contentHeight, 40);
    if (content <= viewHeight)
        return 0;
    const int growth = content - viewHeight;
    return growth > 200 ? 300 : growth;
}

void MessageBoxDialog::showEvent(QShowEvent* event)
{
    TemplateDialog::showEvent(event);
    // Screen readers read a message box out as it appears.
    QAccessibleEvent alert(this, QAccessible::Alert);
    Announce(alert);
}

void MessageBoxDialog::OnInitDialog()
{
    setAccessibleDescription(QString::fromStdString(PlainHtmlViewText(NormaliseText(m_text))));
    const unsigned buttons = m_style & 0xF;
    switch (buttons) {
    case MB_OKCANCEL:
        m_results[0] = IDOK;
        m_results[1] = IDCANCEL;
        break;
    case MB_YESNO:
    case MB_YESNOCANCEL:
        m_results[0] = IDYES;
        m_results[1] = IDNO;
        // The third button takes part only here; otherwise its result stays zero and it is hidden.
        if (buttons == MB_YESNOCANCEL)
            m_results[2] = IDCANCEL;
        SetItemText(kButton1, LoadText(29027));
        SetItemText(kButton2, LoadText(29028));
        break;
    default:
        m_results[0] = IDOK;
        break;
    }

    // Visible buttons stand 10 px apart, the last one 10 px from the right edge.
    const int ids[3] = {kButton1, kButton2, kButton3};
    std::vector<QWidget*> shown;
    for (int k = 0; k < 3; ++k) {
        QWidget* b = Item(ids[k]);
        if (!b)
            continue;
        b->setVisible(m_results[k] != 0);
        if (m_results[k] != 0)
            shown.push_back(b);
    }
    int right = width() - 10;
    // Works from right to left: in a box 400 wide with buttons 80 wide, the last stands at x 310
    // and the one before it at 220.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        QWidget* b = *it;
        b->move(right - b->width(), b->y());
        right = b->x() - 10;
    }

    auto* view = dynamic_cast<MarkupView*>(Item(kView));
    if (view) {
        view->LoadMessageIcons();
        // The text must be in the view before ContentHeight, which measures whatever the view
        // currently holds.
        SetWindowText(view, ViewText(NormaliseText(m_text), m_style));
        const int growth = Growth(view->ContentHeight(), view->height());
        if (growth > 0) {
            setFixedSize(width(), height() + growth);
            view->resize(view->width(), view->height() + growth);
            for (QWidget* b : shown)
                b->move(b->x(), b->y() + growth);
            ShiftBottomArea(growth);
        }
    }

    const unsigned def = m_style & 0xF00;
    // A default that points to an unused button falls back to the first one.
    const int defaultId = def == 0x100 && m_results[1] ? kButton2 : def == 0x200 && m_results[2] ? kButton3 : kButton1;
    for (int k = 0; k < 3; ++k) {
        if (auto* b = qobject_cast<QPushButton*>(Item(ids[k]))) {
            b->setDefault(ids[k] == defaultId);
            b->setAutoDefault(true);
        }
    }
    if (QWidget* b = Item(defaultId))
        b->setFocus();
}

bool MessageBoxDialog::OnCommand(int id, unsigned code, QWidget* control)
{
    if (code == BN_CLICKED) {
        const int ids[3] = {kButton1, kButton2, kButton3};
        for (int k = 0; k < 3; ++k) {
            // The zero check keeps an unused button from ending the box with a result of 0.
            if (id == ids[k] && m_results[k] != 0) {
                EndDialog(m_results[k]);
                return true;
            }
        }
        if (id == kView)
            return true;
    }
    return TemplateDialog::OnCommand(id, code, control);
}

int UniMessageBox(const std::string& text, unsigned style)
{
    if (Hook()) {
        if (const std::optional<int> answer = Hook()(text, style))
            return *answer;
    }
    MessageBoxDialog box(text, style, QApplication::activeWindow());
    // A box that cannot be created counts as cancelled, so callers need no separate error case.
    if (!box.Create(QApplication::activeWindow()))
        return IDCANCEL;
    return box.exec();
}

int UniMessageBoxId(int textNumber, unsigned style)
{
    return UniMessageBox(LoadText(textNumber), style);
}

void ShowFileError(const std::string& path)
{
    ShowMessage(FileErrorText(path), MB_ICONEXCLAMATION);
}

void ShowFileError(const std::string& path, const std::string& errorText)
{
    ShowMessage(FileErrorText(path, errorText), MB_ICONEXCLAMATION);
}

void InstallMessageBox()
{
    SetMessageSink([](const std::string& markup, unsigned style) { return UniMessageBox(markup, style); });
}

void SetMessageBoxHook(MessageBoxHook hook)
{
    // An empty hook brings the real window back.
    Hook() = std::move(hook);
}
