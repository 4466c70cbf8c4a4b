/*
 * Runs the side bar of the main window: genre button, quick search, link panels and the count of
 * overdue films. Attach creates the bar and hands the window a set of callbacks through which it
 * refreshes the panel and passes commands back. User actions first write the filter, tab or search
 * into the shared ViewState, and ShowFilms then makes a film page show that state. Reload fills
 * every part again after a change of language or colours.
 */
#include "shell/SidePanel.h"

#include "catalogue/Film.h"
#include "catalogue/FilmLending.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Settings.h"
#include "platform/gui/StandardControls.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "shell/MenuResource.h"
#include "shell/PopupMenu.h"
#include "shell/ViewState.h"
#include "texts/Language.h"
#include "texts/TextNumbers.h"
#include "texts/Texts.h"
#include "toolkit/CollapsiblePanel.h"
#include "toolkit/CollapsiblePanelList.h"
#include "toolkit/DropDownImageButton.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/Palette.h"
#include "toolkit/SearchEdit.h"

#include <algorithm>
#include <QPainter>
#include <QPaintEvent>

namespace {

constexpr int kSearchTab = 6;
constexpr int kLentTab = 5;
constexpr int kTextOverdue = 61132;    // "<link>%d Filme überfällig</link>"
constexpr int kGenreStrip = 149; // small master-data symbols
const QColor kSeparatorColour(120, 120, 120);

bool FilmPageShown()
{
    const int page = TheViewState().currentPage;
    return page == kPageFilmList || page == kPageGallery;
}

// The caption of the template in the interface language.
std::string Translated(const std::string& caption)
{
    return CurrentLanguage() != 0 ? Translate(caption, CurrentLanguage()) : caption;
}

} // namespace

// Commands are numbered by position: entry 0, all films with genre id 0, has command 1, the first
// genre has command 2, and so on. OnGenreDropDown relies on this to get from the chosen command
// back to the entry.
std::vector<GenreMenuEntry> GenreMenuEntries(const MasterDataList& groups, const GenreFilmCounts& counts)
{
    std::vector<GenreMenuEntry> entries;
    const std::string all = LoadText(kTextAllFilms);
    // The count stands after a tab, which the menu shows right-aligned; a count of zero is left
    // out.
    entries.push_back({1, 0, counts.films > 0 ? FormatPrintf("%s\t%d", {all, counts.films}) : all, -1});
    for (const MasterDataItem& group : groups.Entries()) {
        if (group.kind != kKindGenre)
            continue;
        const auto found = counts.perGenre.find(group.id);
        const int films = found == counts.perGenre.end() ? 0 : found->second;
        // Taken from the size before the push, so skipped entries of other kinds leave no gap in
        // the numbers.
        const int command = static_cast<int>(entries.size()) + 1;
        entries.push_back({command, group.id,
                           films > 0 ? FormatPrintf("%s\t%d", {group.displayName, films}) : group.displayName,
                           group.symbol});
    }
    return entries;
}

// Colour set 0 gives every group style 6 and set 2 gives style 0. With the others the style
// follows the panel's position: group 0 gets 1, group 3 gets 4, and from group 6 on it stays at 7.
int LinkStyle(int colourSet, int group)
{
    if (colourSet == 0)
        return 6;
    if (colourSet == 2)
        return 0;
    return std::min(group + 1, 7);
}

SidePanel::SidePanel(MainWindow* frame) : DialogBar(kTemplate, nullptr), m_frame(frame)
{
    mainWindow = frame;
}

bool SidePanel::Attach(int colourSet)
{
    m_colourSet = colourSet;
    barBackground = Palette().sidePanelBackground;
    barText = Palette().sidePanelText;
    // On failure nothing has been hooked into the main window yet, so there is nothing to undo.
    if (!CreateBar(m_frame))
        return false;
    setFixedWidth(width());
    m_frame->SetSidePanel(this);
    // These callbacks hold a bare pointer to the panel, so it must live for as long as the main
    // window may call them.
    m_frame->sidePanelRefresh = [this] { RefreshGenreButton(); };
    m_frame->loansChanged = [this] { RefreshOverdue(); };
    m_frame->sidePanelReload = [this] { Reload(Settings().ColorSet()); };
    // False tells the window that the command is not one of the panel's.
    m_frame->sidePanelCommand = [this](int command) {
        if (command == cmd::kGenreButton)
            OnGenreButton();
        else if (command == cmd::kQuickSearch)
            OnQuickSearch();
        else
            return false;
        return true;
    };
    m_frame->sidePanelEnabled = [this](int command) {
        return command == cmd::kGenreButton || (command == cmd::kQuickSearch && QuickSearchEnabled());
    };
    Reload(colourSet);
    show();
    return true;
}

