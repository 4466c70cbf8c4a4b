#include "output/ManualLayout.h"
#include "output/PdfWriter.h"
#include "PdfCheck.h"
#include "platform/Version.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <QDir>
#include <QImage>
#include <regex>
#include <set>
#include <sstream>

namespace {

int PageOf(const PageDocument& document, size_t objectIndex)
{
    int page = 1;
    for (size_t i = 0; i < objectIndex && i < document.objects.size(); ++i)
        if (document.objects[i].kind == PageObject::PageBreak)
            ++page;
    return page;
}

// The page of the first text object that starts with text; 0 when there is none.
int PageOfText(const PageDocument& document, const std::string& text)
{
    for (size_t i = 0; i < document.objects.size(); ++i)
        if (document.objects[i].kind == PageObject::Text && document.objects[i].text.rfind(text, 0) == 0)
            return PageOf(document, i);
    return 0;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string NoBreakToSpace(std::string text)
{
    for (size_t at = text.find("\u00a0"); at != std::string::npos; at = text.find("\u00a0", at))
        text.replace(at, 2, " ");
    return text;
}

// The manuals' language codes and the column of each in the language file.
const char* const kManualLanguages[] = {"de", "nl", "com", "fr"};

// Every text a column of the language file shows: the pieces between "|", tabs and line
// breaks, without markup tags and without the "&" that marks a mnemonic. French non-breaking
// spaces count as spaces.
std::set<std::string> InterfaceTexts(size_t column)
{
    std::set<std::string> texts;
    std::istringstream file(ReadFile(std::string(FLIMO_SOURCE_DIR) + "/resources/lang_flm3.ini"));
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("item=", 0) != 0)
            continue;
        std::vector<std::string> columns;
        std::istringstream items(line.substr(5));
        for (std::string item; std::getline(items, item, '\t');)
            columns.push_back(item);
        if (column >= columns.size())
            continue;
        std::string text = std::regex_replace(columns[column], std::regex(R"(\\[nt])"), "|");
        text = std::regex_replace(text, std::regex("<[^>]*>"), "");
        text = std::regex_replace(text, std::regex("&(\\S)"), "$1");
        text = NoBreakToSpace(text);
        std::istringstream pieces(text);
        for (std::string piece; std::getline(pieces, piece, '|');) {
            const size_t first = piece.find_first_not_of(' ');
            if (first != std::string::npos)
                texts.insert(piece.substr(first, piece.find_last_not_of(' ') - first + 1));
        }
    }
    return texts;
}

} // namespace

TEST(ManualLayout, ParsesEveryMark)
{
    const std::string source = "% a comment\n"
                               "= Title\n"
                               "=: Sub\n"
                               "=: Version {version}\n"
                               "@contents Inhalt\n"
                               "# Chapter\n"
                               "## Section\n"
                               "first line\n"
                               "  continued\n"
                               "\n"
                               "- bullet\n"
                               "  more of it\n"
                               "- second\n"
                               "> note\n"
                               "> goes on\n"
                               "! shot.png | A caption\n"
                               "@page\n"
                               "after\n";
    std::vector<std::string> errors;
    const std::vector<ManualBlock> blocks = ParseManual(source, &errors);
    EXPECT_TRUE(errors.empty());
    const std::vector<std::pair<ManualBlock::Kind, std::string>> expected{
        {ManualBlock::Title, "Title"},
        {ManualBlock::Subtitle, "Sub"},
        // The title page names the version the About box shows, from the build.
        {ManualBlock::Subtitle, std::string("Version ") + kProgramVersion},
        {ManualBlock::Contents, "Inhalt"},
        {ManualBlock::Chapter, "Chapter"},
        {ManualBlock::Section, "Section"},
        {ManualBlock::Paragraph, "first line continued"},
        {ManualBlock::Bullet, "bullet more of it"},
        {ManualBlock::Bullet, "second"},
        {ManualBlock::Note, "note goes on"},
        {ManualBlock::Picture, "A caption"},
        {ManualBlock::PageBreak, ""},
        {ManualBlock::Paragraph, "after"},
    };
    ASSERT_EQ(blocks.size(), expected.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].kind, expected[i].first) << i;
        EXPECT_EQ(blocks[i].text, expected[i].second) << i;
    }
    EXPECT_EQ(blocks[10].file, "shot.png");
    EXPECT_EQ(blocks[10].line, 16);

    ParseManual("text\n@chapter X\n", &errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "line 2: unknown command @chapter");
}

TEST(ManualLayout, WrapsWithinTheWidth)
{
    const std::string text =
        "Ein Absatz mit vielen Wörtern, der über mehrere Zeilen laufen muss, weil er lang ist.";
    const std::vector<std::string> lines = WrapManualText(text, 600, 10, false);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(TextWidth(false, line) * 10 * 35.28 / 10000, 600) << line;
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, text);
    // A word wider than the line stands alone instead of being lost.
    EXPECT_EQ(WrapManualText("Donaudampfschifffahrtsgesellschaft", 50, 10, false).size(), 1u);
}

