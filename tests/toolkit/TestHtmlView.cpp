/*
 * Exercises the markup view without a person at the screen: markup goes in as window text, and the
 * checks read back word rectangles, hot areas, text objects, scroll state and pixels. A fixture
 * puts the view into a host window that records WM_COMMAND messages, and replaces the static URL
 * opener so that clicked links end up in a list. Most tests call Show, which lays out and renders,
 * then send mouse events straight to the viewport. Rectangles from the view are in content
 * coordinates, so a scrolled view needs the scroll position subtracted before a click or a pixel
 * check.
 */
#include "platform/gui/StandardControls.h"
#include "platform/gui/WindowMessage.h"
#include "platform/MarkupText.h"
#include "toolkit/MarkupView.h"
#include "toolkit/Markup.h"
#include "toolkit/MarkupSoup.h"
#include "toolkit/Palette.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// The owner of a view: records the notifications it gets.
class Host : public MessageWindow<QWidget>
{
public:
    struct Command
    {
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Command> commands;

    // Returning true marks WM_COMMAND as handled. Other messages return false and are left out of
    // the list, so a test can compare the exact number of notifications.
    bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT&) override
    {
        if (message != WM_COMMAND)
            return false;
        commands.push_back({wParam, lParam});
        return true;
    }
};

// QColor::rgb() gives an opaque value whatever alpha the colour has. PixelAt forces the same
// alpha, so the two can be compared directly.
QRgb Rgb(const QColor& c)
{
    return c.rgb();
}

// Setting the alpha byte makes the comparison depend on red, green and blue alone, whatever alpha
// the image format stores.
QRgb PixelAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) | 0xFF000000;
}

// Both loops include the last row and column, because QRect::bottom() and right() lie inside the
// rectangle. An empty rectangle yields false. The rectangle must lie within the image, so content
// rectangles of a scrolled view have to be translated first.
bool HasPixel(const QImage& image, const QRect& rect, const QColor& colour)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (PixelAt(image, x, y) == Rgb(colour))
                return true;
    return false;
}

