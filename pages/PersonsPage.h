#pragma once

#include "shell/MainPage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ColumnBar;
class Person;
class TabBar;
class MarkupList;
struct ListItem;
struct PersonEntry;

// The persons page: the directors and actors of the person list in four tabs (favourites,
// directors, actors, name search) with their number of films, average rating and genres.
// Tab and search text live in the view state; the statistics are computed when the page is
// created. The page keeps the selected person and its favourite flag as of the last
// selection change.
class PersonsPage : public MainPage
{
public:
    static constexpr int kHeading = 1010;
    static constexpr int kList = 1006;
    static constexpr int kCountBar = 1125;

    enum Tab : int
    {
        kTabFavourites = 0,
        kTabDirectors = 1,
        kTabActors = 2,
        kTabSearch = 3,
    };

    explicit PersonsPage(QWidget* parent = nullptr);

    std::optional<bool> CommandEnabled(int command) const override;
    QWidget* MainControl() const override;
    void ShowStoreChanges() override;
    bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // Selects a tab and rebuilds the list, heading and count (also used to refresh).
    void SelectTab(int tab);
    // The header of the name column on a tab.
    static std::string NameColumnHeader(int tab);
    MarkupList* List() const { return m_list; }
    TabBar* Tabs() const;
    ColumnBar* CountBar() const;
    uint32_t SelectedPerson() const { return m_selected; }
    // The list's cells of a person as the page shows them on the current tab.
    std::vector<std::string> RowCells(const PersonEntry& entry) const;

    // Replaceable for tests, which stand in for the modal dialogs: the person dialog (true on
    // OK, values copied into the person) and the person search dialog, which sets the view
    // state's search text (true on OK; unset: the search is not offered).
    static std::function<bool(Person& person, QWidget* parent)> editPerson;
    static std::function<bool(QWidget* parent)> searchDialog;

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;

private:
    void SetupList();
    bool PassesTab(const PersonEntry& entry, const std::string& lowerSearch) const;
    ListItem RowOf(const PersonEntry& entry) const;
    void RefreshRow(int row, const PersonEntry& entry);
    void UpdateCount();
    void SelectionChanged();
    void TabClicked();
    void Search();
    void NewPerson();
    void EditPerson();
    void SetFavourite(bool favourite);
    void DeletePersons();
    void ShowFilms();
    void Print();
    void SelectRow(int row);
    QWidget* CommandTarget();

    MarkupList* m_list = nullptr;
    uint32_t m_selected = 0;
    bool m_selectedFavourite = false;
};
