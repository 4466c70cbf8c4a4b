/*
 * Shows the persons of the catalogue on four tabs (favourites, directors, actors, search) and lets
 * the user add, edit, mark, delete and print them. The tab and search text live in the view state;
 * SelectTab stores the tab and refills the list from the shared person list through PassesTab and
 * RowOf. Rows are tied to persons by id, since row numbers shift when rows go. Changes are stored
 * through ChangeCatalogue first and shown in the list only afterwards. The first selected person
 * is cached for enabling commands, so code that empties or refills the list must reset it.
 */
#include "pages/PersonsPage.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/Film.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "catalogue/PersonStatistics.h"
#include "catalogue/Settings.h"
#include "catalogue/ui/StoreWrite.h"
#include "editing/PersonDialog.h"
#include "output/gui/PrintOutput.h"
#include "output/ListPrint.h"
#include "output/PageDocument.h"
#include "platform/MarkupText.h"
#include "platform/Messages.h"
#include "platform/TextCodec.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "shell/Pages.h"
#include "shell/ViewState.h"
#include "texts/TextNumbers.h"
#include "texts/Texts.h"
#include "toolkit/ColumnBar.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/Palette.h"
#include "toolkit/PaletteList.h"
#include "toolkit/TabBar.h"

#include <QScrollBar>
#include <algorithm>

// The "::" is needed: inside the class's scope the plain name would find the member EditPerson,
// which takes no arguments.
std::function<bool(Person&, QWidget*)> PersonsPage::editPerson =
    [](Person& person, QWidget* parent) { return ::EditPerson(person, parent); };
// Empty until someone sets it; meanwhile the search command is disabled and the heading shows no
// link.
std::function<bool(QWidget*)> PersonsPage::searchDialog;

namespace {

// The name column's header: "Regisseure" on the directors' tab, "Darsteller" on the actors',
// "Name" where both are listed.
constexpr int kTextDirectorsHeader = 5137;
constexpr int kTextNameHeader = 4104;

// The default button is the second one, Cancel, so a hasty Enter deletes nothing.
constexpr unsigned kOkCancelQuestion = MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2;
// Cancel is the third button here and again the default.
constexpr unsigned kYesNoCancelQuestion = MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3;

int SymbolOf(const PersonEntry& entry)
{
    // Any role other than director gets the actor's symbol.
    return entry.role == kRoleDirector ? PersonDialog::kSymbolDirector
                                       : PersonDialog::kSymbolActor;
}

} // namespace

PersonsPage::PersonsPage(QWidget* parent)
    : MainPage(DescribePage(kPagePersons).templateId, DescribePage(kPagePersons).menuId,
                    DescribePage(kPagePersons).toolbar, parent)
{
}

TabBar* PersonsPage::Tabs() const
{
    return dynamic_cast<TabBar*>(Item(kTabRow));
}

ColumnBar* PersonsPage::CountBar() const
{
    return dynamic_cast<ColumnBar*>(Item(kCountBar));
}

QWidget* PersonsPage::MainControl() const
{
    return m_list;
}

// --- opening ---------------------------------------------------------------

void PersonsPage::OnInitDialog()
{
    MainPage::OnInitDialog();
    m_list = dynamic_cast<MarkupList*>(Item(kList));
    // Without its list the page stays empty and no later step of the opening runs.
    if (!m_list)
        return;
    SetupList();
    // Runs before the rows are made, because they show film counts and ratings read from the
    // person entries.
    ComputePersonStatistics(ThePersonList(), TheGroupList());
    SelectTab(TheViewState().personTab);
}

