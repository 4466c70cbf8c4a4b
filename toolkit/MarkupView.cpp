/*
 * Shows marked-up text in a scrolling view with links, buttons and word selection. Layout walks
 * the tokens and records draw steps, word rectangles and hot areas in content coordinates. Render
 * runs it once to measure and, through Draw, once more to record; Compose then replays the steps
 * in sight into a bitmap that paintEvent copies out. Setters of the view's look clear m_rendered,
 * so their layout waits for the next paint, while scrolling merely replays recorded steps. The
 * mouse handlers add the scroll position to a point before looking it up in m_layout.
 */
#include "toolkit/MarkupView.h"

#include "platform/gui/DialogTemplate.h"
#include "platform/gui/StandardControls.h"
#include "platform/MarkupText.h"
#include "toolkit/Markup.h"
#include "toolkit/Palette.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <QClipboard>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

QColor ToColour(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

const QColor kLinkColour{0, 51, 153};
const QColor kBorderColour{224, 224, 224};
const QColor kMessageIconMask{128, 0, 128};

// One opener shared by all views of the process, empty until SetUrlOpener fills it. Being local to
// the function, it is constructed on first use, whatever the order of static initialisation.
MarkupView::UrlOpener& UrlOpenerHook()
{
    static MarkupView::UrlOpener opener;
    return opener;
}

bool StartsWith(const std::string& s, std::string_view prefix)
{
    return s.size() >= prefix.size() && std::string_view(s).substr(0, prefix.size()) == prefix;
}

// Strips blanks at both ends and leaves tabs and inner blanks alone. A string of blanks gives an
// empty one.
std::string TrimSpaces(const std::string& s)
{
    const size_t begin = s.find_first_not_of(' ');
    if (begin == std::string::npos)
        return {};
    return s.substr(begin, s.find_last_not_of(' ') - begin + 1);
}

// Layout pixels to tenths of a millimetre at 72 pixels to the inch.
int ToTenthMm(int px)
{
    // 72 pixels are one inch, hence 254; 36 pixels give 127.
    return static_cast<int>(std::lround(px * 254.0 / 72.0));
}

// Pixels of the mask colour become transparent.
QImage ApplyMask(const QImage& strip, const QColor& mask)
{
    QImage out = strip.convertToFormat(QImage::Format_ARGB32);
    if (!mask.isValid())
        return out;
    // Alpha is left out of the comparison, so a pixel of the mask colour matches whatever its
    // opacity. The caller's image is untouched, since scanLine detaches the copy before it is
    // written to.
    const QRgb key = mask.rgb() & 0xFFFFFF;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
        }
    }
    return out;
}

// Stand-in message icons for a palette without its own: information, question,
// error, warning, 32 px each, on a transparent background.
QImage DrawMessageIcons()
{
    constexpr int s = 32;
    QImage strip(4 * s, s, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor blue(36, 112, 174), red(200, 30, 30), yellow(250, 200, 40), white(255, 255, 255);

    // Information: a blue circle with an "i".
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawEllipse(QRectF(1, 1, s - 2, s - 2));
    p.setBrush(white);
    p.drawEllipse(QRectF(14, 6, 4, 4));
    p.drawRect(QRectF(14, 12, 4, 14));

    // Question: a blue circle with a white "?", like the other round icons.
    p.setBrush(blue);
    p.drawEllipse(QRectF(s + 1, 1, s - 2, s - 2));
    QFont font(DefaultFontFace());
    font.setPixelSize(22);
    font.setBold(true);
    QPainterPath question;
    question.addText(0, 0, font, QStringLiteral("?"));
    // The glyph is centred by its outline, not by its font metrics, so it sits in the middle of
    // the circle whichever face is in use. Subtracting left() and top() cancels the offset the
    // outline has from the text origin.
    const QRectF bounds = question.boundingRect();
    p.setBrush(white);
    p.drawPath(question.translated(s + (s - bounds.width()) / 2 - bounds.left(),
                                   (s - bounds.height()) / 2 - bounds.top()));

    // Error: a red circle with a white cross.
    p.setBrush(red);
    p.drawEllipse(QRectF(2 * s + 1, 1, s - 2, s - 2));
    p.setPen(QPen(white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2 * s + 10, 10), QPointF(2 * s + 22, 22));
    p.drawLine(QPointF(2 * s + 22, 10), QPointF(2 * s + 10, 22));

    // Warning: a yellow triangle with a black "!".
    p.setPen(QPen(QColor(160, 120, 0), 1));
    p.setBrush(yellow);
    const QPointF triangle[] = {{3 * s + 16, 2}, {3 * s + 31, 30}, {3 * s + 1, 30}};
    p.drawPolygon(triangle, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(3 * s + 14.5, 10, 3, 12));
    p.drawEllipse(QRectF(3 * s + 14.5, 24, 3, 3));
    // Painting has to end before the image is handed to the caller.
    p.end();
    return strip;
}

} // namespace

