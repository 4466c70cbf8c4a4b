// flimo3-shots: the program itself, started in a prepared program folder, which takes the
// manual's screenshots once its main window is shown and then ends. The pictures go to
// the folder in FLIMO_SHOTS_OUT, named after what they show with "_<language code>".
// FLIMO_SHOTS_LANGUAGE (0 German, 1 Dutch, 2 English, 3 French) chooses the interface language.
#include "catalogue/Film.h"
#include "catalogue/FilmEdit.h"
#include "catalogue/Folders.h"
#include "catalogue/Settings.h"
#include "editing/FilmEditDialog.h"
#include "editing/MasterDataDialog.h"
#include "editing/NewFilmWizard.h"
#include "editing/OnlineWorker.h"
#include "output/gui/ManualPage.h"
#include "output/gui/PdfViewer.h"
#include "pages/PersonsPage.h"
#include "pages/RegisterPages.h"
#include "platform/Profile.h"
#include "shell/Application.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "shell/ViewState.h"
#include "store/BlockStore.h"
#include "texts/Language.h"
#include "transfer/ui/BackupDialog.h"
#include "transfer/ui/ImportDialog.h"

#include <cstdio>
#include <fstream>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <string>
#include <typeinfo>
#include <utility>

namespace {

QString OutFolder()
{
    return QString::fromLocal8Bit(qgetenv("FLIMO_SHOTS_OUT"));
}

void Settle(int ms = 150)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Save(QWidget* w, const char* name)
{
    Settle();
    const QString path = OutFolder() + "/" + name + "_" + QString::fromStdString(LanguageCode()) + ".png";
    if (!w->grab().save(path))
        std::fprintf(stderr, "flimo3-shots: cannot write %s\n", qPrintable(path));
}

MainWindow* Frame()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* frame = dynamic_cast<MainWindow*>(w); frame && frame->isVisible())
            return frame;
    return nullptr;
}

uint32_t FilmByNumber(const std::string& number)
{
    Film film;
    while (film.FindNext())
        if (film.number == number) {
            film.EndIteration();
            return film.id;
        }
    return 0;
}

bool WaitIdle(NewFilmWizard& d)
{
    QElapsedTimer t;
    t.start();
    while (d.Busy() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !d.Busy();
}

void TakeShots()
{
    MainWindow* frame = Frame();
    if (!frame) {
        std::fprintf(stderr, "flimo3-shots: no main window\n");
        QApplication::exit(2);
        return;
    }
    frame->showNormal();
    frame->resize(1100, 720);

    TheViewState().filmToSelect = FilmByNumber("1");
    frame->ShowPage(kPageFilmList);
    Save(frame, "filmlist");
    TheViewState().filmToSelect = FilmByNumber("1");
    frame->ShowPage(kPageGallery);
    Save(frame, "gallery");

    // The new film wizard: a title, its hits, the preview of one.
    {
        NewFilmWizard d;
        d.Create(frame);
        d.show();
        if (auto* edit = qobject_cast<QLineEdit*>(d.Item(NewFilmWizard::kSearchText)))
            edit->setText(QStringLiteral("Batman"));
        Save(&d, "wizard_input");
        d.StartSearch();
        WaitIdle(d);
        Save(&d, "wizard_list");
        d.Next();
        WaitIdle(d);
        Save(&d, "wizard_preview");
        d.hide();
    }
    // The film edit dialog of a film entered by hand.
    {
        Film film;
        if (film.Load(FilmByNumber("1"))) {
            FilmEditDialog d(EditValuesOf(film));
            d.Create(frame);
            d.show();
            Save(&d, "filmedit");
            d.SelectTab(3);
            Save(&d, "filmedit_persons");
            d.hide();
        }
    }
    // The master data, the backup and the title import with a file chosen.
    {
        MasterDataDialog d;
        d.Create(frame);
        d.show();
        d.SelectKind(0);
        Save(&d, "masterdata");
        d.hide();
    }
    {
        BackupDialog d;
        d.Create(frame);
        d.show();
        Save(&d, "backup");
        d.hide();
    }
    {
        const std::string list = TempPath("titel.csv");
        // The column names are the reader's; the English manual names the column "Title".
        const std::string header = LanguageCode() == "com"  ? "Title;Year;Shelf"
                                   : LanguageCode() == "nl" ? "Titel;Jaar;Plank"
                                                            : "Titel;Jahr;Regal";
        std::ofstream(list) << header << "\nCasablanca;1942;A3\nVertigo;1958;A3\nHeat;1995;B1\n";
        ImportDialog d;
        d.Create(frame);
        d.show();
        d.ChooseFile(list);
        Save(&d, "import");
        d.hide();
    }

    // The print preview of the gallery's film list.
    frame->ShowPage(kPageGallery);
    Settle();
    frame->RunCommand(cmd::kPrint);
    Settle(400);
    Save(frame, "preview");

    // The pages that are built by now (a page without its own class is left out).
    TheViewState().detailsFilm = FilmByNumber("5");
    // The persons page on its actors' tab: the demo catalogue has no favourites.
    TheViewState().personTab = PersonsPage::kTabActors;
    for (const auto& [index, name] :
         {std::pair{kPageDetails, "details"}, std::pair{kPagePersons, "persons"},
          std::pair{kPageStatistics, "statistics"}, std::pair{kPageOptions, "options"}}) {
        frame->ShowPage(index);
        if (frame->Page() &&
            std::string(typeid(*frame->Page()).name()).find("CPlainPage") == std::string::npos)
            Save(frame, name);
    }

    // The manual page with both tabs.
    TheManualState() = ManualState();
    frame->ShowPage(kPageManual);
    Save(frame, "manual_page");
    if (auto* page = dynamic_cast<ManualPage*>(frame->Page())) {
        page->ShowTab(1);
        Save(frame, "manual_update");
        page->ShowTab(0);
    }
    frame->ShowPage(kPageFilmList);
    Settle();
    QApplication::exit(0);
}

// Runs when the application object exists, before the start-up reads the settings.
void Prepare()
{
    if (OutFolder().isEmpty())
        return;
    QDir().mkpath(OutFolder());
    WriteAppProfileString(kProfileSection, kProfileLanguage,
                          qEnvironmentVariable("FLIMO_SHOTS_LANGUAGE", "0").toStdString());
    Settings settings;
    settings.WriteAskColourSet(0);
    settings.WriteLastChild(kPageFilmList);
    // An address of the documentation range, so that the link "Update prüfen..." shows.
    settings.WriteGlobalString(ManualPage::kUpdateKey, "https://www.example.org/flimo3/update");
    QTimer::singleShot(1500, TakeShots);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Prepare)

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("FLIMO_SHOTS_OUT")) {
        std::fprintf(stderr, "flimo3-shots: set FLIMO_SHOTS_OUT to the folder for the pictures\n");
        return 2;
    }
    RegisterCataloguePages();
    const int result = RunFlimo3(argc, argv);
    WaitForWorkers(5000);
    return result;
}
