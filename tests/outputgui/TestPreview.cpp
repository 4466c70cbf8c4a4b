/*
 * Drives the print preview end to end: films go into a throwaway store, a print command or a
 * direct call fills the portrait and landscape documents, and a real main window shows them. The
 * documents, the view state and the preview state are shared by the whole process, so the fixture
 * resets them before each test and drops its hooks afterwards. Dialogs, message boxes and the mail
 * program are replaced by hooks that record what they were given and return a prepared answer.
 * Results are read back from the page objects, the command states or the PDF files written.
 */
#include "../output/PdfCheck.h"
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/PersonList.h"
#include "output/CoverSheet.h"
#include "output/gui/PagePreview.h"
#include "output/gui/PrintOutput.h"
#include "output/gui/PrintPreviewPage.h"
#include "output/ListPrint.h"
#include "output/PageDocument.h"
#include "pages/FilmPage.h"
#include "pages/RegisterPages.h"
#include "platform/Messages.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "shell/ViewState.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/SpinButtons.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QPrinter>
#include <QTest>

namespace {

// Saves a picture of the widget only when the environment variable names a folder, so an ordinary
// run writes none. The folder is created first because saving an image does not create missing
// folders.
void Screenshot(QWidget* w, const QString& name)
{
    const QByteArray folder = qgetenv("FLIMO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    w->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

// A program folder with a store of three films, one with a cover picture, and the main
// window on demand.
class PreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program folder is set before any path is asked for, and the store gets its path
        // before its file is deleted and the catalogue is prepared. The defaultsCreated check then
        // confirms that the test starts from a new store.
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        TheStore().DeleteStoreFile();
        ASSERT_TRUE(PrepareCatalogue().defaultsCreated);
        // At 500 by 700 this cover is large enough to be printed without a question. The 150 by
        // 210 picture in a later test does bring one up.
        QImage cover(500, 700, QImage::Format_RGB32);
        cover.fill(QColor(40, 70, 120));
        ASSERT_TRUE(cover.save(QString::fromStdString(CoverPath("matrix.jpg"))));
        matrix = AddFilm("Matrix", "matrix.jpg", "Ein Programmierer entdeckt die Wahrheit über seine Welt.");
        // Cyrillic letters, typographic quotes and a ligature take text outside ASCII through the
        // store, the lists and the printed pages.
        AddFilm("Брат", "", "Данила возвращается из армии.");
        AddFilm("Œuvre – „Zitat“", "", "");
        TheViewState() = ViewState();
        ThePreviewState() = PreviewState();
        RegisterCataloguePages();
        InstallMessageBox();
        // Each message box ends up here instead of waiting for a click: its text is recorded and
        // the current value of answer is returned. The lambda holds this, so the hook must be
        // removed before the fixture goes away.
        SetMessageBoxHook([this](const std::string& text, unsigned) -> std::optional<int> {
            boxes.push_back(text);
            return answer;
        });
        ThePortraitDocument().Clear();
        TheLandscapeDocument().Clear();
        TheLandscapeDocument().SetPageSize(true);
    }

    void TearDown() override
    {
        // The window goes first, while the lists, the store and the hooks its pages may use are
        // still in place.
        frame.reset();
        SetMessageBoxHook(nullptr);
        SetMessageSink(nullptr);
        // Tests install lambdas that refer to their own local variables. Clearing the hooks here
        // keeps a later test from calling into variables that no longer exist.
        OutputHooks::mailer = nullptr;
        OutputHooks::saveDialog = nullptr;
        OutputHooks::printDialog = nullptr;
        TheGroupList().Clear();
        ThePersonList().Clear();
        TheStore().DeleteStoreFile();
        SetProgramFolder("");
    }

    // Uses EXPECT because gtest's ASSERT macros can only stand in functions returning void. The id
    // is read after Insert, once the film is in the store.
    uint32_t AddFilm(const std::string& title, const std::string& cover, const std::string& description)
    {
        Film film;
        film.title = title;
        film.year = 1999;
        film.coverFile = cover;
        film.description = description;
        EXPECT_TRUE(film.Insert(true));
        return film.id;
    }

    // Creates the window on the first call and reuses it later, so a second call shows the page
    // again after the documents have changed. The window keeps ownership of the page, and the
    // result is null if the current page is of another type.
    PrintPreviewPage* ShowPreview()
    {
        if (!frame) {
            frame = std::make_unique<MainWindow>();
            frame->resize(1000, 700);
            frame->show();
        }
        EXPECT_TRUE(frame->ShowPage(kPagePrintPreview));
        return dynamic_cast<PrintPreviewPage*>(frame->Page());
    }

    // A list of n rows in both documents, as a print command fills them.
    void FillList(int rows)
    {
        // Each row has three cells, one for each of the three columns below, and the row number in
        // the title makes the rows distinct.
        std::vector<std::vector<std::string>> cells;
        for (int i = 0; i < rows; ++i)
            cells.push_back({"Film " + std::to_string(i + 1), "Über „Zitate“", "1999"});
        const std::vector<PrintColumn> columns{{"Titel", 30, 0}, {"Genre", 20, 0}, {"Jahr", 6, 2}};
        ThePortraitDocument().Clear();
        TheLandscapeDocument().Clear();
        PrintList(ThePortraitDocument(), "Alle Filme", false, PrintMargins{}, columns, cells);
        PrintList(TheLandscapeDocument(), "Alle Filme", true, PrintMargins{}, columns, cells);
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the window.
    TempFolder folder;
    std::unique_ptr<MainWindow> frame;
    std::vector<std::string> boxes;
    // What the message box hook returns; a test changes it before the call that will ask.
    int answer = IDOK;
    uint32_t matrix = 0;
};

} // namespace

TEST_F(PreviewTest, PagingStopsAtTheEnds)
{
    PrintPreviewPage* page = ShowPreview();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->PageDisplayText(), "Seite 1 von 1"); // an empty document
    // With a single page, a step in either direction must leave the display as it was.
    page->Step(-1);
    page->Step(1);
    EXPECT_EQ(page->PageDisplayText(), "Seite 1 von 1");