MarkupView::MarkupView(QWidget* parent)
    : MessageWindow<QAbstractScrollArea>(parent), m_selectionBackground(Palette().selectionBackground),
      m_selectionText(Palette().selectionText)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setSingleStep(1);
    // Qt no longer clears the viewport before painting, so paintEvent must cover all of it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
    // Move events are needed without a pressed button too, for the hand cursor over links.
    viewport()->setMouseTracking(true);
}

// --- Settings ---------------------------------------------------------------

void MarkupView::SetBaseFont(const FontDesc& font)
{
    m_font = font;
    Invalidate();
}

void MarkupView::SetColours(const QColor& background, const QColor& text)
{
    m_background = background;
    m_textColour = text;
    Invalidate();
}

void MarkupView::SetInsets(const QMargins& insets)
{
    m_insets = insets;
    Invalidate();
}

void MarkupView::SetSelectionColours(const QColor& background, const QColor& text)
{
    m_selectionBackground = background;
    m_selectionText = text;
    Invalidate();
}

// Selected words are stored as indices into the layout's word list; both they and a drag in
// progress are dropped when the mode is set.
void MarkupView::SetSelectionEnabled(bool enabled)
{
    m_selectionEnabled = enabled;
    m_selectedWords.clear();
    m_anchorSet = false;
    Invalidate();
}

void MarkupView::SetLeftBorder(bool on)
{
    m_leftBorder = on;
    Invalidate();
}

// imageSize is the width of one picture; the height used is that of the whole strip.
void MarkupView::SetImageStrip(const QImage& strip, int imageSize, const QColor& mask)
{
    m_imageStrip = strip.isNull() ? QImage() : ApplyMask(strip, mask);
    m_imageSize = imageSize;
    Invalidate();
}

void MarkupView::SetHeaderBitmap(const QImage& bitmap)
{
    m_headerBitmap = bitmap;
    Invalidate();
}

void MarkupView::LoadMessageIcons()
{
    QImage& icons = Palette().messageIcons;
    // The reference writes the drawn icons back into the palette, so they are drawn once and later
    // views find them there. The strip's height doubles as the width of one icon, which requires
    // square pictures.
    if (icons.isNull())
        icons = DrawMessageIcons();
    SetImageStrip(icons, icons.height(), kMessageIconMask);
}

// Marks the layout as stale without computing it, so several setters in a row cost one layout at
// the next paint. Render also sets the scroll position back to 0 then.
void MarkupView::Invalidate()
{
    m_rendered = false;
    viewport()->update();
}

// --- Layout -----------------------------------------------------------------

namespace {

// A word (without its trailing spaces) cut into pieces no wider than `width`, each at
// least one character: after the last "/" that still fits, otherwise after the last
// character that fits.
std::vector<QString> BreakWord(const QString& word, const QFontMetrics& metrics, int width)
{
    // Example with characters 10 wide and a width of 40: "ab/cdef" takes "ab/c", finds "d" too
    // much, goes back to the slash and yields "ab/" and "cdef".
    std::vector<QString> pieces;
    int start = 0;
    while (start < word.size()) {
        int used = 0;
        int end = start;     // end of the longest piece that fits
        int afterSlash = -1; // end of the longest piece that fits and ends with "/"
        while (end < word.size()) {
            // A surrogate pair is taken as one character, so a cut never separates its halves.
            const int length = word.at(end).isHighSurrogate() && end + 1 < word.size() ? 2 : 1;
            const int advance = metrics.horizontalAdvance(word.mid(end, length));
            // The first character is accepted even if it is too wide; otherwise the outer loop
            // would never advance.
            if (end > start && used + advance > width)
                break;
            used += advance;
            end += length;
            if (word.at(end - 1) == QLatin1Char('/'))
                afterSlash = end;
        }
        // When the rest of the word fits, it stays whole and is not cut at its last slash.
        if (end < word.size() && afterSlash > start)
            end = afterSlash;
        pieces.push_back(word.mid(start, end - start));
        start = end;
    }
    return pieces;
}

} // namespace

