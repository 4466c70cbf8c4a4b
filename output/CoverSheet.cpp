/*
 * Lays out two printouts of a film: the landscape insert for a DVD case and the details report.
 * PrintCover settles the picture first, possibly replacing it by a downloaded one, and clears the
 * documents only then, so a failed or cancelled run leaves them as they were. It then places the
 * front picture, stacks the back texts downwards from a running y, sets the actors at the foot and
 * turns the title along the spine. PrintFilmDetails escapes the film's texts, collects rows in a
 * ReportModel and lets that print them.
 */
#include "output/CoverSheet.h"

#include "catalogue/FilmTexts.h"
#include "catalogue/Folders.h"
#include "catalogue/Settings.h"
#include "output/Report.h"
#include "platform/MarkupText.h"
#include "platform/Messages.h"
#include "texts/Texts.h"

#include <algorithm>
#include <QFileInfo>

namespace {

// The insert on a landscape A4 page, in tenths of a millimetre.
constexpr PageRect kFrontFrame{1550, 135, 2850, 1965};
constexpr PageRect kBackFrame{110, 135, 1410, 1965};
// Lies 100 inside the back frame on all four sides.
constexpr PageRect kBackText{210, 235, 1310, 1865};
// Width and height of the front frame: 2850 - 1550 = 1300 and 1965 - 135 = 1830. They must change
// together with it.
constexpr int kPictureWidth = 1300;
constexpr int kPictureHeight = 1830;
// The spine fills the gap between the frames: it starts at the back frame's right edge, and 1410 +
// 140 = 1550 is the front frame's left edge.
constexpr int kSpineLeft = 1410;
constexpr int kSpineWidth = 140;
// A y position on the page, not a length of text. It keeps the space down to 1865 free for the
// actors.
constexpr int kDescriptionLimit = 1500;
constexpr Colour kFrameColour = 0x646464;

constexpr int kTextNoCover = 210;
constexpr int kTextNoBigCover = 212;

bool FileExists(const std::string& path)
{
    return !path.empty() && QFileInfo(QString::fromStdString(path)).isFile();
}

// Block height of wrapped lines, as MeasureTextBlock counts it.
int BlockHeight(int lines, int size)
{
    // A point is 3.5278 tenths of a millimetre and a line is 1.2 times the font size. Cutting to
    // whole units happens once for the block: at 12 points one line gives 50, but ten give 508.
    return static_cast<int>(lines * (1.2 * size * 3.5278));
}

std::string Join(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& line : lines)
        s += (s.empty() ? "" : "\n") + line;
    return s;
}

// Wrapped lines cut to a count, the last one marked as continued.
void CutLines(std::vector<std::string>& lines, int count)
{
    if (static_cast<int>(lines.size()) <= count)
        return;
    // A negative count is treated as 0, which leaves no line to mark.
    lines.resize(static_cast<size_t>(std::max(0, count)));
    if (!lines.empty())
        lines.back() += " \u2026";
}

std::string Labelled(int label, const std::string& value)
{
    return LoadText(label) + ": " + value;
}

} // namespace

CoverPlacement PlaceCover(int pictureWidth, int pictureHeight)
{
    CoverPlacement p;
    // Without this the divisions below would be by zero. The all-zero result does not count as low
    // quality.
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return p;
    // fx and fy are page units per pixel, and the smaller one fits both directions. A picture of
    // 650 x 610 gives 2 and 3, so scale 2, size 1300 x 1220 and offsets 0 and 305.
    p.fx = static_cast<double>(kPictureWidth) / pictureWidth;
    p.fy = static_cast<double>(kPictureHeight) / pictureHeight;
    p.scale = std::min(p.fx, p.fy);
    p.width = static_cast<int>(p.scale * pictureWidth);
    p.height = static_cast<int>(p.scale * pictureHeight);
    p.offsetX = std::max(0, (kPictureWidth - p.width) / 2);
    p.offsetY = std::max(0, (kPictureHeight - p.height) / 2);
    return p;
}

std::string CoverPicturePath(const Film& film)
{
    const std::string big = film.bigCoverFile.empty() ? std::string() : CoverPath(film.bigCoverFile);
    if (FileExists(big))
        return big;
    const std::string cover = film.coverFile.empty() ? std::string() : CoverPath(film.coverFile);
    return FileExists(cover) ? cover : std::string();
}