    FillList(100);
    page = ShowPreview();
    const int pages = ThePortraitDocument().PageCount();
    // Three pages are needed so that the spin control check below, which goes to the second page,
    // starts from a different one.
    ASSERT_GE(pages, 3);
    page->Step(-1);
    EXPECT_EQ(page->Shown()->CurrentPage(), 0);
    // Two steps more than there are pages: with 3 pages that is 5 steps from index 0, and the page
    // must stay at index 2, displayed as "Seite 3 von 3".
    for (int i = 0; i < pages + 2; ++i)
        page->Step(1);
    EXPECT_EQ(page->Shown()->CurrentPage(), pages - 1);
    EXPECT_EQ(page->PageDisplayText(), "Seite " + std::to_string(pages) + " von " + std::to_string(pages));
    // The spin control pages too.
    auto* spin = dynamic_cast<SpinButtons*>(page->Item(PrintPreviewPage::kSpin));
    ASSERT_NE(spin, nullptr);
    // Positions count from zero, so 1 means the second page. The preview stands on the last page,
    // index 2 or higher, so the message has to cause a real change.
    SendMessage(page, SpinButtons::kMsgScroll, MakeWParam(SpinButtons::kThumbPosition, 1),
                reinterpret_cast<LPARAM>(spin));
    EXPECT_EQ(page->Shown()->CurrentPage(), 1);
}

