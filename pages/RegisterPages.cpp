#include "pages/RegisterPages.h"

#include "catalogue/Film.h"
#include "editing/DialogParts.h"
#include "editing/FilmEditing.h"
#include "editing/SearchDialogs.h"
#include "output/gui/DruckenDlg.h"
#include "pages/FilmPage.h"
#include "shell/MainFrame.h"
#include "shell/Pages.h"
#include "shell/StoreWrite.h"
#include "shell/ViewState.h"

void RegisterCataloguePages()
{
    RegisterPage(kPageFilmList, [](int) -> CMainChildDlg* { return new CGalerieDlg(true); });
    RegisterPage(kPageGallery, [](int) -> CMainChildDlg* { return new CGalerieDlg(false); });
    // Master data and persons written from the editing dialogs report a failed write.
    storeChange = ChangeCatalogue;
    CMainFrame::newFilm = [](QWidget* parent, uint32_t& filmId) {
        CFilm film;
        if (!NewFilm(film, parent, StoreFilmFromWindow))
            return false;
        filmId = film.id;
        return true;
    };
    // The film search works on the criteria of the film page's search tab.
    CMainFrame::searchDialog = [](QWidget* parent) { return SearchFilmsDialog(TheViewState().search, parent); };
    CGalerieDlg::searchDialog = CMainFrame::searchDialog;
    RegisterOutputPages();
}
