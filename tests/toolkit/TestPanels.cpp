/*
 * Drives the toolkit's bars, panels and frames with simulated mouse, wheel and key input and
 * checks three results: geometry, painted pixels and the commands that reach a recording parent.
 * The widgets under test mostly hang below `owner`, a new Recorder per test, so Qt's parent
 * ownership frees what the tests create with plain `new`. Commands may be posted rather than sent,
 * so Take() first delivers the queue and then empties the record, which lets a check see just what
 * happened since the last one. Expected sizes are worked out from font metrics at run time, not
 * written as fixed pixels. Popup menus are answered by a static hook that has to be cleared after
 * a test.
 */
#include "platform/gui/StandardControls.h"
#include "toolkit/ButtonBar.h"
#include "toolkit/CollapsiblePanel.h"
#include "toolkit/CollapsiblePanelList.h"
#include "toolkit/ColumnBar.h"
#include "toolkit/DialogBar.h"
#include "toolkit/GroupFrame.h"
#include "toolkit/OptionPanel.h"
#include "toolkit/Palette.h"
#include "toolkit/SearchEdit.h"
#include "toolkit/TabBar.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

namespace {

// Recorder paints itself in this colour and also hands it to children that ask for their parent's
// background. A pixel of this colour inside a child therefore means that the child left the spot
// transparent.
const QColor kParentColour{191, 214, 248};

// The defaulted comparison covers both fields, so whole vectors can be compared for content and
// order in a single check.
struct Command
{
    // Low word of the WM_COMMAND wParam: the identifier of a control or of a menu command.
    unsigned id;
    // High word of the wParam: a notification code such as BN_CLICKED or kEditChanged, and 0 for
    // the plain commands that Commands() builds.
    unsigned code;
    friend bool operator==(const Command&, const Command&) = default;
};

// A dialog or frame stand-in: records the commands it gets, sent or posted, and paints
// its background for transparent children.
class Recorder : public MessageWindow<QWidget>
{
public:
    explicit Recorder(QWidget* parent = nullptr) : MessageWindow<QWidget>(parent) { resize(760, 560); }

    // In order of arrival. Take() moves the contents out, so direct reads see commands that have
    // not been taken yet.
    std::vector<Command> commands;
    // Runs while the command is being delivered, after it has been recorded, so a test can look at
    // the sender's state at that very moment.
    std::function<void(const Command&)> onCommand;
    // Optional. While it is empty, OnMessage reports the popup message as not handled.
    std::function<void(QMenu&)> onInitPopup;

    // Returns true for the messages it answers itself and false for the others, including a popup
    // message for which no handler is set.
    bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT&) override
    {
        if (message == WM_COMMAND) {
            // Splits the packed value: a wParam of 0x000103ED gives id 0x3ED = 1005 and code 1.
            const Command c{LoWord(wParam), HiWord(wParam)};
            commands.push_back(c);
            // Calling an empty std::function throws, and most tests set no callback.
            if (onCommand)
                onCommand(c);
            return true;
        }
        if (message == kMsgInitPopupMenu && onInitPopup) {
            // wParam carries the address of the menu itself, so changes made by the handler affect
            // the very menu that is about to open.
            onInitPopup(*reinterpret_cast<QMenu*>(wParam));
            return true;
        }
        if (message == kMsgParentBackground) {
            auto* request = reinterpret_cast<ParentBackgroundRequest*>(lParam);
            // Fills from the painter's origin with the size of the requested rectangle, not at
            // that rectangle's position. The painter is thus taken to start at the asking child's
            // corner.
            request->painter->fillRect(QRect(QPoint(0, 0), request->rect.size()), kParentColour);
            return true;
        }
        return false;
    }

    // The commands that arrived, posted ones included; clears the record.
    std::vector<Command> Take()
    {
        // Called without arguments this delivers the posted events of every receiver in this
        // thread. Without it a posted command would still be queued and would turn up in a later
        // check.
        QCoreApplication::sendPostedEvents();
        // Hands out the old vector and leaves an empty one, so consecutive checks do not overlap.
        return std::exchange(commands, {});
    }

protected:
    // Uses the same colour as the background message, so a child looks transparent whether it asks
    // for the background or is simply not painted there.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kParentColour);
    }
};

// Expected lists for commands with code 0, in the given order: Commands({1059}) equals a record
// holding just {1059, 0}. Notifications with another code need the full Command form.
std::vector<Command> Commands(std::initializer_list<unsigned> ids)
{
    std::vector<Command> out;
    for (unsigned id : ids)
        out.push_back({id, 0});
    return out;
}

// Sizes are in tenths of a point, so the default 90 means 9 pt. Passing the widget makes the
// metrics use its resolution, which the widget's own layout has to match to the pixel.
QFontMetrics Metrics(const QWidget* on, int tenthPoints = 90, bool bold = false)
{
    return QFontMetrics(FontDesc{std::string(), tenthPoints, bold}.ToQFont(), on);
}

// Decodes the text as UTF-8 first, so the umlaut in "Löschen" is measured as one character and not
// as two bytes.
int Width(const QWidget* on, const char* text, bool bold = false)
{
    return Metrics(on, 90, bold).horizontalAdvance(QString::fromUtf8(text));
}

