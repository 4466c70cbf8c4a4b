/*
 * A combo box whose items carry an icon and a number beside their text, with its own painting and
 * letter-key search. Text, icon and number are stored in the combo's item model, which the closed
 * field and the drop-down list share. Choosing an item by mouse or by letter notifies the parent,
 * while selecting one from code does not. New images change the item height, so SetImageStrip
 * passes it on to the delegate.
 */
#include "toolkit/ImageComboBox.h"

#include "platform/gui/DrawSurface.h"
#include "toolkit/BitmapItemDelegate.h"
#include "toolkit/ControlNotify.h"
#include "toolkit/ControlParts.h"
#include "toolkit/Palette.h"

#include <algorithm>
#include <QKeyEvent>
#include <QListView>
#include <QPaintEvent>
#include <QStandardItemModel>
#include <QWidget>

namespace {

// The drop-down list of the picture combo: letter keys follow the combo's rule.
class ComboPopupView : public QListView
{
public:
    using QListView::QListView;

protected:
    // Replaces Qt's search by typed prefix: only the last character counts, and it moves on from
    // the current row. Anything but a letter is ignored.
    void keyboardSearch(const QString& search) override
    {
        if (search.isEmpty() || !search.back().isLetter())
            return;
        const int row = NextItemByLetter(ModelTexts(model()), currentIndex().row(), search.back());
        if (row >= 0)
            setCurrentIndex(model()->index(row, 0));
    }
};

void DisableSeparator(QStandardItemModel* model, int row, const std::string& text)
{
    if (!model || !IsSeparator(text))
        return;
    // Clearing both flags keeps the separator from being chosen by mouse or arrow keys while it
    // still shows in the list.
    if (QStandardItem* item = model->item(row))
        item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
}

} // namespace

ImageComboBox::ImageComboBox(QWidget* parent)
    : MessageWindow<QComboBox>(parent), m_icons(Palette().smallIconStrip, 16),
      m_delegate(new BitmapItemDelegate(this, m_icons, false))
{
    // The delegate is installed on the combo's current view, so the view has to be set first.
    setView(new ComboPopupView(this));
    setItemDelegate(m_delegate);
    m_delegate->itemHeight = ItemHeight();
    // Qt emits activated only for a choice made by the user, so setCurrentIndex from code stays
    // silent.
    connect(this, &QComboBox::activated, this, [this] { NotifyParent(this, ComboNotify::SelChange); });
}

void ImageComboBox::SetImageStrip(const QImage& strip, int size)
{
    m_icons.Set(strip, size);
    m_delegate->itemHeight = ItemHeight();
    update();
}

int ImageComboBox::ItemHeight() const
{
    return HeightFor(font(), m_icons.Size());
}

int ImageComboBox::AddItem(const std::string& text, int icon, uintptr_t data)
{
    return InsertItem(count(), text, icon, data);
}

int ImageComboBox::InsertItem(int index, const std::string& text, int icon, uintptr_t data)
{
    // An index out of range is moved to the nearest end: with 3 items, 9 appends and -1 inserts at
    // the front. The index actually used is returned.
    index = std::clamp(index, 0, count());
    insertItem(index, QString::fromStdString(text), QVariant::fromValue<qulonglong>(data));
    setItemData(index, icon, kIconRole);
    DisableSeparator(qobject_cast<QStandardItemModel*>(model()), index, text);
    return index;
}

std::string ImageComboBox::ItemText(int index) const
{
    return itemText(index).toStdString();
}

int ImageComboBox::ItemIcon(int index) const
{
    const QVariant icon = itemData(index, kIconRole);
    // An item without a stored icon, or an index outside the list, gives -1.
    return icon.isValid() ? icon.toInt() : -1;
}

uintptr_t ImageComboBox::ItemData(int index) const
{
    return static_cast<uintptr_t>(itemData(index, kDataRole).toULongLong());
}

void ImageComboBox::SetItemData(int index, uintptr_t data)
{
    setItemData(index, QVariant::fromValue<qulonglong>(data), kDataRole);
}

// Returns the first match or -1. Items whose number was never set read as 0, so a search for 0
// finds those too.
int ImageComboBox::FindItemData(uintptr_t data) const
{
    for (int i = 0; i < count(); ++i)
        if (ItemData(i) == data)
            return i;
    return -1;
}

std::vector<std::string> ImageComboBox::Texts() const
{
    return ModelTexts(model());
}

void ImageComboBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface surface(painter);
    const bool enabled = isEnabled();
    QPalette colours = palette();
    // Later colour lookups name no group, so the group chosen here decides whether they give
    // active or disabled colours.
    colours.setCurrentColorGroup(enabled ? QPalette::Active : QPalette::Disabled);
    const QColor face = enabled ? colours.color(QPalette::Base) : QColor(240, 240, 240);
    surface.Rectangle(
        rect(), enabled && (hasFocus() || underMouse()) ? QColor(86, 162, 224) : QColor(160, 160, 160), face);
    const QRect button(width() - 18, 1, 17, height() - 2);
    surface.FillRect(button, enabled ? QColor(240, 240, 240) : face);
    surface.Line(button.left(), button.top(), button.left(), button.bottom() + 1, QColor(210, 210, 210));
    DrawArrow(surface, QPoint(button.center().x(), button.center().y()), false,
              enabled ? QColor(60, 60, 60) : kDisabledText);

    const int current = currentIndex();
    if (current < 0)
        return;
    // Keeps clear of the border and the button: at a width of 100 the button starts at 82 and the
    // item covers 2 to 80. The lower limit of 0 avoids negative sizes in a tiny control.
    const QRect item(2, 2, std::max(0, button.left() - 3), std::max(0, height() - 4));
    // Gives the item the same grey as the field around it, in place of the palette's disabled base
    // colour.
    if (!enabled)
        colours.setColor(QPalette::Disabled, QPalette::Base, face);
    DrawBitmapItem(surface, item, ItemText(current), ItemIcon(current), m_icons, enabled && hasFocus(),
                   colours, font());
}

void ImageComboBox::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Shift may be held, but combinations with Ctrl or Alt go to the base class, so shortcuts keep
    // working.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && text.size() == 1 && text.front().isLetter()) {
        SelectByLetter(text.front());
        // The letter is used up even if no item matches, so Qt's own search does not act on it as
        // well.
        event->accept();
        return;
    }
    MessageWindow<QComboBox>::keyPressEvent(event);
}

bool ImageComboBox::SelectByLetter(QChar letter)
{
    const int current = currentIndex();
    const int next = NextItemByLetter(Texts(), current, letter);
    // No match, or a match that is already selected, changes nothing and sends no notification.
    if (next < 0 || next == current)
        return false;
    setCurrentIndex(next);
    // Needed here because setCurrentIndex does not raise the activated signal that the constructor
    // connects to the parent.
    NotifyParent(this, ComboNotify::SelChange);
    return true;
}
