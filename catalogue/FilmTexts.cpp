/*
 * Builds the markup texts that show a film in the list, on a card and on the details page. One
 * switch over the column kind makes the field texts, and each case settles how list and card
 * differ. Film data and names are escaped where they enter the markup; the name lists themselves
 * stay plain, so a caller that puts them into markup has to escape them. The two functions on line
 * feeds and line counts predict the card texts without building them, so a change to the card form
 * has to be carried over to both.
 */
#include "catalogue/FilmTexts.h"

#include "catalogue/MasterDataList.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "platform/MarkupText.h"
#include "texts/Texts.h"

#include <algorithm>

namespace {

// Numbered texts of the film summaries.
constexpr int kTextNumberPrefix = 238;     // "Nr."
constexpr int kTextDirectors = 179;        // "Regie"
constexpr int kTextMinutes = 129;          // "min."
constexpr int kTextLent = 167;             // "Verliehen"
constexpr int kTextOwner = 202;            // "Besitzer"
constexpr int kTextLocation = 200;         // "Lagerort"
constexpr int kTextFilmNumber = 201;       // "Filmnummer"
constexpr int kTextFilmTitle = 186;        // "Filmtitel"
constexpr int kTextYear = 187;             // "Jahrgang"
constexpr int kTextAgeRating = 188;        // "Freigabe"
constexpr int kTextRunningTime = 189;      // "Laufzeit"
constexpr int kTextRunningTimeValue = 182; // "%d Min."
constexpr int kTextMedium = 199;           // "Medium"
constexpr int kTextActors = 197;           // "Darsteller"
constexpr int kTextLanguages = 190;        // "Sprachen"
constexpr int kTextGenre = 198;            // "Genre"
constexpr int kTextNoFilm = 196;           // "<h1><b>Kein Filmtitel gewählt"
constexpr int kTextStars = 136;            // "%d Sterne"
// The text number is this base plus the code, so code 3 is text 4595; the texts have to follow the
// codes without a gap.
constexpr int kShortCodeTextBase = 4592;   // "-", "0+", "6+", ... one per age-rating code

constexpr int kMaxRating = 5;

// Keeps the sums built on a code, such as a text or icon number, inside their range.
int ValidAgeRating(int code)
{
    return code >= 0 && code < kAgeRatingCodeCount ? code : 0;
}

// Data texts enter the markup escaped; the interface texts around them are markup.
std::string Esc(std::string_view text)
{
    return EscapeMarkup(text);
}

// The result is escaped already, so callers must not pass it through Esc again.
std::string GroupName(uint32_t id)
{
    return Esc(TheGroupList().FindGroup(id).displayName);
}

// The texts below are built by plain concatenation: the film page builds them for every
// film it shows.

std::string YearText(int year)
{
    if (year == 0)
        return "-";
    // Padding by hand would put the zeros before the sign: -5 would become "00-5", while the
    // format gives "-005".
    if (year < 0)
        return FormatPrintf("%04d", {year});
    std::string digits = std::to_string(year);
    // Year 87 becomes "0087".
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), '0');
    return digits;
}

std::string AgeRatingCardText(int code)
{
    code = ValidAgeRating(code);
    if (code == 0)
        return AgeRatingShortCode(0);
    // Code c shows icon c + 1 of the card's strip; icons 0 and 1 draw the rating.
    return "<icon>" + std::to_string(code + 1) + "</icon> " + AgeRatingText(code);
}

// A rating of 3 gives "<icon>1,1,1</icon>": the first icon is in the start text, so the loop adds
// only two. Clamping keeps an odd value from producing a long row of icons.
std::string RatingCardText(int rating)
{
    rating = std::clamp(rating, 0, kMaxRating);
    if (rating == 0)
        return "<icon>0</icon>";
    std::string icons = "<icon>1";
    for (int i = 1; i < rating; ++i)
        icons += ",1";
    return icons + "</icon>";
}

// The value goes in as it stands here and in Line, so data has to be escaped by the caller.
std::string LabelledText(int labelText, const std::string& value)
{
    return LoadText(labelText) + ": " + value;
}

DetailsLine Line(int icon, int labelText, const std::string& value)
{
    return {icon, FormatPrintf("%s:\t%s", {LoadText(labelText), value})};
}

} // namespace

std::string NameList(const IdList& ids, NameKind kind)
{
    // Directors and actors share the film's one list of person ids; the role passed on picks them
    // apart. There is no default case, so a compiler can warn when a new kind is not handled.
    switch (kind) {
    case NameKind::Directors:
        return ThePersonList().PersonNames(ids, kRoleDirector);
    case NameKind::Actors:
        return ThePersonList().PersonNames(ids, kRoleActor);
    case NameKind::Entries:
        break;
    }
    return TheGroupList().GroupNames(ids);
}

