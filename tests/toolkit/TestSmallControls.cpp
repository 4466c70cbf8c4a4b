/*
 * Drives small toolkit widgets and checks what they report, where they place things and which
 * pixels they draw. The fixture creates an Owner window, Make() puts controls into it, and Owner
 * records the notifications, posted commands and scroll positions that reach it as messages. Mouse
 * input goes through the window's handle, so a test calls Show() before Press, Release, Move or
 * Click; drawing tests can go without it, because Render() also grabs a widget that was not shown.
 * Drawing is checked by searching the image for exact colours, which is why pictures and strips
 * are filled with flat colours.
 */
#include "platform/gui/StandardControls.h"
#include "toolkit/BitmapItemDelegate.h"
#include "toolkit/CardView.h"
#include "toolkit/CheckBox.h"
#include "toolkit/CompletingComboBox.h"
#include "toolkit/ControlNotify.h"
#include "toolkit/DropDownImageButton.h"
#include "toolkit/ImageComboBox.h"
#include "toolkit/ImageListBox.h"
#include "toolkit/ImageView.h"
#include "toolkit/LabelledImage.h"
#include "toolkit/Palette.h"
#include "toolkit/ParentBackground.h"
#include "toolkit/PushButton.h"
#include "toolkit/SpinButtons.h"
#include "toolkit/StripIcons.h"
#include "toolkit/StripImageButton.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPicture>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

namespace {

const QColor kParentColour{191, 214, 248};
const QColor kRed{255, 0, 0};
const QColor kBlue{0, 0, 255};

// Compared as a whole through the defaulted operator==, so a test can write down the expected
// notifications as a list. For a control that is not a CheckBox, check is -1.
struct Notification
{
    int id;
    unsigned code;
    int check; // a check box's state when the owner heard of the click
    friend bool operator==(const Notification&, const Notification&) = default;
};

// A dialog stand-in: records notifications, posted commands and scroll messages, and
// paints its background for transparent children.
class Owner : public MessageWindow<QWidget>
{
public:
    Owner() { resize(700, 500); }

    std::vector<Notification> notifications;
    std::vector<unsigned> commands; // WM_COMMAND without a control: posted command numbers
    std::vector<int> scrollPositions;

    // Sorts messages into the three records and answers background requests; true means the
    // message was handled. The test for lParam == 0 has to come first: the second WM_COMMAND
    // branch takes lParam as a widget pointer and would also catch posted commands, which carry no
    // control.
    bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT&) override
    {
        if (message == WM_COMMAND && lParam == 0) {
            commands.push_back(LoWord(wParam));
            return true;
        }
        if (message == WM_COMMAND) {
            auto* control = reinterpret_cast<QWidget*>(lParam);
            // The state is read while the notification is being delivered, not afterwards. A check
            // box that notified before changing its state would be recorded with the old value,
            // and the tests comparing check would fail.
            auto* box = dynamic_cast<CheckBox*>(control);
            notifications.push_back(
                {static_cast<int>(LoWord(wParam)), HiWord(wParam), box ? box->GetCheck() : -1});
            return true;
        }
        if (message == SpinButtons::kMsgScroll) {
            EXPECT_EQ(LoWord(wParam), SpinButtons::kThumbPosition);
            // The position travels in the upper 16 bits of wParam. The cast to int16_t keeps the
            // sign: 0xFFFF becomes -1 and not 65535.
            scrollPositions.push_back(static_cast<int16_t>(HiWord(wParam)));
            return true;
        }
        if (message == kMsgParentBackground) {
            auto* request = reinterpret_cast<ParentBackgroundRequest*>(lParam);
            // Fills from the painter's origin and uses only the size of request->rect, so the
            // painter has to arrive with its origin at the corner of the area to fill. The colour
            // is the one paintEvent() uses, so a transparent child and the owner around it look
            // alike.
            request->painter->fillRect(QRect(QPoint(0, 0), request->rect.size()), kParentColour);
            return true;
        }
        return false;
    }

    // Reduces the notifications to their codes in order of arrival, for tests that do not care
    // about the control or the check state.
    std::vector<unsigned> Codes() const
    {
        std::vector<unsigned> codes;
        for (const Notification& n : notifications)
            codes.push_back(n.code);
        return codes;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kParentColour);
    }
};

// Paints the widget into an image; grab() works without a visible window, so a test may render
// before Show(). The conversion gives the tests one pixel format without an alpha channel,
// whatever format the grab returns.
QImage Render(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Looks for a pixel of exactly this colour; blended pixels at the edges of text do not count. A
// null rectangle, the default, means the whole image. Another rectangle is first cut down to the
// image, so no pixel outside is read, and one that lies wholly outside gives false.
bool HasColour(const QImage& image, const QColor& colour, const QRect& within = QRect())
{
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
    return false;
}

// The smallest rectangle holding every pixel of that colour.
QRect Extent(const QImage& image, const QColor& colour)
{
    // Starts as a null rectangle, and uniting a null rectangle with a pixel gives just that pixel,
    // so the first match sets the position. Matches at (22, 22) and (41, 41) give QRect(22, 22,
    // 20, 20). Without a match the result stays null.
    QRect extent;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                extent |= QRect(x, y, 1, 1);
    return extent;
}

// The smallest rectangle holding every pixel that differs from the background.
QRect Ink(const QImage& image, const QColor& background)
{
    // Any difference from the background counts, including the pale edge pixels of smoothed text,
    // so this measures text of any colour. The background has to be one flat colour; a second
    // background colour would be measured as ink.
    QRect extent;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() != background.rgb())
                extent |= QRect(x, y, 1, 1);
    return extent;
}

QImage Filled(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the fill is needed before it is used.
    image.fill(colour);
    return image;
}

// A strip of square icons, each filled with its colour.
QImage Strip(int size, std::initializer_list<QColor> colours)
{
    // Image i covers the columns from i * size to (i + 1) * size - 1. Strip(32, {kRed, kBlue}) is
    // 64 by 32 pixels, with blue, image 1, at x 32 to 63.
    QImage strip(size * static_cast<int>(colours.size()), size, QImage::Format_RGB32);
    QPainter p(&strip);
    int i = 0;
    for (const QColor& c : colours)
        p.fillRect(i++ * size, 0, size, size, c);
    return strip;
}

// Mouse input through the window, so that the pressed control keeps the mouse the way
// the desktop gives it.
QPoint InWindow(QWidget* w, const QPoint& p)
{
    // The events are sent to the window and not to the widget, so a point in the widget has to be
    // expressed in window coordinates. For a button at (10, 10) the point (50, 13) becomes (60,
    // 23). Points outside the widget are mapped the same way, which the tests use to leave a
    // control.
    return w->mapTo(w->window(), p);
}
void Press(QWidget* w, const QPoint& p, Qt::MouseButton button = Qt::LeftButton)
{
    // windowHandle() is null until the window has been created, so Show() has to run before this
    // helper and the three that follow.
    QTest::mousePress(w->window()->windowHandle(), button, {}, InWindow(w, p));
}
void Release(QWidget* w, const QPoint& p, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(w->window()->windowHandle(), button, {}, InWindow(w, p));
}
void Move(QWidget* w, const QPoint& p)
{
    // Goes to the window under the same rule as a press, so a control holding the mouse after
    // Press() still gets moves that lie outside it.
    QTest::mouseMove(w->window()->windowHandle(), InWindow(w, p));
}
void Click(QWidget* w, const QPoint& p, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(w->window()->windowHandle(), button, {}, InWindow(w, p));
}