class HtmlView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The opener is static, shared by all views, and captures this fixture. It must be set
        // before a test clicks, or the click would not reach the opened list.
        MarkupView::SetUrlOpener([this](const QUrl& url) { opened.push_back(url); });
        host = std::make_unique<Host>();
        host->resize(600, 400);
        view = new MarkupView(host.get());
        // The id comes back in the low word of wParam when a button is clicked;
        // ButtonClickNotifiesTheOwner compares it with the same number.
        SetControlId(view, 49158);
    }
    // Takes the lambda out again, since it holds a pointer to this fixture, which is destroyed
    // after the test while the static opener lives on.
    void TearDown() override { MarkupView::SetUrlOpener({}); }

    // Shows the view with the text and brings its rendering up to date.
    void Show(const std::string& text, QSize size = QSize(300, 200))
    {
        // The size is set before the text because wrapping depends on the width. Showing the host
        // and running the events lets the viewport take its real size before the first rendering.
        view->setGeometry(QRect(QPoint(0, 0), size));
        SetWindowText(view, text);
        host->show();
        QCoreApplication::processEvents();
        view->Render();
        // The scroll bar shows or hides through the event loop, and the new client width
        // asks for another rendering.
        QCoreApplication::processEvents();
        // Without this second pass, a text that makes the scroll bar appear would still be laid
        // out for the wider viewport, and the rectangles would not match the picture.
        view->Render();
    }

    // The position is in viewport coordinates. The parameter button is the one that caused the
    // event and buttons are those held during it, so a drag passes NoButton and LeftButton.
    // sendEvent delivers at once, so the effect can be checked on the next line.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &e);
    }
    // Sends the press without a release: links open and buttons notify as soon as the button goes
    // down.
    void Click(QPoint at) { Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    // Takes a point in content coordinates, as hot areas and word rectangles have them. With a
    // scroll position of 40, a point at y 100 is clicked at y 60 of the viewport.
    void ClickContent(QPoint contentPoint) { Click(contentPoint - QPoint(0, view->ScrollPosition())); }

    // What the viewport really paints, as opposed to the picture from Bitmap(). RGB32 pixels read
    // back opaque, so they can be compared with Rgb() without PixelAt.
    QImage Grab() { return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Left and Top read the insets afresh on each call, so they follow settings that a test
    // changes beforehand.
    int Left() const { return view->Insets().left(); }
    int Top() const { return view->Insets().top(); }

    std::unique_ptr<Host> host;
    // Created with the host as its parent, so the fixture holds a plain pointer and does not
    // delete it.
    MarkupView* view = nullptr;
    std::vector<QUrl> opened;
};

TEST_F(HtmlView, ShortTextGivesWindowHighBitmapInBackgroundColour)
{
    const QColor background(250, 240, 230);
    view->SetColours(background, Qt::black);
    Show("Kurz", QSize(200, 120));

    EXPECT_EQ(view->ScrollMaximum(), 0);
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    EXPECT_EQ(view->Bitmap().height(), view->viewport()->height());
    EXPECT_EQ(view->Bitmap().width(), view->viewport()->width());
    EXPECT_LT(view->ContentRect().height(), view->viewport()->height());
    const QImage& bitmap = view->Bitmap();
    // Two full rows are compared: the one just below the text and the very last. Together they
    // show that the background reaches from the end of the content to the bottom of the window.
    for (int y : {view->ContentRect().height() + 1, bitmap.height() - 1})
        for (int x = 0; x < bitmap.width(); ++x)
            ASSERT_EQ(PixelAt(bitmap, x, y), Rgb(background)) << x << "," << y;
    // The same check on the painted widget: y 110 lies below the single line of text in a view 120
    // px high.
    EXPECT_EQ(Grab().pixel(10, 110), Rgb(background));
}

TEST_F(HtmlView, LinksAreFoundInWords)
{
    struct Case
    {
        std::string word;
        int kind;
        std::string shown;
    };
    const Case cases[] = {
        {"http://example.org   ", HtmlViewHotArea::Web, "http://example.org   "}, // trailing spaces kept
        {"http:// ", HtmlViewHotArea::Web, "http:// "},
        {"http:/x ", HtmlViewHotArea::None, "http:/x "},
        {"https://example.org ", HtmlViewHotArea::None, "https://example.org "},
        {"www. ", HtmlViewHotArea::None, "www. "}, // lengths without the trailing spaces
        {"www.a ", HtmlViewHotArea::Web, "www.a "},
        {"mailto: ", HtmlViewHotArea::None, "mailto: "},
        {"mailto:info@example.org ", HtmlViewHotArea::Mail, "info@example.org "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        Show("Vor " + c.word + "nach");
        const auto& objects = view->TextObjects();
        // "Vor ", the word under test and "nach" give three objects, so index 1 is the word in
        // question for both text objects and rectangles.
        ASSERT_EQ(objects.size(), 3u);
        EXPECT_EQ(objects[1].text, c.shown);
        const QRect word = view->WordRects()[1];
        // The word takes the room of what is shown, and the next one follows it.
        const QFontMetrics metrics(view->BaseFont().ToQFont(), view);
        EXPECT_EQ(word.width(), metrics.horizontalAdvance(QString::fromStdString(c.shown)));
        EXPECT_EQ(view->WordRects()[2].left(), word.left() + word.width());
        if (c.kind == HtmlViewHotArea::None) {
            EXPECT_TRUE(view->HotAreas().empty());
            // A plain word must not contain a single pixel of the link colour, which would betray
            // a link drawn without a hot area.
            EXPECT_FALSE(HasPixel(view->Bitmap(), word, QColor(0, 51, 153)));
            continue;
        }
        ASSERT_EQ(view->HotAreas().size(), 1u);
        const HtmlViewHotArea& area = view->HotAreas()[0];
        EXPECT_EQ(area.kind, c.kind);
        EXPECT_EQ(area.text, c.shown);
        EXPECT_EQ(area.rect, word);
        // Drawn in the link colour, underlined.
        EXPECT_TRUE(HasPixel(view->Bitmap(), word, QColor(0, 51, 153)));
    }
}

// A link inside bold text is drawn in the link font (not bold): its area and the next
// word follow the link as drawn.
TEST_F(HtmlView, LinkInBoldTextTakesTheRoomItIsDrawnIn)
{
    const std::string link = "http://example.org/ein/verweis ";
    Show("<b>Vor " + link + "nach</b>");
    ASSERT_EQ(view->HotAreas().size(), 1u);
    const QRect area = view->HotAreas()[0].rect;
    FontDesc linkFont = view->BaseFont();
    linkFont.underline = true;
    // The expected width is measured with the underlined base font, without bold. A layout that
    // measured in bold would leave the hot area and the next word out of step with the drawing.
    EXPECT_EQ(area.width(),
              QFontMetrics(linkFont.ToQFont(), view).horizontalAdvance(QString::fromStdString(link)));
    EXPECT_EQ(view->WordRects()[2].left(), area.left() + area.width());
}

TEST_F(HtmlView, ClickOnMailLinkOpensMailToTheAddress)
{
    Show("Schreiben Sie an mailto:info@example.org bitte");
    // The prefix must be gone from every shown word, although the address opened below has it
    // again.
    for (const auto& object : view->TextObjects())
        EXPECT_EQ(object.text.find("mailto:"), std::string::npos) << object.text;
    ASSERT_EQ(view->HotAreas().size(), 1u);

    Click(view->HotAreas()[0].rect.center());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded), "mailto:info@example.org");
}

TEST_F(HtmlView, ClickOnWebLinkOpensIt)
{
    Show("Mehr unter www.example.org/info oder http://example.com/a?b=1 hier");
    ASSERT_EQ(view->HotAreas().size(), 2u);
    // The second link is clicked first, so the order of the opened addresses proves which area
    // each click hit.
    Click(view->HotAreas()[1].rect.center());
    Click(view->HotAreas()[0].rect.center());
    Click(view->WordRects()[0].center()); // plain word: nothing
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded), "http://example.com/a?b=1");
    EXPECT_EQ(opened[1].toString(QUrl::FullyEncoded), "https://www.example.org/info");
}

