/*
 * Shows the films of the catalogue as a sortable list or as a grid of cards, narrowed by the tab,
 * its filter box and the search. SelectTab records the tab in the view state and calls Refill,
 * which walks the catalogue and gives the active control the ids with just enough data to sort or
 * lay out; cellSource and cardSource load the rest by id when it is needed. Commands take the ids
 * from SelectedFilms, write to the store and then bring the affected rows or cards up to date.
 * Both controls are created in OnInitDialog, but m_listMode, fixed at construction, decides which
 * one is filled and visible. The view state also links the pages: filmToSelect carries the
 * selection and detailsOrder the shown sequence.
 */
#include "pages/FilmPage.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/Film.h"
#include "catalogue/FilmFilter.h"
#include "catalogue/FilmLending.h"
#include "catalogue/FilmSearch.h"
#include "catalogue/FilmTexts.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Settings.h"
#include "catalogue/TextSort.h"
#include "catalogue/ui/StoreWrite.h"
#include "editing/FilmEditing.h"
#include "editing/LendDialog.h"
#include "editing/MultiEditDialog.h"
#include "pages/ViewOptionsDialog.h"
#include "platform/gui/StandardControls.h"
#include "platform/MarkupText.h"
#include "platform/Messages.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "shell/MenuBuilder.h"
#include "shell/Pages.h"
#include "shell/ViewState.h"
#include "texts/Language.h"
#include "texts/TextNumbers.h"
#include "texts/Texts.h"
#include "toolkit/CardView.h"
#include "toolkit/ControlNotify.h"
#include "toolkit/CoverList.h"
#include "toolkit/ImageComboBox.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/Palette.h"
#include "toolkit/TabBar.h"
#include "transfer/ui/ExportCommands.h"

#include <QScrollBar>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMenu>

// A cancelled dialog gives an empty path, which ExportCsv takes as the end of the export.
std::function<std::string(QWidget*, const std::string&, const std::string&)> FilmPage::saveFileDialog =
    [](QWidget* parent, const std::string& defaultName, const std::string& filter) {
        return QFileDialog::getSaveFileName(parent, QString(), QString::fromStdString(defaultName),
                                            QString::fromStdString(filter))
            .toStdString();
    };

// Has no default here. While it is empty, TabClicked refuses the search tab unless a search text
// already exists.
std::function<bool(QWidget*)> FilmPage::searchDialog;

namespace {

// Cancel is the default button, so a reflex Return neither deletes films nor takes them back.
constexpr unsigned kOkCancelQuestion = MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2;
// Yes and No both lead to an export, so a third button is needed to give it up.
constexpr unsigned kFieldsQuestion = MB_YESNOCANCEL | MB_ICONQUESTION;
// The question of the CSV export: the shown columns (Yes) or every field (No).
constexpr int kTextCsvWhichFields = 61141;

// The first column's text starts right of the cover thumbnail (40 px); it gets that much
// more than the list's own first-column margin (30 px) over the margin of the others.
constexpr int kThumbnailExtra = 40 + 14 - 30;

// Pixels of a column for its width in digit widths, and back (the list's rule: one unit
// is a digit's width, plus a margin that is wider for the first column).
int ColumnMargin(int column)
{
    // The first column gets 30 + 24 = 54 pixels, which is the 40 of the thumbnail plus the 14 of
    // the other columns.
    return column == 0 ? 30 + kThumbnailExtra : 14;
}

// Averages over four digits, so a fraction of a pixel per digit is not rounded off at once. The
// lower bound of 1 protects the division in StoreResizedWidths.
int DigitWidth(const CoverList& list)
{
    const QFontMetrics metrics(list.ListFont().ToQFont(), &list);
    return std::max(1, metrics.horizontalAdvance(QStringLiteral("0000")) / 4);
}

// A text of the page that has no number, in the interface language.
std::string Translated(const std::string& german)
{
    return Translate(german, CurrentLanguage());
}

// A cell's text as the cover list sorts by it: without markup, trimmed.
std::string SortKeyText(const std::string& cell)
{
    // The tags go first and the escapes are resolved afterwards; the other way round, an escaped
    // "<" of a title could be taken for the start of a tag.
    std::string text = UnescapeMarkup(PlainTextCaption(cell));
    // The parameter is unsigned because std::isspace is undefined for negative values, which the
    // bytes of an umlaut can have as plain char.
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
    // base() turns the reverse position into the one after the last non-blank character. A text of
    // blanks is already empty here, and the range to erase is then empty too.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
    return text;
}

// Goes through the signed type of pointer width, so that -1, the rating filter's value for all
// ratings, comes back as -1 from ValueOfCombo.
uintptr_t ComboValue(int value)
{
    return static_cast<uintptr_t>(static_cast<intptr_t>(value));
}

int ValueOfCombo(uintptr_t data)
{
    return static_cast<int>(static_cast<intptr_t>(data));
}

} // namespace

// The mode selects template, menu and toolbar and stays the same for the life of the page. m_list
// and m_grid are created later, in OnInitDialog, so the selection methods check them for null.
FilmPage::FilmPage(bool listMode, QWidget* parent)
    : MainPage(DescribePage(listMode ? kPageFilmList : kPageGallery).templateId,
                    DescribePage(listMode ? kPageFilmList : kPageGallery).menuId,
                    DescribePage(listMode ? kPageFilmList : kPageGallery).toolbar, parent),
      m_listMode(listMode)
{
    if (m_listMode)
        AddDropDown(cmd::kOutput, 187);
}

// Null when the control is missing or of another type; the callers test for it.
TabBar* FilmPage::Tabs() const
{
    return dynamic_cast<TabBar*>(Item(kTabRow));
}

ImageComboBox* FilmPage::FilterCombo() const
{
    return dynamic_cast<ImageComboBox*>(Item(kFilterCombo));
}

// --- opening ---------------------------------------------------------------

