#pragma once

#include "platform/gui/DrawSurface.h"
#include "platform/gui/WindowMessage.h"

#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

// A link's area: from (left, top) where its first word is drawn to (right, bottom) after
// its last word, right and bottom exclusive. A link over several lines is marked wrapped
// (its right may then lie either side of its left); its first line ends at firstBottom and
// its last line starts at lastTop, both 0 for a link on one line.
struct LinkArea
{
    int left = 0, top = 0, right = 0, bottom = 0;
    bool wrapped = false;
    int firstBottom = 0, lastTop = 0;
    friend bool operator==(const LinkArea&, const LinkArea&) = default;
};

// Where the link being laid out starts: at its "<link>" tag, then, once its first word
// is placed (perhaps on the next line), where that word is drawn.
class LinkStart
{
public:
    // The tag stands at x on the line from top to bottom.
    void Open(int x, int top, int bottom);
    // A word is placed at x on the line from top to bottom; the first one of an open link
    // fixes its start.
    void WordAt(int x, int top, int bottom);
    // The link ends at x on the line from top to bottom.
    LinkArea Close(int x, int top, int bottom);

private:
    QPoint m_at;
    int m_firstBottom = 0;
    bool m_open = false;
    bool m_hasWord = false;
};

// The index of the first link area that contains the point, or -1. A wrapped link is
// hit on its lines as drawn: the first line from its start to the right edge
// (clientWidth), middle lines across the whole width, the last line up to its end.
int HitTestLinks(const std::vector<LinkArea>& areas, const QPoint& point, int clientWidth);

// Image index of a strip of square icons side by side, with the mask colour
// RGB(128,0,128) made transparent. A null image when the index lies outside the strip.
QImage IconFromStrip(const QImage& strip, int index, int size);

// The keyboard's place among a control's links. The control takes the focus while it has
// links; Tab and Shift+Tab step through them before the focus moves on, Return or Space
// follows the focused one as a click would.
class LinkFocus
{
public:
    int Current() const { return m_current; }
    // The focus came in: by Shift+Tab on the last link, otherwise on the first (or the one
    // it had, when it comes back by a click or a window change).
    void Enter(Qt::FocusReason reason, int count);
    // Tab (forward) or Shift+Tab within the control; false when the focus leaves it.
    bool Step(bool forward, int count);
    void Set(int link) { m_current = link; }
    void Leave() { m_current = -1; }

private:
    int m_current = -1;
};

// Draws the focus mark around a link area of a control of that width.
void DrawLinkFocus(QPainter& painter, const LinkArea& area, int clientWidth, const QColor& colour);

// A drawing surface on a small image of the widget's resolution, for measuring
// text outside a paint.
class MeasuringSurface
{
public:
    explicit MeasuringSurface(const QWidget* like);
    DrawSurface& Surface() { return m_surface; }

private:
    QImage m_image;
    QPainter m_painter;
    DrawSurface m_surface;
};

// A markup text with fonts, colours, links, rules and coloured bullets, word-wrapped
// to the control's width. Used for page titles, headings, labels with links and link
// buttons. The text is the control's window text (SetWindowText).
class MarkupLabel : public MessageWindow<QWidget>
{
public:
    explicit MarkupLabel(QWidget* parent = nullptr);

    enum Mode { Draw = 0, MeasureHeightMode = 1, MeasureWidthMode = 2 };

    // Lays the window text out in rect; its bottom does not limit the layout, but mode 0
    // draws no line that starts below it. Mode 0 draws on the surface, mode 1 returns
    // the height the text takes, mode 2 the width of a one-line text. Without a surface
    // it measures on an image of its own. Every mode records the link areas and the
    // line height.
    int Layout(int mode, const QRect& rect, DrawSurface* surface = nullptr);

    // The height of the window text at that width; the link areas of the last
    // drawing are kept.
    int MeasureHeight(int width);

    const std::vector<LinkArea>& LinkAreas() const { return m_links; }
    // Index of the link hit by the last left click, -1 for none.
    int ClickedLink() const { return m_clickedLink; }
    int LineHeight() const { return m_lineHeight; }
    // The link under a point in client coordinates, -1 for none.
    int LinkAt(const QPoint& point) const;

    // The number of links of the window text, known without a layout.
    int LinkCount() const { return m_linkCount; }
    // The link the keyboard is on, -1 without focus.
    int FocusedLink() const { return m_focus.Current(); }
    // Follows link index as a click on it does (the keyboard and screen readers).
    void FollowLink(int index);

    // Symbol left of the text: an index into the strip of 32-px icons, -1 none.
    void SetSymbol(int number);
    void SetSymbolStrip(const QImage& strip);
    int Symbol() const { return m_symbol; }

    FontDesc baseFont; // no face: 9 point in the default face
    QColor background{255, 255, 255};    // kTransparent: the parent's background
    QColor textColour{0, 0, 0};
    QColor blueColour;
    QColor greenColour{0, 100, 0};
    QColor disabledLinkColour{192, 192, 192};
    QColor linkColour;
    QColor ruleColour;
    bool bottomAligned = false;
    bool centred = false;
    bool gradient = false; // background from the background colour down to white
    bool converted = false;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent*) override;

private:
    bool BuildSymbols();
    void TextChanged();

    LinkFocus m_focus;
    int m_linkCount = 0;
    std::vector<LinkArea> m_links;
    int m_lineHeight = 10;
    int m_clickedLink = -1;
    bool m_clickPending = false;
    int m_cachedHeight = 0;
    std::string m_cachedText;
    int m_symbol = -1;
    QImage m_symbolStrip;
    std::vector<QImage> m_symbols; // made from the strip on first use
    bool m_symbolsBuilt = false;
};
