/*
 * Shows a scrollable list of clickable entries in one or two columns and posts an entry's command
 * when it is clicked. Changes to the entries, the display flags or the size run Layout, which
 * stores each rectangle in content coordinates and sets the scroll range. Painting and hit testing
 * both go through EntryRect, which subtracts the scroll position, so they agree on where an entry
 * stands. Layout and painting also share Split and Arrange; a change to spacing or fonts there
 * affects the measured height and the drawn result together.
 */
#include "toolkit/OptionPanel.h"

#include "toolkit/MarkupLabel.h"
#include "toolkit/Palette.h"

#include <algorithm>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace {

constexpr int kPad = 10; // inside an entry, and between entries
constexpr int kIcon = 32;
constexpr int kTwoColumns = 600; // from this width the entries stand in two columns
constexpr int kWheelStep = 30;

const FontDesc kTitleFont{std::string(), 100, true};
const FontDesc kTextFont{std::string(), 90, false};

// Where the parts of an entry go inside its rectangle.
struct Arrangement
{
    QRect icon, title, explanation, button;
    int height = 0;
};

// Uses only the left, right and top of r, so Layout can pass a rectangle of height 0 to learn the
// height needed. Text starts 54 pixels in (10 + 32 + 12) and stops 10 before the right edge; a
// column 295 wide leaves 231 for it.
Arrangement Arrange(DrawSurface& s, const std::string& title, const std::string& explanation,
                    const std::string& button, const QRect& r)
{
    Arrangement a;
    a.icon = QRect(r.left() + kPad, r.top() + kPad, kIcon, kIcon);
    // QRect's right and bottom name the last pixel inside, hence the + 1 here and below.
    const int left = a.icon.right() + 1 + 12;
    const int width = std::max(1, r.right() + 1 - kPad - left);
    int y = r.top() + kPad;
    s.SetFont(kTitleFont);
    a.title = QRect(left, y, width, s.TextHeight());
    y = a.title.bottom() + 1;
    s.SetFont(kTextFont);
    if (!explanation.empty()) {
        // The 10000 is only room to measure in; the call returns the height the wrapped text
        // really takes.
        const QRect box(left, y + 4, width, 10000);
        a.explanation = s.DrawText(explanation, box, DT::WORDBREAK | DT::CALCRECT | DT::NOPREFIX, QColor());
        // Measuring may return a narrower box. Painting must wrap at the full width again, or the
        // lines could break differently from what was measured.
        a.explanation.setWidth(width);
        y = a.explanation.bottom() + 1;
    }
    if (!button.empty()) {
        // Measured in the text font still selected from above; paintEvent selects the same font
        // before it draws the button.
        const int w = std::min(width, s.MeasureText(button).width() + 24);
        a.button = QRect(left, y + 8, w, s.TextHeight() + 8);
        y = a.button.bottom() + 1;
    }
    // An entry is never lower than its icon with padding, 10 + 32 + 10 = 52.
    a.height = std::max(kPad + kIcon + kPad, y + kPad - r.top());
    return a;
}

} // namespace

OptionPanel::OptionPanel(QWidget* parent) : MessageWindow<QWidget>(parent), m_bar(new QScrollBar(this))
{
    // Without tracking, move events come only while a button is held and hovering would not show.
    setMouseTracking(true);
    m_iconStrip = Palette().bigIconStrip;
    m_bar->hide();
    m_bar->setSingleStep(kWheelStep);
    connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) { SetScrollPosition(value); });
}

// "Open|Opens a file|Go" gives the title "Open", the explanation "Opens a file" and the button
// "Go". Further bars stay in the button text, and a text without bars is all title. A part that is
// switched off stays empty, so Arrange reserves no room for it.
OptionPanel::Parts OptionPanel::Split(const std::string& text) const
{
    Parts parts;
    const size_t first = text.find('|');
    parts.title = text.substr(0, first);
    if (first != std::string::npos) {
        const size_t second = text.find('|', first + 1);
        if (m_showExplanation)
            parts.explanation =
                text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (m_showButton && second != std::string::npos)
            parts.button = text.substr(second + 1);
    }
    return parts;
}

// Returns the new entry's index, or -1 when the panel is full.
int OptionPanel::AddEntry(const std::string& text, int icon, int command)
{
    if (EntryCount() >= kMaxEntries)
        return -1;
    m_entries.push_back(OptionEntry{text, icon, command, QRect()});
    Layout();
    return EntryCount() - 1;
}

void OptionPanel::Clear()
{
    m_entries.clear();
    m_position = 0;
    // Both are indices into the list just emptied; a release after this must not look up an entry
    // that is gone.
    m_pressed = m_hover = -1;
    Layout();
}

void OptionPanel::SetIconStrip(const QImage& strip)
{
    // The room for an icon has a fixed size, so a repaint is enough and no new layout is needed.
    m_iconStrip = strip;
    update();
}

void OptionPanel::SetDisplayFlags(bool explanation, bool buttonText)
{
    m_showExplanation = explanation;
    m_showButton = buttonText;
    Layout();
}

QRect OptionPanel::EntryRect(int index) const
{
    if (index < 0 || index >= EntryCount())
        return QRect();
    return m_entries[index].rect.translated(0, -m_position);
}

int OptionPanel::EntryAt(const QPoint& point) const
{
    // The strip under a visible scroll bar belongs to no entry.
    if (point.x() >= m_clientWidth)
        return -1;
    for (int i = 0; i < EntryCount(); ++i)
        if (EntryRect(i).contains(point))
            return i;
    return -1;
}

