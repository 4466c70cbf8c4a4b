/*
 * Draws and runs a set of small dialog controls on top of Qt widgets, reporting user actions to
 * the parent window as notifications or, for the spin buttons, as a scroll message. Captions and
 * item texts carry markup that is read again at each paint. The picture combo and the picture list
 * box keep icon number and data in item roles and share one delegate, one row painter and one
 * letter search. Where Qt signals do not separate user from program changes, flags such as m_quiet
 * and m_completing do.
 */
#include "toolkit/SmallControls.h"

#include "platform/gui/StandardControls.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/Markup.h"
#include "toolkit/Palette.h"
#include "toolkit/TextCtrl.h"

#include <algorithm>
#include <cctype>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

namespace {

// This has to stay Qt::UserRole, the role in which QComboBox::insertItem stores its user data;
// ImageComboBox reads the data back through it.
constexpr int kDataRole = Qt::UserRole;
constexpr int kIconRole = Qt::UserRole + 1;

const QColor kDisabledText{160, 160, 160};

QColor ToColour(const Rgb& c)
{
    return QColor(c.r, c.g, c.b);
}

void FillBackground(QWidget* control, QPainter& painter, const QColor& background)
{
    if (background == kTransparent)
        PaintParentBackground(control, painter);
    else
        painter.fillRect(control->rect(), background);
}

void DrawFocusRect(QPainter& painter, const QRect& rect, const QColor& colour)
{
    painter.save();
    QPen pen(colour, 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

// A small arrow pointing down (or up), centred on the point.
void DrawArrow(DrawSurface& surface, const QPoint& centre, bool up, const QColor& colour)
{
    // Four lines whose ends lie 7, 5, 3 and 1 pixels apart form the triangle. Pointing down, the
    // widest is at y - 1 and the tip at y + 2; pointing up, they run from y + 1 to y - 2.
    for (int i = 0; i < 4; ++i) {
        const int y = up ? centre.y() + 1 - i : centre.y() - 1 + i;
        surface.Line(centre.x() - 3 + i, y, centre.x() + 4 - i, y, colour);
    }
}

// Only the text is lowered for the comparison, so the tag must be given in lower case, and it must
// not be empty, since an empty tag would match without end. After a removal the same position is
// tested again, which catches adjoining tags. Characters before it are not looked at again, so
// "<<b>b>" leaves "<b>".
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

bool IsSeparator(const std::string& text)
{
    return ReadComboItemMarkup(text).line;
}

} // namespace

// ---------------------------------------------------------------------------
// Push button

void DrawButtonFace(DrawSurface& surface, const QRect& rect, const std::string& caption, ButtonState state,
                    bool focus, const QFont& baseFont)
{
    const ToolkitPalette& p = Palette();
    QColor outline = p.buttonNormal, top(255, 255, 255), bottom(232, 232, 232), text = p.buttonText;
    switch (state) {
    case ButtonState::Hover:
        outline = p.buttonHover;
        bottom = QColor(244, 238, 238);
        break;
    case ButtonState::Pressed:
        outline = p.buttonPressed;
        top = QColor(214, 214, 214);
        bottom = QColor(236, 236, 236);
        break;
    case ButtonState::Disabled:
        outline = QColor(190, 190, 190);
        top = QColor(248, 248, 248);
        bottom = QColor(240, 240, 240);
        text = kDisabledText;
        break;
    case ButtonState::Normal:
    case ButtonState::Default:
        break;
    }
    QPainter& painter = surface.Painter();
    const QRect body = rect.adjusted(0, 0, -1, -1);
    painter.save();
    QPainterPath path;
    path.addRoundedRect(QRectF(body).adjusted(0.5, 0.5, 0.5, 0.5), 3, 3);
    // Keeps the gradient out of the rounded corners, where the parent's background has to stay
    // visible; the outline drawn after restore() covers the edge of the clip.
    painter.setClipPath(path);
    surface.Gradient(rect, top, bottom);
    painter.restore();
    surface.RoundRect(rect, 6, outline);
    if (state == ButtonState::Default)
        surface.RoundRect(rect.adjusted(1, 1, -1, -1), 4, QColor(86, 162, 224));

    const ButtonMarkup markup = ReadButtonMarkup(caption);
    QFont font = baseFont;
    if (markup.big)
        font.setPointSizeF(10);
    if (markup.bold)
        font.setBold(true);
    surface.SetFont(font);
    QRect area = rect.adjusted(markup.left ? 8 : 4, 2, -4, -2);
    // The caption moves one pixel right and down with the press, while the face stays in place.
    if (state == ButtonState::Pressed)
        area.translate(1, 1);
    unsigned format = markup.left ? DT::LEFT : DT::CENTER;
    // The test uses the font with the markup already applied, so a caption that fits in the plain
    // font may still wrap in bold.
    if (surface.MeasureText(markup.text).width() > area.width()) {
        // Too wide for one line: wrapped and centred as a block.
        const QRect needed = surface.DrawText(markup.text, area, format | DT::WORDBREAK | DT::CALCRECT, text);
        // CALCRECT measured the wrapped block without drawing it. Half the spare height goes above
        // the text, 7 pixels for a block of 26 in an area of 40, and never less than zero, so a
        // block that is too tall loses its end and not its beginning.
        area.setTop(area.top() + std::max(0, (area.height() - needed.height()) / 2));
        format |= DT::WORDBREAK;
    } else {
        format |= DT::SINGLELINE | DT::VCENTER;
    }
    surface.DrawText(markup.text, area, format, text);
    if (focus && state != ButtonState::Disabled)
        DrawFocusRect(painter, rect.adjusted(3, 3, -3, -3), QColor(90, 90, 90));
}

PushButton::PushButton(QWidget* parent) : MessageWindow<QPushButton>(parent)
{
    connect(this, &QAbstractButton::clicked, this, [this] { NotifyParent(this); });
}

ButtonState PushButton::State() const
{
    // The first match wins: disabled hides everything else, a press outranks the hover that goes
    // with it, and the default look appears just when the mouse is elsewhere.
    if (!isEnabled())
        return ButtonState::Disabled;
    if (isDown())
        return ButtonState::Pressed;
    if (m_hover)
        return ButtonState::Hover;
    if (isDefault())
        return ButtonState::Default;
    return ButtonState::Normal;
}

void PushButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface surface(painter);
    PaintParentBackground(this, painter);
    DrawButtonFace(surface, rect(), WindowText(this), State(), hasFocus(), font());
}

bool PushButton::event(QEvent* e)
{
    // The flag is set before the event goes on to the base class, and update() repaints because
    // the face depends on it.
    if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
        m_hover = e->type() == QEvent::Enter;
        update();
    }
    return MessageWindow<QPushButton>::event(e);
}

