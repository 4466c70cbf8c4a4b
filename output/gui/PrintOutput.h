#pragma once

#include <cstdint>
#include <functional>
#include <QStringList>
#include <string>
#include <vector>

class PageDocument;
class QPrinter;
class QWidget;

// Printing a page document, saving and mailing it as PDF, and the print commands'
// hand-over to the preview page.

// Shows the print dialog (page range when the document has several pages, orientation by
// the document) and prints; false when cancelled or when the printer failed.
bool PrintDocument(QWidget* parent, PageDocument& document, bool landscape);
// Prints pages first..last (1-based; 0, 0: all) on a printer that is set up; page breaks
// are counted for the range, objects in the screen-only colour are left out.
bool PrintPages(QPrinter& printer, PageDocument& document, int first, int last);

// Saves the document as PDF: with ask (or without a name) through the save dialog.
// False when cancelled or not written (a write error is shown).
bool SavePdf(QWidget* parent, const std::string& fileName, PageDocument& document, bool landscape, bool ask);
// The file name of "Pdf speichern" and "Pdf Mail": text 213 with ".pdf" ensured.
std::string PdfFileName();
// Writes the document into the temporary folder and hands it to the mail program; shows
// text 29126 when the file could not be written and a message naming the file when no mail
// program took it. True when the mail program took it.
bool MailPdf(QWidget* parent, PageDocument& document, bool landscape);

// The preview's state, kept between visits of the page.
struct PreviewState
{
    bool showLandscape = false;
    bool zoom = false;
};
PreviewState& ThePreviewState();
// Called by a print command after filling the documents: sets the preview's state and
// switches the main window to the preview page.
void ShowPrintPreview(QWidget* from, bool landscape);

// Prints lines (the titles an import did not find): both documents filled with the print
// margins, the preview opens upright.
void PrintLinesPreview(QWidget* from, const std::vector<std::string>& lines);

// The details page's cover print: builds the cover sheet (asking about a small cover and
// fetching the large one), stores the film when it changed and opens the preview. False
// when nothing is shown.
bool CoverPrintCommand(QWidget* from, uint32_t filmId);

// Replaceable for tests: the print dialog (true on OK; the printer is set up), the save
// dialog (returns the path, empty when cancelled) and the mail program (exit status, -1
// when it could not be started).
struct OutputHooks
{
    static std::function<bool(QWidget* parent, QPrinter& printer, int pageCount)> printDialog;
    static std::function<std::string(QWidget* parent, const std::string& name, const std::string& filter)>
        saveDialog;
    static std::function<int(const QStringList& arguments)> mailer;
};