void PersonsPage::SetupList()
{
    // Starts from no columns, so the four below get the indices 0 to 3.
    m_list->SetColumnCount(0);
    const int formats[] = {kColumnLeft, kColumnCentre, kColumnCentre, kColumnLeft};
    const int sortTypes[] = {0, 1, 1, 0};
    for (int c = 0; c < 4; ++c) {
        m_list->InsertColumn(c, LoadText(kTextPersonColumns + c), formats[c]);
        // The column is set again after inserting because this call also carries the sort type;
        // the two middle columns, count and rating, differ from the text columns.
        m_list->SetColumn(c, LoadText(kTextPersonColumns + c), sortTypes[c], formats[c]);
    }
    m_list->typedSorting = true;
    m_list->SetWidthsInCharacters(3, {20, 10, 10, 20});
    // The persons' symbols are in the general symbol strips.
    const QImage small =
        Palette().smallIconStrip.isNull() ? LoadPicture(QStringLiteral("149")) : Palette().smallIconStrip;
    const QImage big =
        Palette().bigIconStrip.isNull() ? LoadPicture(QStringLiteral("148")) : Palette().bigIconStrip;
    // Only a PaletteList takes both sizes; a plain list gets the small strip.
    if (auto* list5 = dynamic_cast<PaletteList*>(m_list))
        list5->SetIconStrips(small, big);
    else
        m_list->SetImageStrip(small);
    // A first setting; SelectTab changes the delete command to suit the tab.
    m_list->SetKeyCommands(cmd::kDeletePerson, cmd::kEditPerson);
    m_list->doubleClickCommand = cmd::kShowFilms;
    m_list->SetContextMenu(177, CommandTarget(), true);
    if (ColumnBar* bar = CountBar())
        bar->PairWith(m_list);
}

QWidget* PersonsPage::CommandTarget()
{
    QWidget* main = window();
    // The main window is used only if it is a different widget and can handle messages. Otherwise
    // the page takes the commands itself.
    return main && main != this && dynamic_cast<MessageHandler*>(main) ? main : this;
}

// --- rows --------------------------------------------------------------------

bool PersonsPage::PassesTab(const PersonEntry& entry, const std::string& lowerSearch) const
{
    // Id 0 means "no person" here, as in m_selected, so such an entry must not become a row.
    if (entry.id == 0)
        return false;
    const ViewState& state = TheViewState();
    switch (state.personTab) {
    case kTabFavourites:
        return entry.favourite;
    case kTabDirectors:
        return entry.role == kRoleDirector;
    case kTabActors:
        return entry.role == kRoleActor;
    default:
        // A match anywhere in the name counts and case is ignored: "ann" finds "Joanna". An empty
        // search text is found in every name, so all persons pass. The caller lowers the search
        // text once for the whole list.
        return LowerUtf8(entry.name).find(lowerSearch) != std::string::npos;
    }
}

std::vector<std::string> PersonsPage::RowCells(const PersonEntry& entry) const
{
    // The name is escaped before the tags go in front; the other way round the tags would show as
    // text.
    std::string name = EscapeMarkup(entry.name);
    // Favourites stand out in bold red among others; on their own tab every row would be marked,
    // so the mark is left out.
    if (entry.favourite && TheViewState().personTab != kTabFavourites)
        name = "<b><red>" + name;
    std::string genres;
    const MasterDataList& groups = TheGroupList();
    for (uint32_t id : entry.genreIds) {
        // Groups without a name are skipped before the separator is added, so "Drama", "" and
        // "Krimi" give "Drama, Krimi".
        const std::string& genre = groups.FindGroup(id).displayName;
        if (genre.empty())
            continue;
        if (!genres.empty())
            genres += ", ";
        genres += genre;
    }
    return {name, std::to_string(entry.filmCount), AverageRatingText(entry.ratedCount, entry.ratingSum),
            EscapeMarkup(genres)};
}

ListItem PersonsPage::RowOf(const PersonEntry& entry) const
{
    ListItem row;
    row.cells = RowCells(entry);
    // The id is the row's link to its person; selection, editing and deleting all go back to it.
    row.data = entry.id;
    row.image = SymbolOf(entry);
    return row;
}

void PersonsPage::RefreshRow(int row, const PersonEntry& entry)
{
    // Text and symbol are replaced in place, and the row keeps its position and id.
    const std::vector<std::string> cells = RowCells(entry);
    for (size_t c = 0; c < cells.size(); ++c)
        m_list->SetItemText(row, static_cast<int>(c), cells[c]);
    m_list->SetItemImage(row, SymbolOf(entry));
}

