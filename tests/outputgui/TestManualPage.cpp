/*
 * Tests the PDF viewer, the choice of the manual's files by language, and the manual page inside
 * the real main window. The viewer tests write small PDFs with numbered pages, lay out a viewer at
 * an exact client size and check its scroll position, render count and painted pixels. The page
 * tests build a complete program folder with store, manual and update notes, then switch between
 * the manual and the film list. What the page remembers between visits lies in the global
 * TheManualState, which the fixture resets before each test.
 */
#include "catalogue/CatalogueStart.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/PersonList.h"
#include "catalogue/Settings.h"
#include "output/gui/ManualPage.h"
#include "output/gui/PdfViewer.h"
#include "output/gui/PrintOutput.h"
#include "output/gui/ReportView.h"
#include "output/PageDocument.h"
#include "output/PdfWriter.h"
#include "pages/RegisterPages.h"
#include "platform/gui/WindowMessage.h"
#include "platform/Messages.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "shell/ViewState.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"
#include "texts/Language.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/TabBar.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

// Saves a picture of the widget only when the environment variable names a folder; otherwise the
// call does nothing, so ordinary runs write no pictures.
void Screenshot(QWidget* w, const QString& name)
{
    const QByteArray folder = qgetenv("FLIMO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    w->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

// Writes an A4 PDF of n pages (595 x 842 points), each saying its number.
void WriteTestPdf(const std::string& path, int pages)
{
    PageDocument document;
    for (int i = 1; i <= pages; ++i) {
        if (i > 1)
            document.AddPageBreak();
        document.AddText({200, 200, 1900, 400}, "Testseite " + std::to_string(i), TF::SingleLine, 24, true);
    }
    // ASSERT in a helper leaves only the helper. The calling test goes on, marked as failed.
    ASSERT_TRUE(WritePdfFile(document, false, path));
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary, so the file is closed at the end of the statement and can be read
    // right after. An existing file is replaced.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A viewer of the given client size (the scroll bar comes on top) showing the file.
std::unique_ptr<PdfViewer> Viewer(const std::string& path, int clientWidth, int height, int position = 0)
{
    auto viewer = std::make_unique<PdfViewer>();
    viewer->resize(clientWidth, height);
    // The first resize shows how much the scroll bar takes away, the second adds it. If the bar
    // takes 16 of 600 pixels, the client is 584 wide and the widget becomes 616.
    viewer->resize(clientWidth + (clientWidth - viewer->ClientWidth()), height);
    // The position goes in with the file before the layout, which then limits it to the range that
    // the size allows.
    viewer->SetFile(path, position);
    viewer->Layout();
    return viewer;
}

// Draws into a throwaway picture of the viewer's size, so that the pages in view are rendered
// without a window on the screen.
void Paint(PdfViewer& viewer)
{
    QImage target(viewer.size(), QImage::Format_RGB32);
    QPainter painter(&target);
    viewer.DrawClient(painter);
}

// Counts page objects by the character after "/Type /Page", which leaves out "/Type /Pages". The
// line ends expected are those of files printed through QPrinter; PdfWriter ends this line with CR
// LF, which is not among the four. A file that cannot be opened gives -1, so it differs from a
// file without pages.
int CountPdfPages(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = file.readAll();
    return static_cast<int>(data.count("/Type /Page\n") + data.count("/Type /Page ") +
                            data.count("/Type /Page/") + data.count("/Type /Page>"));
}

} // namespace

TEST(PdfViewer, PageLayoutAndScrollRange)
{
    TempFolder folder;
    const std::string pdf = folder.path() + "five.pdf";
    WriteTestPdf(pdf, 5);
    struct Case
    {
        // For a client of 1200 the page is 800 wide and starts at (1200 - 800) / 2 = 200. Its
        // height is 842 x 800 / 595 = 1132 with the fraction cut off.
        int clientWidth, height, pageWidth, pageHeight, x;
    };
    // Pages are at most 800 pixels wide and centred; 842 / (595 / width) gives the height.
    for (const Case& c :
         {Case{1200, 700, 800, 1132, 200}, Case{600, 500, 600, 849, 0}, Case{810, 400, 800, 1132, 5}}) {
        SCOPED_TRACE(c.clientWidth);
        auto viewer = Viewer(pdf, c.clientWidth, c.height);
        EXPECT_EQ(viewer->ClientWidth(), c.clientWidth);
        EXPECT_EQ(viewer->PageCount(), 5);
        EXPECT_EQ(viewer->PageWidth(), c.pageWidth);
        EXPECT_EQ(viewer->PageHeight(), c.pageHeight);
        // Five pages stacked without gaps, less the window: 5 x 1132 - 700 = 4960.
        EXPECT_EQ(viewer->ScrollRange(), 5 * c.pageHeight - c.height);
        // The frame's left edge stands where the centred page begins.
        QImage shot(viewer->size(), QImage::Format_RGB32);
        QPainter painter(&shot);
        viewer->DrawClient(painter);
        // Ended before the pixels are read, so the painter no longer holds the picture.
        painter.end();
        EXPECT_EQ(shot.pixel(c.x, 300), qRgb(224, 224, 224));
        if (c.x > 0) {
            EXPECT_EQ(shot.pixel(c.x - 1, 300), qRgb(255, 255, 255));
        }
    }
    // A position saved for a longer file is clamped to the range; a file shorter than the
    // window does not scroll.
    auto viewer = Viewer(pdf, 600, 500, 1000000);
    EXPECT_EQ(viewer->ScrollPos(), viewer->ScrollRange());
    const std::string one = folder.path() + "one.pdf";
    WriteTestPdf(one, 1);
    // One page is 849 high at this width and fits into 1000, so the position of 50 falls back to
    // 0.
    viewer = Viewer(one, 600, 1000, 50);
    EXPECT_EQ(viewer->ScrollRange(), 0);
    EXPECT_EQ(viewer->ScrollPos(), 0);
}

TEST(PdfViewer, TheCacheRendersOnlyTheNewPage)
{
    TempFolder folder;
    const std::string pdf = folder.path() + "ten.pdf";
    WriteTestPdf(pdf, 10);
    auto viewer = Viewer(pdf, 600, 500);
    const int h = viewer->PageHeight(); // 849, taller than the window
    int rendered = 0;
    // Gives the number of pages rendered since the last call. Where the result is not used, the
    // call only starts the count anew.
    auto renderedNow = [&] {
        const int n = viewer->RenderCount() - rendered;
        rendered = viewer->RenderCount();
        return n;
    };
    // Coming from above to where pages 3 and 4 show: their pictures are held.
    viewer->SetScrollPos(2 * h + h / 2);
    Paint(*viewer);
    renderedNow();
    EXPECT_EQ(viewer->CachedPage(), 2);
    // Down until page 5 shows: only page 5 is rendered, page 4's picture is reused.
    viewer->SetScrollPos(3 * h + h / 2);
    Paint(*viewer);
    EXPECT_EQ(viewer->CachedPage(), 3);
    EXPECT_EQ(renderedNow(), 1);
    // Back up one page: only page 3 is rendered again.
    viewer->SetScrollPos(2 * h + h / 2);
    Paint(*viewer);
    EXPECT_EQ(viewer->CachedPage(), 2);
    EXPECT_EQ(renderedNow(), 1);
    // Painting the same place again renders nothing.
    Paint(*viewer);
    EXPECT_EQ(renderedNow(), 0);
    // A thumb jump from the top to where only page 9 shows renders pages 8 and 9.
    viewer->SetScrollPos(0);
    Paint(*viewer);
    renderedNow();
    // The view reaches from 6802 to 7302, inside page 9, which spans 6792 to 7641. The held pair
    // still begins one page earlier, at index 7.
    viewer->SetScrollPos(8 * h + 10);
    Paint(*viewer);
    EXPECT_EQ(viewer->CachedPage(), 7);
    EXPECT_EQ(renderedNow(), 2);
}

TEST(PdfViewer, ScrollsByBarWheelAndKeys)
{
    TempFolder folder;
    const std::string pdf = folder.path() + "five.pdf";
    WriteTestPdf(pdf, 5);
    auto viewer = Viewer(pdf, 600, 500);
    viewer->show();
    auto* bar = viewer->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), viewer->ScrollRange());

    // The steps build on each other: each starts where the one before ended, so they cannot be
    // reordered or left out singly.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        int expected;
    };
    const int range = viewer->ScrollRange();
    // The expected values show the step sizes: 10 for a line, 30 for a page step of the bar, 24
    // for a wheel notch and 480 for the Page Up key, the window height of 500 less 20. At both
    // ends the position stays within the range.
    const std::vector<Step> steps{
        {"line down", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, 10},
        {"page down", [&] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); }, 40},
        {"line up", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepSub); }, 30},
        {"key down", [&] { QTest::keyClick(viewer.get(), Qt::Key_Down); }, 40},
        {"key up", [&] { QTest::keyClick(viewer.get(), Qt::Key_Up); }, 30},
        {"wheel one notch down",
         [&] {
             // An angle of -120 is one notch towards the user in Qt.
             QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(viewer.get(), &e);
         },
         54},
        {"key end", [&] { QTest::keyClick(viewer.get(), Qt::Key_End); }, range},
        {"line down at the end", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, range},
        {"key page up", [&] { QTest::keyClick(viewer.get(), Qt::Key_PageUp); }, range - (500 - 20)},
        {"thumb",
         [&] {
             bar->setSliderPosition(1234);
             bar->triggerAction(QAbstractSlider::SliderMove);
         },
         1234},
        {"key home", [&] { QTest::keyClick(viewer.get(), Qt::Key_Home); }, 0},
        {"line up at the top", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepSub); }, 0},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(viewer->ScrollPos(), step.expected) << step.what;
        // The bar has to follow as well when a key or the wheel has moved the view.
        EXPECT_EQ(bar->value(), step.expected) << step.what;
    }
    // A request that cannot move reports so (and does not repaint).
    EXPECT_FALSE(viewer->SetScrollPos(-5));
    EXPECT_TRUE(viewer->SetScrollPos(5));
}

