// The film page's print: the shown films in the shown order with the shown columns.
#include "catalogue/CatalogueChanges.h"
#include "catalogue/Film.h"
#include "catalogue/Settings.h"
#include "output/gui/PrintOutput.h"
#include "output/ListPrint.h"
#include "output/PageDocument.h"
#include "catalogue/FilmFilter.h"
#include "pages/FilmPage.h"
#include "platform/MarkupText.h"
#include "shell/ViewState.h"
#include "texts/Texts.h"
#include "toolkit/CardView.h"
#include "toolkit/CoverList.h"

namespace {

// The page heading as the documents' title: without its markup and the search link.
std::string PrintTitle()
{
    // The heading comes from the view state, so the print carries the same tab or search wording
    // as the page. It is still markup here.
    std::string title = FilmPageHeading(TheViewState());
    // The link and whatever follows it are cut, so a heading such as "<h1><b>X: 'abc'
    // <link>Y</link>" shrinks to "<h1><b>X: 'abc'    ".
    if (const size_t link = title.find("<link>"); link != std::string::npos)
        title.erase(link);
    // Tags are removed at the very start, in this order: "<b>" can match only once "<h1>" is gone.
    for (const char* tag : {"<h1>", "<b>"})
        if (title.rfind(tag, 0) == 0)
            title.erase(0, std::string(tag).size());
    // Takes off the blanks that stood between the text and the link.
    while (!title.empty() && title.back() == ' ')
        title.pop_back();
    // Unescaping comes last; done earlier, an escaped "<link>" in a search text would become a
    // real tag and be cut.
    return UnescapeMarkup(title);
}

} // namespace

void FilmPage::PrintFilms()
{
    std::vector<PrintColumn> columns;
    // The size of columns, read before the push, is the index of the column being added, which is
    // how the title column gets its flag. Widths are looked up by kind, not by position, and
    // raised to at least 1.
    const int titleColumn = TitleColumnIndex(m_kinds);
    for (int kind : m_kinds)
        columns.push_back({LoadText(FilmColumnOf(kind).headerText),
                           std::max(1, m_widths[static_cast<size_t>(kind)]), 0,
                           static_cast<int>(columns.size()) == titleColumn});
    std::vector<std::vector<std::string>> rows;
    if (m_listMode && m_list) {
        for (int row = 0; row < m_list->ItemCount(); ++row) {
            std::vector<std::string>& cells = rows.emplace_back();
            for (int c = 0; c < static_cast<int>(m_kinds.size()); ++c)
                cells.push_back(PrintableListCell(m_list->ItemText(row, c)));
        }
    } else if (m_grid) {
        // The gallery prints its cards' films as list rows, in the cards' order.
        Film film;
        for (int pos = 0; pos < m_grid->CardCount(); ++pos) {
            // A film that cannot be loaded gets no row, so the print may have fewer rows than the
            // grid has cards.
            if (!LoadFilm(m_grid->CardId(pos), film))
                continue;
            std::vector<std::string>& cells = rows.emplace_back();
            for (const std::string& cell : RowCells(film))
                cells.push_back(PrintableListCell(cell));
        }
    }
    const std::string title = PrintTitle();
    const PrintMargins margins = Settings().GetPrintMargins();
    // Both documents are shared and outlive the call, so they are emptied before the new list goes
    // in. Both orientations are filled before the preview opens.
    ThePortraitDocument().Clear();
    TheLandscapeDocument().Clear();
    PrintList(ThePortraitDocument(), title, false, margins, columns, rows);
    PrintList(TheLandscapeDocument(), title, true, margins, columns, rows);
    ShowPrintPreview(this, false);
}