// Lays out at full width first. If that is too high, it takes off the scroll bar's width and lays
// out again, because narrower columns wrap differently. The second pass may even change the column
// count: 610 less a bar of 16 is 594, below the limit of 600, so one column remains.
void OptionPanel::Layout()
{
    MeasuringSurface measuring(this);
    auto arrange = [&](int clientWidth) {
        const int columns = clientWidth >= kTwoColumns ? 2 : 1;
        // Padding stands before, between and after the columns: a width of 620 gives (620 - 30) /
        // 2 = 295 each, at x 10 and 315.
        const int columnWidth = std::max(1, (clientWidth - (columns + 1) * kPad) / columns);
        int y = kPad;
        for (int first = 0; first < EntryCount(); first += columns) {
            const int last = std::min(EntryCount(), first + columns);
            int rowHeight = 0;
            for (int i = first; i < last; ++i) {
                const Parts p = Split(m_entries[i].text);
                const QRect r(kPad + (i - first) * (columnWidth + kPad), y, columnWidth, 0);
                // The row takes the height of its tallest entry, so the rectangles can be stored
                // only after the whole row is measured.
                rowHeight = std::max(
                    rowHeight, Arrange(measuring.Surface(), p.title, p.explanation, p.button, r).height);
            }
            for (int i = first; i < last; ++i)
                m_entries[i].rect =
                    QRect(kPad + (i - first) * (columnWidth + kPad), y, columnWidth, rowHeight);
            y += rowHeight + kPad;
        }
        return y;
    };
    int clientWidth = width();
    int content = arrange(clientWidth);
    const bool scrolling = content > height();
    if (scrolling) {
        const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_bar);
        clientWidth -= barWidth;
        content = arrange(clientWidth);
        m_bar->setGeometry(clientWidth, 0, barWidth, height());
    }
    m_clientWidth = clientWidth;
    m_maximum = std::max(0, content - height());
    // Shorter content pulls the position back: 500 with a new maximum of 300 becomes 300.
    m_position = std::clamp(m_position, 0, m_maximum);
    {
        // Signals are held back so that the bar does not call SetScrollPosition while range and
        // value are being changed.
        const QSignalBlocker block(m_bar);
        m_bar->setRange(0, m_maximum);
        m_bar->setPageStep(std::max(1, height()));
        m_bar->setValue(m_position);
    }
    m_bar->setVisible(scrolling);
    update();
}

// Serves both the wheel and the bar. The blocker keeps the bar from reporting back a value that
// was set from here.
void OptionPanel::SetScrollPosition(int position)
{
    position = std::clamp(position, 0, m_maximum);
    if (position == m_position)
        return;
    m_position = position;
    const QSignalBlocker block(m_bar);
    m_bar->setValue(position);
    update();
}

void OptionPanel::resizeEvent(QResizeEvent*)
{
    Layout();
}

void OptionPanel::wheelEvent(QWheelEvent* e)
{
    // A wheel step of 120 away from the user scrolls up by 30 pixels.
    SetScrollPosition(m_position - e->angleDelta().y() / 120 * kWheelStep);
    e->accept();
}

void OptionPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface s(painter);
    s.FillRect(rect(), background);
    for (int i = 0; i < EntryCount(); ++i) {
        const QRect r = EntryRect(i);
        if (r.bottom() < 0 || r.top() > height())
            continue;
        // A pressed entry stays highlighted even when the mouse is dragged off it.
        const bool hot = i == m_hover || i == m_pressed;
        s.RoundRect(r, 10, border, hot ? hoverBackground : background);
        const Parts p = Split(m_entries[i].text);
        const Arrangement a = Arrange(s, p.title, p.explanation, p.button, r);

        const QImage icon = IconFromStrip(m_iconStrip, m_entries[i].icon, kIcon);
        if (!icon.isNull()) {
            s.DrawImage(a.icon.topLeft(), icon);
        } else {
            // A plain rounded square fills the place when the strip yields no icon.
            s.RoundRect(a.icon, 8, titleColour, Palette().colourIndex[1]);
        }
        s.SetFont(kTitleFont);
        s.DrawText(p.title, a.title, DT::SINGLELINE | DT::END_ELLIPSIS | DT::NOPREFIX, titleColour);
        s.SetFont(kTextFont);
        if (!p.explanation.empty())
            s.DrawText(p.explanation, a.explanation, DT::WORDBREAK | DT::NOPREFIX, textColour);
        if (!p.button.empty()) {
            const QRect b = i == m_pressed ? a.button.translated(1, 1) : a.button;
            s.RoundRect(b, 6, border.darker(130), buttonBackground);
            s.DrawText(p.button, b, DT::CENTER | DT::VCENTER | DT::SINGLELINE | DT::NOPREFIX, buttonText);
        }
    }
}

void OptionPanel::SetHover(int index)
{
    // Mouse moves arrive constantly; only a change of entry costs a repaint.
    if (index == m_hover)
        return;
    m_hover = index;
    if (index >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void OptionPanel::mouseMoveEvent(QMouseEvent* e)
{
    SetHover(EntryAt(e->position().toPoint()));
}

void OptionPanel::leaveEvent(QEvent*)
{
    SetHover(-1);
}

void OptionPanel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The press keeps the mouse until the release.
    m_pressed = EntryAt(e->position().toPoint());
    update();
}

void OptionPanel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int pressed = m_pressed;
    m_pressed = -1;
    update();
    // A click counts only when press and release meet the same entry, so dragging away cancels it.
    if (pressed < 0 || pressed != EntryAt(e->position().toPoint()))
        return;
    // Command 0 marks an entry that does nothing when clicked. Others go to the frame if one is
    // set, else to the top-level window.
    if (const int command = m_entries[pressed].command)
        PostMessage(frame ? frame : window(), WM_COMMAND, MakeWParam(static_cast<unsigned>(command), 0));
}