int MarkupView::Layout(const std::string& text, QPainter& painter, const QRect& rect, bool draw,
                         LayoutResult& out)
{
    // A view without a font takes the default one and keeps it in m_font, so measuring alone can
    // already change the member.
    if (!m_font.HasFace())
        m_font = FontDesc{DefaultFontFace().toStdString(), 90};
    FontDesc boldDesc = m_font;
    boldDesc.bold = true;
    FontDesc linkDesc = m_font;
    linkDesc.bold = false;
    linkDesc.underline = true;
    const FontDesc headingDesc{m_font.face, 120};
    const QFont baseFont = m_font.ToQFont(), boldFont = boldDesc.ToQFont(), linkFont = linkDesc.ToQFont(),
                headingFont = headingDesc.ToQFont();

    DrawSurface surface(painter);
    auto heightOf = [&](const QFont& font) {
        surface.SetFont(font);
        return surface.TextHeight();
    };

    // The result is emptied first, because Draw passes the same m_layout each time.
    out.hotAreas.clear();
    out.wordRects.clear();
    out.textObjects.clear();
    out.selectedText.clear();
    out.steps.clear();
    auto step = [&](DrawStep::Kind kind, const QRect& r) -> DrawStep& {
        DrawStep& added = out.steps.emplace_back();
        added.kind = kind;
        added.rect = r;
        return added;
    };
    auto fill = [&](const QRect& r, const QColor& colour) {
        // With draw off no steps are recorded, yet positions, hot areas and word rectangles come
        // out the same. The measuring and the recording pass therefore agree on the height.
        if (draw && !r.isEmpty())
            step(DrawStep::Fill, r).colour = colour;
    };
    auto drawText = [&](const std::string& word, const QRect& r, unsigned format, const QFont& font,
                        const QColor& colour) {
        if (!draw)
            return;
        DrawStep& added = step(DrawStep::Text, r);
        added.colour = colour;
        added.text = word;
        added.format = format;
        added.font = font;
    };
    auto drawImage = [&](const QPoint& at, const QImage& image, const QRect& source) {
        if (!draw || image.isNull() || source.isEmpty())
            return;
        DrawStep& added = step(DrawStep::Image, QRect(at, source.size()));
        added.image = image;
        added.source = source;
    };

    const int left = rect.left() + m_insets.left();
    // One past the last usable pixel. QRect::right() would be one less, so the width is added by
    // hand.
    const int right = rect.left() + rect.width() - m_insets.right();
    const int top = rect.top() + m_insets.top();
    const int h0 = heightOf(boldFont);
    const int boldF = h0 + h0 / 4;
    const int headingHeight = heightOf(headingFont);
    const int h = heightOf(baseFont);
    // A line is the text height plus a quarter: 16 gives 20.
    const int F = h + h / 4;
    out.lineHeight = F;

    QFont font = baseFont;
    QColor colour = m_textColour;
    int lineHeight = F;
    int x = left, y = top;
    // hangingTab is the indent that wrapped lines return to until the next line break. rightTab is
    // pending for a single word, and 0 means none.
    int hangingTab = 0, rightTab = 0;
    QPoint buttonStart(left, top);
    std::map<int, QImage> bitmaps; // "<bmpN>" pictures, each loaded once per layout
    // A size of 0 or less counts as no images, which also avoids dividing by it.
    const int imageCount = m_imageStrip.isNull() || m_imageSize <= 0 ? 0 : m_imageStrip.width() / m_imageSize;

    auto newLine = [&] {
        // Moves down by the height the finished line has grown to and starts the next at the
        // normal height. x goes to the plain left edge; callers that wrap a word add the hanging
        // indent themselves.
        y += lineHeight;
        lineHeight = F;
        x = left;
    };

    // Draws one word, or one piece of a broken word, at the current position.
    // A broken link keeps its whole text on each piece.
    auto placeWord = [&](const std::string& shown, int w, int wh, int linkKind, const std::string& linkText,
                         bool continued) {
        // A taller word pushes the next line down but does not move words already placed on this
        // one.
        lineHeight = std::max(lineHeight, wh);
        QRect drawRect(x, y, right - x, lineHeight);
        const QFont& wordFont = linkKind ? linkFont : font;
        QColor wordColour = linkKind ? kLinkColour : colour;

        unsigned format = DT::SINGLELINE | DT::NOPREFIX | DT::LEFT;
        // The word's number is its place in wordRects. mouseMoveEvent collects these numbers in
        // ascending order, which the binary search below depends on.
        const int index = static_cast<int>(out.wordRects.size());
        // The word ends at the tab stop. With left 10, stop 200 and a word 30 wide, x becomes 180
        // and, after the width is added at the end, 210. A word placed this way is not highlighted
        // or added to the selected text.
        if (rightTab) {
            drawRect = QRect(QPoint(x, y), QPoint(left + rightTab - 1, y + lineHeight - 1));
            format |= DT::RIGHT;
            x = left + rightTab - w;
            rightTab = 0;
        } else if (m_selectionEnabled &&
                   std::binary_search(m_selectedWords.begin(), m_selectedWords.end(), index)) {
            // The highlight goes in before the text, because steps are replayed in order and it
            // would otherwise cover the word.
            fill(QRect(x, y, std::min(right, x + w) - x, lineHeight), m_selectionBackground);
            wordColour = m_selectionText;
            // Selected words are joined by one blank, while the pieces of a broken word are joined
            // without one, so a copied link comes out whole.
            if (!out.selectedText.empty() && !continued)
                out.selectedText += ' ';
            out.selectedText += UnescapeMarkup(TrimSpaces(shown));
        }
        drawText(shown, drawRect, format, wordFont, wordColour);
        if (!shown.empty()) {
            const QRect r = drawRect;
            // Both edges are converted and then subtracted, so neighbouring rectangles meet
            // without rounding gaps. Pixels 10 to 20 become 35 to 71, a width of 36, where
            // converting the width alone would give 35.
            const int l = ToTenthMm(r.left()), t = ToTenthMm(r.top());
            out.textObjects.push_back(
                {QRect(l, t, ToTenthMm(r.left() + r.width()) - l, ToTenthMm(r.top() + r.height()) - t), shown,
                 format, wordFont.bold()});
        }
        if (linkKind && (!continued || static_cast<int>(out.hotAreas.size()) < kClickableHotAreas))
            out.hotAreas.push_back({QRect(x, y, w, wh), linkKind, linkText});
        out.wordRects.push_back(QRect(x, y, w, wh));
        x += w;
    };

    std::string_view rest(text);
    MarkupToken token;
    // The height limit is tested before each token, so very long text stops being laid out there
    // and the rest is left out.
    while (y < rect.top() + kMaxContentHeight && NextHtmlToken(rest, token)) {
        using namespace HtmlViewTag;
        switch (token.kind) {
        case Word: {
            int linkKind = HtmlViewHotArea::None;
            std::string shown = token.text;
            // Once the clickable areas are used up, further addresses are drawn as ordinary words,
            // so nothing looks like a link that cannot be clicked.
            if (static_cast<int>(out.hotAreas.size()) < kClickableHotAreas) {
                // The lengths leave the word's trailing spaces out: "www. " is no link.
                const size_t length = TrimSpaces(shown).size();
                if ((StartsWith(shown, "http://") && length >= 7) ||
                    (StartsWith(shown, "www.") && length >= 5)) {
                    linkKind = HtmlViewHotArea::Web;
                } else if (StartsWith(shown, "mailto:") && length >= 8) {
                    linkKind = HtmlViewHotArea::Mail;
                    // The hot area stores the bare address; LinkUrl puts the scheme back.
                    shown.erase(0, 7);
                }
            }
            // Measured as drawn: a link in its own font, a mail link without the "mailto:"
            // it lost, so that its area and the next word follow the text on screen.
            const QFont& drawnFont = linkKind ? linkFont : font;
            surface.SetFont(drawnFont);
            const QSize size = surface.MeasureText(shown);
            const int w = size.width(), wh = size.height();
            const int lineStart = left + hangingTab;
            // Placed whole if it fits a line, if the line has no width to break into, or if it is
            // bound for a right tab.
            if (w <= right - lineStart || right - lineStart <= 0 || rightTab) {
                // The test on x keeps a word at the start of a line from producing an empty line
                // before it. With left 10, right 210 and x at 180, a word 40 wide would end at 220
                // and wraps.
                if (x > left && x + w > right) {
                    newLine();
                    x = lineStart;
                }
                placeWord(shown, w, wh, linkKind, shown, false);
                break;
            }
            // Wider than a whole line: it starts a line and is broken over as many as it needs.
            if (x > lineStart) {
                newLine();
                x = lineStart;
            }
            // Uses the painter's device, so the pieces are measured at the same resolution as the
            // words.
            const QFontMetrics metrics(drawnFont, painter.device());
            const size_t end = shown.find_last_not_of(' ');
            // Trailing blanks are set aside so that they cannot force a break, and are added to
            // the last piece to keep the gap before the next word. For a word of blanks only, end
            // + 1 wraps round to 0 and no pieces result.
            const std::string spaces = end == std::string::npos ? std::string() : shown.substr(end + 1);
            // Broken as shown: an escaped "<" is measured as the "<" it is drawn as.
            std::vector<QString> pieces =
                BreakWord(DrawSurface::ShownText(shown.substr(0, end + 1)), metrics, right - lineStart);
            for (size_t i = 0; i < pieces.size(); ++i) {
                if (i > 0) {
                    newLine();
                    x = lineStart;
                }
                std::string piece = pieces[i].toStdString();
                if (i + 1 == pieces.size())
                    piece += spaces;
                surface.SetFont(drawnFont);
                const QSize pieceSize = surface.MeasureText(piece);
                // Each piece gets the full link text, so a click on any recorded piece opens the
                // whole address.
                placeWord(piece, pieceSize.width(), pieceSize.height(), linkKind, shown, i > 0);
            }
            break;
        }
        case NewLine:
            // The argument replaces the height of the line being ended, even if its words were
            // taller: 8 moves down 8 pixels. From there on it acts as a plain break.
            lineHeight = token.argument;
            [[fallthrough]];
        case Br:
            newLine();
            // Both tabs end with an explicit break; wrapping keeps the hanging indent.
            hangingTab = 0;
            rightTab = 0;
            break;
        case Strong:
        case Bold:
            font = boldFont;
            lineHeight = std::max(lineHeight, boldF);
            break;
        case StrongEnd:
        case BoldEnd:
            // Formats are not stacked: an end tag returns to the base font. Ending bold inside a
            // heading leaves the heading's colour but not its font.
            font = baseFont;
            break;
        case H1:
            font = headingFont;
            colour = ToColour(HtmlViewColour::Heading);
            lineHeight = std::max(lineHeight, headingHeight);
            break;
        case H1End:
            colour = m_textColour;
            font = baseFont;
            break;
        case Red:
            colour = ToColour(HtmlViewColour::Red);
            break;
        case Blue:
            colour = ToColour(HtmlViewColour::Blue);
            break;
        case Green:
            colour = ToColour(HtmlViewColour::Green);
            break;
        case RedEnd:
        case BlueEnd:
        case GreenEnd:
            colour = m_textColour;
            break;
        case Hr:
        case SmallHr: {
            // Text already on the line is finished first, so that the rule does not run through
            // it.
            if (x > left) {
                newLine();
                hangingTab = 0;
            }
            const int ruleY = token.kind == Hr ? y + F / 2 : y + 2;
            // A 1-px rule from x up to, not including, right.
            if (right > x)
                fill(QRect(x, ruleY, right - x, 1), ToColour(HtmlViewColour::Rule));
            // With a line height of 20 the large rule lies 10 pixels down and takes 20; the small
            // one lies 2 down and takes 5.
            y += token.kind == Hr ? F : 5;
            break;
        }
        case YellowLine:
            // Both corners are inclusive, so the band reaches one pixel beyond the text area on
            // all four sides. It lies behind the words that follow it and over steps recorded
            // earlier, and has the line's height at this point.
            fill(QRect(QPoint(left - 1, y - 1), QPoint(right, y + lineHeight)),
                 ToColour(HtmlViewColour::YellowLine));
            break;
        case Tab:
            // A tab never moves back: at 120 past the left edge a tab to 100 leaves x alone, but
            // wrapped lines still start at 100.
            x = std::max(x, left + token.argument);
            hangingTab = token.argument;
            break;
        case RTab:
            rightTab = token.argument;
            break;
        case Img:
            if (token.argument < 0)
                break;
            // Wraps by hand to the left edge, ignoring the hanging indent and keeping the current
            // line height.
            if (x + m_imageSize > right) {
                y += lineHeight;
                x = left;
            }
            // A number beyond the strip draws nothing but still takes its room, so the text stays
            // where it would be with the picture.
            if (token.argument < imageCount)
                drawImage(QPoint(x, y), m_imageStrip,
                          QRect(token.argument * m_imageSize, 0, m_imageSize, m_imageStrip.height()));
            x += m_imageSize + 4;
            break;
        case Bmp:
            // The picture takes no room: x, y and the line height stay as they are. Measuring can
            // therefore skip loading it.
            if (token.argument < 0 || !draw)
                break;
            {
                auto it = bitmaps.find(token.argument);
                if (it == bitmaps.end())
                    it = bitmaps.emplace(token.argument, LoadPicture(QString::number(token.argument))).first;
                drawImage(QPoint(x, y), it->second, it->second.rect());
            }
            break;
        case HBmp:
            drawImage(QPoint(x, y), m_headerBitmap, m_headerBitmap.rect());
            break;
        case Button:
            buttonStart = QPoint(x, y);
            break;
        case ButtonEnd:
            // Buttons are recorded up to kMaxHotAreas, but HotAreaAt looks no further than
            // kClickableHotAreas. The area runs from the remembered start to the current end of
            // the line.
            if (static_cast<int>(out.hotAreas.size()) < kMaxHotAreas)
                out.hotAreas.push_back({QRect(buttonStart, QPoint(x - 1, y + lineHeight - 1)),
                                        HtmlViewHotArea::Button, std::string()});
            break;
        default:
            break;
        }
    }
    // Counts the top inset and the line still open, so even empty text is one line high.
    return y + lineHeight - rect.top();
}