void FilmPage::OnInitDialog()
{
    // The template's list view and grid placeholder become the cover list and the card
    // grid, in their places, before the base records the layout.
    auto replace = [this](int id, QWidget* control) {
        // The placeholder gives its geometry and is deleted before its id goes to the new control,
        // so that Item(id) cannot find the old one.
        if (QWidget* old = Item(id)) {
            control->setGeometry(old->geometry());
            delete old;
        }
        SetControlId(control, id);
    };
    m_list = new CoverList(this);
    replace(kFilmList, m_list);
    m_grid = new CardView(this);
    replace(kCardGrid, m_grid);
    // The grid takes the list's place, so that the count line below shows in both modes.
    m_grid->setGeometry(m_list->geometry());

    MainPage::OnInitDialog();
    // Needed in the gallery as well: SortKind looks up the sort column in m_kinds, which SetupList
    // fills.
    SetupList();
    SetupGrid();
    if (TabBar* tabs = Tabs())
        tabs->SetCurSel(TheViewState().filmTab);
    // A negative tab keeps the stored one. The columns already match that tab, so SelectTab does
    // not build them a second time and goes on to the first fill.
    SelectTab(-1);
    // Posted always: the page this one replaces stores its selection in filmToSelect only
    // after this page was created; the handler ignores 0.
    PostMessage(this, WM_COMMAND, MakeWParam(cmd::kSelectFilm, 0), 0);
}

// Builds the columns from the settings, at opening and again when SelectTab finds that the lent
// column must come or go. It reads the widths from the settings, so widths dragged by the user
// have to be stored before a second run.
void FilmPage::SetupList()
{
    Settings settings;
    m_overdueDays = settings.OverdueDays();
    // Maps a column's position to its FilmColumn number. Positions change with the user's choice,
    // so stored widths and the stored sort use the number instead.
    m_kinds = OrderedListColumns(settings.ListField(0, DefaultListFields(0)), settings.ListOrder(0));
    // The lent tab always shows the lending, as its cards do.
    m_lentColumn = TheViewState().filmTab == kTabLent;
    const int lentKind = static_cast<int>(FilmColumn::Lent);
    // Appended on the right when the user has not chosen it. The setting itself is not changed, so
    // the other tabs do without it.
    if (m_lentColumn && std::find(m_kinds.begin(), m_kinds.end(), lentKind) == m_kinds.end())
        m_kinds.push_back(lentKind);
    m_widths = ListColumnWidths(settings.ListWidth(0, DefaultListWidths()));
    // Removes the columns of an earlier run; the loop below inserts from position 0.
    m_list->SetColumnCount(0);
    std::vector<int> counts;
    for (size_t i = 0; i < m_kinds.size(); ++i) {
        const FilmColumnInfo& info = FilmColumnOf(m_kinds[i]);
        m_list->InsertColumn(static_cast<int>(i), LoadText(info.headerText));
        m_list->SetColumn(static_cast<int>(i), LoadText(info.headerText), info.sortType, kColumnLeft);
        // counts goes by position, m_widths by column number: for the columns 4 and 0, counts
        // holds m_widths[4] and then m_widths[0].
        counts.push_back(m_widths[static_cast<size_t>(m_kinds[i])]);
    }
    m_list->typedSorting = true;
    // Comes before the block below, which reads the design widths back from the list and corrects
    // the first one.
    m_list->SetWidthsInCharacters(-1, counts);
    // At its design width the first column shows as many characters as the others do,
    // beside the thumbnail ("Teil 2" in a number column of 6).
    if (!counts.empty()) {
        std::vector<int> design;
        for (size_t i = 0; i < counts.size(); ++i)
            design.push_back(m_list->DesignWidth(static_cast<int>(i)) + (i == 0 ? kThumbnailExtra : 0));
        m_list->SetDesignWidths(design, -1);
    }
    // The widths set here are not the user's. With the flag left on, closing the page would store
    // them as if they had been dragged.
    m_list->SetUserResized(false);
    m_list->SetRowHeight(kRowHeight);
    m_list->SetKeyCommands(cmd::kDeleteFilm, cmd::kEditFilm);
    m_list->doubleClickCommand = cmd::kShowDetails;
    m_list->SetContextMenu(173, CommandTarget(), true);
    // Called later with just the id, so the film is loaded anew. If that fails, the row still gets
    // one empty cell per column.
    m_list->cellSource = [this](uint32_t id) {
        Film film;
        return LoadFilm(id, film) ? RowCells(film) : std::vector<std::string>(m_kinds.size());
    };
    // Stores the choice when the user sorts by a header; the gallery then takes its order from the
    // same setting.
    m_list->onHeaderSorted = [this] { StoreSort(); };
    // Comes last, since it turns the stored column number into a position among the columns just
    // inserted.
    ApplyStoredSort();
}

// The stored sort column may not be among the shown ones. The title then takes over, even when the
// title column is not shown either, so the list and the gallery have a common rule.
int FilmPage::SortKind() const
{
    const int stored = ReadFilmSort().kind;
    if (std::find(m_kinds.begin(), m_kinds.end(), stored) != m_kinds.end())
        return stored;
    const int title = TitleColumnIndex(m_kinds);
    return title >= 0 ? m_kinds[static_cast<size_t>(title)] : static_cast<int>(FilmColumn::Title);
}

void FilmPage::ApplyStoredSort()
{
    TextSortOptions options;
    options.ignoreArticles = SortIgnoresArticles();
    options.alphabetical = SortByAlphabet();
    options.language = CurrentLanguage();
    // Dropped first, so that an old comparer does not remain in use after both options have been
    // switched off.
    m_textComparer.reset();
    // Without either option no comparer is needed, and the control's own comparison is used.
    if (options.ignoreArticles || options.alphabetical)
        m_textComparer = std::make_shared<const TextComparer>(options);
    // Set before the check for the list because Refill also needs the direction for the cards.
    m_sortDescending = ReadFilmSort().descending;
    if (!m_list)
        return;
    // The lambda holds its own share of the comparer, so the list can go on using it after
    // m_textComparer has been reset or replaced.
    if (m_textComparer)
        m_list->textCompare = [comparer = m_textComparer](const std::string& a, const std::string& b) {
            return comparer->Compare(a, b);
        };
    else
        m_list->textCompare = nullptr;
    // The rows are sorted by the stored column (the title column at first) from the first
    // fill on.
    const auto column = std::find(m_kinds.begin(), m_kinds.end(), SortKind());
    // Falls back to the first column when SortKind names one that is not shown.
    m_list->SortBy(column == m_kinds.end() ? 0 : static_cast<int>(column - m_kinds.begin()), m_sortDescending);
}