TEST_F(HtmlView, LinkUrlOpensOnlyWebAndMailAddresses)
{
    struct Case
    {
        int kind;
        std::string text;
        std::string url; // empty: not opened
    };
    const Case cases[] = {
        {HtmlViewHotArea::Web, "http://example.org/a?b=1  ", "http://example.org/a?b=1"},
        {HtmlViewHotArea::Web, "www.example.org ", "https://www.example.org"},
        {HtmlViewHotArea::Web, "http://", ""},
        {HtmlViewHotArea::Web, "www.exa\x01mple.org", ""},
        {HtmlViewHotArea::Mail, "info@example.org ", "mailto:info@example.org"},
        // The text names the recipient only: no attachment, subject or body can be added.
        {HtmlViewHotArea::Mail, "a@b.de?attach=/etc/passwd", "mailto:a@b.de%3Fattach=/etc/passwd"},
        {HtmlViewHotArea::Mail, "a@b.de#x", "mailto:a@b.de%23x"},
        {HtmlViewHotArea::Button, "http://example.org", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QUrl> url = MarkupView::LinkUrl(c.kind, c.text);
        if (c.url.empty()) {
            EXPECT_FALSE(url.has_value());
            continue;
        }
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->toString(QUrl::FullyEncoded).toStdString(), c.url);
        if (c.kind == HtmlViewHotArea::Mail) {
            // An escaped "?" must not start a query, which is where a mail address would carry its
            // subject or attachment.
            EXPECT_FALSE(url->hasQuery());
        }
    }
}

TEST_F(HtmlView, OnlyTenLinksAndTheFirstTenHotAreasCount)
{
    std::string text;
    // Eleven links and twelve buttons go in and twenty areas come out: the eleventh link is
    // refused by the limit of ten links, and the ten remaining places go to the buttons B0 to B9.
    for (int i = 0; i < 11; ++i)
        text += "www.l" + std::to_string(i) + ".de ";
    for (int i = 0; i < 12; ++i)
        text += "<button>B" + std::to_string(i) + "</button> ";
    Show(text, QSize(500, 300));

    const auto& areas = view->HotAreas();
    ASSERT_EQ(areas.size(), 20u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(areas[i].kind, HtmlViewHotArea::Web) << i;
    for (int i = 10; i < 20; ++i)
        EXPECT_EQ(areas[i].kind, HtmlViewHotArea::Button) << i;

    // The hand shows over the first ten hot areas only.
    Mouse(QEvent::MouseMove, areas[9].rect.center(), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::PointingHandCursor);
    // The scroll position is subtracted because the areas are in content coordinates. Slot 10
    // holds the first button; it exists as an area but gets the plain arrow.
    Mouse(QEvent::MouseMove, areas[10].rect.center() - QPoint(0, view->ScrollPosition()), Qt::NoButton,
          Qt::NoButton);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);

    // The eleventh link is a plain word, and the button in slot 10 is not clickable.
    Click(view->WordRects()[10].center());
    // Neither click may have any effect: no address opened, no button recorded (-1 stands for
    // none) and no message to the owner.
    ClickContent(areas[10].rect.center());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(view->ClickedButton(), -1);
    EXPECT_TRUE(host->commands.empty());
}

TEST_F(HtmlView, ButtonClickNotifiesTheOwner)
{
    Show("Bitte <button>Eins</button> oder <button>Zwei</button>");
    // Words: "Bitte ", "Eins", " ", "oder ", "Zwei".
    const auto& areas = view->HotAreas();
    ASSERT_EQ(areas.size(), 2u);
    // The space between "</button>" and "oder" is a word of its own, which puts "Zwei" at index 4
    // and not 3.
    const QRect zwei = view->WordRects()[4];
    EXPECT_EQ(areas[1].kind, HtmlViewHotArea::Button);
    EXPECT_EQ(areas[1].rect.left(), zwei.left());
    EXPECT_EQ(areas[1].rect.right(), zwei.right());
    EXPECT_EQ(areas[1].rect.height(), view->LineHeight());

    Click(zwei.center());
    // Buttons are counted from zero, so the second one is 1. The owner gets one WM_COMMAND with
    // the control id in the low word of wParam, BN_CLICKED in the high word and the view's pointer
    // in lParam.
    EXPECT_EQ(view->ClickedButton(), 1);
    ASSERT_EQ(host->commands.size(), 1u);
    EXPECT_EQ(LoWord(host->commands[0].wParam), 49158u);
    EXPECT_EQ(HiWord(host->commands[0].wParam), BN_CLICKED);
    EXPECT_EQ(host->commands[0].lParam, reinterpret_cast<LPARAM>(view));
    EXPECT_TRUE(opened.empty());
}