CoverPrintResult PrintCover(Film& film, PageDocument& landscape, PageDocument& portrait,
                            const CoverPrintHooks& hooks, bool& changed, std::string* message)
{
    // Reset before the first return, so that every early exit reports an unchanged film.
    changed = false;
    const auto fail = [message](CoverPrintResult result, const std::string& text) {
        if (message)
            *message = text;
        return result;
    };
    std::string path = CoverPicturePath(film);
    if (path.empty())
        return fail(CoverPrintResult::NoCover, LoadText(kTextNoCover));
    QImage picture = LoadPicture(path);
    if (picture.isNull())
        return fail(CoverPrintResult::Unreadable, PictureErrorText(path));
    CoverPlacement place = PlaceCover(picture.width(), picture.height());
    if (place.LowQuality()) {
        // Without the hook the answer is No, and the small picture is printed as it is.
        const int answer = hooks.askLowQuality ? hooks.askLowQuality() : static_cast<int>(IDNO);
        if (answer == IDCANCEL)
            return CoverPrintResult::Cancelled;
        if (answer == IDYES) {
            // The order matters: the download is tried only for a film with an online id and only
            // if a hook is set. All three failures give the same result.
            if (film.onlineId == 0 || !hooks.downloadBigCover || !hooks.downloadBigCover(film))
                return fail(CoverPrintResult::NoBigCover, LoadText(kTextNoBigCover));
            path = CoverPath(film.bigCoverFile);
            picture = LoadPicture(path);
            if (picture.isNull())
                return fail(CoverPrintResult::Unreadable, PictureErrorText(path));
            changed = true;
            // The new picture has its own size, so the old placement no longer fits. The quality
            // question is not asked a second time.
            place = PlaceCover(picture.width(), picture.height());
        }
    }

    portrait.Clear();
    landscape.Clear();
    landscape.originX = landscape.originY = 0;
    landscape.SetPageSize(true);
    landscape.lineColour = kFrameColour;
    landscape.AddFrame(kFrontFrame);
    const int image = landscape.AddImageFile(path);
    // For the 650 x 610 picture this gives left 1550 and top 135 + 305 = 440.
    const int left = kFrontFrame.left + place.offsetX, top = kFrontFrame.top + place.offsetY;
    landscape.PlaceImage(image, {left, top, left + place.width, top + place.height});
    landscape.AddFrame(kBackFrame);

    // Back cover: title, year, the data lines, the description and the actors at the foot.
    const int width = kBackText.Width();
    int y = kBackText.top;
    // Measures the text, draws it at y and moves y below it, so the order of the calls is the
    // order on the page.
    const auto add = [&](const std::string& text, int size, bool bold, int format) {
        PageRect rect{kBackText.left, y, kBackText.right, y};
        const int height = MeasureTextBlock(text, rect, size, bold);
        landscape.AddText({kBackText.left, y, kBackText.right, y + height}, text, format | TF::NoPrefix, size,
                          bold);
        y += height;
    };
    add(film.title, 16, true, TF::SingleLine);
    add(Labelled(187, std::to_string(film.year)), 12, false, TF::SingleLine);
    std::vector<std::string> lines;
    for (const auto& [label, value] :
         {std::pair{179, FilmFieldText(film, FilmColumn::Director, TextForm::List)},
          std::pair{189, FilmFieldText(film, FilmColumn::RunningTime, TextForm::List)},
          std::pair{214, FilmFieldText(film, FilmColumn::AgeRating, TextForm::List)},
          std::pair{198, FilmFieldText(film, FilmColumn::Genre, TextForm::Card)},
          std::pair{190, FilmFieldText(film, FilmColumn::Languages, TextForm::Card)}}) {
        // The field texts are the list's, escaped for markup; the sheet prints them plain.
        WrapText(Labelled(label, UnescapeMarkup(value)), lines, width, 12);
        add(Join(lines), 12, false, 0);
    }
    y += 2 * FontMetrics(12).lineHeight;

    // The description in the largest size from 11 to 6 points that ends above the limit;
    // at 6 points what does not fit is cut.
    int size = 6;
    // Each size needs its own wrapping, because smaller letters give fewer lines. With y at 900
    // there are 1500 - 30 - 900 = 570 units left, enough for 12 lines at 11 points (558) or 13 at
    // 10 points (550). If no size fits, size stays 6.
    for (int s = 11; s >= 6; --s) {
        WrapText(film.description, lines, width, s);
        if (y + BlockHeight(static_cast<int>(lines.size()), s) + 30 <= kDescriptionLimit) {
            size = s;
            break;
        }
    }
    WrapText(film.description, lines, width, size);
    // The height of one line at the chosen size, which can be more than 6 points. Being cut to
    // whole units, it never makes the count below too small for a text that fitted: at 10 points
    // 570 / 42 = 13.
    const int lineHeight6 = BlockHeight(1, size);
    // The outer max keeps one line even when y is already past the limit and the quotient is
    // negative.
    CutLines(lines, std::max(1, (kDescriptionLimit - 30 - y) / std::max(1, lineHeight6)));
    const int descriptionHeight = BlockHeight(static_cast<int>(lines.size()), size);
    if (!film.description.empty())
        landscape.AddText({kBackText.left, y, kBackText.right, y + descriptionHeight}, Join(lines),
                          TF::NoPrefix, size, false);
    const int descriptionEnd = y + (film.description.empty() ? 0 : descriptionHeight);

    WrapText(Labelled(197, FilmActors(film)), lines, width, 8);
    const int actorLine = BlockHeight(1, 8);
    // At 8 points a line is 33 high and half of it, 16, stays free at the foot. A description
    // ending at 1450 leaves (1865 - 16 - 1450) / 33 = 12 lines.
    CutLines(lines, std::max(1, (kBackText.bottom - actorLine / 2 - descriptionEnd) / actorLine));
    // Few actors sit at the foot: three lines start at 1865 - 16 - 99 = 1750. The max keeps a long
    // list from starting above the end of the description.
    const int actorsTop = std::max(descriptionEnd, kBackText.bottom - actorLine / 2 -
                                                       static_cast<int>(lines.size()) * actorLine);
    landscape.AddText({kBackText.left, actorsTop, kBackText.right, kBackText.bottom}, Join(lines),
                      TF::NoPrefix, 8, false);

    // Spine: the title reading upwards.
    PageRect measure{0, 0, 0, 0};
    const int titleHeight = MeasureTextBlock(film.title, measure, 16, true);
    // The rectangle runs from the lower edge to the upper one because the text is turned by 90
    // degrees. Three quarters of the title height are centred across the spine: a height of 68
    // gives 51, so left is 1410 + 44 = 1454.
    landscape.AddText({kSpineLeft + (kSpineWidth - 3 * titleHeight / 4) / 2, kBackText.bottom,
                       kSpineLeft + kSpineWidth, kBackText.top},
                      film.title, TF::SingleLine | TF::NoPrefix, 16, true, 90);
    return CoverPrintResult::Done;
}

