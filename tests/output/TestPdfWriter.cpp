/*
 * Checks that drawing calls, page documents, printed lists and cover placements turn into the
 * expected PDF text, file bytes and measurements. The PdfWriter tests compare page content or
 * helper results with fixed strings. The PdfFiles tests mostly write real files into a temporary
 * folder and read them back through a structure check, text extraction or a rendered picture;
 * their fixture numbers the output files and keeps the shown messages and the last failure. The
 * ListPrint and CoverSheet tests stay in memory and compare text widths, cell rectangles and
 * picture sizes.
 */
#include "output/CoverSheet.h"
#include "output/ListPrint.h"
#include "output/PageDocument.h"
#include "output/PdfWriter.h"
#include "PdfCheck.h"
#include "platform/MarkupText.h"
#include "platform/Messages.h"
#include "support/TempFolder.h"

#include <functional>
#include <gtest/gtest.h>

#include <map>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <regex>
#include <string>

namespace {

// Runs one drawing function on a fresh page and returns the content it produced. A new writer per
// call keeps the font and colour set by one case out of the next. The height of 842 enters the
// expected numbers, since lines, frames and pictures are given from the top but written from the
// bottom: y 20 becomes 842 - 20 = 822.
std::string Content(const std::function<void(PdfWriter&)>& draw)
{
    PdfWriter writer;
    writer.BeginDocument(595, 842);
    draw(writer);
    return writer.PageContent();
}

// The search goes on one byte after the start of the last match, not after its end, so overlapping
// matches count as well: "aaa" holds "aa" twice.
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

// Reads the raw bytes without any newline conversion. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string ReadFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// A page document with one text per page.
PageDocument TextDocument(const std::vector<std::string>& texts)
{
    PageDocument document;
    for (size_t i = 0; i < texts.size(); ++i) {
        // The break goes before each text but the first, so n texts give n pages with no empty
        // page at either end.
        if (i > 0)
            document.AddPageBreak();
        // Coordinates are tenths of a millimetre. Each page's text stands 60 lower than the one on
        // the page before, so the third (i = 2) lies between 220 and 280.
        document.AddText({100, 100 + 60 * static_cast<int>(i), 2000, 160 + 60 * static_cast<int>(i)},
                         texts[i], TF::SingleLine, 12, false);
    }
    return document;
}

// Gives each test its own temporary folder, message list and file counter. The message sink is
// global and its lambda holds this fixture, so TearDown has to remove it before the fixture is
// destroyed.
class PdfFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMessageSink([this](const std::string& markup, unsigned) {
            // Records the text and answers OK, so a test can check afterwards whether anything was
            // shown.
            messages.push_back(markup);
            return static_cast<int>(IDOK);
        });
    }
    void TearDown() override { SetMessageSink(nullptr); }

    // Writes the document under a new name and returns the path, whether or not the write
    // succeeded. Without ok a failed write fails the test; with ok the caller takes the result and
    // judges it, as the tests with broken pictures need.
    std::string Write(PageDocument& document, bool landscape = false, bool* ok = nullptr)
    {
        // The counter is raised before use, so the first file of a test is out1.pdf.
        // LongTextsAndLists relies on that name and on the order of its writes.
        const std::string path = folder.path() + "out" + std::to_string(++written) + ".pdf";
        const bool result = WritePdfFile(document, landscape, path, &failure);
        if (ok)
            *ok = result;
        else
            EXPECT_TRUE(result);
        return path;
    }

    TempFolder folder;
    std::vector<std::string> messages; // the writer shows nothing itself
    // Filled by Write when a file cannot be written: message carries the German text, line the
    // English one.
    Failure failure;
    int written = 0;
};

} // namespace