TEST_F(HtmlView, TabStops)
{
    struct Case
    {
        std::string text;
        std::string firstWord;
        // A value of -1 means that the right edge is checked instead of the left.
        int x; // of the first word, from the left margin
    };
    // Tag names are matched without regard to case. "<tab0>" and "<table>" are no tab tags and
    // appear as text, while "<tabx>" is swallowed without moving anything. After "<rtab100>" the
    // word ends 100 px from the left margin, so its start depends on its width.
    const Case cases[] = {
        {"<tab45>Text", "Text", 45}, {"<TAB45>Text", "Text", 45},
        {"<tab0>Text", "<tab0>", 0}, {"<table>Text", "<table>", 0},
        {"<tabx>Text", "Text", 0},   {"<rtab100>12", "12", -1}, // right-aligned: checked below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Show(c.text);
        ASSERT_FALSE(view->TextObjects().empty());
        EXPECT_EQ(view->TextObjects()[0].text, c.firstWord);
        const QRect word = view->WordRects()[0];
        if (c.x >= 0)
            EXPECT_EQ(word.left(), Left() + c.x);
        else
            EXPECT_EQ(word.left() + word.width(), Left() + 100);
    }

    // A word wider than the tab position is not moved back.
    Show("Langes Wort<tab10>x");
    // The words are "Langes ", "Wort" and "x". The text is already past 10 px when the tab comes,
    // so "x" simply follows "Wort".
    EXPECT_EQ(view->WordRects()[2].left(), view->WordRects()[1].left() + view->WordRects()[1].width());
}

TEST_F(HtmlView, WrappedLinesStartAtTheHangingTabUntilTheNextBreak)
{
    std::string text = "<tab45>";
    for (int i = 0; i < 20; ++i)
        text += "Wort ";
    text += "<br>Ende";
    Show(text, QSize(160, 300));
    const auto& words = view->WordRects();
    ASSERT_EQ(words.size(), 21u);
    EXPECT_EQ(words[0].left(), Left() + 45);
    int wrapped = 0;
    for (size_t i = 1; i < 20; ++i) {
        // A greater top than the word before marks the first word of a wrapped line, which must
        // start at the tab and not at the margin.
        if (words[i].top() > words[i - 1].top()) {
            ++wrapped;
            EXPECT_EQ(words[i].left(), Left() + 45) << i;
        }
    }
    // Guards the loop above: if no line wrapped, its checks would never run and the test would
    // prove nothing.
    EXPECT_GT(wrapped, 0);
    // "<br>" ends the hanging indent, so the word after it starts at the plain left margin again.
    EXPECT_EQ(words[20].left(), Left());
}

TEST_F(HtmlView, ImagesWrapAndAreDrawnWithTheirMask)
{
    const QColor background(255, 255, 255), red(255, 0, 0), green(0, 160, 0), mask(128, 0, 128);
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(red);
    // Image 0 is all red. Image 1 is the mask colour in its left eight columns and green in its
    // right eight, so one image shows both drawn and transparent pixels.
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x)
            strip.setPixelColor(x, y, x < 24 ? mask : green);
    view->SetImageStrip(strip, 16, mask);

    // Margins 3 and 97: images at 3, 23, 43, 63; the fifth (83 + 16 > 97) wraps.
    Show("<img0><img0><img0><img0><img1>X<img-1>Y", QSize(100, 120));
    const int F = view->LineHeight();
    ASSERT_EQ(view->WordRects().size(), 2u);
    // Each image takes its 16 px and a gap of 4. The wrapped image starts at 3, so "X" starts at
    // 23, one line height further down.
    EXPECT_EQ(view->WordRects()[0].topLeft(), QPoint(23, Top() + F));
    // "<img-1>" draws nothing and takes no room.
    EXPECT_EQ(view->WordRects()[1].left(), view->WordRects()[0].left() + view->WordRects()[0].width());

    const QImage& bitmap = view->Bitmap();
    EXPECT_EQ(PixelAt(bitmap, 63 + 8, Top() + 8), Rgb(red));
    // Where the fifth image would have stood on the first line there is only background, so it
    // moved to the next line and was not drawn twice.
    EXPECT_EQ(PixelAt(bitmap, 83 + 8, Top() + 8), Rgb(background));
    EXPECT_EQ(PixelAt(bitmap, 3 + 2, Top() + F + 8), Rgb(background)); // masked half
    // Column 12 of image 1 is column 28 of the strip, which lies in the green half.
    EXPECT_EQ(PixelAt(bitmap, 3 + 12, Top() + F + 8), Rgb(green));
}

