#pragma once

#include "filmdb/FilmCatalogue.h"

#include <httplib.h>

// The stand-in's answers to TMDb's API version 3 for the catalogue: "/3/configuration",
// "/3/search/movie", "/3/movie/ID" (with credits and release dates) and the posters below
// "/t/p/SIZE/ID.jpg". Requests need a key (api_key or a Bearer token); the key
// "00000000000000000000000000000000" and the token "refused" are refused with 401, as TMDb
// refuses an invalid key.
void AddTmdbAnswers(httplib::Server& server, const FilmCatalogue& catalogue);
