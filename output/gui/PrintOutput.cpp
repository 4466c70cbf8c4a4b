/*
 * Sends a page document to paper, to a PDF file or to the mail program, and prepares the documents
 * for the preview page. PrintDocument sets up the printer, lets the user choose a range and leaves
 * the drawing to PrintPages; SavePdf and MailPdf both write through WritePdfFile.
 * PrintLinesPreview and CoverPrintCommand fill the shared documents first and call
 * ShowPrintPreview last, because the preview page reads those documents and ThePreviewState when
 * it opens. The print and save dialogs and the mail program are reached through OutputHooks.
 */
#include "output/gui/PrintOutput.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "catalogue/Settings.h"
#include "catalogue/ui/StoreWrite.h"
#include "online/FilmProvider.h"
#include "online/OnlineFilm.h"
#include "output/CoverSheet.h"
#include "output/PageDocument.h"
#include "output/PdfWriter.h"
#include "shell/MainWindow.h"
#include "shell/ViewState.h"
#include "texts/Texts.h"
#include "toolkit/MessageBoxDialog.h"
#include "texts/TextNumbers.h"

#include <algorithm>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTimer>

namespace {

constexpr int kTextFileName = 213;
constexpr int kTextPdfFailed = 29126;
constexpr int kTextLowQuality = 211;
constexpr int kTextNoMailer = 61609; // "<h1>Kein E-Mail-Programm gefunden</h1>..."

// Message texts carry markup such as <h1>, so a '<' in a path could be taken for a tag.
std::string Plain(const std::string& text)
{
    std::string s = text;
    std::replace(s.begin(), s.end(), '<', '(');
    return s;
}

bool RunPrintDialog(QWidget* parent, QPrinter& printer, int pageCount)
{
    QPrintDialog dialog(&printer, parent);
    if (pageCount > 1) {
        dialog.setMinMax(1, pageCount);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    } else {
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    }
    return dialog.exec() == QDialog::Accepted;
}

int RunMailer(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdg-email"), arguments);
    if (!process.waitForStarted(5000))
        return -1;
    if (!process.waitForFinished(30000))
        return 0; // the mail program is open and still running: it took the file
    // A crash gives -1 like a failed start, so MailPdf reports both in the same way.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Cancelling gives a null QString, which becomes the empty string that SavePdf takes as cancelled.
std::string RunSaveDialog(QWidget* parent, const std::string& name, const std::string& filter)
{
    return QFileDialog::getSaveFileName(parent, QString(), QString::fromStdString(name),
                                        QString::fromStdString(filter))
        .toStdString();
}

} // namespace

// A hook may be empty: printing and saving then count as cancelled, and mailing as not started.
std::function<bool(QWidget*, QPrinter&, int)> OutputHooks::printDialog = RunPrintDialog;
std::function<std::string(QWidget*, const std::string&, const std::string&)> OutputHooks::saveDialog =
    RunSaveDialog;
std::function<int(const QStringList&)> OutputHooks::mailer = RunMailer;

// Walks the objects once and counts page breaks to know the page. The painter starts at the first
// object to print, since begin() already opens a sheet. For pages 2 to 3, the break after page 1
// feeds nothing, the first object of page 2 starts the job and the next break calls newPage().
// Errors leave the loop with break, so the painter is still ended and the printing flag reset.
bool PrintPages(QPrinter& printer, PageDocument& document, int first, int last)
{
    // Puts the painter's origin at the paper's corner instead of the printable area's, to match
    // paperRect below.
    printer.setFullPage(true);
    printer.setDocName(QString::fromStdString(LoadText(kTextProgramName)));
    document.printing = true;
    QPainter painter;
    bool open = false;
    bool ok = true;
    int page = 1;
    const auto inRange = [&] { return first <= 0 || (page >= first && page <= last); };
    for (const PageObject& o : document.objects) {
        if (o.kind == PageObject::PageBreak) {
            ++page;
            // The page is counted up before this test, so the break after the last wanted page
            // feeds no extra sheet.
            if (open && inRange() && !printer.newPage()) {
                ok = false;
                break;
            }
            continue;
        }
        // Images are drawn whatever their colour field holds.
        if (o.colour == kScreenOnlyColour && o.kind != PageObject::Image)
            continue;
        if (!inRange())
            continue;
        if (!open) {
            if (!painter.begin(&printer)) {
                ok = false;
                break;
            }
            open = true;
            // Coordinates count from the paper's edge.
            const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
            document.FitToRectangle(0, 0, static_cast<int>(paper.width()), static_cast<int>(paper.height()));
        }
        document.DrawObject(o, painter);
    }
    // end() stands first so that it runs after an error too; with ok in front, && would skip it.
    if (open)
        ok = painter.end() && ok;
    document.printing = false;
    return ok && printer.printerState() != QPrinter::Error;
}

bool PrintDocument(QWidget* parent, PageDocument& document, bool landscape)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // A document without severalPages counts as one page, which turns the dialog's range choice
    // off.
    const int pages = document.severalPages ? document.PageCount() : 1;
    if (pages > 1)
        printer.setFromTo(1, pages);
    if (!OutputHooks::printDialog || !OutputHooks::printDialog(parent, printer, pages))
        return false;
    // 0, 0 stands for all pages and stays unless the user picked a range. A range without an end
    // page runs to the last one.
    int first = 0, last = 0;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage();
        last = printer.toPage() > 0 ? printer.toPage() : pages;
    }
    return PrintPages(printer, document, first, last);
}