void Screenshot(QWidget* w, const QString& name)
{
    // The variable names the target folder, which is created when missing. Unset or empty means
    // that nothing is written.
    const QByteArray folder = qgetenv("FLIMO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE(w->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + ".png")));
}

// The fixture holds the Owner that is the parent of the controls. A control lives as long as its
// owner, so replacing or destroying owner also deletes what Make() returned.
class SmallControls : public ::testing::Test
{
protected:
    void SetUp() override { owner = std::make_unique<Owner>(); }

    // Creates a control as a child of owner and returns a pointer that the caller must not delete.
    // The id set here is the one that comes back in Notification::id. With an empty text
    // SetWindowText() is not called, so the control keeps the text it was constructed with.
    template <class T> T* Make(int id, const QRect& geometry, const std::string& text = std::string())
    {
        auto* control = new T(owner.get());
        SetControlId(control, id);
        control->setGeometry(geometry);
        if (!text.empty())
            SetWindowText(control, text);
        return control;
    }

    void Show()
    {
        owner->show();
        // Waits until the window is really on the screen, so that the following mouse input finds
        // it in place. If that fails, the ASSERT returns from here before the pointer is moved,
        // but the test itself goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
        // Leave the pointer outside every control.
        QTest::mouseMove(owner->windowHandle(), QPoint(owner->width() - 1, owner->height() - 1));
    }

    std::unique_ptr<Owner> owner;
};

using SmallControlsButtons = SmallControls;
using SmallControlsImages = SmallControls;
using SmallControlsItems = SmallControls;
using SmallControlsAutoCombo = SmallControls;
using SmallControlsSpin = SmallControls;

// ---------------------------------------------------------------------------
// Push buttons and check boxes

TEST_F(SmallControlsButtons, PushButtonHoldsTheMouseWhilePressed)
{
    auto* button = Make<PushButton>(1001, QRect(10, 10, 100, 26), "<b>Speichern");
    Show();
    // Both points are relative to the button. The first is the middle of its 100 by 26 pixels; the
    // second is (210, 110) in the window, where there is no control.
    const QPoint inside(50, 13), outside(200, 100);

    Click(button, inside);
    EXPECT_EQ(owner->notifications, (std::vector<Notification>{{1001, BN_CLICKED, -1}}));
    owner->notifications.clear();

    // Leaving while pressed shows the button raised; coming back shows it pressed again.
    Press(button, inside);
    EXPECT_EQ(button->State(), ButtonState::Pressed);
    Move(button, outside);
    // Checks only that the button no longer looks pressed, so the test does not fix which raised
    // state is shown while the mouse is held outside.
    EXPECT_NE(button->State(), ButtonState::Pressed);
    Move(button, inside);
    EXPECT_EQ(button->State(), ButtonState::Pressed);
    Release(button, inside);
    // The list was cleared after the first click, so the one entry belongs to this press. Leaving
    // and coming back neither cancels the click nor doubles it.
    EXPECT_EQ(owner->notifications.size(), 1u);

    // Released outside: no click.
    Press(button, inside);
    Move(button, outside);
    Release(button, outside);
    EXPECT_EQ(owner->notifications.size(), 1u);
    EXPECT_EQ(button->State(), ButtonState::Normal);

    button->setFocus();
    // The key goes straight to the button and counts as a click, the second one. The disabled
    // button below must leave the count at 2.
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(owner->notifications.size(), 2u);

    button->setEnabled(false);
    EXPECT_EQ(button->State(), ButtonState::Disabled);
    Click(button, inside);
    EXPECT_EQ(owner->notifications.size(), 2u);
}

TEST_F(SmallControlsButtons, PushButtonStates)
{
    auto* button = Make<PushButton>(1001, QRect(10, 10, 100, 26), "OK");
    Show();
    EXPECT_EQ(button->State(), ButtonState::Normal);
    button->setDefault(true);
    EXPECT_EQ(button->State(), ButtonState::Default);
    // Hover takes precedence over Default while the pointer is on the button, and Default returns
    // when the pointer leaves. This relies on Show() having parked the pointer away from the
    // button.
    Move(button, QPoint(5, 5));
    EXPECT_EQ(button->State(), ButtonState::Hover);
    Move(button, QPoint(300, 300));
    EXPECT_EQ(button->State(), ButtonState::Default);

    // The outline takes the palette's colour of the state.
    struct Case
    {
        ButtonState state;
        QColor outline;
    };
    const Case cases[] = {
        {ButtonState::Normal, Palette().buttonNormal},
        {ButtonState::Hover, Palette().buttonHover},
        {ButtonState::Pressed, Palette().buttonPressed},
    };
    // Draws the button face straight into an image, without a widget, so a state can be chosen
    // freely. Pixel (30, 0) is the middle of the top edge of the 60 by 24 image, away from the
    // corners, and so lies on the outline. The painter is ended before the image is read.
    for (const Case& c : cases) {
        QImage image(60, 24, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawSurface surface(painter);
        DrawButtonFace(surface, image.rect(), "", c.state, false, QFont());
        painter.end();
        EXPECT_EQ(image.pixelColor(30, 0), c.outline) << static_cast<int>(c.state);
    }
}

TEST_F(SmallControlsButtons, CheckBoxClicksToggleAndCycleThreeStates)
{
    struct Case
    {
        bool threeState;
        std::vector<int> afterClicks;
    };
    const Case cases[] = {
        {false, {1, 0, 1, 0}},
        // Unchecked, checked, indeterminate, unchecked again.
        {true, {1, 2, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threeState);
        // A new owner for each round deletes the previous one together with its check box and
        // starts with empty records. The new window then has to be shown again before it can be
        // clicked.
        owner = std::make_unique<Owner>();
        auto* box = Make<CheckBox>(1124, QRect(10, 10, 200, 20), "Als Favorit markieren");
        box->SetThreeState(c.threeState);
        Show();
        std::vector<Notification> expected;
        for (int check : c.afterClicks) {
            Click(box, QPoint(100, 10)); // on the text, not only the box
            // The expected check value is the state after the click. It is compared with the value
            // Owner read during the notification, while GetCheck() below reads the state once the
            // click is over.
            expected.push_back({1124, BN_CLICKED, check});
            EXPECT_EQ(box->GetCheck(), check);
        }
        // The owner hears of each click with the new state already set.
        EXPECT_EQ(owner->notifications, expected);
    }
}

TEST_F(SmallControlsButtons, CheckBoxStateSetByTheOwner)
{
    auto* two = Make<CheckBox>(1, QRect(10, 10, 200, 20), "zwei");
    auto* three = Make<CheckBox>(2, QRect(10, 40, 200, 20), "drei");
    three->SetThreeState(true);
    struct Case
    {
        CheckBox* box;
        int set, read, image;
    };
    // The rows run in this order on the same two boxes. The last row for two, SetCheck(2), leaves
    // it checked, because a value above 1 is read back as 1 there; the key press at the end of the
    // test relies on that and unchecks it.
    const Case cases[] = {
        {two, 1, 1, 1},   {two, 0, 0, 0},   {two, 2, 1, 1}, // a 2-state box has no third state
        {three, 2, 2, 2}, {three, 1, 1, 1}, {three, 0, 0, 0},
    };
    for (const Case& c : cases) {
        c.box->SetCheck(c.set);
        EXPECT_EQ(c.box->GetCheck(), c.read) << WindowText(c.box) << " " << c.set;
        EXPECT_EQ(c.box->BoxImage(), c.image);
    }
    three->SetCheck(2);
    three->setEnabled(false);
    // State 2 is image 2 when enabled and 3 + 2 = 5 when disabled.
    EXPECT_EQ(three->BoxImage(), 5); // the disabled images follow the three enabled ones
    // Up to here the states were set by SetCheck() alone, which must not notify. Only the space
    // key below, which stands for the user, produces a notification.
    EXPECT_TRUE(owner->notifications.empty());

    Show();
    two->setFocus();
    QTest::keyClick(two, Qt::Key_Space);
    EXPECT_EQ(two->GetCheck(), 0);
    EXPECT_EQ(owner->notifications.size(), 1u);
}

TEST_F(SmallControlsButtons, CheckBoxBoxFromTheStripAndBoldOnlyForLowerCaseTag)
{
    const QColor unchecked(10, 200, 10), checked(200, 10, 10);
    auto* box = Make<CheckBox>(1, QRect(0, 0, 200, 20), "<b>Fett");
    // Six images of 13 pixels: unchecked, checked and indeterminate, then the same three for a
    // disabled box. Six different colours show which image was taken.
    box->boxStrip = Strip(
        13, {unchecked, checked, QColor(1, 2, 3), QColor(4, 5, 6), QColor(7, 8, 9), QColor(10, 11, 12)});
    // An opaque white background is needed for the Ink() calls below, which measure against white;
    // the owner's colour showing through would count as ink.
    box->background = Qt::white;
    // The box stands at the left edge and is centred over the height: (20 - 13) / 2 = 3 in whole
    // numbers.
    EXPECT_EQ(Extent(Render(box), unchecked), QRect(0, 3, 13, 13));
    box->SetCheck(1);
    EXPECT_EQ(Extent(Render(box), checked), QRect(0, 3, 13, 13));

    // "<b>" makes the text bold (wider); "<B>" is drawn as text.
    box->boxStrip = QImage();
    // The three measurements differ only in the text, so a difference in width comes from the text
    // alone. "<B>" is not taken as a tag, and its three extra characters make the last text wider
    // even than the bold one.
    const int bold = Ink(Render(box), Qt::white).width();
    SetWindowText(box, "Fett");
    const int normal = Ink(Render(box), Qt::white).width();
    EXPECT_GT(bold, normal);
    SetWindowText(box, "<B>Fett");
    EXPECT_GT(Ink(Render(box), Qt::white).width(), bold);
}

TEST_F(SmallControlsButtons, PictureButtonsNotifyTheirClicks)
{
    auto* list = Make<StripImageButton>(1062, QRect(10, 10, 40, 40));
    list->Setup(Strip(32, {kRed, kBlue}), 32, 1, Qt::white);
    auto* resize = Make<LabelledImage>(1091, QRect(60, 10, 80, 80));
    resize->SetPicture(Filled(40, 40, kRed));
    auto* genre = Make<DropDownImageButton>(32795, QRect(150, 10, 180, 40));
    genre->SetStrip(Strip(32, {kRed}));
    genre->SetContent("Alle Filme", -1);
    Show();

    // Made 40 by 40, but Setup() shrinks the button to one image of its strip.
    EXPECT_EQ(list->size(), QSize(32, 32)); // the size of one image

    struct Case
    {
        QWidget* control;
        QPoint at;
        unsigned code;
    };
    // The genre button appears twice because its code depends on where it is hit: x = 20 is on the
    // main part, while x = 175 of 180 is in the drop-down part at the right edge.
    const Case cases[] = {
        {list, {16, 16}, BN_CLICKED},
        {resize, {40, 40}, BN_CLICKED},
        {genre, {20, 20}, BN_CLICKED},
        {genre, {175, 20}, DropDownImageButton::kDropDownClicked},
    };
    for (const Case& c : cases) {
        // Cleared for each control, so that the comparison sees just this click and not those of
        // earlier rows.
        owner->notifications.clear();
        Click(c.control, c.at);
        EXPECT_EQ(owner->notifications, (std::vector<Notification>{{ControlId(c.control), c.code, -1}}))
            << ControlId(c.control) << " at " << c.at.x();
        // Pressed, then released outside: nothing.
        owner->notifications.clear();
        // The drop-down part is left out here; this half covers only the controls that report
        // BN_CLICKED. The point (0, 200) is relative to the control and lies below all three of
        // them.
        if (c.code == BN_CLICKED) {
            Press(c.control, c.at);
            Move(c.control, QPoint(0, 200));
            Release(c.control, QPoint(0, 200));
            EXPECT_TRUE(owner->notifications.empty()) << ControlId(c.control);
        }
    }
}

TEST_F(SmallControlsButtons, GenreButtonChangesOnlyWhenTextOrImageDiffer)
{
    auto* genre = Make<DropDownImageButton>(32795, QRect(0, 0, 180, 40));
    genre->SetStrip(Strip(32, {kRed, kBlue}));
    // The result tells whether anything changed. Repeating the same text and image gives false;
    // "Action" with image 0 after image 1 gives true, although only the image differs. That last
    // call leaves image 0, red, for the drawing check below.
    EXPECT_TRUE(genre->SetContent("Alle Filme", -1));
    EXPECT_FALSE(genre->SetContent("Alle Filme", -1));
    EXPECT_TRUE(genre->SetContent("Action", 1));
    EXPECT_FALSE(genre->SetContent("Action", 1));
    EXPECT_TRUE(genre->SetContent("Action", 0));
    EXPECT_EQ(WindowText(genre), "Action");
    EXPECT_EQ(Extent(Render(genre), kRed), genre->ImageRect());
    // The drop-down part takes the full height at the right edge. Switching it off makes its
    // rectangle empty.
    EXPECT_EQ(genre->DropDownRect(),
              QRect(180 - DropDownImageButton::kDropDownWidth, 0, DropDownImageButton::kDropDownWidth, 40));
    genre->SetDropDown(false);
    EXPECT_TRUE(genre->DropDownRect().isEmpty());
}

// ---------------------------------------------------------------------------
// Pictures

TEST_F(SmallControlsImages, FitPictureScalesDownOnlyAndKeepsProportions)
{
    struct Case
    {
        QSize picture;
        QRect box;
        unsigned alignment;
        QRect expected;
    };
    const unsigned centred = DT::CENTER | DT::VCENTER;
    // A picture is shrunk by the smaller of the two ratios and is never enlarged. 200 by 100 in a
    // 64 by 64 box gives 64 by 32, placed at y = (64 - 32) / 2 = 16. 300 by 10 in 100 by 60 gives
    // 100 by 3, the fraction dropped, at y = (60 - 3) / 2 = 28. Alignment 0 means left and top,
    // counted from the box's own corner, as the box at (4, 4) shows. An empty picture gives an
    // empty rectangle.
    const Case cases[] = {
        {{20, 20}, {0, 0, 64, 64}, centred, {22, 22, 20, 20}},
        {{200, 100}, {0, 0, 64, 64}, centred, {0, 16, 64, 32}},
        {{100, 200}, {0, 0, 64, 64}, centred, {16, 0, 32, 64}},
        {{64, 64}, {0, 0, 64, 64}, centred, {0, 0, 64, 64}},
        {{64, 48}, {4, 4, 32, 32}, 0, {4, 4, 32, 24}},
        {{20, 20}, {0, 0, 100, 60}, DT::CENTER, {40, 0, 20, 20}},
        {{20, 20}, {0, 0, 100, 60}, 0, {0, 0, 20, 20}},
        {{20, 20}, {0, 0, 100, 60}, DT::RIGHT | DT::BOTTOM, {80, 40, 20, 20}},
        {{300, 10}, {0, 0, 100, 60}, centred, {0, 28, 100, 3}},
        {{0, 0}, {0, 0, 100, 60}, centred, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitPicture(c.picture, c.box, c.alignment), c.expected)
            << c.picture.width() << "x" << c.picture.height() << " align " << c.alignment;
    }
}

TEST_F(SmallControlsImages, ResizeControlDrawsSmallPicturesAsTheyAreAndScalesLargeOnes)
{
    auto* ctrl = Make<LabelledImage>(1, QRect(0, 0, 64, 64));
    struct Case
    {
        QSize picture;
        QRect drawn;
    };
    // In a 64 by 64 control, 128 by 64 is halved to 64 by 32 and starts at y = 16; 32 by 128 is
    // halved to 16 by 64 and starts at x = 24. The rectangle the control reports and the pixels it
    // draws are both compared with this value.
    const Case cases[] = {
        {{20, 20}, {22, 22, 20, 20}},
        {{128, 64}, {0, 16, 64, 32}},
        {{32, 128}, {24, 0, 16, 64}},
    };
    for (const Case& c : cases) {
        ctrl->SetPicture(Filled(c.picture.width(), c.picture.height(), kRed));
        EXPECT_EQ(ctrl->PictureRect(), c.drawn);
        const QImage image = Render(ctrl);
        EXPECT_EQ(Extent(image, kRed), c.drawn) << c.picture.width() << "x" << c.picture.height();
    }
}

TEST_F(SmallControlsImages, ResizeControlLabelBelowOrRightOfThePicture)
{
    auto* ctrl = Make<LabelledImage>(1, QRect(0, 0, 160, 40), "<r>FSK 12");
    ctrl->SetPicture(Filled(32, 32, kRed));
    const QRect picture = ctrl->PictureRect();
    // With "<r>" the picture stands at the left and is centred over the height: (40 - 32) / 2 = 4.
    // The label takes the space to its right.
    EXPECT_EQ(picture, QRect(0, 4, 32, 32));
    EXPECT_GT(ctrl->LabelRect().left(), picture.right());
    const QImage right = Render(ctrl);
    EXPECT_EQ(Extent(right, kRed), picture);
    // The label's text is drawn right of the picture and "<r>" is not.
    const QRect text = Ink(right.copy(ctrl->LabelRect()), Qt::white);
    // Only the presence of ink is checked, because the size of the text depends on the font.
    EXPECT_FALSE(text.isEmpty());

    SetWindowText(ctrl, "3 Sterne");
    // Without "<r>" the label lies below over the full width and the picture is centred above it.
    // The new text alone changes the layout; the picture is not set again.
    const QRect above = ctrl->PictureRect();
    EXPECT_LT(above.bottom(), ctrl->LabelRect().top());
    EXPECT_EQ(ctrl->LabelRect().width(), 160);
    EXPECT_EQ(above.center().x(), QRect(0, 0, 160, 40).center().x());
}

TEST_F(SmallControlsImages, PictureControlPlacesAndReplacesItsPicture)
{
    auto* ctrl = Make<ImageView>(1, QRect(0, 0, 100, 60));
    // A file that cannot be read gives false and leaves the control without a picture, so that it
    // draws plain white over its whole area.
    EXPECT_FALSE(ctrl->SetPicture(std::string("/nonexistent/cover.jpg")));
    EXPECT_FALSE(ctrl->HasPicture());
    EXPECT_EQ(Extent(Render(ctrl), Qt::white), QRect(0, 0, 100, 60));

    QTemporaryDir dir;
    const QString file = dir.filePath("cover.png");
    // PNG stores the pixels without loss, so the red found after loading is exactly kRed; a JPEG
    // file could come back slightly changed and Extent() would miss it.
    ASSERT_TRUE(Filled(20, 20, kRed).save(file));
    EXPECT_TRUE(ctrl->SetPicture(file.toStdString()));
    EXPECT_EQ(ctrl->PictureSize(), QSize(20, 20));

    struct Case
    {
        unsigned alignment;
        QRect drawn;
    };
    const Case cases[] = {
        {DT::CENTER, {40, 0, 20, 20}},
        {0, {0, 0, 20, 20}},
        {DT::CENTER | DT::VCENTER, {40, 20, 20, 20}},
    };
    for (const Case& c : cases) {
        // A plain field that takes effect at the next painting, so the picture does not have to be
        // set again. The control is 100 by 60: centred across gives x = (100 - 20) / 2 = 40,
        // centred down gives y = (60 - 20) / 2 = 20.
        ctrl->alignment = c.alignment;
        EXPECT_EQ(Extent(Render(ctrl), kRed), c.drawn) << c.alignment;
    }
    ctrl->SetPicture(Filled(300, 120, kBlue));
    ctrl->alignment = DT::CENTER;
    // 300 by 120 shrinks by a third of its size per side to 100 by 40. It stays at the top, as
    // DT::VCENTER is not set.
    EXPECT_EQ(Extent(Render(ctrl), kBlue), QRect(0, 0, 100, 40));
    ctrl->Clear();
    EXPECT_FALSE(HasColour(Render(ctrl), kBlue));
}

TEST_F(SmallControlsImages, PictureHandedOverFromAnotherThreadWhilePainting)
{
    auto* ctrl = Make<ImageView>(1, QRect(0, 0, 80, 80));
    Show();
    std::atomic<bool> done{false};
    // Hands over pictures from a second thread while the loop below paints on the test's own
    // thread. Widths run from 40 to 46, so size and content keep changing between paintings. The
    // lambda uses the test's local variables by reference, so the thread has to be joined before
    // the test returns.
    std::thread worker([&] {
        for (int i = 0; i < 300; ++i)
            ctrl->SetPicture(Filled(40 + i % 7, 40, i % 2 ? kRed : kBlue));
        // A last picture unlike the earlier ones gives a known end state. done is set only after
        // it was handed over, so the painting loop cannot stop before that.
        ctrl->SetPicture(Filled(20, 20, kRed));
        done = true;
    });
    while (!done) {
        ctrl->grab();
        QCoreApplication::processEvents();
    }
    worker.join();
    // Delivers what the worker may have left in the event queue after the last round of the loop,
    // before the final state is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(ctrl->PictureSize(), QSize(20, 20));
    // With the alignment the control starts with, the picture is centred across, (80 - 20) / 2 =
    // 30, and stands at the top.
    EXPECT_EQ(Extent(Render(ctrl), kRed), QRect(30, 0, 20, 20));
}

// ---------------------------------------------------------------------------
// Picture combo and list items

TEST_F(SmallControlsItems, ItemMarkupDrawing)
{
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, QColor(0, 0, 160)); // its blends are never gray
    palette.setColor(QPalette::Highlight, QColor(0, 120, 215));
    // One step off pure white, so that the white base of an unselected item is not taken for
    // selected text when HasColour() looks for it.
    palette.setColor(QPalette::HighlightedText, QColor(255, 255, 254));
    const QColor iconColour(200, 30, 200);
    const StripIcons icons(Strip(16, {QColor(1, 1, 1), iconColour}), 16);
    QFont font;
    font.setPointSize(12);

    // Draws one item into a new image. The image is not filled first, so the checks rely on
    // DrawBitmapItem() painting the whole rectangle, background included. Icon -1 means no icon.
    auto draw = [&](const std::string& text, bool selected, int icon = -1) {
        QImage image(220, 20, QImage::Format_RGB32);
        QPainter painter(&image);
        DrawSurface surface(painter);
        DrawBitmapItem(surface, image.rect(), text, icon, icons, selected, palette, font);
        painter.end();
        return image;
    };
    const QColor gray(110, 110, 110), lineColour(160, 160, 160);
    // The reference for the positions below. Where the first letter's ink begins depends on the
    // font, so the cases give distances from this item and not absolute positions.
    const QRect plain = Ink(draw("HIH", false), Qt::white);
    ASSERT_FALSE(plain.isEmpty());

    struct Case
    {
        const char* text;
        bool selected;
        int icon;
        int inkLeft; // where the text's ink starts, relative to plain "HIH"; INT_MIN: not checked
        bool grayText, selectedText;
    };
    // "<tab>" moves the text 8 pixels to the right, and an icon moves it by its 16 pixels plus a
    // gap of 4. "<n>" and "<gray>" take no room, even inside or after the text.
    const Case cases[] = {
        {"<n>HIH", false, -1, 0, false, false},   {"H<n>IH", false, -1, 0, false, false},
        {"<gray>HIH", false, -1, 0, true, false}, {"HIH<gray>", false, -1, 0, true, false},
        {"<gray>HIH", true, -1, 0, false, true}, // a selected item is not gray
        {"<tab>HIH", false, -1, 8, false, false}, {"HIH", false, 1, 16 + 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QImage image = draw(c.text, c.selected, c.icon);
        const QColor back = c.selected ? palette.color(QPalette::Highlight) : Qt::white;
        QImage text = image;
        // The icon would be the leftmost ink, so it is painted over in the background colour
        // before the text is measured. This happens in the copy called text; image keeps the icon
        // for the colour checks.
        if (c.icon >= 0) {
            EXPECT_EQ(Extent(image, iconColour), QRect(2, 2, 16, 16));
            QPainter(&text).fillRect(QRect(2, 2, 16, 16), back);
        }
        EXPECT_EQ(Ink(text, back).left(), plain.left() + c.inkLeft);
        EXPECT_EQ(HasColour(image, gray), c.grayText);
        EXPECT_EQ(HasColour(image, palette.color(QPalette::HighlightedText)), c.selectedText);
    }

    // "<b>" makes the text wider; "<n>" draws exactly like no tag.
    EXPECT_GT(Ink(draw("<b>HIH", false), Qt::white).width(), plain.width());
    // Compares the two images pixel by pixel.
    EXPECT_EQ(draw("<n>HIH", false), draw("HIH", false));
    // "<line>" is a separator: a rule across, no text.
    const QImage line = draw("<line>HIH", false);
    // The rule leaves 2 pixels free on both sides, 220 - 4 = 216, and lies at half the height of
    // 20. The ink below has the same extent, so the text after the tag is not drawn.
    EXPECT_EQ(Extent(line, lineColour), QRect(2, 10, 216, 1));
    EXPECT_EQ(Ink(line, Qt::white), QRect(2, 10, 216, 1));
}

TEST_F(SmallControlsItems, LetterKeyRule)
{
    // The search starts after the current item, ignores case and looks past some leading tags.
    // From item 3 the letter 'A' passes item 4, whose "<gray>" stays and so hides its letter, then
    // "Banane", and ends at item 6. From there it wraps round to item 0. Without a match the
    // result is -1.
    const std::vector<std::string> items = {"Apfel",     "<b>Birne",  "Ananas",     "<tab>avocado",
                                            "<gray>Aal", "<n>Banane", "<B>Aprikose"};
    EXPECT_EQ(LetterKeyText("<tab><b>Birne<n>"), "Birne");
    struct Case
    {
        int current;
        char letter;
        int expected;
    };
    const Case cases[] = {
        {0, 'a', 2},  {2, 'a', 3},  {3, 'A', 6},               // "<B>" is removed like "<b>"
        {6, 'a', 0},                                           // wraps round
        {0, 'b', 1},  {1, 'b', 5},  {5, 'b', 1}, {-1, 'a', 0}, // no current item: from the first
        {0, 'z', -1}, {0, 'g', -1},                            // "<gray>" is not removed
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextItemByLetter(items, c.current, QChar(c.letter)), c.expected) << c.current << c.letter;
    EXPECT_EQ(NextItemByLetter({"Apfel"}, 0, QChar('a')), 0); // the only match is the current item
    // 0xE4 is the small a with umlaut. It matches the capital form but not the plain "Apfel",
    // which is the current item here; the search wraps round to item 0.
    EXPECT_EQ(NextItemByLetter({"Äpfel", "Apfel"}, 1, QChar(0xE4)), 0);
}

TEST_F(SmallControlsItems, ComboLetterKeysMoveTheSelectionAndNotify)
{
    auto* combo = Make<ImageComboBox>(1067, QRect(10, 10, 200, 24));
    const std::vector<std::string> texts = {"Regie", "<b>Darsteller", "<line>", "<tab>Drehbuch", "Rolle"};
    // Item i gets icon 40 + i and data 100 + i, so the lookups further down can tell position,
    // icon and data apart. AddItem() returns the new position.
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(combo->AddItem(texts[i], static_cast<int>(i) + 40, 100 + i), static_cast<int>(i));
    combo->SetCurSel(0);
    Show();
    combo->setFocus();

    struct Step
    {
        char key;
        int current;
        size_t notifications;
    };
    // The steps build on one another, starting from item 0. 'd' finds item 1, 'D' goes on past the
    // separator to 3, the next 'd' wraps back to 1, and 'r' goes to 4 and then round to 0. 'x'
    // matches nothing, so neither the selection nor the number of notifications changes.
    const Step steps[] = {{'d', 1, 1}, {'D', 3, 2}, {'d', 1, 3}, {'r', 4, 4}, {'r', 0, 5}, {'x', 0, 5}};
    for (const Step& s : steps) {
        QTest::keyClick(combo, s.key);
        EXPECT_EQ(combo->GetCurSel(), s.current) << s.key;
        EXPECT_EQ(owner->notifications.size(), s.notifications) << s.key;
    }
    EXPECT_EQ(owner->notifications.back(), (Notification{1067, ComboNotify::SelChange, -1}));

    // Arrow keys pass the separator.
    combo->SetCurSel(1);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->GetCurSel(), 3);

    EXPECT_EQ(combo->ItemIcon(3), 43);
    EXPECT_EQ(combo->ItemData(3), 103u);
    EXPECT_EQ(combo->FindItemData(104), 4);
    EXPECT_EQ(combo->FindItemData(7), -1);
    EXPECT_EQ(combo->ItemText(1), "<b>Darsteller");
    EXPECT_EQ(WindowText(combo), "<tab>Drehbuch");
    // Counted only now, because the arrow key above may have added a notification of its own.
    const size_t heard = owner->notifications.size();
    combo->SetCurSel(0);
    EXPECT_EQ(owner->notifications.size(), heard); // set by the program: no notification
}

TEST_F(SmallControlsItems, ComboDropDownListFollowsTheLetterRule)
{
    auto* combo = Make<ImageComboBox>(1, QRect(10, 10, 200, 24));
    for (const char* text : {"Regie", "<b>Darsteller", "<tab>Drehbuch"})
        combo->AddItem(text);
    combo->SetCurSel(0);
    QAbstractItemView* view = combo->view();
    // The search starts from the view's own current index, so that is set here explicitly. The
    // list does not have to be opened; the view is asked directly.
    view->setCurrentIndex(view->model()->index(0, 0));
    view->keyboardSearch("d");
    EXPECT_EQ(view->currentIndex().row(), 1);
    // The same letter again goes on to the next match, from row 1 to row 2. The tags in front of
    // both texts are passed over.
    view->keyboardSearch("d");
    EXPECT_EQ(view->currentIndex().row(), 2);
}

TEST_F(SmallControlsItems, ListBoxSelectionNotifiesOnlyForTheUser)
{
    auto* list = Make<ImageListBox>(49223, QRect(10, 10, 200, 150));
    list->SetImageStrip(Strip(16, {kRed, kBlue}));
    for (const char* text : {"Symbol 1", "<b>Symbol 2", "<line>", "Symbol 4"})
        list->AddItem(text, 1, 7);
    Show();
    list->SetCurSel(1);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_TRUE(owner->notifications.empty());

    const int h = list->ItemHeight();
    // A row is as high as the 16-pixel image with 2 pixels above and below, or the font's height
    // plus 4 if that is more: a font height of 15 gives 19. The click positions below are counted
    // in these rows, and the separator takes a full one.
    EXPECT_EQ(h, std::max(18, QFontMetrics(list->font()).height() + 4));
    // Aims at the middle of row 3. Items are drawn in the viewport, so the points are relative to
    // it and not to the list's frame.
    Click(list->viewport(), QPoint(50, 3 * h + h / 2));
    EXPECT_EQ(list->GetCurSel(), 3);
    EXPECT_EQ(owner->Codes(), (std::vector<unsigned>{ListNotify::SelChange}));

    // A separator cannot be selected.
    Click(list->viewport(), QPoint(50, 2 * h + h / 2));
    EXPECT_EQ(list->GetCurSel(), 3);

    owner->notifications.clear();
    QTest::mouseDClick(list->window()->windowHandle(), Qt::LeftButton, {},
                       InWindow(list->viewport(), QPoint(50, h / 2)));
    EXPECT_EQ(list->GetCurSel(), 0);
    // A double click begins with an ordinary click that may report a selection change first, so
    // only the last code is looked at.
    EXPECT_EQ(owner->Codes().back(), ListNotify::DoubleClick);

    list->setFocus();
    QTest::keyClick(list, 's');
    // From item 0, 's' finds item 1, as the search begins after the current item and "<b>" is
    // passed over.
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(list->ItemData(1), 7u);
    EXPECT_EQ(list->ItemIcon(1), 1);
    EXPECT_TRUE(HasColour(Render(list), kBlue));
}

// ---------------------------------------------------------------------------
// Combo box with completion

TEST_F(SmallControlsAutoCombo, CompletesWhenTheTextGrows)
{
    auto* combo = Make<CompletingComboBox>(1064, QRect(10, 10, 200, 24));
    for (const char* entry : {"Abenteuer", "Action", "Drama"})
        combo->AddEntry(entry);
    Show();
    QLineEdit* edit = combo->lineEdit();
    EXPECT_EQ(combo->Text(), ""); // adding entries leaves the field alone
    edit->setFocus();

    struct Step
    {
        std::function<void()> input;
        const char* text;
        const char* selected;
    };
    // Each step starts from the field the previous one left. Typing "A" completes to "Abenteuer"
    // with the added part selected; typing "c" replaces that part, and "Ac" completes to "Action".
    // Backspace and Delete first remove the selected part and must not complete again, or the user
    // could never get rid of it. "Actx" matches no entry and stays as typed.
    const Step steps[] = {
        {[&] { QTest::keyClicks(edit, "A"); }, "Abenteuer", "benteuer"},
        {[&] { QTest::keyClicks(edit, "c"); }, "Action", "tion"},
        {[&] { QTest::keyClick(edit, Qt::Key_Backspace); }, "Ac", ""},
        {[&] { QTest::keyClick(edit, Qt::Key_Backspace); }, "A", ""},
        {[&] { QTest::keyClicks(edit, "ct"); }, "Action", "ion"},
        {[&] { QTest::keyClick(edit, Qt::Key_Delete); }, "Act", ""},
        {[&] { QTest::keyClicks(edit, "x"); }, "Actx", ""},
        {[&] {
             edit->clear();
             QTest::keyClicks(edit, "dr");
         },
         "Drama", "ama"},
        // The entry as chosen by the program counts as typed: a shorter text is left as it is.
        {[&] { combo->setCurrentIndex(1); }, "Action", ""},
        {[&] {
             // Puts the cursor at the end without selecting, so that Backspace takes off just the
             // last letter.
             edit->end(false);
             QTest::keyClick(edit, Qt::Key_Backspace);
         },
         "Actio", ""},
        {[&] { QTest::keyClicks(edit, "n"); }, "Action", ""},
    };
    for (const Step& s : steps) {
        s.input();
        EXPECT_EQ(combo->Text(), s.text);
        EXPECT_EQ(edit->selectedText().toStdString(), s.selected) << s.text;
    }
    EXPECT_EQ(owner->notifications.back(), (Notification{1064, ComboNotify::EditChange, -1}));
}

TEST_F(SmallControlsAutoCombo, TypingActionCompletesAndBackspaceKeepsWhatWasTyped)
{
    auto* combo = Make<CompletingComboBox>(1064, QRect(10, 10, 200, 24));
    combo->AddEntry("Action");
    Show();
    QLineEdit* edit = combo->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, "Ac");
    EXPECT_EQ(combo->Text(), "Action");
    EXPECT_EQ(edit->selectedText(), "tion");
    // Only the selected "tion" is removed, so what is left is exactly what was typed.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(combo->Text(), "Ac");
    EXPECT_FALSE(edit->hasSelectedText());
    edit->clear();
    QTest::keyClicks(edit, "aC");
    EXPECT_EQ(combo->Text(), "Action"); // found without regard to case, shown as entered
    EXPECT_EQ(edit->selectedText(), "tion");
}

TEST_F(SmallControlsAutoCombo, DuplicatesSkippedByBucket)
{
    struct Case
    {
        const char* text;
        int bucket;
    };
    // The bucket follows from the first character alone: letters without regard to case are 0 to
    // 25, digits are 26 to 35, and the rest, including an umlaut and the empty text, is 36. "7
    // Zwerge" gives 26 + 7 = 33.
    const Case buckets[] = {
        {"Action", 0}, {"action", 0}, {"Zorro", 25}, {"0815", 26}, {"7 Zwerge", 33},
        {"9", 35},     {"Ärger", 36}, {"", 36},      {"!", 36},    {"_x", 36},
    };
    for (const Case& c : buckets)
        EXPECT_EQ(CompletingComboBox::Bucket(c.text), c.bucket) << c.text;

    auto* combo = Make<CompletingComboBox>(1, QRect(0, 0, 100, 24));
    // These names all begin with M and so share bucket 12, yet only an entry spelled exactly the
    // same is refused with -1. Otherwise the result is the new entry's position.
    EXPECT_EQ(combo->AddEntry("Meier"), 0);
    EXPECT_EQ(combo->AddEntry("Müller"), 1);
    EXPECT_EQ(combo->AddEntry("Meier"), -1);
    EXPECT_EQ(combo->AddEntry("meier"), 2); // another spelling is another entry
    EXPECT_EQ(combo->AddEntry("Müller"), -1);
    EXPECT_EQ(combo->count(), 3);
    combo->ClearEntries();
    EXPECT_EQ(combo->count(), 0);
    // Clearing has to forget the buckets as well as the list; otherwise this name would still be
    // refused as a duplicate.
    EXPECT_EQ(combo->AddEntry("Meier"), 0);
}

// ---------------------------------------------------------------------------
// Spin button

TEST_F(SmallControlsSpin, ClicksMoveWithinTheRange)
{
    auto* spin = Make<SpinButtons>(1117, QRect(10, 10, 18, 30));
    spin->SetRange(0, 2);
    Show();
    // One point in the upper and one in the lower half of the 18 by 30 control.
    const QPoint up(9, 5), down(9, 25);
    struct Step
    {
        QPoint at;
        int pos;
    };
    const Step steps[] = {{up, 1}, {up, 2}, {up, 2}, {down, 1}, {down, 0}, {down, 0}};
    std::vector<int> expected;
    for (const Step& s : steps) {
        // Compared before the click, while Pos() still holds the old value. The third and sixth
        // clicks run against an end of the range and add nothing, so six clicks give four
        // positions: 1, 2, 1, 0.
        if (s.pos != spin->Pos())
            expected.push_back(s.pos);
        Click(spin, s.at);
        EXPECT_EQ(spin->Pos(), s.pos);
    }
    // The owner hears of every change, and only of changes.
    EXPECT_EQ(owner->scrollPositions, expected);

    Move(spin, up);
    EXPECT_EQ(spin->HoverPart(), SpinButtons::Part::Up);
    Move(spin, down);
    EXPECT_EQ(spin->HoverPart(), SpinButtons::Part::Down);

    // A reversed range: up moves towards its upper end.
    spin->SetRange(10, 0);
    spin->SetPos(5);
    Click(spin, up);
    EXPECT_EQ(spin->Pos(), 4);
}

// ---------------------------------------------------------------------------
// Card grid

class SmallControlsCardGrid : public SmallControls
{
protected:
    void SetUp() override
    {
        // Creates the owner that Make() needs as the parent, so it has to come first.
        SmallControls::SetUp();
        grid = Make<CardView>(1008, QRect(0, 0, 610, 400));
        // Without a scroll bar the client area is the whole control: 20 lines per column.
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Command numbers for the Enter, Delete and Insert keys; they reach Owner as posted
        // commands. The context menu number is handed to onContextMenu.
        grid->enterCommand = 32799;
        grid->deleteCommand = 32801;
        grid->insertCommand = 32775;
        grid->contextMenu = 173;
        Show();
    }

    // Cards with these line counts, titled "Film 0", "Film 1", ...
    void Fill(const std::vector<int>& lineCounts)
    {
        // Ids count up from 100, so the card added at position i has the id 100 + i and the title
        // "Film i". A line count must be at least 1, because the title is written into the first
        // line. Places are worked out once, after the last card.
        uint32_t id = 100;
        for (int count : lineCounts) {
            std::vector<std::string> lines(static_cast<size_t>(count));
            lines[0] = "Film " + std::to_string(id - 100);
            grid->AddCard("", lines, id++);
        }
        grid->Recalculate();
    }

    std::vector<std::pair<int, int>> Places() const
    {
        std::vector<std::pair<int, int>> places;
        for (int i = 0; i < grid->CardCount(); ++i)
            places.emplace_back(grid->Card(i).column, grid->Card(i).firstLine);
        return places;
    }

    // The middle of the card in viewport coordinates. It is of use only for a card in a visible
    // column, as CardRect() is empty for one that is scrolled out.
    QPoint Inside(int pos) const { return grid->CardRect(pos).center(); }

    CardView* grid = nullptr;
};

TEST_F(SmallControlsCardGrid, CardsFillColumnsTopToBottom)
{
    // The area is 400 - 2 * 15 = 370 pixels high, which holds 20 whole lines of 18 pixels. Its 600
    // pixels of width are shared by three columns. If this changed, the places below would mean
    // nothing, so the test stops here.
    ASSERT_EQ(grid->LinesPerColumn(), 20);
    EXPECT_EQ(grid->ColumnWidth(), 200);
    EXPECT_EQ(grid->CardArea(), QRect(5, 15, 600, 370));

    using PlaceList = std::vector<std::pair<int, int>>;
    struct Case
    {
        std::vector<int> lines;
        PlaceList places;
    };
    // One line stays free after a card, so after 6 lines the next starts at 7. The third card
    // starts at 14: with 6 lines it ends exactly at 20 and fits, with 7 or 8 it moves to the next
    // column.
    const Case cases[] = {
        {{6, 6, 6, 6}, {{0, 0}, {0, 7}, {0, 14}, {1, 0}}},
        // A card that does not fit below the previous one starts the next column.
        {{6, 6, 8, 6}, {{0, 0}, {0, 7}, {1, 0}, {1, 9}}},
        {{6, 6, 7}, {{0, 0}, {0, 7}, {1, 0}}},
        // A card higher than a column gets a column of its own.
        {{6, 25, 6}, {{0, 0}, {1, 0}, {2, 0}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        grid->Clear();
        Fill(c.lines);
        EXPECT_EQ(Places(), c.places);
        // The last card is always in the last column. An empty list is handled separately, because
        // back() must not be called on it.
        EXPECT_EQ(grid->ColumnCount(), c.places.empty() ? 0 : c.places.back().first + 1);
    }

    // A card with a cover takes at least the picture lines and the title.
    grid->Clear();
    grid->AddCard("cover.jpg", {"Mit Bild", "2"}, 1);
    grid->AddCard("", {"Ohne Bild", "2"}, 2);
    grid->pictureLines = 5;
    grid->Recalculate();
    // Five picture lines plus the title make 6, more than the card's own 2 lines. The test creates
    // no such picture file; the name alone reserves the room, and only while showPictures is set.
    // Both fields take effect with Recalculate().
    EXPECT_EQ(grid->Card(0).lineCount, 6);
    EXPECT_EQ(grid->Card(1).lineCount, 2);
    grid->showPictures = false;
    grid->Recalculate();
    EXPECT_EQ(grid->Card(0).lineCount, 2);
}

TEST_F(SmallControlsCardGrid, VisibleColumnsAreKeptBetweenTwoAndNine)
{
    // Values outside 2 to 9 are moved to the nearer limit. The width is a whole number: 600 / 9
    // gives 66.
    const std::pair<int, int> cases[] = {{1, 2}, {2, 2}, {3, 3}, {9, 9}, {10, 9}, {12, 9}, {-4, 2}};
    for (const auto& [set, shown] : cases) {
        grid->SetVisibleColumns(set);
        EXPECT_EQ(grid->VisibleColumns(), shown) << set;
        EXPECT_EQ(grid->ColumnWidth(), (610 - 10) / shown) << set;
    }
}

TEST_F(SmallControlsCardGrid, SortKeysAndSortingKeepTheCurrentCard)
{
    // Umlauts become two letters, the sharp s becomes "ss" and capitals become small, so a title
    // with an umlaut sorts by its written-out form.
    const std::pair<const char*, const char*> keys[] = {
        {"Äpfel", "aepfel"},   {"Apfel", "apfel"},      {"Öl", "oel"}, {"Über Bord", "ueber bord"},
        {"Straße", "strasse"}, {"MÜNCHEN", "muenchen"}, {"", ""},
    };
    for (const auto& [title, key] : keys)
        EXPECT_EQ(CardView::SortKey(title), key) << title;

    const std::pair<const char*, uint32_t> cards[] = {
        {"Zorro", 1}, {"Apfel", 2}, {"Äpfel", 3}, {"Mars", 4}, {"apfel", 5}};
    for (const auto& [title, id] : cards)
        grid->AddCard("", {title, "", "", "", "", ""}, id);
    grid->SetCurrent(3); // Mars
    // The argument true sorts before placing; the plain call keeps the order of adding. "aepfel"
    // comes before "apfel". "Apfel" and "apfel" have the same key and stay in the order in which
    // they were added.
    grid->Recalculate(true);
    std::vector<std::string> order;
    for (int i = 0; i < grid->CardCount(); ++i)
        order.push_back(grid->Card(i).lines[0]);
    EXPECT_EQ(order, (std::vector<std::string>{"Äpfel", "Apfel", "apfel", "Mars", "Zorro"}));
    EXPECT_EQ(grid->Card(grid->Current()).lines[0], "Mars");
    // Takes the id given to AddCard() and returns the present position, which sorting has changed:
    // the card with id 1 was added first and is now last.
    EXPECT_EQ(grid->FindCard(1), 4);
    EXPECT_EQ(grid->FindCard(5), 2);
    EXPECT_EQ(grid->FindCard(6), -1);
}

TEST_F(SmallControlsCardGrid, HitTestFindsTheCardUnderThePointer)
{
    Fill({6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}); // three per column, four columns
    ASSERT_EQ(grid->ColumnCount(), 4);
    struct Case
    {
        QPoint point;
        int card;
    };
    // A card's rectangle ends with its last line. The first covers y 15 to 122, and the line from
    // 123 to 140 belongs to no card. Across, column 0 ends at x 204 and column 1 begins at 205;
    // 605 is already past the card area.
    const Case cases[] = {
        {{5, 15}, 0},
        {{204, 15 + 6 * 18 - 1}, 0}, // first card's corners
        {{100, 15 + 6 * 18}, -1},    // the free line between two cards
        {{100, 15 + 7 * 18}, 1},
        {{100, 15 + 14 * 18 + 5}, 2},
        {{205, 20}, 3},
        {{604, 20}, 6},
        {{605, 20}, -1},
        {{100, 10}, -1}, // margins
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid->HitTest(c.point), c.card) << c.point.x() << "," << c.point.y();

    EXPECT_EQ(grid->VisibleCards(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    grid->ScrollToColumn(1);
    EXPECT_EQ(grid->HitTest({5, 15}), 3);
    EXPECT_EQ(grid->VisibleCards(), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_TRUE(grid->CardRect(0).isEmpty());
    // Four columns with three visible leave 4 - 3 = 1 as the largest first column.
    grid->ScrollToColumn(5); // no further than the last columns
    EXPECT_EQ(grid->FirstColumn(), 1);
}

TEST_F(SmallControlsCardGrid, KeysMoveTheCurrentCard)
{
    // Column 0: cards 0 (line 0), 1 (7), 2 (14); column 1: 3 (0), 4 (9); column 2: 5 (0), 6 (7), 7 (14).
    Fill({6, 6, 6, 8, 6, 6, 6, 6});
    Show();
    grid->setFocus();
    struct Case
    {
        int from;
        Qt::Key key;
        int to;
    };
    // Left and Right go to the card in the neighbouring column whose first line is nearest. Up and
    // Down follow the order of the cards. In the first or last column, and at the first or last
    // card, the current card stays. Without a current card, -1, the keys tried here lead to card
    // 0.
    const Case cases[] = {
        {-1, Qt::Key_Down, 0},  {-1, Qt::Key_Up, 0},   {0, Qt::Key_Up, 0},   {0, Qt::Key_Down, 1},
        {7, Qt::Key_Down, 7},   {4, Qt::Key_Up, 3},    {5, Qt::Key_Home, 0}, {0, Qt::Key_End, 7},
        {0, Qt::Key_Right, 3},  {1, Qt::Key_Right, 4}, // line 7: line 9 is nearer than line 0
        {2, Qt::Key_Right, 4},  {4, Qt::Key_Right, 6}, // line 9: line 7 (distance 2) before 14 (5)
        {3, Qt::Key_Left, 0},   {4, Qt::Key_Left, 1},  {0, Qt::Key_Left, 0}, {7, Qt::Key_Right, 7},
        {-1, Qt::Key_Right, 0},
    };
    for (const Case& c : cases) {
        grid->SetCurrent(c.from);
        QTest::keyClick(grid, c.key);
        EXPECT_EQ(grid->Current(), c.to) << "from " << c.from << " key " << c.key;
    }
}

// Page Up and Page Down move by the visible columns to the card at the nearest height,
// and stop at the first and the last card.
TEST_F(SmallControlsCardGrid, PageKeysMoveByTheVisibleColumns)
{
    Fill({6, 6, 6, 8, 6, 6, 6, 6});
    grid->SetVisibleColumns(2);
    Show();
    grid->setFocus();
    const struct
    {
        int from;
        Qt::Key key;
        int to;
    } cases[] = {
        {1, Qt::Key_PageDown, 6}, {6, Qt::Key_PageDown, 7}, {4, Qt::Key_PageUp, 0},
        {6, Qt::Key_PageUp, 1},   {-1, Qt::Key_PageDown, 0},
    };
    for (const auto& c : cases) {
        grid->SetCurrent(c.from);
        QTest::keyClick(grid, c.key);
        EXPECT_EQ(grid->Current(), c.to) << "from " << c.from << " key " << c.key;
    }
}

TEST_F(SmallControlsCardGrid, NearestTopLineTieGoesToTheFirstCard)
{
    using PlaceList = std::vector<std::pair<int, int>>;
    struct Case
    {
        int from;
        Qt::Key key;
        int to;
    };
    struct Layout
    {
        std::vector<int> lines;
        PlaceList places;
        std::vector<Case> moves;
    };
    const Layout layouts[] = {
        // Column 0: lines 0, 7, 14; column 1: lines 0, 4, 10.
        {{6, 6, 6, 3, 5, 6},
         {{0, 0}, {0, 7}, {0, 14}, {1, 0}, {1, 4}, {1, 10}},
         {{1, Qt::Key_Right, 4}, // line 7: lines 4 and 10 are both 3 away
          {4, Qt::Key_Left, 1},
          {5, Qt::Key_Left, 1},
          {2, Qt::Key_Right, 5},
          {3, Qt::Key_Left, 0}}},
        // Column 0: lines 0, 4, 10; column 1: lines 0, 7.
        {{3, 5, 6, 6, 6},
         {{0, 0}, {0, 4}, {0, 10}, {1, 0}, {1, 7}},
         {{4, Qt::Key_Left, 1}, // line 7: lines 4 and 10 are both 3 away
          {2, Qt::Key_Right, 4},
          {0, Qt::Key_Right, 3}}},
    };
    Show();
    grid->setFocus();
    for (const Layout& layout : layouts) {
        grid->Clear();
        Fill(layout.lines);
        // The moves below make sense only with exactly these places, so the test stops if the
        // layout is different.
        ASSERT_EQ(Places(), layout.places);
        for (const Case& c : layout.moves) {
            grid->SetCurrent(c.from);
            QTest::keyClick(grid, c.key);
            EXPECT_EQ(grid->Current(), c.to) << "from " << c.from;
        }
    }
}

TEST_F(SmallControlsCardGrid, LetterKeysAndTheCurrentCardScrolledIntoView)
{
    for (const char* title :
         {"Alien", "Blade Runner", "Casablanca", "Dune", "Ödipussi", "Metropolis", "2001"})
        grid->AddCard("", {title, "", "", "", "", ""}, 1);
    // 2001, alien, blade runner, casablanca, dune, metropolis, oedipussi
    grid->Recalculate(true);
    Show();
    grid->setFocus();
    struct Case
    {
        char letter;
        const char* title;
    };
    // A letter leads to the first card whose sort key is not below it, counted from the top and
    // not from the current card. 'e' has no title of its own and goes on to "metropolis"; 'n' goes
    // to "oedipussi".
    const Case cases[] = {
        {'a', "Alien"},    {'C', "Casablanca"}, {'e', "Metropolis"},
        {'n', "Ödipussi"}, {'p', "Ödipussi"}, // no key from "p" on: the last card
        {'z', "Ödipussi"},
    };
    for (const Case& c : cases) {
        grid->SetCurrent(0);
        QTest::keyClick(grid, c.letter);
        EXPECT_EQ(grid->Card(grid->Current()).lines[0], c.title) << c.letter;
    }

    // Scrolled into view: 7 cards, 3 per column, 3 columns visible; two visible.
    grid->SetVisibleColumns(2);
    grid->Recalculate();
    // End makes card 6 in column 2 current. With two columns visible, the first column has to
    // become 1 to show it; Home scrolls back to 0.
    ASSERT_EQ(grid->ColumnCount(), 3);
    QTest::keyClick(grid, Qt::Key_End);
    EXPECT_EQ(grid->FirstColumn(), 1);
    QTest::keyClick(grid, Qt::Key_Home);
    EXPECT_EQ(grid->FirstColumn(), 0);
}

TEST_F(SmallControlsCardGrid, MouseAndCommandKeys)
{
    Fill({6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6});
    std::vector<std::pair<int, QPoint>> menus;
    grid->onContextMenu = [&](int menu, const QPoint& at) { menus.emplace_back(menu, at); };
    Show();

    Click(grid->viewport(), Inside(4));
    EXPECT_EQ(grid->Current(), 4);
    EXPECT_EQ(owner->notifications.back(), (Notification{1008, BN_CLICKED, -1}));

    Click(grid->viewport(), Inside(2), Qt::RightButton);
    // The right button makes the card under the pointer current as well, so the menu applies to
    // that card.
    EXPECT_EQ(grid->Current(), 2);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].first, 173);
    EXPECT_EQ(menus[0].second, grid->viewport()->mapToGlobal(Inside(2)));

    QTest::mouseDClick(grid->window()->windowHandle(), Qt::LeftButton, {},
                       InWindow(grid->viewport(), Inside(7)));
    EXPECT_EQ(grid->Current(), 7);
    const std::vector<unsigned> codes = owner->Codes();
    // The codes also hold ordinary clicks, including those belonging to the double click, so the
    // double-click code is counted and its place in the list is not checked.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CardView::kNotifyDoubleClick), 1);

    grid->setFocus();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Delete, Qt::Key_Insert})
        QTest::keyClick(grid, key);
    // The commands are posted and not sent, so they reach Owner only when the event queue is
    // processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(owner->commands, (std::vector<unsigned>{32799, 32801, 32775}));

    // One column per wheel step.
    ASSERT_EQ(grid->ColumnCount(), 5);
    // Sends a wheel event straight to the viewport. A full step is 120, and a negative value turns
    // towards the later columns.
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(100, 100), grid->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &event);
    };
    wheel(-120);
    EXPECT_EQ(grid->FirstColumn(), 1);
    wheel(-240);
    // Two steps from column 1 would lead to 3, but five columns with three visible allow no more
    // than 2.
    EXPECT_EQ(grid->FirstColumn(), 2); // no further than the last columns
    wheel(60);
    // Half a step moves nothing but is remembered, so the second half completes it and scrolls
    // back one column.
    EXPECT_EQ(grid->FirstColumn(), 2);
    wheel(60);
    EXPECT_EQ(grid->FirstColumn(), 1);
}

