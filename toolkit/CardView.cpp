/*
 * Shows cards in columns that fill from top to bottom and scroll sideways by whole columns.
 * Changes to cards or size only mark the layout as pending; EnsureLayout() places all cards when a
 * position is next needed. It works from line counts, so lazy cards fetch their text from
 * cardSource only when painted or read through Card(). Such cards and those with pictures are
 * noted in m_held, and their contents are dropped once their columns are far off. m_held and
 * m_current are positions in m_cards, so code that moves cards has to adjust both.
 */
#include "toolkit/CardView.h"

#include "toolkit/ControlParts.h"

#include "platform/TextOrder.h"
#include "toolkit/Markup.h"
#include "toolkit/Palette.h"

#include <algorithm>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

constexpr int kMarginX = 5;  // card area inside the client area, left and right
constexpr int kMarginY = 15; // top and bottom

// Mixes two colours half and half, rounding down: channels of 200 and 101 give 150.
QColor Average(const QColor& a, const QColor& b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

} // namespace

CardView::CardView(QWidget* parent) : MessageWindow<QAbstractScrollArea>(parent), m_icons(QImage(), 16)
{
    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setSingleStep(1);
    // Qt no longer clears the viewport before a paint, so paintEvent() has to fill all of it
    // first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

// ---------------------------------------------------------------------------
// Cards

void CardView::Clear()
{
    m_cards.clear();
    m_held.clear();
    m_current = -1;
    m_firstColumn = 0;
    Invalidate();
}

// Appends without sorting and returns the new position, which holds until cards are sorted or
// removed. The key and the count are read before the lines are moved away.
int CardView::AddCard(const std::string& coverFile, std::vector<std::string> lines, uint32_t id)
{
    AdressCard card;
    card.id = id;
    card.coverFile = coverFile;
    card.sortKey = SortKey(lines.empty() ? std::string() : lines.front());
    card.lineTotal = static_cast<int>(lines.size());
    card.lines = std::move(lines);
    m_cards.push_back(std::move(card));
    Invalidate();
    return CardCount() - 1;
}

// The title serves only for the sort key and lineTotal only for the layout; the painted text comes
// from cardSource later. BuiltCard() corrects lineTotal if the real number of lines differs.
int CardView::AddLazyCard(const std::string& coverFile, const std::string& title, int lineTotal, uint32_t id)
{
    AdressCard& card = m_cards.emplace_back();
    card.id = id;
    card.coverFile = coverFile;
    card.sortKey = SortKey(title);
    card.lineTotal = lineTotal;
    card.lazy = true;
    card.linesBuilt = false;
    Invalidate();
    return CardCount() - 1;
}

// Const for its callers, yet it fills a lazy card on first use. Without a cardSource the card gets
// no lines but still counts as built, so the attempt is not repeated at each paint. A position
// outside the list throws through at().
AdressCard& CardView::BuiltCard(int pos) const
{
    AdressCard& card = m_cards.at(static_cast<size_t>(pos));
    if (!card.linesBuilt) {
        card.lines = cardSource ? cardSource(card.id) : std::vector<std::string>();
        card.linesBuilt = true;
        Hold(pos);
        // The film changed since the card was added: the layout follows its lines.
        if (static_cast<int>(card.lines.size()) != card.lineTotal) {
            card.lineTotal = static_cast<int>(card.lines.size());
            const_cast<CardView*>(this)->Invalidate();
        }
    }
    return card;
}

void CardView::Hold(int pos) const
{
    AdressCard& card = m_cards[static_cast<size_t>(pos)];
    if (!card.held) {
        card.held = true;
        m_held.push_back(pos);
    }
}

void CardView::ReleaseFarCards()
{
    // Kept: the cards of the columns shown and of a page of columns on either side.
    auto far = [this](const AdressCard& card) {
        // With 3 columns visible from column 10 on, columns 7 to 15 are kept.
        return card.column < m_firstColumn - m_visibleColumns || card.column >= m_firstColumn + 2 * m_visibleColumns;
    };
    std::erase_if(m_held, [&](int pos) {
        AdressCard& card = m_cards[static_cast<size_t>(pos)];
        if (!far(card))
            return false;
        card.picture = QImage();
        card.pictureTried = false;
        // Only lazy cards can fetch their lines again, so the others keep theirs. lineTotal stays,
        // and with it the layout.
        if (card.lazy) {
            card.lines = {};
            card.linesBuilt = false;
        }
        card.held = false;
        return true;
    });
}

// The held flags travel with the cards, while the positions in m_held go stale when cards are
// moved or removed. So the list is read back from the flags.
void CardView::RebuildHeld()
{
    m_held.clear();
    for (int i = 0; i < CardCount(); ++i)
        if (m_cards[static_cast<size_t>(i)].held)
            m_held.push_back(i);
}

void CardView::SetCard(int pos, const std::string& coverFile, const std::vector<std::string>& lines,
                          uint32_t id)
{
    if (pos < 0 || pos >= CardCount())
        return;
    AdressCard& card = m_cards[static_cast<size_t>(pos)];
    card.id = id;
    card.coverFile = coverFile;
    card.lines = lines;
    card.lineTotal = static_cast<int>(lines.size());
    // The card now owns its text. Were it still lazy, ReleaseFarCards() would drop these lines and
    // cardSource would be asked for others.
    card.lazy = false;
    card.linesBuilt = true;
    card.sortKey = SortKey(lines.empty() ? std::string() : lines.front());
    // The picture may have been replaced under the same name.
    card.picture = QImage();
    card.pictureTried = false;
    Invalidate();
}

void CardView::RemoveCard(int pos)
{
    if (pos < 0 || pos >= CardCount())
        return;
    m_cards.erase(m_cards.begin() + pos);
    RebuildHeld();
    // The card after the removed one takes over the selection. If the last of 5 goes (pos 4),
    // min(4, 3) selects the new last one, and an emptied list gives -1.
    if (m_current == pos)
        m_current = std::min(pos, CardCount() - 1);
    else if (m_current > pos)
        --m_current;
    Invalidate();
}

int CardView::FindCard(uint32_t id) const
{
    for (int i = 0; i < CardCount(); ++i)
        if (m_cards[static_cast<size_t>(i)].id == id)
            return i;
    return -1;
}

const AdressCard& CardView::Card(int pos) const
{
    EnsureLayout();
    return BuiltCard(pos);
}

void CardView::SetCurrent(int pos)
{
    m_current = pos >= 0 && pos < CardCount() ? pos : -1;
    // Has to be set before EnsureLayout(), which calls ShowCurrent() itself when it lays out the
    // cards; the call after it serves the case where no layout was pending.
    m_showCurrent = m_current >= 0;
    EnsureLayout();
    ShowCurrent();
    viewport()->update();
}

void CardView::ShowCurrent()
{
    if (!m_showCurrent || m_current < 0)
        return;
    // Before the control is shown its size is not final: the next layout tries again.
    if (isVisible())
        m_showCurrent = false;
    // Scrolls no further than needed: with columns 2 to 4 shown, a card in column 7 gives 7 - 3 +
    // 1 = 5 and so appears in the last column, while one in column 1 appears in the first.
    const int column = m_cards[static_cast<size_t>(m_current)].column;
    if (column < m_firstColumn)
        ScrollToColumn(column);
    else if (column >= m_firstColumn + m_visibleColumns)
        ScrollToColumn(column - m_visibleColumns + 1);
}

// Gives the form used for sorting and for the letter keys: lower case with umlauts and sharp s
// spelled out, so "Größe" becomes "groesse". Lower case comes first, hence only the small umlauts
// need replacing.
std::string CardView::SortKey(const std::string& title)
{
    // Plain ASCII, the common case, needs no conversion.
    if (std::all_of(title.begin(), title.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string key = title;
        for (char& c : key)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return key;
    }
    QString key = QString::fromStdString(title).toLower();
    key.replace(QChar(0xF6), QLatin1String("oe"));
    key.replace(QChar(0xE4), QLatin1String("ae"));
    key.replace(QChar(0xFC), QLatin1String("ue"));
    key.replace(QChar(0xDF), QLatin1String("ss"));
    return key.toStdString();
}

void CardView::Sort()
{
    // The keys are lent to TextOrder() and moved back before the cards themselves move, since each
    // card takes its key along.
    std::vector<std::string> keys;
    keys.reserve(m_cards.size());
    for (AdressCard& card : m_cards)
        keys.push_back(std::move(card.sortKey));
    const std::vector<int> order = TextOrder(keys);
    for (size_t i = 0; i < m_cards.size(); ++i)
        m_cards[i].sortKey = std::move(keys[i]);
    std::vector<AdressCard> sorted;
    sorted.reserve(m_cards.size());
    int current = -1;
    // order[i] is the old position of the card that goes to place i. With order 2, 0, 1 and card 0
    // selected, the selection moves to 1.
    for (size_t i = 0; i < order.size(); ++i) {
        if (static_cast<int>(order[i]) == m_current)
            current = static_cast<int>(i);
        sorted.push_back(std::move(m_cards[order[i]]));
    }
    m_cards = std::move(sorted);
    m_current = current;
    RebuildHeld();
    Invalidate();
}

void CardView::Recalculate(bool sort)
{
    if (sort)
        Sort();
    Invalidate();
    EnsureLayout();
    viewport()->update();
}

// ---------------------------------------------------------------------------
// Layout

void CardView::Invalidate()
{
    // Adding a thousand cards sets this a thousand times but costs a single layout, unless a
    // position is asked for in between.
    m_layoutPending = true;
    viewport()->update();
}

void CardView::SetVisibleColumns(int columns)
{
    m_visibleColumns = std::clamp(columns, 2, 9);
    Invalidate();
}

QRect CardView::CardArea() const
{
    return viewport()->rect().adjusted(kMarginX, kMarginY, -kMarginX, -kMarginY);
}

int CardView::ColumnWidth() const
{
    // Whole pixels: a viewport 613 wide with 4 columns gives 603 / 4 = 150, and the 3 left over
    // stay free at the right. The minimum of 1 covers a viewport narrower than its margins.
    return std::max(1, (viewport()->width() - 2 * kMarginX) / m_visibleColumns);
}

int CardView::LinesPerColumn() const
{
    return std::max(1, (viewport()->height() - 2 * kMarginY) / kLineHeight);
}

int CardView::ColumnCount() const
{
    EnsureLayout();
    return m_columns;
}

void CardView::EnsureLayout() const
{
    if (!m_layoutPending)
        return;
    // Cleared before the work starts, because ShowCurrent() below can reach EnsureLayout() again
    // through ScrollToColumn().
    m_layoutPending = false;
    auto* self = const_cast<CardView*>(this);
    const int perColumn = LinesPerColumn();
    int column = 0, line = 0;
    for (AdressCard& card : self->m_cards) {
        // A card takes at least its title line; one with a picture also needs pictureLines below
        // the title. lineTotal is used here so that lazy cards need not be built.
        int lines = std::max(1, card.lineTotal);
        if (showPictures && !card.coverFile.empty())
            lines = std::max(lines, pictureLines + 1);
        card.lineCount = lines;
        if (line > 0 && line + lines > perColumn) {
            ++column;
            line = 0;
        }
        card.column = column;
        card.firstLine = line;
        line += lines + 1; // one free line below every card
    }
    m_columns = m_cards.empty() ? 0 : column + 1;
    // After cards are removed, the first column is pulled back to the last useful one. The bar
    // gets its range before its value, since it clips the value to the range.
    const int last = std::max(0, m_columns - m_visibleColumns);
    QScrollBar* bar = self->horizontalScrollBar();
    bar->setPageStep(m_visibleColumns);
    bar->setRange(0, last);
    self->m_firstColumn = std::min(m_firstColumn, last);
    bar->setValue(m_firstColumn);
    self->ShowCurrent();
}

void CardView::ScrollToColumn(int column)
{
    EnsureLayout();
    // With 10 columns and 4 visible, the first column lies between 0 and 6.
    column = std::clamp(column, 0, std::max(0, m_columns - m_visibleColumns));
    if (column == m_firstColumn)
        return;
    m_firstColumn = column;
    horizontalScrollBar()->setValue(column);
    viewport()->update();
}

void CardView::scrollContentsBy(int, int)
{
    // The bar counts columns, not pixels, so its value is the first column directly, whoever moved
    // it.
    m_firstColumn = horizontalScrollBar()->value();
    viewport()->update();
}

void CardView::resizeEvent(QResizeEvent* event)
{
    MessageWindow<QAbstractScrollArea>::resizeEvent(event);
    Invalidate();
}

QRect CardView::CardRect(int pos) const
{
    EnsureLayout();
    if (pos < 0 || pos >= CardCount())
        return {};
    const AdressCard& card = m_cards[static_cast<size_t>(pos)];
    const int c = card.column - m_firstColumn;
    if (c < 0 || c >= m_visibleColumns)
        return {};
    const QRect area = CardArea();
    const int width = ColumnWidth();
    return QRect(area.left() + c * width, area.top() + card.firstLine * kLineHeight, width,
                 card.lineCount * kLineHeight);
}

// Card rectangles span the whole column width, so a click beside a card still hits it, while the
// free line below it belongs to none.
int CardView::HitTest(const QPoint& point) const
{
    for (int pos : VisibleCards()) {
        if (CardRect(pos).contains(point))
            return pos;
    }
    return -1;
}

int CardView::FirstCardOfColumn(int column) const
{
    EnsureLayout();
    // The binary search needs columns that never decrease along the list, as EnsureLayout()
    // assigns them. For a column past the end the result is CardCount(), which serves the callers
    // as a loop end.
    const auto it = std::partition_point(m_cards.begin(), m_cards.end(),
                                         [column](const AdressCard& card) { return card.column < column; });
    return static_cast<int>(it - m_cards.begin());
}

std::vector<int> CardView::VisibleCards() const
{
    std::vector<int> visible;
    const int end = FirstCardOfColumn(m_firstColumn + m_visibleColumns);
    for (int i = FirstCardOfColumn(m_firstColumn); i < end; ++i)
        visible.push_back(i);
    return visible;
}

void CardView::SetIconStrip(const QImage& strip, int size)
{
    m_icons.Set(strip, size);
    viewport()->update();
}

// ---------------------------------------------------------------------------
// Painting

void CardView::paintEvent(QPaintEvent*)
{
    EnsureLayout();
    QPainter painter(viewport());
    DrawSurface surface(painter);
    surface.Rectangle(viewport()->rect(), background, background);

    const QRect area = CardArea();
    const int width = ColumnWidth();
    for (int i = 1; i < m_visibleColumns; ++i) {
        const int x = area.left() + i * width;
        surface.Line(x, area.top(), x, area.bottom() + 1, separatorColour);
    }

    const FontDesc normal{std::string(), largeFont ? 100 : 90};
    FontDesc bold = normal;
    bold.bold = true;
    const QFont normalFont = normal.ToQFont(), boldFont = bold.ToQFont();
    for (int pos : VisibleCards()) {
        DrawCard(surface, BuiltCard(pos), pos == m_current, normalFont, boldFont);
        // CardPicture() knows the card but not its position, so a card whose picture was tried is
        // noted here. Otherwise ReleaseFarCards() would not find the picture of an ordinary card.
        if (m_cards[static_cast<size_t>(pos)].pictureTried)
            Hold(pos);
    }
    ReleaseFarCards();

    if (hasFocus() && m_current >= 0) {
        const QRect r = CardRect(m_current);
        if (!r.isEmpty()) {
            painter.save();
            painter.setPen(QPen(selectionColour.darker(150), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r.adjusted(3, -kLineHeight / 3 - 2, -4, kLineHeight / 3 + 1));
            painter.restore();
        }
    }
}

const QImage& CardView::CardPicture(AdressCard& card, const QSize& box)
{
    // A failed load is remembered as well, so a missing file is not read again at each paint.
    // Another box size, as after a resize, loads the file anew.
    if (card.pictureTried && card.pictureBox == box)
        return card.picture;
    card.pictureTried = true;
    card.pictureBox = box;
    card.picture = QImage();
    QImage image;
    if (box.isEmpty() || !image.load(QString::fromStdString(pictureFolder + card.coverFile)) ||
        image.isNull())
        return card.picture;
    // Fitted with its proportions kept, a small picture enlarged: divided by the larger of
    // the two ratios picture / box, in whole pixels.
    const int64_t pw = image.width(), ph = image.height(), bw = box.width(), bh = box.height();
    int width, height;
    // Cross products compare the two ratios without fractions. For a 300 x 200 picture in a 60 x
    // 80 box, 24000 against 12000 lets the width fill the box, and the height is 200 * 60 / 300 =
    // 40. A very flat or narrow picture keeps at least one pixel.
    if (pw * bh >= ph * bw) {
        width = box.width();
        height = static_cast<int>(std::max<int64_t>(1, ph * bw / pw));
    } else {
        height = box.height();
        width = static_cast<int>(std::max<int64_t>(1, pw * bh / ph));
    }
    card.picture = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return card.picture;
}

void CardView::DrawCard(DrawSurface& surface, AdressCard& card, bool selected, const QFont& normal,
                           const QFont& bold)
{
    QPainter& painter = surface.Painter();
    const QRect area = CardArea();
    const int x0 = area.left(), y0 = area.top();
    const int c = card.column - m_firstColumn;
    const int w = ColumnWidth(), h = kLineHeight, n = card.lineCount;
    const int left = x0 + c * w + 10, right = x0 + (c + 1) * w - 10, top = y0 + card.firstLine * h;

    QColor titleBar = titleBarColour;
    // The highlight reaches a third of a line above and below the card, into the free line between
    // cards, so it does not touch the neighbours.
    if (selected) {
        surface.FillRect(
            QRect(QPoint(x0 + c * w + 5, top - h / 3), QPoint(x0 + (c + 1) * w - 5, top + n * h + h / 3))
                .adjusted(0, 0, -1, -1),
            selectionColour);
        titleBar = Average(titleBarColour, selectionColour);
    }

    surface.RoundRect(QRect(QPoint(left, top), QPoint(right, top + h)).adjusted(0, 0, -1, -1), 5, titleBar,
                      titleBar);
    surface.SetFont(bold);
    const std::string title = card.lines.empty() ? std::string() : card.lines.front();
    surface.DrawText(title, QRect(left + 5, top, std::max(0, right - 5 - (left + 5)), h),
                     DT::SINGLELINE | DT::VCENTER | DT::END_ELLIPSIS | DT::NOPREFIX, textColour);

    // The picture in the right quarter of the card, from the line below the title.
    int pictureLeft = right, pictureBottom = top;
    if (showPictures && !card.coverFile.empty()) {
        // A quarter of the width up to the 5-pixel margin: with left 0 and right 205, the box
        // starts at 200 - 50 = 150.
        const int boxLeft = (right - 5) - ((right - 5) - left) / 4;
        const QRect box(QPoint(boxLeft, top + h + 5), QPoint(right - 5, top + h + pictureLines * h));
        const QSize boxSize(box.width() - 1, box.height() - 1);
        const QImage& picture = CardPicture(card, boxSize);
        if (!picture.isNull()) {
            const QRect drawn(box.left() + (boxSize.width() - picture.width()) / 2, box.top(),
                              picture.width(), picture.height());
            painter.save();
            if (selected)
                painter.setOpacity(128 / 255.0);
            surface.DrawImage(drawn.topLeft(), picture);
            painter.restore();
            surface.Rectangle(drawn.adjusted(-2, -2, 2, 2), frameColour);
            pictureLeft = drawn.left();
            pictureBottom = drawn.bottom() + 1;
        }
    }

    surface.SetFont(normal);
    // One sample text sets the label width for all lines, so the values stand below each other.
    const int labelWidth = surface.MeasureText("Tel.Büro:  ").width();
    for (int i = 1; i < n && i < static_cast<int>(card.lines.size()); ++i) {
        const std::string& line = card.lines[static_cast<size_t>(i)];
        if (line.empty())
            continue;
        const int bandTop = top + i * h;
        // Lines that start above the picture's lower edge stop 10 pixels before it; the rest use
        // the full width. Without a picture, pictureBottom equals top, and no line after the title
        // starts above that.
        const int end = bandTop < pictureBottom ? pictureLeft - 10 : right - 5;
        const QRect band(left + 5, bandTop, std::max(0, end - (left + 5)), h);
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            DrawLinePart(surface, line, band);
        } else {
            // The first tab alone splits the line. With the band at 15 and a label width of 60,
            // the label covers 15 to 74 and the value starts at 80. In a band too narrow for both,
            // the value is empty and DrawLinePart() skips it.
            QRect label = band, value = band;
            label.setWidth(std::min(band.width(), labelWidth));
            value.setLeft(std::min(band.right() + 1, label.right() + 1 + 5));
            DrawLinePart(surface, line.substr(0, tab), label);
            DrawLinePart(surface, line.substr(tab + 1), value);
        }
    }
}

void CardView::DrawLinePart(DrawSurface& surface, const std::string& text, const QRect& rect)
{
    if (rect.isEmpty())
        return;
    const CardLineMarkup markup = ReadCardLineMarkup(text);
    QPainter& painter = surface.Painter();
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    int x = rect.left();
    const int size = m_icons.Size();
    // Icons stop at the band's edge, however long the list.
    for (int icon : markup.icons) {
        if (x > rect.right())
            break;
        m_icons.Draw(surface, QPoint(x, rect.top() + (rect.height() - size) / 2), icon);
        x += size;
    }
    if (!markup.icons.empty())
        x += 4;
    const QColor colour =
        markup.red ? QColor(CardColour::Red.r, CardColour::Red.g, CardColour::Red.b) : textColour;
    surface.DrawText(markup.text, QRect(x, rect.top(), std::max(0, rect.right() + 1 - x), rect.height()),
                     DT::SINGLELINE | DT::VCENTER | DT::NOPREFIX, colour);
    painter.restore();
}

// ---------------------------------------------------------------------------
// Input

void CardView::PostCommand(unsigned command)
{
    // A command of 0 sends nothing, but the key handler still treats the key as used.
    if (command)
        PostMessage(parentWidget(), WM_COMMAND, MakeWParam(command, 0), 0);
}

void CardView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const int pos = HitTest(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        if (pos >= 0)
            SetCurrent(pos);
        NotifyParent(this);
    } else if (event->button() == Qt::RightButton) {
        // The selection moves first, so the menu opens with the card under the mouse as the
        // current one; over free space the old selection stays.
        if (pos >= 0)
            SetCurrent(pos);
        if (onContextMenu)
            onContextMenu(contextMenu, event->globalPosition().toPoint());
    }
}

void CardView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int pos = HitTest(event->position().toPoint());
    if (pos < 0)
        return;
    SetCurrent(pos);
    NotifyParent(this, kNotifyDoubleClick);
}