QImage MarkupView::NewImage(int width, int height) const
{
    // Same resolution as the screen, so that point sizes come out as in other controls.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    // Converts dots per inch to dots per metre: 96 / 0.0254 rounds to 3780.
    image.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() / 0.0254)));
    return image;
}

int MarkupView::ContentHeight()
{
    // The frame's inside, not the viewport: before the view is shown the viewport has not
    // been laid out yet.
    QRect client(QPoint(0, 0), contentsRect().size());
    // Room for the scroll bar is taken off whether or not one is showing, so the height does not
    // depend on its state.
    client.setWidth(client.width() - kScrollBarRoom);
    QImage scratch = NewImage(1, 1);
    QPainter painter(&scratch);
    // Measures into a throwaway result, leaving the layout on screen and its hot areas untouched.
    LayoutResult discard;
    return Layout(CurrentText(), painter, client, false, discard);
}

// --- Rendering and painting ---------------------------------------------------

std::string MarkupView::CurrentText() const
{
    std::string text = WindowText(this);
    // Line ends in the source text count as blanks; breaks come from the markup alone. Render and
    // ContentHeight both read the text here and so measure the same string.
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

void MarkupView::Draw(int contentHeight)
{
    const QRect client = viewport()->rect();
    const int height = std::max(contentHeight, client.height());
    // Layout paints nothing itself, so a one-pixel image is enough; it supplies the resolution for
    // the fonts.
    QImage scratch = NewImage(1, 1);
    QPainter painter(&scratch);
    Layout(m_renderedText, painter, QRect(0, 0, client.width(), height), true, m_layout);
    m_lineHeight = m_layout.lineHeight;
    Compose();
}

// The bitmap is the size of the viewport, not of the content, so long text costs no more memory.
// Needs the steps of a finished Draw.
void MarkupView::Compose()
{
    const QRect client = viewport()->rect();
    m_bitmap = NewImage(client.width(), client.height());
    m_bitmap.fill(m_background);
    const QRect visible(0, m_scrollPosition, client.width(), client.height());
    QPainter painter(&m_bitmap);
    // Steps are in content coordinates; the shift brings the part at m_scrollPosition to the top.
    painter.translate(0, -m_scrollPosition);
    DrawSurface surface(painter);
    for (const DrawStep& step : m_layout.steps) {
        if (!step.rect.intersects(visible))
            continue;
        switch (step.kind) {
        case DrawStep::Fill:
            surface.FillRect(step.rect, step.colour);
            break;
        case DrawStep::Text:
            surface.SetFont(step.font);
            surface.DrawText(step.text, step.rect, step.format, step.colour);
            break;
        case DrawStep::Image:
            painter.drawImage(step.rect.topLeft(), step.image, step.source);
            break;
        }
    }
    // The border belongs to the viewport and must not scroll, so the shift is undone first.
    painter.resetTransform();
    if (m_leftBorder)
        painter.fillRect(QRect(0, 0, 1, client.height()), kBorderColour);
}

// Cheap to call on each paint: it returns at once while the flag is set and the text is the one
// last laid out. Comparing the text catches changes that did not go through a setter.
void MarkupView::Render()
{
    const std::string text = CurrentText();
    if (m_rendered && text == m_renderedText)
        return;
    m_renderedText = text;
    m_scrollPosition = 0;
    const QRect client = viewport()->rect();
    int contentHeight = 0;
    {
        QImage scratch = NewImage(1, 1);
        QPainter painter(&scratch);
        LayoutResult measured;
        contentHeight = Layout(text, painter, client, false, measured);
    }
    // UpdateScrollBar and later calls of Redraw read the height from here.
    m_contentRect = QRect(client.left(), client.top(), client.width(), contentHeight);
    Draw(contentHeight);
    // Set before the scroll bar is touched, since the bar can call scrollContentsBy, which
    // recomposes only a rendered view.
    m_rendered = true;
    // Showing or hiding the scroll bar follows from the event loop; the narrower or wider
    // client area then asks for another rendering.
    UpdateScrollBar();
}

// For changes of selection: the highlight and the selected text are products of Layout, so the
// steps are recorded anew, but the known height and scroll position are kept.
void MarkupView::Redraw()
{
    if (!m_rendered) {
        Render();
    } else {
        Draw(m_contentRect.height());
    }
    viewport()->update();
}

void MarkupView::UpdateScrollBar()
{
    // Content 500 high in a viewport of 300 can scroll by 200. The limit is stored before the bar
    // changes, because scrollContentsBy clamps against it.
    m_scrollMaximum = std::max(0, m_contentRect.height() - viewport()->height());
    m_scrollPosition = std::clamp(m_scrollPosition, 0, m_scrollMaximum);
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, m_scrollMaximum);
    bar->setSingleStep(1);
    bar->setPageStep(std::max(1, m_lineHeight));
    bar->setValue(m_scrollPosition);
}