TEST(PdfViewer, AFileThatCannotBeShownGetsALine)
{
    TempFolder folder;
    WriteFile(folder.path() + "empty.pdf", "");
    // Begins like a PDF but has no usable structure after it, unlike the text file, which fails at
    // its first line.
    WriteFile(folder.path() + "damaged.pdf", "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ngarbage");
    WriteFile(folder.path() + "text.pdf", "Dies ist kein PDF.\n");
    for (const char* name : {"missing.pdf", "empty.pdf", "damaged.pdf", "text.pdf"}) {
        SCOPED_TRACE(name);
        auto viewer = Viewer(folder.path() + name, 600, 400);
        viewer->missingText = "Das Handbuch fehlt.";
        EXPECT_EQ(viewer->PageCount(), 0);
        EXPECT_EQ(viewer->ScrollRange(), 0);
        QImage shot(viewer->size(), QImage::Format_RGB32);
        // Filled with black, so that white found later must come from the viewer's own drawing.
        shot.fill(Qt::black);
        QPainter painter(&shot);
        viewer->DrawClient(painter);
        painter.end();
        // White, with the line in dark grey near the top.
        EXPECT_EQ(shot.pixel(5, 5), qRgb(255, 255, 255));
        bool text = false;
        for (int y = 15; y < 60 && !text; ++y)
            for (int x = 0; x < viewer->ClientWidth() && !text; ++x)
                text = qGray(shot.pixel(x, y)) < 160;
        EXPECT_TRUE(text);
        PdfFile file(folder.path() + name);
        EXPECT_FALSE(file.OpenPdf());
        // The printer is null, so PrintPdf must give up over the missing document before it uses
        // the printer.
        EXPECT_FALSE(file.PrintPdf(nullptr));
    }
}