// Grabs the widget together with its children. The RGB32 format has no transparency, so pixels
// read from it compare equal to the opaque colours used in the tests.
QImage Render(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Looks for one exact match. Smoothed glyph edges are blends and do not count, so for text at
// least one fully covered pixel is needed. The area is clipped to the image first, and an empty
// area gives false because the loops do not run.
bool HasColour(const QImage& image, const QColor& colour, const QRect& within)
{
    const QRect area = within.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
    return false;
}

// Does not clip as HasColour does: the point has to lie inside the image, otherwise Qt returns an
// invalid colour.
QColor Pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Delivers the move directly and synchronously, so hover state can be read on return without a
// real pointer. It reports no button as held, even between a test's mousePress and mouseRelease.
void Move(QWidget* w, const QPoint& p)
{
    QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The angle is in eighths of a degree, where 120 is one notch of a common wheel: -240 is two
// notches down and 600 is five notches up.
void Wheel(QWidget* w, int angle)
{
    const QPoint p(5, 5);
    QWheelEvent e(p, w->mapToGlobal(p), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// Does nothing while the environment variable is unset or empty, so ordinary runs write no files.
// The folder is created together with its parents if it is missing.
void Screenshot(QWidget* w, const QString& name)
{
    const QByteArray folder = qgetenv("FLIMO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    w->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

// Base of the fixtures here. GoogleTest builds a new instance per test, so neither the owner nor
// its recorded commands carry over from one test to the next.
class PanelsTest : public ::testing::Test
{
protected:
    // The owner starts hidden. Tests that check layout or commands can work that way; those that
    // need focus or exposure call Show().
    void SetUp() override { owner = std::make_unique<Recorder>(); }
    // The hook is static and outlives the test. The lambdas installed here refer to local
    // variables of the test body, so a hook left in place would reach into dead variables when a
    // later test opens a menu.
    void TearDown() override { ButtonBar::SetPopupHook(nullptr); }

    // Children created before this call appear together with the owner; those created afterwards
    // need their own show(). A failed ASSERT here leaves just this helper, not the test that
    // called it.
    void Show()
    {
        owner->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
    }

    // Destroyed with the fixture after TearDown, taking along the widgets parented to it.
    std::unique_ptr<Recorder> owner;
};

// ---------------------------------------------------------------------------
// Tab strip

class PanelsTabStrip : public PanelsTest
{
protected:
    // The names are passed as one text separated by '|'. The height of 30 is built into the
    // expected rectangles, and the id 1005 into the expected notifications.
    TabBar* Tabs(const std::string& names, int id = 1005)
    {
        auto* tabs = new TabBar(owner.get());
        SetControlId(tabs, id);
        tabs->setGeometry(10, 10, 700, 30);
        SetWindowText(tabs, names);
        return tabs;
    }
};

// Walks the strip from left to right and lets each tab start where the previous one ended, without
// a gap. A wrong width in one tab therefore shows in all the tabs after it.
TEST_F(PanelsTabStrip, SevenTabsFromSixteenPixelsEachAsWideAsItsBoldName)
{
    TabBar* tabs = Tabs("Alle Filme|Medium|Besitzer|FSK|Bewertung|Verliehen|Suchen");
    const std::vector<std::string> names = {"Alle Filme", "Medium",    "Besitzer", "FSK",
                                            "Bewertung",  "Verliehen", "Suchen"};
    ASSERT_EQ(tabs->TabNames(), names);
    // The height comes from the regular font, while the widths below come from the bold one.
    const int textHeight = Metrics(tabs).height();
    int x = 16;
    for (int i = 0; i < 7; ++i) {
        // With a bold name 60 px wide the first tab reaches from x = 16 to 95 and the next starts
        // at 96. With a text height of 15 the rows run from 30 - 15 - 8 = 7 to 28.
        const int right = x + Width(tabs, names[i].c_str(), true) + 20;
        // Right and bottom exclusive: bottom = client bottom - 1.
        EXPECT_EQ(tabs->TabRect(i), QRect(QPoint(x, 30 - textHeight - 8), QPoint(right - 1, 28))) << names[i];
        x = right;
    }
    // An index past the last tab yields an empty rectangle, which callers can test for.
    EXPECT_TRUE(tabs->TabRect(7).isEmpty());
}

// Sets the text three times on one bar: each new text replaces the tabs instead of adding to them.
TEST_F(PanelsTabStrip, NamesAreReadAgainWhenTheTextChangesAndStopAtTwenty)
{
    TabBar* tabs = Tabs("Film|Genre");
    ASSERT_EQ(tabs->TabCount(), 2);
    std::string many;
    // Builds "T0|T1|...|T24", with a separator before each name but the first. Of these 25 names
    // the first 20 are kept, so the last one is T19.
    for (int i = 0; i < 25; ++i)
        many += (i ? "|T" : "T") + std::to_string(i);
    SetWindowText(tabs, many);
    ASSERT_EQ(tabs->TabCount(), TabBar::kMaxTabs);
    EXPECT_EQ(tabs->TabNames().back(), "T19");
    SetWindowText(tabs, "Favoriten|Regie|Darsteller|Suchen");
    EXPECT_EQ(tabs->TabCount(), 4);
}

TEST_F(PanelsTabStrip, ClickingAnotherTabSelectsItAndNotifiesTheOwnerOnce)
{
    TabBar* tabs = Tabs("Alle Filme|Medium|Besitzer|FSK");
    std::vector<int> selectedWhenNotified;
    // Reads the selection from inside the notification, which tells whether the bar changes it
    // before or after notifying.
    owner->onCommand = [&](const Command&) { selectedWhenNotified.push_back(tabs->GetCurSel()); };
    // The empty strip over the tabs, from the top of the bar down to the first tab.
    const QRect above(0, 0, 700, tabs->TabRect(0).top());
    struct Case
    {
        const char* what;
        QPoint point;
        // Expected selection after the click. In cases where nothing should happen it repeats the
        // value left by the case before.
        int selected;
        // Expected notifications from this click alone; an empty list means that the owner must
        // hear nothing.
        std::vector<Command> notified;
    };
    // The cases build on each other and run on one bar: tab 2 is chosen, clicked again without
    // effect, then tab 0, and so on. The points are taken from TabRect once, before the first
    // click, so they hold as long as selecting a tab does not move the others.
    const Case cases[] = {
        {"another tab", tabs->TabRect(2).center(), 2, {{1005, BN_CLICKED}}},
        {"the selected tab", tabs->TabRect(2).center(), 2, {}},
        {"the first tab's last pixel", tabs->TabRect(0).bottomRight(), 0, {{1005, BN_CLICKED}}},
        {"left of the first tab", QPoint(8, tabs->TabRect(0).center().y()), 0, {}},
        {"above the tabs", above.center(), 0, {}},
        {"right of the last tab", QPoint(tabs->TabRect(3).right() + 5, tabs->TabRect(3).center().y()), 0, {}},
        {"the last tab", tabs->TabRect(3).topLeft(), 3, {{1005, BN_CLICKED}}},
    };
    for (const Case& c : cases) {
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, c.point);
        EXPECT_EQ(tabs->GetCurSel(), c.selected) << c.what;
        // Compares the whole list, so a notification sent twice fails just like a missing one.
        EXPECT_EQ(owner->Take(), c.notified) << c.what;
    }
    // The owner saw the new tab already selected.
    EXPECT_EQ(selectedWhenNotified, (std::vector<int>{2, 0, 3}));
    // Selecting from code does not notify.
    tabs->SetCurSel(1);
    EXPECT_TRUE(owner->Take().empty());
}

// Nothing has been clicked, so tab 0 is the selected one and shows the arrow. The points alternate
// between the two shapes, which makes the cursor change in both directions.
TEST_F(PanelsTabStrip, HandCursorOnlyOverUnselectedTabs)
{
    TabBar* tabs = Tabs("Film|Genre|Sprachen");
    struct Case
    {
        QPoint point;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        {tabs->TabRect(1).center(), Qt::PointingHandCursor},
        {tabs->TabRect(0).center(), Qt::ArrowCursor},
        {tabs->TabRect(2).center(), Qt::PointingHandCursor},
        {QPoint(2, 2), Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        // The cursor is set while the move is handled, so it can be read straight afterwards.
        Move(tabs, c.point);
        EXPECT_EQ(tabs->cursor().shape(), c.shape) << c.point.x();
    }
}

// Renders the strip three times, with plain colours, with an own colour for one tab and with a
// gradient, and samples single pixels. Tab 1 stays selected throughout.
TEST_F(PanelsTabStrip, BackgroundsOutlineAndSeparators)
{
    Show();
    TabBar* tabs = Tabs("Alle Filme|Medium|Besitzer|FSK|Bewertung");
    // Four different colours, so that one pixel is enough to tell which part painted it.
    const QColor strip(130, 130, 130), tab(237, 233, 217), outline(200, 200, 210), separator(90, 90, 200);
    tabs->stripBackground = strip;
    tabs->tabBackground = tab;
    tabs->outlineColour = outline;
    tabs->separatorColour = separator;
    tabs->SetCurSel(1);
    // The owner is already visible, and a child added later stays hidden until it is shown.
    tabs->show();

    // A point near the tab's corner, away from its left edge, where the outline and the separators
    // are checked.
    auto inside = [&](int i) { return tabs->TabRect(i).topLeft() + QPoint(3, 2); };
    // Separator i stands on the left edge of tab i, between tabs i - 1 and i. With tab 1 selected,
    // separator 2 is the one that has to be missing.
    auto separatorAt = [&](int i) { return QPoint(tabs->TabRect(i).left(), tabs->TabRect(i).center().y()); };
    // Row 29 of a strip 30 px high, one row below the last row of the tabs.
    const int bottom = tabs->height() - 1;
    {
        const QImage image = Render(tabs);
        // The selected tab stays the strip's colour inside its outline; the others get the tab colour.
        EXPECT_EQ(Pixel(image, inside(1).x(), inside(1).y()), strip);
        EXPECT_EQ(Pixel(image, inside(0).x(), inside(0).y()), tab);
        EXPECT_EQ(Pixel(image, inside(3).x(), inside(3).y()), tab);
        // The outline runs along the bottom except under the selected tab, and up its sides
        // to 2 px above it.
        EXPECT_EQ(Pixel(image, 2, bottom), outline);
        // The gap in the line joins the selected tab to the page below it.
        EXPECT_EQ(Pixel(image, tabs->TabRect(1).center().x(), bottom), strip);
        EXPECT_EQ(Pixel(image, tabs->width() - 2, bottom), outline);
        EXPECT_EQ(Pixel(image, tabs->TabRect(1).left(), tabs->TabRect(1).center().y()), outline);
        EXPECT_EQ(Pixel(image, tabs->TabRect(1).center().x(), tabs->TabRect(1).top() - 2), outline);
        EXPECT_EQ(Pixel(image, tabs->TabRect(1).right(), tabs->TabRect(1).center().y()), outline);
        // Separators between unselected tabs, but not right after the selected one.
        EXPECT_EQ(Pixel(image, separatorAt(3).x(), separatorAt(3).y()), separator);
        EXPECT_EQ(Pixel(image, separatorAt(4).x(), separatorAt(4).y()), separator);
        EXPECT_NE(Pixel(image, separatorAt(2).x(), separatorAt(2).y()), separator);
    }
    const QColor own(255, 220, 160), gradient(120, 200, 120);
    tabs->SetTabColour(3, own);
    {
        const QImage image = Render(tabs);
        // Sampled in the top row because that row keeps the tab's own colour even when a gradient
        // is added below.
        EXPECT_EQ(Pixel(image, inside(3).x(), tabs->TabRect(3).top()), own);
    }
    tabs->SetGradientColour(gradient);
    {
        const QImage image = Render(tabs);
        // The selected tab takes the gradient colour; an own colour runs into it.
        EXPECT_EQ(Pixel(image, inside(1).x(), inside(1).y()), gradient);
        EXPECT_EQ(Pixel(image, inside(3).x(), tabs->TabRect(3).top()), own);
        // The own colour and the gradient colour are reached exactly in the tab's first and last
        // row; the blend lies between them.
        EXPECT_EQ(Pixel(image, inside(3).x(), tabs->TabRect(3).bottom()), gradient);
        // A tab that has no colour of its own is not touched by the gradient.
        EXPECT_EQ(Pixel(image, inside(0).x(), inside(0).y()), tab);
    }
}

// ---------------------------------------------------------------------------
// Button bar

class PanelsButtonBar : public PanelsTest
{
protected:
    // Takes the parent as an argument so that a page can be put between bar and owner. The
    // expected rectangles rely on the size of 500 by 24.
    ButtonBar* Bar(QWidget* parent, const std::string& names)
    {
        auto* bar = new ButtonBar(parent);
        SetControlId(bar, 1058);
        bar->setGeometry(10, 10, 500, 24);
        SetWindowText(bar, names);
        return bar;
    }

    // One entry of each kind: a command, a separator and a submenu with two commands. Tests find
    // the entries by these command numbers.
    static std::vector<MenuItem> Popup()
    {
        return {{32887, "Drucken", {}, false},
                {0, "", {}, true},
                {0, "Export", {{32900, "Als PDF", {}, false}, {32901, "Als CSV", {}, false}}, false}};
    }
};

// Takes one bar through its layout changes: plain, with a menu, right-aligned and with new text.
// Each expectation builds on the settings made before it.
TEST_F(PanelsButtonBar, LayoutFromTheTextBoldPrefixMenusAndAlignment)
{
    ButtonBar* bar = Bar(owner.get(), "<b>Hinzufügen|Bearbeiten|Löschen");
    ASSERT_EQ(bar->ButtonCount(), 3);
    EXPECT_EQ(WindowText(bar), "");
    // The <b> prefix is taken off the name and kept as a flag.
    EXPECT_EQ(bar->Button(0).name, "Hinzufügen");
    EXPECT_TRUE(bar->Button(0).bold);
    EXPECT_FALSE(bar->Button(1).bold);

    // A button is as wide as its name in bold plus four times the letter A, even if it is drawn in
    // the regular font. With A = 7 px and a name of 60 px it takes 88 px: columns 0 to 87, then
    // one column of gap, and the next button starts at 89.
    const int a4 = 4 * Width(bar, "A");
    const int w0 = Width(bar, "Hinzufügen", true) + a4, w1 = Width(bar, "Bearbeiten", true) + a4,
              w2 = Width(bar, "Löschen", true) + a4;
    EXPECT_EQ(bar->Button(0).rect, QRect(0, 0, w0, 24));
    EXPECT_EQ(bar->Button(1).rect, QRect(w0 + 1, 0, w1, 24));
    EXPECT_EQ(bar->Button(2).rect, QRect(w0 + w1 + 2, 0, w2, 24));

    // A popup menu adds room for the arrow and pushes the later buttons on.
    bar->SetMenu(1, Popup());
    // The arrow adds 16 px to this button. The next one then starts at w0 + 1 + w1 + 16 + 1 = w0 +
    // w1 + 18.
    EXPECT_EQ(bar->Button(1).rect, QRect(w0 + 1, 0, w1 + 16, 24));
    EXPECT_EQ(bar->Button(2).rect, QRect(w0 + w1 + 18, 0, w2, 24));

    // Right-aligned, the last button ends at the bar's right edge.
    bar->SetRightAligned(true);
    // The free width goes to the left of the first button. No gap is counted after the last
    // button, which therefore ends in column 499.
    const int shift = 500 - (w0 + w1 + 18 + w2);
    EXPECT_EQ(bar->Button(0).rect, QRect(shift, 0, w0, 24));
    EXPECT_EQ(bar->Button(2).rect.right(), 499);

    // New text, new buttons; at most 20.
    std::string many;
    for (int i = 0; i < 22; ++i)
        many += (i ? "|B" : "B") + std::to_string(i);
    SetWindowText(bar, many);
    // Of the 22 names B0 to B21 the first 20 become buttons, so index 19 is the last valid one.
    EXPECT_EQ(bar->ButtonCount(), ButtonBar::kMaxButtons);
    EXPECT_EQ(bar->Button(19).name, "B19");
    // A button made from the text has command 0, meaning none, until SetCommand gives it one.
    EXPECT_EQ(bar->Button(1).command, 0);
}

// Presses and releases separately, so the two can land on different places. A command is expected
// just when both hit the same enabled button and that button has a command.
TEST_F(PanelsButtonBar, ReleaseOnThePressedEnabledButtonPostsItsCommand)
{
    ButtonBar* bar = Bar(owner.get(), "Hinzufügen|Bearbeiten|Löschen|Ohne");
    bar->SetCommand(0, 1059);
    bar->SetCommand(1, 1060);
    bar->SetCommand(2, 1061);
    // This button does have a command, so its silence in the table comes from being disabled and
    // from nothing else.
    bar->EnableButton(2, false);
    auto centre = [&](int i) { return bar->Button(i).rect.center(); };
    struct Case
    {
        const char* what;
        QPoint press, release;
        std::vector<Command> posted;
    };
    // Covers releases that miss to the right of the buttons, and below the bar at y = 40 when the
    // bar is 24 px high. The last case presses on the one column of gap between two buttons, which
    // belongs to neither.
    const Case cases[] = {
        {"click", centre(0), centre(0), Commands({1059})},
        {"click on another", centre(1), centre(1), Commands({1060})},
        {"released on another button", centre(0), centre(1), {}},
        {"released outside", centre(1), QPoint(490, 12), {}},
        {"released below the bar", centre(1), QPoint(centre(1).x(), 40), {}},
        {"disabled", centre(2), centre(2), {}},
        {"no command", centre(3), centre(3), {}},
        {"pressed in the gap", QPoint(bar->Button(0).rect.right() + 1, 5), centre(0), {}},
    };
    for (const Case& c : cases) {
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, c.press);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, c.release);
        EXPECT_EQ(owner->Take(), c.posted) << c.what;
        // The press has to be forgotten even when nothing was posted; a leftover index would let
        // the next case start with a pressed button.
        EXPECT_EQ(bar->PressedIndex(), -1) << c.what;
    }
    bar->EnableButton(2, true);
    // The same click that was ignored above now posts, so enabling takes effect without a new
    // layout.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, centre(2));
    EXPECT_EQ(owner->Take(), Commands({1061}));
}

// Puts a page between the bar and the owner. In menu mode commands have to pass the page, which is
// the bar's parent, and reach the owner above it.
TEST_F(PanelsButtonBar, MenuModeSendsCommandsToTheFrame)
{
    auto* page = new Recorder(owner.get());
    ButtonBar* bar = Bar(page, "Ausgabe|Drucken");
    bar->SetCommand(1, 32786);
    bar->SetMenu(0, Popup());
    bar->menuMode = true;

    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->Button(1).rect.center());
    // The page records too, so an empty list proves that it was skipped and did not get a copy.
    EXPECT_TRUE(page->Take().empty());
    EXPECT_EQ(owner->Take(), Commands({32786}));

    // The frame sets the menu's items up before the menu shows; the choice goes to it too.
    owner->onInitPopup = [](QMenu& menu) {
        // Finds the entry by the command number kept in the action's data, not by its position or
        // text.
        for (QAction* a : menu.actions())
            if (a->data().toInt() == 32887)
                a->setEnabled(false);
    };
    // Starts as true, so a false afterwards can only come from the hook having run on a menu that
    // the owner had already changed.
    bool printEnabled = true;
    // Stands in for showing the menu: it gets the finished menu and its position and returns the
    // chosen command, so the test does not wait for a user.
    ButtonBar::SetPopupHook([&](QMenu& menu, const QPoint&) {
        printEnabled = menu.actions().at(0)->isEnabled();
        // An entry of the submenu, which shows that choices from the nested level take the same
        // way to the owner.
        return 32900;
    });
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->Button(0).rect.center());
    EXPECT_FALSE(printEnabled);
    EXPECT_TRUE(page->Take().empty());
    EXPECT_EQ(owner->Take(), Commands({32900}));
}

TEST_F(PanelsButtonBar, ButtonWithPopupOpensItsMenuBelowOrAbove)
{
    ButtonBar* bar = Bar(owner.get(), "Neu|Ausgabe");
    bar->SetCommand(1, 4711); // a button with a menu does not post its own command
    bar->SetMenu(1, Popup());
    // Read after SetMenu, because adding the menu widens the button.
    const QRect button = bar->Button(1).rect;

    // What the hook saw during its latest call. Some of it, such as the open state, can be
    // observed just while the menu is up.
    struct Seen
    {
        QStringList texts;
        std::vector<int> commands;
        QStringList subTexts;
        // In global coordinates, which is why the checks below convert the button's corners with
        // mapToGlobal.
        QPoint at;
        bool open = false;
        int height = 0;
    } seen;
    // The hook captures this by reference, so a new value changes the choice for the next click
    // without installing the hook again. 0 stands for closing the menu without a choice.
    int answer = 0;
    ButtonBar::SetPopupHook([&](QMenu& menu, const QPoint& at) {
        // Drops what an earlier call collected; otherwise the texts of two menus would be strung
        // together.
        seen = {};
        for (QAction* a : menu.actions()) {
            seen.texts << (a->isSeparator() ? QString("-") : a->text());
            seen.commands.push_back(a->data().toInt());
            if (a->menu())
                for (QAction* sub : a->menu()->actions())
                    seen.subTexts << sub->text() + "=" + QString::number(sub->data().toInt());
        }
        seen.at = at;
        // The button counts as open while its menu shows and is closed again once the hook
        // returns.
        seen.open = bar->Button(1).open;
        // Needed for the upward case, where the menu's position depends on its own height.
        seen.height = menu.sizeHint().height();
        return answer;
    });

    answer = 32887;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, button.center());
    EXPECT_EQ(seen.texts, (QStringList{"Drucken", "-", "Export"}));
    EXPECT_EQ(seen.commands.front(), 32887);
    EXPECT_EQ(seen.subTexts, (QStringList{"Als PDF=32900", "Als CSV=32901"}));
    // QRect::bottom() is the last row inside: in a bar 24 px high it is 23, so the menu starts at
    // row 24 and covers nothing of the button.
    EXPECT_EQ(seen.at, bar->mapToGlobal(QPoint(button.left(), button.bottom() + 1)));
    EXPECT_TRUE(seen.open);
    EXPECT_FALSE(bar->Button(1).open);
    // Just the chosen entry arrives, not the 4711 set on the button itself.
    EXPECT_EQ(owner->Take(), Commands({32887}));

    // Upwards the menu's bottom meets the button's top; no choice posts nothing.
    bar->menuUpwards = true;
    answer = 0;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, button.center());
    // With a menu 80 px high and the button's top at a global y of 300, the menu starts at 220 and
    // its last row is 219.
    EXPECT_EQ(seen.at, bar->mapToGlobal(button.topLeft()) - QPoint(0, seen.height));
    EXPECT_TRUE(owner->Take().empty());

    // A disabled button keeps its menu shut.
    seen = {};
    bar->EnableButton(1, false);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, button.center());
    // The record was reset before the click, so a false here means that the hook was not called at
    // all.
    EXPECT_FALSE(seen.open);
    EXPECT_TRUE(owner->Take().empty());
}

