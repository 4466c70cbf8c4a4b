#pragma once

class Film;
class QWidget;

// Runs the new film wizard for the film (owner and location default first); with manual
// entry it continues with the film edit dialog. The film is stored (StoreFilm through
// ChangeCatalogue, which shows a failure) while the dialog is still open, so a refusal
// keeps the dialog and what was entered. True when a film was entered and stored.
bool NewFilm(Film& film, QWidget* parent);

// Shows the film edit dialog on the tab page (-1: the tab used last) and on OK takes the
// values back and stores the film as NewFilm does. A film that another workstation deleted
// meanwhile is stored as a new film when the user agrees (its id changes). True on OK.
bool EditFilm(Film& film, QWidget* parent, int page);