// The whole rectangle takes clicks, the corners outside the rounded face included.
bool PushButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

// ---------------------------------------------------------------------------
// Check box

CheckBox::CheckBox(QWidget* parent) : MessageWindow<QCheckBox>(parent)
{
    // Qt emits clicked for user clicks and not for setCheckState(), so SetCheck does not notify
    // the parent.
    connect(this, &QAbstractButton::clicked, this, [this] { NotifyParent(this); });
}

int CheckBox::GetCheck() const
{
    switch (checkState()) {
    case Qt::Checked:
        return Checked;
    case Qt::PartiallyChecked:
        return Indeterminate;
    default:
        return Unchecked;
    }
}

void CheckBox::SetCheck(int check)
{
    // Qt would switch a two-state box to three states when given PartiallyChecked, hence the
    // isTristate() test. On a two-state box Indeterminate therefore ends up as Checked, as does
    // any other value but Unchecked.
    if (check == Indeterminate && isTristate())
        setCheckState(Qt::PartiallyChecked);
    else
        setCheckState(check == Unchecked ? Qt::Unchecked : Qt::Checked);
}

// Three-state boxes go from unchecked to checked to indeterminate and back to unchecked, whereas
// Qt's own order passes through the partial state first. A two-state box that is not unchecked
// becomes unchecked.
void CheckBox::nextCheckState()
{
    if (!isTristate()) {
        setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
        return;
    }
    switch (checkState()) {
    case Qt::Unchecked:
        setCheckState(Qt::Checked);
        break;
    case Qt::Checked:
        setCheckState(Qt::PartiallyChecked);
        break;
    default:
        setCheckState(Qt::Unchecked);
        break;
    }
}