TEST(ManualLayout, ChaptersStartPagesAndTheContentsKnowThem)
{
    TempFolder folder;
    QImage shot(1000, 700, QImage::Format_RGB32);
    shot.fill(Qt::darkCyan);
    ASSERT_TRUE(shot.save(QString::fromStdString(folder.path() + "shot.png")));
    std::string source = "= Handbuch\n@contents Inhalt\n# Eins\nkurz\n# Zwei\n";
    for (int i = 0; i < 120; ++i)
        source += "Ein Absatz, der Platz braucht, damit das Kapitel über mehrere Seiten geht.\n\n";
    source += "## Bild\n! shot.png | Unterschrift\n# Drei\nEnde\n";
    PageDocument document;
    const ManualLayoutResult result = LayoutManual(ParseManual(source), folder.path(), "Fuss", document);
    EXPECT_TRUE(result.errors.empty());
    EXPECT_EQ(result.pages, document.PageCount());
    ASSERT_EQ(result.chapters.size(), 3u);
    // Title page, contents, then every chapter on a page of its own start.
    EXPECT_EQ(result.chapters[0].second, 3);
    EXPECT_EQ(result.chapters[1].second, 4);
    EXPECT_GT(result.chapters[2].second, 5);
    for (size_t i = 0; i < result.chapters.size(); ++i)
        EXPECT_EQ(PageOfText(document, std::to_string(i + 1) + " " + result.chapters[i].first),
                  result.chapters[i].second);
    // The contents (page 2) list the pages the chapters landed on.
    std::vector<std::string> contentNumbers;
    for (size_t i = 0; i < document.objects.size(); ++i) {
        const PageObject& o = document.objects[i];
        if (o.kind == PageObject::Text && PageOf(document, i) == 2 && (o.format & TF::Right) &&
            o.fontSize == 12)
            contentNumbers.push_back(o.text);
    }
    ASSERT_EQ(contentNumbers.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(contentNumbers[i], std::to_string(result.chapters[i].second));
    // The section heading stands on the page of its picture, and nothing runs below the
    // bottom margin.
    size_t picture = 0;
    for (size_t i = 0; i < document.objects.size(); ++i) {
        const PageObject& o = document.objects[i];
        if (o.kind == PageObject::Image)
            picture = i;
        if (o.kind != PageObject::PageBreak && o.kind != PageObject::None) {
            EXPECT_LE(o.rect.bottom, 2970 - 100) << i;
        }
    }
    ASSERT_NE(picture, 0u);
    EXPECT_EQ(PageOfText(document, "Bild"), PageOf(document, picture));
}

TEST(ManualLayout, AMissingPictureIsAnError)
{
    TempFolder folder;
    PageDocument document;
    const ManualLayoutResult result =
        LayoutManual(ParseManual("# Kapitel\n\n! nirgends.png | Bild\n"), folder.path(), "", document);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors[0].find("line 3"), std::string::npos);
}

// The shipped manuals: their sources lay out without errors into 15 to 30 pages, with
// every chapter in the contents, and the PDF writer turns them into valid files.
TEST(ManualLayout, TheShippedManuals)
{
    for (const std::string language : kManualLanguages) {
        SCOPED_TRACE(language);
        const std::string source =
            ReadFile(std::string(FLIMO_SOURCE_DIR) + "/manual/manual_" + language + ".txt");
        ASSERT_FALSE(source.empty());
        std::vector<std::string> errors;
        const std::vector<ManualBlock> blocks = ParseManual(source, &errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        // Each manual shows the interface in its own language.
        for (const ManualBlock& block : blocks)
            if (block.kind == ManualBlock::Picture)
                EXPECT_TRUE(block.file.ends_with("_" + language + ".png")) << block.file;
        PageDocument document;
        const ManualLayoutResult result =
            LayoutManual(blocks, std::string(FLIMO_SOURCE_DIR) + "/manual/pictures/", "Flimo3", document);
        EXPECT_TRUE(result.errors.empty()) << result.errors.front();
        EXPECT_GE(result.pages, 15);
        EXPECT_LE(result.pages, 30);
        EXPECT_GE(result.chapters.size(), 14u);
        TempFolder folder;
        const std::string pdf = folder.path() + "manual.pdf";
        Failure error;
        ASSERT_TRUE(WritePdfFile(document, false, pdf, &error)) << error.line;
        std::string report;
        EXPECT_TRUE(QpdfCheck(pdf, &report)) << report;
        const std::string text = PdfText(pdf);
        for (const auto& [heading, page] : result.chapters)
            EXPECT_NE(text.find(heading), std::string::npos) << heading;
    }
}

// A quoted text of a manual is what the program shows in that language (a button, tab,
// page or dialog caption of the language file), so a reader finds it on the screen. Names
// of files, folders and settings and the examples of the pictures are the same everywhere.
TEST(ManualLayout, QuotedTextsAreTheInterfaceTexts)
{
    const std::set<std::string> data = {"daten",
                                        "bilder",
                                        "backup",
                                        "tmp",
                                        "manual",
                                        "daten/flimo3.vdt",
                                        "daten/data.ini",
                                        ".bk3",
                                        "backup/AutoBackup.bk3",
                                        "GLOBAL",
                                        "UpdateAdresse",
                                        "Batman",
                                        "Titel",
                                        "Title"};
    struct Case
    {
        const char* language;
        size_t column;
        const char* open;
        const char* close;
    };
    for (const Case& c : {Case{"de", 0, "„", "“"}, Case{"nl", 1, "“", "”"}, Case{"com", 2, "“", "”"},
                          Case{"fr", 3, "«\u00a0", "\u00a0»"}}) {
        SCOPED_TRACE(c.language);
        const std::set<std::string> texts = InterfaceTexts(c.column);
        const std::string source =
            ReadFile(std::string(FLIMO_SOURCE_DIR) + "/manual/manual_" + c.language + ".txt");
        int quotes = 0;
        for (size_t at = source.find(c.open); at != std::string::npos; at = source.find(c.open, at)) {
            at += std::string(c.open).size();
            const size_t end = source.find(c.close, at);
            ASSERT_NE(end, std::string::npos);
            const std::string quoted = NoBreakToSpace(source.substr(at, end - at));
            ++quotes;
            EXPECT_TRUE(texts.count(quoted) || data.count(quoted)) << quoted;
        }
        // The quotation marks are the language's own, so the texts above were looked at.
        EXPECT_GT(quotes, 0);
    }
}
