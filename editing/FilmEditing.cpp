#include "editing/FilmEditing.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/Film.h"
#include "catalogue/FilmEdit.h"
#include "catalogue/Settings.h"
#include "catalogue/ui/StoreWrite.h"
#include "editing/FilmEditDialog.h"
#include "editing/NewFilmWizard.h"
#include "online/FilmReload.h"
#include "online/Takeover.h"
#include "platform/Messages.h"

namespace {

bool StoreFromWindow(Film& film)
{
    return ChangeCatalogue([&film](std::string* error) { return StoreFilm(film, error); });
}

} // namespace

bool NewFilm(Film& film, QWidget* parent)
{
    Settings settings;
    ApplyNewFilmDefaults(film, settings);
    NewFilmWizard wizard(parent);
    Film entered;
    wizard.onCommit = [&](const OnlineFilm& chosen, const std::string& number, uint32_t locationId) {
        Film candidate = film;
        if (!ApplyOnlineFilm(candidate, chosen))
            return false;
        candidate.number = number;
        candidate.locationId = locationId;
        if (!StoreFromWindow(candidate))
            return false;
        entered = candidate;
        return true;
    };
    if (wizard.DoModal() == IDOK) {
        film = entered;
        return true;
    }
    if (wizard.ManualEntry())
        return EditFilm(film, parent, -1);
    return false;
}

bool EditFilm(Film& film, QWidget* parent, int page)
{
    if (page >= 0)
        FilmEditDialog::RememberedTab() = page;
    FilmEditDialog dialog(EditValuesOf(film), parent);
    Film edited;
    dialog.onCommit = [&](const FilmEditValues& values) {
        Film candidate = film;
        if (values.filmId == 0 && film.id != 0) {
            // Deleted elsewhere: stored again as a new film.
            candidate.id = 0;
            candidate.firstBlock = 0;
            candidate.blockCount = 0;
        }
        Settings settings;
        ApplyEditValues(candidate, values, settings);
        // Languages and persons of a reload from the online database are created now.
        const ReloadedNames& reloaded = dialog.ReloadedEntries();
        if (!reloaded.Empty() && !ChangeCatalogue([&](std::string* error) {
                return CreateReloadedEntries(candidate, reloaded, error);
            }))
            return false;
        const bool added = candidate.id == 0;
        if (!StoreFromWindow(candidate))
            return false;
        if (added)
            AdvanceNumberCounter(candidate.number, settings);
        edited = candidate;
        return true;
    };
    if (dialog.DoModal() != IDOK)
        return false;
    film = edited;
    return true;
}