int CheckBox::BoxImage() const
{
    // The strip holds the pictures of the disabled box three places after those of the enabled
    // one, in the same order of states.
    return GetCheck() + (isEnabled() ? 0 : 3);
}

bool CheckBox::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void CheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface surface(painter);
    FillBackground(this, painter, background);

    const QRect box(0, (height() - kBoxSize) / 2, kBoxSize, kBoxSize);
    const QImage image = IconFromStrip(boxStrip, BoxImage(), kBoxSize);
    // Without a picture for this state the box is drawn by hand: a frame, then a tick for Checked
    // or a filled square for Indeterminate.
    if (!image.isNull()) {
        surface.DrawImage(box.topLeft(), image);
    } else {
        const bool enabled = isEnabled();
        surface.Rectangle(box, enabled ? QColor(112, 112, 112) : QColor(180, 180, 180),
                          enabled ? QColor(255, 255, 255) : QColor(240, 240, 240));
        const QColor mark = enabled ? QColor(40, 40, 40) : kDisabledText;
        if (GetCheck() == Checked) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(QPen(mark, 2));
            painter.drawPolyline(
                QPolygonF({QPointF(box.left() + 3, box.top() + 6.5), QPointF(box.left() + 5.5, box.top() + 9),
                           QPointF(box.left() + 10, box.top() + 3.5)}));
            painter.restore();
        } else if (GetCheck() == Indeterminate) {
            surface.FillRect(box.adjusted(3, 3, -3, -3),
                             enabled ? QColor(120, 120, 120) : QColor(200, 200, 200));
        }
    }

    const BoldMarkup markup = ReadCheckBoxMarkup(WindowText(this));
    QFont font = this->font();
    if (markup.bold)
        font.setBold(true);
    surface.SetFont(font);
    // The text starts 5 pixels right of the box; a control narrower than that gets an area of
    // width zero instead of a negative one.
    const QRect area(kBoxSize + 5, 0, std::max(0, width() - kBoxSize - 5), height());
    unsigned format = DT::LEFT;
    // Text too wide for one line wraps from the top of the control, while a single line is centred
    // vertically like the box.
    if (surface.MeasureText(markup.text).width() > area.width())
        format |= DT::WORDBREAK;
    else
        format |= DT::SINGLELINE | DT::VCENTER;
    const QRect drawn = surface.DrawText(markup.text, area, format, isEnabled() ? textColour : kDisabledText);
    // The dotted frame goes round the text as drawn, 2 pixels wider on both sides but cut to the
    // control. With no text there is nothing to frame.
    if (hasFocus() && !markup.text.empty())
        DrawFocusRect(painter, drawn.adjusted(-2, 0, 2, 0).intersected(rect()), QColor(90, 90, 90));
}

// ---------------------------------------------------------------------------
// Picture items

void DrawBitmapItem(DrawSurface& surface, const QRect& rect, const std::string& text, int icon,
                    const StripIcons& icons, bool selected, const QPalette& palette, const QFont& baseFont)
{
    const ComboItemMarkup markup = ReadComboItemMarkup(text);
    surface.FillRect(rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
    // A separator ends here: it shows just the background and a line at half height, without icon
    // or text.
    if (markup.line) {
        const int y = rect.top() + rect.height() / 2;
        surface.Line(rect.left() + 2, y, rect.right() - 1, y, QColor(160, 160, 160));
        return;
    }
    // With rect.left() at 0, an indented item with a 16-pixel icon has the icon at 2 + 8 = 10 and
    // its text at 10 + 16 + 4 = 30. A negative icon number takes no space, so the text moves left
    // to 10.
    int x = rect.left() + 2 + (markup.indent ? 8 : 0);
    if (icon >= 0) {
        const int size = icons.Size();
        icons.Draw(surface, QPoint(x, rect.top() + (rect.height() - size) / 2), icon);
        x += size + 4;
    }
    QFont font = baseFont;
    font.setBold(markup.bold);
    surface.SetFont(font);
    // Selection outranks the gray markup, so that the text stays readable on the highlight colour.
    const QColor colour = selected      ? palette.color(QPalette::HighlightedText)
                          : markup.gray ? ToColour(ComboColour::Gray)
                                        : palette.color(QPalette::Text);
    surface.DrawText(markup.text, QRect(x, rect.top(), std::max(0, rect.right() - 1 - x), rect.height()),
                     DT::LEFT | DT::VCENTER | DT::SINGLELINE | DT::END_ELLIPSIS | DT::NOPREFIX, colour);
}

// Letter keys compare the first character, so these tags are taken out to bring the visible text
// to the front. An item that still starts with another tag begins with "<" and cannot match a
// letter.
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
    // The search starts after the current item, wraps round and tests the current one last: with 5
    // items and current 3 the order is 4, 0, 1, 2, 3. A sole match therefore returns the current
    // item itself. With no current item the order starts at 0, and an empty list skips the loop,
    // so there is no division by zero.
    for (int step = 1; step <= count; ++step) {
        const int i = ((current < 0 ? -1 : current) + step) % count;
        const QString text = QString::fromStdString(LetterKeyText(items[static_cast<size_t>(i)]));
        if (!text.isEmpty() && text.front().toLower() == wanted)
            return i;
    }
    return -1;
}