std::string PersonsPage::NameColumnHeader(int tab)
{
    switch (tab) {
    case kTabDirectors:
        return LoadText(kTextDirectorsHeader);
    case kTabActors:
        // The actors' header is also the list's regular first column text.
        return LoadText(kTextPersonColumns);
    default:
        return LoadText(kTextNameHeader);
    }
}

void PersonsPage::SelectTab(int tab)
{
    ViewState& state = TheViewState();
    // Numbers outside the tabs are pulled in: -1 becomes 0 and 7 becomes 3. The tab is stored
    // before the rows are built, because PassesTab and RowCells read it from the view state.
    state.personTab = std::clamp(tab, 0, 3);
    m_list->SetColumn(0, NameColumnHeader(state.personTab), 0, kColumnLeft);
    if (TabBar* tabs = Tabs())
        tabs->SetCurSel(state.personTab);
    // On the favourites tab the delete key takes the mark away instead of deleting the person.
    m_list->SetKeyCommands(state.personTab == kTabFavourites ? cmd::kRemoveFavourite : cmd::kDeletePerson,
                           cmd::kEditPerson);
    // Painting is off until the rows are complete; each path has to reach the SetRedraw(true)
    // below.
    m_list->SetRedraw(false);
    m_list->DeleteAllItems();
    std::vector<ListItem> rows;
    const std::string lowerSearch = LowerUtf8(state.personSearchText);
    for (const PersonEntry& entry : ThePersonList().Entries())
        if (PassesTab(entry, lowerSearch))
            rows.push_back(RowOf(entry));
    m_list->AppendItems(std::move(rows));
    if (state.personTab == kTabFavourites)
        m_list->SortByColumn(m_list->SortColumn());
    m_list->SetRedraw(true);
    // The old rows are gone, so no person counts as selected. A caller that wants to keep the
    // selection must save the id first, as ShowStoreChanges does.
    m_selected = 0;
    m_selectedFavourite = false;

    // The "Neue Suche" link only where there is a search dialog to open.
    if (state.personTab == kTabSearch && searchDialog)
        SetItemText(kHeading,
                    FormatPrintf("<h1><b>%s: '%s'    <link>%s</link>",
                                 {LoadText(kTextSearchFor), EscapeMarkup(state.personSearchText), LoadText(235)}));
    else if (state.personTab == kTabSearch)
        SetItemText(kHeading,
                    FormatPrintf("<h1><b>%s: '%s'", {LoadText(kTextSearchFor), EscapeMarkup(state.personSearchText)}));
    else
        SetItemText(kHeading, "<h1><b>" + LoadText(5136 + state.personTab));
    UpdateCount();
}

void PersonsPage::ShowStoreChanges()
{
    // Selection and scroll position are saved first, since SelectTab clears the one and empties
    // the list behind the other.
    const uint32_t selected = m_selected;
    const int top = m_list->verticalScrollBar()->value();
    ComputePersonStatistics(ThePersonList(), TheGroupList());
    SelectTab(TheViewState().personTab);
    // The person is searched by id because its row may have moved. If it was deleted or no longer
    // passes the tab, nothing is selected.
    if (const int row = selected != 0 ? m_list->FindItemByData(selected) : -1; row >= 0) {
        m_list->SelectOnly(row);
        SelectionChanged();
    }
    // Qt limits the value to the scroll range, so a list that became shorter stops at its end.
    m_list->verticalScrollBar()->setValue(top);
}

void PersonsPage::UpdateCount()
{
    // The directors' tab has its own count text; the other tabs share one.
    if (ColumnBar* bar = CountBar())
        bar->SetColumnText(0, "<b>" + FormatCount(TheViewState().personTab == kTabDirectors ? 231 : 232,
                                                  m_list->ItemCount()));
}

void PersonsPage::SelectRow(int row)
{
    // Callers pass the result of a search straight in; a negative row means not found and leaves
    // the selection alone.
    if (row < 0)
        return;
    m_list->SelectOnly(row);
    m_list->EnsureVisible(row);
    SelectionChanged();
}

