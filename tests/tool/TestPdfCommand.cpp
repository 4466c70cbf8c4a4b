/*
 * Drives the tool's pdf commands as a user would and judges them by exit status, error text and
 * the file left on disk. The fixture fills a temporary catalogue through the tool itself and keeps
 * the film ids it printed, which the tests then pass back as arguments. Successful output is
 * examined with outside PDF readers, for structure, text and page size. Failed calls must give one
 * line of error and leave no PDF behind, and an empty catalogue still has to give a one-page list.
 */
#include "../output/PdfCheck.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>

namespace {

// A program folder with three films: one with a cover, one with a Cyrillic title and a
// long description, one whose cover file is no picture.
class PdfCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The path is joined to file names without a separator throughout, so it has to end in a
        // slash.
        dir = folder.path();
        ASSERT_EQ(Run({"init"}).status, 0);
        QImage cover(500, 700, QImage::Format_RGB32);
        cover.fill(QColor(90, 20, 20));
        ASSERT_TRUE(cover.save(QString::fromStdString(dir + "bilder/matrix.jpg")));
        {
            // The inner block closes the file, which flushes the bytes to disk before the tool,
            // called further down, reads it.
            QFile bad(QString::fromStdString(dir + "bilder/bad.jpg"));
            ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
            bad.write("not a picture");
        }
        // Every seventh word, beginning with the first, is the one with the umlaut, so the text
        // starts "Ärger Wort Wort". That start is what the details case searches for. At 10000
        // words the description runs to more than 50000 bytes.
        std::string description;
        for (int i = 0; i < 10000; ++i)
            description += i % 7 ? "Wort " : "Ärger ";
        matrix = Add({"--title", "Matrix", "--year", "1999", "--cover", "matrix.jpg", "--description",
                      "Œuvre – „Zitat“ über (Klammern) \\ und mehr"});
        brat = Add({"--title", "Брат", "--year", "1997", "--description", description});
        bad = Add({"--title", "Kaputt", "--cover", "bad.jpg"});
    }

    Result Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--folder", dir});
        return Tool(args);
    }

    // Returns the new film's id, which is the first line the tool prints. A failure is reported
    // with EXPECT because the ASSERT macros can only be used in functions returning void.
    std::string Add(std::vector<std::string> args)
    {
        args.insert(args.begin(), "add");
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out.substr(0, r.out.find('\n'));
    }

    TempFolder folder;
    std::string dir, matrix, brat, bad;
};

} // namespace

TEST_F(PdfCommand, WritesCheckedFiles)
{
    const struct
    {
        std::vector<std::string> args;
        std::vector<std::string> texts;
        const char* size;
    } cases[] = {
        {{"list"}, {"Alle Filme", "Matrix", "Брат", "Kaputt", "Seite 1 von 1"}, "595 x 842"},
        {{"details", "1"}, {}, "595 x 842"},
        {{"details", "2"}, {"Брат", "Ärger Wort"}, "595 x 842"},
        {{"cover", "1"},
         {"Matrix", "Jahrgang: 1999", "Œuvre – „Zitat“ über (Klammern) \\ und mehr"},
         "842 x 595"},
    };
    // Each case is copied because its arguments are rewritten, which the const table would not
    // allow.
    for (auto c : cases) {
        // The list case has a single argument, so there is no second one to replace.
        if (c.args[0] != "list")
            c.args[1] = c.args[1] == "1" ? matrix : brat;
        const std::string out = dir + "out.pdf";
        std::vector<std::string> args{"pdf"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(out);
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << c.args[0] << r.err;
        EXPECT_TRUE(r.err.empty()) << r.err;
        std::string report;
        EXPECT_TRUE(QpdfCheck(out, &report)) << c.args[0] << report;
        const std::string text = PdfText(out);
        for (const std::string& t : c.texts)
            EXPECT_NE(text.find(t), std::string::npos) << c.args[0] << ": " << t << "\n"
                                                       << text.substr(0, 400);
        // pdfinfo gives the page size as width x height, so the cover is expected lying on its
        // side and the others upright.
        EXPECT_NE(RunProgram("pdfinfo", {QString::fromStdString(out)}).find(c.size), std::string::npos)
            << c.args[0];
        // Without this a later case that wrote nothing could pass on the file of the case before.
        QFile::remove(QString::fromStdString(out));
    }
}

TEST_F(PdfCommand, FailuresLeaveNoFile)
{
    const std::string out = dir + "out.pdf";
    const struct
    {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"pdf", "details", "999", out}, "no film with the id 999"},
        {{"pdf", "cover", "999", out}, "no film with the id 999"},
        {{"pdf", "cover", "x", out}, "not a film id"},
        {{"pdf", "cover", "BRAT", out}, "has no cover picture"},
        {{"pdf", "cover", "BAD", out}, "could not be loaded"},
        {{"pdf", "list", dir + "missing/out.pdf"}, "cannot create the file"},
        {{"pdf", "list"}, "usage: pdf list [--landscape] [--all-columns] OUT.pdf"},
        {{"pdf", "print", out}, "unknown pdf command"},
    };
    for (auto c : cases) {
        // Puts in the ids from SetUp: BRAT is a film without a cover, BAD one whose cover file
        // holds plain text.
        for (std::string& a : c.args)
            a = a == "BRAT" ? brat : a == "BAD" ? bad : a;
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(out))) << c.message;
    }
    // The pattern also matches names that go on after .pdf, so a leftover such as out.pdf.tmp
    // would be found too.
    EXPECT_TRUE(QDir(QString::fromStdString(dir)).entryList({"*.pdf*"}, QDir::Files).isEmpty());
}

TEST(PdfCommandEmpty, EmptyCatalogueGivesAValidList)
{
    // No init is run here, so the list is made from a folder in which no command has stored
    // anything.
    TempFolder folder;
    const std::string out = folder.path() + "leer.pdf";
    const Result r = Tool({"--folder", folder.path(), "pdf", "list", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(QpdfCheck(out));
    EXPECT_NE(PdfText(out).find("Seite 1 von 1"), std::string::npos);
}