// Draws the items of the picture combo's drop-down list and of the picture list box.
class BitmapItemDelegate : public QStyledItemDelegate
{
public:
    // The icons are held by reference, so a strip the owning control sets later is used at the
    // next paint. The control has to outlive the painting done here.
    BitmapItemDelegate(QObject* parent, const StripIcons& icons, bool focusRect)
        : QStyledItemDelegate(parent), m_icons(icons), m_focusRect(focusRect)
    {
    }

    // The row height is not worked out here; the owning control must set it again when its icon
    // size changes.
    int itemHeight = 18;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        DrawSurface surface(*painter);
        const bool selected = option.state & QStyle::State_Selected;
        // A separator is a disabled item, but it is drawn in the colours of the list.
        QPalette palette = option.palette;
        if (!option.widget || option.widget->isEnabled())
            palette.setCurrentColorGroup(QPalette::Active);
        // An item without an icon role is drawn with -1, that is without an icon.
        DrawBitmapItem(surface, option.rect, index.data(Qt::DisplayRole).toString().toStdString(),
                       index.data(kIconRole).isValid() ? index.data(kIconRole).toInt() : -1, m_icons,
                       selected, palette, option.font);
        if (m_focusRect && (option.state & QStyle::State_HasFocus))
            DrawFocusRect(*painter, option.rect,
                          selected ? palette.color(QPalette::HighlightedText)
                                   : palette.color(QPalette::Text));
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), itemHeight);
    }

private:
    const StripIcons& m_icons;
    bool m_focusRect;
};