// Compares pixels with the bar's own colour members, so the checks follow the defaults if these
// are changed.
TEST_F(PanelsButtonBar, HoverPressedAndOpenStates)
{
    Show();
    ButtonBar* bar = Bar(owner.get(), "Eins|Zwei|Drei");
    bar->show();
    bar->EnableButton(2, false);
    const QPoint fill(3, 3); // inside a button, away from the text
    auto at = [&](int i) { return bar->Button(i).rect.topLeft(); };

    Move(bar, bar->Button(0).rect.center());
    EXPECT_EQ(bar->HoverIndex(), 0);
    QImage image = Render(bar);
    EXPECT_EQ(Pixel(image, at(0).x() + fill.x(), fill.y()), bar->hoverColour);
    EXPECT_EQ(Pixel(image, at(0).x(), 0), bar->hoverColour); // no outline while only hovered
    EXPECT_EQ(Pixel(image, at(1).x() + fill.x(), fill.y()), bar->background);
    // The separator sits in the gap right of each button.
    EXPECT_EQ(Pixel(image, bar->Button(0).rect.right() + 1, 12), bar->separatorColour);

    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, bar->Button(1).rect.center());
    // Leaves button 1 pressed while the pointer is over button 0, so both states compete in one
    // picture.
    Move(bar, bar->Button(0).rect.center());
    image = Render(bar);
    // Pressed: filled and outlined; the hovered button is plain while another is pressed.
    EXPECT_EQ(Pixel(image, at(1).x(), 0), bar->pressedOutline);
    EXPECT_EQ(Pixel(image, at(1).x() + fill.x(), fill.y()), bar->hoverColour);
    EXPECT_EQ(Pixel(image, at(0).x() + fill.x(), fill.y()), bar->background);
    // Ends the press at the far right, past the buttons, so the next picture starts without a
    // pressed button.
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(499, 5));

    // A disabled button shows no hover; an open one looks pressed.
    Move(bar, bar->Button(2).rect.center());
    // Sets the open look directly, without a press or a menu.
    bar->SetOpen(0, true);
    image = Render(bar);
    EXPECT_EQ(Pixel(image, at(2).x() + fill.x(), fill.y()), bar->background);
    EXPECT_EQ(Pixel(image, at(0).x(), 0), bar->pressedOutline);
    // Searches the whole button, because where the glyphs fall depends on the font.
    EXPECT_TRUE(HasColour(image, bar->disabledText, bar->Button(2).rect));
}

