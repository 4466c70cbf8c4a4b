/*
 * Runs the main window: it swaps pages, routes commands and keeps what is shown in step with the
 * store file. A command passes the read-only check, then the page shown, then OnCommand, which
 * changes page, calls a hook for a dialog or acts on the window itself. ShowPage rebuilds the menu
 * and toolbar with each page, and one timer keeps the enabled states current while another looks
 * for changes to the store. Page index, history and film mode live in the shared view state, while
 * the dialog hooks are static and may be unset.
 */
#include "shell/MainWindow.h"

#include "catalogue/MasterDataList.h"
#include "catalogue/PersonList.h"
#include "catalogue/Folders.h"
#include "catalogue/Settings.h"
#include "platform/gui/StandardControls.h"
#include "platform/Version.h"
#include "shell/ColourSets.h"
#include "shell/Commands.h"
#include "shell/MainPage.h"
#include "shell/MenuBuilder.h"
#include "shell/Pages.h"
#include "shell/Shortcuts.h"
#include "shell/SidePanel.h"
#include "shell/Toolbar.h"
#include "shell/ViewState.h"
#include "store/BlockStore.h"
#include "shell/WindowTitle.h"
#include "texts/TextNumbers.h"
#include "texts/Texts.h"
#include "toolkit/CommandAction.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/OwnerDrawnList.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

std::function<int(QWidget*)> MainWindow::colourDialog;
std::function<void(QWidget*)> MainWindow::viewOptions;

namespace {

using namespace cmd;

// The window title of a catalogue that can only be read.
constexpr int kTextReadOnlyTitle = 61040;
constexpr int kTextTmdbNotice = 61707;     // TMDb's notice for programs using its API
constexpr int kTextWikidataNotice = 61708; // "Filmdaten von Wikidata unter CC0."

constexpr int kSearchTab = 6; // the film page's "Suchen" tab

// Main-window commands that show a page.
int PageOfCommand(int command)
{
    switch (command) {
    case kGallery:
        return kPageGallery;
    case kFilmList:
        return kPageFilmList;
    case kFilmPage:
        // Either film view can answer this command; the mode that ShowPage keeps in the view state
        // decides which.
        return TheViewState().filmListMode ? kPageFilmList : kPageGallery;
    case kDetailsPage:
        return kPageDetails;
    case kStatistics:
        return kPageStatistics;
    case kPersons:
        return kPagePersons;
    case kOptions:
        return kPageOptions;
    case kManual:
        return kPageManual;
    default:
        return -1;
    }
}

} // namespace

// Guards against a setting outside the page range: both -1 and kPageCount give the manual page.
int StartPage(int lastChild)
{
    return lastChild >= 0 && lastChild < kPageCount ? lastChild : kPageManual;
}

// Only the pages listed are stored as themselves. Closing on the details page or on the manual
// stores the gallery instead.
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