TEST(PdfWriter, ContentStreamLines)
{
    const struct
    {
        // Printed with a mismatch, since the cases share one loop and one assertion.
        const char* name;
        std::function<void(PdfWriter&)> draw;
        // The exact operators with their CR LF line ends. Colours are given as 0xBBGGRR and
        // written as red, green, blue between 0 and 1: 0x0000C0 has red 192, and 192 / 255 is
        // 0.75. In the line case y 900 lies below the page and is written as 0, not as 842 - 900 =
        // -58. The picture's lower edge at 500 becomes 842 - 500 = 342.
        std::string expected;
    } cases[] = {
        {"red 192", [](PdfWriter& w) { w.SetFillColour(0x0000C0); }, "0.75 0.00 0.00 rg\r\n"},
        {"white and mid grey", [](PdfWriter& w) { w.SetStrokeColour(0x80FFFF); }, "1.00 1.00 0.50 RG\r\n"},
        {"black", [](PdfWriter& w) { w.SetFillColour(0); }, "0.00 0.00 0.00 rg\r\n"},
        {"line", [](PdfWriter& w) { w.DrawLine(10, 20, 30, 900); }, "10 822 m\r\n30 0 l\r\nS\r\n"},
        {"frame", [](PdfWriter& w) { w.DrawFrame(10, 20, 110, 70); }, "10 772 100 50 re\r\nS\r\n"},
        {"fill restores the fill colour",
         [](PdfWriter& w) {
             // The colour set here has to appear again after the rectangle, because the fill sets
             // its own colour and PDF keeps the last one set for whatever follows, text included.
             w.SetFillColour(0x0000FF);
             w.FillRect(0x00FF00, 0, 0, 10, 10);
         },
         "1.00 0.00 0.00 rg\r\n0.00 1.00 0.00 rg\r\n0 832 10 10 re\r\nf\r\n1.00 0.00 0.00 rg\r\n"},
        {"image", [](PdfWriter& w) { w.DrawImage(2, 100, 200, 300, 500); },
         "q\r\n200 0 0 300 100 342 cm\r\n/Im2 Do\r\nQ\r\n"},
        {"text escapes", [](PdfWriter& w) { w.DrawTextLine(50, 500, 700, "a(b)c\\d", 0); },
         "BT\r\n/F0 10 Tf\r\n50 700 Td\r\n(a\\(b\\)c\\\\d) Tj\r\nET\r\n"},
        {"bold 12 right aligned",
         [](PdfWriter& w) {
             // The right edge is 200 and the text starts at 184, so two letters at 12 points take
             // 16. In the centred case they take 13.34 at 10 points, which leaves 86.66 of the 100
             // points; half of that puts the start at 143.
             w.SetFont(true, 12);
             w.DrawTextLine(100, 200, 700, "AB", TF::Right);
         },
         "BT\r\n/F1 12 Tf\r\n184 700 Td\r\n(AB) Tj\r\nET\r\n"},
        {"centred", [](PdfWriter& w) { w.DrawTextLine(100, 200, 700, "AB", TF::Centre); },
         "BT\r\n/F0 10 Tf\r\n143 700 Td\r\n(AB) Tj\r\nET\r\n"},
        {"Windows-1252 bytes", [](PdfWriter& w) { w.DrawTextLine(0, 500, 10, "Ü€", 0); },
         "BT\r\n/F0 10 Tf\r\n0 10 Td\r\n(\xDC\x80) Tj\r\nET\r\n"},
        {"vertically centred single line",
         [](PdfWriter& w) {
             // The middle of the box is at 120 from the top, which is 842 - 120 = 722 from the
             // bottom; the baseline stands 5 points below it, at 717. DrawTextBox converts the
             // height itself, while DrawTextLine takes its y as the final PDF value.
             PageRect box{10, 100, 300, 140};
             w.DrawTextBox(box, "x", TF::SingleLine | TF::VCentre);
         },
         "BT\r\n/F0 10 Tf\r\n10 717 Td\r\n(x) Tj\r\nET\r\n"},
    };
    // Whole strings are compared, so an extra operator fails a case just as a missing one does.
    for (const auto& c : cases)
        EXPECT_EQ(Content(c.draw), c.expected) << c.name;
}

TEST(PdfWriter, FitTextsShortensSingleLines)
{
    PdfWriter writer;
    writer.BeginDocument(595, 842);
    // Off in the ContentStreamLines cases. With it on, a single line too wide for its space loses
    // letters at its end.
    writer.fitTexts = true;
    writer.DrawTextLine(0, 20, 10, "ABCDEFG", 0); // 6.67 points per letter at 10 points
    // The closing bracket belongs to the search: "(ABC) Tj" does not match a longer text such as
    // "(ABCD) Tj".
    EXPECT_NE(writer.PageContent().find("(ABC) Tj"), std::string::npos) << writer.PageContent();
    PdfWriter tight;
    tight.BeginDocument(595, 842);
    tight.fitTexts = true;
    // One point is less than any letter needs, yet the first letter stays, so a text is never
    // shortened to nothing here.
    tight.DrawTextLine(0, 1, 10, "WW", 0);
    EXPECT_NE(tight.PageContent().find("(W) Tj"), std::string::npos);
}

TEST(PdfWriter, Ascii85)
{
    const struct
    {
        // The inputs with zero bytes are built by length, because a plain literal would end at its
        // first zero. Four bytes become five characters, and a rest of n bytes becomes n + 1:
        // "Man" gives four, "M" gives two. Four zero bytes shorten to "z", but three at the end
        // are a rest and give "!!!!". The mark "~>" closes even empty data.
        std::string in, out;
    } cases[] = {
        {"", "~>"},
        {std::string(4, '\0'), "z~>"},
        {std::string(8, '\0') + "Man ", "zz9jqo^~>"},
        {"Man", "9jqo~>"},
        {"M", "9`~>"},
        {"\xFF\xFF\xFF\xFF", "s8W-!~>"},
        {std::string(3, '\0'), "!!!!~>"},
    };
    // The message shows the length of the input, since several inputs hold bytes that cannot be
    // printed.
    for (const auto& c : cases)
        EXPECT_EQ(Ascii85(c.in), c.out) << c.in.size();
}