void PrintFilmDetails(const Film& film, bool landscape, PageDocument& document)
{
    const PrintMargins margins = Settings().GetPrintMargins();
    document.Clear();
    document.SetPageSize(landscape);
    const int unit = ReportModel::PrintMetrics(100).unit;
    // Margins are multiplied by 10 to match the document's units. A width of 2100, margins of 20
    // on each side and a unit of 20 give 1700 / 20 - 2 = 83 characters.
    const int chars = std::max(30, (document.width - (margins.left + margins.right) * 10) / unit - 2);

    // The film's own texts are escaped; the lines' markup is the summary texts' own.
    Film shown = film;
    // Only the copy is escaped, so the caller's film keeps its texts.
    shown.title = ReportEscape(film.title);
    shown.number = ReportEscape(film.number);
    shown.lentTo = ReportEscape(film.lentTo);
    ReportModel report;
    // The three widths add up to chars, and the minimum of 30 above keeps the middle one at 10 or
    // more.
    report.fixedWidths = {15, chars - 20, 5};
    report.AddRow("<h1><b>" + shown.title, 0);
    report.AddRow("", 0);
    for (const DetailsLine& line : FilmDetailsLines(shown))
        report.AppendText(line.text, chars, chars);
    std::string description = film.description;
    std::replace(description.begin(), description.end(), '\t', ' ');
    std::string escaped;
    // Replaces each "<" so that none from the description is taken for markup. Going byte by byte
    // is sound in UTF-8, where "<" does not occur inside a longer character.
    for (char c : description)
        escaped += c == '<' ? std::string("\xEE\x80\xBC") : std::string(1, c);
    report.AppendText("\n" + escaped, chars, chars);
    report.PrintReport(landscape, margins.left, margins.top, margins.right, margins.bottom, document);
}