MainWindow::MainWindow() : m_idle(new QTimer(this)), m_storeCheck(new QTimer(this))
{
    m_central = new QWidget(this);
    auto* layout = new QHBoxLayout(m_central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_host = new PageHost(m_central);
    layout->addWidget(m_host, 1);
    setCentralWidget(m_central);
    statusBar();
    UpdateTitle();
    // "Zurück" has no menu item: its keys belong to the window.
    for (const QKeySequence& key : ShortcutsOf(kBack))
        connect(new QShortcut(key, this), &QShortcut::activated, this, [this] { RunCommand(kBack); });
    // Idle time refreshes the enabled state of menu items and toolbar buttons.
    connect(m_idle, &QTimer::timeout, this, [this] { UpdateCommandStates(); });
    m_idle->start(250);
    // What other workstations wrote shows while the window is in use.
    m_storeWatch.Reset(TheStore().GetPath());
    connect(m_storeCheck, &QTimer::timeout, this, [this] {
        if (isActiveWindow())
            CheckStoreChanges();
    });
    m_storeCheck->start(kStoreCheckMs);
    // The context menus of the lists show the commands enabled as the frame says.
    ListMenus().frameUpdate = [this](QMenu& menu) { UpdateMenu(menu); };
}

MainWindow::~MainWindow()
{
    // Left in place, the callback would make a context menu opened later call into a destroyed
    // window.
    ListMenus().frameUpdate = nullptr;
}

bool MainWindow::CheckStoreChanges()
{
    // The order of the two tests matters: while a modal dialog is open the watch is not asked at
    // all, so the change is not used up and a later look still finds it.
    if (QApplication::activeModalWidget() || !m_storeWatch.Changed(TheStore().GetPath()))
        return false;
    // Both lists are read into local objects first. If either fails to load, neither shared list
    // is touched, so groups and persons never come from different reads.
    MasterDataList groups;
    PersonList persons;
    if (!groups.LoadGroups() || !persons.LoadPersons()) {
        // Held elsewhere or unreadable: the lists stay as they were and the next look tries again.
        m_storeWatch = FileChangeWatch();
        return false;
    }
    // The shared lists are replaced before the side panel and the page are told, so that both can
    // draw on the new data.
    TheGroupList() = std::move(groups);
    ThePersonList() = std::move(persons);
    if (sidePanelRefresh)
        sidePanelRefresh();
    if (MainPage* page = Page())
        page->ShowStoreChanges();
    return true;
}

void MainWindow::changeEvent(QEvent* event)
{
    MessageWindow<QMainWindow>::changeEvent(event);
    // Qt sends this event when the window loses activation as well as when it gains it; only
    // gaining it calls for a look at the store.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        CheckStoreChanges();
}

void MainWindow::SetSidePanel(QWidget* panel)
{
    m_sidePanel = panel;
    panel->setParent(m_central);
    // Index 0 places the panel left of the page host. The host was added with stretch 1, so it
    // keeps the remaining width.
    static_cast<QHBoxLayout*>(m_central->layout())->insertWidget(0, panel);
}

// Returns false for an index out of range or a page that could not be created or placed; the
// current page index then stays unchanged. With noHistory the page being left is not recorded.
bool MainWindow::ShowPage(int index, bool noHistory)
{
    ViewState& state = TheViewState();
    if (index < 0 || index >= kPageCount)
        return false;
    // The first page shown has nothing before it to go back to.
    if (index != state.currentPage && !noHistory && Page())
        state.pageHistory.push_back(state.currentPage);
    if (sidePanelRefresh)
        sidePanelRefresh();
    // Set before the page object is created, so the mode already fits the page while it is being
    // built. Pages other than these two leave it alone, which lets the film page command return to
    // the view last used.
    if (index == kPageFilmList)
        state.filmListMode = true;
    else if (index == kPageGallery)
        state.filmListMode = false;
    MainPage* page = CreatePageObject(index);
    if (!page || !m_host->SetPage(page, std::string()))
        return false;
    InstallMenuAndToolbar(page);
    // Keys go to the page's list or grid, not to the side panel's search field.
    if (QWidget* control = page->MainControl())
        control->setFocus(Qt::OtherFocusReason);
    else
        page->setFocus(Qt::OtherFocusReason);
    // UpdateTitle takes the page name from this index and UpdateCommandStates works on the actions
    // just installed, so both have to come after these steps.
    state.currentPage = index;
    UpdateTitle();
    UpdateCommandStates();
    return true;
}

void MainWindow::GoBack()
{
    ViewState& state = TheViewState();
    if (state.pageHistory.empty())
        return;
    // Taken off before the page is shown. With a history of gallery, statistics, one step back
    // shows the statistics and leaves the gallery for the next; the page left is not recorded, so
    // there is no way forward again.
    const int index = state.pageHistory.back();
    state.pageHistory.pop_back();
    ShowPage(index, true);
}

void MainWindow::InstallMenuAndToolbar(MainPage* page)
{
    // The menu bar is filled anew for each page from its menu number, so an action taken from it
    // must not be kept across a page change.
    MenuBuilder(this, CommandStrips().strip16).FillMenuBar(menuBar(), page->MenuId());
    if (m_toolbar) {
        removeToolBar(m_toolbar);
        delete m_toolbar;
        m_toolbar = nullptr;
    }
    // A page without toolbar commands leaves m_toolbar null, so its users have to test it.
    if (page->ToolbarCommands().empty())
        return;
    auto* toolbar = new Toolbar(this);
    toolbar->SetImageStrip(CommandStrips().strip24);
    if (!toolbar->Create(this, page->ToolbarCommands())) {
        delete toolbar;
        return;
    }
    for (const auto& [command, menu] : page->DropDowns())
        toolbar->SetDropDown(command, menu);
    // Every page gets a new toolbar, so the user's choice to hide it must be applied each time.
    toolbar->setVisible(m_toolbarShown);
    addToolBar(Qt::TopToolBarArea, toolbar);
    m_toolbar = toolbar;
}

std::function<bool(QWidget*, uint32_t&)> MainWindow::newFilm;
std::function<bool(QWidget*)> MainWindow::searchDialog;

// A new command that changes the catalogue has to be added here: this list alone decides what
// CommandEnabled turns off and OnMessage stops in read-only mode.
bool CommandWritesCatalogue(int command)
{
    switch (command) {
    case kNewFilm:
    case kEditFilm:
    case kDeleteFilm:
    case kReloadOnline:
    case kAddFavourite:
    case kRemoveFavourite:
    case kNewPerson:
    case kEditPerson:
    case kDeletePerson:
    case kMasterData:
    case kImport:
    case kTransfer:
    case kLend:
    case kReturn:
        return true;
    default:
        // The ratings are tested as a range, which relies on the numbers from kRate0 to kRate5
        // being consecutive and holding no other command.
        return command >= kRate0 && command <= kRate5;
    }
}

// Title and command states are brought up to date at once instead of waiting for the idle timer.
void MainWindow::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    UpdateTitle();
    UpdateCommandStates();
}