TEST_F(HtmlView, ContentHeightGrowsWithLineBreaks)
{
    Show("x");
    const int F = view->LineHeight();
    ASSERT_GT(F, 0);
    struct Case
    {
        std::string text;
        int height;
    };
    // A break adds one line height F, so two breaks alone make three lines. "<newline30>" moves
    // down 30 px in place of F. A rule after text takes a line of its own, making three lines for
    // "a<hr>b", but at the start of a line it adds only that one. The small rule adds 5 px between
    // the two lines.
    const Case cases[] = {
        {"a", Top() + F},
        {"a<br>b", Top() + 2 * F},
        {"a<br>b<br>c", Top() + 3 * F},
        {"<br><br>", Top() + 3 * F},
        {"a<newline30>b", Top() + 30 + F},
        {"a<hr>b", Top() + 3 * F},
        {"<hr>b", Top() + 2 * F},
        {"a<smallhr>b", Top() + 2 * F + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetWindowText(view, c.text);
        // The height is asked for right after the text is set, with no call to Render:
        // ContentHeight has to answer for the new text by itself.
        EXPECT_EQ(view->ContentHeight(), c.height);
    }
}

TEST_F(HtmlView, RulesBandsAndBorder)
{
    view->SetLeftBorder(true);
    Show("a<hr><smallhr><yellowline>Gelb", QSize(200, 120));
    const int F = view->LineHeight();
    // The first column of the right margin, so right - 1 is the last one a rule may cover.
    const int right = 200 - 3;
    const QImage& bitmap = view->Bitmap();
    // The text "a" takes the first line and the rule is drawn in the middle of the second. The
    // small rule follows in a strip of 5 px, whose middle row is 2, and the yellow band starts
    // below that strip.
    const int hrY = Top() + F + F / 2;
    const int smallY = Top() + 2 * F + 2;
    const int bandY = Top() + 2 * F + 5;
    EXPECT_EQ(PixelAt(bitmap, Left(), hrY), Rgb(Qt::black));
    EXPECT_EQ(PixelAt(bitmap, right - 1, hrY), Rgb(Qt::black));
    EXPECT_EQ(PixelAt(bitmap, right, hrY), Rgb(Qt::white));
    EXPECT_EQ(PixelAt(bitmap, right - 1, smallY), Rgb(Qt::black));
    // Unlike the rules, the band reaches beyond the text area: into the right margin, and one
    // pixel to the left and above.
    EXPECT_EQ(PixelAt(bitmap, right, bandY), QColor(255, 255, 192).rgb());
    EXPECT_EQ(PixelAt(bitmap, Left() - 1, bandY - 1), QColor(255, 255, 192).rgb());
    // The border is checked in the top and bottom rows of column 0, so it runs the whole height of
    // the picture and not just beside the text.
    EXPECT_EQ(PixelAt(bitmap, 0, 0), QColor(224, 224, 224).rgb());
    EXPECT_EQ(PixelAt(bitmap, 0, bitmap.height() - 1), QColor(224, 224, 224).rgb());
}

TEST_F(HtmlView, BitmapsAndHeaderBitmap)
{
    Show("<bmp5>Text<bmp-2>");
    // Kept as a value, so that the next Show cannot change the pixels it is compared with.
    const QImage without = view->Bitmap();
    Show("Text");
    EXPECT_EQ(view->Bitmap(), without); // a missing bitmap resource draws nothing

    QImage header(20, 10, QImage::Format_RGB32);
    header.fill(QColor(10, 200, 30));
    view->SetHeaderBitmap(header);
    Show("<hbmp>Text");
    // The header picture is 20 by 10, so offset (19, 9) is its last pixel: it is drawn unscaled
    // from the top left corner of the text area.
    EXPECT_EQ(PixelAt(view->Bitmap(), Left() + 19, Top() + 9), QColor(10, 200, 30).rgb());
    EXPECT_EQ(view->WordRects()[0].left(), Left()); // takes no room
}

TEST_F(HtmlView, TextObjectsInTenthsOfAMillimetre)
{
    Show("<b>Fett</b> normal<br><rtab100>12");
    // Words: "Fett", " ", "normal", "12".
    const auto& objects = view->TextObjects();
    ASSERT_EQ(objects.size(), 4u);
    // (3, 2) px at 72 px to the inch.
    EXPECT_EQ(objects[0].rectTenthMm.topLeft(), QPoint(11, 7));
    EXPECT_TRUE(objects[0].bold);
    EXPECT_FALSE(objects[2].bold);
    EXPECT_EQ(objects[0].format, DT::SINGLELINE | DT::NOPREFIX);
    EXPECT_EQ(objects[3].format, DT::SINGLELINE | DT::NOPREFIX | DT::RIGHT);
    // An inch has 254 tenths of a millimetre and 72 px here; adding 36 rounds to the nearest. The
    // right edge is at 3 + 100 = 103 px, which gives (26162 + 36) / 72 = 363. In the same way 3 px
    // become 11 and 2 px become 7.
    EXPECT_EQ(objects[3].rectTenthMm.left() + objects[3].rectTenthMm.width(), (103 * 254 + 36) / 72);
}

TEST_F(HtmlView, ScrollingOneLineMovesTheViewByOnePixel)
{
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "Zeile " + std::to_string(i) + "<br>";
    Show(text, QSize(200, 100));
    ASSERT_TRUE(view->verticalScrollBar()->isVisible());
    const int client = view->viewport()->height();
    EXPECT_EQ(view->ScrollMaximum(), view->ContentRect().height() - client);
    EXPECT_EQ(view->Bitmap().size(), view->viewport()->size()); // only the visible part

    const QImage before = Grab();
    QScrollBar* bar = view->verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view->ScrollPosition(), 1);
    const QImage after = Grab();
    // Row 0 after the step must equal row 1 before it, and so on. The last row is left out because
    // it was not visible before.
    EXPECT_EQ(after.copy(0, 0, after.width(), client - 1), before.copy(0, 1, before.width(), client - 1));

    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // A page step moves by one text line, not by the height of the window.
    EXPECT_EQ(view->ScrollPosition(), 1 + view->LineHeight());
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    // A further step at the end must not move past the maximum.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view->ScrollPosition(), view->ScrollMaximum());

    // A new text starts at the top again; the same text keeps the position.
    view->Render();
    // Rendering the same text again keeps the position; below, a changed text resets it to 0.
    EXPECT_EQ(view->ScrollPosition(), view->ScrollMaximum());
    SetWindowText(view, text + "noch eine");
    view->Render();
    EXPECT_EQ(view->ScrollPosition(), 0);
}

