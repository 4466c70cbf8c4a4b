#pragma once

#include "online/OnlineFilm.h"
#include "toolkit/TemplateDialog.h"

#include <functional>
#include <memory>
#include <string>

class ImageComboBox;
class ImageView;
class MarkupList;

// The new film wizard: search (state 0), pick a hit (state 1), preview with film number
// and storage location (state 2). Searches and fetches run on worker threads; while one
// runs the waiting label shows and the window keeps reacting. "Schliessen" or "Zurück"
// drop the request that runs, and its late answer is ignored.
class NewFilmWizard : public TemplateDialog
{
public:
    static constexpr int kTemplate = 166;
    static constexpr int kHeading = 1010;
    static constexpr int kStateLabel = 1049;
    static constexpr int kSearchText = 1082;
    static constexpr int kSearch = 1048;
    static constexpr int kManualLink = 1081;
    static constexpr int kWaiting = 1085;
    static constexpr int kResults = 1006;
    static constexpr int kCover = 1091;
    static constexpr int kPreview = 1090;
    static constexpr int kDescription = 49158;
    static constexpr int kSeparator = 1096;
    static constexpr int kNumberLabel = 1094;
    static constexpr int kNumber = 1018;
    static constexpr int kLocationLabel = 1095;
    static constexpr int kLocation = 1036;
    static constexpr int kNext = 1088;
    static constexpr int kBack = 1089;

    enum State
    {
        kInput = 0,
        kList = 1,
        kPreviewState = 2
    };

    explicit NewFilmWizard(QWidget* parent = nullptr);
    // Removes the cover files of a previewed film that was not entered.
    ~NewFilmWizard() override;

    int State() const { return m_state; }
    bool ManualEntry() const { return m_manual; }
    bool Busy() const { return m_request != 0; }
    const OnlineFilm& Chosen() const { return m_chosen; }
    int Source() const { return m_source; }
    MarkupList* Results() const;
    ImageComboBox* LocationCombo() const;

    void StartSearch();
    void Next();
    void Back();
    void Enter();

    // Called on "Eintragen" with the chosen film, the number and the location; false keeps
    // the wizard open (the store refused the film).
    std::function<bool(const OnlineFilm& film, const std::string& number, uint32_t locationId)> onCommit;

    // The youth protection release (true when released afterwards); none yet: not released.
    // A hook, not a call, so that tests can stand in for the modal release dialog.
    static std::function<bool(QWidget* parent)> releaseYouthProtection;

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;
    bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void SetState(int state);
    bool GoToPreview();
    void ShowPreview();
    void UpdateButtons();
    void SetWaiting(bool waiting);
    void StartFetch(uint32_t onlineId, bool fromSearch);
    void SearchDone(int request, bool ok, const std::string& error, const std::shared_ptr<OnlineResultList>& results);
    void FetchDone(int request, bool ok, const std::string& error, bool fromSearch,
                   const std::shared_ptr<OnlineFilm>& film);
    // The database's message, else the wizard's own one that the request failed.
    void ShowRequestError(const std::string& error);
    // Removes the cover files the last fetch brought into the pictures folder (the film was
    // not entered).
    void DropPreviewCovers();

    int m_state = kInput;
    bool m_manual = false;
    int m_source = kSourceGerman;
    int m_request = 0;     // the request waited for; 0 none
    int m_lastRequest = 0; // numbers requests
    OnlineFilm m_chosen;
    std::shared_ptr<OnlineResultList> m_results;
    ImageView* m_cover = nullptr;
    std::vector<std::string> m_newCovers;     // cover files a running fetch may bring
    std::vector<std::string> m_previewCovers; // cover files the shown preview brought
};