TEST_F(PreviewTest, ZoomAndLandscape)
{
    FillList(60);
    PrintPreviewPage* page = ShowPreview();
    EXPECT_TRUE(frame->CommandEnabled(cmd::kZoom));
    EXPECT_TRUE(frame->CommandEnabled(cmd::kLandscape));
    EXPECT_TRUE(frame->CommandEnabled(cmd::kPdfSave));
    EXPECT_TRUE(frame->CommandEnabled(cmd::kPdfMail));
    Screenshot(frame.get(), "preview-portrait");
    frame->RunCommand(cmd::kZoom);
    EXPECT_TRUE(ThePreviewState().zoom);
    EXPECT_EQ(page->CommandChecked(cmd::kZoom), std::optional<bool>(true));
    EXPECT_EQ(page->CommandChecked(cmd::kLandscape), std::optional<bool>(false));
    EXPECT_TRUE(page->Portrait()->Zoomed());
    EXPECT_GT(page->Portrait()->ScrollRange(), 0);
    // Far beyond the end on purpose: the position must be held at the scroll range.
    page->Portrait()->ScrollTo(100000);
    EXPECT_EQ(page->Portrait()->ScrollPosition(), page->Portrait()->ScrollRange());
    page->Portrait()->ScrollTo(120);
    Screenshot(frame.get(), "preview-zoomed");
    frame->RunCommand(cmd::kLandscape);
    EXPECT_TRUE(ThePreviewState().showLandscape);
    EXPECT_FALSE(ThePreviewState().zoom); // landscape clears zoom
    EXPECT_TRUE(page->Landscape()->isVisible());
    EXPECT_FALSE(page->Portrait()->isVisible());
    EXPECT_FALSE(frame->CommandEnabled(cmd::kZoom));
    Screenshot(frame.get(), "preview-landscape");
    // Without landscape content the switch is off.
    TheLandscapeDocument().Clear();
    // The document was emptied without showing the page again, so the command state has to follow
    // the document's present content.
    EXPECT_FALSE(frame->CommandEnabled(cmd::kLandscape));
}

TEST_F(PreviewTest, FilmPagePrintShowsTheListedFilms)
{
    frame = std::make_unique<MainWindow>();
    frame->resize(1000, 700);
    frame->show();
    ASSERT_TRUE(frame->ShowPage(kPageFilmList));
    frame->RunCommand(cmd::kPrint);
    // Processes events while it waits, so a page change that is carried out later from the event
    // loop is caught too. The cast gives both sides the same type, which the comparison needs.
    QTRY_COMPARE(TheViewState().currentPage, static_cast<int>(kPagePrintPreview));
    EXPECT_FALSE(ThePreviewState().showLandscape);
    std::vector<std::string> texts;
    for (const PageObject& o : ThePortraitDocument().objects)
        if (o.kind == PageObject::Text)
            texts.push_back(o.text);
    // Compares whole texts, so a title must stand in a text object of its own to be found.
    const auto has = [&](const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    EXPECT_TRUE(has("Alle Filme"));
    EXPECT_TRUE(has("Брат"));
    EXPECT_TRUE(has("Matrix"));
    EXPECT_TRUE(has("Seite 1 von 1"));
    // The list command fills both documents, although only the upright one is shown.
    EXPECT_FALSE(TheLandscapeDocument().objects.empty());
    Screenshot(frame.get(), "preview-film-list");
}

TEST_F(PreviewTest, PrintToAPdfPrinter)
{
    // Five pages; pages 2 to 3 printed: only their objects, page breaks still counted.
    PageDocument& d = ThePortraitDocument();
    for (int page = 1; page <= 5; ++page) {
        // Breaks go between pages, so five pages need four of them.
        if (page > 1)
            d.AddPageBreak();
        d.AddText({200, 200, 1800, 300}, "Seite Nummer " + std::to_string(page), TF::SingleLine, 14, true);
        d.AddFill(kScreenOnlyColour, {200, 400, 1800, 500});
    }
    d.severalPages = true;
    const std::string path = folder.path() + "printed.pdf";
    // Stands in for the print dialog: it sends the output to a PDF file, limits it to pages 2 to 3
    // and returns true to go ahead.
    OutputHooks::printDialog = [&](QWidget*, QPrinter& printer, int pageCount) {
        EXPECT_EQ(pageCount, 5);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    };
    ShowPreview();
    frame->RunCommand(cmd::kPreviewPrint);
    std::string report;
    ASSERT_TRUE(QpdfCheck(path, &report)) << report;
    // Matches pdfinfo's output literally, including the spaces it uses to align the value.
    EXPECT_NE(RunProgram("pdfinfo", {QString::fromStdString(path)}).find("Pages:           2"),
              std::string::npos);
    const std::string text = PdfText(path);
    // Pages 1 and 4 border the printed range, so a range that is off by one at either end shows up
    // here.
    EXPECT_EQ(text.find("Seite Nummer 1"), std::string::npos);
    EXPECT_NE(text.find("Seite Nummer 2"), std::string::npos);
    EXPECT_NE(text.find("Seite Nummer 3"), std::string::npos);
    EXPECT_EQ(text.find("Seite Nummer 4"), std::string::npos);
    EXPECT_FALSE(d.printing);
}

TEST_F(PreviewTest, SaveAndMailPdf)
{
    FillList(5);
    ShowPreview();
    std::string offered;
    // Chosen without an extension; the file is expected as "liste.pdf".
    const std::string chosen = folder.path() + "liste";
    OutputHooks::saveDialog = [&](QWidget*, const std::string& name, const std::string&) {
        offered = name;
        return chosen;
    };
    frame->RunCommand(cmd::kPdfSave);
    EXPECT_EQ(offered, "dokument.pdf");
    std::string report;
    EXPECT_TRUE(QpdfCheck(chosen + ".pdf", &report)) << report;
    // The remembered folder has no slash at its end while the test folder's path has one, so it is
    // added for the comparison.
    EXPECT_EQ(ThePortraitDocument().lastPdfPath + "/", folder.path());

    // Cancelled: nothing written.
    OutputHooks::saveDialog = [](QWidget*, const std::string&, const std::string&) { return std::string(); };
    frame->RunCommand(cmd::kPdfSave);

    QStringList mailed;
    OutputHooks::mailer = [&](const QStringList& arguments) {
        mailed = arguments;
        return 0;
    };
    frame->RunCommand(cmd::kPdfMail);
    // Must stop the test on failure, since the checks below index into the list.
    ASSERT_EQ(mailed.size(), 4);
    EXPECT_EQ(mailed[2], "--attach");
    EXPECT_TRUE(mailed[3].endsWith("tmp/dokument.pdf")) << mailed[3].toStdString();
    EXPECT_TRUE(QpdfCheck(mailed[3].toStdString()));
    EXPECT_TRUE(boxes.empty());

    // No mail program: a message says where the file is.
    OutputHooks::mailer = [](const QStringList&) { return -1; };
    frame->RunCommand(cmd::kPdfMail);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("dokument.pdf"), std::string::npos);
    // The file cannot be written: text 29126.
    QDir(QString::fromStdString(TempPath())).removeRecursively();
    // With both folders gone the PDF cannot be created. The mailer hook still returns -1, so the
    // text of the second box is what tells this failure from the missing mail program.
    QDir(QString::fromStdString(DataPath())).removeRecursively();
    frame->RunCommand(cmd::kPdfMail);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].find("Fehler beim Erstellen der Pdf-Datei"), std::string::npos);
}