TEST_F(HtmlView, SelectingWordsByDragAndCopyingThem)
{
    // Emptied first, so that an earlier content cannot pass for the copied text.
    QApplication::clipboard()->clear();
    view->SetSelectionEnabled(true);
    Show("Eins Zwei   Drei<br>Vier");
    const std::vector<QRect> words = view->WordRects();
    ASSERT_EQ(words.size(), 4u);

    // Moving without the button held selects nothing.
    Mouse(QEvent::MouseMove, words[1].center(), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(view->SelectedWords().empty());

    Mouse(QEvent::MouseButtonPress, words[0].center(), Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, words[2].center(), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(view->SelectedWords(), (std::vector<int>{0, 1, 2}));
    // Words are joined with one space, although the source has three after "Zwei".
    EXPECT_EQ(view->SelectedText(), "Eins Zwei Drei");
    // One pixel near the corner of a word stands for its background: selected words show the
    // selection colour, the word on the second line does not.
    EXPECT_EQ(PixelAt(view->Bitmap(), words[0].left(), words[0].top() + 1),
              Palette().selectionBackground.rgb());
    EXPECT_NE(PixelAt(view->Bitmap(), words[3].left(), words[3].top() + 1),
              Palette().selectionBackground.rgb());
    Mouse(QEvent::MouseButtonRelease, words[2].center(), Qt::LeftButton, Qt::NoButton);

    view->CopySelectedText();
    EXPECT_EQ(QApplication::clipboard()->text(), "Eins Zwei Drei");

    // A click beside the words clears the selection.
    Click(QPoint(250, 150));
    EXPECT_TRUE(view->SelectedWords().empty());
    EXPECT_EQ(view->SelectedText(), "");
    EXPECT_NE(PixelAt(view->Bitmap(), words[0].left(), words[0].top() + 1),
              Palette().selectionBackground.rgb());
}

TEST_F(HtmlView, SelectionNeedsToBeEnabled)
{
    Show("Eins Zwei");
    const std::vector<QRect> words = view->WordRects();
    // The same drag that selects words in the test above must do nothing while selection has not
    // been switched on.
    Mouse(QEvent::MouseButtonPress, words[0].center(), Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, words[1].center(), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(view->SelectedWords().empty());
    EXPECT_EQ(view->SelectedText(), "");
}

TEST_F(HtmlView, MessageIcons)
{
    // The palette is shared by all views. An empty image here makes LoadMessageIcons draw its own
    // icons, whatever an earlier test left behind.
    Palette().messageIcons = QImage(); // the stand-in icons
    view->LoadMessageIcons();
    const QImage& strip = view->ImageStrip();
    ASSERT_FALSE(strip.isNull());
    EXPECT_EQ(view->ImageSize(), 32);
    // Four icons of 32 px side by side, so icon i starts at column i * 32.
    EXPECT_EQ(strip.size(), QSize(128, 32));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(qAlpha(strip.pixel(i * 32, 0)), 0) << i;         // corner transparent
        EXPECT_EQ(qAlpha(strip.pixel(i * 32 + 16, 26)), 255) << i; // something drawn
    }
    // Every icon is a disc or triangle: the question mark too stands on a filled disc.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(qAlpha(strip.pixel(i * 32 + 6, 26)), 255) << i;
    // The stand-in icons are drawn into the palette once.
    const qint64 key = Palette().messageIcons.cacheKey();
    view->LoadMessageIcons();
    EXPECT_EQ(Palette().messageIcons.cacheKey(), key);
}

TEST_F(HtmlView, Screenshot)
{
    const char* folder = std::getenv("FLIMO_SCREENSHOTS");
    // The picture is written on request only. An unset and an empty variable both skip the test,
    // and the null check has to come first.
    if (!folder || !*folder)
        GTEST_SKIP() << "FLIMO_SCREENSHOTS is not set";
    view->LoadMessageIcons();
    view->SetLeftBorder(true);
    Show("<img0><tab45><h1>Film gespeichert</h1><br><tab45>Der Film <b>Metropolis</b> wurde in die "
         "Sammlung aufgenommen und kann jetzt verliehen werden.<br><tab45><hr><tab45>Laufzeit:<rtab200>153 "
         "min<br><tab45>Jahr:<rtab200>1927<br><tab45><yellowline>Mehr unter www.example.org oder "
         "mailto:info@example.org<br><tab45><red>Achtung:</red> <green>verfügbar</green> "
         "<blue>blau</blue><br>",
         QSize(380, 190));
    QDir().mkpath(folder);
    EXPECT_TRUE(Grab().save(QString::fromLocal8Bit(folder) + "/htmlview.png"));
}

// --- Hardening ------------------------------------------------------------------

TEST_F(HtmlView, HugeNumbersKeepThePictureAndTheHeightsBounded)
{
    // 2000 breaks of 10000 px would add up to 20 million px, so the sum needs a bound as well as
    // each single number.
    std::string manyLines;
    for (int i = 0; i < 2000; ++i)
        manyLines += "<newline10000>x";
    const std::string cases[] = {
        "<newline1000000>",
        "<newline2147483647>",
        "a<newline2147483647>b<newline2147483647>c",
        "<tab2147483647>Wort Wort<rtab2147483647>x",
        manyLines,
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        Show(text, QSize(300, 200));
        EXPECT_EQ(view->Bitmap().size(), view->viewport()->size());
        const int height = view->ContentRect().height();
        EXPECT_GT(height, 0);
        // The height may pass the limit by up to twice the largest number that markup accepts, but
        // no further.
        EXPECT_LE(height, MarkupView::kMaxContentHeight + 2 * kMaxMarkupNumber);
        EXPECT_GE(view->ScrollMaximum(), 0);
        EXPECT_LE(view->ScrollMaximum(), height);
        EXPECT_EQ(view->verticalScrollBar()->maximum(), view->ScrollMaximum());
        // A negative top would show that adding up the heights had overflowed.
        for (const QRect& r : view->WordRects())
            EXPECT_GE(r.top(), 0);
    }
}

TEST_F(HtmlView, ImageNumbersOutsideTheStripDrawNothing)
{
    // Two 32-px images, as the message icons are.
    QImage strip(64, 32, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 0));
    view->SetImageStrip(strip, 32);
    Show("");
    const QImage empty = view->Bitmap();
    // First proves that a valid number changes the picture; otherwise the comparisons below would
    // pass even if no image were ever drawn.
    Show("<img1>");
    EXPECT_NE(view->Bitmap(), empty);
    // The strip holds images 0 and 1, so 2 is the first one past the end. The large numbers aim at
    // the multiplication by 32: 134217728 * 32 is 2^32, which wraps to 0 in 32 bits and would pick
    // image 0, and 67108864 * 32 is 2^31, which turns negative.
    for (const char* text : {"<img2>", "<img134217728>", "<img67108864>", "<img2147483647>", "<img-1>"}) {
        Show(text);
        EXPECT_EQ(view->Bitmap(), empty) << text;
    }
}

TEST_F(HtmlView, ProgramPicturesAreDrawnByNumber)
{
    Show("Text");
    const QImage without = view->Bitmap();
    Show("<bmp149>Text");
    const QImage with = view->Bitmap();
    ASSERT_EQ(with.size(), without.size());
    // Picture 149 is a strip 16 px high at the text's start.
    EXPECT_NE(with.copy(Left(), Top(), 100, 16), without.copy(Left(), Top(), 100, 16));
    EXPECT_EQ(view->WordRects()[0].left(), Left()); // it takes no room
}

TEST_F(HtmlView, ScrollingShowsTheLowerPartOfTheText)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "Zeile<br>";
    text += "<b>Ende</b>";
    Show(text, QSize(200, 100));
    QScrollBar* bar = view->verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    ASSERT_GT(view->ScrollPosition(), 0);
    // Moves the rectangle from content into viewport coordinates, since the picture holds just the
    // visible part.
    const QRect last = view->WordRects().back().translated(0, -view->ScrollPosition());
    ASSERT_GE(last.top(), 0);
    // A black pixel must appear both in the rendered picture and in the painted widget, so that
    // scrolling reaches the two alike.
    EXPECT_TRUE(HasPixel(view->Bitmap(), last, Qt::black));
    EXPECT_TRUE(HasPixel(Grab(), last, Qt::black));
}