void FilmPage::StoreSort()
{
    const int column = m_list->SortColumn();
    // Covers a list that is not sorted by a column, as well as an index beyond the current
    // columns.
    if (column < 0 || column >= static_cast<int>(m_kinds.size()))
        return;
    m_sortDescending = m_list->SortDescending();
    // Stores the column number and not the position, so the setting outlives a change of the
    // column order.
    StoreFilmSort({m_kinds[static_cast<size_t>(column)], m_sortDescending});
}

void FilmPage::SetupGrid()
{
    Settings settings;
    // Index 1 selects the gallery's settings; SetupList reads the list's with index 0.
    m_cardFlags = settings.ListField(1, DefaultListFields(1));
    m_grid->SetVisibleColumns(GalleryColumns(settings.GalleryColumnCount()));
    m_grid->showPictures = true;
    m_grid->pictureLines = 5;
    m_grid->frameColour = QColor(220, 220, 220);
    m_grid->largeFont = false;
    // The grid knows the cover folder, so cards are given the bare file name. The list rows get
    // the full path instead.
    m_grid->pictureFolder = CoverPath();
    m_grid->SetIconStrip(LoadPicture(QStringLiteral("165")), 16);
    m_grid->enterCommand = cmd::kEditFilm;
    m_grid->deleteCommand = cmd::kDeleteFilm;
    m_grid->insertCommand = cmd::kNewFilm;
    m_grid->contextMenu = 173;
    // Builds the lines of a single card on demand. A film that can no longer be loaded gives one
    // empty line.
    m_grid->cardSource = [this](uint32_t id) {
        Film film;
        return LoadFilm(id, film) ? CardLines(film) : std::vector<std::string>(1);
    };
    // The main window updates the entries before the menu opens. exec blocks until a choice is
    // made, and deleteLater leaves the destruction to the event loop, when the handlers of the
    // chosen entry are done.
    m_grid->onContextMenu = [this](int menu, const QPoint& at) {
        if (QMenu* popup = MenuBuilder(CommandTarget()).BuildContextMenu(menu, this)) {
            if (const auto* main = dynamic_cast<const MainWindow*>(window()))
                main->UpdateMenu(*popup);
            popup->exec(at);
            popup->deleteLater();
        }
    };
}

// --- tabs and filters --------------------------------------------------------

void FilmPage::SelectTab(int tab)
{
    ViewState& state = TheViewState();
    // Negative values leave the tab as it is, and values beyond the last tab are cut down to it.
    if (tab >= 0)
        state.filmTab = std::clamp(tab, 0, kFilmTabCount - 1);
    if (TabBar* tabs = Tabs())
        tabs->SetCurSel(state.filmTab);
    SetItemText(kHeading, FilmPageHeading(state));
    // The comparison relies on the four tabs with a filter box having adjacent numbers, from
    // kTabMedium to kTabRating. ShowControls makes the same assumption.
    if (state.filmTab >= kTabMedium && state.filmTab <= kTabRating)
        FillFilterCombo();
    // The columns are rebuilt only when the lent column has to appear or disappear. The dragged
    // widths are written first because SetupList reads them from the settings again.
    if (m_listMode && m_list && m_lentColumn != (state.filmTab == kTabLent)) {
        StoreResizedWidths();
        SetupList();
    }
    ShowControls();
    // Must follow SetupList, since the rows are built for the current columns and the current sort
    // column.
    Refill();
}

void FilmPage::FillFilterCombo()
{
    ImageComboBox* combo = FilterCombo();
    if (!combo)
        return;
    const ViewState& state = TheViewState();
    combo->clear();
    combo->SetImageStrip(
        LoadPicture(state.filmTab == kTabAge ? QStringLiteral("165") : QStringLiteral("149")), 16);
    int value = 0;
    // Adds the master data entries of one kind, with the id as item data, which FilterChanged
    // later reads back as the filter value.
    auto addEntries = [&](int32_t kind) {
        for (const MasterDataItem& e : TheGroupList().Entries())
            if (e.kind == kind)
                combo->AddItem(EscapeMarkup(e.displayName), e.symbol, ComboValue(static_cast<int>(e.id)));
    };
    switch (state.filmTab) {
    case kTabMedium:
        // Filter value 0 means no restriction for media, owners and age categories.
        combo->AddItem(Translated("Alle Medien"), -1, ComboValue(0));
        addEntries(kKindMedium);
        value = static_cast<int>(state.mediumFilter);
        break;
    case kTabOwner:
        combo->AddItem(Translated("Alle Besitzer"), -1, ComboValue(0));
        addEntries(kKindOwner);
        value = static_cast<int>(state.ownerFilter);
        break;
    case kTabAge: {
        combo->AddItem(Translated("Alle Altersfreigaben"), -1, ComboValue(0));
        const int system = Settings().AgeRatingSystem(CurrentLanguage());
        for (int category : AgeCategoriesOfSystem(system))
            combo->AddItem(LoadText(kAgeCategoryTextBase + category), AgeCategoryIcon(category),
                           ComboValue(category));
        value = state.ageCategory;
        break;
    }
    case kTabRating:
        // Here 0 is a real value, films without stars, so the entry for all ratings needs -1.
        combo->AddItem(Translated("Alle Bewertungen"), -1, ComboValue(-1));
        for (int stars = 0; stars <= 5; ++stars)
            combo->AddItem(FormatCount(kTextStars, stars), stars == 0 ? 42 : 43,
                           ComboValue(stars));
        value = state.ratingFilter;
        break;
    default:
        return;
    }
    // A value without an entry selects the first one, so the box does not end up without a
    // selection.
    combo->SetCurSel(std::max(0, combo->FindItemData(ComboValue(value))));
}

