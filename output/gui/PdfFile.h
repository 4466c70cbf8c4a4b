#pragma once

#include <memory>
#include <QImage>
#include <QSize>
#include <string>

class QPainter;
class QPrinter;
class QWidget;
namespace Poppler {
class Document;
}

// A PDF file opened for one use (a layout, one page picture, one print job) and closed
// right after, so that no file stays open between paints.
class PdfFile
{
public:
    explicit PdfFile(std::string path);
    ~PdfFile();

    // True when the file opened as a PDF with at least one page; true at once when open.
    bool OpenPdf();
    void ClosePdf();
    bool IsOpen() const { return m_document != nullptr; }
    int PageCount() const;
    // Size of page n (1-based) in whole points; (0, 0) when not open or no such page.
    QSize GetPdfPageSize(int n) const;
    // Draws page n (1-based) at the resolution in dots per inch from the painter's top
    // left corner; false when the page cannot be drawn.
    bool RenderPdfPage(QPainter& painter, int n, int resolution) const;
    // The same into a picture: the page rendered onto the picture's top left corner.
    bool RenderPdfPage(QImage& picture, int n, int resolution) const;
    // Prints the chosen pages through the print dialog hook; false when there are no
    // pages, the dialog was cancelled or the printer failed.
    bool PrintPdf(QWidget* parent);
    // Prints pages first..last (1-based) on a printer that is set up.
    bool PrintPages(QPrinter& printer, int first, int last);

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::unique_ptr<Poppler::Document> m_document;
};