namespace {

// The position in the result is the model row, so an index found by NextItemByLetter can be used
// as a row directly. A null model gives an empty list.
std::vector<std::string> ModelTexts(const QAbstractItemModel* model)
{
    std::vector<std::string> texts;
    for (int i = 0; model && i < model->rowCount(); ++i)
        texts.push_back(model->index(i, 0).data(Qt::DisplayRole).toString().toStdString());
    return texts;
}

int HeightFor(const QFont& font, int iconSize)
{
    // The larger need wins: a 16-pixel icon needs 18 and a font 15 pixels high needs 19, so the
    // row becomes 19.
    return std::max(iconSize + 2, QFontMetrics(font).height() + 4);
}

// The drop-down list of the picture combo: letter keys follow the combo's rule.
class ComboPopupView : public QListView
{
public:
    using QListView::QListView;

protected:
    void keyboardSearch(const QString& search) override
    {
        // Just the last character counts, without Qt's collecting of typed letters into a prefix,
        // so pressing the same letter again moves on to the next match.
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
    // Without these flags the mouse and the arrow keys cannot choose the separator.
    if (QStandardItem* item = model->item(row))
        item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
}

} // namespace

// ---------------------------------------------------------------------------
// ImageComboBox

ImageComboBox::ImageComboBox(QWidget* parent)
    : MessageWindow<QComboBox>(parent), m_icons(Palette().smallIconStrip, 16),
      m_delegate(new BitmapItemDelegate(this, m_icons, false))
{
    // The view comes first, because setItemDelegate() puts the delegate on the view that is
    // current at that moment.
    setView(new ComboPopupView(this));
    setItemDelegate(m_delegate);
    m_delegate->itemHeight = ItemHeight();
    // Qt emits activated when the user picks an item and not on setCurrentIndex(), so a selection
    // made by the program stays silent.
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
    // An index out of range inserts at the nearer end, and the return value is the position really
    // used. The icon is set afterwards, since insertItem() takes just the text and the data.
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
    // A missing item or one without an icon number gives -1, which DrawBitmapItem takes as no
    // icon.
    const QVariant icon = itemData(index, kIconRole);
    return icon.isValid() ? icon.toInt() : -1;
}

uintptr_t ImageComboBox::ItemData(int index) const
{
    // An index without an item gives 0, the same as an item whose data is 0.
    return static_cast<uintptr_t>(itemData(index, kDataRole).toULongLong());
}

void ImageComboBox::SetItemData(int index, uintptr_t data)
{
    setItemData(index, QVariant::fromValue<qulonglong>(data), kDataRole);
}

int ImageComboBox::FindItemData(uintptr_t data) const
{
    // With duplicate data the first item is found.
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
    // The field ends just before the button: at width 100 the button starts at 82 and the item
    // covers 2 to 80.
    const QRect item(2, 2, std::max(0, button.left() - 3), std::max(0, height() - 4));
    // DrawBitmapItem fills with the Base colour, which must equal the face here or a lighter block
    // would show inside the disabled control.
    if (!enabled)
        colours.setColor(QPalette::Disabled, QPalette::Base, face);
    DrawBitmapItem(surface, item, ItemText(current), ItemIcon(current), m_icons, enabled && hasFocus(),
                   colours, font());
}

void ImageComboBox::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // A plain or shifted letter ends here even when no item matches, so the base class does not
    // run its own search on it. Letters with Ctrl or Alt go on as usual.
    if (plain && text.size() == 1 && text.front().isLetter()) {
        SelectByLetter(text.front());
        event->accept();
        return;
    }
    MessageWindow<QComboBox>::keyPressEvent(event);
}

bool ImageComboBox::SelectByLetter(QChar letter)
{
    const int current = currentIndex();
    const int next = NextItemByLetter(Texts(), current, letter);
    // The search returns the current item when it is the sole match; that is no change, so the
    // parent hears nothing.
    if (next < 0 || next == current)
        return false;
    setCurrentIndex(next);
    // setCurrentIndex() does not emit activated, so this change by the user has to be reported by
    // hand.
    NotifyParent(this, ComboNotify::SelChange);
    return true;
}

// ---------------------------------------------------------------------------
// ImageListBox

ImageListBox::ImageListBox(QWidget* parent)
    : MessageWindow<QListWidget>(parent), m_icons(Palette().smallIconStrip, 16),
      m_delegate(new BitmapItemDelegate(this, m_icons, true))
{
    setItemDelegate(m_delegate);
    // The delegate gives one height for all rows, so the view may measure a single row and use it
    // for the others.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(160, 160, 160)); // the flat frame
    setPalette(colours);
    m_delegate->itemHeight = ItemHeight();
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        // The signal also comes when the program changes the selection; SetCurSel sets m_quiet to
        // keep that from the parent.
        if (!m_quiet)
            NotifyParent(this, ListNotify::SelChange);
    });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this] { NotifyParent(this, ListNotify::DoubleClick); });
}

void ImageListBox::SetImageStrip(const QImage& strip, int size)
{
    m_icons.Set(strip, size);
    m_delegate->itemHeight = ItemHeight();
    // A repaint alone would keep the old row heights, so the rows are laid out anew after the
    // height has changed.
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
    if (IsSeparator(text))
        item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    // The list takes ownership of the item here.
    addItem(item);
    return count() - 1;
}

std::string ImageListBox::ItemText(int index) const
{
    // item() returns null for an index out of range; the three getters then give an empty text, -1
    // and 0.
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
    // The flag has to cover both branches, as clearing and moving the current row can each change
    // the selection. An index out of range means no selection.
    m_quiet = true;
    if (index < 0 || index >= count()) {
        clearSelection();
        setCurrentRow(-1);
    } else {
        setCurrentRow(index);
    }
    m_quiet = false;
}