TEST(ManualFiles, LanguageFallback)
{
    TempFolder folder;
    // The program folder is a global setting; the last line of the test puts it back for the tests
    // that follow.
    SetProgramFolder(folder.path());
    QDir().mkpath(QString::fromStdString(folder.path() + "manual"));
    for (const char* name :
         {"manual_de.pdf", "manual_fr.pdf", "manual_com.pdf", "update_de.txt", "update_nl.txt"})
        WriteFile(folder.path() + "manual/" + name, "x");
    struct Case
    {
        // The two files are chosen independently. The manual goes from the own language to
        // manual_com.pdf and then to German, the notes from the own language straight to German:
        // nl has notes but no manual, fr the reverse.
        const char* code;
        const char* manual;
        const char* notes;
    };
    for (const Case& c :
         {Case{"de", "manual_de.pdf", "update_de.txt"}, Case{"fr", "manual_fr.pdf", "update_de.txt"},
          Case{"nl", "manual_com.pdf", "update_nl.txt"}, Case{"com", "manual_com.pdf", "update_de.txt"},
          Case{"es", "manual_com.pdf", "update_de.txt"}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ManualPdfPath(c.code), folder.path() + "manual/" + c.manual);
        EXPECT_EQ(UpdateNotesPath(c.code), folder.path() + "manual/" + c.notes);
    }
    // Without the English manual a language without its own falls back to German.
    QFile::remove(QString::fromStdString(folder.path() + "manual/manual_com.pdf"));
    EXPECT_EQ(ManualPdfPath("nl"), folder.path() + "manual/manual_de.pdf");
    EXPECT_EQ(ManualPdfPath("com"), folder.path() + "manual/manual_de.pdf");
    // Without any file the German names stand, so the page can say which file is missing.
    QDir(QString::fromStdString(folder.path() + "manual")).removeRecursively();
    EXPECT_EQ(ManualPdfPath("fr"), folder.path() + "manual/manual_de.pdf");
    SetProgramFolder("");
}

