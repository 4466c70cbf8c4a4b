/*
 * Turns online films into the strings that result rows and the preview show. The functions keep no
 * state and take everything from the film and their arguments, apart from the label texts, the
 * interface language and the master data. PreviewValueTab measures the labels first, and its
 * result goes into PreviewMarkup as the column where the values begin. Text from the film is
 * escaped before it is joined with markup.
 */
#include "editing/WizardTexts.h"

#include "catalogue/Film.h"
#include "catalogue/MasterDataList.h"
#include "online/Takeover.h"
#include "platform/MarkupText.h"
#include "texts/Language.h"
#include "texts/Texts.h"

#include <QFontMetrics>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int kTextMinutesShort = 182;
constexpr int kTextTitle = 186;
constexpr int kTextYear = 187;
constexpr int kTextAgeRating = 188;
constexpr int kTextRunningTime = 189;
constexpr int kTextDirector = 179;
constexpr int kTextLanguages = 190;
constexpr int kTextGenre = 198;
constexpr int kTextDvd = 4192;
constexpr int kTextBluRay = 4193;
constexpr size_t kLongTitle = 41;
constexpr int kMinValueTab = 80;
constexpr int kLabelGap = 8;

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& n : names) {
        if (!text.empty())
            text += ", ";
        text += n;
    }
    return text;
}

// The preview's labels.
constexpr int kPreviewLabels[] = {kTextTitle,    kTextYear,      kTextAgeRating, kTextRunningTime,
                                  kTextDirector, kTextLanguages, kTextGenre};

// A label with its colon; French sets a space before it.
std::string WithColon(int label)
{
    return LoadText(label) + (CurrentLanguage() == kFrench ? " :" : ":");
}

// With valueTab 80 the label is followed by "<tab80>", and the value comes right after that.
std::string Label(int label, int valueTab)
{
    return WithColon(label) + "<tab" + std::to_string(valueTab) + ">";
}

// Escapes the value itself, so callers pass plain text; text that is already escaped would be
// escaped twice.
std::string Line(int label, const std::string& value, int valueTab)
{
    return Label(label, valueTab) + EscapeMarkup(value) + "<br>";
}

// The names of an answer as the catalogue shows them: a name that matches a master-data
// entry in any language reads as that entry in the interface language.
std::string ShownNames(const std::vector<std::string>& names, int32_t kind)
{
    std::vector<std::string> shown;
    for (const std::string& name : names) {
        IdList ids;
        // Each name is matched on its own, which keeps one entry per name in the answer's order.
        // When several entries match, the first one counts; a name without a match stays as it was
        // sent.
        MatchMasterEntries({name}, kind, false, ids);
        shown.push_back(ids.empty() ? name : TheGroupList().FindGroup(ids.front()).displayName);
    }
    return Joined(shown);
}

// Characters of a UTF-8 text.
size_t CharacterCount(const std::string& text)
{
    size_t n = 0;
    // Bytes after the first of a UTF-8 character have the form 10xxxxxx and are skipped. "é" is
    // the two bytes C3 A9 and counts once.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}
} // namespace

std::vector<std::string> ResultRowCells(const OnlineFilm& film, int source)
{
    char year[16];
    std::snprintf(year, sizeof year, "%04d", film.year);
    // TMDb and Wikidata know films, not discs: no medium, the original title beside a
    // translated one.
    const bool discs = source == kSourceGerman || source == kSourceFrench;
    std::string title = EscapeMarkup(film.title);
    if (!film.originalTitle.empty() && film.originalTitle != film.title)
        title += " (" + EscapeMarkup(film.originalTitle) + ")";
    // The third cell depends on the source: a French row has the year even when it is 0, as
    // "0000", while a German row has the running time and stays empty when that is 0.
    return {title,
            discs ? LoadText(film.mediaType == kMediaTypeBluRay ? kTextBluRay : kTextDvd) : std::string(),
            source == kSourceFrench || (!discs && film.year > 0) ? std::string(year)
            : source == kSourceGerman && film.runningTime > 0      ? FormatText(kTextMinutesShort, film.runningTime)
                                                                   : std::string()};
}

int ResultRowImage(const OnlineFilm& film)
{
    return film.mediaType == kMediaTypeBluRay ? 40 : 39;
}

int PreviewValueTab(const QFontMetrics& metrics)
{
    int tab = kMinValueTab;
    // Measures the same text that Label writes, colon included. If the widest label takes 95
    // pixels, the tab is 95 + 8 = 103; at 60 pixels the sum of 68 is below the minimum and 80
    // stays.
    for (int label : kPreviewLabels)
        tab = std::max(tab, metrics.horizontalAdvance(QString::fromStdString(WithColon(label))) + kLabelGap);
    return tab;
}

std::string PreviewMarkup(const OnlineFilm& film, int valueTab)
{
    std::string text;
    // The length is counted in characters, not bytes, so accented letters do not push a title over
    // the limit. A long title goes without label and tab and starts at the left edge.
    if (CharacterCount(film.title) < kLongTitle)
        text += Label(kTextTitle, valueTab) + "<b>" + EscapeMarkup(film.title) + "</b><br>";
    else
        text += "<b>" + EscapeMarkup(film.title) + "</b><br>";
    char year[16];
    std::snprintf(year, sizeof year, "%04d", film.year);
    text += Line(kTextYear, year, valueTab);
    text += Line(kTextAgeRating, AgeRatingText(film.indexed ? kAgeRatingIndexed : film.ageRating), valueTab);
    // An unknown running time or director is left out rather than shown as "0 min." or "".
    if (film.runningTime > 0)
        text += Line(kTextRunningTime, FormatText(kTextMinutesShort, film.runningTime), valueTab);
    if (!film.directors.empty())
        text += Line(kTextDirector, Joined(film.directors), valueTab);
    if (!film.languages.empty())
        text += Line(kTextLanguages, ShownNames(film.languages, kKindLanguage), valueTab);
    else
        text += Line(kTextGenre, ShownNames(film.genres, kKindGenre), valueTab);
    return text;
}

std::string DescriptionMarkup(const std::string& description)
{
    std::string text;
    // Escaping comes first, since otherwise the "<br>" added here would be escaped too. A CR LF
    // pair gives one break.
    for (char c : EscapeMarkup(description)) {
        if (c == '\r')
            continue;
        if (c == '\n')
            text += "<br>";
        else
            text += c;
    }
    return text;
}
