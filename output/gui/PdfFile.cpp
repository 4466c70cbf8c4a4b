/*
 * Opens a PDF through Poppler, measures its pages and draws them to a painter, a picture or a
 * printer. OpenPdf() comes first: without an open document the page count is 0, sizes are empty
 * and drawing returns false. PrintPdf() lets the dialog hook set up the printer and choose the
 * range, then PrintPages() draws each page at a resolution derived from its width. Callers count
 * pages from 1, Poppler from 0.
 */
#include "output/gui/PdfFile.h"

#include "output/gui/PrintOutput.h"
#include "platform/gui/DrawSurface.h"
#include "texts/Texts.h"
#include "texts/TextNumbers.h"

#include <algorithm>
#include <poppler-qt6.h>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Poppler reports damaged files on stderr; the viewer says so on the page instead.
void QuietPoppler()
{
    // The static's initialiser runs once, on the first call; the error function it installs
    // applies to all Poppler documents in the process.
    static const bool done = [] {
        Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
        return true;
    }();
    (void)done;
}

} // namespace

// --- the file ----------------------------------------------------------------

PdfFile::PdfFile(std::string path) : m_path(std::move(path)) {}

// Defined here because the header only declares Poppler::Document, and deleting it needs the full
// type.
PdfFile::~PdfFile() = default;

bool PdfFile::OpenPdf()
{
    if (m_document)
        return true;
    QuietPoppler();
    const QString path = QString::fromStdString(m_path);
    if (m_path.empty() || !QFile::exists(path))
        return false;
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    // Files that need a password or have no pages are refused. The document is stored only after
    // these checks, so a set m_document has at least one page.
    if (!document || document->isLocked() || document->numPages() <= 0)
        return false;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    m_document = std::move(document);
    return true;
}

void PdfFile::ClosePdf()
{
    m_document.reset();
}

int PdfFile::PageCount() const
{
    return m_document ? m_document->numPages() : 0;
}

QSize PdfFile::GetPdfPageSize(int n) const
{
    if (!m_document || n < 1 || n > m_document->numPages())
        return {0, 0};
    const std::unique_ptr<Poppler::Page> page = m_document->page(n - 1);
    if (!page)
        return {0, 0};
    const QSizeF size = page->pageSizeF();
    // Fractions are cut off: 595.28 by 841.89 points become 595 by 841.
    return {static_cast<int>(size.width()), static_cast<int>(size.height())};
}

bool PdfFile::RenderPdfPage(QPainter& painter, int n, int resolution) const
{
    if (!m_document || n < 1 || n > m_document->numPages() || resolution <= 0)
        return false;
    const std::unique_ptr<Poppler::Page> page = m_document->page(n - 1);
    if (!page)
        return false;
    // Vector drawing: the printer gets the page at its own resolution.
    m_document->setRenderBackend(Poppler::Document::QPainterBackend);
    const bool ok = page->renderToPainter(&painter, resolution, resolution);
    // The backend is a setting of the whole document, so it is put back for the picture overload,
    // which renders through Splash.
    m_document->setRenderBackend(Poppler::Document::SplashBackend);
    return ok;
}

bool PdfFile::RenderPdfPage(QImage& picture, int n, int resolution) const
{
    if (!m_document || n < 1 || n > m_document->numPages() || resolution <= 0)
        return false;
    const std::unique_ptr<Poppler::Page> page = m_document->page(n - 1);
    if (!page)
        return false;
    // The width and height cut out a part of the page and do not scale it; what lies beyond the
    // picture at this resolution is left out.
    const QImage rendered =
        page->renderToImage(resolution, resolution, 0, 0, picture.width(), picture.height());
    if (rendered.isNull())
        return false;
    QPainter painter(&picture);
    painter.drawImage(0, 0, rendered);
    return true;
}

bool PdfFile::PrintPdf(QWidget* parent)
{
    const int pages = PageCount();
    if (pages == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(QString::fromStdString(LoadText(kTextProgramName)));
    if (pages > 1)
        printer.setFromTo(1, pages);
    if (!OutputHooks::printDialog || !OutputHooks::printDialog(parent, printer, pages))
        return false;
    int first = 1, last = pages;
    // With ten pages, a choice of 3 to 20 prints 3 to 10, and an end of 0 means the last page.
    // Without a chosen range all pages are printed.
    if (pages >= 2 && printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage();
        last = std::min(pages, printer.toPage() > 0 ? printer.toPage() : pages);
    }
    return PrintPages(printer, first, last);
}

bool PdfFile::PrintPages(QPrinter& printer, int first, int last)
{
    // Every page is fitted to the printable width from the top left corner.
    printer.setFullPage(false);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const int printableWidth = printer.pageLayout().paintRectPixels(printer.resolution()).width();
    for (int n = first; n <= last; ++n) {
        // Starting the painter already opens the first sheet, so a new one is needed only from the
        // second page on.
        if (n > first && !printer.newPage()) {
            painter.end();
            return false;
        }
        const QSize size = GetPdfPageSize(n);
        if (size.width() > 0) {
            painter.save();
            // A point is 1/72 inch, so this resolution makes the page as wide as the printable
            // area: 4800 pixels and 595 points give 580, rounded down. The height has no
            // influence.
            RenderPdfPage(painter, n, printableWidth * 72 / size.width());
            painter.restore();
        }
    }
    // Ending the painter finishes the print job, and its result becomes the method's.
    return painter.end();
}
