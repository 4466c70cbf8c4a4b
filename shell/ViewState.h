#pragma once

#include "catalogue/FilmFilter.h"

#include <cstdint>
#include <string>
#include <vector>

// Page indices of the main window.
enum Page : int {
    kPageOptions = 0,
    kPageFilmList = 1,
    kPageGallery = 2,
    kPageDetails = 3,
    kPagePrintPreview = 4,
    kPageStatistics = 5,
    kPagePersons = 6,
    kPageManual = 7,
};
constexpr int kPageCount = 8;

// What outlives a page: the page shown and its history, the film page's mode, tab,
// filters and search criteria (FilmFilterState), the film of the details page, the film
// to select and the statistics and persons pages' tabs.
struct ViewState : FilmFilterState
{
    int currentPage = 0;
    std::vector<int> pageHistory;
    bool filmListMode = false;
    uint32_t detailsFilm = 0;
    // The films the film page showed when the details were opened, in its order: the
    // details page steps through them.
    std::vector<uint32_t> detailsOrder;
    uint32_t filmToSelect = 0;
    int statisticsTab = 0;
    int personTab = 0;
    std::string personSearchText;
};

// The one view state of the program.
ViewState& TheViewState();
