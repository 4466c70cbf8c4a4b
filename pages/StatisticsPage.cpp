/*
 * Counts the films, shows the counts of one tab as a list beside a pie chart, and turns a list row
 * into a filter for the film page or the whole tab into a printout. CountFilms fills m_counts, and
 * ShowTab builds m_view from it and then refills the controls. List rows are added in the order of
 * m_view.rows, so a list row number is also an index into that vector; jumping to films and
 * printing both depend on this. A changed store needs a new count before ShowTab, which by itself
 * works on the old numbers.
 */
#include "pages/StatisticsPage.h"

#include "catalogue/Folders.h"
#include "catalogue/Settings.h"
#include "output/gui/PrintOutput.h"
#include "output/PageDocument.h"
#include "catalogue/FilmFilter.h"
#include "platform/gui/DialogTemplate.h"
#include "toolkit/MessageBoxDialog.h"
#include "platform/Messages.h"
#include "shell/Commands.h"
#include "shell/Pages.h"
#include "shell/ViewState.h"
#include "statistics/PieChart.h"
#include "statistics/StatisticsPrint.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "toolkit/LegendList.h"
#include "toolkit/Palette.h"
#include "toolkit/TabBar.h"

#include <algorithm>

namespace {

// The tags are left open; PrintTitle removes the same two, so a change of the markup here has to
// be made there too.
std::string Heading(int textId)
{
    return "<h1><b>" + LoadText(textId);
}

} // namespace

// Each refusal returns before the first assignment to the state, in the switch as well, so JumpRow
// can use the function as a test and a failed call leaves no half-set filter.
bool FilterFilmsOfRow(int tab, const StatisticsView& view, int row, ViewState& state)
{
    if (row < 0 || row >= static_cast<int>(view.rows.size()))
        return false;
    const StatisticsRow& r = view.rows[static_cast<size_t>(row)];
    // The summed-up row is recognised by its position in the view, not by a key. Without any
    // collected keys there would be nothing to search for, so it is refused like a total.
    const bool others = row == view.otherRow && !view.otherKeys.empty();
    const bool unrated = row == view.unratedRow;
    if (!r.hasKey && !others && !unrated)
        return false;
    // A search criterion before the wanted one would decide instead of it.
    auto searchFor = [&state] {
        state.filmTab = kTabSearch;
        state.search.ageRatingCode = -1;
        state.search.genreId = 0;
        state.search.genreSet.clear();
    };
    // Films without a genre, medium or owner (key 0) have no filter of their own: 0 stands
    // for "all" there.
    const bool groupTab = tab == kStatGenre || tab == kStatMedium || tab == kStatOwner;
    // The age rating and rating tabs are left out of this check because key 0 is usable there: an
    // age rating row with key 0 goes on to search for code 0.
    if (groupTab && r.hasKey && r.key == 0)
        return false;
    switch (tab) {
    case kStatGenre:
        searchFor();
        // The summed-up row fills the set while genreId stays at the 0 set by searchFor; a single
        // genre does the reverse, with the set left empty.
        if (others)
            state.search.genreSet.assign(view.otherKeys.begin(), view.otherKeys.end());
        else
            state.search.genreId = r.key;
        break;
    case kStatMedium:
        // A row can get this far as the summed-up one, without a key. The filter holds just one
        // medium, so such a row is refused here.
        if (!r.hasKey)
            return false;
        state.filmTab = kTabMedium;
        state.mediumFilter = r.key;
        break;
    case kStatOwner:
        if (!r.hasKey)
            return false;
        state.filmTab = kTabOwner;
        state.ownerFilter = r.key;
        break;
    case kStatAgeRating:
        if (unrated) {
            state.filmTab = kTabAge;
            state.ageCategory = kAgeCategoryNone;
        } else {
            searchFor();
            state.search.ageRatingCode = static_cast<int>(r.key);
        }
        break;
    case kStatRating:
        state.filmTab = kTabRating;
        state.ratingFilter = static_cast<int>(r.key);
        break;
    default:
        return false;
    }
    state.genreFilter = 0;
    return true;
}

