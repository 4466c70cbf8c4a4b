#include "editing/FilmEditing.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/Film.h"
#include "catalogue/FilmEdit.h"
#include "catalogue/Settings.h"
#include "catalogue/ui/StoreWrite.h"
#include "editing/DialogParts.h"
#include "editing/EditingTexts.h"
#include "editing/FilmEditDialog.h"
#include "editing/NewFilmWizard.h"
#include "online/FilmReload.h"
#include "online/Takeover.h"
#include "platform/MarkupText.h"
#include "platform/Messages.h"
#include "texts/Texts.h"
#include "toolkit/MessageBoxDialog.h"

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
    // The film as read when the edit began, or the version of another workstation taken
    // into the dialog since: a save finds what was changed elsewhere against it.
    Film base = film;
    Film edited;
    dialog.onCommit = [&](const FilmEditValues& values) {
        Film candidate = base;
        Settings settings;
        ApplyEditValues(candidate, values, settings);
        // Languages and persons of a reload from the online database are created now.
        const ReloadedNames& reloaded = dialog.ReloadedEntries();
        if (!reloaded.Empty() && !ChangeCatalogue([&](std::string* error) {
                return CreateReloadedEntries(candidate, reloaded, error);
            }))
            return false;
        const bool added = candidate.id == 0;
        EditedFilmSave outcome = EditedFilmSave::Failed;
        Film current;
        if (!ChangeCatalogue([&](std::string* error) {
                outcome = StoreEditedFilm(candidate, base, &current, error);
                return outcome != EditedFilmSave::Failed;
            }))
            return false;
        // The film is named as it was loaded: the typed title may not be stored anywhere.
        const std::string title = EscapeMarkup(base.title);
        if (outcome == EditedFilmSave::ChangedElsewhere) {
            // Return goes back to the dialog: overwriting the other version needs a choice.
            switch (UniMessageBox(FormatPrintf(EditingText(kTextFilmChangedElsewhere), {title}),
                                  MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3)) {
            case IDYES: // keep mine: stored over the other version
                if (!StoreFromWindow(candidate))
                    return false;
                break;
            case IDNO: // take the other version into the dialog
                base = current;
                dialog.ShowValues(EditValuesOf(current));
                return false;
            default:
                return false;
            }
        } else if (outcome == EditedFilmSave::DeletedElsewhere) {
            if (UniMessageBox(FormatPrintf(EditingText(kTextFilmGone), {title}), kOkCancel) != IDOK)
                return false;
            // Stored again as a new film.
            candidate.id = 0;
            candidate.firstBlock = 0;
            candidate.blockCount = 0;
            if (!StoreFromWindow(candidate))
                return false;
        }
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
