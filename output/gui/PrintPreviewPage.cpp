/*
 * Shows the shared portrait or landscape document, one page at a time, and runs the commands on
 * it. OnInitDialog swaps template controls for the two previews and the spin buttons, then
 * attaches the documents, which a print command has filled beforehand. Which layout shows and
 * whether it is zoomed is kept in ThePreviewState, so it outlives the page object. Paging by Step
 * or by the spin buttons changes the shown preview first and then calls UpdatePageDisplay, which
 * reads the page back from it.
 */
#include "output/gui/PrintPreviewPage.h"

#include "output/gui/ManualPage.h"
#include "output/gui/PagePreview.h"
#include "output/gui/PrintOutput.h"
#include "output/PageDocument.h"
#include "shell/Commands.h"
#include "shell/Pages.h"
#include "shell/ViewState.h"
#include "texts/Texts.h"
#include "toolkit/SpinButtons.h"

namespace {

constexpr int kTextPageOf = 29000;
constexpr Colour kPageFrame = 0xA0A0A0;

} // namespace

PrintPreviewPage::PrintPreviewPage(QWidget* parent)
    : MainPage(kTemplate, kMenu, DescribePage(kPagePrintPreview).toolbar, parent)
{
}

void PrintPreviewPage::OnInitDialog()
{
    // Puts a new control in the place of the template's one. The old control is deleted before its
    // id is given away, so a lookup by id cannot meet both. If the template has none, the new
    // control still gets the id.
    auto replace = [this](int id, QWidget* control) {
        if (QWidget* old = Item(id)) {
            control->setGeometry(old->geometry());
            delete old;
        }
        SetControlId(control, id);
    };
    m_portrait = new PagePreview(this);
    replace(kPortraitPreview, m_portrait);
    m_landscape = new PagePreview(this);
    replace(kLandscapePreview, m_landscape);
    m_spin = new SpinButtons(this);
    replace(kSpin, m_spin);
    // Called after the replacements, so the base class meets the final controls.
    MainPage::OnInitDialog();

    for (PageDocument* document : {&ThePortraitDocument(), &TheLandscapeDocument()}) {
        document->frameColour = kPageFrame;
        document->fitTexts = true;
        // PrintDocument reads this flag later to decide whether a page range is offered.
        document->severalPages = document->PageCount() > 1;
    }
    m_portrait->SetDocument(&ThePortraitDocument());
    m_landscape->SetDocument(&TheLandscapeDocument());
    ShowPreview();
}

PagePreview* PrintPreviewPage::Shown() const
{
    return ThePreviewState().showLandscape ? m_landscape : m_portrait;
}

// Brings both previews in line with the state and goes back to the first page. Zoom applies to the
// portrait preview alone.
void PrintPreviewPage::ShowPreview()
{
    const PreviewState& state = ThePreviewState();
    m_portrait->setVisible(!state.showLandscape);
    m_landscape->setVisible(state.showLandscape);
    m_portrait->SetZoom(state.zoom && !state.showLandscape);
    Shown()->SetPage(0);
    UpdatePageDisplay();
}

std::string PrintPreviewPage::PageDisplayText() const
{
    const PagePreview* shown = Shown();
    // Pages count from 0 inside and from 1 for the user. The total is at least 1, even for an
    // empty document.
    return FormatText(kTextPageOf, shown->CurrentPage() + 1, std::max(1, shown->PageCount()));
}

void PrintPreviewPage::UpdatePageDisplay()
{
    SetItemText(kPageDisplay, "<big><b>" + PageDisplayText());
    const int pages = Shown()->PageCount();
    // The spin buttons work with page indexes: three pages give the range 0 to 2.
    m_spin->SetRange(0, std::max(0, pages - 1));
    m_spin->SetPos(Shown()->CurrentPage());
    m_spin->setEnabled(pages > 1);
}

void PrintPreviewPage::Step(int delta)
{
    Shown()->SetPage(Shown()->CurrentPage() + delta);
    UpdatePageDisplay();
}

std::optional<bool> PrintPreviewPage::CommandEnabled(int command) const
{
    switch (command) {
    case cmd::kPreviewPrint:
    case cmd::kPdfSave:
    case cmd::kPdfMail:
        // The built-in writer turns rotated text too, so both layouts can be exported.
        return true;
    case cmd::kZoom:
        return !ThePreviewState().showLandscape;
    case cmd::kLandscape:
        // OnCommand makes the same test again, so the command does nothing on an empty landscape
        // document even if it arrives.
        return !TheLandscapeDocument().objects.empty();
    default:
        return std::nullopt;
    }
}

std::optional<bool> PrintPreviewPage::CommandChecked(int command) const
{
    if (command == cmd::kZoom)
        return ThePreviewState().zoom && !ThePreviewState().showLandscape;
    if (command == cmd::kLandscape)
        return ThePreviewState().showLandscape;
    // No value means that this page has no say about the command.
    return std::nullopt;
}

bool PrintPreviewPage::OnCommand(int id, unsigned code, QWidget* control)
{
    PreviewState& state = ThePreviewState();
    // Printing, saving and mailing act on the layout that is shown.
    PageDocument& shown = state.showLandscape ? TheLandscapeDocument() : ThePortraitDocument();
    switch (id) {
    case cmd::kPreviewPrint:
        PrintDocument(this, shown, state.showLandscape);
        return true;
    case cmd::kPdfSave:
        SavePdf(this, PdfFileName(), shown, state.showLandscape, true);
        return true;
    case cmd::kPdfMail:
        MailPdf(this, shown, state.showLandscape);
        return true;
    case cmd::kZoom:
        if (!state.showLandscape) {
            state.zoom = !state.zoom;
            m_portrait->SetZoom(state.zoom);
        }
        return true;
    case cmd::kLandscape:
        if (TheLandscapeDocument().objects.empty())
            return true;
        state.showLandscape = !state.showLandscape;
        // Zoom is dropped here, so the portrait page is unzoomed when the user switches back.
        if (state.showLandscape)
            state.zoom = false;
        ShowPreview();
        return true;
    default:
        return MainPage::OnCommand(id, code, control);
    }
}

bool PrintPreviewPage::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // lParam names the sender, and the high word of wParam holds the new position, which serves
    // directly as the page index.
    if (message == SpinButtons::kMsgScroll && reinterpret_cast<QWidget*>(lParam) == m_spin) {
        Shown()->SetPage(static_cast<int>(HiWord(wParam)));
        UpdatePageDisplay();
        result = 0;
        return true;
    }
    return MainPage::OnMessage(message, wParam, lParam, result);
}

void RegisterOutputPages()
{
    // The page is made anew at each call of this function, without a parent.
    RegisterPage(kPagePrintPreview, [](int) -> MainPage* { return new PrintPreviewPage(); });
    RegisterManualPage();
}
