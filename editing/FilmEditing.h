#pragma once

#include <functional>

class CFilm;
class QWidget;

// Stores a film: a new one (id 0) with a new id, else in place. Refusals of the store are
// shown by the store itself.
bool StoreFilm(CFilm& film);

using FilmStore = std::function<bool(CFilm& film)>;

// Runs the new film wizard for the film (owner and location default first); with manual
// entry it continues with the film edit dialog. The film is stored through store while the
// dialog is still open, so a refusal keeps the dialog and what was entered. True when a
// film was entered and stored.
bool NewFilm(CFilm& film, QWidget* parent, const FilmStore& store = StoreFilm);

// Shows the film edit dialog on the tab page (-1: the tab used last) and on OK takes the
// values back and stores the film through store. A film that another workstation deleted
// meanwhile is stored as a new film when the user agrees (its id changes). True on OK.
bool EditFilm(CFilm& film, QWidget* parent, int page, const FilmStore& store = StoreFilm);
