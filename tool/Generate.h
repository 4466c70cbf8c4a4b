#pragma once

#include <cstdint>
#include <string>

// Fills a catalogue with made-up but realistic films (titles, descriptions, genres,
// media, directors and actors, some lent), for demonstrations and measurements.
// The store must hold the built-in master data. Returns the number of films stored.
int GenerateFilms(int count, uint32_t seed, std::string& error);
