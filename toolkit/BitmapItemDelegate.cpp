/*
 * Draws the rows of the picture combo and list box and supplies the text helpers that go with
 * them. For each row, paint() takes text and icon from the model, settles the palette and passes
 * both to DrawBitmapItem(), which reads the markup and draws. Letter keys work on plain lists of
 * item texts: NextItemByLetter() compares the first character left by LetterKeyText().
 */
#include "toolkit/BitmapItemDelegate.h"

#include "toolkit/ControlParts.h"
#include "toolkit/Markup.h"

#include <algorithm>
#include <cctype>
#include <QFontMetrics>
#include <QStyle>

namespace {

QColor ToColour(const Rgb& c)
{
    return QColor(c.r, c.g, c.b);
}

// Only the text is lowered for the comparison, so the tag must be given in lower case. After a
// removal the position stays where it is, so adjoining tags go too: "<B><b>x" becomes "x".
void RemoveAllNoCase(std::string& text, std::string_view tag)
{
    for (size_t at = 0; at + tag.size() <= text.size();) {
        bool match = true;
        for (size_t i = 0; i < tag.size() && match; ++i)
            match = std::tolower(static_cast<unsigned char>(text[at + i])) == tag[i];
        if (match)
            text.erase(at, tag.size());
        else
            ++at;
    }
}

} // namespace

bool IsSeparator(const std::string& text)
{
    return ReadComboItemMarkup(text).line;
}

void DrawBitmapItem(DrawSurface& surface, const QRect& rect, const std::string& text, int icon,
                    const StripIcons& icons, bool selected, const QPalette& palette, const QFont& baseFont)
{
    const ComboItemMarkup markup = ReadComboItemMarkup(text);
    surface.FillRect(rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
    // A separator ends here: its icon and any text are not drawn.
    if (markup.line) {
        const int y = rect.top() + rect.height() / 2;
        surface.Line(rect.left() + 2, y, rect.right() - 1, y, QColor(160, 160, 160));
        return;
    }
    // With an indent and an icon of size 16, the icon starts at left + 10 and the text at left +
    // 30 (2 + 8 + 16 + 4).
    int x = rect.left() + 2 + (markup.indent ? 8 : 0);
    if (icon >= 0) {
        const int size = icons.Size();
        icons.Draw(surface, QPoint(x, rect.top() + (rect.height() - size) / 2), icon);
        x += size + 4;
    }
    QFont font = baseFont;
    font.setBold(markup.bold);
    surface.SetFont(font);
    // Selection goes before gray, so a gray item stays readable on the highlight.
    const QColor colour = selected      ? palette.color(QPalette::HighlightedText)
                          : markup.gray ? ToColour(ComboColour::Gray)
                                        : palette.color(QPalette::Text);
    // The width is held at 0 when the indent and icon already fill a narrow row.
    surface.DrawText(markup.text, QRect(x, rect.top(), std::max(0, rect.right() - 1 - x), rect.height()),
                     DT::LEFT | DT::VCENTER | DT::SINGLELINE | DT::END_ELLIPSIS | DT::NOPREFIX, colour);
}

std::string LetterKeyText(const std::string& item)
{
    std::string text = item;
    RemoveAllNoCase(text, "<b>");
    RemoveAllNoCase(text, "<tab>");
    RemoveAllNoCase(text, "<n>");
    return text;
}

int NextItemByLetter(const std::vector<std::string>& items, int current, QChar letter)
{
    const int count = static_cast<int>(items.size());
    const QChar wanted = letter.toLower();
    for (int step = 1; step <= count; ++step) {
        // Starts behind the current item and gets to it last: with 3 items and current 2 the order
        // is 0, 1, 2. A current of -1 starts at item 0. An empty list skips the loop, so there is
        // no division by zero.
        const int i = ((current < 0 ? -1 : current) + step) % count;
        const QString text = QString::fromStdString(LetterKeyText(items[static_cast<size_t>(i)]));
        if (!text.isEmpty() && text.front().toLower() == wanted)
            return i;
    }
    return -1;
}

std::vector<std::string> ModelTexts(const QAbstractItemModel* model)
{
    std::vector<std::string> texts;
    for (int i = 0; model && i < model->rowCount(); ++i)
        texts.push_back(model->index(i, 0).data(Qt::DisplayRole).toString().toStdString());
    return texts;
}

int HeightFor(const QFont& font, int iconSize)
{
    // An icon of 16 and a font height of 13 give max(18, 17) = 18.
    return std::max(iconSize + 2, QFontMetrics(font).height() + 4);
}

void BitmapItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    DrawSurface surface(*painter);
    const bool selected = option.state & QStyle::State_Selected;
    // A separator is a disabled item, but it is drawn in the colours of the list.
    QPalette palette = option.palette;
    // In a disabled widget the palette keeps its own group, so the whole list still looks
    // disabled.
    if (!option.widget || option.widget->isEnabled())
        palette.setCurrentColorGroup(QPalette::Active);
    // An item without icon data gets -1, which draws no icon and reserves no room for one.
    DrawBitmapItem(surface, option.rect, index.data(Qt::DisplayRole).toString().toStdString(),
                   index.data(kIconRole).isValid() ? index.data(kIconRole).toInt() : -1, m_icons, selected,
                   palette, option.font);
    if (m_focusRect && (option.state & QStyle::State_HasFocus))
        DrawFocusRect(*painter, option.rect,
                      selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
}

QSize BitmapItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), itemHeight);
}