void MarkupView::paintEvent(QPaintEvent*)
{
    Render();
    QPainter painter(viewport());
    const QRect client = viewport()->rect();
    painter.fillRect(client, m_background);
    painter.drawImage(QPoint(0, 0), m_bitmap);
}

void MarkupView::resizeEvent(QResizeEvent* e)
{
    // Line breaks depend on the width, so the next paint lays the text out again.
    m_rendered = false;
    MessageWindow<QAbstractScrollArea>::resizeEvent(e);
}

bool MarkupView::event(QEvent* e)
{
    // The window text lives in a property (or the title of a top-level view).
    if (e->type() == QEvent::DynamicPropertyChange || e->type() == QEvent::WindowTitleChange)
        viewport()->update();
    // The repaint is only a prompt: Render compares the text, so a change to an unrelated property
    // does not cause a new layout.
    return MessageWindow<QAbstractScrollArea>::event(e);
}

// Takes the position from the bar and ignores the passed distances. The viewport's pixels are not
// shifted; the bitmap is composed again from the recorded steps, without a layout.
void MarkupView::scrollContentsBy(int, int)
{
    const int position = std::clamp(verticalScrollBar()->value(), 0, m_scrollMaximum);
    if (position == m_scrollPosition)
        return;
    m_scrollPosition = position;
    if (m_rendered)
        Compose();
    viewport()->update();
}