TEST_F(PreviewTest, CoverPrintOpensTheLandscapePreview)
{
    frame = std::make_unique<MainWindow>();
    frame->resize(1000, 700);
    frame->show();
    ASSERT_TRUE(frame->ShowPage(kPageFilmList));
    ASSERT_TRUE(CoverPrintCommand(frame->Page(), matrix));
    QTRY_COMPARE(TheViewState().currentPage, static_cast<int>(kPagePrintPreview));
    EXPECT_TRUE(ThePreviewState().showLandscape);
    // A cover fills only the landscape document.
    EXPECT_TRUE(ThePortraitDocument().objects.empty());
    Screenshot(frame.get(), "preview-cover");
    const std::string path = folder.path() + "cover.pdf";
    OutputHooks::saveDialog = [&](QWidget*, const std::string&, const std::string&) { return path; };
    frame->RunCommand(cmd::kPdfSave);
    std::string report;
    EXPECT_TRUE(QpdfCheck(path, &report)) << report;
    EXPECT_NE(PdfText(path).find("Matrix"), std::string::npos);

    // A film without cover: text 210 and no preview.
    Film film;
    film.title = "Ohne";
    ASSERT_TRUE(film.Insert(true));
    EXPECT_FALSE(CoverPrintCommand(frame->Page(), film.id));
    // One box in total also shows that printing the larger cover earlier asked nothing.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Es ist kein Cover"), std::string::npos);
}