// The manual page in the main window, on a program folder with a five-page manual.
class ManualPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first, because the paths and folders used below are taken from it.
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        // Without a store left over, PrepareCatalogue has to create the defaults, which the next
        // line asserts.
        TheStore().DeleteStoreFile();
        ASSERT_TRUE(PrepareCatalogue().defaultsCreated);
        QDir().mkpath(QString::fromStdString(ProgramPath("manual")));
        WriteTestPdf(ProgramPath("manual/manual_de.pdf"), 5);
        WriteFile(ProgramPath("manual/update_de.txt"),
                  "<h1><b>Neu in dieser Version\n- Handbuch als PDF\n- Statistik\n");
        // These states are global and outlive a window, so a tab or position from the test before
        // would otherwise carry over.
        TheViewState() = ViewState();
        TheManualState() = ManualState();
        ThePreviewState() = PreviewState();
        RegisterCataloguePages();
        InstallMessageBox();
        // Answers each message box with OK, so no test waits for a click.
        SetMessageBoxHook([](const std::string&, unsigned) -> std::optional<int> { return IDOK; });
        opened.clear();
        // Collects addresses instead of opening them, which lets a test check what would have been
        // opened.
        ManualPage::openAddress = [this](const std::string& address) { opened.push_back(address); };
    }

    void TearDown() override
    {
        // The window goes first, while the store, the lists and the program folder it was built on
        // still exist.
        frame.reset();
        SetMessageBoxHook(nullptr);
        // A test's hook refers to its local variables, so it must not stay behind for the next
        // test.
        OutputHooks::printDialog = nullptr;
        TheGroupList().Clear();
        ThePersonList().Clear();
        TheStore().DeleteStoreFile();
        SetProgramFolder("");
    }

    // Creates the window on the first call and reuses it later. The result is null if the current
    // page is of another type. The tests take the pointer anew after each Leave instead of keeping
    // the old one.
    ManualPage* Show()
    {
        if (!frame) {
            frame = std::make_unique<MainWindow>();
            frame->resize(1100, 720);
            frame->show();
        }
        EXPECT_TRUE(frame->ShowPage(kPageManual));
        // Lets pending layout and paint events run, so that sizes and scroll ranges are final when
        // the test reads them.
        QApplication::processEvents();
        return dynamic_cast<ManualPage*>(frame->Page());
    }

    // Changes to the film list, which makes the manual page store its position in TheManualState.
    void Leave()
    {
        ASSERT_TRUE(frame->ShowPage(kPageFilmList));
        QApplication::processEvents();
    }

    TempFolder folder;
    std::unique_ptr<MainWindow> frame;
    std::vector<std::string> opened;
};

TEST_F(ManualPageTest, TabsAndTheKeptPosition)
{
    ManualPage* page = Show();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->Viewer()->isVisible());
    EXPECT_FALSE(page->Report()->isVisible());
    EXPECT_EQ(page->Viewer()->PageCount(), 5);
    EXPECT_GT(page->Report()->Model().rows.size(), 2u);
    Screenshot(frame.get(), "manual-page-manual");

    page->Viewer()->SetScrollPos(1500);
    Leave();
    EXPECT_EQ(TheManualState().scrollPos, 1500);
    page = Show();
    EXPECT_EQ(page->Viewer()->ScrollPos(), 1500);

    // Left on the update tab, the page comes back on it, and the manual keeps its older
    // position.
    QTest::mouseClick(page->Tabs(), Qt::LeftButton, {}, page->Tabs()->TabRect(1).center());
    EXPECT_EQ(TheManualState().tab, 1);
    EXPECT_FALSE(page->Viewer()->isVisible());
    EXPECT_TRUE(page->Report()->isVisible());
    Screenshot(frame.get(), "manual-page-update");
    // Moves the viewer while it is hidden behind the update tab. Leaving from that tab must not
    // store the 300 over the 1500.
    page->Viewer()->SetScrollPos(300);
    Leave();
    page = Show();
    EXPECT_EQ(page->Tabs()->GetCurSel(), 1);
    EXPECT_TRUE(page->Report()->isVisible());
    page->ShowTab(0);
    EXPECT_EQ(page->Viewer()->ScrollPos(), 1500);
}