// Needed for "Ü", which takes more than one byte and so cannot be passed as the char of
// std::string(n, c).
std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST_F(HtmlView, OverlongWordsBreakAtSlashesOrAnywhere)
{
    struct Case
    {
        std::string word;
        bool slashes; // every piece but the last ends with "/"
    };
    const Case cases[] = {
        {"/home/nutzer/filme/eine/sehr/lange/sammlung/mit/vielen/ordnern/cover.jpg ", true},
        {std::string(300, 'w') + " ", false},
        {"Größe" + Repeat("Ü", 120) + " ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        Show("<tab45>" + c.word + "danach", QSize(300, 200));
        const auto& objects = view->TextObjects();
        // At least two pieces of the long word and then "danach"; with fewer, nothing would have
        // been broken.
        ASSERT_GE(objects.size(), 3u);
        std::string joined;
        const int right = view->viewport()->width() - view->Insets().right();
        for (size_t i = 0; i + 1 < objects.size(); ++i) {
            joined += objects[i].text;
            const QRect r = view->WordRects()[i];
            EXPECT_EQ(r.left(), Left() + 45) << i; // each piece starts a line at the tab
            // The last piece carries the word's trailing space, which may stick out over the
            // margin by up to 10 px. The other pieces have to fit exactly.
            EXPECT_LE(r.left() + r.width(), right + (i + 2 == objects.size() ? 10 : 0)) << objects[i].text;
            if (c.slashes && i + 2 < objects.size()) {
                EXPECT_EQ(objects[i].text.back(), '/') << objects[i].text;
            }
        }
        // Joined together, the pieces must give back the word byte for byte, so a break neither
        // drops nor adds anything.
        EXPECT_EQ(joined, c.word);
        EXPECT_EQ(objects.back().text, "danach");
    }
}

TEST_F(HtmlView, BrokenLinkIsOneLinkOnEveryPiece)
{
    // 200 characters, too long for one line of a view 300 px wide, with a slash where the link can
    // be broken.
    const std::string link = "http://example.org/" + std::string(120, 'a') + "/" + std::string(60, 'b');
    Show(link, QSize(300, 200));
    ASSERT_GE(view->HotAreas().size(), 2u);
    for (const HtmlViewHotArea& area : view->HotAreas()) {
        EXPECT_EQ(area.kind, HtmlViewHotArea::Web);
        // Each piece carries the whole address and not just the part it shows, so a click on the
        // second piece opens the full link.
        EXPECT_EQ(area.text, link);
    }
    ClickContent(view->HotAreas()[1].rect.center());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString().toStdString(), link);
}