void FilmPage::ShowControls()
{
    const int tab = TheViewState().filmTab;
    if (QWidget* combo = Item(kFilterCombo))
        combo->setVisible(tab >= kTabMedium && tab <= kTabRating);
    m_list->setVisible(m_listMode);
    if (QWidget* count = Item(kCountLine))
        count->setVisible(true);
    m_grid->setVisible(!m_listMode);
}

// Rebuilds the contents of the active control from the whole catalogue. Selection and scroll
// position are not restored here; ShowStoreChanges does that around the call.
void FilmPage::Refill()
{
    const ViewState& state = TheViewState();
    // As many rows as the last fill had, to start with.
    const size_t expected = m_listMode ? static_cast<size_t>(m_list->ItemCount()) : 0;
    if (m_listMode) {
        // Painting stays off until the rows are in and sorted. The matching call near the end has
        // to be reached, or the list stays frozen.
        m_list->SetRedraw(false);
        m_list->DeleteAllItems();
    } else {
        m_grid->Clear();
    }
    // Prepared once for the whole pass instead of once per film.
    const FilmSearchMatcher search(state.search);
    if (m_listMode) {
        // The rows go into the list at once, not one insertion per film, each with the cell
        // it is sorted by; the list builds the others for the rows it shows.
        std::vector<ListItem> rows;
        rows.reserve(expected);
        ForEachFilm([&](const Film& film) {
            if (FilmPassesFilter(film, state, &search))
                rows.push_back(RowOf(film, true));
        });
        // The rows arrive in the order of ForEachFilm; the sort at the end of this method puts
        // them in place.
        m_list->AppendItems(std::move(rows));
    } else {
        // Each card with its title and number of lines only: the grid lays the cards out
        // from those and has the lines of the cards it draws built.
        // The cards come in the list's order: by the same column, direction and comparison.
        const GalleryLineCounter counter(m_cardFlags, state.filmTab == kTabLent);
        struct Card
        {
            std::string cover;
            std::string title;
            int lines;
        };
        // The three vectors run in parallel: index i means the same film in each. A film must
        // therefore be added to all of them or to none.
        std::vector<Card> cards;
        std::vector<std::string> keys;
        std::vector<uint32_t> ids;
        const int kind = SortKind();
        ForEachFilm([&](const Film& film) {
            if (!FilmPassesFilter(film, state, &search))
                return;
            // Takes the first line of the title: "Teil 1\nLangfassung" gives "Teil 1". Without a
            // line feed, find returns npos and substr keeps the whole title.
            cards.push_back({film.coverFile, film.title.substr(0, film.title.find('\n')),
                             counter.Lines(film, OverdueDays(film))});
            // Prepared in the way the cover list prepares its cells for sorting, so that markup
            // and outer blanks do not shift a card against its place in the list.
            keys.push_back(SortKeyText(FilmFieldText(film, kind, TextForm::List)));
            ids.push_back(film.id);
        });
        RowSort sort;
        sort.sortType = FilmColumnOf(kind).sortType;
        sort.descending = m_sortDescending;
        if (m_textComparer)
            sort.textCompare = [this](const std::string& a, const std::string& b) {
                return m_textComparer->Compare(a, b);
            };
        // RowOrder gives indices into the vectors and moves nothing: for the keys "b" and "a" in
        // ascending order it gives 1, 0, and the second film becomes the first card.
        for (int i : RowOrder(keys, ids, sort)) {
            const Card& card = cards[static_cast<size_t>(i)];
            m_grid->AddLazyCard(card.cover, card.title, card.lines, ids[static_cast<size_t>(i)]);
        }
    }
    if (m_listMode) {
        // Appended rows are unsorted, so the current sort is applied again, still with painting
        // off.
        m_list->SortByColumn(m_list->SortColumn());
        m_list->SetRedraw(true);
        UpdateCountLine();
    } else {
        // One layout after the last card instead of one per card.
        m_grid->Recalculate();
        UpdateCountLine();
    }
}

void FilmPage::ShowStoreChanges()
{
    if (m_listMode) {
        // Remembered as film ids, because row numbers mean other films once the list has been
        // refilled.
        std::vector<uint32_t> selected;
        for (int row : m_list->SelectedItems())
            selected.push_back(m_list->ItemData(row));
        const int markRow = m_list->SelectionMark();
        const uint32_t mark = markRow >= 0 ? m_list->ItemData(markRow) : 0;
        const int top = m_list->verticalScrollBar()->value();
        const int left = m_list->horizontalScrollBar()->value();
        Refill(); // sorted by the same column
        // Films that are gone or no longer pass the filter give a negative row and drop out of the
        // selection.
        for (uint32_t id : selected)
            if (const int row = m_list->FindItemByData(id); row >= 0)
                m_list->SetSelected(row, true);
        if (mark != 0)
            m_list->SetSelectionMark(m_list->FindItemByData(mark));
        // Restored after selection and mark, so that a scroll these may cause does not win. If the
        // list has become shorter, Qt limits the value to the new range.
        m_list->verticalScrollBar()->setValue(top);
        m_list->horizontalScrollBar()->setValue(left);
    } else {
        // The grid has a single current card, so its id and the first visible column are enough to
        // restore the view.
        const int current = m_grid->Current();
        const uint32_t id = current >= 0 ? m_grid->CardId(current) : 0;
        const int column = m_grid->FirstColumn();
        Refill();
        if (const int pos = id != 0 ? m_grid->FindCard(id) : -1; pos >= 0)
            m_grid->SetCurrent(pos);
        m_grid->ScrollToColumn(column);
    }
}