TEST_F(SmallControlsCardGrid, ChangingAndRemovingCards)
{
    Fill({6, 6, 6, 6});
    grid->SetCurrent(2);
    // Removing a card before the current one moves its position down by one, so the same card,
    // "Film 2", stays current.
    grid->RemoveCard(0);
    EXPECT_EQ(grid->Current(), 1);
    EXPECT_EQ(grid->Card(1).lines[0], "Film 2");
    grid->RemoveCard(1);
    EXPECT_EQ(grid->Current(), 1); // the card after the removed current card
    grid->RemoveCard(1);
    // The removed card was the last one, so there is none after it and the one before becomes
    // current. Removing that too leaves no current card, -1.
    EXPECT_EQ(grid->Current(), 0);
    grid->RemoveCard(0);
    EXPECT_EQ(grid->Current(), -1);

    grid->Clear();
    Fill({6, 6, 6, 6});
    EXPECT_EQ(Places()[3], std::make_pair(1, 0));
    // Replacing a card places the cards again without a call to Recalculate(). The card now has 12
    // lines, so the next starts at 13 and ends at 19; the third would start at 20 and moves to
    // column 1.
    grid->SetCard(0, "", std::vector<std::string>(12, "x"), 500);
    EXPECT_EQ(grid->FindCard(500), 0);
    EXPECT_EQ(Places(), (std::vector<std::pair<int, int>>{{0, 0}, {0, 13}, {1, 0}, {1, 7}}));
}

