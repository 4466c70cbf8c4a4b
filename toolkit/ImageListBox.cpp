/*
 * Fills and drives a single-selection list whose rows a delegate draws with icons from a strip.
 * Icon number and data value are stored in the item under kIconRole and kDataRole, and the readers
 * fetch them from there. Selection changes reach the owner through Qt's signal, which m_quiet
 * silences while SetCurSel() runs.
 */
#include "toolkit/ImageListBox.h"

#include "platform/gui/StandardControls.h"
#include "toolkit/BitmapItemDelegate.h"
#include "toolkit/ControlNotify.h"
#include "toolkit/Palette.h"

#include <QWidget>

ImageListBox::ImageListBox(QWidget* parent)
    : MessageWindow<QListWidget>(parent), m_icons(Palette().smallIconStrip, 16),
      m_delegate(new BitmapItemDelegate(this, m_icons, true))
{
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(160, 160, 160)); // the flat frame
    setPalette(colours);
    m_delegate->itemHeight = ItemHeight();
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_quiet)
            NotifyParent(this, ListNotify::SelChange);
    });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this] { NotifyParent(this, ListNotify::DoubleClick); });
}

void ImageListBox::SetImageStrip(const QImage& strip, int size)
{
    m_icons.Set(strip, size);
    // The height depends on the icon size, so it is taken after Set(). The view treats all rows as
    // equally high and needs a new layout to pick up the change.
    m_delegate->itemHeight = ItemHeight();
    doItemsLayout();
    viewport()->update();
}

int ImageListBox::ItemHeight() const
{
    return HeightFor(font(), m_icons.Size());
}

int ImageListBox::AddItem(const std::string& text, int icon, uintptr_t data)
{
    auto* item = new QListWidgetItem(QString::fromStdString(text));
    item->setData(kIconRole, icon);
    item->setData(kDataRole, QVariant::fromValue<qulonglong>(data));
    // Without these flags the user can neither select nor activate a separator row.
    if (IsSeparator(text))
        item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    addItem(item);
    return count() - 1;
}

std::string ImageListBox::ItemText(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->text().toStdString() : std::string();
}

int ImageListBox::ItemIcon(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->data(kIconRole).toInt() : -1;
}

uintptr_t ImageListBox::ItemData(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? static_cast<uintptr_t>(it->data(kDataRole).toULongLong()) : 0;
}

void ImageListBox::SetCurSel(int index)
{
    m_quiet = true;
    if (index < 0 || index >= count()) {
        // Qt keeps the selection and the current row apart, and GetCurSel() reads the latter, so
        // both are reset.
        clearSelection();
        setCurrentRow(-1);
    } else {
        setCurrentRow(index);
    }
    m_quiet = false;
}

// Replaces Qt's prefix search: the last typed letter and the current row decide the target.
// m_quiet stays false here, so a changed selection notifies the owner.
void ImageListBox::keyboardSearch(const QString& search)
{
    if (search.isEmpty() || !search.back().isLetter())
        return;
    const int row = NextItemByLetter(ModelTexts(model()), currentRow(), search.back());
    if (row >= 0)
        setCurrentRow(row);
}
