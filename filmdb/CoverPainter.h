#pragma once

#include "filmdb/FilmCatalogue.h"

#include <string>

// Draws a film's cover: title, year and director on a card in a colour of its own, as JPEG.
// Needs the Qt application object for fonts; calls are serialised inside.
std::string PaintCover(const CatalogueFilm& film, int width, int height);