void SidePanel::OnInitDialog()
{
    DialogBar::OnInitDialog();

    // The genre button is a picture button with a drop-down part.
    if (QWidget* old = Item(cmd::kGenreButton)) {
        // The new button takes over the id, geometry and stacking place of the template's control,
        // so the old one is deleted last. Until then two controls carry the same id.
        m_genreButton = new DropDownImageButton(this);
        SetControlId(m_genreButton, cmd::kGenreButton);
        m_genreButton->setGeometry(old->geometry());
        m_genreButton->SetStrip(Palette().bigIconStrip.isNull() ? LoadPicture(QStringLiteral("148"))
                                                                : Palette().bigIconStrip,
                                32);
        m_genreButton->stackUnder(old);
        m_genreButton->show();
        delete old;
    }
    m_searchField = SearchEdit::TakeOver(Item(kSearchField), cmd::kQuickSearch);
    // The text is mirrored in m_searchText, which the search itself reads; later edits update it
    // in OnCommand.
    if (m_searchField)
        m_searchText = m_searchField->text().toStdString();
    if (QWidget* button = SearchButton())
        button->setEnabled(QuickSearchEnabled());

    // The two separator controls only mark positions in the template. They are hidden, and
    // paintEvent draws the lines from the stored rectangles.
    if (QWidget* marker = Item(kUpperSeparator)) {
        m_upperMarker = marker->geometry();
        marker->hide();
    }
    if (QWidget* marker = Item(kLowerSeparator)) {
        m_lowerMarker = marker->geometry();
        marker->hide();
    }
    if (CollapsiblePanelList* groups = PanelList()) {
        groups->owner = m_frame;
        // A panel opened or closed changes the height the links take.
        groups->installEventFilter(this);
    }
}

bool SidePanel::eventFilter(QObject* watched, QEvent* event)
{
    CollapsiblePanelList* groups = PanelList();
    if (groups && watched == groups && event->type() == WindowMessageEvent::EventType()) {
        auto* message = static_cast<WindowMessageEvent*>(event);
        if (message->message == kMsgGroupToggle) {
            // The message is handed to the list first so that Arrange measures the panels in their
            // new state. Returning true then keeps the list from getting it a second time.
            groups->OnMessage(message->message, message->wParam, message->lParam, message->result);
            Arrange();
            return true;
        }
    }
    return DialogBar::eventFilter(watched, event);
}

QWidget* SidePanel::SearchButton() const
{
    return Item(cmd::kQuickSearch);
}

// colourSet goes on to LinkStyle, while colours and strips are read from Palette(), which must
// therefore already hold the new set. Arrange comes after the links are loaded, because it
// measures their height.
void SidePanel::Reload(int colourSet)
{
    m_colourSet = colourSet;
    ApplyColours();
    SetItemText(kGenreLabel, Translated("<big>Genre:"));
    SetItemText(kSearchLabel, FormatPrintf("<big>%s:", {LoadText(208)}));
    if (QWidget* button = SearchButton())
        SetWindowText(button, LoadText(177));
    LoadLinks();
    RefreshGenreButton();
    RefreshOverdue();
    Arrange();
    update();
}

void SidePanel::ApplyColours()
{
    const ToolkitPalette& p = Palette();
    barBackground = p.sidePanelBackground;
    barText = p.sidePanelText;
    for (const int id : {kGenreLabel, kSearchLabel, kOverdueLabel}) {
        if (auto* label = dynamic_cast<MarkupLabel*>(Item(id))) {
            label->background = p.sidePanelBackground;
            label->textColour = p.sidePanelText;
            label->update();
        }
    }
    // The overdue count is a warning: red that stands out on a dark or a light panel.
    if (auto* overdue = dynamic_cast<MarkupLabel*>(Item(kOverdueLabel))) {
        // Lightness runs from 0 to 255: a panel at 40 gets the pale red, one at 200 the dark red.
        overdue->linkColour = p.sidePanelBackground.lightness() < 128 ? QColor(255, 130, 110) : QColor(190, 0, 0);
        overdue->update();
    }
    if (m_genreButton) {
        m_genreButton->background = p.sidePanelBackground;
        m_genreButton->update();
    }
    if (CollapsiblePanelList* groups = PanelList()) {
        groups->background = p.sidePanelBackground;
        groups->update();
    }
}

