#pragma once

#include "catalogue/Film.h"
#include "catalogue/FilmSearch.h"
#include "catalogue/FilmTexts.h"

#include <cstdint>
#include <string>
#include <vector>

// What decides which films the film page shows, which columns its list has and what its
// cards and export say. Pure functions of the film, the filter state and the settings, so
// that they can be checked without a window and used by the command-line tool.

// The film page's tab with its filters and genre, and the search criteria: the part of
// the program's view state that chooses the films shown.
struct FilmFilterState
{
    int filmTab = 0;
    uint32_t mediumFilter = 0;
    uint32_t ownerFilter = 0;
    int ageCategory = 0;
    int ratingFilter = -1;
    uint32_t genreFilter = 0;
    FilmSearch search;
};

// The film page's tabs.
enum FilmTab : int {
    kTabAll = 0,
    kTabMedium = 1,
    kTabOwner = 2,
    kTabAge = 3,
    kTabRating = 4,
    kTabLent = 5,
    kTabSearch = 6,
};
constexpr int kFilmTabCount = 7;

// Age categories of the "FSK" tab: 1..39, and 10 for "no age rating" in every system.
constexpr int kAgeCategoryNone = 10;
constexpr int kAgeCategoryLast = 39;
constexpr int kAgeCategoryTextBase = 4848; // text of category v: 4848 + v

// Whether a film with that age-rating code (0..29) passes the category. A category of 0
// or less passes every film, one above 39 none.
bool AgeCategoryPasses(int category, int ageRatingCode);
// The icon of a category in the age-rating image strip: the icon of the age-rating code
// that stands for it (code + 1, "ohne Angabe" the no-rating icon 1); -1 outside 1..39.
int AgeCategoryIcon(int category);
// The categories the "FSK" tab offers for a rating system (0 German, 1 Dutch, 2 US,
// 3 French, 4 Spanish; anything else counts as German), ending with kAgeCategoryNone.
std::vector<int> AgeCategoriesOfSystem(int ratingSystem);

// Whether the film is shown on the state's tab with its filters and genre. A fill of the
// page passes the search prepared once (FilmSearchMatcher of the state's search); without
// it the search tab prepares the search for this film.
bool FilmPassesFilter(const Film& film, const FilmFilterState& state, const FilmSearchMatcher* search = nullptr);

// The heading of the page ("<h1><b>" and the text) for the state's tab.
std::string FilmPageHeading(const FilmFilterState& state);
// The search tab's heading text without markup prefix (includes the "Neue Suche" link
// for a text or person search).
std::string FilmSearchHeading(const FilmSearch& search);

// List columns: header text, default width in digit widths, sort type of the list.
struct FilmColumnInfo
{
    int headerText;
    int defaultWidth;
    int sortType;
};
const FilmColumnInfo& FilmColumnOf(int kind);
// Default flags of "ListField0" (list) and "ListField1" (gallery), and of "ListWidth0".
std::vector<int> DefaultListFields(int mode);
std::vector<int> DefaultListWidths();
// The kinds shown for the flags, in kind order: non-zero flags; when neither kind 1 nor
// kind 2 is among them, kind 1 is shown anyway (list mode).
std::vector<int> ShownListColumns(const std::vector<int>& flags);
// The first shown of kinds 1 and 2, as a column index into the shown kinds (-1: none).
int TitleColumnIndex(const std::vector<int>& shownKinds);

// Column order ("ListOrder0"): every kind once. The stored kinds come first in their order
// (numbers outside 0..14 and repeated kinds are left out), the kinds missing from it follow
// in kind order; nothing stored is the kind order.
std::vector<int> ListColumnOrder(const std::vector<int>& stored);
// The kinds shown for the flags (ShownListColumns) in the column order.
std::vector<int> OrderedListColumns(const std::vector<int>& flags, const std::vector<int>& order);
// Column widths in digit widths ("ListWidth0"), one per kind: a stored width below the
// least takes the kind's default, one above the most is cut to the most.
constexpr int kMinColumnWidth = 2;
constexpr int kMaxColumnWidth = 200;
std::vector<int> ListColumnWidths(const std::vector<int>& stored);

// The lines of a gallery card: the title (plain text: the grid draws it as it stands),
// then the card texts of the flagged kinds 0, 1, 3..14 (kind 10 also whenever lentTab is
// set) split at line feeds, padded with empty lines to at least 6. An overdue loan
// (overdueDays >= 0: the days it is lent) adds a red line after the lending.
std::vector<std::string> GalleryCardLines(const Film& film, const std::vector<int>& flags, bool lentTab,
                                          int overdueDays = -1);

// Interface text: the card line of an overdue loan ("%d" the days lent).
constexpr int kTextOverdueCardLine = 61131;

// The number of lines GalleryCardLines gives, for the films of one fill. A card has at
// least 6 lines; when the texts' bounds show that a film's card cannot have more, its lines
// are not built.
class GalleryLineCounter
{
public:
    GalleryLineCounter(const std::vector<int>& flags, bool lentTab);
    int Lines(const Film& film, int overdueDays = -1) const; // overdueDays as GalleryCardLines

private:
    std::vector<int> m_flags;
    std::vector<int> m_kinds; // the kinds a card shows below the title
    bool m_lentTab;
    bool m_buildAlways;
};

// The number of card columns for the setting "Spalten": 2..9.
int GalleryColumns(int spalten);

// One cell as the CSV export writes it: markup removed, the lines of a two-line cell
// joined by a blank, a star rating as its number.
std::string CsvCellText(const std::string& cell);
// The export file's bytes: UTF-8 byte-order mark, the headers separated by ";", then one
// line per row; every line ends with CR LF. Every field stands in double quotes, a quote in
// it doubled, so that quotes, ";" and line breaks stay part of the field.

std::string CsvFileContent(const std::vector<std::string>& headers,
                           const std::vector<std::vector<std::string>>& rows);

// The fields of the CSV export: the list column kinds 0..14, and beyond them the EAN code
// and the description.
constexpr int kCsvFieldEan = 15;
constexpr int kCsvFieldDescription = 16;
constexpr int kTextEanHeader = 61140;
// The exported fields for the shown column kinds: the title-and-director kind (1) gives a
// title column (2) and a director column (3), each field once. With allFields: every field.
std::vector<int> CsvFields(const std::vector<int>& shownKinds, bool allFields);
std::string CsvHeader(int field);
// The field of the film as exported: the list cell's text (CsvCellText), the EAN code and
// the description as stored (line breaks kept).
std::string CsvFieldText(const Film& film, int field);