TEST_F(SmallControlsCardGrid, SelectionPictureAndIcons)
{
    QTemporaryDir dir;
    ASSERT_TRUE(Filled(43, 170, kRed).save(dir.filePath("dvd1.png")));
    // The folder is put in front of the card's file name as it stands, so it needs the slash at
    // the end.
    grid->pictureFolder = dir.path().toStdString() + "/";
    grid->pictureLines = 5;
    grid->frameColour = QColor(220, 220, 220);
    const QColor star(250, 200, 0);
    grid->SetIconStrip(Strip(16, {QColor(9, 9, 9), star}));
    grid->AddCard("dvd1.png", {"Mit Bild", "Regie", "<icon>1,1,1</icon>", "<red>rot", "Lager\tKeller", ""},
                  1);
    grid->AddCard("", {"Ohne Bild", "", "", "", "", ""}, 2);
    grid->Recalculate();

    const QImage image = Render(grid);
    // Card 0: L = 15, R = 195, T = 15. The picture box is the right quarter of the inner
    // width, x 147 to 190 (43 px), and y 38 to 123 (85 px); a 43×170 picture is halved to
    // 21×85, drawn from the box's top and centred across.
    const QRect picture = Extent(image, kRed);
    EXPECT_EQ(picture, QRect(147 + (43 - 21) / 2, 38, 21, 85));
    // Two pixels outside the picture's corners there is the frame, which has its own colour so
    // that it is not counted as part of the picture.
    EXPECT_EQ(image.pixelColor(picture.left() - 2, picture.top() - 2), QColor(220, 220, 220));
    EXPECT_EQ(image.pixelColor(picture.right() + 2, picture.bottom() + 2), QColor(220, 220, 220));
    // Three star icons side by side on line 2.
    EXPECT_EQ(Extent(image, star), QRect(20, 15 + 2 * 18 + 1, 48, 16));
    EXPECT_TRUE(HasColour(image, QColor(205, 10, 0), QRect(20, 15 + 3 * 18, 100, 18)));
    EXPECT_FALSE(HasColour(image, grid->selectionColour));

    grid->SetCurrent(1);
    const QImage selected = Render(grid);
    const QRect selection = Extent(selected, grid->selectionColour);
    // Card 1 sits in column 0 below card 0: T = 15 + 7 × 18.
    const int top = 15 + 7 * 18;
    // The selection reaches 6 pixels above and below the card's six lines: from 141 - 6 = 135 down
    // to 141 + 108 + 6 - 1 = 254.
    EXPECT_EQ(selection.top(), top - 6);
    EXPECT_EQ(selection.left(), 10);
    EXPECT_EQ(selection.right(), 199);
    EXPECT_EQ(selection.bottom(), top + 6 * 18 + 6 - 1);
    // The title bar of a selected card mixes its colour with the selection.
    EXPECT_TRUE(HasColour(selected, QColor((237 + 220) / 2, (233 + 230) / 2, (217 + 255) / 2)));
    // The picture of a selected card is drawn half transparent.
    grid->SetCurrent(0);
    // Blending changes all pixels of the picture, so the pure red is gone completely.
    EXPECT_FALSE(HasColour(Render(grid), kRed));
}

