#include "pages/RegisterPages.h"

#include "catalogue/Film.h"
#include "editing/FilmEditing.h"
#include "output/gui/DruckenDlg.h"
#include "pages/FilmPage.h"
#include "shell/MainFrame.h"
#include "shell/Pages.h"
#include "shell/ViewState.h"

void RegisterCataloguePages()
{
    RegisterPage(kPageFilmList, [](int) -> CMainChildDlg* { return new CGalerieDlg(true); });
    RegisterPage(kPageGallery, [](int) -> CMainChildDlg* { return new CGalerieDlg(false); });
    CMainFrame::newFilm = [](QWidget* parent, uint32_t& filmId) {
        CFilm film;
        if (!NewFilm(film, parent, StoreFilmFromWindow))
            return false;
        filmId = film.id;
        return true;
    };
    RegisterOutputPages();
}
