#include "pages/RegisterPages.h"

#include "catalogue/Film.h"
#include "catalogue/Settings.h"
#include "catalogue/ui/StoreWrite.h"
#include "editing/DialogParts.h"
#include "editing/FilmEditing.h"
#include "editing/FilmSearchDialog.h"
#include "editing/NewFilmWizard.h"
#include "editing/PersonSearchDialog.h"
#include "options/ui/PasswordDialog.h"
#include "options/ui/YouthProtectionDialog.h"
#include "output/gui/PrintPreviewPage.h"
#include "pages/DetailsPage.h"
#include "pages/FilmPage.h"
#include "pages/OptionsPage.h"
#include "pages/PersonsPage.h"
#include "pages/StatisticsPage.h"
#include "pages/ViewOptionsDialog.h"
#include "shell/ColourDialog.h"
#include "shell/MainWindow.h"
#include "shell/Pages.h"
#include "shell/StartupQuestions.h"
#include "shell/ViewState.h"

void RegisterCataloguePages()
{
    RegisterPage(kPageFilmList, [](int) -> MainPage* { return new FilmPage(true); });
    RegisterPage(kPageGallery, [](int) -> MainPage* { return new FilmPage(false); });
    RegisterPage(kPageDetails, [](int) -> MainPage* { return new DetailsPage; });
    RegisterPage(kPagePersons, [](int) -> MainPage* { return new PersonsPage; });
    RegisterPage(kPageStatistics, [](int) -> MainPage* { return new StatisticsPage(); });
    MainWindow::newFilm = [](QWidget* parent, uint32_t& filmId) {
        Film film;
        if (!NewFilm(film, parent))
            return false;
        filmId = film.id;
        return true;
    };
    // The film search works on the criteria of the film page's search tab.
    MainWindow::searchDialog = [](QWidget* parent) { return SearchFilmsDialog(TheViewState().search, parent); };
    FilmPage::searchDialog = MainWindow::searchDialog;
    PersonsPage::searchDialog = [](QWidget* parent) {
        return SearchPersonsDialog(TheViewState().personSearchText, parent);
    };
    // The colour choice of the main window (also the options page's "Farben wählen") and
    // the view options asked for while another page is shown.
    MainWindow::colourDialog = [](QWidget* parent) {
        return ChooseColourSet(parent, Settings().ColorSet());
    };
    MainWindow::viewOptions = [](QWidget* parent) {
        EditFilmViewOptions(parent, TheViewState().filmListMode);
    };
    RegisterOutputPages();
    RegisterOptionPage();
    // The release dialog the wizard opens for an indexed film.
    NewFilmWizard::releaseYouthProtection = EditYouthProtection;
    // The start-up takeover offer runs the options page's takeover command.
    TakeoverAvailable() = [] { return true; };
}