void MainWindow::UpdateTitle()
{
    const std::string name = LoadText(kTextProgramName);
    // The read-only text is wrapped around the program name only, so page name and folder appear
    // the same way in both modes.
    setWindowTitle(QString::fromStdString(WindowTitle(m_readOnly ? FormatText(kTextReadOnlyTitle, name) : name,
                                                      PageName(TheViewState().currentPage), ProgramFolder())));
}

bool MainWindow::CommandEnabled(int command) const
{
    // This test must stay first: a page that reports a writing command as enabled would otherwise
    // win on a read-only catalogue.
    if (m_readOnly && CommandWritesCatalogue(command))
        return false;
    if (command == kBack)
        return !TheViewState().pageHistory.empty();
    if (command == kOutput)
        return true;
    if (MainPage* page = Page()) {
        if (const std::optional<bool> enabled = page->CommandEnabled(command))
            return *enabled;
    }
    // Reached only when the page gives no answer. With no sidePanelEnabled set, these two commands
    // fall through to the list below, which does not name them, and are off.
    if ((command == kGenreButton || command == kQuickSearch) && sidePanelEnabled)
        return sidePanelEnabled(command);
    // Commands that need a dialog hook are on only while that hook is set, so they are not offered
    // when nothing could open.
    return PageOfCommand(command) >= 0 || command == kExit || command == kRefreshPage || command == kAbout ||
           (command == kColourChoice && colourDialog) || (command == kViewOptions && viewOptions) ||
           command == cmd::kViewToolbar || command == cmd::kViewStatusBar ||
           (command == kNewFilm && newFilm) || (command == kSearch && searchDialog);
}

void MainWindow::UpdateMenu(QMenu& menu) const
{
    for (QAction* action : CommandActions(&menu))
        action->setEnabled(CommandEnabled(ActionCommand(action)));
}

void MainWindow::RunCommand(int command)
{
    if (!CommandEnabled(command))
        return;
    // Sent as a message so that it takes the same path as a click: OnMessage offers it to the page
    // before the window acts.
    SendMessage(this, WM_COMMAND, MakeWParam(static_cast<unsigned>(command), 0), 0);
}

bool MainWindow::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message != WM_COMMAND)
        return false;
    const int command = static_cast<int>(LoWord(wParam));
    // Links, keys and pages send commands without asking whether they are on: on a catalogue
    // that can only be read, one that writes ends here.
    if (m_readOnly && CommandWritesCatalogue(command)) {
        // The message counts as handled, so nothing further is done with it, while the result 0
        // tells the sender that the command was not carried out.
        result = 0;
        return true;
    }
    // The page shown gets every command first.
    if (MainPage* page = Page()) {
        if (SendMessage(page, WM_COMMAND, wParam, lParam)) {
            result = 1;
            return true;
        }
    }
    result = OnCommand(command) ? 1 : 0;
    return true;
}

