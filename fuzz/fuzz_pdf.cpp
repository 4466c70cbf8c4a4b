// The PDF writer fed with page documents made from any bytes. Every file must start and
// end as a PDF and its cross-reference table must point at its objects. With the variable
// FLIMO_FUZZ_PDF_OUT set to a folder, every file written goes there as well, so that
// scripts/fuzz and the tests can run "qpdf --check" over them.
#include "FuzzSupport.h"

#include "output/PageDocument.h"
#include "output/PdfWriter.h"

#include <QImage>
#include <cstring>
#include <functional>

namespace {

// Reads the input front to back; past its end every value is 0.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool AtEnd() const { return m_pos >= m_size; }
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    int Int16()
    {
        const int low = Byte();
        return static_cast<int16_t>(low | Byte() << 8);
    }
    std::string Text()
    {
        const size_t n = std::min<size_t>(Byte(), m_size - std::min(m_pos, m_size));
        std::string text(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return text;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// The offset of every object "n 0 obj" must be what the table says.
void CheckCrossReferences(const std::string& pdf)
{
    if (!pdf.starts_with("%PDF-1.4") || !pdf.ends_with("%%EOF\r\n"))
        fuzz::Fail("the file does not start or end as a PDF");
    const size_t start = pdf.rfind("startxref\r\n");
    if (start == std::string::npos)
        fuzz::Fail("no startxref");
    const size_t xref = std::strtoul(pdf.c_str() + start + 11, nullptr, 10);
    if (pdf.compare(xref, 6, "xref\r\n") != 0)
        fuzz::Fail("startxref does not point at the table");
    char* end = nullptr;
    const char* p = pdf.c_str() + xref + 6;
    std::strtoul(p, &end, 10); // first object number, 0
    const unsigned long count = std::strtoul(end, &end, 10);
    const char* entry = end + 2 + 20; // past "\r\n" and the free entry 0
    for (unsigned long n = 1; n < count; ++n, entry += 20) {
        const size_t offset = std::strtoul(entry, nullptr, 10);
        const std::string head = std::to_string(n) + " 0 obj";
        if (pdf.compare(offset, head.size(), head) != 0)
            fuzz::Fail("object " + std::to_string(n) + " is not where the table says");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = fuzz::ScratchFolder();
    static const std::vector<std::string> pictures = [] {
        QImage rgb(7, 5, QImage::Format_ARGB32);
        rgb.fill(qRgba(200, 40, 40, 128));
        QImage grey(3, 9, QImage::Format_Indexed8);
        grey.setColorCount(2);
        grey.setColor(0, qRgb(0, 0, 0));
        grey.setColor(1, qRgb(255, 255, 255));
        grey.fill(1);
        std::vector<std::string> paths = {folder + "bild.png", folder + "bild.jpg", folder + "grau.png",
                                          folder + "fehlt.jpg"};
        rgb.save(QString::fromStdString(paths[0]));
        rgb.save(QString::fromStdString(paths[1]));
        grey.save(QString::fromStdString(paths[2]));
        return paths;
    }();

    Reader in(data, size);
    const uint8_t flags = in.Byte();
    PageDocument document;
    document.SetPageSize(flags & 1);
    document.fitTexts = flags & 2;
    const bool ascii85 = flags & 4;
    for (int objects = 0; !in.AtEnd() && objects < 200; ++objects) {
        const uint8_t kind = in.Byte() % 8;
        PageRect rect{in.Int16(), in.Int16(), in.Int16(), in.Int16()};
        if (kind == PageObject::PageBreak) {
            document.AddPageBreak();
        } else if (kind == PageObject::Image) {
            const int id = document.AddImageFile(pictures[in.Byte() % pictures.size()]);
            document.PlaceImage(id, rect);
        } else if (kind == PageObject::Text) {
            const uint8_t style = in.Byte();
            const int fontSize = in.Byte() % 80;
            const int angle = in.Int16();
            document.AddText(rect, in.Text(), style & 0x37, fontSize, style & 0x80, angle);
        } else {
            PageObject& object = document.AddObject();
            object.kind = kind;
            object.rect = rect;
            object.colour = static_cast<Colour>(in.Byte() | in.Byte() << 8 | in.Byte() << 16);
            object.penWidth = in.Byte() % 20;
        }
    }

    PdfWriter writer;
    Failure error;
    if (!writer.ExportDocument(document, document.Landscape(), ascii85, &error))
        return 0;
    CheckCrossReferences(writer.Output());
    if (const char* out = std::getenv("FLIMO_FUZZ_PDF_OUT")) {
        const std::string name = std::to_string(std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char*>(data), size)));
        fuzz::WriteFile(std::string(out) + "/" + name + ".pdf", writer.Output());
    }
    return 0;
}