// ---------------------------------------------------------------------------
// Group list

class PanelsGroupList : public PanelsTest
{
protected:
    // The default height of 600 has room for the three panels without scrolling; the scroll test
    // passes a smaller size. The id 1004 is what the list posts when it is told to report itself.
    CollapsiblePanelList* List(QSize size = QSize(220, 600))
    {
        auto* list = new CollapsiblePanelList(owner.get());
        SetControlId(list, 1004);
        list->setGeometry(QRect(QPoint(10, 10), size));
        list->LoadMenu(Menu());
        return list;
    }

    // Holds cases the list has to sort out: mnemonics marked with '&', a separator within a popup,
    // and a top-level entry with a command but no popup.
    static std::vector<MenuItem> Menu()
    {
        return {
            {0,
             "&Flimo",
             {{32775, "&Neu", {}, false},
              {32776, "Filme", {}, false},
              {0, "", {}, true},
              {32793, "Listen", {}, false},
              {32778, "Suchen", {}, false}},
             false},
            {0,
             "Auswertung",
             {{32857, "Regie/Darsteller", {}, false}, {32813, "Statistik", {}, false}},
             false},
            {4711, "Kein Popup", {}, false},
            {0,
             "Optionen",
             {{32780, "Einstellungen", {}, false},
              {32782, "Handbuch", {}, false},
              {53256, "Beenden", {}, false}},
             false},
        };
    }

    // Height of an item whose text is laid out from 35 to width - 5.
    static int ItemHeight(const QWidget* on, const char* text, int panelWidth)
    {
        // The text may use the panel's width less 35 px on the left and 5 on the right: 160 px in
        // a panel of 200. The box is given ample height so that wrapping is limited by the width
        // alone.
        const QRect box = Metrics(on).boundingRect(QRect(35, 0, panelWidth - 40, 10000), Qt::TextWordWrap,
                                                   QString::fromUtf8(text));
        // A text 15 px high is raised to 16 and gives an item of 22; two lines of 30 px give 36.
        return std::max(16, box.height()) + 6;
    }
};

// The menu has four top-level entries but yields three panels: the one without a popup is left
// out, and the panels are numbered without a gap. The separator and the '&' signs are gone from
// the items.
TEST_F(PanelsGroupList, EveryPopupOfTheMenuIsAPanelOfLinks)
{
    CollapsiblePanelList* list = List();
    ASSERT_EQ(list->PanelCount(), 3);
    struct Case
    {
        std::string title;
        std::vector<std::pair<std::string, int>> items;
    };
    const Case cases[] = {
        {"Flimo", {{"Neu", 32775}, {"Filme", 32776}, {"Listen", 32793}, {"Suchen", 32778}}},
        {"Auswertung", {{"Regie/Darsteller", 32857}, {"Statistik", 32813}}},
        {"Optionen", {{"Einstellungen", 32780}, {"Handbuch", 32782}, {"Beenden", 53256}}},
    };
    for (int p = 0; p < 3; ++p) {
        const CollapsiblePanel* panel = list->Panel(p);
        EXPECT_EQ(panel->Index(), p);
        EXPECT_EQ(panel->title, cases[p].title);
        std::vector<std::pair<std::string, int>> items;
        // Copies just text and command; an item also holds its rectangle and style, which are not
        // the subject here.
        for (const GroupItem& item : panel->Items())
            items.emplace_back(item.text, item.command);
        EXPECT_EQ(items, cases[p].items) << cases[p].title;
    }
}

// Recomputes the stacking from the item heights and follows it from panel to panel.
TEST_F(PanelsGroupList, PanelsStackWithGapsAndMeasureTheirItems)
{
    CollapsiblePanelList* list = List();
    const std::string longText = "Ein sehr langer Eintrag, der in der schmalen Liste umbrechen muss";
    list->Panel(1)->AddItem(longText, 32999);
    // The added item counts in the geometry checked below, so the layout is run again before
    // anything is read.
    list->Relayout();
    // 10 px are left free on either side of the panels.
    const int panelWidth = 220 - 20;
    const int one = ItemHeight(list, "Neu", panelWidth);
    const int wrapped = ItemHeight(list, longText.c_str(), panelWidth);
    // If the long text fitted on one line, the sums below would hold without any wrapping and
    // prove nothing about it.
    ASSERT_GT(wrapped, one);
    // A panel is the sum of its items plus 36 px. With items of 22 px the first panel is 4 * 22 +
    // 36 = 124 high.
    const int heights[] = {4 * one + 36, 2 * one + wrapped + 36, 3 * one + 36};
    int y = 0;
    for (int p = 0; p < 3; ++p) {
        // The gap lies above each panel, the first one included. With a height of 124 the first
        // panel starts at 10 and the second at 10 + 124 + 10 = 144. No gap follows the last one,
        // so the final y is the content height.
        y += 10;
        EXPECT_EQ(list->Panel(p)->geometry(), QRect(10, y, panelWidth, heights[p])) << p;
        y += heights[p];
    }
    EXPECT_EQ(list->ContentHeight(), y);
    EXPECT_EQ(list->ScrollMaximum(), 0);
    // Items follow the title bar, one under the other.
    const auto& items = list->Panel(1)->Items();
    // QRect::bottom() is inclusive, so the + 1 means that the items touch without a gap.
    EXPECT_EQ(items[2].rect.top(), items[1].rect.bottom() + 1);
    EXPECT_EQ(items[2].rect.height(), wrapped);
}

TEST_F(PanelsGroupList, ToggleCollapsesToTwentyFourPixelsAndMovesTheRest)
{
    CollapsiblePanelList* list = List();
    // Height and position are noted before the first toggle, so that the last checks can prove a
    // full return to the old layout.
    const int open1 = list->Panel(1)->height();
    const int y2 = list->Panel(2)->y();

    SendMessage(list, kMsgGroupToggle, 1);
    EXPECT_TRUE(list->Panel(1)->Collapsed());
    EXPECT_EQ(list->Panel(1)->height(), 24);
    // The panels below move up by the height that was lost: one that was 102 px high and is now 24
    // moves them by 78.
    EXPECT_EQ(list->Panel(2)->y(), y2 - open1 + 24);
    // A collapsed panel has no items to hit.
    EXPECT_EQ(list->Panel(1)->ItemAt(QPoint(50, 40)), -1);

    // A click on a title toggles through the same message; a click on an item does not.
    CollapsiblePanel* first = list->Panel(0);
    // The point lies within the top 24 px, which are the title and stay visible when the panel is
    // collapsed.
    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, QPoint(40, 12));
    EXPECT_TRUE(first->Collapsed());
    // Two collapsed panels of 24 px and three gaps of 10 put the third panel at 78.
    EXPECT_EQ(list->Panel(2)->y(), 10 + 24 + 10 + 24 + 10);
    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, QPoint(40, 12));
    EXPECT_FALSE(first->Collapsed());
    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, first->Items()[0].rect.center());
    EXPECT_FALSE(first->Collapsed());

    SendMessage(list, kMsgGroupToggle, 1);
    EXPECT_EQ(list->Panel(1)->height(), open1);
    // An index without a panel is ignored; the check below shows that the layout has not changed.
    SendMessage(list, kMsgGroupToggle, 7); // no such panel
    EXPECT_EQ(list->Panel(2)->y(), y2);
}