// Counts what the control holds at the moment, so it has to be called after rows or cards have
// been added or removed.
void FilmPage::UpdateCountLine()
{
    const int count = m_listMode ? m_list->ItemCount() : m_grid->CardCount();
    SetItemText(kCountLine, FormatPrintf("<b>%s", {FormatCount(227, count)}));
}

void FilmPage::TabClicked()
{
    TabBar* tabs = Tabs();
    if (!tabs)
        return;
    ViewState& state = TheViewState();
    const int tab = tabs->GetCurSel();
    // A click on the current tab changes nothing and costs no refill.
    if (tab == state.filmTab)
        return;
    if (tab == kTabSearch) {
        // byText decides which of the two search texts counts; the other may be filled without any
        // effect here.
        const std::string& text = state.search.byText ? state.search.titleText : state.search.personText;
        // With nothing to search for, the search dialog is asked first. If it is cancelled or not
        // set, the tab bar goes back to the old tab, which the view state still holds.
        if (text.empty() && !(searchDialog && searchDialog(this))) {
            tabs->SetCurSel(state.filmTab);
            return;
        }
    }
    SelectTab(tab);
}

void FilmPage::FilterChanged()
{
    ImageComboBox* combo = FilterCombo();
    if (!combo || combo->GetCurSel() < 0)
        return;
    ViewState& state = TheViewState();
    // Reads back the value FillFilterCombo attached to the entry: an id, an age category or a
    // number of stars, depending on the tab.
    const int value = ValueOfCombo(combo->ItemData(combo->GetCurSel()));
    switch (state.filmTab) {
    case kTabMedium:
        state.mediumFilter = static_cast<uint32_t>(value);
        break;
    case kTabOwner:
        state.ownerFilter = static_cast<uint32_t>(value);
        break;
    case kTabAge:
        state.ageCategory = value;
        break;
    case kTabRating:
        state.ratingFilter = value;
        break;
    default:
        return;
    }
    Refill();
}

// --- rows and cards ----------------------------------------------------------

std::vector<std::string> FilmPage::RowCells(const Film& film) const
{
    // Determined once per film, and only on the lent tab; elsewhere the date is not even checked.
    const bool overdue = TheViewState().filmTab == kTabLent && IsOverdue(film, Today(), m_overdueDays);
    std::vector<std::string> cells;
    for (int kind : m_kinds) {
        std::string cell = FilmFieldText(film, kind, TextForm::List);
        // On the lent tab an overdue loan shows its date in red.
        if (overdue && kind == static_cast<int>(FilmColumn::Lent))
            cell = "<red>" + cell;
        cells.push_back(std::move(cell));
    }
    return cells;
}

// The value -1 tells the card functions that no overdue loan is to be shown. Refill's line counter
// and CardLines both get it from here, so that they agree on the number of lines.
int FilmPage::OverdueDays(const Film& film) const
{
    if (TheViewState().filmTab != kTabLent || !IsOverdue(film, Today(), m_overdueDays))
        return -1;
    return DaysLent(film, Today());
}

std::vector<std::string> FilmPage::CardLines(const Film& film) const
{
    const bool lentTab = TheViewState().filmTab == kTabLent;
    return GalleryCardLines(film, m_cardFlags, lentTab, OverdueDays(film));
}

ListItem FilmPage::RowOf(const Film& film, bool sortCellOnly) const
{
    ListItem row;
    const int sortColumn = m_list->SortColumn();
    // Used for the bulk fill: just the cell needed for sorting is made. Without a valid sort
    // column the row gets its complete cells.
    if (sortCellOnly && sortColumn >= 0 && sortColumn < static_cast<int>(m_kinds.size())) {
        // The other cells are built when the row is first painted or read.
        row.onlyCell = FilmFieldText(film, m_kinds[static_cast<size_t>(sortColumn)], TextForm::List);
        row.onlyColumn = sortColumn;
    } else {
        row.cells = RowCells(film);
        // Even without any column the row keeps one cell.
        if (row.cells.empty())
            row.cells.emplace_back();
    }
    // The film id is the key by which rows are found again later, since their positions change
    // with each sort.
    row.data = film.id;
    if (!film.coverFile.empty())
        row.picture = CoverPath(film.coverFile);
    return row;
}

// Does not test the filter; NewFilm does so before the call. In the list a complete row is
// appended and sorted in, while the gallery is refilled because its order is worked out in Refill.
void FilmPage::AddFilm(const Film& film)
{
    if (m_listMode) {
        m_list->AppendItems({RowOf(film, false)});
        m_list->SortByColumn(m_list->SortColumn());
    } else {
        // The cards come in their sorted place.
        Refill();
    }
    UpdateCountLine();
}

// Updates a film in place and does nothing when it is not shown. Neither the filter nor the sort
// order is applied again here.
void FilmPage::RefreshFilm(const Film& film)
{
    if (m_listMode) {
        const int row = m_list->FindItemByData(film.id);
        if (row < 0)
            return;
        const std::vector<std::string> cells = RowCells(film);
        // RowCells gives the cells in the order of m_kinds, so the index is also the column.
        for (size_t c = 0; c < cells.size(); ++c)
            m_list->SetItemText(row, static_cast<int>(c), cells[c]);
        m_list->SetPicturePath(row, film.coverFile.empty() ? std::string() : CoverPath(film.coverFile));
    } else {
        const int pos = m_grid->FindCard(film.id);
        if (pos < 0)
            return;
        m_grid->SetCard(pos, film.coverFile, CardLines(film), film.id);
        // The new lines can be more or fewer than before, so the grid has to be laid out again.
        m_grid->Recalculate();
    }
}