TEST(PdfWriter, Cp1252Bytes)
{
    // ASCII and letters such as ü keep their Unicode number as the byte, while €, „ and Œ lie far
    // above 255 and come from the range 0x80 to 0x9F.
    EXPECT_EQ(Cp1252Byte(U'A'), 'A');
    EXPECT_EQ(Cp1252Byte(U'ü'), 0xFC);
    EXPECT_EQ(Cp1252Byte(U'€'), 0x80);
    EXPECT_EQ(Cp1252Byte(U'„'), 0x84);
    EXPECT_EQ(Cp1252Byte(U'Œ'), 0x8C);
    // -1 means that the character has no byte in this code page. The result has to be wider than a
    // byte, or -1 could not be told from 0xFF. Not being Cyrillic is no guarantee: ł is a Latin
    // letter and still has none.
    EXPECT_EQ(Cp1252Byte(U'Ж'), -1);
    EXPECT_EQ(Cp1252Byte(U'ł'), -1);
}

TEST_F(PdfFiles, FileStructure)
{
    // Three pages, the last break ending the document; an empty page between two breaks.
    PageDocument document = TextDocument({"eins", "zwei"});
    // The two breaks in a row enclose a page with nothing on it. Neither that page nor the one
    // opened by the final break is written, which leaves eins, zwei and drei.
    document.AddPageBreak();
    document.AddPageBreak();
    document.AddText({100, 100, 2000, 160}, "drei", TF::SingleLine, 12, false);
    document.AddPageBreak();
    PdfWriter writer;
    ASSERT_TRUE(writer.ExportDocument(document, false, true));
    const std::string& pdf = writer.Output();
    // With the start position 0, rfind can match at the very beginning only, so this tests the
    // start of the file without searching the rest.
    EXPECT_EQ(pdf.rfind("%PDF-1.4\r\n", 0), 0u);
    // The line end is part of the search, so that "/Type /Pages" of the page tree is not counted.
    EXPECT_EQ(Count(pdf, "/Type /Page\r\n"), 3);
    EXPECT_NE(pdf.find("/Count 3\r\n"), std::string::npos);
    // No pictures: no /XObject, and the fonts directly follow the resources (object 10).
    EXPECT_EQ(pdf.find("/XObject"), std::string::npos);
    // The numbers are fixed for this document: three pages put the resources at object 10 and the
    // two fonts at 11 and 12. Another object written before them would shift these numbers, the
    // loop limit of 12 below and the /Size of 13.
    EXPECT_NE(
        pdf.find(
            "10 0 obj\r\n<< /ProcSet [/PDF /Text /ImageB]\r\n/Font <<\r\n/F0 11 0 R\r\n/F1 12 0 R\r\n>>"),
        std::string::npos);
    EXPECT_NE(
        pdf.find("11 0 obj\r\n<< /Type /Font\r\n/Subtype /Type1\r\n/Name /F0\r\n/BaseFont /Helvetica\r\n"),
        std::string::npos);

    // Every xref entry is the offset of its object; startxref is the offset of "xref".
    const size_t xref = pdf.rfind("\r\nxref\r\n") + 2;
    // The pattern is tied to the end of the output, since a PDF reader looks there for the offset
    // of the table.
    const std::regex startxref("startxref\r\n([0-9]+)\r\n%%EOF\r\n$");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(pdf, m, startxref));
    EXPECT_EQ(std::stoul(m[1]), xref);
    // Each table line is exactly 20 bytes long with its CR LF: ten digits, a blank, five digits, a
    // blank, a letter. Adding 20 therefore skips the entry of object 0 and lands on object 1.
    size_t line = pdf.find("0000000000 65535 f\r\n", xref) + 20;
    for (int object = 1; object <= 12; ++object, line += 20) {
        // The leading zeros do no harm, as stoul reads decimal unless told otherwise.
        const size_t offset = std::stoul(pdf.substr(line, 10));
        // The 8 is the length of " 0 obj" with its CR LF. Together with the digits of the number
        // it limits the comparison to the object's first line.
        EXPECT_EQ(
            pdf.compare(offset, std::to_string(object).size() + 8, std::to_string(object) + " 0 obj\r\n"), 0)
            << object;
    }
    // The size counts the free entry 0 as well: 12 objects and that entry make 13.
    EXPECT_NE(pdf.find("trailer\r\n<< /Size 13\r\n/Root 1 0 R\r\n>>"), std::string::npos);

    // Each /Length is the exact size of the stream data.
    const std::regex stream("/Length ([0-9]+)[^>]*>>\r\nstream\r\n");
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), stream); it != std::sregex_iterator(); ++it) {
        // The match ends after the line "stream", so the data begins right behind it.
        const size_t start = static_cast<size_t>(it->position(0) + it->length(0));
        const size_t length = std::stoul((*it)[1]);
        // The streams of this document end with the Ascii85 mark. With a length of 100 the mark
        // must fill bytes 98 and 99, so a length wrong by one misses it.
        EXPECT_EQ(pdf.compare(start + length - 2, 2, "~>"), 0);
    }
}