StatisticsPage::StatisticsPage(QWidget* parent)
    : MainPage(DescribePage(kPageStatistics).templateId, DescribePage(kPageStatistics).menuId,
                    DescribePage(kPageStatistics).toolbar, parent)
{
}

TabBar* StatisticsPage::Tabs() const
{
    return dynamic_cast<TabBar*>(Item(kTabRow));
}

// The controls are replaced before the base class initialises the dialog, and the films are
// counted before ShowTab, which needs m_chart, m_list and m_counts.
void StatisticsPage::OnInitDialog()
{
    // The template's placeholders become the chart and the colour list, in their places.
    auto replace = [this](int id, QWidget* control) {
        // The geometry has to be read before the placeholder is deleted. The id is given
        // afterwards, so that Item finds one control under it.
        if (QWidget* old = Item(id)) {
            control->setGeometry(old->geometry());
            delete old;
        }
        SetControlId(control, id);
    };
    m_chart = new PieChart(this);
    replace(kChart, m_chart);
    m_list = new LegendList(this);
    replace(kList, m_list);
    m_list->ApplyListStyle(Style::LVS_SINGLESEL | Style::LVS_NOCOLUMNHEADER);
    m_list->InsertColumn(0, "", kColumnLeft);
    m_list->InsertColumn(1, "", kColumnRight);
    m_list->SetWidthsInCharacters(0, {20, 7});
    m_list->doubleClickCommand = cmd::kShowFilms;

    MainPage::OnInitDialog();
    ApplyTabColours();
    m_counts = CountFilms();
    ShowTab(TheViewState().statisticsTab);
}

void StatisticsPage::ShowStoreChanges()
{
    m_counts = CountFilms();
    ShowTab(m_tab);
}

void StatisticsPage::ApplyTabColours()
{
    TabBar* tabs = Tabs();
    if (!tabs || Settings().ColorSet() != 1)
        return;
    // The white colour set: dark tabs in the set's menu colour with white text.
    tabs->tabBackground = Palette().menuColour;
    tabs->textColour = QColor(255, 255, 255);
    tabs->update();
}

void StatisticsPage::ShowTab(int tab)
{
    // The tab may come from the stored view state, so it is forced into range: -1 becomes 0, and
    // too large a number becomes the last tab. The corrected value is what is written back.
    m_tab = std::clamp(tab, 0, kStatisticsTabCount - 1);
    TheViewState().statisticsTab = m_tab;
    // m_tab is already set here, so a tab command raised by this selection would find both equal
    // in OnCommand and not start ShowTab again.
    if (TabBar* tabs = Tabs())
        tabs->SetCurSel(m_tab);
    m_view = BuildStatisticsView(m_tab, m_counts, Settings().AgeRatingSystem(CurrentLanguage()));

    SetItemText(kHeading, Heading(m_view.titleText));
    SetItemText(kChartHeader, Heading(m_view.titleText));
    SetItemText(kInfoLine, LoadText(m_view.noteText));
    if (QWidget* notice = Item(kNotice))
        notice->setVisible(m_view.noData);
    if (QWidget* header = Item(kChartHeader))
        header->setVisible(!m_view.noData);

    // Colour marks go to the leading rows only, as many as there are chart values, capped by
    // kChartMaxValues and by the palette. With 3 values and 5 palette colours, rows 0 to 2 get a
    // mark and later rows none.
    const size_t slices = std::min(m_view.chartValues.size(), kChartMaxValues);
    m_chart->SetColours(m_view.palette);
    m_chart->SetValues(m_view.chartValues);

    m_list->SetRedraw(false);
    m_list->DeleteAllItems();
    m_list->colours.clear();
    for (size_t i = 0; i < slices && i < m_view.palette.size(); ++i)
        m_list->colours.push_back(ColourOfRgbValue(m_view.palette[i]));
    for (size_t i = 0; i < m_view.rows.size(); ++i) {
        const StatisticsRow& row = m_view.rows[i];
        const int item = m_list->AddItem(row.name, row.RowValue(i));
        if (row.showsCount)
            m_list->SetItemText(item, 1, FormatPrintf("%ld", {row.count}));
    }
    m_list->SetRedraw(true);
}