void MarkupView::wheelEvent(QWheelEvent* e)
{
    // Three lines per notch; the bar's own line step is a single pixel.
    const int notches = e->angleDelta().y();
    QScrollBar* bar = verticalScrollBar();
    // Multiplying before dividing keeps small steps of fine wheels: with lines of 20, a full notch
    // of 120 moves 60 pixels and a delta of 15 still moves 7. setValue limits the result to the
    // bar's range.
    bar->setValue(bar->value() - notches * 3 * std::max(1, m_lineHeight) / 120);
    e->accept();
}

// --- Mouse --------------------------------------------------------------------

int MarkupView::HotAreaAt(const QPoint& p) const
{
    // Expects p in content coordinates. Where areas overlap, the one recorded first wins.
    const auto& areas = m_layout.hotAreas;
    const int n = std::min<int>(static_cast<int>(areas.size()), kClickableHotAreas);
    for (int i = 0; i < n; ++i) {
        if (areas[i].kind != HtmlViewHotArea::None && areas[i].rect.contains(p))
            return i;
    }
    return -1;
}

std::optional<QUrl> MarkupView::LinkUrl(int kind, const std::string& text)
{
    const std::string trimmed = TrimSpaces(text);
    if (trimmed.empty())
        return std::nullopt;
    // Read as unsigned, so the bytes of non-ASCII UTF-8 text are not negative and do not fall
    // below 0x20.
    for (unsigned char c : trimmed) {
        if (c < 0x20 || c == 0x7F || c == ' ')
            return std::nullopt;
    }
    if (kind == HtmlViewHotArea::Web) {
        const std::string address = StartsWith(trimmed, "www.") ? "https://" + trimmed : trimmed;
        QUrl url(QString::fromStdString(address));
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty())
            return std::nullopt;
        return url;
    }
    if (kind == HtmlViewHotArea::Mail) {
        // The whole text is the recipient: "?" and "&" are encoded, so the text can never
        // add a subject, a body or an attachment.
        QUrl url;
        url.setScheme(QStringLiteral("mailto"));
        url.setPath(QString::fromStdString(trimmed), QUrl::DecodedMode);
        if (!url.isValid() || url.hasQuery() || url.hasFragment())
            return std::nullopt;
        return url;
    }
    return std::nullopt;
}