// Sends the run message directly, with the panel in wParam and the item in lParam, and later
// reaches the same result with the mouse.
TEST_F(PanelsGroupList, RunningAnItemPostsItsCommandOrTheListsIdentifier)
{
    CollapsiblePanelList* list = List();
    struct Case
    {
        const char* what;
        WPARAM panel;
        LPARAM item;
        // Whether the list reports its own id instead of the item's command.
        bool ownId;
        std::vector<Command> posted;
    };
    // Panel 1 has two items and the list three panels, so item 2 and panel 3 are the first invalid
    // indexes. lParam is signed, which is why a negative item can be passed; it has to be rejected
    // as well.
    const Case cases[] = {
        {"first item", 0, 0, false, Commands({32775})},
        {"last item of the last panel", 2, 2, false, Commands({53256})},
        {"the list's own id", 1, 1, true, Commands({1004})},
        {"item past the end", 1, 2, false, {}},
        {"negative item", 0, -1, false, {}},
        {"panel past the end", 3, 0, false, {}},
    };
    for (const Case& c : cases) {
        list->reportOwnId = c.ownId;
        SendMessage(list, kMsgGroupRunItem, c.panel, c.item);
        EXPECT_EQ(owner->Take(), c.posted) << c.what;
    }
    // When the list posts its own id, the command no longer tells which item was run. The owner
    // reads that from LastRunPanel and LastRunItem.
    list->reportOwnId = true;
    SendMessage(list, kMsgGroupRunItem, 2, 1);
    owner->Take();
    EXPECT_EQ(list->LastRunPanel(), 2);
    EXPECT_EQ(list->LastRunItem(), 1);

    // Clicks on items: press and release on the same item.
    list->reportOwnId = false;
    CollapsiblePanel* panel = list->Panel(1);
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, panel->Items()[1].rect.center());
    EXPECT_EQ(owner->Take(), Commands({32813}));
    // Both ends of this click hit an item, but not the same one, so it counts as cancelled.
    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, panel->Items()[0].rect.center());
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, panel->Items()[1].rect.center());
    EXPECT_TRUE(owner->Take().empty());
    // The commands can go to another owner than the parent.
    Recorder other;
    list->owner = &other;
    SendMessage(list, kMsgGroupRunItem, 0, 1);
    // The other owner takes the place of the parent: the command arrives there and not in both.
    EXPECT_EQ(other.Take(), Commands({32776}));
    EXPECT_TRUE(owner->Take().empty());
}

// A height of 150 is too small for the three open panels, so the scroll bar appears.
TEST_F(PanelsGroupList, ScrollsInTenPixelStepsWithinTheMaximum)
{
    CollapsiblePanelList* list = List(QSize(220, 150));
    const int maximum = list->ContentHeight() - 150;
    // The table scrolls to position 30. With a smaller range that step would be cut off and the
    // expected numbers would not hold.
    ASSERT_GT(maximum, 30);
    EXPECT_EQ(list->ScrollMaximum(), maximum);
    // The bar takes its room from the panels.
    EXPECT_LT(list->Panel(0)->width(), 200);

    auto* bar = list->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    struct Case
    {
        const char* what;
        // The action to carry out, since wheel, scroll bar steps and dragging go through different
        // calls.
        std::function<void()> act;
        int position;
    };
    // The cases run in order, each from the position the last one left: one notch gives 10, two
    // more give 30, and a line back gives 20. Page steps move by 10 too. Five notches up from 20
    // would give -30 and stop at 0; two notches down from maximum - 3 stop at the maximum.
    const Case cases[] = {
        {"wheel down", [&] { Wheel(list, -120); }, 10},
        {"two notches", [&] { Wheel(list, -240); }, 30},
        {"line up", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepSub); }, 20},
        {"page down", [&] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); }, 30},
        {"page up", [&] { bar->triggerAction(QAbstractSlider::SliderPageStepSub); }, 20},
        {"wheel up past the top", [&] { Wheel(list, 600); }, 0},
        {"thumb dragged", [&] { bar->setSliderPosition(maximum - 3); }, maximum - 3},
        {"wheel past the end", [&] { Wheel(list, -240); }, maximum},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(list->ScrollPosition(), c.position) << c.what;
        // Scrolling moves the panels themselves: at position 30 the first one sits at y = -20.
        EXPECT_EQ(list->Panel(0)->y(), 10 - c.position) << c.what;
    }
    // Collapsing shortens the content; the position stays within the new maximum.
    for (int p = 0; p < 3; ++p)
        SendMessage(list, kMsgGroupToggle, p);
    // Three collapsed panels need 3 * (10 + 24) = 102 px, which fits into 150. The position falls
    // back to 0, and the panels get their full width of 200 again.
    EXPECT_EQ(list->ScrollMaximum(), 0);
    EXPECT_EQ(list->ScrollPosition(), 0);
    EXPECT_EQ(list->Panel(0)->geometry(), QRect(10, 10, 200, 24));
}

// ---------------------------------------------------------------------------
// Option panel

class PanelsOptionPanel : public PanelsTest
{
protected:
    // Turns both display flags on; the test for the height switches them off again. The text of an
    // entry has three parts separated by '|'.
    OptionPanel* Options(QSize size = QSize(400, 500))
    {
        auto* options = new OptionPanel(owner.get());
        SetControlId(options, 1002);
        options->setGeometry(QRect(QPoint(10, 10), size));
        options->SetDisplayFlags(true, true);
        return options;
    }
};

TEST_F(PanelsOptionPanel, PressAndReleaseOnTheSameEntryPostsItsCommand)
{
    auto* page = new Recorder(owner.get()); // commands pass the page and go to the frame
    page->setGeometry(0, 0, 500, 500);
    auto* options = new OptionPanel(page);
    options->setGeometry(10, 10, 400, 400);
    options->AddEntry("Genre, Lagerorte, Sprachen...|Stammdaten bearbeiten|Bearbeiten", 7, 32815);
    options->AddEntry("Programmfarben|Farben wählen|Farben", 32, 32817);
    options->AddEntry("Ohne Befehl|nichts|nichts", 1, 0);
    auto centre = [&](int i) { return options->EntryRect(i).center(); };
    struct Case
    {
        const char* what;
        QPoint press, release;
        std::vector<Command> posted;
    };
    // The second case presses and releases at opposite corners, so the whole rectangle counts as
    // one target. Entry 2 has command 0 and posts nothing even on a proper click.
    const Case cases[] = {
        {"click", centre(0), centre(0), Commands({32815})},
        {"click at the edge", options->EntryRect(1).topLeft(), options->EntryRect(1).bottomRight(),
         Commands({32817})},
        {"released on another entry", centre(0), centre(1), {}},
        {"released outside", centre(1), QPoint(5, 399), {}},
        {"pressed outside", QPoint(5, 399), centre(1), {}},
        {"no command", centre(2), centre(2), {}},
    };
    for (const Case& c : cases) {
        QTest::mousePress(options, Qt::LeftButton, Qt::NoModifier, c.press);
        QTest::mouseRelease(options, Qt::LeftButton, Qt::NoModifier, c.release);
        // The page is the panel's direct parent, so an empty record shows that the command was not
        // left there on its way.
        EXPECT_TRUE(page->Take().empty()) << c.what;
        EXPECT_EQ(owner->Take(), c.posted) << c.what;
        // Holds for cancelled presses as well; a leftover press could otherwise pair with the
        // release of the next case.
        EXPECT_FALSE(options->Pressed()) << c.what;
    }
    // The frame can be named.
    options->frame = page;
    QTest::mouseClick(options, Qt::LeftButton, Qt::NoModifier, centre(0));
    // The named frame replaces the one the panel found by itself: the same click now ends at the
    // page.
    EXPECT_EQ(page->Take(), Commands({32815}));
}

TEST_F(PanelsOptionPanel, ScrollMaximumIsContentMinusClientHeight)
{
    OptionPanel* options = Options(QSize(400, 200));
    // Commands are numbered from 33000 upward, so the number received tells which entry was hit.
    for (int i = 0; i < 12; ++i)
        options->AddEntry("Eintrag " + std::to_string(i) + "|Erklärung zum Eintrag|Los", i, 33000 + i);
    ASSERT_GT(options->ScrollMaximum(), 0);
    options->SetScrollPosition(100000);
    // A position beyond the range is cut to the maximum and not refused.
    EXPECT_EQ(options->ScrollPosition(), options->ScrollMaximum());
    // At the end the last entry and its gap end at the client's bottom.
    EXPECT_EQ(options->EntryRect(11).bottom() + 1 + 10, 200);
    // Clicks find the entries where they are scrolled to.
    const QPoint last = options->EntryRect(11).center();
    // EntryRect gives scrolled coordinates. If the point were outside the visible area, the click
    // would not test what it is meant to.
    ASSERT_TRUE(options->rect().contains(last));
    QTest::mouseClick(options, Qt::LeftButton, Qt::NoModifier, last);
    EXPECT_EQ(owner->Take(), Commands({33011}));
    // A thousand notches up go far past the start, and the position stops at 0. The first entry is
    // then back at its gap of 10 px.
    Wheel(options, 120 * 1000);
    EXPECT_EQ(options->ScrollPosition(), 0);
    EXPECT_EQ(options->EntryRect(0).top(), 10);
}

TEST_F(PanelsOptionPanel, FortyEntriesAtMostAndDisplayFlagsChangeTheHeight)
{
    OptionPanel* options = Options();
    for (int i = 0; i < OptionPanel::kMaxEntries; ++i)
        ASSERT_EQ(options->AddEntry("E|x|y", 0, 1), i);
    // A full panel answers with -1 instead of an index, and the count stays as it was.
    EXPECT_EQ(options->AddEntry("zu viel", 0, 1), -1);
    EXPECT_EQ(options->EntryCount(), OptionPanel::kMaxEntries);

    options->Clear();
    options->AddEntry("Titel|Eine Erklärung, die so lang ist, dass sie in der Breite umbrechen muss, "
                      "und noch ein wenig länger|Knopf",
                      0, 1);
    // The long explanation wraps and makes the entry tall, so that switching the flags off has to
    // reduce its height.
    const int full = options->EntryRect(0).height();
    options->SetDisplayFlags(false, false);
    EXPECT_LT(options->EntryRect(0).height(), full);
    EXPECT_GE(options->EntryRect(0).height(), 52); // the 32-px icon with its margins
}

// ---------------------------------------------------------------------------
// Search field

