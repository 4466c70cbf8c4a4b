/*
 * Lays out and paints a marked-up help text with clickable links and a button that collapses it.
 * One routine, Layout, serves both measuring and drawing, walking the markup token by token. Each
 * paint rebuilds the list of link areas, with the button first, and mouse hits are tested against
 * that list. Mouse and keyboard both end in m_clickedLink being set and the parent being notified,
 * so the parent reads the link from there. The collapsed state changes only through SetCollapsed,
 * not by the click itself.
 */
#include "toolkit/HelpBox.h"

#include "platform/gui/DialogTemplate.h"
#include "platform/gui/StandardControls.h"
#include "toolkit/Markup.h"
#include "toolkit/Palette.h"
#include "toolkit/ParentBackground.h"

#include "toolkit/ControlKeys.h"
#include "toolkit/ControlParts.h"

#include <optional>
#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPolygon>

namespace {
const QColor kRed(HelpColour::Red.r, HelpColour::Red.g, HelpColour::Red.b);
}

HelpBox::HelpBox(QWidget* parent)
    : MessageWindow<QWidget>(parent), blueColour(Palette().blueColour), linkColour(Palette().linkColour),
      ruleColour(Palette().lightRuleColour), icons(Palette().helpIcons)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

// Counts from the text rather than from m_links, so the answer does not depend on a paint having
// taken place. Collapsed, only the button remains.
int HelpBox::LinkCount() const
{
    if (m_collapsed)
        return 1;
    return 1 + static_cast<int>(PlainMarkupText(WindowText(this), kHelpTags).links.size());
}

void HelpBox::FollowLink(int index)
{
    if (index < 0 || index >= LinkCount())
        return;
    // Set before notifying, because the parent asks for the clicked link while handling the
    // notification.
    m_clickedLink = index;
    NotifyParent(this);
}

void HelpBox::keyPressEvent(QKeyEvent* event)
{
    if (ControlKeyOf(event) == ControlKey::Follow && m_focus.Current() >= 0) {
        FollowLink(m_focus.Current());
        return;
    }
    MessageWindow<QWidget>::keyPressEvent(event);
}

void HelpBox::focusInEvent(QFocusEvent* event)
{
    m_focus.Enter(event->reason(), LinkCount());
    update();
    MessageWindow<QWidget>::focusInEvent(event);
}

void HelpBox::focusOutEvent(QFocusEvent* event)
{
    update();
    MessageWindow<QWidget>::focusOutEvent(event);
}

bool HelpBox::focusNextPrevChild(bool next)
{
    // Tab moves through the links first; when there is no further one, the base class passes the
    // focus on to the next control.
    if (hasFocus() && m_focus.Step(next, LinkCount())) {
        update();
        AnnounceFocus(this, m_focus.Current());
        return true;
    }
    return MessageWindow<QWidget>::focusNextPrevChild(next);
}

void HelpBox::SetCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    // Collapsing leaves the button as the only link, so a focus on link 3, say, falls back to 0.
    if (m_focus.Current() >= LinkCount())
        m_focus.Set(0);
    update();
}

