#pragma once

#include "catalogue/FilmStatistics.h"
#include "shell/MainPage.h"

#include <string>

class PieChart;
class LegendList;
class TabBar;
struct ViewState;

// Sets the film page's view state to the films of a row of the statistics list: the search
// tab for a genre, the genres summed up in "Sonstige" or an age rating code, the "Medium",
// "Besitzer", "FSK" (no age rating) or "Bewertung" tab with its filter otherwise. The side
// panel's genre is cleared, so that the film page shows exactly the films counted. False,
// and the state unchanged, for a row that stands for no films of its own (rule, total) and
// for the films without medium or owner, which the film page cannot show apart.
bool FilterFilmsOfRow(int tab, const StatisticsView& view, int row, ViewState& state);

// The statistics page: the films counted by genre, medium, owner, age rating and rating,
// one tab each, as a list with colour marks beside a flat 3D pie chart. The films are
// counted once when the page opens; a tab switch only refills list and chart. The tab
// shown is kept in the view state.
class StatisticsPage : public MainPage
{
public:
    static constexpr int kHeading = 1010;
    static constexpr int kList = 1006;
    static constexpr int kChart = 1118;
    static constexpr int kInfoLine = 1120;
    static constexpr int kChartHeader = 1121;
    static constexpr int kNotice = 1150;

    explicit StatisticsPage(QWidget* parent = nullptr);

    std::optional<bool> CommandEnabled(int command) const override;
    QWidget* MainControl() const override;
    void ShowStoreChanges() override;

    // Shows the tab's header, note, list and chart.
    void ShowTab(int tab);
    int Tab() const { return m_tab; }
    const FilmCounts& Counts() const { return m_counts; }
    const StatisticsView& View() const { return m_view; }
    LegendList* List() const { return m_list; }
    PieChart* Chart() const { return m_chart; }
    TabBar* Tabs() const;

    // Command 32856: the film page with the films of the selected row.
    void ShowFilmsOfRow();
    // Fills both page documents with the chart and the list; false when the chart's picture
    // could not be written (the error is shown).
    bool FillPrintDocuments();
    // Command 32854: fills the documents and prints the landscape one through the print
    // dialog, without preview.
    void PrintStatistics();

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;

private:
    // The selected row when it leads to films, else -1.
    int JumpRow() const;
    // The header of the printout: the chart header without its markup.
    std::string PrintTitle() const;
    void ApplyTabColours();

    FilmCounts m_counts;
    StatisticsView m_view;
    int m_tab = 0;
    PieChart* m_chart = nullptr;
    LegendList* m_list = nullptr;
};
