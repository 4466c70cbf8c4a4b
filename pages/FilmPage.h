#pragma once

#include "shell/MainPage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CardView;
class ImageComboBox;
class Film;
class CoverList;
class TabBar;
class TextComparer;
struct ListItem;

// The film page: the films that pass the tab's filter and the side panel's genre, as a
// list with one row per film (list mode) or as a grid of cover cards (gallery mode).
// Tab, filters, search and the film to select live in the view state; the list's columns
// and widths and the gallery's fields and columns in the settings.
class FilmPage : public MainPage
{
public:
    // Selects the tab in wParam (-1: the tab stays) after the side panel or the main window
    // changed the view state (genre, search); answers 1. The side panel's number.
    static constexpr unsigned kMsgSelectTab = 1140;

    static constexpr int kHeading = 1010;
    static constexpr int kFilterCombo = 1011;
    static constexpr int kFilmList = 1006;
    static constexpr int kCardGrid = 1008;
    static constexpr int kCountLine = 1125;
    static constexpr int kRowHeight = 40;

    explicit FilmPage(bool listMode, QWidget* parent = nullptr);

    std::optional<bool> CommandEnabled(int command) const override;
    void OnClosePage() override;
    void ShowStoreChanges() override;
    // The list in list mode, the card grid in gallery mode.
    QWidget* MainControl() const override;
    bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // Selects a tab (-1: the tab stays), sets heading and filter box, refills.
    void SelectTab(int tab);
    // Empties the list or the grid and adds every film that passes the filter.
    void Refill();

    bool ListMode() const { return m_listMode; }
    CoverList* List() const { return m_list; }
    CardView* Grid() const { return m_grid; }
    TabBar* Tabs() const;
    ImageComboBox* FilterCombo() const;
    // The column kinds of the list, in column order.
    const std::vector<int>& ShownKinds() const { return m_kinds; }
    // List mode: at least one row selected; gallery mode: a current card.
    bool FilmSelected() const;
    // The selected rows' films in list order, or the current card's film.
    std::vector<uint32_t> SelectedFilms() const;
    // The list's films in its order as the CSV export writes them, into a file: the shown
    // columns (CsvFields), or every field; false when the file could not be written.
    bool WriteCsv(const std::string& path, bool allFields = false) const;

    // Replaceable for tests: the save dialog of the export (default name, filter text;
    // returns the path, empty when cancelled) and the search dialog that opens when the
    // search tab is chosen without search text (true on OK).
    static std::function<std::string(QWidget* parent, const std::string& defaultName,
                                     const std::string& filter)>
        saveFileDialog;
    static std::function<bool(QWidget* parent)> searchDialog;

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;

private:
    void SetupList();
    void SetupGrid();
    void FillFilterCombo();
    void ShowControls();
    // A list row for the film: its cells (or only the cell it is sorted by), id and cover.
    ListItem RowOf(const Film& film, bool sortCellOnly) const;
    void AddFilm(const Film& film);
    void RefreshFilm(const Film& film);
    void RemoveFilm(uint32_t id);
    void UpdateCountLine();
    std::vector<std::string> RowCells(const Film& film) const;
    std::vector<std::string> CardLines(const Film& film) const;
    // The days an overdue film is lent, on the lent tab; -1 otherwise.
    int OverdueDays(const Film& film) const;

    // The selected films, loaded; films deleted meanwhile are left out. When a film is still
    // stored but cannot be read (held by another workstation), that is reported and the
    // list is empty.
    std::vector<Film> LoadSelectedFilms() const;
    void TabClicked();
    void FilterChanged();
    void NewFilm();
    void EditFilm();
    void DeleteFilms();
    void ReturnFilms();
    void LendFilms();
    void MultiEditFilms();
    // The change of one film of a selection (a catalogue change function such as
    // LendFilm): by its id, giving the film as changed and whether it was stored.
    using FilmChange = std::function<bool(uint32_t id, Film& film, bool* changed, std::string* error)>;
    // Changes each film through change; a film that fails is reported by name and the
    // others are kept. Refreshes the stored films' rows or cards (on the lent tab a film no
    // longer lent goes). Whether each was stored.
    std::vector<bool> ChangeEachFilm(const std::vector<Film>& films, const FilmChange& change);
    // Lets the side panel count the overdue loans again.
    void LoansChanged();
    void ShowDetails();
    void ExportCsv();
    // Fills the print documents with the shown films and columns and opens the preview.
    void PrintFilms();
    void SelectFilmToSelect();
    // The stored sort (column kind and direction) and the view options' text comparison,
    // applied to the list; the gallery sorts its cards the same way in Refill.
    void ApplyStoredSort();
    // The column kind the pages are sorted by: the stored one when the list shows it, else
    // the title column's.
    int SortKind() const;
    void StoreSort();
    // The view options of the page's mode; on OK the main window builds the page anew.
    void ViewOptions();
    // Writes the widths of columns the user dragged into "ListWidth0".
    void StoreResizedWidths();
    void PostToMainWindow(int command);
    bool MainWindowEnables(int command) const;
    // Where the context menu's commands go: the main window, which hands them to the page
    // first; the page itself when it has no main window.
    QWidget* CommandTarget();

    bool m_listMode;
    CoverList* m_list = nullptr;
    CardView* m_grid = nullptr;
    std::vector<int> m_kinds;     // list columns
    std::vector<int> m_cardFlags; // gallery fields
    std::vector<int> m_widths;    // width units per kind
    int m_overdueDays = 0;        // loans older than this are marked on the lent tab
    bool m_lentColumn = false;    // the list shows the lending column for the lent tab
    std::shared_ptr<const TextComparer> m_textComparer; // null: texts byte by byte
    bool m_sortDescending = false;
};
