#include "pages/RegisterPages.h"

#include "output/gui/DruckenDlg.h"
#include "pages/FilmPage.h"
#include "shell/Pages.h"
#include "shell/ViewState.h"

void RegisterCataloguePages()
{
    RegisterPage(kPageFilmList, [](int) -> CMainChildDlg* { return new CGalerieDlg(true); });
    RegisterPage(kPageGallery, [](int) -> CMainChildDlg* { return new CGalerieDlg(false); });
    RegisterOutputPages();
}