void ImageListBox::keyboardSearch(const QString& search)
{
    if (search.isEmpty() || !search.back().isLetter())
        return;
    const int row = NextItemByLetter(ModelTexts(model()), currentRow(), search.back());
    // This runs without m_quiet, so a letter key that changes the selection notifies the parent.
    if (row >= 0)
        setCurrentRow(row);
}

// ---------------------------------------------------------------------------
// CompletingComboBox

CompletingComboBox::CompletingComboBox(QWidget* parent) : MessageWindow<QComboBox>(parent)
{
    // The entry field exists only once the combo is editable, so this must come before the
    // completer is removed and the signals of lineEdit() are connected.
    setEditable(true);
    setCompleter(nullptr); // completion is this control's own
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CompletingComboBox::OnEdited);
    connect(lineEdit(), &QLineEdit::textChanged, this, &CompletingComboBox::OnChanged);
    connect(this, &QComboBox::activated, this, [this] { NotifyParent(this, ComboNotify::SelChange); });
}

// The bucket follows the first byte without regard to case: "Cat" and "cat" go to 2 and "7up" to
// 26 + 7 = 33. Empty texts and other first bytes share the last bucket.
int CompletingComboBox::Bucket(const std::string& text)
{
    if (text.empty())
        return kBuckets - 1;
    const auto c = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(text[0])));
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    if (c >= '0' && c <= '9')
        return 26 + (c - '0');
    return kBuckets - 1;
}

int CompletingComboBox::AddEntry(const std::string& text)
{
    std::vector<std::string>& bucket = m_buckets[static_cast<size_t>(Bucket(text))];
    // Duplicates are compared exactly, case included, and the bucket limits the search to texts
    // that could be equal.
    if (std::find(bucket.begin(), bucket.end(), text) != bucket.end())
        return -1;
    bucket.push_back(text);
    // Adding to the list leaves the entry field as it is.
    const int before = currentIndex();
    const QString field = lineEdit()->text();
    addItem(QString::fromStdString(text));
    // Qt makes the first item added to an empty combo current, which also overwrites the entry
    // field.
    if (currentIndex() != before) {
        setCurrentIndex(before);
        setEditText(field);
    }
    return count() - 1;
}

void CompletingComboBox::ClearEntries()
{
    // clear() empties the entry field as well, so its text is saved and put back. The buckets must
    // go together with the list, or AddEntry would refuse the old texts as duplicates.
    const QString field = lineEdit()->text();
    clear();
    setEditText(field);
    for (auto& bucket : m_buckets)
        bucket.clear();
}

std::string CompletingComboBox::Text() const
{
    return lineEdit()->text().toStdString();
}

void CompletingComboBox::OnEdited(const QString& text)
{
    // The change signal of this edit follows this one; it must not count as set by the program.
    m_editEchoed = true;
    // Completion runs only when the typed text has grown. Deleting the proposed tail of "Be|rlin"
    // leaves "Be", whose length 2 is not above the stored 2, so the tail does not come straight
    // back.
    const bool longer = text.size() > m_typedLength;
    m_typedLength = static_cast<int>(text.size());
    if (longer && !text.isEmpty()) {
        for (int i = 0; i < count(); ++i) {
            const QString entry = itemText(i);
            if (!entry.startsWith(text, Qt::CaseInsensitive))
                continue;
            // Typing "be" with the entry "Berlin" puts the whole entry into the field and selects
            // 4 characters from position 2, so the next key replaces them. The flag makes
            // OnChanged ignore this setText(), and m_typedLength stays at 2.
            m_completing = true;
            lineEdit()->setText(entry);
            lineEdit()->setSelection(static_cast<int>(text.size()),
                                     static_cast<int>(entry.size() - text.size()));
            m_completing = false;
            break;
        }
    }
    // Sent after the completion, so a parent that reads the field now gets the completed text.
    NotifyParent(this, ComboNotify::EditChange);
}

void CompletingComboBox::OnChanged(const QString& text)
{
    if (m_completing)
        return;
    if (m_editEchoed) {
        m_editEchoed = false;
        return;
    }
    // Set by the program or by choosing an entry: that is now the text as typed.
    m_typedLength = static_cast<int>(text.size());
}

