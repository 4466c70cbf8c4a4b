#pragma once

// The three colour sets: 0 "Kinofarben", 1 "Weiss", 2 "Blau (Standard Flimo1)".
constexpr int kColourSetCount = 3;

// Writes the colour set into the toolkit palette; numbers other than 0, 1 and 2 change
// nothing. Returns whether a set was applied.
bool ApplyColourSet(int set);
