/*
 * Draws a word-wrapped markup text with clickable links, and an optional symbol, as a Qt widget.
 * Layout is the one routine that walks the tokens: it measures or draws depending on its mode and
 * records the link areas as it goes. paintEvent measures first to place the text, then lays it out
 * again in Draw mode, and the areas from that last pass are what the mouse handlers and the focus
 * mark use. Keyboard focus steps through the links by index, bounded by a link count taken from
 * the text itself, so it works before the first paint. Mouse and keyboard both set the clicked
 * link before notifying the parent.
 */
#include "toolkit/MarkupLabel.h"

#include "platform/gui/DialogTemplate.h"
#include "platform/gui/StandardControls.h"
#include "toolkit/Markup.h"
#include "toolkit/Palette.h"
#include "toolkit/ParentBackground.h"

#include "toolkit/ControlKeys.h"
#include "toolkit/ControlParts.h"

#include <algorithm>
#include <optional>
#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>

namespace {

const QColor kBulletFrame{160, 160, 160};
const QRgb kMaskColour = qRgb(128, 0, 128);

QColor ToColour(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

const QColor kRed = ToColour(HtmlTextColour::Red);

// Index into the palette's colour table of each bullet tag.
int BulletColourIndex(int kind)
{
    switch (kind) {
    case HtmlTextTag::IBlue: return 1;
    case HtmlTextTag::IGreen: return 2;
    case HtmlTextTag::IYellow: return 3;
    case HtmlTextTag::IRed: return 4;
    default: return 0; // "<iwhite>"
    }
}

// Right and bottom are exclusive, so a point on the border between two adjacent areas belongs to
// one of them and not to both.
bool Contains(int left, int top, int right, int bottom, const QPoint& p)
{
    return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
}

} // namespace

void LinkStart::Open(int x, int top, int bottom)
{
    m_at = QPoint(x, top);
    m_firstBottom = bottom;
    m_open = true;
    m_hasWord = false;
}

void LinkStart::WordAt(int x, int top, int bottom)
{
    if (m_open && !m_hasWord) {
        m_at = QPoint(x, top);
        m_firstBottom = bottom;
        m_hasWord = true;
    }
}

// The link counts as wrapped when it ends on another line than it starts on, judged by the line
// tops. A link without words keeps its tag's position and, closed there, gives an area of zero
// width that no point can hit.
LinkArea LinkStart::Close(int x, int top, int bottom)
{
    m_open = false;
    if (top == m_at.y())
        return LinkArea{m_at.x(), m_at.y(), x, bottom};
    return LinkArea{m_at.x(), m_at.y(), x, bottom, true, m_firstBottom, top};
}

int HitTestLinks(const std::vector<LinkArea>& areas, const QPoint& p, int clientWidth)
{
    for (size_t i = 0; i < areas.size(); ++i) {
        const LinkArea& a = areas[i];
        // A wrapped link is tested as three bands. With width 200, a start at (150, 0),
        // firstBottom 20, lastTop 40 and an end at (60, 60), the point (10, 30) hits the middle
        // band while (100, 50) misses, being right of the end. For a link over two lines
        // firstBottom equals lastTop and the middle band is empty.
        const bool hit = a.wrapped ? Contains(a.left, a.top, clientWidth, a.firstBottom, p) ||
                                         Contains(0, a.firstBottom, clientWidth, a.lastTop, p) ||
                                         Contains(0, a.lastTop, a.right, a.bottom, p)
                                   : Contains(a.left, a.top, a.right, a.bottom, p);
        if (hit)
            return static_cast<int>(i);
    }
    return -1;
}

// Without links there is no current one. For reasons other than Tab and Shift+Tab a current index
// that is still in range is kept, and anything else falls back to the first link.
void LinkFocus::Enter(Qt::FocusReason reason, int count)
{
    if (count <= 0)
        m_current = -1;
    else if (reason == Qt::BacktabFocusReason)
        m_current = count - 1;
    else if (reason == Qt::TabFocusReason || m_current < 0 || m_current >= count)
        m_current = 0;
}

// A failed step leaves the current link unchanged. With 3 links, stepping forward from 2 or back
// from 0 returns false, as does any step while no link is current.
bool LinkFocus::Step(bool forward, int count)
{
    const int next = m_current + (forward ? 1 : -1);
    if (m_current < 0 || next < 0 || next >= count)
        return false;
    m_current = next;
    return true;
}

void DrawLinkFocus(QPainter& painter, const LinkArea& a, int clientWidth, const QColor& colour)
{
    // Two pixels around the words, so that the mark does not touch their underline.
    if (!a.wrapped) {
        // QRect built from two points includes both corners, whereas right and bottom of the area
        // are exclusive; adding 1 therefore reaches two pixels beyond the last one of the words.
        DrawFocusRect(painter, QRect(QPoint(a.left - 2, a.top), QPoint(a.right + 1, a.bottom + 1)), colour);
        return;
    }
    // A wrapped link is marked on its first and last lines; lines between them get no frame.
    DrawFocusRect(painter, QRect(QPoint(a.left - 2, a.top), QPoint(clientWidth - 1, a.firstBottom)), colour);
    DrawFocusRect(painter, QRect(QPoint(0, a.lastTop), QPoint(a.right + 1, a.bottom + 1)), colour);
}

QImage IconFromStrip(const QImage& strip, int index, int size)
{
    // The whole icon must fit in the strip's width: at size 32 a strip 100 px wide yields indexes
    // 0 to 2, since index 3 would end at 128. The height may be smaller than size, and the icon is
    // then cut to it.
    if (strip.isNull() || index < 0 || size <= 0 || (index + 1) * size > strip.width())
        return {};
    // The conversion gives every pixel a 32-bit value with alpha, which both the QRgb access below
    // and the transparent result depend on.
    QImage icon = strip.copy(index * size, 0, size, std::min(size, strip.height()))
                      .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < icon.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(icon.scanLine(y));
        for (int x = 0; x < icon.width(); ++x) {
            // Alpha is left out of the comparison, so a mask pixel matches whatever its opacity.
            if ((line[x] & 0xFFFFFF) == (kMaskColour & 0xFFFFFF))
                line[x] = 0;
        }
    }
    return icon;
}