void PersonsPage::SelectionChanged()
{
    const int row = m_list->FirstSelected();
    // With several rows selected the first one stands for all; 0 means none.
    m_selected = row >= 0 ? m_list->ItemData(row) : 0;
    // Kept so that CommandEnabled need not look the person up each time.
    m_selectedFavourite = m_selected != 0 && ThePersonList().FindPerson(m_selected).favourite;
}

// --- commands ----------------------------------------------------------------

std::optional<bool> PersonsPage::CommandEnabled(int command) const
{
    switch (command) {
    case cmd::kNewPerson:
    case cmd::kPrint:
        return true;
    case cmd::kPersonSearch:
        return static_cast<bool>(searchDialog);
    case cmd::kEditPerson:
    case cmd::kDeletePerson:
    case cmd::kShowFilms:
        return m_selected != 0;
    // Adding and removing exclude each other, judged by the first selected person even if the rest
    // of the selection is mixed.
    case cmd::kAddFavourite:
        return m_selected != 0 && !m_selectedFavourite;
    case cmd::kRemoveFavourite:
        return m_selected != 0 && m_selectedFavourite;
    default:
        // No value means the page has no say about this command.
        return std::nullopt;
    }
}

bool PersonsPage::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The list's id comes in lParam; selection messages with another id go on to the base class.
    if (message == kMsgListSelection && static_cast<int>(lParam) == kList) {
        SelectionChanged();
        result = 1;
        return true;
    }
    return MainPage::OnMessage(message, wParam, lParam, result);
}

bool PersonsPage::OnCommand(int id, unsigned, QWidget*)
{
    switch (id) {
    case kTabRow:
        TabClicked();
        return true;
    case kHeading:
        // The heading acts as a link only under the same condition under which SelectTab puts the
        // link in.
        if (TheViewState().personTab == kTabSearch && searchDialog)
            PostMessage(this, WM_COMMAND, MakeWParam(cmd::kPersonSearch, 0), 0);
        return true;
    case cmd::kNewPerson:
        NewPerson();
        return true;
    case cmd::kEditPerson:
        EditPerson();
        return true;
    case cmd::kDeletePerson:
        DeletePersons();
        return true;
    case cmd::kAddFavourite:
        SetFavourite(true);
        return true;
    case cmd::kRemoveFavourite:
        SetFavourite(false);
        return true;
    case cmd::kShowFilms:
        ShowFilms();
        return true;
    case cmd::kPersonSearch:
        Search();
        return true;
    case cmd::kPrint:
        Print();
        return true;
    default:
        return false;
    }
}

void PersonsPage::TabClicked()
{
    TabBar* tabs = Tabs();
    if (!tabs)
        return;
    const ViewState& state = TheViewState();
    // The tab row has already moved when this runs, so its position is compared with the stored
    // tab. A click on the current tab changes nothing.
    const int tab = tabs->GetCurSel();
    if (tab == state.personTab)
        return;
    // The search tab without a text would list everyone, so the user is asked for the text first.
    if (tab == kTabSearch && state.personSearchText.empty()) {
        Search();
        return;
    }
    SelectTab(tab);
}

void PersonsPage::Search()
{
    // SelectTab takes the search text from the view state, so that is where the dialog has to
    // leave it.
    if (searchDialog && searchDialog(this)) {
        SelectTab(kTabSearch);
        return;
    }
    // The click that led here moved the tab row.
    if (TabBar* tabs = Tabs())
        tabs->SetCurSel(TheViewState().personTab);
}

