#pragma once

#include "catalogue/Film.h"
#include "output/PageDocument.h"

#include <functional>
#include <string>

// Where a cover picture lands on the front of the DVD case insert: the scale that fits it
// into 1300 x 1830 tenths of a millimetre and the offsets that centre it.
struct CoverPlacement
{
    double fx = 0, fy = 0, scale = 0;
    int width = 0, height = 0, offsetX = 0, offsetY = 0;
    // The picture is too small for a good print (narrower than 163 or lower than 229 pixels).
    bool LowQuality() const { return fx > 8 || fy > 8; }
};
CoverPlacement PlaceCover(int pictureWidth, int pictureHeight);

// What the cover print asks of its surroundings: the low-quality question (IDYES, IDNO or
// IDCANCEL) and the download of the large cover (true with the file name set in the film).
struct CoverPrintHooks
{
    std::function<int()> askLowQuality;
    std::function<bool(Film& film)> downloadBigCover;
};

enum class CoverPrintResult
{
    Done,
    NoCover,    // no cover file (text 210)
    Cancelled,  // the question was cancelled
    NoBigCover, // the large cover could not be had (text 212)
    Unreadable, // the picture could not be loaded
};

// The cover file to print: the large cover if it exists, else the cover; empty when
// neither file exists.
std::string CoverPicturePath(const Film& film);

// Builds the DVD case insert (back cover texts, spine, front picture) into the landscape
// document and clears the portrait one. changed tells that the film got a large cover
// (the caller stores it). A result other than Done or Cancelled fills message with the
// message for the user.
CoverPrintResult PrintCover(Film& film, PageDocument& landscape, PageDocument& portrait,
                            const CoverPrintHooks& hooks, bool& changed, std::string* message = nullptr);

// The details page's report of a film (heading, the detail lines, the description) laid
// out into a document.
void PrintFilmDetails(const Film& film, bool landscape, PageDocument& document);
