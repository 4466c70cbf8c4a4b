/*
 * Turns the words after "pdf" into one PDF: the film list, one film's details or a cover sheet.
 * RunPdfCommand checks the words, loads the shared lists, lets the print code fill one of the two
 * shared page documents (portrait or landscape) and hands that document to Write, which creates
 * the file. The film and its cover are checked before Write is reached, so a failure up to then is
 * thrown without the output path being used.
 */
#include "tool/PdfCommand.h"

#include "catalogue/CatalogueChanges.h"
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/FilmFilter.h"
#include "catalogue/FilmTexts.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/PersonList.h"
#include "catalogue/Settings.h"
#include "output/CoverSheet.h"
#include "output/ListPrint.h"
#include "output/PdfWriter.h"
#include "platform/Messages.h"
#include "platform/TextCodec.h"
#include "store/BlockStore.h"
#include "texts/Texts.h"
#include "tool/Arguments.h"
#include "tool/ToolCommands.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <sys/stat.h>

namespace {

constexpr int kOk = 0;
constexpr int kTextAllFilms = 132;

const char* const kPdfUsage =
    "usage: flimo3-tool pdf list [--landscape] [--all-columns] OUT.pdf | details ID OUT.pdf | cover ID OUT.pdf\n"
    "  list: the film page's default list columns (every column with --all-columns), portrait\n"
    "  unless --landscape\n";

// Depends on the path that LoadLists gives the store. A folder without a store file counts as an
// empty catalogue, not as a read failure.
bool StoreExists()
{
    struct stat st;
    return stat(TheStore().GetPath().c_str(), &st) == 0;
}

Film FilmFromArgument(const std::string& text)
{
    char* end = nullptr;
    const unsigned long id = std::strtoul(text.c_str(), &end, 10);
    // The whole text must be a number: for "12x" strtoul stops at the x, so *end is not 0.
    if (text.empty() || *end != 0 || id == 0 || id > 0xFFFFFFFFul)
        throw ToolFailure{"not a film id: " + text};
    Film film;
    std::string error;
    if (StoreExists() && LoadFilm(static_cast<uint32_t>(id), film, &error))
        return film;
    // A text in error tells a film that could not be read from one that is not there. Without a
    // store file LoadFilm is not called and the text stays empty.
    if (!error.empty())
        throw ChangeFailed("the film " + text + " could not be read", error);
    throw ToolFailure{"no film with the id " + text};
}

// Every film in the film page's default list layout (or with every column), sorted by title
// as the page sorts.
void FillFilmList(PageDocument& document, bool landscape, bool allColumns)
{
    std::vector<Film> films;
    if (StoreExists()) {
        if (!ForEachFilm([&films](const Film& film) { films.push_back(film); }))
            throw ToolFailure{StoreUnreadMessage()};
    }
    // Title keys with indexes are sorted instead of the films, so each title is lowered once and
    // no Film moves.
    std::vector<std::pair<std::string, size_t>> order;
    order.reserve(films.size());
    for (size_t i = 0; i < films.size(); ++i)
        order.emplace_back(LowerUtf8(films[i].title), i);
    // Stable, so "Alien" and "ALIEN", whose keys are equal, keep the order in which ForEachFilm
    // gave them.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::vector<int> kinds =
        ShownListColumns(allColumns ? std::vector<int>(kFilmColumnCount, 1) : DefaultListFields(0));
    std::vector<PrintColumn> columns;
    const int titleColumn = TitleColumnIndex(kinds);
    // The size before the push is the index of the new column, so the flag is true for the title
    // column alone.
    for (int kind : kinds)
        columns.push_back({LoadText(FilmColumnOf(kind).headerText), FilmColumnOf(kind).defaultWidth, 0,
                           static_cast<int>(columns.size()) == titleColumn});
    std::vector<std::vector<std::string>> rows;
    rows.reserve(films.size());
    // Cells follow the order of kinds, as the columns did, so cell n belongs under column n.
    for (const auto& [key, index] : order) {
        std::vector<std::string>& cells = rows.emplace_back();
        for (int kind : kinds)
            cells.push_back(PrintableListCell(FilmFieldText(films[index], kind, TextForm::List)));
    }
    PrintList(document, LoadText(kTextAllFilms), landscape, Settings().GetPrintMargins(), columns, rows);
}

void Write(PageDocument& document, bool landscape, const std::string& path)
{
    document.fitTexts = true;
    Failure error;
    if (!WritePdfFile(document, landscape, StartPath(path), &error))
        throw ToolFailure{error.line};
}

} // namespace

const char* PdfUsage()
{
    return kPdfUsage;
}

int RunPdfCommand(const std::vector<std::string>& args, size_t from, std::ostream&)
{
    const Arguments arguments(args, from, {{"--landscape"}, {"--all-columns"}}, Arguments::Words::Collect);
    // The subcommand counts as a word, so "details 7 out.pdf" gives three words and the size
    // checks below compare with 3.
    const std::vector<std::string>& words = arguments.WordList();
    if (words.empty())
        throw ToolFailure{"pdf needs list, details or cover (try pdf --help)"};
    const std::string& what = words[0];
    // Also sets the store's path, which FillFilmList and FilmFromArgument need.
    LoadLists();
    PageDocument& portrait = ThePortraitDocument();
    PageDocument& landscape = TheLandscapeDocument();
    if (what == "list") {
        if (words.size() != 2)
            throw ToolFailure{"usage: pdf list [--landscape] [--all-columns] OUT.pdf"};
        const bool wide = arguments.Has("--landscape");
        PageDocument& document = wide ? landscape : portrait;
        document.Clear();
        FillFilmList(document, wide, arguments.Has("--all-columns"));
        Write(document, wide, words[1]);
    } else if (what == "details") {
        if (words.size() != 3)
            throw ToolFailure{"usage: pdf details ID OUT.pdf"};
        const Film film = FilmFromArgument(words[1]);
        PrintFilmDetails(film, false, portrait);
        Write(portrait, false, words[2]);
    } else if (what == "cover") {
        if (words.size() != 3)
            throw ToolFailure{"usage: pdf cover ID OUT.pdf"};
        Film film = FilmFromArgument(words[1]);
        // Asked first so that a film without a picture gets its own message, not the "could not be
        // loaded" below.
        if (CoverPicturePath(film).empty())
            throw ToolFailure{"the film " + words[1] + " has no cover picture"};
        bool changed = false;
        // No questions here: a small cover is printed as it is.
        const CoverPrintHooks hooks{[] { return static_cast<int>(IDNO); }, nullptr};
        if (PrintCover(film, landscape, portrait, hooks, changed) != CoverPrintResult::Done)
            throw ToolFailure{"the cover picture of the film " + words[1] + " could not be loaded"};
        Write(landscape, true, words[2]);
    } else {
        throw ToolFailure{"unknown pdf command " + what + " (try pdf --help)"};
    }
    return kOk;
}