// An id that is not shown is accepted and leaves the contents unchanged.
void FilmPage::RemoveFilm(uint32_t id)
{
    if (m_listMode) {
        const int row = m_list->FindItemByData(id);
        if (row >= 0)
            m_list->DeleteItem(row);
        UpdateCountLine();
    } else {
        const int pos = m_grid->FindCard(id);
        if (pos >= 0)
            m_grid->RemoveCard(pos);
        m_grid->Recalculate();
        UpdateCountLine();
    }
}

bool FilmPage::FilmSelected() const
{
    if (m_listMode)
        return m_list && m_list->SelectedCount() > 0;
    return m_grid && m_grid->Current() >= 0;
}

// The list can yield several ids, the grid at most the one of its current card. The result is
// empty while the control does not exist yet.
std::vector<uint32_t> FilmPage::SelectedFilms() const
{
    std::vector<uint32_t> ids;
    if (m_listMode) {
        if (m_list)
            for (int row : m_list->SelectedItems())
                ids.push_back(m_list->ItemData(row));
    } else if (m_grid && m_grid->Current() >= 0) {
        ids.push_back(m_grid->CardId(m_grid->Current()));
    }
    return ids;
}

// --- commands ----------------------------------------------------------------

std::optional<bool> FilmPage::CommandEnabled(int command) const
{
    switch (command) {
    case cmd::kSelectFilm:
        return true;
    case cmd::kNewFilm:
    case cmd::kPrint:
        return true;
    case cmd::kEditFilm:
        return FilmSelected();
    case cmd::kViewOptions:
        return true;
    case cmd::kLend:
    case cmd::kDeleteFilm:
    case cmd::kReturn:
    case cmd::kShowDetails:
        return FilmSelected();
    // The CSV export reads the rows and columns of the list, so the gallery cannot offer it.
    case cmd::kCsvExport:
        return m_listMode;
    case cmd::kJsonExport:
    case cmd::kHtmlExport:
        return true;
    default:
        // Says that the page does not know the command, in contrast to a known but disabled one.
        return std::nullopt;
    }
}

bool FilmPage::OnCommand(int id, unsigned code, QWidget*)
{
    switch (id) {
    case kTabRow:
        TabClicked();
        return true;
    case kFilterCombo:
        // The box may send other notifications as well; just a changed selection may cause a
        // refill.
        if (code == ComboNotify::SelChange)
            FilterChanged();
        return true;
    case kHeading:
        // The "Neue Suche..." link: the search, when the main window offers it.
        if (TheViewState().filmTab == kTabSearch && MainWindowEnables(cmd::kSearch))
            PostToMainWindow(cmd::kSearch);
        return true;
    case kCardGrid:
        if (code == CardView::kNotifyDoubleClick)
            ShowDetails();
        return true;
    case cmd::kNewFilm:
        NewFilm();
        return true;
    case cmd::kEditFilm:
        EditFilm();
        return true;
    case cmd::kDeleteFilm:
        DeleteFilms();
        return true;
    case cmd::kShowDetails:
        ShowDetails();
        return true;
    case cmd::kReturn:
        ReturnFilms();
        return true;
    case cmd::kCsvExport:
        // Checked here as well because WriteCsv relies on the list's contents. The command counts
        // as handled either way.
        if (m_listMode)
            ExportCsv();
        return true;
    case cmd::kJsonExport:
        ExportCatalogueJson(this);
        return true;
    case cmd::kHtmlExport:
        ExportCatalogueHtml(this);
        return true;
    case cmd::kSelectFilm:
        SelectFilmToSelect();
        return true;
    case cmd::kPrint:
        PrintFilms();
        return true;
    case cmd::kLend:
        LendFilms();
        return true;
    case cmd::kViewOptions:
        ViewOptions();
        return true;
    default:
        return false;
    }
}

// Menu commands go to the main window when there is one that handles messages; otherwise the page
// receives them itself.
QWidget* FilmPage::CommandTarget()
{
    QWidget* main = window();
    return main && main != this && dynamic_cast<MessageHandler*>(main) ? main : this;
}

bool FilmPage::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == kMsgSelectTab) {
        // Cast back through the signed type, so that a sender can pass -1 to refill the current
        // tab.
        SelectTab(static_cast<int>(static_cast<intptr_t>(wParam)));
        result = 1;
        return true;
    }
    return MainPage::OnMessage(message, wParam, lParam, result);
}

bool FilmPage::MainWindowEnables(int command) const
{
    const auto* main = dynamic_cast<const MainWindow*>(window());
    return main && main->CommandEnabled(command);
}

void FilmPage::PostToMainWindow(int command)
{
    QWidget* main = window();
    // For a page without a parent window, window() is the page itself, and the command would come
    // straight back.
    if (main && main != this)
        PostMessage(main, WM_COMMAND, MakeWParam(static_cast<unsigned>(command), 0), 0);
}

void FilmPage::NewFilm()
{
    // The wizard opens again after each film until the user closes it.
    for (;;) {
        Film film;
        // On the owner tab the new film starts with the filtered owner, so that it can pass the
        // filter. With the filter on all owners the id is 0.
        if (TheViewState().filmTab == kTabOwner)
            film.ownerId = TheViewState().ownerFilter;
        // The :: calls the free function; the bare name would mean this method.
        if (!::NewFilm(film, this))
            return;
        // Shown only where it passes the tab's filter (the search tab: when it matches).
        const FilmSearchMatcher search(TheViewState().search);
        if (FilmPassesFilter(film, TheViewState(), &search))
            AddFilm(film);
        // Set even if the film was not added to this tab; SelectFilmToSelect copes with an id it
        // does not find.
        TheViewState().filmToSelect = film.id;
        PostMessage(this, WM_COMMAND, MakeWParam(cmd::kSelectFilm, 0), 0);
        LoansChanged();
    }
}

