#pragma once

#include <QImage>
#include <QSize>

struct ToolkitPalette;

// The three colour sets: 0 "Kinofarben", 1 "Weiss", 2 "Blau (Standard Flimo1)".
constexpr int kColourSetCount = 3;

// Writes the colour set into a palette; numbers other than 0, 1 and 2 change nothing.
// Returns whether a set was applied.
bool ApplyColourSetTo(ToolkitPalette& palette, int set);

// Writes the colour set into the toolkit palette and takes its picture strips for the
// commands (toolbars, menus, side panel links), so that whatever is built afterwards
// shows the set. Numbers other than 0, 1 and 2 change nothing.
bool ApplyColourSet(int set);

// A small picture of the main window in the set's colours (side panel, header band with
// tabs, page with rows), for choosing a set; null for a number outside 0..2.
QImage ColourSetPreview(int set, const QSize& size);