// Random tag soups through the layout: no crash, a picture never larger than the
// window, heights and counts within bounds.
TEST_F(HtmlView, LayoutOfRandomTagSoup)
{
    QImage strip(64, 16, QImage::Format_RGB32);
    strip.fill(QColor(0, 128, 0));
    view->SetImageStrip(strip, 16);
    view->SetSelectionEnabled(true);
    Show("", QSize(240, 160));
    // A fixed seed gives the same soups in every run, and the trace below prints the one that
    // failed.
    std::mt19937 random(4711);
    for (int round = 0; round < 2000; ++round) {
        const std::string text = MarkupSoup(random, 1 + int(random() % 40));
        SCOPED_TRACE(text);
        SetWindowText(view, text);
        view->Render();
        ASSERT_EQ(view->Bitmap().size(), view->viewport()->size());
        const int height = view->ContentRect().height();
        ASSERT_GE(height, 0);
        ASSERT_LE(height, MarkupView::kMaxContentHeight + 2 * kMaxMarkupNumber);
        ASSERT_LE(view->ScrollMaximum(), height);
        ASSERT_LE(view->HotAreas().size(), size_t(MarkupView::kMaxHotAreas));
        ASSERT_LE(view->TextObjects().size(), view->WordRects().size());
        // A word needs at least one byte of source, so there can never be more words than bytes in
        // the text.
        ASSERT_LE(view->WordRects().size(), text.size());
    }
}

} // namespace

// A word of escaped "<" signs wider than the line is broken where the shown "<" signs reach
// the edge, and a selection of it copies "<" signs.
TEST_F(HtmlView, LongWordOfEscapedLessThanSigns)
{
    view->SetSelectionEnabled(true);
    Show(EscapeMarkup(std::string(200, '<')), QSize(300, 200));
    const std::vector<QRect> pieces = view->WordRects();
    ASSERT_GE(pieces.size(), 2u);
    const int lineWidth = view->viewport()->width() - view->Insets().left() - view->Insets().right();
    // The last piece is left out because it holds whatever remains and may be short.
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        EXPECT_LE(pieces[i].width(), lineWidth) << i;
        // The lower bound shows that the width of the shown sign is measured. If the longer
        // escaped form were measured, the lines would break much too early.
        EXPECT_GT(pieces[i].width(), lineWidth * 3 / 4) << i;
    }
    // Press and move at the same point select just the first piece.
    Mouse(QEvent::MouseButtonPress, pieces[0].center(), Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, pieces[0].center(), Qt::NoButton, Qt::LeftButton);
    const std::string selected = view->SelectedText();
    EXPECT_FALSE(selected.empty());
    // The copied text must consist of plain "<" signs, with nothing of their escaped form in it.
    EXPECT_EQ(selected, std::string(selected.size(), '<'));
}
