#pragma once

#include "output/PageDocument.h"
#include "platform/Messages.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class UnicodeFont;

// Turns a page document into a PDF 1.4 file: the standard fonts Helvetica and
// Helvetica-Bold in WinAnsiEncoding, ASCII85 content streams, embedded pictures. Text
// with characters outside Windows-1252 is written in an embedded subset of a free
// TrueType font (DejaVu Sans) with a ToUnicode map, so it stays searchable. The whole
// file is built in memory and written at the end. Coordinates are whole points from the
// bottom left; y values handed in count downwards and are turned here.
class PdfWriter
{
public:
    PdfWriter();
    ~PdfWriter();

    void BeginDocument(int width, int height);
    void SetFillColour(Colour colour);
    void SetStrokeColour(Colour colour);
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawFrame(int left, int top, int right, int bottom);
    void FillRect(Colour colour, int left, int top, int right, int bottom);
    void SetFont(bool bold, int size);
    // Width in points at the current size: the Helvetica table for Windows-1252
    // characters, the embedded font's advances for the others.
    int TextWidth(const std::string& text) const;
    // One line with its baseline at y (PDF coordinates) in the box from left to right.
    void DrawTextLine(int left, int right, int baseline, const std::string& text, int alignment);
    // A text in a box of the page document's orientation (points); returns the height used.
    int DrawTextBox(PageRect& box, const std::string& text, int format);
    // One line turned by the angle (degrees, counter-clockwise) about (x, y), the top of
    // its first character cell in PDF coordinates; shortened to length with fit texts.
    void DrawRotatedLine(int x, int y, int length, const std::string& text, int angle);
    int AddImage(const std::string& path);
    void DrawImage(int number, int left, int top, int right, int bottom);
    void EndPage();
    // Assembles the file; false (with the reason) when a picture cannot be loaded.
    bool BuildFile(Failure* error = nullptr);
    // Writes the built file through a temporary file and a rename, so that a failed write
    // leaves no partial file; false when the file cannot be written.
    bool SaveToFile(const std::string& path, Failure* error = nullptr) const;

    // Draws every object of the document (with a page per page break) and builds the file.
    bool ExportDocument(PageDocument& document, bool landscape, bool ascii85, Failure* error = nullptr);

    const std::string& Output() const { return m_output; }
    const std::string& PageContent() const { return m_content; }
    const std::vector<std::string>& Pages() const { return m_pages; }

    bool fitTexts = false;
    bool ascii85 = true;

private:
    struct Run;
    std::vector<Run> SplitRuns(const std::string& text) const;
    int RunWidth(const Run& run) const;
    void EmitText(const std::string& position, const std::string& text);
    std::string FitText(const std::string& text, int width) const;
    void AppendObjectStart(int number);
    void AppendStream(const std::string& dictionary, const std::string& data);

    std::string m_content;
    std::vector<std::string> m_pages;
    std::vector<std::string> m_imageFiles;
    Colour m_fillColour = 0;
    int m_font = 0;
    int m_fontSize = 10;
    int m_width = 595;
    int m_height = 842;
    std::unique_ptr<UnicodeFont> m_unicode[2]; // normal, bold
    std::string m_output;
    std::vector<size_t> m_offsets;
};

// Two-decimal PDF colour components of a colour, as "r g b".
std::string PdfColourComponents(Colour colour);
// ASCII85 of the bytes, ending in "~>".
std::string Ascii85(const std::string& bytes);
// The Windows-1252 byte of a character, -1 when it has none.
int Cp1252Byte(char32_t c);

// Exports the document and writes it to the path without asking; on success the folder
// is remembered as the document's last PDF path.
bool WritePdfFile(PageDocument& document, bool landscape, const std::string& path,
                  Failure* error = nullptr);