std::string PdfFileName()
{
    std::string name = LoadText(kTextFileName);
    // The length is tested first, since size() - 4 would wrap round for a shorter name and substr
    // would throw. compare() gives 0 on a match, so "List.PDF" stays and "List" becomes
    // "List.pdf".
    if (name.size() < 4 ||
        QString::fromStdString(name.substr(name.size() - 4)).compare(".pdf", Qt::CaseInsensitive))
        name += ".pdf";
    return name;
}

bool SavePdf(QWidget* parent, const std::string& fileName, PageDocument& document, bool landscape, bool ask)
{
    std::string path = fileName;
    if (ask || path.empty()) {
        std::string start = fileName;
        // A relative name is proposed inside lastPdfPath; an absolute one already says where it
        // belongs.
        if (!document.lastPdfPath.empty() && QFileInfo(QString::fromStdString(fileName)).isRelative())
            start = document.lastPdfPath + "/" + fileName;
        path =
            OutputHooks::saveDialog ? OutputHooks::saveDialog(parent, start, "PDF (*.pdf)") : std::string();
        if (path.empty())
            return false;
        // Another extension typed by the user is kept; "list" becomes "list.pdf".
        if (QFileInfo(QString::fromStdString(path)).suffix().isEmpty())
            path += ".pdf";
    }
    Failure error;
    if (WritePdfFile(document, landscape, path, &error))
        return true;
    UniMessageBox(error.message, MB_OK | error.icon);
    return false;
}

bool MailPdf(QWidget* parent, PageDocument& document, bool landscape)
{
    const std::string name = PdfFileName();
    const std::string temp = TempPath();
    // Without a usable temporary folder the file goes to DataPath instead.
    const std::string path =
        QFileInfo(QString::fromStdString(temp)).isDir() ? TempPath(name) : DataPath(name);
    if (!WritePdfFile(document, landscape, path)) {
        UniMessageBoxId(kTextPdfFailed, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Another program opens the file, so its path must not depend on the current folder.
    const QString absolute = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
    const int status = OutputHooks::mailer
                           ? OutputHooks::mailer({QStringLiteral("--subject"), QString::fromStdString(name),
                                                  QStringLiteral("--attach"), absolute})
                           : -1;
    if (status == 0)
        return true;
    UniMessageBox(FormatText(kTextNoMailer, Plain(absolute.toStdString())),
                  MB_OK | MB_ICONINFORMATION);
    return false;
}

PreviewState& ThePreviewState()
{
    static PreviewState state;
    return state;
}

// Each print command starts with zoom off. The frame is the timer's context, so the switch is
// dropped if the window is destroyed first. Without a main window just the state is set.
void ShowPrintPreview(QWidget* from, bool landscape)
{
    PreviewState& state = ThePreviewState();
    state.showLandscape = landscape;
    state.zoom = false;
    // The page that asks is replaced by the preview: switch once its command has ended.
    if (auto* frame = from ? dynamic_cast<MainWindow*>(from->window()) : nullptr)
        QTimer::singleShot(0, frame, [frame] { frame->ShowPage(kPagePrintPreview); });
}

void PrintLinesPreview(QWidget* from, const std::vector<std::string>& lines)
{
    const PrintMargins m = Settings().GetPrintMargins();
    // Both layouts are filled although the portrait one opens, because the preview's landscape
    // command needs objects in the landscape document.
    ThePortraitDocument().PrintLines(lines, false, m.left, m.top, m.right, m.bottom);
    TheLandscapeDocument().PrintLines(lines, true, m.left, m.top, m.right, m.bottom);
    ShowPrintPreview(from, false);
}

bool CoverPrintCommand(QWidget* from, uint32_t filmId)
{
    Film film;
    // Returns before either document is touched.
    if (filmId == 0 || !LoadFilm(filmId, film))
        return false;
    CoverPrintHooks hooks;
    hooks.askLowQuality = [] { return UniMessageBoxId(kTextLowQuality, MB_YESNOCANCEL | MB_ICONQUESTION); };
    // Changes the film in memory; storing it follows further down. Fetch has to fill entry before
    // DownloadBigCover can use it, and a negative onlineSource counts as 0.
    hooks.downloadBigCover = [](Film& f) {
        OnlineFilm entry;
        // From the database the film was taken from.
        FilmProvider& provider = FilmProviderFor(std::max(f.onlineSource, 0));
        if (!provider.Fetch(static_cast<uint32_t>(f.onlineId), entry, false, nullptr))
            return false;
        if (!provider.DownloadBigCover(entry) || entry.bigCoverLink.empty())
            return false;
        f.bigCoverFile = provider.BigCoverFileName(static_cast<uint32_t>(f.onlineId));
        return true;
    };
    bool changed = false;
    std::string message;
    const CoverPrintResult result =
        PrintCover(film, TheLandscapeDocument(), ThePortraitDocument(), hooks, changed, &message);
    // Only the big cover's file name is stored, into the film as it is stored now: the
    // download may have taken long enough for another workstation to change the film.
    if (changed) {
        // Runs before the result is checked, so a changed file name is stored even when no cover
        // sheet came about.
        ChangeCatalogue(
            [&film](std::string* error) { return StoreBigCoverFile(film.id, film.bigCoverFile, error); });
    }
    // Shown for every result, so a finished cover can come with a message too.
    if (!message.empty())
        UniMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    if (result != CoverPrintResult::Done)
        return false;
    ShowPrintPreview(from, true);
    return true;
}