// Tries the filter on a throwaway state, so that the command is enabled by the same rules that
// later carry it out, and the real view state stays as it is.
int StatisticsPage::JumpRow() const
{
    if (!m_list)
        return -1;
    const int row = m_list->FirstSelected();
    ViewState probe;
    return FilterFilmsOfRow(m_tab, m_view, row, probe) ? row : -1;
}

std::optional<bool> StatisticsPage::CommandEnabled(int command) const
{
    switch (command) {
    case cmd::kShowFilms:
        return JumpRow() >= 0;
    case cmd::kPrint:
        return true;
    default:
        return std::nullopt;
    }
}

bool StatisticsPage::OnCommand(int id, unsigned, QWidget*)
{
    switch (id) {
    case kTabRow:
        // The current tab is not rebuilt when it is reported again, since refilling the list would
        // delete the rows and the selection with them.
        if (TabBar* tabs = Tabs(); tabs && tabs->GetCurSel() != m_tab)
            ShowTab(tabs->GetCurSel());
        return true;
    case cmd::kShowFilms:
        ShowFilmsOfRow();
        return true;
    case cmd::kPrint:
        PrintStatistics();
        return true;
    default:
        return false;
    }
}

void StatisticsPage::ShowFilmsOfRow()
{
    const int row = JumpRow();
    // The second call repeats the test of JumpRow, this time on the shared view state. It must
    // come before the message, so that the film page finds the filter in place.
    if (row < 0 || !FilterFilmsOfRow(m_tab, m_view, row, TheViewState()))
        return;
    QWidget* main = window();
    // Posting lets this handler return before the main window acts on the page change. A page that
    // is its own window has nobody to notify.
    if (main && main != this)
        PostMessage(main, WM_COMMAND, MakeWParam(cmd::kFilmPage, 0), 0);
}

std::string StatisticsPage::PrintTitle() const
{
    std::string title = Heading(m_view.titleText);
    for (const char* tag : {"<h1>", "<b>"})
        if (const size_t at = title.find(tag); at != std::string::npos)
            title.erase(at, std::string(tag).size());
    return title;
}

// Works through portrait first, then landscape, each with a chart picture of its own size. If the
// landscape picture fails, the portrait document is already filled, but the preview state has not
// been touched.
bool StatisticsPage::FillPrintDocuments()
{
    std::vector<StatisticsPrintRow> rows;
    for (size_t i = 0; i < m_view.rows.size(); ++i) {
        const StatisticsRow& r = m_view.rows[i];
        StatisticsPrintRow& p = rows.emplace_back();
        p.rule = r.rule;
        p.name = r.name;
        if (r.showsCount)
            p.count = FormatPrintf("%ld", {r.count});
        // The list's colours were taken from the palette in order and are never more than it
        // holds, so a row within their number can index the palette safely. Rule rows get no mark.
        p.hasColour = i < m_list->colours.size() && !r.rule;
        if (p.hasColour)
            p.colour = m_view.palette[i];
    }
    const PrintMargins margins = Settings().GetPrintMargins();
    const std::string title = PrintTitle();
    for (const bool landscape : {false, true}) {
        // Each orientation has its own file, so that the second picture does not overwrite the one
        // the portrait layout was given.
        const std::string picture = TempPath(landscape ? "statistik_quer.jpg" : "statistik_hoch.jpg");
        const PageRect placed =
            WriteChartPicture(*m_chart, StatisticsAreas(landscape, margins).chart, picture);
        // An empty placement is how a picture that could not be written shows up here.
        if (placed.Width() <= 0) {
            ShowFileError(picture);
            return false;
        }
        PageDocument& document = landscape ? TheLandscapeDocument() : ThePortraitDocument();
        LayoutStatisticsPage(document, landscape, margins, title, picture, placed, rows);
    }
    // The preview and its PDF save show the statistics on their side, as printed.
    ThePreviewState().showLandscape = true;
    ThePreviewState().zoom = false;
    return true;
}

void StatisticsPage::PrintStatistics()
{
    if (FillPrintDocuments())
        PrintDocument(this, TheLandscapeDocument(), true);
}

QWidget* StatisticsPage::MainControl() const
{
    return m_list;
}
