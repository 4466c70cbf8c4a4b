/*
 * Runs a main window that shows one page at a time and routes commands to it. A command sent to
 * the frame goes to the page shown first and reaches OnCommand only when the page leaves it
 * unhandled; commands that name a page end in ShowPage, which builds a new page object and hands
 * it to the child frame. The current page, the back history and the film list mode sit in the
 * shared view state, which navigation, command enabling and the setting stored on closing read.
 */
#include "shell/MainFrame.h"

#include "catalogue/Stammdaten.h"
#include "platform/gui/StandardControls.h"
#include "shell/Pages.h"
#include "shell/ViewState.h"
#include "texts/Texts.h"
#include "toolkit/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {

constexpr int kCmdBack = 53262;
constexpr int kCmdExit = 53256;
constexpr int kCmdRefresh = 53260;
constexpr int kCmdAbout = 57664;
constexpr int kCmdOutput = 32887;
constexpr int kCmdColours = 32892;

// Main-window commands that show a page.
int PageOfCommand(int command)
{
    switch (command) {
    case 32776:
        return kPageGallery;
    case 32793:
        return kPageFilmList;
    case 32852:
        // This command has no fixed page: it leads to the film view, list or gallery, that
        // ShowPage noted last.
        return TheViewState().filmListMode ? kPageFilmList : kPageGallery;
    case 32822:
        return kPageDetails;
    case 32813:
        return kPageStatistics;
    case 32857:
        return kPagePersons;
    case 32780:
        return kPageOptions;
    case 32782:
        return kPageManual;
    default:
        return -1;
    }
}

} // namespace

// A stored value outside 0 to kPageCount - 1, such as -1, gives the manual page.
int StartPage(int lastChild)
{
    return lastChild >= 0 && lastChild < kPageCount ? lastChild : kPageManual;
}

// Pages not listed below are stored as the gallery: closing on the details page, for example,
// gives kPageGallery.
int LastChildFor(int page)
{
    switch (page) {
    case kPageOptions:
    case kPageFilmList:
    case kPageGallery:
    case kPageStatistics:
    case kPagePersons:
        return page;
    default:
        return kPageGallery;
    }
}

CMainChildFrame::CMainChildFrame(QWidget* parent) : QWidget(parent) {}

// Takes ownership of the page even on failure: a page that cannot be created is deleted here and
// the old one stays in place. Null closes the current page and leaves the frame empty.
bool CMainChildFrame::SetPage(CMainChildDlg* page, const std::string& title)
{
    if (page && !page->Create(this, true)) {
        delete page;
        return false;
    }
    if (m_page) {
        // The old page gets its closing call only once the new one exists, and while it is still a
        // whole object.
        m_page->OnClosePage();
        delete m_page;
    }
    m_page = page;
    if (page) {
        // resizeEvent fits the page only when the frame changes size, so a new page has to be
        // fitted here.
        page->setGeometry(rect());
        page->show();
    }
    setWindowTitle(QString::fromStdString(title));
    return true;
}

void CMainChildFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_page)
        m_page->setGeometry(rect());
}