// Keeps a pen position x and the current line's top and bottom, which words, breaks and tags move
// along. Link areas are appended even when only measuring, so callers must clear or restore
// m_links themselves.
int HelpBox::Layout(bool draw, const QRect& rect, DrawSurface* surface)
{
    std::optional<MeasuringSurface> scratch;
    if (!surface) {
        scratch.emplace(this);
        surface = &scratch->Surface();
    }

    // Fixed fonts, whatever the dialog's font is.
    const std::string face = DefaultFontFace().toStdString();
    const FontDesc baseFont{face, 90};
    const FontDesc headingFont{face, Palette().headingSize};
    surface->SetFont(baseFont);
    m_lineHeight = surface->TextHeight() + 2;
    surface->SetFont(headingFont);
    const int headingHeight = surface->TextHeight();

    const int leftMargin = rect.x() + 14;
    const int rightEdge = rect.x() + rect.width();
    const int rightMargin = rightEdge - 4;
    int x = leftMargin;
    int top = rect.y();
    int bottom = top + headingHeight; // the first line always has room for a heading

    FontDesc font = baseFont;
    bool big = false;
    // Changes only the size in the running font, so bold and underline survive a switch to heading
    // size and back.
    auto selectSize = [&](const FontDesc& size) {
        font.tenthPoints = size.tenthPoints;
        surface->SetFont(font);
    };
    surface->SetFont(font);

    // Colours do not nest: the end of a link, heading or coloured stretch returns to textColour,
    // whatever was in force before it.
    QColor colour = textColour;
    LinkStart link;
    bool afterBreak = false;

    const std::string text = WindowText(this);
    std::string_view rest = text;
    MarkupToken token;
    while (NextToken1(rest, kHelpTags, token)) {
        const bool isBreak = token.kind == HelpTag::Br;
        switch (token.kind) {
        case HelpTag::Word: {
            const int w = surface->MeasureText(token.text).width();
            // Wraps a word that does not fit the rest of the line, unless it is too wide for a
            // whole line, where wrapping would gain nothing. With margins at 14 and 196, a word of
            // 60 at x 150 has 46 left and wraps; one of 190 stays and runs over.
            if (rightMargin - x < w && w < rightMargin - leftMargin) {
                top = bottom;
                bottom += big ? headingHeight : m_lineHeight;
                x = leftMargin;
            }
            // Comes after the wrapping, so that an open link learns the line on which the word
            // really lands.
            link.WordAt(x, top, bottom);
            if (draw) {
                // Normal lines are 2 pixels taller than their text, and that space goes above it.
                const int wordTop = big ? top : top + 2;
                const QRect box(x, wordTop, std::max(rightMargin - x, w), std::max(bottom - wordTop, 1));
                surface->DrawText(token.text, box, DT::SINGLELINE | DT::NOPREFIX | DT::NOCLIP, colour);
            }
            x += w;
            break;
        }
        case HelpTag::Bold:
        case HelpTag::BoldEnd:
            font.bold = token.kind == HelpTag::Bold;
            surface->SetFont(font);
            break;
        case HelpTag::Underline:
        case HelpTag::UnderlineEnd:
            font.underline = token.kind == HelpTag::Underline;
            surface->SetFont(font);
            break;
        case HelpTag::Link:
            font.underline = true;
            surface->SetFont(font);
            link.Open(x, top, bottom);
            colour = isEnabled() ? linkColour : disabledLinkColour;
            break;
        case HelpTag::LinkEnd:
            font.underline = false;
            surface->SetFont(font);
            // Links are numbered in the order their end tags appear, following whatever the list
            // already holds.
            m_links.push_back(link.Close(x, top, bottom));
            colour = textColour;
            break;
        case HelpTag::Big:
            selectSize(headingFont);
            big = true;
            break;
        case HelpTag::BigEnd:
            selectSize(baseFont);
            big = false;
            break;
        case HelpTag::H1:
            selectSize(headingFont);
            big = true;
            colour = blueColour;
            // The heading starts at the left margin of the current line and does not begin a new
            // one, so a break has to come before it when text precedes it.
            x = leftMargin;
            bottom = top + headingHeight;
            break;
        case HelpTag::H1End:
            selectSize(baseFont);
            big = false;
            colour = textColour;
            break;
        case HelpTag::Br: {
            const int height = big ? headingHeight : m_lineHeight;
            x = leftMargin;
            // With a line height of 16 and a line from 0 to 20, the first break gives 20 to 36 and
            // a second one directly after it 28 to 44. Each further break in the run adds another
            // 8.
            if (afterBreak) {
                // A paragraph gap: the second break moves on by half a line only.
                top += height / 2;
                bottom += height / 2;
            } else {
                top = bottom;
                bottom += height;
            }
            break;
        }
        case HelpTag::Line:
            top = bottom;
            bottom += 4;
            x = leftMargin;
            if (draw)
                surface->Line(rect.x() + 10, top + 2, rightEdge, top + 2, ruleColour);
            break;
        case HelpTag::Blue: colour = blueColour; break;
        case HelpTag::Red: colour = kRed; break;
        case HelpTag::BlueEnd:
        case HelpTag::RedEnd: colour = textColour; break;
        default: break;
        }
        // Any other token, even a mere formatting tag, ends a run of breaks.
        afterBreak = isBreak;
    }
    return bottom - rect.y();
}