std::string FilmDirectors(const Film& film)
{
    return NameList(film.personIds, NameKind::Directors);
}

std::string FilmActors(const Film& film)
{
    return NameList(film.personIds, NameKind::Actors);
}

std::string AgeRatingShortCode(int code)
{
    return LoadText(kShortCodeTextBase + ValidAgeRating(code));
}

std::string FilmFieldText(const Film& film, int kind, TextForm form)
{
    // The kind arrives as a plain number, so its range is checked before the cast.
    if (kind < 0 || kind >= kFilmColumnCount)
        return {};
    const bool card = form == TextForm::Card;
    switch (static_cast<FilmColumn>(kind)) {
    case FilmColumn::Number:
        return card ? LoadText(kTextNumberPrefix) + " " + Esc(film.number) : Esc(film.number);
    case FilmColumn::TitleAndDirector:
        // The card shows the title alone; directors have a kind of their own.
        if (card)
            return Esc(film.title);
    {
        // Without a director the cell is the title alone, not an empty "Regie:" line.
        const std::string directors = FilmDirectors(film);
        if (directors.empty())
            return "<b>" + Esc(film.title);
        return "<b>" + Esc(film.title) + "\n" + LabelledText(kTextDirectors, Esc(directors));
    }
    case FilmColumn::Title:
        return Esc(film.title);
    case FilmColumn::Director:
        return Esc(FilmDirectors(film));
    case FilmColumn::Year:
        return YearText(film.year);
    case FilmColumn::RunningTime:
        // 0 is an unknown running time: nothing is shown.
        if (film.runningTime <= 0)
            return {};
        return std::to_string(film.runningTime) + " " + LoadText(kTextMinutes);
    case FilmColumn::AgeRating:
        return card ? AgeRatingCardText(film.ageRating) : AgeRatingShortCode(film.ageRating);
    case FilmColumn::Genre:
        return Esc(NameList(film.genreIds, NameKind::Entries));
    case FilmColumn::Languages:
        return Esc(NameList(film.languageIds, NameKind::Entries));
    case FilmColumn::Actors:
        return Esc(FilmActors(film));
    case FilmColumn::Lent:
        if (!film.IsLent())
            return {};
        // The card puts everything on one line with a label, the list puts the borrower below the
        // date. CardFieldLineBound relies on the borrower being the only part that varies in
        // lines.
        if (card)
            return "<red>" + LabelledText(kTextLent, film.lentDate.FormatDate()) + " (" + Esc(film.lentTo) +
                   ")";
        return film.lentDate.FormatDate() + "\n" + Esc(film.lentTo);
    case FilmColumn::Medium:
        return GroupName(film.mediumId);
    case FilmColumn::Owner:
        return card ? LabelledText(kTextOwner, GroupName(film.ownerId)) : GroupName(film.ownerId);
    case FilmColumn::Location:
        return card ? LabelledText(kTextLocation, GroupName(film.locationId)) : GroupName(film.locationId);
    case FilmColumn::Rating:
        return card ? RatingCardText(film.rating) : "<stars>" + std::to_string(film.rating);
    }
    return {};
}

// Goes through the parts that card texts are made of, not through films. Number, title and
// borrower are left out because CardFieldLineBound counts their line feeds film by film.
bool CardTextsMayBreakLines()
{
    auto breaks = [](const std::string& text) { return text.find('\n') != std::string::npos; };
    for (int text : {kTextNumberPrefix, kTextMinutes, kTextLent, kTextOwner, kTextLocation, kTextDirectors})
        if (breaks(LoadText(text)))
            return true;
    // Takes the codes of all rating systems, since a film may carry a code from any of them.
    for (int code = 0; code < kAgeRatingCodeCount; ++code)
        if (breaks(AgeRatingText(code)) || breaks(AgeRatingShortCode(code)))
            return true;
    for (const MasterDataItem& e : TheGroupList().Entries())
        if (breaks(e.displayName))
            return true;
    for (const PersonEntry& e : ThePersonList().Entries())
        if (breaks(e.name))
            return true;
    // begin and end come from two calls, so DirectorNames has to return a reference; two copies
    // would give iterators of different containers.
    return std::any_of(ThePersonList().DirectorNames().begin(), ThePersonList().DirectorNames().end(), breaks);
}