// Applies to all views at once. An empty function brings back the desktop's own handler.
void MarkupView::SetUrlOpener(UrlOpener opener)
{
    UrlOpenerHook() = std::move(opener);
}

void MarkupView::OpenLink(const HtmlViewHotArea& area)
{
    const std::optional<QUrl> url = LinkUrl(area.kind, area.text);
    if (!url)
        return;
    if (UrlOpenerHook())
        UrlOpenerHook()(*url);
    else
        QDesktopServices::openUrl(*url);
}

void MarkupView::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint() + QPoint(0, m_scrollPosition);
    if (e->button() == Qt::LeftButton) {
        const int hit = HotAreaAt(p);
        if (hit >= 0) {
            // Copied, because the click may set off a new layout, which empties the list the area
            // comes from.
            const HtmlViewHotArea area = m_layout.hotAreas[hit];
            if (area.kind == HtmlViewHotArea::Button) {
                // Stored before the parent is notified, so that it can be read during the
                // notification. The number counts all hot areas, links included, not just buttons.
                m_clickedButton = hit;
                NotifyParent(this);
            } else {
                OpenLink(area);
            }
            e->accept();
            return;
        }
        if (m_selectionEnabled) {
            m_anchor = p;
            m_anchorSet = true;
            // A press without a drag therefore clears the selection.
            if (!m_selectedWords.empty()) {
                m_selectedWords.clear();
                Redraw();
            }
            e->accept();
            return;
        }
    } else if (e->button() == Qt::RightButton && m_selectionEnabled) {
        QMenu menu(this);
        QAction* copy = menu.addAction(QStringLiteral("Text kopieren"));
        // exec returns null when the menu is dismissed, which never equals copy. The command goes
        // through the view's own message handler, the same path a message from elsewhere takes.
        if (menu.exec(e->globalPosition().toPoint()) == copy)
            SendMessage(this, WM_COMMAND, MakeWParam(kCmdCopyText, 0), 0);
        e->accept();
        return;
    }
    MessageWindow<QAbstractScrollArea>::mousePressEvent(e);
}