void FilmPage::EditFilm()
{
    const std::vector<uint32_t> ids = SelectedFilms();
    // Several selected rows go to the multi-edit dialog. The gallery has one current card at most
    // and goes on below.
    if (m_listMode && ids.size() > 1) {
        MultiEditFilms();
        return;
    }
    if (ids.size() != 1)
        return;
    Film film;
    if (!LoadFilm(ids[0], film))
        return;
    // The tab -1 opens the dialog on the tab used last.
    if (!::EditFilm(film, this, -1))
        return;
    if (film.id != ids[0]) {
        // Stored again as a new film after another workstation deleted it.
        RemoveFilm(ids[0]);
        AddFilm(film);
    } else {
        // The film stays in view even if the edit means that it no longer matches the filter, as
        // no filter is tested here.
        RefreshFilm(film);
    }
    // Goes through the view state to use the same selection code as the opening of the page, which
    // also scrolls the list to the row.
    TheViewState().filmToSelect = film.id;
    SelectFilmToSelect();
    LoansChanged();
}

// Runs one change over the films and brings the view up to date. A change returns true when it
// succeeded and reports separately whether anything was written: a film that already had the
// wanted values ends with done true and stored false, and its row is left alone.
std::vector<bool> FilmPage::ChangeEachFilm(const std::vector<Film>& films, const FilmChange& change)
{
    // Both vectors are indexed like films. The change fills changed[i] with the film's new state,
    // which is what the view shows afterwards.
    std::vector<Film> changed(films.size());
    std::vector<bool> stored(films.size(), false);
    const std::vector<bool> done = ChangeFilms(
        films.size(),
        [&](size_t i, std::string* error) -> bool {
            // A film that cannot be loaded (deleted or locked) counts as not stored.
            bool wasStored = false;
            const bool ok = change(films[i].id, changed[i], &wasStored, error);
            stored[i] = ok && wasStored;
            return ok;
        },
        [&](size_t i) { return ShortTitle(films[i].title); });
    const bool lentTab = TheViewState().filmTab == kTabLent;
    for (size_t i = 0; i < films.size(); ++i) {
        if (!done[i] || !stored[i])
            continue;
        // A film that has been taken back no longer belongs on the lent tab, so its row goes
        // instead of being refreshed.
        if (lentTab && !changed[i].IsLent())
            RemoveFilm(changed[i].id);
        else
            RefreshFilm(changed[i]);
    }
    LoansChanged();
    return stored;
}

void FilmPage::MultiEditFilms()
{
    const std::vector<Film> films = LoadSelectedFilms();
    MultiEditValues values;
    if (!AskMultiEdit(films, this, values))
        return;
    // The films loaded above serve the dialog. The change itself goes by id and puts the resulting
    // film into the reference, from which the row is refreshed.
    ChangeEachFilm(films, [&values](uint32_t id, Film& film, bool* changed, std::string* error) {
        return MultiEditFilm(id, values, film, changed, error);
    });
}

void FilmPage::LendFilms()
{
    const std::vector<Film> films = LoadSelectedFilms();
    std::string borrower;
    if (!AskLending(films, this, borrower))
        return;
    // Taken once before the loop, so that films lent together get the same date even across
    // midnight.
    const Date today = Today();
    ChangeEachFilm(films, [&](uint32_t id, Film& film, bool* changed, std::string* error) {
        return LendFilm(id, borrower, today, film, changed, error);
    });
}

void FilmPage::LoansChanged()
{
    if (auto* main = dynamic_cast<MainWindow*>(window()); main && main->loansChanged)
        main->loansChanged();
}

// With three films selected, one deleted meanwhile gives a result of two; one that cannot be read
// gives an empty result and a message. Callers therefore must not assume one film per selected
// row.
std::vector<Film> FilmPage::LoadSelectedFilms() const
{
    std::vector<Film> films;
    std::string unreadable;
    for (uint32_t id : SelectedFilms()) {
        Film film;
        std::string error;
        if (LoadFilm(id, film, &error))
            films.push_back(std::move(film));
        else if (unreadable.empty())
            unreadable = error; // empty for a film deleted meanwhile, which is left out
    }
    // Acting on the others would look as if every selected film had been changed.
    if (!unreadable.empty()) {
        ShowMessage(unreadable, MB_ICONEXCLAMATION);
        films.clear();
    }
    return films;
}

void FilmPage::DeleteFilms()
{
    // Counted before loading, so the question follows what the user selected: if one of two
    // selected films is already gone, the question for several films is still asked.
    const size_t selected = SelectedFilms().size();
    std::vector<Film> films = LoadSelectedFilms();
    if (films.empty())
        return;
    if (selected > 1) {
        if (UniMessageBoxId(204, kOkCancelQuestion) != IDOK)
            return;
    } else if (UniMessageBox(FormatText(kTextDeleteFilmQuestion, EscapeMarkup(ShortTitle(films[0].title))), kOkCancelQuestion) !=
               IDOK) {
        return;
    }
    // The film after the first deleted one is selected then (the last one at the end).
    const int first = m_listMode ? std::max(0, m_list->FirstSelected()) : std::max(0, m_grid->Current());
    // The films are deleted one by one, and each row goes right after its film, so the view
    // matches the store even when the loop stops early.
    for (Film& film : films) {
        // A failed delete is reported and its row stays; the rest are not tried.
        if (!ChangeCatalogue([&film](std::string* error) { return DeleteStoredFilm(film, error); }))
            break;
        RemoveFilm(film.id);
    }
    // After a failed delete its row is still selected, and that selection is kept.
    if (m_listMode && m_list->SelectedCount() == 0 && m_list->ItemCount() > 0) {
        // With 10 rows of which 8 and 9 are deleted, first is 8 and 8 rows remain, so row 7, the
        // new last one, is selected.
        const int row = std::min(first, m_list->ItemCount() - 1);
        m_list->SelectOnly(row);
        m_list->EnsureVisible(row);
    } else if (!m_listMode && m_grid->CardCount() > 0) {
        m_grid->SetCurrent(std::min(first, m_grid->CardCount() - 1));
    }
    LoansChanged();
}

