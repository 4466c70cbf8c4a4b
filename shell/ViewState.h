#pragma once

#include "store/VarBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

// The criteria of the film page's search tab. The first criterion that is set decides.
struct FilmSearch
{
    int ageRatingCode = -1;
    uint32_t genreId = 0;
    CMyDWordArray genreSet;
    bool byText = true; // match titleText (true) or personSet (false)
    std::string titleText;
    bool inDescription = false;
    std::string personText;
    CMyDWordArray personSet;
};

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

// What outlives a page: the page shown and its history, the film page's mode, tab and
// filters, the film of the details page, the film to select, the search criteria and the
// statistics page's tab.
struct ViewState
{
    int currentPage = 0;
    std::vector<int> pageHistory;
    bool filmListMode = false;
    int filmTab = 0;
    uint32_t mediumFilter = 0;
    uint32_t ownerFilter = 0;
    int ageCategory = 0;
    int ratingFilter = -1;
    uint32_t genreFilter = 0;
    uint32_t detailsFilm = 0;
    uint32_t filmToSelect = 0;
    FilmSearch search;
    int statisticsTab = 0;
    int personTab = 0;
    std::string personSearchText;
};

// The one view state of the program.
ViewState& TheViewState();