TEST_F(PdfFiles, TextComesBackAndPassesQpdf)
{
    // The texts mix pure Windows-1252, Cyrillic, Greek, Central European letters and the
    // characters that need escaping in a PDF string, so both ways of writing text are used, also
    // within one line.
    PageDocument document =
        TextDocument({"Die Blechtrommel", "Über den Dächern von Nizza", "Œuvre – „Zitat“", "Брат (1997)",
                      "Żółć, Příliš žluťoučký kůň, Ελληνικά", "mixed Ω and (brackets) \\ too"});
    // No break comes first, so this joins the last page. It takes a character outside Windows-1252
    // through the bold font as well.
    document.AddText({100, 600, 1200, 700}, "Bold Ж", TF::SingleLine, 12, true);
    const std::string path = Write(document);
    std::string report;
    EXPECT_TRUE(QpdfCheck(path, &report)) << report;
    const std::string text = PdfText(path);
    for (const char* expected :
         {"Die Blechtrommel", "Über den Dächern von Nizza", "Œuvre – „Zitat“", "Брат (1997)",
          "Żółć, Příliš žluťoučký kůň, Ελληνικά", "mixed Ω and (brackets) \\ too", "Bold Ж"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // None of the texts contains a question mark, so one in the extracted text would stand for a
    // character that got lost.
    EXPECT_EQ(text.find('?'), std::string::npos) << text;
    // A document in Windows-1252 only needs no embedded font.
    PageDocument plain = TextDocument({"Über"});
    PdfWriter writer;
    ASSERT_TRUE(writer.ExportDocument(plain, false, true));
    // FontFile2 is the PDF key for an embedded TrueType font.
    EXPECT_EQ(writer.Output().find("FontFile2"), std::string::npos);
}

TEST_F(PdfFiles, Pictures)
{
    // One file for each way a picture can be stored: colour JPEG, RGB, palette and grey JPEG.
    const std::string jpg = folder.path() + "bilder.jpg", png = folder.path() + "cover.png",
                      indexed = folder.path() + "palette.png", gray = folder.path() + "gray.jpg";
    QImage picture(50, 70, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    ASSERT_TRUE(picture.save(QString::fromStdString(jpg)));
    ASSERT_TRUE(picture.save(QString::fromStdString(png)));
    ASSERT_TRUE(picture.convertToFormat(QImage::Format_Indexed8).save(QString::fromStdString(indexed)));
    ASSERT_TRUE(picture.convertToFormat(QImage::Format_Grayscale8).save(QString::fromStdString(gray)));
    PageDocument document;
    // The four pictures share one page and one rectangle; only the way they are stored matters
    // here.
    for (const std::string& path : {jpg, png, indexed, gray})
        document.PlaceImage(document.AddImageFile(path), {100, 100, 600, 800});
    PdfWriter writer;
    ASSERT_TRUE(writer.ExportDocument(document, false, true));
    const std::string& pdf = writer.Output();
    // The JPEG byte for byte; the PNG as RGB; the palette picture with its colour space.
    EXPECT_NE(pdf.find(ReadFile(jpg)), std::string::npos);
    // DCTDecode is the PDF name for JPEG data, so the colour and the grey JPEG count and the two
    // PNG files do not.
    EXPECT_EQ(Count(pdf, "/Filter /DCTDecode"), 2);
    EXPECT_NE(pdf.find("/ColorSpace /DeviceGray\r\n/BitsPerComponent 8\r\n/Filter /DCTDecode"),
              std::string::npos);
    EXPECT_NE(pdf.find("/Width 50\r\n/Height 70\r\n/ColorSpace /DeviceRGB\r\n/BitsPerComponent 8\r\n/Filter "
                       "/ASCII85Decode"),
              std::string::npos);
    // 255 is the highest index of the palette, not its number of entries. The colours follow as a
    // hexadecimal string.
    EXPECT_NE(pdf.find("[ /Indexed /DeviceRGB 255 <"), std::string::npos);
    EXPECT_NE(pdf.find("/ColorSpace <<\r\n/Cs"), std::string::npos);
    const std::string path = Write(document);
    std::string report;
    EXPECT_TRUE(QpdfCheck(path, &report)) << report;
}

TEST_F(PdfFiles, BadPictures)
{
    // The name promises a JPEG and the content is plain text, so the failure has to come from
    // reading the data.
    const std::string notPicture = folder.path() + "cover.jpg";
    {
        // The inner block closes the file at its end, which puts the bytes on disk before the
        // document reads them.
        QFile f(QString::fromStdString(notPicture));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is no picture");
    }
    PageDocument document;
    document.PlaceImage(document.AddImageFile(notPicture), {100, 100, 600, 800});
    // Starts as true, so that the test fails if Write does not set it.
    bool ok = true;
    const std::string path = Write(document, false, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    EXPECT_NE(failure.message.find("konnte nicht geladen werden"), std::string::npos);
    EXPECT_NE(failure.line.find("could not be loaded"), std::string::npos);
    // The failure comes back to the caller through Failure; showing it is left to whoever asked
    // for the file.
    EXPECT_TRUE(messages.empty());

    // A truncated JPEG, a 1 x 1 picture: valid files.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // The painter is a temporary and is finished at the end of this statement, before the picture
    // is saved.
    QPainter(&picture).fillRect(50, 50, 200, 100, Qt::yellow);
    const std::string full = folder.path() + "full.jpg", cut = folder.path() + "cut.jpg",
                      tiny = folder.path() + "tiny.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(full), nullptr, 95));
    std::string bytes = ReadFile(full);
    {
        QFile f(QString::fromStdString(cut));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Half of the bytes keep the start of the JPEG but break off its picture data.
        f.write(bytes.data(), static_cast<qint64>(bytes.size() / 2));
    }
    ASSERT_TRUE(QImage(1, 1, QImage::Format_RGB32).save(QString::fromStdString(tiny)));
    // Either outcome is accepted for these two files, but nothing in between: a file that was
    // written must pass the check, and a failed write must leave no file behind.
    for (const std::string& picturePath : {cut, tiny}) {
        PageDocument d;
        d.PlaceImage(d.AddImageFile(picturePath), {100, 100, 600, 800});
        // This local flag hides the fixture's counter of the same name inside the loop; Write
        // still counts with its own.
        bool written = false;
        const std::string out = Write(d, false, &written);
        if (written) {
            std::string report;
            EXPECT_TRUE(QpdfCheck(out, &report)) << picturePath << report;
        } else {
            EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
        }
    }
}

// A JPEG with an orientation tag, as cameras and phones write them: the bytes after the
// start marker get an APP1 Exif segment holding only the orientation.
QByteArray WithOrientation(const QByteArray& jpeg, int orientation)
{
    // The lengths are given explicitly because the data holds zero bytes, at which a plain literal
    // would end. This block has 18 + 1 + 1 + 6 = 26 bytes.
    const QByteArray tiff =
        QByteArray("MM\x00\x2a\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01", 18) +
        QByteArray(1, 0) + QByteArray(1, static_cast<char>(orientation)) + QByteArray(6, 0);
    const QByteArray app1 = QByteArray("Exif\x00\x00", 6) + tiff;
    // In JPEG a segment's length counts its own two bytes but not the marker before them: 6 + 26 +
    // 2 = 34. It is written with the high byte first, as 0x00 and 0x22.
    const int length = static_cast<int>(app1.size()) + 2;
    // The first two bytes are the start marker, which has to stay in front; the rest of the
    // picture follows the new segment unchanged.
    return jpeg.left(2) + QByteArray("\xFF\xE1", 2) + QByteArray(1, static_cast<char>(length >> 8)) +
           QByteArray(1, static_cast<char>(length & 0xFF)) + app1 + jpeg.mid(2);
}

// Pictures must look on paper as they look everywhere else: turned by their orientation tag,
// transparent parts white. Each picture fills the page; the render is sampled at two points.
TEST_F(PdfFiles, PicturesLookAsShown)
{
    // 80 x 40, left half red, right half blue.
    QImage halves(80, 40, QImage::Format_ARGB32);
    halves.fill(Qt::red);
    QPainter(&halves).fillRect(40, 0, 40, 40, Qt::blue);
    QImage transparent = halves;
    {
        QPainter painter(&transparent);
        // Painting a transparent colour in the normal mode would leave the blue as it is. Clear
        // mode sets the pixels themselves to transparent.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(40, 0, 40, 40, Qt::transparent);
    }
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // JPEG has no transparency, so the picture is turned into plain RGB first.
        ASSERT_TRUE(halves.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 95));
    }
    const struct
    {
        const char* name;
        // Empty for the two JPEG cases, whose bytes are written directly so that the orientation
        // tag can be put in.
        std::function<bool(const std::string&)> save;
        // Sampled at the middle of the page's upper and lower quarter, else of its left and
        // right quarter.
        bool vertical;
        QRgb first, second;
    } cases[] = {
        {"plain.jpg", nullptr, false, qRgb(255, 0, 0), qRgb(0, 0, 255)},
        // Orientation 6: turned 90 degrees clockwise, the red half comes on top.
        {"turned.jpg", nullptr, true, qRgb(255, 0, 0), qRgb(0, 0, 255)},
        {"palette.png",
         [&](const std::string& p) {
             return transparent.convertToFormat(QImage::Format_Indexed8).save(QString::fromStdString(p));
         },
         false, qRgb(255, 0, 0), qRgb(255, 255, 255)},
        {"alpha.png", [&](const std::string& p) { return transparent.save(QString::fromStdString(p)); },
         false, qRgb(255, 0, 0), qRgb(255, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string picture = folder.path() + c.name;
        const std::string name = c.name;
        if (!c.save) { // the JPEG as it is, or with the orientation tag
            QFile file(QString::fromStdString(picture));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(name == "turned.jpg" ? WithOrientation(jpeg, 6) : jpeg);
        } else {
            ASSERT_TRUE(c.save(picture));
        }
        PageDocument document;
        document.SetPageSize(false);
        // 2100 x 2970 is the whole portrait page, so the 80 x 40 picture is stretched and each
        // colour covers one half of the paper.
        document.PlaceImage(document.AddImageFile(picture), {0, 0, 2100, 2970});
        const std::string pdf = Write(document);
        const std::string render = folder.path() + "render";
        int status = 0;
        // At 10 dots per inch the page is only about 83 x 117 pixels, enough for two samples in
        // large areas. With -singlefile the output is render.ppm without a page number.
        RunProgram("pdftoppm",
                   {"-r", "10", "-singlefile", QString::fromStdString(pdf), QString::fromStdString(render)},
                   &status);
        // Checked before the picture is loaded, since render.ppm of the case before would still
        // lie in the folder.
        ASSERT_EQ(status, 0);
        const QImage page(QString::fromStdString(render + ".ppm"));
        ASSERT_FALSE(page.isNull());
        const int w = page.width(), h = page.height();
        const QRgb first = c.vertical ? page.pixel(w / 2, h / 4) : page.pixel(w / 4, h / 2);
        const QRgb second = c.vertical ? page.pixel(w / 2, 3 * h / 4) : page.pixel(3 * w / 4, h / 2);
        // JPEG and palette pictures do not give back exact colours, hence the tolerance of 60 per
        // channel. Red, blue and white differ by 255 in at least one channel, so they cannot be
        // mistaken for each other.
        const auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) < 60 && std::abs(qGreen(a) - qGreen(b)) < 60 &&
                   std::abs(qBlue(a) - qBlue(b)) < 60;
        };
        EXPECT_TRUE(near(first, c.first)) << std::hex << first;
        EXPECT_TRUE(near(second, c.second)) << std::hex << second;
    }
}

TEST_F(PdfFiles, UnwritablePathLeavesNothing)
{
    PageDocument document = TextDocument({"x"});
    bool ok = true;
    Failure error;
    // The folder in this path does not exist, so creating the file fails. The English line names
    // the cause, the German message the path.
    EXPECT_FALSE(WritePdfFile(document, false, folder.path() + "missing/folder/out.pdf", &error));
    EXPECT_NE(error.line.find("cannot create the file"), std::string::npos) << error.line;
    EXPECT_NE(error.message.find("missing/folder/out.pdf"), std::string::npos) << error.message;
    (void)ok;
}

TEST_F(PdfFiles, LongTextsAndLists)
{
    std::string title;
    for (int i = 0; i < 200; ++i)
        title += "Titelwort ";
    std::string description;
    for (int i = 0; i < 10000; ++i)
        description += (i % 13 == 0 ? "Ärger " : "Wort ");
    std::vector<std::vector<std::string>> rows;
    // Row 7 gets a title of 200 x 10 = 2000 characters, far wider than its column, among short
    // ones.
    for (int i = 0; i < 300; ++i)
        rows.push_back({i == 7 ? title : "Film " + std::to_string(i), "1999"});
    PageDocument list;
    PrintList(list, "Alle Filme", false, PrintMargins{}, {{"Titel", 30, 0}, {"Jahr", 6, 2}}, rows);
    EXPECT_GT(list.PageCount(), 5);
    PageDocument lines;
    lines.PrintLines({title, description}, false, 10, 10, 10, 10);
    for (PageDocument* d : {&list, &lines}) {
        // Set on the document rather than on a writer, as WritePdfFile is given only the document.
        d->fitTexts = true;
        const std::string path = Write(*d);
        std::string report;
        EXPECT_TRUE(QpdfCheck(path, &report)) << report;
    }
    // The list is written first, which makes it out1.pdf. Its pages carry their number together
    // with the total.
    EXPECT_NE(PdfText(folder.path() + "out1.pdf").find("Seite 1 von"), std::string::npos);
}

// List cells carry the "<" of data in its escaped form; on paper it is "<" again, and data
// that looks like one of the list's own row tags stays text.
TEST_F(PdfFiles, LessThanFromDataIsPrinted)
{
    const std::vector<std::string> titles = {"<b>Fett", "<line>", "<group>Gruppe", "<stars>3", "a < b <"};
    std::vector<std::vector<std::string>> rows;
    for (const std::string& title : titles)
        rows.push_back(
            {PrintableListCell("<b>" + EscapeMarkup(title) + "\nRegie: " + EscapeMarkup("<Ann>")), "1999"});
    PageDocument list;
    PrintList(list, "Alle Filme", false, PrintMargins{}, {{"Titel", 30, 0}, {"Jahr", 6, 2}}, rows);
    std::vector<std::string> texts;
    int lines = 0;
    for (const PageObject& o : list.objects) {
        if (o.kind == PageObject::Text)
            texts.push_back(o.text);
        // Rules are counted because a title such as "<line>" would add one if it were taken for a
        // row tag.
        lines += o.kind == PageObject::Line ? 1 : 0;
    }
    EXPECT_EQ(lines, 1); // the header rule only
    for (const std::string& title : titles) {
        SCOPED_TRACE(title);
        // The two lines of the cell are joined by a dash: "<b>Fett" is printed as "<b>Fett –
        // Regie: <Ann>".
        EXPECT_NE(std::find(texts.begin(), texts.end(), title + " \u2013 Regie: <Ann>"), texts.end());
    }
    const std::string text = PdfText(Write(list));
    for (const std::string& title : titles)
        EXPECT_NE(text.find(title), std::string::npos) << title;
}

TEST(ListPrint, ElideEndsWithMarkAndFits)
{
    const std::string title = "Pirates of the Caribbean: At World's End";
    const int full = PrintedTextWidth(title, 12, false);
    const struct
    {
        std::string text;
        // A width equal to the text's own still fits, so the limit is inclusive.
        int width;
        std::string expected; // empty: cut, ends with the mark
    } cases[] = {
        {title, full, title},
        {title, full + 50, title},
        {"Ärger im Paradies", PrintedTextWidth("Ärger im Paradies", 12, true), "Ärger im Paradies"},
        {"", 10, ""},
    };
    // The text beginning with Ä had its width measured in bold, so it has to be cut in bold too.
    // This start-of-text test picks it out of the table.
    for (const auto& c : cases)
        EXPECT_EQ(ElideText(c.text, c.width, 12, c.text.rfind("Ä", 0) == 0), c.expected) << c.text;
    // From one unit too narrow down to a width that holds just the first letter and the mark.
    for (const int width : {full - 1, full / 2, 120, PrintedTextWidth("P\u2026", 12, false)}) {
        const std::string cut = ElideText(title, width, 12, false);
        SCOPED_TRACE(cut);
        ASSERT_GE(cut.size(), 3u);
        // The mark is one character but three bytes in UTF-8, hence the 3 here and in the lines
        // below.
        EXPECT_EQ(cut.substr(cut.size() - 3), "\u2026");
        // What stands before the mark must be the unchanged beginning of the title.
        EXPECT_EQ(title.rfind(cut.substr(0, cut.size() - 3), 0), 0u);
        EXPECT_LE(PrintedTextWidth(cut, 12, false), width);
        EXPECT_NE(cut[cut.size() - 4], ' '); // no blank before the mark
    }
    // Too narrow even for the mark: the result is empty, not a mark that runs out of the cell.
    EXPECT_EQ(ElideText(title, 5, 12, false), "");
}

// Long titles with every film-list column, in both orientations: the headers are whole,
// nothing runs past the margins or out of its cell, a cut value ends with the mark, and
// the title column takes what the narrow columns leave.
TEST(ListPrint, EveryColumnFitsThePage)
{
    const std::vector<std::string> headers = {
        "Nummer", "Titel & Regie", "Jahrgang", "Laufzeit", "FSK", "Genre", "Sprachen", "Darsteller",
        "Verliehen", "Medium", "Besitzer", "Lagerort", "Bewertung", "Numéro", "Classement"};
    std::vector<PrintColumn> columns;
    for (size_t c = 0; c < headers.size(); ++c)
        columns.push_back({headers[c], c == 1 ? 20 : 10, c == 0 ? 2 : 0, c == 1});
    const std::vector<std::string> titles = {
        "Pirates of the Caribbean: At World's End \u2013 Regie: Gore Verbinski",
        "Batman Begins \u2013 Regie: Christopher Nolan", "Alien"};
    std::vector<std::vector<std::string>> rows;
    for (const std::string& title : titles) {
        std::vector<std::string> cells(headers.size(), "x");
        cells[0] = "12";
        cells[1] = title;
        cells[7] = "Johnny Depp, Orlando Bloom, Keira Knightley, Geoffrey Rush";
        rows.push_back(cells);
    }
    const PrintMargins margins{};
    int titleWidth[2] = {0, 0};
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        PageDocument document;
        PrintList(document, "Alle Filme", landscape, margins, columns, rows);
        // Margins are in millimetres and the document in tenths of one, hence the factor 10.
        const int left = margins.left * 10, right = document.width - margins.right * 10;
        std::vector<std::string> texts;
        for (const PageObject& o : document.objects) {
            if (o.kind != PageObject::Text)
                continue;
            texts.push_back(o.text);
            EXPECT_GE(o.rect.left, left) << o.text;
            EXPECT_LE(o.rect.right, right) << o.text;
            // The rectangle alone proves little, as text can run past it; the width is measured
            // with the size and weight of the object itself.
            EXPECT_LE(PrintedTextWidth(o.text, o.fontSize, o.bold), o.rect.Width()) << o.text;
            // The start of the title is enough to find it, because it may be cut. The flag serves
            // as index: 0 for portrait, 1 for landscape.
            if (o.text.rfind("Pirates", 0) == 0)
                titleWidth[landscape] = o.rect.Width();
        }
        for (const std::string& header : headers)
            EXPECT_NE(std::find(texts.begin(), texts.end(), header), texts.end()) << header;
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Alien"), texts.end());
        // A title is whole or cut with the mark, never cut without it.
        for (const std::string& text : texts) {
            const bool marked = text.size() > 3 && text.compare(text.size() - 3, 3, "\u2026") == 0;
            // Fails for a text that is the beginning of a title, is not the whole title and has no
            // mark.
            for (const std::string& title : titles)
                EXPECT_FALSE(!marked && text != title && title.rfind(text, 0) == 0) << text;
        }
    }
    EXPECT_GT(titleWidth[1], titleWidth[0]);

    // Two columns: the year is as wide as it needs, the title takes the rest of the line.
    PageDocument two;
    // The requested widths are the wrong way round on purpose of the comparison: the title asks
    // for 10 and the year for 30, and still the title gets more than half of the page.
    PrintList(two, "Alle Filme", false, margins, {{"Titel", 10, 0, true}, {"Jahr", 30, 2}},
              {{"Pirates of the Caribbean: At World's End", "2007"}});
    for (const PageObject& o : two.objects)
        if (o.kind == PageObject::Text && o.text == "Pirates of the Caribbean: At World's End")
            EXPECT_GT(o.rect.Width(), two.width / 2);
}

// Every column but the title is as wide as its header and widest value (one long value is
// capped at a fifth of the line and cut with the mark); the title takes what is left, and an
// empty column keeps only its header's width.
TEST(ListPrint, ColumnsTakeWhatTheirValuesNeedAndTheTitleTheRest)
{
    const std::vector<std::string> headers = {"Nummer", "Titel & Regie", "Jahrgang", "Laufzeit", "FSK",
                                              "Genre", "Darsteller", "Verliehen", "Medium", "Lagerort"};
    std::vector<PrintColumn> columns;
    for (size_t c = 0; c < headers.size(); ++c)
        columns.push_back({headers[c], 10, 0, c == 1});
    const std::string longGenres = "Komödie, Drama, Thriller, Science Fiction, Abenteuer, Krimi, Western";
    const std::vector<std::vector<std::string>> rows = {
        {"A-101", "Terminator 2 – Regie: James Cameron", "1991", "136 min.", "Drama", "Komödie, Drama", "",
         "", "Blu-ray Disc", "Standardlager"},
        {"A-102", "Der Himmel über Berlin – Regie: Wim Wenders", "1987", "128 min.", "Ab 12",
         "Terrorfilm", "", "", "DVD", "Wohnzimmerregal"},
        {"A-103", "Alien", "1979", "117 min.", "16+", longGenres, "", "", "Video", "Keller"},
    };
    const PrintMargins margins{};
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        PageDocument document;
        PrintList(document, "Alle Filme", landscape, margins, columns, rows);
        // The width between the margins in tenths of a millimetre, from which the cap of a fifth
        // is taken.
        const int area = document.width - (margins.left + margins.right) * 10;
        std::map<std::string, const PageObject*> texts;
        for (const PageObject& o : document.objects)
            if (o.kind == PageObject::Text)
                texts.emplace(o.text, &o);
        for (const std::string& header : headers)
            EXPECT_TRUE(texts.count(header)) << header;
        int widestOther = 0;
        for (const auto& row : rows) {
            for (size_t c = 0; c < row.size(); ++c) {
                // An empty value has no text to look up, and the long one is expected to be cut;
                // it is checked separately below.
                if (row[c].empty() || row[c] == longGenres)
                    continue;
                // Stops the test here, because at() on the next lines would throw for a text that
                // is not in the map.
                ASSERT_TRUE(texts.count(row[c])) << row[c] << " is cut";
                if (c != 1)
                    widestOther = std::max(widestOther, texts.at(row[c])->rect.Width());
            }
        }
        // The long value ends with the mark in a cell of at most a fifth of the line.
        const auto cut = std::find_if(texts.begin(), texts.end(), [](const auto& t) {
            // "Komödie, Drama" is a value of its own in the first row; the third genre in the
            // search tells the long value from it.
            return t.first.rfind("Komödie, Drama, Thriller", 0) == 0;
        });
        ASSERT_NE(cut, texts.end());
        EXPECT_EQ(cut->first.substr(cut->first.size() - 3), "…");
        EXPECT_LE(cut->second->rect.Width(), area / 5);
        // Empty columns are as wide as their headers.
        for (const char* header : {"Darsteller", "Verliehen"}) {
            const PageObject& o = *texts.at(header);
            // Headers are printed in bold, so their width is measured in bold.
            EXPECT_EQ(o.rect.Width(), PrintedTextWidth(header, o.fontSize, true)) << header;
        }
        // The title column is wider than any other.
        const PageObject& title = *texts.at(rows[0][1]);
        EXPECT_GT(title.rect.Width(), std::max(widestOther, cut->second->rect.Width()));
    }
}