void PersonsPage::NewPerson()
{
    const int tab = TheViewState().personTab;
    Person person;
    // A new person starts with the role and mark that fit the tab; on the favourites and search
    // tabs the role is actor.
    person.role = tab == kTabDirectors ? kRoleDirector : kRoleActor;
    person.favourite = tab == kTabFavourites;
    if (!editPerson || !editPerson(person, this))
        return;
    PersonList& persons = ThePersonList();
    // Looked up in the new person's role: when the name exists in both roles, the first
    // entry of any role may be the other one, and a duplicate would be stored.
    const int existing = persons.FindPersonByName(person.name, person.role);
    if (existing >= 0) {
        // The person is there already: at most it becomes a favourite.
        const uint32_t id = persons[static_cast<size_t>(existing)].id;
        // The stored person is loaded and only its mark is changed. Other details typed into the
        // dialog for an existing name are not stored.
        if (person.favourite && !persons[static_cast<size_t>(existing)].favourite) {
            Person stored;
            if (LoadPerson(id, stored)) {
                stored.favourite = true;
                if (ChangeCatalogue([&stored](std::string* error) { return SavePerson(stored, error); })) {
                    // On the favourites tab the person had no row yet and gets one; elsewhere an
                    // existing row is redrawn with the mark.
                    if (tab == kTabFavourites && m_list->FindItemByData(id) < 0)
                        m_list->AppendItems({RowOf(persons.FindPerson(id))});
                    else if (const int row = m_list->FindItemByData(id); row >= 0)
                        RefreshRow(row, persons.FindPerson(id));
                }
            }
        }
        // Selects the person if this tab lists it.
        SelectRow(m_list->FindItemByData(id));
    } else {
        if (!ChangeCatalogue([&person](std::string* error) { return InsertPerson(person, error); }))
            return;
        // The id is read after the insert, which is when the new person has one; the entry is then
        // taken from the person list.
        m_list->AppendItems({RowOf(persons.FindPerson(person.id))});
        SelectRow(m_list->FindItemByData(person.id));
    }
    UpdateCount();
}

void PersonsPage::EditPerson()
{
    const int row = m_list->FirstSelected();
    if (row < 0)
        return;
    Person person;
    // The full person is read from the store, not from the row, which holds just the display
    // texts.
    if (!LoadPerson(m_list->ItemData(row), person))
        return;
    if (!editPerson || !editPerson(person, this))
        return;
    // If the save fails the method ends here and the row still shows the stored state.
    if (!ChangeCatalogue([&person](std::string* error) { return SavePerson(person, error); }))
        return;
    // A person that lost its mark no longer belongs on this tab, so its row goes and the cached
    // selection with it.
    if (TheViewState().personTab == kTabFavourites && !person.favourite) {
        m_list->DeleteItem(row);
        m_selected = 0;
        m_selectedFavourite = false;
        UpdateCount();
    } else {
        RefreshRow(row, ThePersonList().FindPerson(person.id));
    }
}

void PersonsPage::SetFavourite(bool favourite)
{
    const bool favouritesTab = TheViewState().personTab == kTabFavourites;
    // Ids are gathered before anything changes, because deleting a row moves those below: with
    // rows 2 and 3 selected, deleting 2 would turn 3 into 2.
    std::vector<uint32_t> ids;
    for (int row : m_list->SelectedItems())
        ids.push_back(m_list->ItemData(row));
    for (uint32_t id : ids) {
        Person person;
        if (!LoadPerson(id, person))
            continue;
        // Persons that already have the wanted state are not written again, but their rows are
        // still brought up to date.
        if (person.favourite != favourite) {
            person.favourite = favourite;
            // A failed save is reported; the rows of the others stay as they are.
            if (!ChangeCatalogue([&person](std::string* error) { return SavePerson(person, error); }))
                break;
        }
        // Looked up afresh for each id, as earlier passes may have removed rows.
        const int row = m_list->FindItemByData(id);
        if (row < 0)
            continue;
        if (!favouritesTab)
            RefreshRow(row, ThePersonList().FindPerson(id));
        else if (!favourite)
            m_list->DeleteItem(row);
    }
    UpdateCount();
}

