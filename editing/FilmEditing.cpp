#include "editing/FilmEditing.h"

#include "catalogue/Film.h"
#include "catalogue/FilmEdit.h"
#include "catalogue/Stammdaten.h"
#include "editing/FilmEditDlg.h"
#include "editing/NeuDlg.h"
#include "online/Takeover.h"
#include "platform/Messages.h"

bool StoreFilm(CFilm& film)
{
    if (film.id == 0) {
        film.stored = 1;
        return film.Insert(true);
    }
    return film.Save();
}

bool NewFilm(CFilm& film, QWidget* parent, const FilmStore& store)
{
    CStammdaten settings;
    ApplyNewFilmDefaults(film, settings);
    CNeuDlg wizard(parent);
    CFilm entered;
    wizard.onCommit = [&](const OnlineFilm& chosen, const std::string& number, uint32_t locationId) {
        CFilm candidate = film;
        if (!ApplyOnlineFilm(candidate, chosen))
            return false;
        candidate.number = number;
        candidate.locationId = locationId;
        if (store && !store(candidate))
            return false;
        entered = candidate;
        return true;
    };
    if (wizard.DoModal() == IDOK) {
        film = entered;
        return true;
    }
    if (wizard.ManualEntry())
        return EditFilm(film, parent, -1, store);
    return false;
}

bool EditFilm(CFilm& film, QWidget* parent, int page, const FilmStore& store)
{
    if (page >= 0)
        CFilmEditDlg::RememberedTab() = page;
    CFilmEditDlg dialog(EditValuesOf(film), parent);
    CFilm edited;
    dialog.onCommit = [&](const FilmEditValues& values) {
        CFilm candidate = film;
        if (values.filmId == 0 && film.id != 0) {
            // Deleted elsewhere: stored again as a new film.
            candidate.id = 0;
            candidate.firstBlock = 0;
            candidate.blockCount = 0;
        }
        CStammdaten settings;
        ApplyEditValues(candidate, values, settings);
        if (store && !store(candidate))
            return false;
        edited = candidate;
        return true;
    };
    if (dialog.DoModal() != IDOK)
        return false;
    film = edited;
    return true;
}