void SidePanel::LoadLinks()
{
    CollapsiblePanelList* groups = PanelList();
    if (!groups)
        return;
    // Emptied first, so that a reload replaces the panels instead of adding to them.
    groups->Clear();
    groups->imageStrip = LoadPicture(QString::number(Palette().setStrips[3]));
    groups->LoadMenu(LoadMenuResource(131));
    for (int i = 0; i < groups->PanelCount(); ++i) {
        for (GroupItem& item : groups->Panel(i)->Items()) {
            // The image follows from the command number, the style from the position of the panel,
            // so the order of popups in the menu resource affects the look.
            item.image = CommandImage(item.command);
            item.style = LinkStyle(m_colourSet, i);
        }
        groups->Panel(i)->update();
    }
}

void SidePanel::Arrange()
{
    // A value of -1 means that the template has no such marker and no line is drawn.
    m_upperLine = m_upperMarker.isNull() ? -1 : m_upperMarker.top();
    // Measured from the bottom edge, so the line moves with the panel's height; the marker
    // supplies only its left and right ends.
    m_lowerLine = m_lowerMarker.isNull() ? -1 : height() - kLowerLineOffset;
    if (QWidget* overdue = Item(kOverdueLabel); overdue && m_lowerLine >= 0)
        overdue->move(overdue->x(), m_lowerLine + 6);
    CollapsiblePanelList* groups = PanelList();
    if (!groups)
        return;
    const int top = groups->y();
    // Never negative, even when the panel is shorter than the space above the links. With a height
    // of 600, the list at 200 and no footer, 400 pixels are available; a content of 240 needs 250,
    // so the list shrinks to 250.
    const int available = std::max(0, height() - (hasFooter ? kFooterHeight : 0) - top);
    // Measured at the full height first; a shorter content takes only what it needs.
    groups->setGeometry(groups->x(), top, groups->width(), available);
    groups->Relayout();
    const int needed = groups->ContentHeight() + 10;
    if (needed < available) {
        groups->setGeometry(groups->x(), top, groups->width(), needed);
        // The geometry has changed since the first layout, so the panels are laid out again.
        groups->Relayout();
    }
}

void SidePanel::resizeEvent(QResizeEvent* event)
{
    DialogBar::resizeEvent(event);
    // Resize events can arrive before the controls exist; Arrange waits for the dialog to be
    // initialised.
    if (Initialised())
        Arrange();
}

void SidePanel::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so that the lines end up on top of its background.
    DialogBar::paintEvent(event);
    QPainter painter(this);
    DrawSurface s(painter);
    // QRect::right() is the last pixel inside: for left 10 and width 100 it is 109, hence the
    // added 1 for the end of the line.
    if (m_upperLine >= 0)
        s.Line(m_upperMarker.left(), m_upperLine, m_upperMarker.right() + 1, m_upperLine, kSeparatorColour);
    if (m_lowerLine >= 0)
        s.Line(m_lowerMarker.left(), m_lowerLine, m_lowerMarker.right() + 1, m_lowerLine, kSeparatorColour);
}

void SidePanel::RefreshOverdue()
{
    m_overdue = CountOverdueFilms(Today(), Settings().OverdueDays());
    QWidget* label = Item(kOverdueLabel);
    if (!label)
        return;
    // With nothing overdue the label keeps its old text and is merely hidden.
    if (m_overdue > 0)
        SetItemText(kOverdueLabel, FormatCount(kTextOverdue, m_overdue));
    label->setVisible(m_overdue > 0);
}

void SidePanel::RefreshGenreButton()
{
    if (!m_genreButton)
        return;
    const uint32_t id = TheViewState().genreFilter;
    const MasterDataItem& genre = TheGroupList().FindGroup(id);
    // A filter whose genre can no longer be found shows the text for all films as well; the filter
    // value itself is not changed here.
    if (id == 0 || genre.id == 0)
        m_genreButton->SetContent(LoadText(kTextAllFilms), -1);
    else
        m_genreButton->SetContent(genre.displayName, genre.symbol);
}

