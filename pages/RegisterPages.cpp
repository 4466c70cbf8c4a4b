#include "pages/RegisterPages.h"

#include "catalogue/Film.h"
#include "catalogue/Stammdaten.h"
#include "editing/DialogParts.h"
#include "editing/FilmEditing.h"
#include "editing/NeuDlg.h"
#include "output/gui/DruckenDlg.h"
#include "options/ui/ProtectionDlg.h"
#include "pages/FilmPage.h"
#include "pages/StatisticsPage.h"
#include "pages/OptionAnsichtDlg.h"
#include "shell/ColourDialog.h"
#include "pages/OptionPage.h"
#include "shell/MainFrame.h"
#include "shell/Pages.h"
#include "shell/StartupQuestions.h"
#include "shell/StoreWrite.h"
#include "shell/ViewState.h"

void RegisterCataloguePages()
{
    RegisterPage(kPageFilmList, [](int) -> CMainChildDlg* { return new CGalerieDlg(true); });
    RegisterPage(kPageGallery, [](int) -> CMainChildDlg* { return new CGalerieDlg(false); });
    RegisterPage(kPageStatistics, [](int) -> CMainChildDlg* { return new CStatistikDlg(); });
    // Master data and persons written from the editing dialogs report a failed write.
    storeChange = ChangeCatalogue;
    CMainFrame::newFilm = [](QWidget* parent, uint32_t& filmId) {
        CFilm film;
        if (!NewFilm(film, parent, StoreFilmFromWindow))
            return false;
        filmId = film.id;
        return true;
    };
    // The colour choice of the main window (also the options page's "Farben wählen") and
    // the view options asked for while another page is shown.
    CMainFrame::colourDialog = [](QWidget* parent) {
        return ChooseColourSet(parent, CStammdaten().ColorSet());
    };
    CMainFrame::viewOptions = [](QWidget* parent) {
        EditFilmViewOptions(parent, TheViewState().filmListMode);
    };
    RegisterOutputPages();
    RegisterOptionPage();
    // The release dialog the wizard opens for an indexed film.
    CNeuDlg::releaseYouthProtection = EditYouthProtection;
    // The start-up takeover offer runs the options page's takeover command.
    TakeoverAvailable() = [] { return true; };
}
