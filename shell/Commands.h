#pragma once

#include <array>
#include <cstdint>
#include <QImage>
#include <span>
#include <string>

// Command numbers of the main window, its pages and its menus. A command's interface
// text has the same number: the status-bar prompt and, after a line feed, the toolbar text.
namespace cmd {
inline constexpr int kNewFilm = 32775;
inline constexpr int kGallery = 32776; // "Filme": film page as cover gallery
inline constexpr int kSearch = 32778;
inline constexpr int kOptions = 32780;
inline constexpr int kManual = 32782;
inline constexpr int kLanguageOptions = 32787;
inline constexpr int kFilmList = 32793; // "Listen": film page as list
inline constexpr int kGenreButton = 32795;
inline constexpr int kTransfer = 32797;
inline constexpr int kEditFilm = 32799;
inline constexpr int kDeleteFilm = 32801;
inline constexpr int kBackup = 32804;
inline constexpr int kInternetUpdate = 32806;
inline constexpr int kQuickSearch = 32811;
inline constexpr int kStatistics = 32813;
inline constexpr int kMasterData = 32815;
inline constexpr int kColours = 32817;
inline constexpr int kSelectFilm = 32819;
inline constexpr int kDetailsPage = 32822;
inline constexpr int kShowDetails = 32823;
inline constexpr int kRefreshDetails = 32825;
inline constexpr int kRate0 = 32832; // kRate0 + n: rate with n stars (0..5)
inline constexpr int kRate5 = 32837;
inline constexpr int kReloadOnline = 32839;
inline constexpr int kCoverPrint = 32841;
inline constexpr int kPreviewPrint = 32842;
inline constexpr int kPdfSave = 32844;
inline constexpr int kPdfMail = 32846;
inline constexpr int kZoom = 32848;
inline constexpr int kLandscape = 32850;
inline constexpr int kFilmPage = 32852; // film page in the mode used last
inline constexpr int kPrint = 32854;
inline constexpr int kShowFilms = 32856;
inline constexpr int kPersons = 32857;
inline constexpr int kAddFavourite = 32860;
inline constexpr int kNewPerson = 32862;
inline constexpr int kEditPerson = 32864;
inline constexpr int kDeletePerson = 32866;
inline constexpr int kRemoveFavourite = 32868;
inline constexpr int kPersonSearch = 32870;
inline constexpr int kViewOptions = 32873;
inline constexpr int kImport = 32875;
inline constexpr int kLend = 32877;
inline constexpr int kReturn = 32879;
inline constexpr int kCsvExport = 32885;
inline constexpr int kOutput = 32887; // drop-down button of the film list (menu 187)
inline constexpr int kYouthProtection = 32890;
inline constexpr int kColourChoice = 32892;
inline constexpr int kPreviousFilm = 61100; // details page: previous film of the film page
inline constexpr int kNextFilm = 61101;
inline constexpr int kJsonExport = 61800; // the whole catalogue as a JSON file
inline constexpr int kHtmlExport = 61801; // the whole catalogue as a folder of HTML pages
inline constexpr int kExit = 53256;
inline constexpr int kRefreshPage = 53260; // re-create the page after a language, option or colour change
inline constexpr int kBack = 53262;
inline constexpr int kAbout = 57664;
inline constexpr int kViewToolbar = 59392;   // show or hide the toolbar
inline constexpr int kViewStatusBar = 59393; // show or hide the status bar
} // namespace cmd

// One row of the command table: a command and its image index (-1: no image).
struct CommandEntry
{
    int command;
    int image;
};

// Every command with an interface text, in the order of the command table.
std::span<const CommandEntry> CommandTable();

// The two parts of a command's interface text.
struct CommandText
{
    std::string prompt;  // status bar and tooltip
    std::string toolbar; // toolbar button
    bool operator==(const CommandText&) const = default;
};

// Splits at the first line feed; a text without one is both prompt and toolbar text.
CommandText SplitCommandText(const std::string& text);
// The command's interface text (LoadText, so translated), split.
CommandText LoadCommandText(int command);

// Command number to image index, both 16-bit, in at most 200 entries. A free entry has
// command 0. Setting a command's image replaces its entry, else takes the first free one;
// with all entries taken the call is ignored.
class CommandImageTable
{
public:
    static constexpr int kCapacity = 200;

    void SetImage(int command, int image);
    // The image index, or -1 for command 0 and for a command without entry.
    int Image(int command) const;
    // Entries in use.
    int Count() const;
    void Clear();

private:
    struct Entry
    {
        uint16_t command = 0;
        uint16_t image = 0;
    };
    std::array<Entry, kCapacity> m_entries{};
};

// The table of the process, and its filling at start-up from the command table.
CommandImageTable& TheCommandImages();
void FillCommandImages();
// TheCommandImages().Image(command).
int CommandImage(int command);

// The command pictures, square icons side by side; the same image index addresses both.
// Set at start-up; a null strip means no pictures.
struct CommandStripImages
{
    QImage strip16; // menus and the side panel's links
    QImage strip24; // toolbars
};
CommandStripImages& CommandStrips();
