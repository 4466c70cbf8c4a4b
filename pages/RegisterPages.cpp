#include "pages/RegisterPages.h"

#include "catalogue/Film.h"
#include "catalogue/Stammdaten.h"
#include "catalogue/ui/StoreWrite.h"
#include "editing/DialogParts.h"
#include "editing/FilmEditing.h"
#include "editing/NeuDlg.h"
#include "editing/SearchDialogs.h"
#include "options/ui/ProtectionDlg.h"
#include "output/gui/DruckenDlg.h"
#include "pages/DetailsPage.h"
#include "pages/FilmPage.h"
#include "pages/OptionAnsichtDlg.h"
#include "pages/OptionPage.h"
#include "pages/PersonsPage.h"
#include "pages/StatisticsPage.h"
#include "shell/ColourDialog.h"
#include "shell/MainFrame.h"
#include "shell/Pages.h"
#include "shell/StartupQuestions.h"
#include "shell/ViewState.h"

void RegisterCataloguePages()
{
    RegisterPage(kPageFilmList, [](int) -> CMainChildDlg* { return new CGalerieDlg(true); });
    RegisterPage(kPageGallery, [](int) -> CMainChildDlg* { return new CGalerieDlg(false); });
    RegisterPage(kPageDetails, [](int) -> CMainChildDlg* { return new CDetailsDlg; });
    RegisterPage(kPagePersons, [](int) -> CMainChildDlg* { return new CListenDlg; });
    RegisterPage(kPageStatistics, [](int) -> CMainChildDlg* { return new CStatistikDlg(); });
    CMainFrame::newFilm = [](QWidget* parent, uint32_t& filmId) {
        CFilm film;
        if (!NewFilm(film, parent))
            return false;
        filmId = film.id;
        return true;
    };
    // The film search works on the criteria of the film page's search tab.
    CMainFrame::searchDialog = [](QWidget* parent) { return SearchFilmsDialog(TheViewState().search, parent); };
    CGalerieDlg::searchDialog = CMainFrame::searchDialog;
    CListenDlg::searchDialog = [](QWidget* parent) {
        return SearchPersonsDialog(TheViewState().personSearchText, parent);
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