TEST_F(PanelsTest, SearchFieldPostsItsCommandOnEnterAndTakesOverAnEntryField)
{
    // Id, position and text are set before the takeover, because the checks below look for them on
    // the search field.
    auto* edit = new QLineEdit(owner.get());
    SetControlId(edit, 1048);
    edit->setGeometry(20, 30, 150, 22);
    edit->setText("Metropolis");
    SearchEdit* search = SearchEdit::TakeOver(edit, 32811);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(GetDlgItem(owner.get(), 1048), search);
    // One line edit is left among the owner's children, so the old field is really replaced and
    // not just hidden behind the new one.
    EXPECT_EQ(owner->findChildren<QLineEdit*>().size(), 1);
    EXPECT_EQ(search->geometry(), QRect(20, 30, 150, 22));
    EXPECT_EQ(WindowText(search), "Metropolis");
    // Carrying the old text over must not look like typing: no change notice may reach the parent.
    EXPECT_TRUE(owner->Take().empty());

    // Enter posts the command and still reaches the field.
    int returns = 0;
    // Qt's own signal is counted next to the posted commands, which shows that the key is not
    // swallowed.
    QObject::connect(search, &QLineEdit::returnPressed, [&] { ++returns; });
    QTest::keyClick(search, Qt::Key_Return);
    QTest::keyClick(search, Qt::Key_Enter);
    // Main and keypad Enter are different keys in Qt, and both post the command.
    EXPECT_EQ(owner->Take(), Commands({32811, 32811}));
    EXPECT_EQ(returns, 2);

    // Typing notifies the parent of every change; other keys post nothing.
    QTest::keyClicks(search, "ab");
    // One notice per typed character, with the field's id and the change code.
    EXPECT_EQ(owner->Take(), (std::vector<Command>{{1048, kEditChanged}, {1048, kEditChanged}}));
    EXPECT_EQ(WindowText(search), "Metropolisab");

    // Without a command Enter posts nothing; taking over a search field again keeps it.
    EXPECT_EQ(SearchEdit::TakeOver(search, 0), search);
    // The second takeover returned the same field but set its command to 0, which means none.
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_TRUE(owner->Take().empty());
}

// ---------------------------------------------------------------------------
// Column bar

// A list that reports its own columns.
class OwnColumnsList : public QWidget, public ColumnSource
{
public:
    using QWidget::QWidget;
    // Public, so that a test can change the widths without the bar being told.
    std::vector<int> widths{60, 90};
    int ColumnCount() const override { return static_cast<int>(widths.size()); }
    int ColumnWidth(int column) const override { return widths[column]; }
    unsigned ColumnAlignment(int) const override { return DT::LEFT; }
    // Shifts the columns to the left, so with widths of 60 and 90 the second column starts at 60 -
    // 5 = 55.
    int HorizontalScroll() const override { return 5; }
};

class PanelsColumnBar : public PanelsTest
{
protected:
    // Sets the header up so that its sections have exactly the given widths, which the tests then
    // compare with the bar's columns.
    QTreeWidget* Tree(std::initializer_list<int> widths)
    {
        auto* tree = new QTreeWidget(owner.get());
        tree->setGeometry(10, 10, 300, 150);
        tree->setColumnCount(static_cast<int>(widths.size()));
        // Makes a scroll bar value a number of pixels; by item, a value of 50 would not mean a
        // shift of 50 px.
        tree->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        // A stretched last section would fill the rest of the list and ignore the width given for
        // it.
        tree->header()->setStretchLastSection(false);
        int i = 0;
        for (int w : widths)
            tree->header()->resizeSection(i++, w);
        tree->show();
        return tree;
    }
};

// The bar is not told about the header's changes here; it has to follow resizing and scrolling on
// its own.
TEST_F(PanelsColumnBar, FollowsTheWidthsAndScrollingOfItsList)
{
    Show();
    QTreeWidget* tree = Tree({100, 80, 60});
    auto* bar = new ColumnBar(owner.get());
    bar->resize(50, 22);
    bar->PairWith(tree);
    bar->show();
    // Pairing puts the bar right under the list, at y = 10 + 150, and gives it the list's width.
    // Its own height of 22 is kept.
    EXPECT_EQ(bar->geometry(), QRect(10, 160, 300, 22));
    // The columns start inside the list's frame, so the expected rectangles are shifted by the
    // place of the viewport.
    const int origin = tree->viewport()->x();
    ASSERT_GT(origin, 0); // inside the list's border

    EXPECT_EQ(bar->ColumnRect(0), QRect(origin, 0, 100, 22));
    EXPECT_EQ(bar->ColumnRect(1), QRect(origin + 100, 0, 80, 22));
    EXPECT_EQ(bar->ColumnRect(2), QRect(origin + 180, 0, 60, 22));
    EXPECT_TRUE(bar->ColumnRect(3).isEmpty());

    tree->header()->resizeSection(0, 150);
    EXPECT_EQ(bar->ColumnRect(1), QRect(origin + 150, 0, 80, 22));

    tree->header()->resizeSection(2, 400);
    // The columns now need 150 + 80 + 400 = 630 px in a list of 300. The tree updates its scroll
    // range later, so pending events have to run before the range is read.
    QApplication::processEvents();
    ASSERT_GT(tree->horizontalScrollBar()->maximum(), 50);
    tree->horizontalScrollBar()->setValue(50);
    EXPECT_EQ(bar->ColumnRect(0), QRect(origin - 50, 0, 150, 22));
    // The start is 150 + 80 - 50 = 180. This is the same number as before the changes, but now for
    // a wider first column scrolled by 50.
    EXPECT_EQ(bar->ColumnRect(2), QRect(origin + 180, 0, 400, 22));
}

TEST_F(PanelsColumnBar, TextsAreAlignedLikeTheirColumnsInTheirColours)
{
    Show();
    QTreeWidget* tree = Tree({120, 150, 30});
    // The bar takes the alignment from the list's header, so it is set there and not on the bar.
    tree->headerItem()->setTextAlignment(1, Qt::AlignRight);
    auto* bar = new ColumnBar(owner.get());
    bar->resize(10, 22);
    bar->PairWith(tree);
    bar->show();
    bar->SetColumnText(0, "<red>Links");
    bar->SetColumnText(1, "<b><green>Rechts");
    const QColor ownBackground(255, 250, 200);
    // Sets the background alone; std::nullopt leaves the text colour as it is.
    bar->SetColumnColours(2, ownBackground, std::nullopt);
    const QImage image = Render(bar);
    const QColor red(192, 0, 0), green(0, 120, 0);
    const QRect c0 = bar->ColumnRect(0), c1 = bar->ColumnRect(1);
    // Looking at one half of a column shows the alignment: a text on the left colours pixels in
    // the left half, one on the right in the right half.
    EXPECT_TRUE(HasColour(image, red, c0.adjusted(0, 0, -c0.width() / 2, 0)));
    EXPECT_FALSE(HasColour(image, red, c1));
    EXPECT_TRUE(HasColour(image, green, c1.adjusted(c1.width() / 2, 0, 0, 0)));
    EXPECT_FALSE(HasColour(image, green, c1.adjusted(0, 0, -c1.width() / 2, 0)));
    const QRect c2 = bar->ColumnRect(2);
    // This column has no text, so its centre shows the plain background.
    EXPECT_EQ(Pixel(image, c2.center().x(), c2.center().y()), ownBackground);
    EXPECT_EQ(Pixel(image, 1, 1), bar->background);
    // The text is given back with its tags, just as it was set.
    EXPECT_EQ(bar->ColumnText(1), "<b><green>Rechts");
}

TEST_F(PanelsColumnBar, ListThatReportsItsOwnColumnsAndOutlivesNothing)
{
    auto* list = new OwnColumnsList(owner.get());
    list->setGeometry(20, 20, 200, 100);
    auto* bar = new ColumnBar(owner.get());
    bar->resize(10, 20);
    bar->SetColumnText(0, "Anzahl");
    // Without a list the first text spans the bar.
    EXPECT_EQ(bar->ColumnRect(0), QRect(0, 0, 10, 20));
    EXPECT_TRUE(bar->ColumnRect(1).isEmpty());

    bar->PairWith(list);
    // The bar takes x and width from the list and sits under it at y = 20 + 100.
    EXPECT_EQ(bar->geometry(), QRect(20, 120, 200, 20));
    EXPECT_EQ(bar->ColumnRect(1), QRect(55, 0, 90, 20));
    list->widths = {70, 90};
    // This list has no header that could announce new widths, so the bar has to be told. The
    // second column then starts at 70 - 5 = 65.
    bar->ColumnsChanged();
    EXPECT_EQ(bar->ColumnRect(1), QRect(65, 0, 90, 20));

    delete list;
    // Once the list is gone the bar falls back to a single column over its whole width. It keeps
    // the 200 px it took from the list.
    EXPECT_EQ(bar->ColumnRect(0), QRect(0, 0, 200, 20));
    EXPECT_TRUE(bar->ColumnRect(1).isEmpty());
    bar->grab(); // paints without its list
}

// ---------------------------------------------------------------------------
// Group box frame

TEST_F(PanelsTest, GroupBoxCaptionFont)
{
    auto* box = new GroupFrame(owner.get());
    const FontDesc dialog{"Liberation Sans", 90};
    struct Case
    {
        std::optional<FontDesc> dialogFont;
        const char* caption;
        int tenthPoints;
        bool bold;
    };
    // Without a dialog font the caption is 85 tenths of a point, otherwise it has the dialog's
    // size. <h1> replaces either with the heading size, and <b> works at the end of the caption
    // too.
    const Case cases[] = {
        {std::nullopt, "Daten", 85, false},
        {std::nullopt, "Daten <b>", 85, true},
        {std::nullopt, "<h1>Daten", Palette().headingSize, false},
        {dialog, "<fill>Daten", 90, false},
        {dialog, "<fill><h1><b>Daten", Palette().headingSize, true},
    };
    for (const Case& c : cases) {
        // The same box is set up again for each case, so tags from an earlier caption must not
        // linger.
        box->Setup(c.dialogFont, QColor(224, 224, 224), QColor(255, 255, 255));
        SetWindowText(box, c.caption);
        const FontDesc font = box->CaptionFont();
        EXPECT_EQ(font.tenthPoints, c.tenthPoints) << c.caption;
        EXPECT_EQ(font.bold, c.bold) << c.caption;
        EXPECT_EQ(font.face, c.dialogFont ? c.dialogFont->face : std::string()) << c.caption;
    }
}

