#pragma once

// Numbers of the interface texts that more than one place uses.
constexpr int kTextProgramName = 128;        // "Flimo3"
constexpr int kTextAllFilms = 132;           // "Alle Filme"
constexpr int kTextOneStar = 135;            // "1 Stern"
constexpr int kTextStars = 136;              // "%d Sterne"
constexpr int kTextGenre = 198;              // "Genre"
constexpr int kTextDeleteFilmQuestion = 203; // the question before a film is deleted
constexpr int kTextPersonColumns = 5120;     // the first of the persons list's column titles
constexpr int kTextSearchFor = 5139;         // "Suchen nach"