// May be too high but not too low: an unknown running time counts as one line although its text is
// empty. A title with one line feed counts as two.
int CardFieldLineBound(const Film& film, int kind)
{
    auto lines = [](const std::string& text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); };
    // A number outside the enum is allowed in this cast and ends in the default case, which gives
    // 0 for it.
    switch (static_cast<FilmColumn>(kind)) {
    case FilmColumn::Number:
        // At least 1 even for an empty number, because the card still shows the prefix.
        return lines(film.number);
    case FilmColumn::TitleAndDirector:
    case FilmColumn::Title:
        return film.title.empty() ? 0 : lines(film.title);
    case FilmColumn::Lent:
        return film.IsLent() ? lines(film.lentTo) : 0;
    default:
        // Names, numbers, dates and interface texts: one line at most.
        return kind >= 0 && kind < kFilmColumnCount ? 1 : 0;
    }
}

std::vector<DetailsLine> FilmDetailsLines(const Film& film)
{
    std::vector<DetailsLine> lines;
    lines.push_back(Line(1, kTextFilmNumber, Esc(film.number)));
    // Formatted here and not by Line, because the bold tag belongs to the value alone.
    lines.push_back({3, FormatPrintf("%s:\t<b>%s", {LoadText(kTextFilmTitle), Esc(film.title)})});
    lines.push_back(Line(5, kTextYear, YearText(film.year)));
    lines.push_back(Line(7, kTextAgeRating, AgeRatingText(film.ageRating)));
    lines.push_back({6, FormatPrintf("%s:\t%s\t ", {LoadText(kTextRunningTime),
                                                    film.runningTime > 0
                                                        ? FormatText(kTextRunningTimeValue, film.runningTime)
                                                        : std::string()})});
    lines.push_back(Line(12, kTextMedium, GroupName(film.mediumId)));
    lines.push_back(Line(14, kTextLocation, GroupName(film.locationId)));
    lines.push_back(Line(13, kTextOwner, GroupName(film.ownerId)));
    lines.push_back(Line(4, kTextDirectors, Esc(FilmDirectors(film))));
    lines.push_back(Line(10, kTextActors, Esc(FilmActors(film))));
    lines.push_back(Line(9, kTextLanguages, Esc(NameList(film.languageIds, NameKind::Entries))));
    lines.push_back(Line(8, kTextGenre, Esc(NameList(film.genreIds, NameKind::Entries))));
    // Added last, so that the twelve lines before it keep their index whether the film is lent or
    // not.
    if (film.IsLent())
        lines.push_back(
            {11, FormatPrintf("<b><red>%s:\t<b><red>%s  %s",
                              {LoadText(kTextLent), Esc(film.lentTo), film.lentDate.FormatDate()})});
    return lines;
}

std::string FilmDetailsDescription(const Film& film)
{
    std::string text = "\n\n\n\n" + Esc(film.description) + "\n";
    // In the details lines a tab separates label from value, so none may remain in the
    // description.
    std::replace(text.begin(), text.end(), '\t', ' ');
    return text;
}

std::string FilmDetailsHeading(const Film* film)
{
    // This text brings its own heading tags; a title gets them below.
    if (!film)
        return LoadText(kTextNoFilm);
    return FormatPrintf("<h1><b>%s", {Esc(film->title)});
}

std::string AgeRatingBadge(const Film& film)
{
    return "<r>" + AgeRatingShortCode(film.ageRating);
}

std::string RatingBadge(const Film& film)
{
    return FormatCount(kTextStars, film.rating);
}

// The ranges follow one another without gap or overlap from 1 to 29. Code 0, unrated, belongs to
// no system, so a caller that wants it has to add it, as the age rating tab does.
std::pair<int, int> AgeRatingCodesOfSystem(int ageSystem)
{
    switch (ageSystem) {
    case 1:
        return {7, 11};
    case 2:
        return {12, 16};
    case 3:
        return {17, 21};
    case 4:
        return {22, 29};
    default:
        return {1, 6};
    }
}

std::string ShortTitle(const std::string& title, size_t maxCharacters)
{
    size_t characters = 0;
    for (size_t i = 0; i < title.size(); ++i) {
        // In UTF-8 each byte of the form 10xxxxxx continues a character, so only first bytes are
        // counted and a cut cannot split one.
        if ((static_cast<unsigned char>(title[i]) & 0xC0) == 0x80)
            continue; // inside a character
        // Tested before counting, so a title of exactly the maximum length stays whole. With a
        // maximum of 3, "Käse" is cut at byte 4 and gives "Käs..."; the dots come on top of the
        // maximum.
        if (characters == maxCharacters)
            return title.substr(0, i) + "...";
        ++characters;
    }
    return title;
}