TEST_F(PanelsTest, GroupBoxFrameFillAndCaption)
{
    Show();
    const QColor frame(150, 150, 150), fill(255, 255, 240), text(10, 10, 10);
    struct Case
    {
        const char* caption;
        bool filled;
    };
    // The last caption consists of the tag alone: the box is filled, but no text remains and the
    // top edge must run through unbroken.
    const Case cases[] = {{"Ausleihe", false}, {"<fill>Ausleihe", true}, {"<fill>", true}};
    for (const Case& c : cases) {
        auto* box = new GroupFrame(owner.get());
        box->setGeometry(20, 20, 200, 100);
        box->Setup(std::nullopt, frame, fill);
        box->textColour = text;
        SetWindowText(box, c.caption);
        box->show();
        // The top edge of the frame runs at half the caption's height, so the text stands centred
        // on the line.
        const int half = QFontMetrics(box->CaptionFont().ToQFont(), box).height() / 2;
        // Rendered through the owner and cut out, so that the parts the box leaves open show the
        // owner's colour.
        QImage image = Render(owner.get()).copy(box->geometry());
        EXPECT_EQ(Pixel(image, 100, 60), c.filled ? fill : kParentColour) << c.caption;
        EXPECT_EQ(Pixel(image, 0, 60), frame) << c.caption;
        EXPECT_EQ(Pixel(image, 100, 99), frame) << c.caption;
        EXPECT_EQ(Pixel(image, 180, half - 2), kParentColour) << c.caption; // above the frame
        // The caption stands on the fill colour over the frame's top edge.
        const bool caption = std::string(c.caption) != "<fill>";
        EXPECT_EQ(Pixel(image, 11, half), caption ? fill : frame) << c.caption;
        EXPECT_EQ(HasColour(image, text, QRect(10, 0, 100, 2 * half)), caption) << c.caption;
        // Removed before the next case, which puts its box in the same place and would otherwise
        // be drawn over this one.
        delete box;
    }
}

TEST_F(PanelsTest, GroupBoxLetsClicksThroughToTheControlsItFrames)
{
    auto* bar = new ButtonBar(owner.get()); // created first: below the frame
    bar->setGeometry(30, 40, 200, 24);
    SetWindowText(bar, "Hinzufügen");
    bar->SetCommand(0, 1059);
    auto* box = new GroupFrame(owner.get());
    box->setGeometry(20, 20, 300, 100);
    SetWindowText(box, "<fill>Gruppe");
    Show();
    // The button's rectangle is relative to the bar; adding the bar's position gives the point in
    // the owner.
    const QPoint inBar = bar->Button(0).rect.center() + bar->pos();
    ASSERT_EQ(owner->childAt(inBar), bar);
    // Clicks on the window and not on the bar, so Qt itself looks up the widget under the pointer.
    // A click sent straight to the bar would arrive even if the frame were blocking it.
    QTest::mouseClick(owner->windowHandle(), Qt::LeftButton, Qt::NoModifier, inBar);
    EXPECT_EQ(owner->Take(), Commands({1059}));
}

// ---------------------------------------------------------------------------
// Dialog bar

class SideBar : public DialogBar
{
public:
    SideBar() : DialogBar(39991) {}
    // Just the identifiers are kept, so a text change and a command differ here by number alone.
    std::vector<int> commands;
    bool initialisedWithGroups = false;

protected:
    void OnInitDialog() override
    {
        // The base class has to run first: the group list is looked up afterwards, and the flag
        // records that it exists by the end of the base initialisation.
        DialogBar::OnInitDialog();
        initialisedWithGroups = PanelList() != nullptr;
    }
    bool OnCommand(int id, unsigned, QWidget*) override
    {
        commands.push_back(id);
        return true;
    }
};

class PanelsDialogBar : public PanelsTest
{
protected:
    // Returns nullptr if the bar cannot be created, and the tests check for that with ASSERT_NE.
    // An ASSERT cannot be used in here because the function returns a value.
    SideBar* Bar()
    {
        auto* bar = new SideBar;
        if (!bar->CreateBar(owner.get())) {
            delete bar;
            return nullptr;
        }
        bar->move(0, 0);
        bar->show();
        return bar;
    }
};

TEST_F(PanelsDialogBar, TakesOverTheGroupButtonAndTheMarkers)
{
    SideBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    // Converts dialog units into pixels, so the expected rectangles hold whatever the size of the
    // dialog's font.
    const DialogUnits& u = bar->Units();
    CollapsiblePanelList* groups = bar->PanelList();
    ASSERT_NE(groups, nullptr);
    EXPECT_TRUE(bar->initialisedWithGroups);
    EXPECT_EQ(ControlId(groups), 1004);
    EXPECT_EQ(bar->Item(1004), groups);
    // The list lies 2 units inside the second panel on every side: 8 against 6 on the left, and 8
    // + 104 = 112 against 6 + 108 = 114 on the right.
    EXPECT_EQ(groups->geometry(), u.Rect(QRect(8, 62, 104, 166)));
    EXPECT_EQ(WindowText(groups), "");
    EXPECT_FALSE(groups->isHidden());

    ASSERT_EQ(bar->PanelRects().size(), 2u);
    EXPECT_EQ(bar->PanelRects()[0], u.Rect(QRect(6, 6, 108, 50)));
    EXPECT_EQ(bar->PanelRects()[1], u.Rect(QRect(6, 60, 108, 170)));
    ASSERT_TRUE(bar->MarkedPosition());
    EXPECT_EQ(*bar->MarkedPosition(), u.Y(232));
    // A marker may be gone or still be there; if it is there, it has to be hidden.
    for (int marker : {DialogBar::kSecondPanelMarker, DialogBar::kPositionMarker}) {
        if (QWidget* w = bar->Item(marker)) {
            EXPECT_TRUE(w->isHidden()) << marker;
        }
    }
    EXPECT_TRUE(bar->TimerRunning());

    // The group list works in the bar: its links reach the bar as commands.
    groups->LoadMenu({{0, "Flimo", {{32775, "Neu", {}, false}}, false}});
    SendMessage(groups, kMsgGroupRunItem, 0, 0);
    // The bar has no Take(), so the posted command is delivered by hand before the record is read.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(bar->commands, std::vector<int>{32775});

    // The panels are painted where the markers were, on the bar's background.
    bar->barBackground = QColor(40, 40, 40);
    bar->markerFill = QColor(250, 250, 250);
    const QImage image = Render(bar);
    EXPECT_EQ(Pixel(image, 2, 2), bar->barBackground);
    const QRect first = bar->PanelRects()[0];
    EXPECT_EQ(Pixel(image, first.right() - 4, first.center().y()), bar->markerFill);
}

// Logo commands go to the main window: the owner by default, or the one named in mainWindow. The
// bar's own command handler must not see them.
TEST_F(PanelsDialogBar, LogoClickPostsTheLogoCommandToTheMainWindow)
{
    SideBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    // The lowest 40 rows of the bar, over its full width.
    const QRect logo(0, bar->height() - 40, bar->width(), 40);
    bar->SetLogo(logo);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, logo.center());
    // Two pixels above the logo nothing is posted, so the two clicks together give a single
    // command.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(2, logo.top() - 2));
    EXPECT_EQ(owner->Take(), Commands({53265}));
    // A command given here replaces the default one that the first click posted.
    bar->SetLogo(logo, 32790);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, logo.topLeft());
    EXPECT_EQ(owner->Take(), Commands({32790}));
    Recorder main;
    bar->mainWindow = &main;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, logo.center());
    EXPECT_EQ(main.Take(), Commands({32790}));
    EXPECT_TRUE(bar->commands.empty());
}

TEST_F(PanelsDialogBar, SearchFieldInTheBarPostsToTheBar)
{
    SideBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    SearchEdit* search = SearchEdit::TakeOver(bar->Item(1048), 32811);
    ASSERT_NE(search, nullptr);
    QTest::keyClicks(search, "Alien");
    QTest::keyClick(search, Qt::Key_Return);
    // As the bar is the field's parent, the notices go to its OnCommand. They may still be in the
    // queue, so they are delivered first.
    QCoreApplication::sendPostedEvents();
    // Five changes of the text, then the command.
    ASSERT_EQ(bar->commands.size(), 6u);
    EXPECT_EQ(bar->commands.front(), 1048);
    EXPECT_EQ(bar->commands.back(), 32811);
}

// ---------------------------------------------------------------------------
// Pictures for a human eye

