#pragma once

#include "platform/gui/DrawSurface.h"
#include "toolkit/StripIcons.h"

#include <QStyledItemDelegate>
#include <string>
#include <vector>

// The item roles of the picture combo and list box models besides the text.
constexpr int kDataRole = Qt::UserRole;
constexpr int kIconRole = Qt::UserRole + 1;

// Draws one item of a picture combo or list box: its icon from the strip (-1: none)
// and its text read for "<n>", "<gray>", "<tab>", "<b>" and "<line>"; a selected item
// in the highlight colours of the palette.
void DrawBitmapItem(DrawSurface& surface, const QRect& rect, const std::string& text, int icon,
                    const StripIcons& icons, bool selected, const QPalette& palette, const QFont& font);

// The text the letter keys look at: the item without "<b>", "<tab>" and "<n>".
std::string LetterKeyText(const std::string& item);
// The next item after current, wrapping round, whose letter-key text starts with the
// letter (either case); current when it is the only one; -1 when none matches.
int NextItemByLetter(const std::vector<std::string>& items, int current, QChar letter);

// Whether an item is a separator line ("<line>").
bool IsSeparator(const std::string& text);
// The texts of a model's items, in order.
std::vector<std::string> ModelTexts(const QAbstractItemModel* model);
// The item height of a picture combo or list box for its font and icon size.
int HeightFor(const QFont& font, int iconSize);

// Draws the items of the picture combo's drop-down list and of the picture list box.
class BitmapItemDelegate : public QStyledItemDelegate
{
public:
    BitmapItemDelegate(QObject* parent, const StripIcons& icons, bool focusRect)
        : QStyledItemDelegate(parent), m_icons(icons), m_focusRect(focusRect)
    {
    }

    int itemHeight = 18;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override;

private:
    const StripIcons& m_icons;
    bool m_focusRect;
};