void CardView::wheelEvent(QWheelEvent* event)
{
    // One column per wheel step; the wheel turned towards the user scrolls to the right.
    m_wheelRest += event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    // Fine-stepping devices send parts of 120. Three events of 50 give one step and leave 30 for
    // the next; the division rounds towards zero, so both directions behave alike.
    const int steps = m_wheelRest / 120;
    m_wheelRest -= steps * 120;
    if (steps)
        ScrollToColumn(m_firstColumn - steps);
    event->accept();
}

int CardView::NeighbourInColumn(int column) const
{
    // Needs a selected card, which the key handler checks before calling.
    const AdressCard& from = m_cards[static_cast<size_t>(m_current)];
    int best = -1, bestDistance = 0;
    const int end = FirstCardOfColumn(column + 1);
    for (int i = FirstCardOfColumn(column); i < end; ++i) {
        const AdressCard& card = m_cards[static_cast<size_t>(i)];
        const int distance = std::abs(card.firstLine - from.firstLine);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void CardView::keyPressEvent(QKeyEvent* event)
{
    // The cases below read card columns and m_columns directly, so these have to be up to date.
    EnsureLayout();
    const int count = CardCount();
    const int key = event->key();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        PostCommand(enterCommand);
        return;
    case Qt::Key_Delete:
        PostCommand(deleteCommand);
        return;
    case Qt::Key_Insert:
        PostCommand(insertCommand);
        return;
    case Qt::Key_Home:
        SetCurrent(count > 0 ? 0 : -1);
        return;
    case Qt::Key_End:
        SetCurrent(count - 1);
        return;
    case Qt::Key_Up:
        SetCurrent(m_current < 0 ? 0 : std::max(0, m_current - 1));
        return;
    case Qt::Key_Down:
        SetCurrent(m_current < 0 ? 0 : std::min(count - 1, m_current + 1));
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // A page of columns further, to the nearest card at the same height; at the ends
        // the first or last card.
        if (m_current < 0) {
            SetCurrent(count > 0 ? 0 : -1);
            return;
        }
        const int step = std::max(1, m_visibleColumns);
        // From column 2 with 4 visible, PageDown aims at column 6; if there are only 6 columns, 0
        // to 5, the last card is taken.
        const int column = m_cards[static_cast<size_t>(m_current)].column + (key == Qt::Key_PageUp ? -step : step);
        if (column < 0)
            SetCurrent(0);
        else if (column >= m_columns)
            SetCurrent(count - 1);
        else
            SetCurrent(NeighbourInColumn(column));
        return;
    }
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (m_current < 0) {
            SetCurrent(0);
            return;
        }
        const int column = m_cards[static_cast<size_t>(m_current)].column + (key == Qt::Key_Left ? -1 : 1);
        // At the outer columns the selection stays where it is, unlike with the page keys.
        if (column >= 0 && column < m_columns)
            SetCurrent(NeighbourInColumn(column));
        return;
    }
    default:
        break;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // The first card from that letter on; the last card when all come before it.
        const auto letter = static_cast<unsigned char>('a' + (key - Qt::Key_A));
        int pos = count - 1;
        // Takes for granted that the cards are sorted. With keys "adler" and "ceder", B selects
        // "ceder". The unsigned comparison puts bytes above 127 after the letters, and in an empty
        // view pos stays -1.
        for (int i = 0; i < count; ++i) {
            const std::string& sortKey = m_cards[static_cast<size_t>(i)].sortKey;
            if (!sortKey.empty() && static_cast<unsigned char>(sortKey[0]) >= letter) {
                pos = i;
                break;
            }
        }
        SetCurrent(pos);
        return;
    }
    MessageWindow<QAbstractScrollArea>::keyPressEvent(event);
}
