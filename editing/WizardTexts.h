#pragma once

#include "online/OnlineFilm.h"

#include <string>
#include <vector>

class QFontMetrics;

// The texts the new film wizard shows for online films, built without a window.

// The three cells of a result row: title (with a differing original title in brackets),
// medium ("Blu-Ray" or "DVD"; empty for TMDb and Wikidata), and the running time ("%d Min.",
// German database) or the year ("%04d"; TMDb and Wikidata leave an unknown year empty).
std::vector<std::string> ResultRowCells(const OnlineFilm& film, int source);
// The row's picture: 40 for a Blu-ray, 39 otherwise.
int ResultRowImage(const OnlineFilm& film);

// The preview lines as markup, one per line: title (with its label only below 41
// characters), year, age rating (6 when indexed), running time, directors, and the
// languages or, without languages, the genres. Data is escaped. The values start at
// valueTab pixels.
std::string PreviewMarkup(const OnlineFilm& film, int valueTab);

// Where the preview's values start in a font: past the widest label of the interface
// language and a gap, at least 80 pixels.
int PreviewValueTab(const QFontMetrics& metrics);

// The description as markup: CR dropped, LF as "<br>", the text escaped.
std::string DescriptionMarkup(const std::string& description);