void MarkupView::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint() + QPoint(0, m_scrollPosition);
    if ((e->buttons() & Qt::LeftButton) && m_selectionEnabled && m_anchorSet) {
        // Both corners count, so a drag along one line still spans a rectangle.
        const QRect spanInclusive(QPoint(std::min(m_anchor.x(), p.x()), std::min(m_anchor.y(), p.y())),
                                  QPoint(std::max(m_anchor.x(), p.x()), std::max(m_anchor.y(), p.y())));
        // Words are chosen by touching the rectangle, not by reading order: a drag straight down a
        // column takes that column's words. A level drag from x 10 to 60 makes a rectangle 51 by
        // 1, which is enough to hit them.
        std::vector<int> selected;
        const auto& words = m_layout.wordRects;
        for (int i = 0; i < static_cast<int>(words.size()); ++i) {
            if (words[i].intersects(spanInclusive))
                selected.push_back(i);
        }
        // Most moves touch the same words, and comparing first saves a full layout for those.
        if (selected != m_selectedWords) {
            m_selectedWords = std::move(selected);
            Redraw();
        }
        e->accept();
        return;
    }
    viewport()->setCursor(HotAreaAt(p) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    MessageWindow<QAbstractScrollArea>::mouseMoveEvent(e);
}

void MarkupView::mouseReleaseEvent(QMouseEvent* e)
{
    // Ends the drag but keeps the selected words, so they can still be copied.
    if (e->button() == Qt::LeftButton)
        m_anchorSet = false;
    MessageWindow<QAbstractScrollArea>::mouseReleaseEvent(e);
}

void MarkupView::CopySelectedText()
{
    // The text was gathered by the last layout that recorded steps. With nothing selected the
    // clipboard receives an empty text.
    QGuiApplication::clipboard()->setText(QString::fromStdString(m_layout.selectedText));
}

bool MarkupView::OnMessage(unsigned message, WPARAM wParam, LPARAM, LRESULT& result)
{
    // The low word carries the command number. Other messages return false with result left as it
    // was.
    if (message == WM_COMMAND && LoWord(wParam) == kCmdCopyText) {
        CopySelectedText();
        result = 0;
        return true;
    }
    return false;
}