// The picture is scaled to fit 1300 x 1830 with its proportions kept, by the smaller of the two
// ratios, and centred. For 500 x 700 these are 2.6 and 2.614, so it becomes 1300 x 1820 with (1830
// - 1820) / 2 = 5 above.
TEST(CoverSheet, PicturePlacement)
{
    const struct
    {
        int w, h;
        double scale;
        // Whole numbers with the fraction cut off: 162 x 1.83 = 296.46 gives 296, and (1300 - 296)
        // / 2 = 502 is the offset.
        int width, height, ox, oy;
        // Not decided by the scale alone: 1.83 counts as low for the narrow picture, while 2.6
        // does not for 500 x 700.
        bool low;
    } cases[] = {
        {500, 700, 2.6, 1300, 1820, 0, 5, false},   {150, 210, 1300.0 / 150, 1300, 1819, 0, 5, true},
        {1300, 1830, 1.0, 1300, 1830, 0, 0, false}, {1000, 1000, 1.3, 1300, 1300, 0, 265, false},
        {162, 1000, 1.83, 296, 1830, 502, 0, true},
    };
    for (const auto& c : cases) {
        const CoverPlacement p = PlaceCover(c.w, c.h);
        EXPECT_NEAR(p.scale, c.scale, 0.001) << c.w;
        EXPECT_EQ(p.width, c.width) << c.w;
        EXPECT_EQ(p.height, c.height) << c.w;
        EXPECT_EQ(p.offsetX, c.ox) << c.w;
        EXPECT_EQ(p.offsetY, c.oy) << c.w;
        EXPECT_EQ(p.LowQuality(), c.low) << c.w;
    }
}
