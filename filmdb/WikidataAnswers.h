#pragma once

#include "filmdb/FilmCatalogue.h"

#include <httplib.h>

// The Wikidata and Wikimedia Commons requests and the barcode product lookup, answered for
// the catalogue's films:
//   /w/api.php?action=wbsearchentities|wbgetentities|query (imageinfo)
//   /wiki/Special:FilePath/NAME[?width=N]  (a redirect to the cover picture)
//   /prod/trial/lookup?upc=EAN
// Film item Q<id> is the catalogue film <id>, with labels in German, French and English;
// its director is item Q<kDirectorBase + id>. Every film whose id is not a multiple of 5 has
// a poster "Film <id> poster.jpg". The catalogue must outlive the server.
void AddWikidataAnswers(httplib::Server& server, const FilmCatalogue& catalogue);