// A card line's icon list draws no more icons than fit on the line: a list of thousands
// records the same drawing as one just longer than the line.
TEST_F(SmallControlsCardGrid, IconListsStopAtTheLineEnd)
{
    grid->SetIconStrip(Strip(16, {QColor(9, 9, 9), QColor(250, 200, 0)}));
    // Draws a grid with a single card into a QPicture, which records drawing calls instead of
    // pixels. Its size grows with the number of calls, so equal sizes show that no further icons
    // were drawn.
    auto recorded = [&](int icons) {
        std::string list = "1";
        for (int i = 1; i < icons; ++i)
            list += ",1";
        grid->Clear();
        grid->AddCard("", {"Film", "<icon>" + list + "</icon>Text", "Regie\t<icon>" + list + "</icon>"}, 1);
        grid->Recalculate();
        QPicture picture;
        grid->viewport()->render(&picture);
        return picture.size();
    };
    // 200-px columns: a line holds about a dozen 16-px icons.
    const unsigned justLonger = recorded(20);
    // Makes sure that the size depends on the number of icons at all; without this the equality
    // below would prove little.
    EXPECT_GT(justLonger, recorded(2));
    EXPECT_EQ(recorded(5000), justLonger);
}

// ---------------------------------------------------------------------------
// Pictures of the controls for looking at them.