void PersonsPage::DeletePersons()
{
    const std::vector<int> rows = m_list->SelectedItems();
    if (rows.empty())
        return;
    if (TheViewState().personTab == kTabFavourites) {
        // Yes only removes the mark, No goes on to the real delete with its own question, Cancel
        // stops.
        const int answer = UniMessageBoxId(229, kYesNoCancelQuestion);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES) {
            // The posted command finds the selection unchanged, so it works on the same rows.
            PostMessage(this, WM_COMMAND, MakeWParam(cmd::kRemoveFavourite, 0), 0);
            return;
        }
    }
    if (UniMessageBoxId(230, kOkCancelQuestion) != IDOK)
        return;
    std::vector<uint32_t> ids;
    for (int row : rows)
        ids.push_back(m_list->ItemData(row));
    // A person whose delete fails keeps its row and its films; the error is reported.
    std::vector<uint32_t> deleted;
    // The result is not needed: deleted names the persons really gone, even if some failed.
    ChangeCatalogue([&](std::string* error) { return ::DeletePersons(ids, &deleted, error); });
    m_selected = 0;
    m_selectedFavourite = false;
    // The number requested decides, not the number deleted. Below the limit single rows are taken
    // out, which keeps the rest of the list as it was.
    if (ids.size() < kManyPersonsDeleted) {
        for (uint32_t id : deleted)
            if (const int row = m_list->FindItemByData(id); row >= 0)
                m_list->DeleteItem(row);
        UpdateCount();
    } else {
        // The persons list was read again: every row is made anew.
        SelectTab(TheViewState().personTab);
    }
}

void PersonsPage::ShowFilms()
{
    // The selected person may have left the person list since it was selected.
    if (m_selected == 0 || ThePersonList().FindPersonIndex(m_selected) < 0)
        return;
    ViewState& state = TheViewState();
    // The whole search is reset first, so criteria from an earlier film search cannot narrow the
    // result; then the person's id alone selects the films.
    state.search = FilmSearch();
    state.search.byText = false;
    state.search.personSet = {m_selected};
    state.search.personText = ThePersonList().FindPerson(m_selected).name;
    state.filmTab = 6;
    QWidget* main = window();
    // The view state is complete before the message goes out, because the film page takes its tab
    // and search from there.
    if (main && main != this)
        PostMessage(main, WM_COMMAND, MakeWParam(cmd::kFilmPage, 0), 0);
}

void PersonsPage::Print()
{
    const ViewState& state = TheViewState();
    std::string title;
    switch (state.personTab) {
    case kTabFavourites:
        title = LoadText(234);
        break;
    case kTabDirectors:
        title = LoadText(233);
        break;
    case kTabActors:
        title = LoadText(197);
        break;
    default:
        // The search text goes in unescaped, unlike in the page heading, because the print title
        // is plain text.
        title = FormatPrintf("%s: '%s'", {LoadText(kTextSearchFor), state.personSearchText});
        break;
    }
    std::vector<PrintColumn> columns;
    // The same proportions and alignment as the list on screen; they must stay in step with
    // SetupList.
    const int widths[] = {20, 10, 10, 20};
    const int alignments[] = {0, 1, 1, 0};
    for (int c = 0; c < 4; ++c)
        columns.push_back({c == 0 ? NameColumnHeader(state.personTab) : LoadText(kTextPersonColumns + c),
                           widths[c], alignments[c]});
    std::vector<std::vector<std::string>> rows;
    rows.reserve(static_cast<size_t>(m_list->ItemCount()));
    // Rows are read from the list itself, so the print follows the tab's filter and the order
    // currently shown.
    for (int row = 0; row < m_list->ItemCount(); ++row) {
        std::vector<std::string>& cells = rows.emplace_back();
        for (int c = 0; c < 4; ++c)
            cells.push_back(m_list->PlainText(row, c));
    }
    const PrintMargins margins = Settings().GetPrintMargins();
    // The documents are shared with other prints; without clearing, an earlier list would remain
    // in front of this one.
    ThePortraitDocument().Clear();
    TheLandscapeDocument().Clear();
    PrintList(ThePortraitDocument(), title, false, margins, columns, rows);
    PrintList(TheLandscapeDocument(), title, true, margins, columns, rows);
    ShowPrintPreview(this, false);
}
