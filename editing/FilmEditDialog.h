#pragma once

#include "catalogue/FilmEdit.h"
#include "online/FilmReload.h"
#include "toolkit/TemplateDialog.h"

#include <functional>
#include <string>

class ImageComboBox;
class ImageView;
class TabBar;
class MarkupList;

// The film edit dialog: a working copy of one film on five tabs (fields, genres, languages,
// persons, description) with the cover beside them. Genre, language and person entries
// made, changed or deleted here are stored at once; the film itself is stored by whoever
// handles onCommit, while the dialog is still open, so that a refused store keeps
// everything the user typed.
class FilmEditDialog : public TemplateDialog
{
public:
    static constexpr int kTemplate = 144;
    static constexpr int kTabs = 1005;
    static constexpr int kHeading = 1010;
    static constexpr int kNumber = 1018;
    static constexpr int kTitle = 1025;
    static constexpr int kAgeRating = 1030;
    static constexpr int kYear = 1032;
    static constexpr int kRunningTime = 1033;
    static constexpr int kLocation = 1036;
    static constexpr int kOwner = 1038;
    static constexpr int kMedium = 1040;
    static constexpr int kRating = 1042;
    static constexpr int kLent = 1053;
    static constexpr int kLentDate = 1054;
    static constexpr int kLentToLabel = 1055;
    static constexpr int kLentTo = 1020;
    static constexpr int kCover = 1026;
    static constexpr int kChooseCover = 1027;
    static constexpr int kRemoveCover = 1028;
    static constexpr int kGenres = 1006;
    static constexpr int kLanguages = 1007;
    static constexpr int kPersons = 1065;
    static constexpr int kButtonBar = 1058;
    static constexpr int kDescription = 1066;
    static constexpr int kReload = 1129;
    // Commands of the button bar.
    static constexpr int kAdd = 1059;
    static constexpr int kEdit = 1060;
    static constexpr int kDelete = 1061;

    explicit FilmEditDialog(FilmEditValues values, QWidget* parent = nullptr);

    const FilmEditValues& Values() const { return m_values; }
    // The languages and persons of the last reload from the online database that were not
    // stored then: whoever stores the film creates them first (CreateReloadedEntries).
    const ReloadedNames& ReloadedEntries() const { return m_reloaded; }
    int Tab() const { return RememberedTab(); }
    void SelectTab(int tab);

    MarkupList* List(int id) const;
    ImageComboBox* Combo(int id) const;
    ImageView* CoverPicture() const { return m_cover; }

    // Replaces the working copy and what the controls show by these values (the version
    // another workstation stored); the online reload's pending entries are dropped.
    void ShowValues(const FilmEditValues& values);

    // Reads the controls into the working copy; false (after a message) when a field holds
    // what cannot be read.
    bool ReadControls();

    // Button bar and links.
    void Add();
    void Edit();
    void Delete();
    void ChooseCover();
    void RemoveCover();
    void ReloadFilmData();

    // Called on OK with the edited values; false keeps the dialog open.
    std::function<bool(const FilmEditValues& values)> onCommit;

    // The tab the dialogs open on: the one used last in this run.
    static int& RememberedTab();
    // Replaceable for tests: the file dialog of "Cover wählen..." (empty when cancelled).
    static std::function<std::string(QWidget* parent, const std::string& filter)> chooseCoverFile;

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;
    bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnOK() override;

private:
    void FillCombos();
    void FillMasterCombo(int id, int kind, uint32_t selected);
    void FillAgeRatings();
    void FillCheckList(int id, int kind, const IdList& ticked);
    void FillPersons(uint32_t select = 0);
    void PutValues();
    void ShowCover();
    void UpdateVisibility();
    void UpdateButtonBar();
    int CurrentListId() const;
    void OnLentClicked();
    void AddEntry(int kind);
    void EditEntry(int kind);
    void DeleteEntries(int kind);
    IdList TickedIds(int id) const;

    FilmEditValues m_values;
    ReloadedNames m_reloaded;
    ImageView* m_cover = nullptr;
};