bool MainWindow::OnCommand(int command)
{
    const int page = PageOfCommand(command);
    if (page >= 0)
        return ShowPage(page);
    switch (command) {
    case kBack:
        GoBack();
        return true;
    case kRefreshPage:
        // Asking for the current index builds the page anew and adds nothing to the history.
        ShowPage(TheViewState().currentPage);
        if (sidePanelReload)
            sidePanelReload();
        UpdateTitle();
        return true;
    case kGenreButton:
    case kQuickSearch:
        return sidePanelCommand && sidePanelCommand(command);
    case kExit:
        close();
        return true;
    case kNewFilm: {
        uint32_t id = 0;
        bool added = false;
        // Each true result is one stored film, after which the wizard opens again until the user
        // closes it. If films 41 and 42 are entered, filmToSelect ends as 42 and the page is
        // rebuilt once, after the loop; closing the first wizard leaves the page as it is.
        while (newFilm && newFilm(this, id)) {
            TheViewState().filmToSelect = id;
            TheViewState().filmTab = 0;
            added = true;
        }
        // The film page shows the films entered and selects the last one.
        if (added)
            ShowPage(TheViewState().filmListMode ? kPageFilmList : kPageGallery);
        return true;
    }
    case kSearch: {
        if (!searchDialog || !searchDialog(this))
            return true;
        ViewState& state = TheViewState();
        // Stored before any page is asked or built, so that a film page created below can open on
        // the search tab.
        state.filmTab = kSearchTab;
        const int page = state.currentPage;
        // The film page shown switches to its search tab; any other page gives way to it.
        if (page == kPageFilmList || page == kPageGallery) {
            // A non-zero reply means that the page switched tabs itself and need not be rebuilt. A
            // page that replies 0 is replaced by a new film page.
            if (MainPage* shown = Page(); shown && SendMessage(shown, kMsgFilmPageTab, kSearchTab) != 0)
                return true;
        }
        ShowPage(state.filmListMode ? kPageFilmList : kPageGallery);
        return true;
    }
    case cmd::kViewToolbar:
        m_toolbarShown = !m_toolbarShown;
        if (m_toolbar)
            m_toolbar->setVisible(m_toolbarShown);
        return true;
    case cmd::kViewStatusBar:
        statusBar()->setVisible(!statusBar()->isVisible());
        return true;
    case kAbout:
        // The online sources' notices: TMDb asks every program using its API for this line.
        UniMessageBox(FormatPrintf("<strong>%s</strong><br>Version %s<br><br>%s<br>%s",
                                   {LoadText(kTextProgramName), kProgramVersion, LoadText(kTextTmdbNotice),
                                    LoadText(kTextWikidataNotice)}),
                      0x40);
        return true;
    case kColourChoice: {
        // The question counts as asked only once the dialog was shown.
        if (!colourDialog)
            return true;
        // Three outcomes: -2 leaves the question pending, -1 for a cancelled dialog marks it as
        // asked but keeps the colours, and 0 or more names a set, which is applied only if it
        // differs from the stored one.
        const int chosen = colourDialog(this);
        if (chosen == kColourDialogNotShown)
            return true;
        Settings settings;
        settings.WriteAskColourSet(0);
        if (chosen >= 0 && chosen != settings.ColorSet()) {
            settings.WriteColorSet(chosen);
            ApplyColourSet(chosen);
            // Posted, not sent, so the page is rebuilt with the new colours only after this
            // command has returned.
            PostMessage(this, WM_COMMAND, MakeWParam(static_cast<unsigned>(kRefreshPage), 0), 0);
        }
        return true;
    }
    case kViewOptions:
        if (viewOptions)
            viewOptions(this);
        return true;
    default:
        return false;
    }
}

void MainWindow::UpdateCommandStates()
{
    for (QAction* action : CommandActions(this)) {
        const int command = ActionCommand(action);
        action->setEnabled(CommandEnabled(command));
        // The view commands show whether their bar is on; menus are rebuilt with every page.
        if (command == cmd::kViewToolbar)
            action->setChecked(m_toolbarShown);
        else if (command == cmd::kViewStatusBar)
            action->setChecked(statusBar()->isVisible());
        else if (const std::optional<bool> checked =
                     Page() ? Page()->CommandChecked(command) : std::nullopt) {
            // QAction ignores setChecked on an action that is not checkable, so this has to come
            // first. Actions for which the page reports no check state are left untouched.
            action->setCheckable(true);
            action->setChecked(*checked);
        }
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    Settings settings;
    // The page index is stored as a start value through LastChildFor, so closing on the details
    // page stores the gallery.
    settings.WriteLastChild(LastChildFor(TheViewState().currentPage));
    // The page is taken out of the host while the window and its members still exist, not during
    // their destruction.
    m_host->SetPage(nullptr, std::string());
    event->accept();
}
