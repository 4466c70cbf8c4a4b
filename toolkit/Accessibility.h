#pragma once

// Screen-reader access to the owner-drawn controls: an accessible interface for each
// (markup texts with their links, help panels, tab bars, button bars, the side panel's
// group panels, pictures, message boxes) built when a reader asks for it. The lists are
// Qt's item views: their cells are read from the list model's plain text, row by row as
// asked for.

// Installs the factory; once per program, before the first window is shown.
void InstallAccessibleControls();