TEST_F(SmallControls, ScreenshotWhenAsked)
{
    // Without the variable the test counts as skipped, not as failed, and the rest of it is not
    // run.
    if (qgetenv("FLIMO_SCREENSHOTS").isEmpty())
        GTEST_SKIP() << "FLIMO_SCREENSHOTS not set";
    owner->resize(700, 700);
    const QImage icons16 =
        Strip(16, {QColor(36, 112, 174), QColor(0, 144, 32), QColor(205, 10, 0), QColor(250, 200, 0)});
    const QImage icons32 = Strip(32, {QColor(36, 112, 174), QColor(0, 144, 32)});

    // Push buttons in their states, drawn side by side, and live ones.
    const char* captions[] = {"Normal", "Hover", "<b>Gedrückt", "Standard", "Gesperrt"};
    const ButtonState states[] = {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed,
                                  ButtonState::Default, ButtonState::Disabled};
    QImage buttons(560, 30, QImage::Format_RGB32);
    buttons.fill(Qt::white);
    {
        // The inner block destroys the painter before the image is handed to a control. Five faces
        // of 100 pixels, 110 apart, end at 540 and fit into the 560.
        QPainter painter(&buttons);
        DrawSurface surface(painter);
        for (int i = 0; i < 5; ++i)
            DrawButtonFace(surface, QRect(i * 110, 2, 100, 26), captions[i], states[i], i == 3,
                           owner->font());
    }
    auto* face = Make<ImageView>(2, QRect(10, 10, 560, 30));
    face->SetPicture(buttons);
    face->alignment = 0;
    Make<PushButton>(3, QRect(10, 50, 120, 26), "<left>Links");
    Make<PushButton>(4, QRect(140, 50, 120, 26), "<big>Groß");
    Make<PushButton>(5, QRect(270, 50, 120, 40), "Ein langer Text auf zwei Zeilen");

    // Check boxes.
    const char* boxes[] = {"Nicht markiert", "<b>Markiert", "Unbestimmt", "Gesperrt"};
    for (int i = 0; i < 4; ++i) {
        auto* box = Make<CheckBox>(10 + i, QRect(10 + i * 140, 100, 130, 20), boxes[i]);
        box->SetThreeState(true);
        // The first three boxes show states 0, 1 and 2; the fourth is checked and disabled.
        box->SetCheck(i == 3 ? 1 : i);
        box->setEnabled(i != 3);
        box->background = i % 2 ? kTransparent : Qt::white;
    }

    // Picture combo (closed) and list with markup items.
    auto* combo = Make<ImageComboBox>(20, QRect(10, 130, 200, 24));
    combo->SetImageStrip(icons16);
    combo->AddItem("<b>Regie", 0);
    combo->SetCurSel(0);
    auto* list = Make<ImageListBox>(21, QRect(10, 165, 200, 150));
    list->SetImageStrip(icons16);
    const char* items[] = {"Alle Filme", "<b>Fett",     "<tab>Eingerückt", "<gray>Grau",
                           "<line>",     "<n>Ohne Tag", "Ohne Bild"};
    for (int i = 0; i < 7; ++i)
        list->AddItem(items[i], i == 6 ? -1 : i % 4);
    list->SetCurSel(1);
    auto* spin = Make<SpinButtons>(22, QRect(220, 130, 18, 30));
    spin->SetRange(0, 5);

    // Picture buttons.
    auto* img = Make<StripImageButton>(30, QRect(250, 130, 32, 32));
    img->Setup(icons32, 32, 1, Qt::white);
    auto* missing = Make<StripImageButton>(31, QRect(290, 130, 32, 32));
    // A null strip with an image number shows how the button looks when its image is missing.
    missing->Setup(QImage(), 32, 3, Qt::white);
    auto* genre = Make<DropDownImageButton>(32, QRect(330, 125, 200, 40));
    genre->SetStrip(icons32);
    genre->SetContent("Science-Fiction", 0);
    auto* badge = Make<LabelledImage>(33, QRect(250, 175, 150, 34), "<r>FSK 12");
    badge->SetPicture(Filled(32, 32, QColor(0, 144, 32)));
    auto* cover = Make<LabelledImage>(34, QRect(410, 175, 60, 80), "Cover");
    cover->SetPicture(Filled(100, 140, QColor(36, 112, 174)));

    // The card grid.
    auto* grid = Make<CardView>(40, QRect(10, 325, 680, 365));
    grid->SetIconStrip(icons16);
    grid->pictureLines = 5;
    grid->frameColour = QColor(220, 220, 220);
    QTemporaryDir dir;
    ASSERT_TRUE(Filled(100, 140, QColor(36, 112, 174)).save(dir.filePath("c.png")));
    grid->pictureFolder = dir.path().toStdString() + "/";
    grid->AddCard(
        "c.png",
        {"Metropolis", "Fritz Lang", "1927", "153 Min.", "<icon>3</icon>FSK 6", "<icon>3,3,3,3</icon>"}, 1);
    grid->AddCard("",
                  {"Das Cabinet des Dr. Caligari mit einem langen Titel", "Robert Wiene", "1920",
                   "<red>Verliehen an Anna", "Lager\tKeller", ""},
                  2);
    grid->AddCard("c.png", {"Nosferatu", "F. W. Murnau", "1922", "", "", ""}, 3);
    grid->AddCard("", {"M", "", "", "", "", ""}, 4);
    grid->Recalculate(true);
    // Looked up by id after sorting, because Recalculate(true) has moved the card from position 2
    // to 3.
    grid->SetCurrent(grid->FindCard(3));

    Show();
    Screenshot(owner.get(), "small_controls");
}

} // namespace