void FilmPage::ReturnFilms()
{
    // Only lent films are taken back; the others among the selected stay as they are.
    std::vector<Film> films = LoadSelectedFilms();
    // A film with a borrower's name counts as lent here even if IsLent() denies it, so that the
    // name can be cleared as well.
    std::erase_if(films, [](const Film& film) { return !film.IsLent() && film.lentTo.empty(); });
    if (films.empty())
        return;
    if (UniMessageBoxId(248, kOkCancelQuestion) != IDOK)
        return;
    ChangeEachFilm(films, [](uint32_t id, Film& film, bool* changed, std::string* error) {
        return ReturnFilm(id, film, changed, error);
    });
}

void FilmPage::ShowDetails()
{
    const std::vector<uint32_t> ids = SelectedFilms();
    if (ids.empty())
        return;
    ViewState& state = TheViewState();
    // With several films selected, the first one is shown; the others are still reached by
    // stepping.
    state.detailsFilm = ids[0];
    // The order is a copy of what is shown now, with its filter and sort, so stepping on the
    // details page follows the same sequence.
    state.detailsOrder.clear();
    if (m_listMode) {
        for (int row = 0; row < m_list->ItemCount(); ++row)
            state.detailsOrder.push_back(m_list->ItemData(row));
    } else {
        for (int pos = 0; pos < m_grid->CardCount(); ++pos)
            state.detailsOrder.push_back(m_grid->Card(pos).id);
    }
    PostToMainWindow(cmd::kDetailsPage);
}

bool FilmPage::WriteCsv(const std::string& path, bool allFields) const
{
    const std::vector<int> fields = CsvFields(m_kinds, allFields);
    std::vector<std::string> headers;
    for (int field : fields)
        headers.push_back(CsvHeader(field));
    std::vector<std::vector<std::string>> rows;
    Film film;
    for (int row = 0; row < m_list->ItemCount(); ++row) {
        // A film that can no longer be loaded is left out of the export without stopping it.
        if (!LoadFilm(m_list->ItemData(row), film))
            continue;
        std::vector<std::string> cells;
        for (int field : fields)
            cells.push_back(CsvFieldText(film, field));
        rows.push_back(std::move(cells));
    }
    // Opened after the rows have been collected, since opening empties an existing file. Binary
    // mode writes the line ends just as CsvFileContent made them.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << CsvFileContent(headers, rows);
    return static_cast<bool>(out);
}

void FilmPage::ExportCsv()
{
    const int fields = UniMessageBox(LoadText(kTextCsvWhichFields), kFieldsQuestion);
    // Cancelling or closing the question ends the export before a file name is asked for.
    if (fields != IDYES && fields != IDNO)
        return;
    // Qt separates the file filters by ";;" and takes the patterns from the parentheses.
    const std::string filter = LoadText(241) + " (*.txt *.csv);;" + LoadText(29081) + " (*)";
    const std::string path = saveFileDialog ? saveFileDialog(this, LoadText(252), filter) : std::string();
    if (path.empty())
        return;
    // The answer No means every field, so it is No that turns allFields on.
    if (WriteCsv(path, fields == IDNO))
        UniMessageBoxId(253, MB_ICONINFORMATION);
    else
        ShowFileError(path);
}

void FilmPage::SelectFilmToSelect()
{
    ViewState& state = TheViewState();
    const uint32_t id = state.filmToSelect;
    if (id == 0)
        return;
    // Cleared before the search, so the request is used up even if the film is not shown here. A
    // second posted kSelectFilm then finds 0 and does not move the selection.
    state.filmToSelect = 0;
    if (m_listMode) {
        const int row = m_list->FindItemByData(id);
        if (row >= 0) {
            m_list->SelectOnly(row);
            m_list->EnsureVisible(row);
        }
    } else {
        const int pos = m_grid->FindCard(id);
        if (pos >= 0)
            m_grid->SetCurrent(pos);
    }
}

QWidget* FilmPage::MainControl() const
{
    // The casts are needed because the conditional operator finds no common type for the two
    // different pointers.
    return m_listMode ? static_cast<QWidget*>(m_list) : static_cast<QWidget*>(m_grid);
}

// --- closing -----------------------------------------------------------------

void FilmPage::StoreResizedWidths()
{
    // Also called from the gallery and after widths that were not dragged; both leave the settings
    // unwritten.
    if (!(m_listMode && m_list && m_list->UserResized()))
        return;
    const int unit = DigitWidth(*m_list);
    for (size_t i = 0; i < m_kinds.size(); ++i) {
        // Takes off the margin that the list adds to the characters, including the room for the
        // thumbnail in the first column.
        const int pixels = m_list->ColumnWidth(static_cast<int>(i)) - ColumnMargin(static_cast<int>(i));
        // Rounds to the nearest number of digits. With 7 pixels per digit, a later column of 100
        // pixels has 86 for text, and (86 + 3) / 7 gives 12; the first column has 46 and gives 7.
        m_widths[static_cast<size_t>(m_kinds[i])] =
            std::clamp((pixels + unit / 2) / unit, kMinColumnWidth, kMaxColumnWidth);
    }
    // Writes the widths of hidden columns too, with the values read in SetupList, so that they are
    // not lost.
    Settings().WriteListWidth(0, m_widths);
    // The dragged widths are stored now, and a later call has nothing to write until the user
    // drags again.
    m_list->SetUserResized(false);
}

void FilmPage::ViewOptions()
{
    // The dialog starts from the widths the user dragged the columns to.
    StoreResizedWidths();
    // After OK the main window is asked for the film page again, so that the new options are read
    // when it is set up.
    if (EditFilmViewOptions(this, m_listMode))
        PostToMainWindow(cmd::kFilmPage);
}

void FilmPage::OnClosePage()
{
    StoreResizedWidths();
    const std::vector<uint32_t> ids = SelectedFilms();
    // The first selected film is handed on to the next page. With nothing selected, a request
    // already waiting in filmToSelect is kept.
    if (!ids.empty())
        TheViewState().filmToSelect = ids[0];
}
