/*
 * Connects command numbers with their texts and pictures. kCommands is the fixed list;
 * FillCommandImages copies its rows that have a picture into the process-wide CommandImageTable,
 * which CommandImage then asks, so lookups before the filling give -1. The strips those indices
 * point into are kept apart in CommandStrips and are assigned by ApplyColourSet, so a change of
 * colour set swaps the pictures while the indices stay.
 */
#include "shell/Commands.h"

#include "texts/Texts.h"

namespace {

// Commands may share an image, as the CSV, JSON and HTML exports share 15, but a command should
// have one row only: with two, the later image would replace the earlier.
constexpr CommandEntry kCommands[] = {
    {cmd::kBack, 0},
    {cmd::kAbout, 19},
    {cmd::kExit, 43},
    {cmd::kNewFilm, 2},
    {cmd::kGallery, 13},
    {cmd::kFilmList, 1},
    {cmd::kSearch, 23},
    {cmd::kPersons, 71},
    {cmd::kStatistics, 59},
    {cmd::kOptions, 70},
    {cmd::kManual, 34},
    {cmd::kEditFilm, 3},
    {cmd::kDeleteFilm, 4},
    {cmd::kShowDetails, 10},
    {cmd::kDetailsPage, -1},
    {cmd::kFilmPage, -1},
    {cmd::kSelectFilm, -1},
    {cmd::kRefreshDetails, -1},
    {cmd::kGenreButton, -1},
    {cmd::kQuickSearch, -1},
    {cmd::kReloadOnline, 8},
    {cmd::kCoverPrint, 32},
    {cmd::kLend, 71},
    {cmd::kReturn, 22},
    {cmd::kPrint, 32},
    {cmd::kCsvExport, 15},
    {cmd::kJsonExport, 15},
    {cmd::kHtmlExport, 15},
    {cmd::kOutput, 44},
    {cmd::kViewOptions, 70},
    {cmd::kPreviewPrint, 32},
    {cmd::kPdfSave, 15},
    {cmd::kPdfMail, 25},
    {cmd::kZoom, 23},
    {cmd::kLandscape, 14},
    {cmd::kNewPerson, 72},
    {cmd::kEditPerson, 73},
    {cmd::kDeletePerson, 74},
    {cmd::kAddFavourite, 81},
    {cmd::kRemoveFavourite, 82},
    {cmd::kShowFilms, 10},
    {cmd::kPersonSearch, 77},
    {cmd::kLanguageOptions, -1},
    {cmd::kMasterData, -1},
    {cmd::kColours, -1},
    {cmd::kColourChoice, -1},
    {cmd::kYouthProtection, -1},
    {cmd::kImport, -1},
    {cmd::kBackup, -1},
    {cmd::kTransfer, -1},
    {cmd::kInternetUpdate, -1},
    {cmd::kRate0, -1},
    {cmd::kRate0 + 1, -1},
    {cmd::kRate0 + 2, -1},
    {cmd::kRate0 + 3, -1},
    {cmd::kRate0 + 4, -1},
    {cmd::kRate5, -1},
    {cmd::kPreviousFilm, -1},
    {cmd::kNextFilm, -1},
    {cmd::kViewToolbar, -1},
    {cmd::kViewStatusBar, -1},
};

bool Is16Bit(int value)
{
    // Entries store 16 bits. Unchecked, 65536 would be cut to 0, the mark of a free entry.
    return value >= 0 && value <= 0xFFFF;
}

} // namespace

std::span<const CommandEntry> CommandTable()
{
    return kCommands;
}

CommandText SplitCommandText(const std::string& text)
{
    const size_t lineFeed = text.find('\n');
    if (lineFeed == std::string::npos)
        return {text, text};
    // "Print the list\nPrint" gives the prompt "Print the list" and the toolbar text "Print";
    // further line feeds stay in the toolbar text.
    return {text.substr(0, lineFeed), text.substr(lineFeed + 1)};
}

CommandText LoadCommandText(int command)
{
    return SplitCommandText(LoadText(command));
}

void CommandImageTable::SetImage(int command, int image)
{
    if (command == 0 || !Is16Bit(command) || !Is16Bit(image))
        return;
    // The free entry is only remembered while the search runs on, so a command already present is
    // replaced and never stored twice.
    Entry* freeEntry = nullptr;
    for (Entry& entry : m_entries) {
        if (entry.command == command) {
            entry.image = static_cast<uint16_t>(image);
            return;
        }
        if (entry.command == 0 && !freeEntry)
            freeEntry = &entry;
    }
    if (freeEntry)
        *freeEntry = {static_cast<uint16_t>(command), static_cast<uint16_t>(image)};
}

int CommandImageTable::Image(int command) const
{
    // Command 0 has to be refused before the search: it would match a free entry and return image
    // 0 instead of -1.
    if (command == 0 || !Is16Bit(command))
        return -1;
    for (const Entry& entry : m_entries) {
        if (entry.command == command)
            return entry.image;
    }
    return -1;
}

int CommandImageTable::Count() const
{
    int count = 0;
    for (const Entry& entry : m_entries)
        count += entry.command != 0;
    return count;
}

void CommandImageTable::Clear()
{
    // Zeroed entries have command 0 and so count as free again.
    m_entries.fill({});
}

CommandImageTable& TheCommandImages()
{
    static CommandImageTable table;
    return table;
}

void FillCommandImages()
{
    CommandImageTable& table = TheCommandImages();
    for (const CommandEntry& entry : kCommands) {
        // Image 0 is a real picture, used by kBack, so only negative values are skipped.
        if (entry.image >= 0)
            table.SetImage(entry.command, entry.image);
    }
}

int CommandImage(int command)
{
    return TheCommandImages().Image(command);
}

CommandStripImages& CommandStrips()
{
    // Both strips start as null images, created on the first call.
    static CommandStripImages strips;
    return strips;
}
