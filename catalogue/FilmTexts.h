#pragma once

#include "catalogue/Film.h"

#include <string>
#include <utility>
#include <vector>

// The short markup texts that show a film: the cells of the film list, the lines of a
// gallery card, the lines and heading of the details page and its badges. The pages and
// the cover-sheet print use these texts; which of them a page shows is its own choice.
// Names of master-data entries and persons come from TheGroupList() and ThePersonList();
// numbered texts are taken in the current interface language. Every piece of film data
// in these markup texts is escaped (EscapeMarkup), so that a title such as "A < B" or
// "<link>" is shown as written; the name lists below are plain text.

// The column kinds of the film list, in column order; the column settings list them by number.
enum class FilmColumn : int
{
    Number = 0,
    TitleAndDirector,
    Title,
    Director,
    Year,
    RunningTime,
    AgeRating,
    Genre,
    Languages,
    Actors,
    Lent,
    Medium,
    Owner,
    Location,
    Rating,
};
constexpr int kFilmColumnCount = 15;

// List: a cell of the film list. Card: a line of a gallery card.
enum class TextForm
{
    List,
    Card,
};

// The text of one column kind (0..14) in the given form; empty for any other kind.
std::string FilmFieldText(const Film& film, int kind, TextForm form);
inline std::string FilmFieldText(const Film& film, FilmColumn kind, TextForm form)
{
    return FilmFieldText(film, static_cast<int>(kind), form);
}

// Whether a card text (FilmFieldText in the card form) can hold a line feed that does not
// come from the film's number, title or borrower: a person's or master-data entry's name, or
// an interface text of the card texts, holds one.
bool CardTextsMayBreakLines();
// At least the lines of FilmFieldText(film, kind, TextForm::Card) (none for an empty text,
// else one more than its line feeds) while CardTextsMayBreakLines() is false; found without
// building the text, so that a long list can be laid out without building every card.
int CardFieldLineBound(const Film& film, int kind);

// One line of the details page: an icon of the report view's icon strip and a text whose
// tab separates the label from the value.
struct DetailsLine
{
    int icon = 0;
    std::string text;

    bool operator==(const DetailsLine&) const = default;
};

// Number, title, year, age rating, running time, medium, location, owner, directors,
// actors, languages, genres and, for a lent film only, the lending. Lines with an empty
// value are kept.
std::vector<DetailsLine> FilmDetailsLines(const Film& film);
// The description below the details lines: four line feeds, the description, one line
// feed; tabs become blanks.
std::string FilmDetailsDescription(const Film& film);
// "<h1><b>" and the title; text 196 when no film is loaded (nullptr).
std::string FilmDetailsHeading(const Film* film);

// "<r>" and the age rating's short code.
std::string AgeRatingBadge(const Film& film);
// "1 Stern" for one star, "%d Sterne" otherwise (also for none).
std::string RatingBadge(const Film& film);

// The short code of an age-rating code ("-", "16+", "PG13", ...); codes outside 0..29
// count as 0, as in AgeRatingText.
std::string AgeRatingShortCode(int code);

// Which names an id list stands for.
enum class NameKind
{
    Entries,   // master-data entries (genres, languages, ...), in the ids' order
    Directors, // directors, in the order they were added to the person list
    Actors,    // actors, in the order of the person list
};

// The names of the ids joined by ", "; 0 and ids that no longer exist add nothing.
std::string NameList(const IdList& ids, NameKind kind);
// The film's directors and actors among its persons.
std::string FilmDirectors(const Film& film);
std::string FilmActors(const Film& film);

// The first and last age rating code of a rating system (the setting "Fsk": 0 German,
// 1 Dutch, 2 US, 3 French, 4 Spanish; anything else counts as German).
std::pair<int, int> AgeRatingCodesOfSystem(int ageSystem);

// Characters of a title that a message shows.
constexpr size_t kMessageTitleLength = 60;

// A title for a message: at most maxCharacters characters (UTF-8), a longer one cut and
// ended with "...", so that it fits on the line of a message box.
std::string ShortTitle(const std::string& title, size_t maxCharacters = kMessageTitleLength);
