#pragma once

#include "catalogue/FilmStatistics.h"
#include "toolkit/DialogBar.h"

#include <cstdint>
#include <functional>
#include <QPoint>
#include <string>
#include <vector>

class DropDownImageButton;
class MainWindow;
class PopupMenu;
class SearchEdit;
class MasterDataList;

// Sent to the film page when the side panel changed what it shows (genre filter or
// quick search); the view state already holds the new values. wParam: the tab to select,
// which is the view state's filmTab (the panel may have moved it from 6 to 0, or to 6 for
// a quick search). The page selects it, sets its heading and filter box and refills, and
// returns 1; a page that does not handle it is shown again.
constexpr unsigned kMsgFilmPageTab = 1140;

// One entry of the genre menu; the command is the entry's position + 1.
struct GenreMenuEntry
{
    int command;
    uint32_t genreId; // 0: all films
    std::string text; // "name\tcount", or the name alone without films
    int image;        // symbol in the small master-data strip; -1 none
};
// "Alle Filme" with the film count, then every genre of the list in list order.
std::vector<GenreMenuEntry> GenreMenuEntries(const MasterDataList& groups, const GenreFilmCounts& counts);

// The style index of a navigation link (the accent behind its image) for a colour set
// and the link's group (0-based).
int LinkStyle(int colourSet, int group);

// The side panel at the left of the main window (template 132): the genre button with
// its genre menu, the quick search and the navigation links of menu 131. The main window
// runs the commands 32795 (genre button) and 32811 (quick search) through the panel.
class SidePanel : public DialogBar
{
public:
    static constexpr int kTemplate = 132;
    static constexpr int kGenreLabel = 1010;
    static constexpr int kSearchLabel = 1011;
    static constexpr int kSearchField = 1048;
    static constexpr int kGroups = 1004;
    static constexpr int kUpperSeparator = 1003;
    static constexpr int kLowerSeparator = 1005;
    static constexpr int kOverdueLabel = 1012;
    static constexpr int kFooterHeight = 70;    // kept free below the links when there is a footer
    static constexpr int kLowerLineOffset = 65; // lower separator above the panel's bottom

    explicit SidePanel(MainWindow* frame);

    // Builds the panel, docks it in the frame and takes over the frame's panel hooks.
    bool Attach(int colourSet);
    // Colours, texts, links and genre button again (language, option or colour change).
    void Reload(int colourSet);
    // Shows the genre of the view state's filter on the genre button, when it differs.
    void RefreshGenreButton();
    // Counts the overdue loans again (setting "UeberfaelligTage") and shows the number
    // below the links; nothing is shown while none is overdue. A click shows the lent tab.
    void RefreshOverdue();
    int OverdueCount() const { return m_overdue; }

    // The commands the main window runs on the panel's behalf.
    void OnGenreButton();
    void OnGenreDropDown();
    void OnQuickSearch();
    bool QuickSearchEnabled() const { return !m_searchText.empty(); }
    const std::string& SearchText() const { return m_searchText; }

    DropDownImageButton* GenreButton() const { return m_genreButton; }
    SearchEdit* SearchField() const { return m_searchField; }
    QWidget* SearchButton() const;

    bool hasFooter = true;
    // Shows the genre menu at the screen point and returns the chosen command (0: none);
    // tests answer here instead of a real popup.
    std::function<int(PopupMenu& menu, const QPoint& screenPos)> trackMenu;

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyColours();
    void LoadLinks();
    void Arrange();
    // Brings up the film page after a change: the page shown selects filmTab again, else
    // the page of that index is shown.
    void ShowFilms(int otherwisePage);

    MainWindow* m_frame;
    int m_colourSet = 0;
    DropDownImageButton* m_genreButton = nullptr;
    SearchEdit* m_searchField = nullptr;
    std::string m_searchText;
    int m_upperLine = -1; // y of the separators, -1 none
    int m_lowerLine = -1;
    QRect m_upperMarker, m_lowerMarker;
    int m_overdue = 0;
};