namespace {
// Same resolution as the widget, so measured and drawn text agree.
QImage ImageLike(const QWidget* like)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    if (like) {
        // Qt stores image resolution in dots per metre, and an inch is 0.0254 m: 96 dpi becomes
        // 3780.
        image.setDotsPerMeterX(qRound(like->logicalDpiX() / 0.0254));
        image.setDotsPerMeterY(qRound(like->logicalDpiY() / 0.0254));
    }
    return image;
}
} // namespace

// The members are built in their declared order, image, painter, surface, because each one refers
// to the one before. Destruction runs the other way, so the painter ends before its image goes.
MeasuringSurface::MeasuringSurface(const QWidget* like)
    : m_image(ImageLike(like)), m_painter(&m_image), m_surface(m_painter)
{
}

MarkupLabel::MarkupLabel(QWidget* parent)
    : MessageWindow<QWidget>(parent), blueColour(Palette().blueColour), linkColour(Palette().linkColour),
      ruleColour(Palette().ruleColour)
{
    // Without tracking, Qt reports moves only while a button is down, and the pointer would not
    // change over a link.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

// Recounts the links and keeps the focused index in range. If a text with 3 links is replaced by
// one with 2 while link 2 is current, link 1 becomes current; with no links left it becomes -1 and
// the control stops taking focus.
void MarkupLabel::TextChanged()
{
    m_linkCount = static_cast<int>(PlainMarkupText(WindowText(this)).links.size());
    setFocusPolicy(m_linkCount > 0 ? Qt::StrongFocus : Qt::NoFocus);
    if (m_focus.Current() >= m_linkCount)
        m_focus.Set(m_linkCount - 1);
}

bool MarkupLabel::event(QEvent* e)
{
    // The recount runs for a change of any dynamic property, whichever it is. It depends on
    // nothing but the current text, so repeating it gives the same result.
    if (e->type() == QEvent::DynamicPropertyChange)
        TextChanged();
    return MessageWindow<QWidget>::event(e);
}

void MarkupLabel::FollowLink(int index)
{
    if (index < 0 || index >= m_linkCount || !isEnabled())
        return;
    // Must be set before the notification, so that the parent can ask ClickedLink which link was
    // followed.
    m_clickedLink = index;
    NotifyParent(this);
}

void MarkupLabel::keyPressEvent(QKeyEvent* event)
{
    if (ControlKeyOf(event) == ControlKey::Follow && m_focus.Current() >= 0) {
        FollowLink(m_focus.Current());
        return;
    }
    MessageWindow<QWidget>::keyPressEvent(event);
}

void MarkupLabel::focusInEvent(QFocusEvent* event)
{
    m_focus.Enter(event->reason(), m_linkCount);
    update();
    MessageWindow<QWidget>::focusInEvent(event);
}

void MarkupLabel::focusOutEvent(QFocusEvent* event)
{
    update();
    MessageWindow<QWidget>::focusOutEvent(event);
}

bool MarkupLabel::focusNextPrevChild(bool next)
{
    // Returning true tells Qt that the Tab was used up here. When the step fails, the base class
    // moves the focus to another widget.
    if (hasFocus() && m_focus.Step(next, m_linkCount)) {
        update();
        AnnounceFocus(this, m_focus.Current());
        return true;
    }
    return MessageWindow<QWidget>::focusNextPrevChild(next);
}

void MarkupLabel::SetSymbol(int number)
{
    m_symbol = number;
    update();
}

void MarkupLabel::SetSymbolStrip(const QImage& strip)
{
    m_symbolStrip = strip;
    // The icons cut from the old strip are dropped and the flag reset, so the next paint cuts new
    // ones.
    m_symbols.clear();
    m_symbolsBuilt = false;
    update();
}

bool MarkupLabel::BuildSymbols()
{
    if (!m_symbolsBuilt) {
        // Set even if no icon results, so a strip narrower than 32 px is not tried again at every
        // paint.
        m_symbolsBuilt = true;
        const int count = m_symbolStrip.width() / 32;
        for (int i = 0; i < count; ++i)
            m_symbols.push_back(IconFromStrip(m_symbolStrip, i, 32));
    }
    return !m_symbols.empty();
}

int MarkupLabel::Layout(int mode, const QRect& rect, DrawSurface* surface)
{
    // Declared outside the if because surface points into it for the rest of the method.
    std::optional<MeasuringSurface> scratch;
    if (!surface) {
        scratch.emplace(this);
        surface = &scratch->Surface();
    }
    const bool draw = mode == Draw;

    if (!baseFont.HasFace())
        baseFont = FontDesc{DefaultFontFace().toStdString(), 90};
    // Line height comes from this 10 point font rather than the base font, so big words fit on an
    // ordinary line.
    const FontDesc bigFont{baseFont.face, 100};
    const FontDesc headingFont{baseFont.face, Palette().headingSize};
    surface->SetFont(bigFont);
    m_lineHeight = surface->TextHeight();
    surface->SetFont(headingFont);
    const int headingHeight = surface->TextHeight();

    m_links.clear();
    const int leftEdge = rect.x();
    const int rightEdge = rect.x() + rect.width();
    const int leftMargin = leftEdge + 4;
    const int rightMargin = rightEdge - 4;
    int x = leftMargin;
    int top = rect.y();
    int bottom = top + m_lineHeight; // bottom of the current line
    // Height that the next line break gives to the line it starts. A heading raises it for one
    // break: with lines of 16 and a heading of 30 at top 0, the first break gives a line from 30
    // to 60, the second one from 60 to 76.
    int pendingHeight = m_lineHeight;

    // The current font: its size is the base, big or heading font, its weight and
    // underline are switched separately.
    FontDesc font = baseFont;
    bool big = false;
    // Assigning a size font replaces the whole description, so bold and underline are carried
    // over; otherwise a size tag inside a link would drop its underline.
    auto selectFont = [&](const FontDesc& size) {
        const bool bold = font.bold, underline = font.underline;
        font = size;
        font.bold = bold;
        font.underline = underline;
        surface->SetFont(font);
    };
    surface->SetFont(font);

    QColor colour = textColour;
    bool rightAligned = false;
    LinkStart link;
    auto newLine = [&] {
        top = bottom;
        bottom += m_lineHeight;
        x = leftMargin;
    };

    // Lines below the rectangle are laid out (for the height and the links) but not
    // drawn, so that a paint costs no more than what can be seen.
    const int drawBottom = rect.y() + rect.height();
    auto visible = [&] { return draw && top < drawBottom; };

    // The tokens are read through a view of this string, so it has to live until the loop ends.
    const std::string text = WindowText(this);
    std::string_view rest = text;
    MarkupToken token;
    while (NextToken1(rest, kHtmlTextTags, token)) {
        switch (token.kind) {
        // In a rectangle from 0 to 200 the margins are 4 and 196. At x 150 a word of 60 finds 46
        // left and wraps, while one of 192 or more does not wrap.
        case HtmlTextTag::Word: {
            const int w = surface->MeasureText(token.text).width();
            // A word wider than the whole line stays where it is and runs past the margin.
            if (rightMargin - x < w && w < rightMargin - leftMargin)
                newLine();
            // Has to follow the wrap above, so that the link starts where the word really stands.
            link.WordAt(x, top, bottom);
            if (visible()) {
                // Words in the base size sit 2 px lower than big ones on the same line.
                const int wordTop = big ? top : top + 2;
                const QRect box(x, wordTop, std::max(rightMargin - x, w), std::max(bottom - wordTop, 1));
                surface->DrawText(token.text, box,
                                  DT::SINGLELINE | DT::NOPREFIX | DT::NOCLIP | (rightAligned ? DT::RIGHT : DT::LEFT),
                                  colour);
            }
            // Right alignment holds for one word token, which also ends its line.
            if (rightAligned) {
                newLine();
                rightAligned = false;
            } else {
                x += w;
            }
            break;
        }
        case HtmlTextTag::Bold:
        case HtmlTextTag::BoldEnd:
            font.bold = token.kind == HtmlTextTag::Bold;
            surface->SetFont(font);
            break;
        case HtmlTextTag::Underline:
        case HtmlTextTag::UnderlineEnd:
            font.underline = token.kind == HtmlTextTag::Underline;
            surface->SetFont(font);
            break;
        case HtmlTextTag::Link:
            font.underline = true;
            surface->SetFont(font);
            link.Open(x, top, bottom);
            colour = isEnabled() ? linkColour : disabledLinkColour;
            break;
        case HtmlTextTag::LinkEnd:
            font.underline = false;
            surface->SetFont(font);
            m_links.push_back(link.Close(x, top, bottom));
            // Colours are not nested: the end of a link, like the end of a colour tag, returns to
            // the plain text colour and not to the one in force before.
            colour = textColour;
            break;
        case HtmlTextTag::Big:
            selectFont(bigFont);
            big = true;
            break;
        case HtmlTextTag::BigEnd:
        case HtmlTextTag::H1End:
            selectFont(baseFont);
            big = false;
            break;
        case HtmlTextTag::Br:
            x = leftMargin;
            top = bottom;
            bottom += pendingHeight;
            pendingHeight = m_lineHeight;
            break;
        // Stretches the current line to the heading's height instead of starting a new one.
        case HtmlTextTag::H1:
            selectFont(headingFont);
            big = true;
            pendingHeight = headingHeight;
            x = leftMargin;
            bottom = top + headingHeight;
            break;
        case HtmlTextTag::Line:
        case HtmlTextTag::GrayLine:
            // The rule takes a line of its own, 4 px high, without margins.
            top = bottom;
            bottom += 4;
            x = leftEdge;
            if (visible())
                surface->Line(leftEdge, top + 2, rightEdge, top + 2,
                              token.kind == HtmlTextTag::Line ? ruleColour : Palette().lightRuleColour);
            break;
        case HtmlTextTag::Blue: colour = blueColour; break;
        case HtmlTextTag::Red: colour = kRed; break;
        case HtmlTextTag::Green: colour = greenColour; break;
        case HtmlTextTag::BlueEnd:
        case HtmlTextTag::RedEnd:
        case HtmlTextTag::GreenEnd: colour = textColour; break;
        case HtmlTextTag::IBlue:
        case HtmlTextTag::IGreen:
        case HtmlTextTag::IYellow:
        case HtmlTextTag::IRed:
        case HtmlTextTag::IWhite: {
            // A bullet takes a column of 20 px and wraps like a word, unless the line itself is no
            // wider than that.
            if (rightMargin - x < 20 && rightMargin - leftMargin > 20)
                newLine();
            if (visible()) {
                const int squareTop = (big ? top : top + 2) + 1;
                surface->Rectangle(QRect(QPoint(x + 4, squareTop), QPoint(x + 15, squareTop + 12)), kBulletFrame,
                                   Palette().colourIndex[BulletColourIndex(token.kind)]);
            }
            x += 20;
            break;
        }
        case HtmlTextTag::Right: rightAligned = true; break;
        default: break;
        }
    }

    if (mode == MeasureWidthMode)
        return x - leftMargin;
    // The last line is counted in full, so a text without tokens still has the height of one line.
    return bottom - rect.y();
}

int MarkupLabel::MeasureHeight(int width)
{
    // Layout replaces the link areas with those for the measured width, but hit testing needs the
    // ones that match what is on screen.
    const std::vector<LinkArea> drawn = m_links;
    const int height = Layout(MeasureHeightMode, QRect(0, 0, width, 1));
    m_links = drawn;
    return height;
}

int MarkupLabel::LinkAt(const QPoint& point) const
{
    return HitTestLinks(m_links, point, width());
}

void MarkupLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface surface(painter);
    const QRect client = rect();
    if (background == kTransparent)
        PaintParentBackground(this, painter);
    else if (gradient)
        surface.Gradient(client, background, QColor(255, 255, 255));
    else
        surface.FillRect(client, background);

    QRect textRect = client;
    if (!m_symbolStrip.isNull()) {
        // A strip too narrow for one symbol: nothing more is drawn.
        if (!BuildSymbols())
            return;
        if (m_symbol >= 0 && m_symbol < static_cast<int>(m_symbols.size())) {
            const QPoint at(client.left(), client.height() < 33 ? client.top()
                                                                 : client.top() + (client.height() - 32) / 2);
            // The symbols' masked parts show the control's own background colour; over
            // the parent's background or a gradient they stay see-through.
            if (background != kTransparent && !gradient)
                surface.FillRect(QRect(at, QSize(32, 32)), background);
            surface.DrawImage(at, m_symbols[static_cast<size_t>(m_symbol)]);
        }
        textRect.setLeft(client.left() + 38);
    }

    const std::string text = WindowText(this);
    // A height of 0 means nothing has been measured yet. Without that test an empty text would
    // equal the empty cached one and would not be measured.
    if (text != m_cachedText || m_cachedHeight == 0) {
        m_cachedHeight = Layout(MeasureHeightMode, textRect, &surface);
        m_cachedText = text;
    }
    // Shifts the left edge so that the text ends at the right margin; the 8 px are Layout's two
    // margins. For width 200 and text 60 the left edge becomes 132, and words run from 136 to 196
    // without wrapping. The max keeps a wide text from running back over the symbol.
    if (ControlStyle(this) & Style::BS_RIGHT) {
        const int w = Layout(MeasureWidthMode, textRect, &surface);
        const int right = textRect.x() + textRect.width();
        textRect.setLeft(std::max(textRect.left(), right - w - 8));
    }
    const int height = m_cachedHeight;
    // A text taller than the room keeps its top, so its beginning stays visible. In a height of
    // 100 a text of 40 starts at 59 when bottom aligned and at 30 when centred.
    if (bottomAligned) {
        if (height < textRect.height())
            textRect.setTop(textRect.y() + textRect.height() - height - 1);
    } else if (centred) {
        if (height < textRect.height())
            textRect.setTop(textRect.top() + (textRect.height() - height) / 2);
    }
    // Has to be the last layout of the paint: the measuring passes above recorded link areas for
    // other positions, and the focus mark below as well as later clicks rely on the drawn ones.
    Layout(Draw, textRect, &surface);
    const int focused = m_focus.Current();
    if (hasFocus() && focused >= 0 && focused < static_cast<int>(m_links.size()))
        DrawLinkFocus(painter, m_links[static_cast<size_t>(focused)], width(), textColour);
}

void MarkupLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (LinkAt(event->position().toPoint()) >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    MessageWindow<QWidget>::mouseMoveEvent(event);
}

void MarkupLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The link is fixed at the press. Releasing anywhere inside the control completes the click on
    // it, and releasing outside cancels it.
    m_clickedLink = LinkAt(event->position().toPoint());
    if (m_clickedLink >= 0)
        m_focus.Set(m_clickedLink);
    // A click beside the links of a text that has links is not a click.
    m_clickPending = m_clickedLink >= 0 || m_links.empty();
}

void MarkupLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_clickPending)
        return;
    // Cleared before the notification, so one press leads to at most one.
    m_clickPending = false;
    if (rect().contains(event->position().toPoint()))
        NotifyParent(this);
}