TEST_F(ManualPageTest, TheUpdateLinkNeedsAWebAddress)
{
    struct Case
    {
        const char* value;
        bool shown;
    };
    for (const Case& c : {Case{"", false}, Case{"https://www.example.org/flimo3/update", true},
                          Case{"http://updates.example.org/", true}, Case{"file:///etc/passwd", false},
                          Case{"javascript:alert(1)", false}, Case{"www.example.org", false}}) {
        SCOPED_TRACE(c.value);
        // Written before the page is shown, since each round shows the page anew to pick up the
        // value.
        ASSERT_TRUE(Settings().WriteGlobalString(ManualPage::kUpdateKey, c.value));
        TheManualState().tab = 1;
        ManualPage* page = Show();
        QWidget* link = page->Item(ManualPage::kUpdateLink);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->isVisible(), c.shown);
        opened.clear();
        // Sends the command even when the link is hidden, so the address is checked on opening too
        // and not just by hiding the link.
        SendMessage(page, WM_COMMAND, ManualPage::kUpdateLink, 0);
        EXPECT_EQ(opened.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(opened[0], c.value);
        }
        // The link belongs to the update tab and has to vanish on the manual tab, whatever its
        // address is.
        page->ShowTab(0);
        EXPECT_FALSE(link->isVisible());
        Leave();
    }
}

TEST_F(ManualPageTest, PrintingTheManualAndTheNotes)
{
    // The manual prints directly: a range 2 to 3 of five pages prints exactly two pages.
    const std::string out = folder.path() + "printed.pdf";
    int offered = 0;
    // Takes the place of the print dialog: it notes how many pages were offered, sends the output
    // to a PDF file and chooses a range. Returning true means that the user confirmed.
    OutputHooks::printDialog = [&](QWidget*, QPrinter& printer, int pages) {
        offered = pages;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(out));
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    };
    ManualPage* page = Show();
    EXPECT_TRUE(frame->CommandEnabled(cmd::kPrint));
    frame->RunCommand(cmd::kPrint);
    EXPECT_EQ(offered, 5);
    EXPECT_EQ(CountPdfPages(out), 2);
    // Printing the manual leaves the page in place, unlike the notes further down, which change to
    // the preview.
    EXPECT_EQ(frame->Page(), page);

    // A one-page manual offers no range and prints its page.
    WriteTestPdf(ProgramPath("manual/manual_de.pdf"), 1);
    Leave();
    page = Show();
    // Removed so that the count below cannot come from the first printout. The hook still sets the
    // range 2 to 3, yet the single page is printed.
    QFile::remove(QString::fromStdString(out));
    frame->RunCommand(cmd::kPrint);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(CountPdfPages(out), 1);

    // Cancelled: nothing printed.
    QFile::remove(QString::fromStdString(out));
    OutputHooks::printDialog = [](QWidget*, QPrinter&, int) { return false; };
    frame->RunCommand(cmd::kPrint);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));

    // The update notes go through the print preview.
    ThePortraitDocument().Clear();
    page->ShowTab(1);
    frame->RunCommand(cmd::kPrint);
    QApplication::processEvents();
    EXPECT_EQ(frame->Page()->MenuId(), 174); // the preview page
    EXPECT_FALSE(ThePreviewState().showLandscape);
    EXPECT_GT(ThePortraitDocument().objects.size(), 2u);
    EXPECT_FALSE(TheLandscapeDocument().objects.empty());
}

TEST_F(ManualPageTest, AMissingManualSaysSo)
{
    QFile::remove(QString::fromStdString(ProgramPath("manual/manual_de.pdf")));
    ManualPage* page = Show();
    EXPECT_EQ(page->Viewer()->PageCount(), 0);
    // The text names the German manual, the last choice when no manual exists.
    EXPECT_NE(page->Viewer()->missingText.find("manual/manual_de.pdf"), std::string::npos);
    // Whether printing is possible depends on the tab: the manual needs its file, while the notes
    // can be printed without it.
    EXPECT_FALSE(frame->CommandEnabled(cmd::kPrint));
    page->ShowTab(1);
    EXPECT_TRUE(frame->CommandEnabled(cmd::kPrint));
    page->ShowTab(0);
    Screenshot(frame.get(), "manual-page-missing");
}

// The page lays the viewer out once before it has its final size; the position kept at the
// end of the manual must not be clamped by that first, smaller range.
TEST_F(ManualPageTest, ThePositionAtTheEndIsKept)
{
    ManualPage* page = Show();
    const int end = page->Viewer()->ScrollRange();
    // With a range of 0 the test would prove nothing, since 0 survives any limiting.
    ASSERT_GT(end, 0);
    // The very end is the position most easily lost: a range smaller by a single pixel would
    // already change it.
    page->Viewer()->SetScrollPos(end);
    Leave();
    EXPECT_EQ(TheManualState().scrollPos, end);
    page = Show();
    EXPECT_EQ(page->Viewer()->ScrollPos(), end);
}
