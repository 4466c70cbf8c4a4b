// flimo3-manual: turns a manual source text into the PDF manual with the program's own
// page document and PDF writer. Pictures are taken over as JPEG files, so that the
// screenshots (PNG) do not go into the file as raw pixels.
//
//   flimo3-manual SOURCE PICTURE_FOLDER WORK_FOLDER OUTPUT.pdf
#include "output/ManualLayout.h"
#include "output/PdfWriter.h"

#include <cstdio>
#include <fstream>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <sstream>

namespace {

int Fail(const std::string& message)
{
    std::fprintf(stderr, "flimo3-manual: %s\n", message.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5)
        return Fail("usage: flimo3-manual SOURCE PICTURE_FOLDER WORK_FOLDER OUTPUT.pdf");
    const std::string sourcePath = argv[1];
    const QString pictures = QString::fromLocal8Bit(argv[2]);
    const QString work = QString::fromLocal8Bit(argv[3]);
    const std::string output = argv[4];

    std::ifstream in(sourcePath, std::ios::binary);
    if (!in)
        return Fail("cannot read " + sourcePath);
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    std::vector<std::string> errors;
    std::vector<ManualBlock> blocks = ParseManual(source, &errors);
    if (!errors.empty())
        return Fail(sourcePath + " " + errors.front());

    // The footer is the title of the manual.
    std::string footer;
    for (const ManualBlock& b : blocks)
        if (b.kind == ManualBlock::Title && footer.empty())
            footer = b.text;

    if (!QDir().mkpath(work))
        return Fail("cannot create " + work.toStdString());
    for (ManualBlock& b : blocks) {
        if (b.kind != ManualBlock::Picture)
            continue;
        const QString from = pictures + "/" + QString::fromStdString(b.file);
        const QString name = QFileInfo(from).completeBaseName() + ".jpg";
        const QString to = work + "/" + name;
        const QImage picture(from);
        if (picture.isNull())
            return Fail(sourcePath + " line " + std::to_string(b.line) + ": the picture " +
                        from.toStdString() + " cannot be read");
        if (!picture.convertToFormat(QImage::Format_RGB32).save(to, "JPEG", 92))
            return Fail("cannot write " + to.toStdString());
        b.file = name.toStdString();
    }

    PageDocument document;
    const ManualLayoutResult result = LayoutManual(blocks, work.toStdString() + "/", footer, document);
    if (!result.errors.empty())
        return Fail(sourcePath + " " + result.errors.front());
    Failure error;
    if (!WritePdfFile(document, false, output, &error))
        return Fail("cannot write " + output + ": " + error.line);
    std::printf("%s: %d pages\n", output.c_str(), result.pages);
    return 0;
}