TEST_F(PanelsTest, ScreenshotWhenAsked)
{
    // The pictures are for looking at, with no pixel checks, so without a folder the test is
    // reported as skipped and not as passed.
    if (qgetenv("FLIMO_SCREENSHOTS").isEmpty())
        GTEST_SKIP() << "FLIMO_SCREENSHOTS not set";
    owner->resize(760, 600);
    owner->setStyleSheet("");

    auto* tabs = new TabBar(owner.get());
    tabs->setGeometry(10, 10, 740, 30);
    tabs->stripBackground = QColor(130, 130, 130);
    tabs->outlineColour = tabs->separatorColour = QColor(200, 200, 200);
    SetWindowText(tabs, "Alle Filme|Medium|Besitzer|FSK|Bewertung|Verliehen|Suchen");
    tabs->SetCurSel(2);
    tabs->SetTabColour(5, QColor(255, 220, 180));

    auto* tabs2 = new TabBar(owner.get());
    tabs2->setGeometry(10, 46, 740, 30);
    SetWindowText(tabs2, "Film|Genre|Sprachen|Darsteller|Beschreibung");
    tabs2->SetGradientColour(QColor(200, 222, 255));
    tabs2->SetCurSel(1);

    auto* bar = new ButtonBar(owner.get());
    bar->setGeometry(10, 86, 500, 24);
    SetWindowText(bar, "<b>Hinzufügen|Bearbeiten|Löschen|Ausgabe");
    bar->SetMenu(3, {{32887, "Drucken", {}, false}});
    bar->EnableButton(2, false);
    bar->SetCommand(0, 1);

    auto* right = new ButtonBar(owner.get());
    right->setGeometry(10, 116, 500, 24);
    SetWindowText(right, "Zurück|Weiter|Menü");
    right->SetRightAligned(true);
    right->SetMenu(2, {{1, "x", {}, false}});
    right->SetOpen(2, true);

    auto* groups = new CollapsiblePanelList(owner.get());
    groups->setGeometry(10, 150, 200, 440);
    groups->LoadMenu({
        {0,
         "Flimo",
         {{32775, "Neu", {}, false},
          {32776, "Filme", {}, false},
          {32793, "Listen", {}, false},
          {32778, "Suchen", {}, false}},
         false},
        {0, "Auswertung", {{32857, "Regie/Darsteller", {}, false}, {32813, "Statistik", {}, false}}, false},
        {0,
         "Optionen",
         {{32780, "Einstellungen und ein langer Eintrag, der umbricht", {}, false},
          {32782, "Handbuch", {}, false},
          {53256, "Beenden", {}, false}},
         false},
    });
    for (int p = 0; p < groups->PanelCount(); ++p)
        for (GroupItem& item : groups->Panel(p)->Items())
            item.style = p + 1;
    SendMessage(groups, kMsgGroupToggle, 1);

    auto* options = new OptionPanel(owner.get());
    options->setGeometry(220, 150, 290, 260);
    options->SetDisplayFlags(true, true);
    options->AddEntry("Genre, Lagerorte, Sprachen...|Die Stammdaten des Katalogs bearbeiten.|Bearbeiten", 7,
                      1);
    options->AddEntry("Programmfarben|Andere Farben für das Programm wählen.|Farben wählen", 32, 2);
    options->AddEntry("Filme importieren|Titel aus einer Text- oder CSV-Datei einlesen.|Importieren", 2, 3);

    auto* box = new GroupFrame(owner.get());
    box->setGeometry(520, 150, 230, 120);
    SetWindowText(box, "<b>Ausleihe");
    auto* filled = new GroupFrame(owner.get());
    filled->setGeometry(520, 280, 230, 130);
    SetWindowText(filled, "<fill><h1>Beschreibung");

    auto* tree = new QTreeWidget(owner.get());
    tree->setGeometry(220, 420, 530, 120);
    tree->setColumnCount(3);
    tree->setHeaderLabels({"Name", "Filme", "Genre"});
    tree->headerItem()->setTextAlignment(1, Qt::AlignRight);
    tree->header()->resizeSection(0, 200);
    tree->header()->resizeSection(1, 80);
    auto* columns = new ColumnBar(owner.get());
    columns->resize(10, 22);
    // The width of 10 set above is a placeholder; pairing replaces it with the width of the tree.
    columns->PairWith(tree);
    columns->SetColumnText(0, "<b>12 Darsteller");
    columns->SetColumnText(1, "<red>345");
    columns->SetColumnText(2, "<green>Drama");

    // Called after the widgets have been created, so they appear with the owner and need no show()
    // of their own.
    Show();
    // Puts the first button into its hover state so that the picture shows it.
    Move(bar, bar->Button(0).rect.center());
    Screenshot(owner.get(), "panels");

    // This bar is created without a parent, so the smart pointer has to free it.
    std::unique_ptr<SideBar> side(new SideBar);
    side->barBackground = QColor(40, 40, 40);
    side->barText = QColor(220, 220, 220);
    ASSERT_TRUE(side->CreateBar(nullptr));
    side->PanelList()->background = QColor(40, 40, 40);
    side->PanelList()->LoadMenu(
        {{0, "Flimo", {{32775, "Neu", {}, false}, {32776, "Filme", {}, false}}, false},
         {0, "Optionen", {{32780, "Einstellungen", {}, false}}, false}});
    side->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(side.get()));
    Screenshot(side.get(), "panels_dialogbar");
}

} // namespace

// ---------------------------------------------------------------------------
// Keyboard

// Arrows choose the next or previous tab (stopping at the ends), Ctrl+Tab and
// Ctrl+Shift+Tab cycle from anywhere in the page; each choice notifies like a click.
TEST_F(PanelsTabStrip, ArrowsAndCtrlTabChooseTabs)
{
    // Three tabs are enough to reach both ends and to see the selection wrap round.
    TabBar* tabs = Tabs("Alle Filme|Medium|Besitzer");
    // A second place for the focus, to show that Ctrl+Tab works while the strip itself does not
    // have it.
    auto* field = new QLineEdit(owner.get());
    field->setGeometry(10, 50, 100, 20);
    Show();
    // Qt gives keyboard focus just within the active window; without this the setFocus below might
    // not take effect.
    QApplication::setActiveWindow(owner.get());
    tabs->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(tabs->hasFocus());
    const struct
    {
        QWidget* on;
        int key;
        Qt::KeyboardModifiers modifiers;
        int selected;
        // Number of notifications expected: 0 where an arrow meets the end of the strip and
        // nothing changes.
        size_t notified;
    } cases[] = {
        {tabs, Qt::Key_Right, Qt::NoModifier, 1, 1},   {tabs, Qt::Key_Right, Qt::NoModifier, 2, 1},
        {tabs, Qt::Key_Right, Qt::NoModifier, 2, 0},   {tabs, Qt::Key_Left, Qt::NoModifier, 1, 1},
        {field, Qt::Key_Tab, Qt::ControlModifier, 2, 1}, {field, Qt::Key_Tab, Qt::ControlModifier, 0, 1},
        {field, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2, 1},
    };
    // The steps follow on from each other. Right goes 0, 1, 2 and then stays at 2 in silence, and
    // Left returns to 1. Ctrl+Tab goes to 2 and wraps to 0, and Ctrl+Shift+Tab wraps back to 2.
    for (const auto& c : cases) {
        if (c.on == field)
            field->setFocus();
        QTest::keyClick(c.on, static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_EQ(tabs->GetCurSel(), c.selected) << c.key;
        EXPECT_EQ(owner->Take().size(), c.notified) << c.key;
    }
}

// Arrows move over the enabled buttons; Return and Space press the focused one, which
// posts its command or opens its menu.
TEST_F(PanelsButtonBar, KeyboardMovesOverEnabledButtonsAndPressesThem)
{
    // The first three buttons get the commands 1060 to 1062 and the fourth a menu. Button 1 is
    // disabled, so its 1061 must not appear.
    ButtonBar* bar = Bar(owner.get(), "Neu|Bearbeiten|Löschen|Ausgabe");
    for (int i = 0; i < 3; ++i)
        bar->SetCommand(i, 1060 + i);
    bar->EnableButton(1, false);
    bar->SetMenu(3, Popup());
    int opened = 0;
    // Counts the openings and always picks the same entry, so the number received shows that the
    // choice from the menu was posted.
    ButtonBar::SetPopupHook([&](QMenu&, const QPoint&) {
        ++opened;
        return 32887;
    });
    Show();
    QApplication::setActiveWindow(owner.get());
    bar->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(bar->FocusedButton(), 0);
    QTest::keyClick(bar, Qt::Key_Return);
    EXPECT_EQ(owner->Take(), Commands({1060}));
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(bar->FocusedButton(), 2); // the disabled one is passed over
    QTest::keyClick(bar, Qt::Key_Space);
    EXPECT_EQ(owner->Take(), Commands({1062}));
    QTest::keyClick(bar, Qt::Key_Right);
    QTest::keyClick(bar, Qt::Key_Right);
    // The second of the two presses finds no further button, and the focus stays on the last one.
    EXPECT_EQ(bar->FocusedButton(), 3);
    QTest::keyClick(bar, Qt::Key_Return);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(owner->Take(), Commands({32887}));
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(bar->FocusedButton(), 2);
}

// Tab steps over a panel's title and its links; Return on a link runs its command, on
// the title it collapses the panel, whose links then take no stop.
TEST_F(PanelsGroupList, TabStepsOverTitleAndLinksAndReturnFollows)
{
    CollapsiblePanelList* list = List();
    Show();
    QApplication::setActiveWindow(owner.get());
    CollapsiblePanel* first = list->Panel(0);
    ASSERT_NE(first, nullptr);
    const int stops = first->StopCount();
    // The title is stop 0 and the links follow, so a panel with four links has five stops and stop
    // n belongs to item n - 1.
    ASSERT_EQ(stops, 1 + static_cast<int>(first->Items().size()));
    first->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(first->FocusedStop(), 0);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(first->FocusedStop(), 1);
    QTest::keyClick(first, Qt::Key_Return);
    // Stop 1 is the first link, hence item 0.
    EXPECT_EQ(owner->Take(), Commands({static_cast<unsigned>(first->Items()[0].command)}));
    QTest::keyClick(first, Qt::Key_Tab, Qt::ShiftModifier);
    // The focus is back on the title here, so the same key that ran a link now collapses the
    // panel.
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(first->Collapsed());
    EXPECT_EQ(first->StopCount(), 1);
    // From the collapsed title Tab goes on to the next panel.
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(list->Panel(1)->hasFocus());
}
