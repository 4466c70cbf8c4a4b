/*
 * Builds a page's row of tool buttons from a list of command numbers and turns clicks into
 * messages for a target window. Create works out one common width, then makes an action and a
 * button for each command. The maps of buttons and drop-down menus are both keyed by command and
 * tie later calls to those buttons. SetDropDown needs the button to exist, so it comes after
 * Create; from then on a press opens the menu through DropDown and the click posts nothing.
 */
#include "shell/Toolbar.h"

#include "platform/gui/WindowMessage.h"
#include "shell/Commands.h"
#include "shell/MenuBuilder.h"
#include "shell/MenuResource.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/CommandAction.h"

#include <algorithm>
#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <QToolButton>

namespace {

constexpr QSize kBitmapImageSize(22, 20);
constexpr QRgb kBitmapMask = 0xFF00FF;

// A toolbar button; a drop-down button shows a small arrow at its right edge.
class ToolbarButton : public QToolButton
{
public:
    using QToolButton::QToolButton;
    // Adds only the arrow to the painting; the menu is opened by Toolbar, which sets this in
    // SetDropDown.
    bool dropDown = false;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QToolButton::paintEvent(event);
        if (!dropDown)
            return;
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        // In a button 60 wide and 40 high the arrow's box starts at x 49, y 16, which leaves 3
        // pixels free at the right.
        option.rect = QRect(width() - 11, height() / 2 - 4, 8, 8);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, this);
    }
};

// Image index of a page bitmap of 22x20 images, magenta transparent.
QImage BitmapImage(const QImage& bitmap, int index)
{
    const int w = kBitmapImageSize.width();
    // Index 2 needs a bitmap at least 66 wide; with a narrower one the image is null and the
    // button gets no icon.
    if ((index + 1) * w > bitmap.width())
        return {};
    QImage image = bitmap.copy(index * w, 0, w, std::min(kBitmapImageSize.height(), bitmap.height()))
                       .convertToFormat(QImage::Format_ARGB32);
    // The conversion to ARGB32 gives each pixel the 4 bytes that QRgb expects and an alpha
    // channel. The mask is compared without alpha, and 0 is fully transparent.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == kBitmapMask)
                line[x] = 0;
        }
    }
    return image;
}

int ScreenWidth(const QWidget* target)
{
    const QScreen* screen = target ? target->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

QString ButtonText(const std::string& text)
{
    // A toolbar text is shown as it is; "&" would otherwise mark a mnemonic.
    return QString::fromStdString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

int ToolbarButtonWidth(int screenWidth, int buttons, int separators)
{
    if (screenWidth <= 0 || buttons <= 0)
        return Toolbar::kMinButtonWidth;
    // Width 1024 with 12 buttons and 2 separators gives 1000 / 12 = 83. With 25 buttons the result
    // 40 is raised to 50, so the row can become wider than the screen.
    const int width = (screenWidth - 8 * separators - 8) / buttons;
    return std::clamp(width, Toolbar::kMinButtonWidth, Toolbar::kMaxButtonWidth);
}

Toolbar::Toolbar(QWidget* parent) : QToolBar(parent), m_strip(CommandStrips().strip24)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

bool Toolbar::Create(QWidget* target, const std::vector<int>& commands, const QImage& bitmap)
{
    m_target = target;
    const int buttons =
        static_cast<int>(std::count_if(commands.begin(), commands.end(), [](int c) { return c != 0; }));
    const int separators = static_cast<int>(commands.size()) - buttons;
    m_buttonWidth = ToolbarButtonWidth(ScreenWidth(target), buttons, separators);
    const bool pageBitmap = !bitmap.isNull();
    setIconSize(pageBitmap ? kBitmapImageSize : QSize(24, 24));

    // Counts buttons only, so separators use up no image: the list 5, 0, 7 takes images 0 and 1.
    int next = 0;
    for (const int command : commands) {
        if (command == 0) {
            addSeparator();
            continue;
        }
        const CommandText text = LoadCommandText(command);
        auto* action = new QAction(ButtonText(text.toolbar), this);
        SetActionCommand(action, command);
        action->setToolTip(QString::fromStdString(text.prompt));
        action->setStatusTip(QString::fromStdString(text.prompt));
        const QImage image = pageBitmap ? BitmapImage(bitmap, next)
                                        : IconFromStrip(m_strip, std::max(CommandImage(command), 0), 24);
        if (!image.isNull())
            action->setIcon(QIcon(QPixmap::fromImage(image)));
        // The drop-down map is looked up at the click, so a later SetDropDown still takes effect.
        // The target is a QPointer: once the window is destroyed, a click does nothing.
        connect(action, &QAction::triggered, this, [this, command] {
            // A drop-down button works through its menu only.
            if (m_target && !m_dropDowns.contains(command))
                PostMessage(m_target, WM_COMMAND, MakeWParam(static_cast<unsigned>(command), 0), 0);
        });

        auto* button = new ToolbarButton(this);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setFixedWidth(m_buttonWidth);
        addWidget(button);
        // When a command is listed twice, emplace keeps the first button, the one that Button
        // returns.
        m_buttons.emplace(command, button);
        ++next;
    }
    return buttons > 0;
}

void Toolbar::SetDropDown(int command, int menuNumber)
{
    // The cast holds because Create puts nothing but ToolbarButton objects into the map.
    auto* button = static_cast<ToolbarButton*>(Button(command));
    if (!button)
        return;
    // A second call only exchanges the menu number; connecting again would open the menu twice for
    // one press.
    const bool connected = m_dropDowns.contains(command);
    m_dropDowns[command] = menuNumber;
    if (connected)
        return;
    button->dropDown = true;
    button->update();
    connect(button, &QToolButton::pressed, this, [this, command] { DropDown(command); });
}

QToolButton* Toolbar::Button(int command) const
{
    const auto it = m_buttons.find(command);
    return it == m_buttons.end() ? nullptr : it->second;
}

QMenu* Toolbar::BuildDropDownMenu(int command, QWidget* parent) const
{
    const auto it = m_dropDowns.find(command);
    if (it == m_dropDowns.end())
        return nullptr;
    return MenuBuilder(m_target).BuildContextMenu(it->second, parent);
}

void Toolbar::DropDown(int command)
{
    QToolButton* button = Button(command);
    QMenu* menu = BuildDropDownMenu(command, this);
    if (!menu) {
        if (button)
            button->setDown(false);
        UniMessageBox("no menu id (mytoolbar)", MB_OK);
        return;
    }
    QWidget* anchor = button ? static_cast<QWidget*>(button) : this;
    if (button)
        button->setDown(true);
    // Blocks until the menu is closed. The button is held down and raised by hand around it, so
    // that it looks pressed while the menu is open.
    menu->exec(anchor->mapToGlobal(QPoint(0, anchor->height())));
    if (button)
        button->setDown(false);
    // The toolbar is the menu's parent, so without this each press would leave another menu behind
    // until the toolbar is destroyed.
    menu->deleteLater();
}