bool SidePanel::OnCommand(int id, unsigned code, QWidget* control)
{
    if (id == cmd::kGenreButton) {
        // The arrow part opens the genre menu directly. A click on the picture goes through the
        // main window's RunCommand, the route that the callbacks set in Attach serve.
        if (code == DropDownImageButton::kDropDownClicked)
            OnGenreDropDown();
        else if (code == BN_CLICKED)
            m_frame->RunCommand(cmd::kGenreButton);
        return true;
    }
    if (id == cmd::kQuickSearch && code == BN_CLICKED) {
        // "Los" or Enter in the search field; the main window runs it only while enabled.
        m_frame->RunCommand(cmd::kQuickSearch);
        return true;
    }
    if (id == kOverdueLabel) {
        // The overdue loans are on the lent tab.
        TheViewState().filmTab = kLentTab;
        ShowFilms(TheViewState().filmListMode ? kPageFilmList : kPageGallery);
        return true;
    }
    // Each edit refreshes the mirrored text before the button is enabled or disabled, so both the
    // button and the search work from the current field.
    if (id == kSearchField && code == kEditChanged) {
        m_searchText = m_searchField ? m_searchField->text().toStdString() : std::string();
        if (QWidget* button = SearchButton())
            button->setEnabled(QuickSearchEnabled());
        return true;
    }
    return DialogBar::OnCommand(id, code, control);
}

void SidePanel::OnGenreButton()
{
    ViewState& state = TheViewState();
    // The search tab would go on showing the last search, so it is left for tab 0; any other tab
    // is kept.
    if (state.filmTab == kSearchTab)
        state.filmTab = 0;
    ShowFilms(kPageGallery);
}

void SidePanel::OnGenreDropDown()
{
    // The same list fills the menu and resolves the choice, so it is built once and kept until the
    // menu closes.
    const std::vector<GenreMenuEntry> entries = GenreMenuEntries(TheGroupList(), CountFilmsPerGenre());
    PopupMenu menu(LoadPicture(QString::number(kGenreStrip)));
    for (const GenreMenuEntry& entry : entries) {
        // A genre name is data: an "&" in it is shown, not taken for a shortcut mark.
        QString text = QString::fromStdString(entry.text);
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        menu.AppendItem(entry.command, text.toStdString(), entry.image);
    }
    const QPoint below = m_genreButton ? m_genreButton->mapToGlobal(QPoint(0, m_genreButton->height() + 2))
                                       : mapToGlobal(QPoint(0, 0));
    // A trackMenu function, when set, stands in for the modal menu and must return the same
    // command numbers, or 0 for no choice.
    const int chosen = trackMenu ? trackMenu(menu, below) : menu.Track(below);
    if (chosen < 1 || chosen > static_cast<int>(entries.size()))
        return;
    ViewState& state = TheViewState();
    // Commands start at 1 and the list at 0: choosing command 3 takes entries[2]. The range check
    // above also covers 0, a menu closed without a choice.
    state.genreFilter = entries[static_cast<size_t>(chosen - 1)].genreId;
    RefreshGenreButton();
    if (state.filmTab == kSearchTab)
        state.filmTab = 0;
    ShowFilms(kPageGallery);
}

void SidePanel::OnQuickSearch()
{
    // An empty text leaves the previous search and the page untouched.
    if (m_searchText.empty())
        return;
    ViewState& state = TheViewState();
    FilmSearch& search = state.search;
    // The criteria of an earlier search are overwritten, as they would otherwise go on narrowing
    // the results of the quick search.
    search.ageRatingCode = -1;
    search.genreId = 0;
    search.personText.clear();
    search.personSet.clear();
    search.genreSet.clear();
    search.inDescription = false;
    search.titleText = m_searchText;
    search.byText = true;
    state.filmTab = kSearchTab;
    ShowFilms(state.filmListMode ? kPageFilmList : kPageGallery);
}

// Callers must have written the ViewState before this. otherwisePage counts only when no film page
// is on show: picking a genre while the film list is open stays on the list, although the gallery
// is passed.
void SidePanel::ShowFilms(int otherwisePage)
{
    const ViewState& state = TheViewState();
    if (!FilmPageShown()) {
        m_frame->ShowPage(otherwisePage);
        return;
    }
    // The film page takes the new values itself when it can; otherwise it is built again.
    if (MainPage* page = m_frame->Page()) {
        // A nonzero answer means the page has taken over the tab. On 0 the code falls through and
        // the same page is shown anew.
        if (SendMessage(page, kMsgFilmPageTab, static_cast<WPARAM>(state.filmTab)) != 0)
            return;
    }
    m_frame->ShowPage(state.currentPage);
}
