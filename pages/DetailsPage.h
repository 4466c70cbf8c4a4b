#pragma once

#include "catalogue/Film.h"
#include "shell/Commands.h"
#include "shell/MainPage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class LabelledImage;
class ReportView;

// The details page: one film (the view state's detailsFilm) with its title as heading, the
// cover, the age-rating and rating badges and its data lines and description in a report
// view. From here the film is edited, re-rated, reloaded from its online database, printed,
// deleted, and the page steps to the previous or next film in the order the film page showed
// them (the view state's detailsOrder). The page holds one loaded copy of the film; every
// change is saved at once.
class DetailsPage : public MainPage
{
public:
    static constexpr int kHeading = 1010;
    static constexpr int kReport = 1090;
    static constexpr int kCover = 1091;
    static constexpr int kRatingBadge = 1109;
    static constexpr int kAgeBadge = 1110;
    static constexpr int kRatingLabel = 1113;
    static constexpr int kAgeLabel = 1112;
    static constexpr int kPrevious = cmd::kPreviousFilm; // the buttons have their commands' ids
    static constexpr int kNext = cmd::kNextFilm;
    static constexpr int kBandWidth = 120; // the light band on the left, in dialog units

    explicit DetailsPage(QWidget* parent = nullptr);

    std::optional<bool> CommandEnabled(int command) const override;
    void ShowStoreChanges() override { Rebuild(); }
    QWidget* MainControl() const override;
    // The film page shown next selects the film shown last.
    void OnClosePage() override;

    // Loads detailsFilm again and rebuilds heading, badges, cover and report.
    void Rebuild();
    bool FilmShown() const { return m_loaded; }
    const Film& CurrentFilm() const { return m_film; }
    ReportView* Report() const { return m_report; }
    LabelledImage* Cover() const { return m_cover; }
    LabelledImage* AgeBadge() const { return m_ageBadge; }
    LabelledImage* RatingBadge() const { return m_ratingBadge; }
    // The neighbour of the film in the film page's order (-1 previous, +1 next); 0 at the
    // end of the order or when the film is not in it.
    uint32_t Neighbour(int direction) const;

    // Replaceable for tests: the film edit dialog on a tab (-1: the tab used last), which
    // stores the film on OK (true), and the rating menu (the chosen rating, -1 none).
    static std::function<bool(Film& film, QWidget* parent, int tab)> editFilm;
    static std::function<int(QWidget* parent, const QPoint& at, int current)> ratingMenu;
    // The age-rating menu: "keine Altersangabe" and the codes of the chosen rating system
    // (the chosen code, -1 none).
    static std::function<int(QWidget* parent, const QPoint& at, int current)> ageMenu;

protected:
    void OnInitDialog() override;
    bool OnCommand(int id, unsigned code, QWidget* control) override;
    void resizeEvent(QResizeEvent* event) override;
    void PaintBackground(DrawSurface& surface, const QRect& rect) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowBadges();
    void FillReport();
    void Step(int direction);
    void Edit(int tab);
    void Rate();
    void SetRating(int rating);
    void ChooseAgeRating();
    void Reload();
    void CoverPrint();
    void Print();
    void NewFilm();
    void Delete();
    void PostToMainWindow(int command);
    void LoansChanged();

    Film m_film;
    bool m_loaded = false;
    bool m_refreshPosted = false;
    ReportView* m_report = nullptr;
    LabelledImage* m_cover = nullptr;
    LabelledImage* m_ageBadge = nullptr;
    LabelledImage* m_ratingBadge = nullptr;
};

// The edit tab a details line opens: directors and actors the persons tab (3), genres the
// genres tab (1), languages the languages tab (2), every other line the first tab.
int EditTabOfDetailsLine(int icon);