// ---------------------------------------------------------------------------
// SpinButtons

SpinButtons::SpinButtons(QWidget* parent) : MessageWindow<QWidget>(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_repeat.setInterval(400);
    connect(&m_repeat, &QTimer::timeout, this, [this] {
        // The first repeat waits 400 ms and later ones 80 ms. While the pointer is off the pressed
        // button the timer runs on but does not step.
        m_repeat.setInterval(80);
        if (m_pressed != Part::None && m_hover == m_pressed)
            Step(m_pressed == Part::Up ? 1 : -1);
    });
}

void SpinButtons::SetRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    // The lower end may be the larger number, as in SetRange(100, 0), but std::clamp needs its
    // bounds in order.
    m_pos = std::clamp(m_pos, std::min(lower, upper), std::max(lower, upper));
    update();
}

void SpinButtons::SetPos(int pos)
{
    m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    update();
}

QRect SpinButtons::PartRect(Part part) const
{
    const int half = height() / 2;
    if (part == Part::Up)
        return QRect(0, 0, width(), half);
    // The lower button takes the odd pixel: a height of 21 gives 10 and 11.
    if (part == Part::Down)
        return QRect(0, half, width(), height() - half);
    return {};
}

SpinButtons::Part SpinButtons::PartAt(const QPoint& point) const
{
    if (PartRect(Part::Up).contains(point))
        return Part::Up;
    if (PartRect(Part::Down).contains(point))
        return Part::Down;
    return Part::None;
}

void SpinButtons::Step(int delta)
{
    // The up button moves towards the upper end of the range.
    const int direction = m_upper >= m_lower ? delta : -delta;
    const int pos = std::clamp(m_pos + direction, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    // At the end of the range nothing changes, so the parent gets no message, even while the timer
    // keeps repeating.
    if (pos == m_pos)
        return;
    // Stored before the message goes out, so the control already holds the new position when the
    // parent handles it.
    m_pos = pos;
    update();
    SendMessage(parentWidget(), kMsgScroll, MakeWParam(kThumbPosition, static_cast<unsigned>(pos)),
                reinterpret_cast<LPARAM>(this));
}

void SpinButtons::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSurface surface(painter);
    surface.FillRect(rect(), background);
    const bool enabled = isEnabled();
    for (Part part : {Part::Up, Part::Down}) {
        const QRect r = PartRect(part);
        if (enabled && m_pressed == part)
            surface.Rectangle(r, QColor(86, 162, 224), QColor(210, 210, 210));
        else if (enabled && m_hover == part)
            surface.Rectangle(r, QColor(86, 162, 224), QColor(250, 250, 250));
        DrawArrow(surface, r.center() + QPoint(0, part == Part::Up ? 0 : 1), part == Part::Up,
                  enabled ? QColor(60, 60, 60) : kDisabledText);
    }
    // The frame comes last, over the outer edges of a highlighted button.
    surface.Rectangle(rect(), QColor(180, 180, 180));
}

void SpinButtons::mouseMoveEvent(QMouseEvent* event)
{
    const Part part = PartAt(event->position().toPoint());
    if (part != m_hover) {
        m_hover = part;
        update();
    }
}

void SpinButtons::leaveEvent(QEvent*)
{
    m_hover = Part::None;
    update();
}

void SpinButtons::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The hover part is set along with the pressed one, because the repeat needs them equal even
    // when no mouse move follows.
    m_pressed = m_hover = PartAt(event->position().toPoint());
    if (m_pressed == Part::None)
        return;
    Step(m_pressed == Part::Up ? 1 : -1);
    // The timer has shortened its own interval during an earlier press, so the long first delay is
    // set again.
    m_repeat.setInterval(400);
    m_repeat.start();
    update();
}

void SpinButtons::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Stops the repeat wherever the pointer is at the release.
    m_repeat.stop();
    m_pressed = Part::None;
    update();
}

void SpinButtons::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys use the same Step as the buttons, so range and message are the same; held keys
    // repeat through the keyboard and not through m_repeat.
    if (event->key() == Qt::Key_Up)
        Step(1);
    else if (event->key() == Qt::Key_Down)
        Step(-1);
    else
        MessageWindow<QWidget>::keyPressEvent(event);
}