CMainFrame::CMainFrame() : m_idle(new QTimer(this))
{
    m_central = new QWidget(this);
    auto* layout = new QHBoxLayout(m_central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_host = new CMainChildFrame(m_central);
    // The host alone is added with a stretch factor, so it takes the width that a side panel
    // inserted at index 0 leaves over.
    layout->addWidget(m_host, 1);
    setCentralWidget(m_central);
    statusBar();
    setWindowTitle(QString::fromStdString(LoadText(128)));
    // Idle time refreshes the enabled state of menu items and toolbar buttons.
    connect(m_idle, &QTimer::timeout, this, [this] { UpdateCommandStates(); });
    m_idle->start(250);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::SetSidePanel(QWidget* panel)
{
    m_sidePanel = panel;
    panel->setParent(m_central);
    static_cast<QHBoxLayout*>(m_central->layout())->insertWidget(0, panel);
}

bool CMainFrame::ShowPage(int index, bool noHistory)
{
    ViewState& state = TheViewState();
    if (index < 0 || index >= kPageCount)
        return false;
    // Showing the current page again adds no entry. GoBack passes noHistory, otherwise the page
    // being left would be recorded and the next step back would return to it.
    if (index != state.currentPage && !noHistory)
        state.pageHistory.push_back(state.currentPage);
    if (sidePanelRefresh)
        sidePanelRefresh();
    // Other pages leave the mode as it is, so the film view last used is still known while, say,
    // the statistics are shown.
    if (index == kPageFilmList)
        state.filmListMode = true;
    else if (index == kPageGallery)
        state.filmListMode = false;
    CMainChildDlg* page = CreatePageObject(index);
    if (!page || !m_host->SetPage(page, std::string()))
        return false;
    InstallMenuAndToolbar(page);
    state.currentPage = index;
    setWindowTitle(QString::fromStdString(LoadText(128)));
    UpdateCommandStates();
    return true;
}

void CMainFrame::GoBack()
{
    ViewState& state = TheViewState();
    if (state.pageHistory.empty())
        return;
    const int index = state.pageHistory.back();
    state.pageHistory.pop_back();
    ShowPage(index, true);
}

void CMainFrame::InstallMenuAndToolbar(CMainChildDlg*)
{
    menuBar()->clear();
    if (m_toolbar) {
        removeToolBar(m_toolbar);
        delete m_toolbar;
        m_toolbar = nullptr;
    }
}

bool CMainFrame::CommandEnabled(int command) const
{
    // The page has no say over the back and output commands. For the others its answer counts, and
    // the frame's own list below applies only when it gives none.
    if (command == kCmdBack)
        return !TheViewState().pageHistory.empty();
    if (command == kCmdOutput)
        return true;
    if (CMainChildDlg* page = Page()) {
        if (const std::optional<bool> enabled = page->CommandEnabled(command))
            return *enabled;
    }
    return PageOfCommand(command) >= 0 || command == kCmdExit || command == kCmdRefresh || command == kCmdAbout ||
           command == kCmdColours;
}

void CMainFrame::RunCommand(int command)
{
    if (!CommandEnabled(command))
        return;
    // Going through the message instead of calling OnCommand directly lets the page take the
    // command first.
    SendMessage(this, WM_COMMAND, MakeWParam(static_cast<unsigned>(command), 0), 0);
}

bool CMainFrame::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message != WM_COMMAND)
        return false;
    const int command = static_cast<int>(LoWord(wParam));
    // The page shown gets every command first.
    if (CMainChildDlg* page = Page()) {
        if (SendMessage(page, WM_COMMAND, wParam, lParam)) {
            result = 1;
            return true;
        }
    }
    result = OnCommand(command) ? 1 : 0;
    return true;
}

bool CMainFrame::OnCommand(int command)
{
    const int page = PageOfCommand(command);
    if (page >= 0)
        return ShowPage(page);
    switch (command) {
    case kCmdBack:
        GoBack();
        return true;
    case kCmdRefresh:
        // The index equals the current page, so the page is built anew without a history entry.
        ShowPage(TheViewState().currentPage);
        setWindowTitle(QString::fromStdString(LoadText(128)));
        return true;
    case kCmdExit:
        close();
        return true;
    case kCmdAbout:
        UniMessageBox(FormatPrintf("<strong>%s</strong><br>Version %s.%s", {LoadText(128), LoadText(100), LoadText(101)}),
                      0x40);
        return true;
    case kCmdColours: {
        CStammdaten settings;
        settings.WriteFarbeFragen(0);
        return true;
    }
    default:
        return false;
    }
}

void CMainFrame::UpdateCommandStates()
{
    for (QAction* action : findChildren<QAction*>()) {
        // An action without a number in its data gives 0 and keeps its enabled state.
        const int command = action->data().toInt();
        if (command > 0)
            action->setEnabled(CommandEnabled(command));
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    CStammdaten settings;
    settings.WriteLastChild(LastChildFor(TheViewState().currentPage));
    // Passing null runs the page's OnClosePage and deletes it before the close is accepted.
    m_host->SetPage(nullptr, std::string());
    event->accept();
}