int HelpBox::MeasureHeight(int width)
{
    // Layout would append the measured links to those on screen and upset their numbering and hit
    // testing, so the drawn list is put back afterwards.
    const std::vector<LinkArea> drawn = m_links;
    const int height = Layout(false, QRect(0, 0, width, 1));
    m_links = drawn;
    return height;
}

int HelpBox::LinkAt(const QPoint& point) const
{
    return HitTestLinks(m_links, point, width());
}

void HelpBox::DrawButton(DrawSurface& surface, int image, const QPoint& at)
{
    const QImage icon = IconFromStrip(icons, image, 16);
    if (!icon.isNull()) {
        surface.DrawImage(at, icon);
        return;
    }
    // No icons: a double chevron, pointing left to expand and right to collapse.
    QPainter& painter = surface.Painter();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(blueColour, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Image 0 points left. For a button at x 0 the two tips lie at 4 and 8, with their open ends
    // at 8 and 12.
    const int dir = image == 0 ? -1 : 1;
    for (int offset : {-2, 2}) {
        const QPointF tip(at.x() + 8 + offset + dir * 2, at.y() + 8);
        const QPointF ends[3] = {QPointF(tip.x() - dir * 4, tip.y() - 4), tip, QPointF(tip.x() - dir * 4, tip.y() + 4)};
        painter.drawPolyline(ends, 3);
    }
    painter.restore();
}

void HelpBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface surface(painter);
    const QRect client = rect();
    if (background == kTransparent)
        PaintParentBackground(this, painter);
    else
        surface.FillRect(client, background);

    const int left = client.x(), top = client.y(), right = client.x() + client.width();
    // Without clearing, each repaint would add the same links again. The button's area goes in
    // first, which makes it link 0 in both states.
    m_links.clear();
    if (m_collapsed) {
        m_links.push_back(LinkArea{left + 1, top + 1, left + 17, top + 17});
        DrawButton(surface, 0, QPoint(left + 1, top + 1));
        if (hasFocus() && m_focus.Current() == 0)
            DrawFocusRect(painter, QRect(left, top, 18, 18), textColour);
        return;
    }
    m_links.push_back(LinkArea{right - 17, top + 1, right - 1, top + 17});
    Layout(true, client, &surface);
    surface.Line(left, top, left, top + client.height(), ruleColour);
    DrawButton(surface, 1, QPoint(right - 18, top + 1));
    const int focused = m_focus.Current();
    if (hasFocus() && focused == 0)
        DrawFocusRect(painter, QRect(right - 19, top, 18, 18), textColour);
    else if (hasFocus() && focused > 0 && focused < static_cast<int>(m_links.size()))
        DrawLinkFocus(painter, m_links[static_cast<size_t>(focused)], width(), textColour);
}

void HelpBox::mouseMoveEvent(QMouseEvent* event)
{
    if (LinkAt(event->position().toPoint()) >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    MessageWindow<QWidget>::mouseMoveEvent(event);
}

void HelpBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press on plain text stores -1 and starts no click. Before the first paint the list is
    // empty, and then a press anywhere counts as a click, with -1 as its link.
    m_clickedLink = LinkAt(event->position().toPoint());
    if (m_clickedLink >= 0)
        m_focus.Set(m_clickedLink);
    m_clickPending = m_clickedLink >= 0 || m_links.empty();
}

void HelpBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_clickPending)
        return;
    // Cleared first, so one press gives at most one notification. The release may be anywhere in
    // the control; the link reported is the one that was pressed.
    m_clickPending = false;
    if (rect().contains(event->position().toPoint()))
        NotifyParent(this);
}