TEST_F(PreviewTest, SmallCoverAsksAndWithoutOnlineIdReports212)
{
    QImage small(150, 210, QImage::Format_RGB32);
    small.fill(Qt::darkGreen);
    ASSERT_TRUE(small.save(QString::fromStdString(CoverPath("klein.png"))));
    Film film;
    film.title = "Klein";
    film.coverFile = "klein.png";
    ASSERT_TRUE(film.Insert(true));
    answer = IDYES;
    EXPECT_FALSE(CoverPrintCommand(nullptr, film.id));
    // The hook answers yes to both boxes: first the question about picture quality, then the
    // message that no better picture is available, after which the command gives up.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("Die Bildqualität des Covers ist gering"), std::string::npos);
    EXPECT_NE(boxes[1].find("Keine hochauflösende Grafik"), std::string::npos);
    boxes.clear();
    answer = IDNO; // the small picture is printed as it is
    EXPECT_TRUE(CoverPrintCommand(nullptr, film.id));
    EXPECT_EQ(boxes.size(), 1u);
    boxes.clear();
    answer = IDCANCEL;
    // No and cancel each bring up one box; only the return value tells them apart.
    EXPECT_FALSE(CoverPrintCommand(nullptr, film.id));
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(PreviewTest, PrintedLinesOpenTheUprightPreview)
{
    frame = std::make_unique<MainWindow>();
    frame->resize(1000, 700);
    frame->show();
    ASSERT_TRUE(frame->ShowPage(kPageFilmList));
    // Set beforehand so that the check below proves the command itself switches back to upright.
    ThePreviewState().showLandscape = true;
    PrintLinesPreview(frame->Page(), std::vector<std::string>(80, "Nicht gefunden"));
    QTRY_COMPARE(TheViewState().currentPage, static_cast<int>(kPagePrintPreview));
    EXPECT_FALSE(ThePreviewState().showLandscape);
    EXPECT_EQ(ThePortraitDocument().PageCount(), 2);
    EXPECT_EQ(TheLandscapeDocument().PageCount(), 2);
    EXPECT_EQ(TheLandscapeDocument().width, 2970);
}

// Data texts with "<" are escaped in the page's markup; every printed document shows them as
// they are typed, never the private escape character.
TEST_F(PreviewTest, PrintedTextsShowDataLessThanSigns)
{
    MasterDataEntry genre;
    // The genre is stored first because the film refers to its id, and the group list is loaded
    // again to pick up the new entry.
    genre.kind = kKindGenre;
    genre.name = "<Kult>";
    ASSERT_TRUE(genre.Insert(true));
    TheGroupList().LoadGroups();
    Film film;
    ASSERT_TRUE(film.Load(matrix));
    film.title = "A < B";
    film.genreIds = {genre.id};
    ASSERT_TRUE(film.Save());
    // Filtering by the genre is meant to bring its name into the printed list, where two of the
    // cases look for it.
    TheViewState().genreFilter = genre.id;

    frame = std::make_unique<MainWindow>();
    frame->resize(1000, 700);
    frame->show();
    // Joins the text objects, each followed by a line break, so an expected text ending in a line
    // break matches only at the end of an object. The cover case leaves it out, which allows more
    // text after the genre.
    const auto texts = [](const PageDocument& document) {
        std::string all;
        for (const PageObject& o : document.objects)
            if (o.kind == PageObject::Text)
                all += o.text + "\n";
        return all;
    };
    const struct
    {
        int page;
        bool cover;
        const char* expected;
    } cases[] = {
        {kPageFilmList, false, "A < B\n"},
        {kPageGallery, false, "A < B\n"},
        {kPageFilmList, false, "<Kult>\n"},
        {kPageFilmList, true, "<Kult>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + (c.cover ? " cover " : " list ") + c.expected);
        // Leaves the preview reached by the previous case; otherwise the wait below would be
        // satisfied before this case had printed.
        ASSERT_TRUE(frame->ShowPage(c.page));
        if (c.cover)
            ASSERT_TRUE(CoverPrintCommand(frame->Page(), matrix));
        else
            frame->RunCommand(cmd::kPrint);
        QTRY_COMPARE(TheViewState().currentPage, static_cast<int>(kPagePrintPreview));
        const std::string printed = texts(c.cover ? TheLandscapeDocument() : ThePortraitDocument());
        EXPECT_NE(printed.find(c.expected), std::string::npos) << printed;
        EXPECT_EQ(printed.find("\xEE\x80\xBC"), std::string::npos) << printed;
    }
}
