/*
 * Checks three owner-drawn text controls by their measured layout, their painted pixels and the
 * notifications their clicks send. Each test gets a fresh parent window from the fixture, creates
 * controls as its children, and compares results with sizes computed from the same fonts, so
 * expectations follow the machine's fonts instead of fixed pixel numbers. Link areas come out of a
 * layout or paint pass, so tests run Layout, grab or render before they read them. Mouse clicks go
 * to a control and come back as command messages that the parent window records by control id. The
 * last test only writes a picture, and only when an environment variable asks for it.
 */
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/StandardControls.h"
#include "toolkit/HelpBox.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/Palette.h"
#include "toolkit/ParentBackground.h"
#include "toolkit/TemplateDialog.h"
#include "toolkit/TextBar.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPicture>
#include <QTest>

namespace {

// Used both for the window's own paint and for the answer to a background request, so a
// transparent control shows this colour whichever way it gets its background.
const QColor kParentColour{191, 214, 248};

// A dialog stand-in: paints its background for transparent children and records
// the button-clicked notifications it gets.
class Owner : public MessageWindow<QWidget>
{
public:
    // Big enough for the control rectangles of the tests; the screenshot test sets its own size.
    Owner() { resize(700, 500); }

    // Control ids in the order their clicks arrived. Tests that click several times clear it
    // before each click.
    std::vector<int> clickedIds;

    // Returns true for the two messages it handles and false for the rest. The result parameter
    // stays untouched.
    bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT&) override
    {
        // The high word of wParam holds the notification code and the low word the control id, so
        // other notifications of the same control are not recorded.
        if (message == WM_COMMAND && HiWord(wParam) == BN_CLICKED) {
            clickedIds.push_back(static_cast<int>(LoWord(wParam)));
            return true;
        }
        if (message == kMsgParentBackground) {
            auto* request = reinterpret_cast<ParentBackgroundRequest*>(lParam);
            // Only the size is taken from the request's rectangle; the fill starts at the
            // painter's origin, not at the rectangle's position.
            request->painter->fillRect(QRect(QPoint(0, 0), request->rect.size()), kParentColour);
            return true;
        }
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kParentColour);
    }
};

// Font measures as the controls take them, on the control's own resolution.
struct Measures
{
    // Keeps a plain pointer, so the widget must outlive this object.
    explicit Measures(const QWidget* on) : device(on) {}

    int Height(int tenthPoints) const { return Metrics(tenthPoints).height(); }
    // The default of 90 tenths is the 9-point size that normal text is expected in, while the line
    // height of the markup text is taken from 100 tenths. Tests add up the widths piece by piece
    // where the font changes within a text.
    int Width(const char* text, int tenthPoints = 90, bool bold = false) const
    {
        return Metrics(tenthPoints, bold).horizontalAdvance(QString::fromUtf8(text));
    }
    QFontMetrics Metrics(int tenthPoints, bool bold = false) const
    {
        // Passing the widget makes the metrics use its resolution; metrics for another device
        // could differ by pixels and break the exact comparisons.
        return QFontMetrics(FontDesc{DefaultFontFace().toStdString(), tenthPoints, bold}.ToQFont(), device);
    }

    const QWidget* device;
};

// Looks for an exact match, so an antialiased pixel blended with the background does not count. A
// null rectangle means the whole image.
bool HasColour(const QImage& image, const QColor& colour, const QRect& within = QRect())
{
    // Clipping keeps the pixel reads inside the image. A rectangle wholly outside leaves an empty
    // area, the loops do not run and the result is false.
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    // QRect's bottom and right are the last row and column inside it, hence the <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
    return false;
}

// Grabbing paints the widget off screen, so it need not be shown. RGB32 has no alpha, which lets
// colours be compared by their rgb() value alone.
QImage Render(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A strip of square icons, each filled with its colour and with a mask-coloured
// top-left quarter.
QImage Strip(int size, std::initializer_list<QColor> colours)
{
    // Strip(16, {green, blue}) is 32 by 16 pixels: icon 1 covers x 16 to 31, and its mask quarter
    // x 16 to 23 and y 0 to 7.
    QImage strip(size * static_cast<int>(colours.size()), size, QImage::Format_RGB32);
    int i = 0;
    for (const QColor& c : colours) {
        // The painter ends with each pass, so none is still active on the image when it is
        // returned.
        QPainter p(&strip);
        p.fillRect(i * size, 0, size, size, c);
        // The tests expect the background to show through where this colour stands. The quarter is
        // painted after the fill, or the fill would cover it.
        p.fillRect(i * size, 0, size / 2, size / 2, QColor(128, 0, 128));
        ++i;
    }
    return strip;
}

// Controls belong to the owner window as Qt children and go with it at the end of a test. A test
// may also delete one earlier, since a deleted child takes itself off its parent.
class MarkupControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        owner = std::make_unique<Owner>();
    }

    // The returned control is owned by the parent window. Its id 4711 is what a click test finds
    // among the recorded ids.
    MarkupLabel* Text(const std::string& markup, QRect geometry = QRect(0, 0, 400, 100))
    {
        auto* ctrl = new MarkupLabel(owner.get());
        SetControlId(ctrl, 4711);
        ctrl->setGeometry(geometry);
        SetWindowText(ctrl, markup);
        return ctrl;
    }

    // Takes the id of the dialog's help panel, which the click tests expect back in the
    // notification.
    HelpBox* Help(const std::string& markup, QRect geometry = QRect(0, 0, 200, 300))
    {
        auto* ctrl = new HelpBox(owner.get());
        SetControlId(ctrl, TemplateDialog::kHelpPanel);
        ctrl->setGeometry(geometry);
        SetWindowText(ctrl, markup);
        return ctrl;
    }

    // ASSERT_TRUE compiles only in a function that returns void, so this helper cannot return a
    // value.
    void ShowOwner()
    {
        owner->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
    }

    std::unique_ptr<Owner> owner;
};

// ---------------------------------------------------------------------------
// Layout of the markup text control

TEST_F(MarkupControls, HeightsOfLinesBreaksAndHeadings)
{
    // One control serves the whole table; each case only replaces its text.
    MarkupLabel* ctrl = Text("");
    const Measures m(ctrl);
    const int line = m.Height(100); // lines are as high as the 10-point font
    const int heading = m.Height(Palette().headingSize);
    // With equal heights the cases below could not tell a heading line from a normal one.
    ASSERT_NE(line, heading);

    // The heights are sums over the lines. For example "<h1>Title</h1><br>text<br>more" gives a
    // heading line for the title, another for the line its break opens, and one normal line for
    // "more".
    struct Case
    {
        const char* markup;
        int height;
    };
    const Case cases[] = {
        {"", line},
        {"Hello world", line},
        {"<b>Bold</b> and <big>big</big>", line},
        {"one<br>two", 2 * line},
        {"one<br>two<br>three", 3 * line},
        {"<h1>Title", heading},
        // The break after a heading opens a heading-high line; the next is normal again.
        {"<h1>Title</h1><br>text", 2 * heading},
        {"<h1>Title</h1><br>text<br>more", 2 * heading + line},
        {"intro<br><h1>Title</h1><br>text<br>more", 2 * line + 2 * heading},
        // A rule takes 4 px of its own.
        {"above<line><br>below", 2 * line + 4},
        {"above<grayline><br>below", 2 * line + 4},
        // Unknown tags are words.
        {"<foo>bar", line},
    };
    for (const Case& c : cases) {
        SetWindowText(ctrl, c.markup);
        EXPECT_EQ(ctrl->MeasureHeight(400), c.height) << c.markup;
        // The rectangle starts at (10, 30) and is only 5 high: the result must be the height of
        // the text, not its bottom edge, and must not be cut to the space given.
        EXPECT_EQ(ctrl->Layout(MarkupLabel::MeasureHeightMode, QRect(10, 30, 400, 5)), c.height) << c.markup;
    }
}

TEST_F(MarkupControls, WordsWrapOnlyWhenTheyFitTheWholeLine)
{
    MarkupLabel* ctrl = Text("");
    const Measures m(ctrl);
    const int line = m.Height(100);
    const int width = 120;
    // A line loses 4 px on each side, so 120 px leave 112 for words.
    const int lineWidth = width - 8;
    const int lead = m.Width("ab ");

    // A word that fits the line but not beside "ab ".
    std::string fits = "W";
    // Stops at the last length that still fits. If a W were 10 px wide, 11 of them would take 110
    // of the 112 px, and a twelfth would be too much.
    while (m.Width(fits.c_str()) + m.Width("W") < lineWidth)
        fits += "W";
    // Makes sure the word really has to wrap behind "ab "; otherwise the first case would prove
    // nothing.
    ASSERT_GT(lead + m.Width(fits.c_str()), lineWidth);
    // A word wider than the whole line.
    const std::string tooWide = fits + "WW";
    ASSERT_GT(m.Width(tooWide.c_str()), lineWidth);

    struct Case
    {
        std::string markup;
        int height;
    };
    // A word that fits a line of its own moves to the next line. One that is too wide for any line
    // stays where it is, since moving it would not help, and only the "cd" after it opens a second
    // line.
    const Case cases[] = {
        {"ab " + fits, 2 * line},
        {"ab " + tooWide, line},
        {"ab " + tooWide + " cd", 2 * line},
        {tooWide, line},
    };
    for (const Case& c : cases) {
        SetWindowText(ctrl, c.markup);
        EXPECT_EQ(ctrl->MeasureHeight(width), c.height) << c.markup;
    }
}

TEST_F(MarkupControls, WidthOfOneLineText)
{
    MarkupLabel* ctrl = Text("");
    const Measures m(ctrl);
    // The widths leave out the 4 px margins. <big> switches to the 10-point font, and <iblue> puts
    // 20 px before the text that follows.
    struct Case
    {
        const char* markup;
        int width;
    };
    // Each word is measured in the font active where it stands.
    const Case cases[] = {
        {"Hello world", m.Width("Hello ") + m.Width("world")},
        {"<b>Hello</b> world", m.Width("Hello", 90, true) + m.Width(" ") + m.Width("world")},
        {"<big>Big</big>small", m.Width("Big", 100) + m.Width("small")},
        {"<iblue>x", 20 + m.Width("x")},
    };
    for (const Case& c : cases) {
        SetWindowText(ctrl, c.markup);
        // 1000 px is far more than these texts need, so nothing wraps and the result is the width
        // of the single line.
        EXPECT_EQ(ctrl->Layout(MarkupLabel::MeasureWidthMode, QRect(0, 0, 1000, 10)), c.width) << c.markup;
    }
}

TEST_F(MarkupControls, LinkAreaOnOneLine)
{
    MarkupLabel* ctrl = Text("Go <link>here</link> now<br><link>two</link>");
    const Measures m(ctrl);
    const int line = m.Height(100);
    // A measuring pass is enough to record the link areas; no paint is needed here.
    ctrl->Layout(MarkupLabel::MeasureHeightMode, QRect(0, 0, 400, 100));
    // Areas are in control coordinates: the 4 px margin, then the text before the link with its
    // space.
    const int start = 4 + m.Width("Go ");
    const std::vector<LinkArea> expected = {
        {start, 0, start + m.Width("here"), line},
        {4, line, 4 + m.Width("two"), 2 * line},
    };
    EXPECT_EQ(ctrl->LinkAreas(), expected);
}

TEST_F(MarkupControls, HitTestOfPlainAndWrappedLinks)
{
    // Link 0 on one line; link 1 from x 150 on line 0 to x 60 on line 2.
    const int line = 20, width = 300;
    // The second area is wrapped, so its right end (60) may lie left of its start (150). The two
    // values after the flag separate the lines: the first line ends at y 20 and the last begins at
    // y 40.
    const std::vector<LinkArea> areas = {{10, 0, 50, 20}, {150, 0, 60, 3 * line, true, line, 2 * line}};
    struct Case
    {
        QPoint point;
        int link;
    };
    // Left and top edges belong to a link, right and bottom edges do not: x 49 hits link 0 and x
    // 50 misses. On the middle line of link 1 neither its start nor its end matters.
    const Case cases[] = {
        {{10, 0}, 0},    {{49, 19}, 0},   {{50, 5}, -1},    {{9, 5}, -1},
        {{150, 5}, 1},   {{299, 5}, 1},   {{149, 5}, -1},   // first line: from the start to the edge
        {{0, 25}, 1},    {{100, 30}, 1},  {{299, 39}, 1},   // middle line: the whole width
        {{0, 45}, 1},    {{59, 59}, 1},   {{60, 45}, -1},   // last line: up to the end
        {{100, 60}, -1}, {{100, -1}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestLinks(areas, c.point, width), c.link) << c.point.x() << "," << c.point.y();
}

TEST_F(MarkupControls, WrappedLinkIsClickableOnAllItsLines)
{
    MarkupLabel* ctrl = Text("", QRect(0, 0, 200, 120));
    const Measures m(ctrl);
    const int line = m.Height(100);
    // The link starts right of the middle of the first line; it gets words until it
    // reaches a third line.
    std::string lead = "m";
    // The control is 200 px wide, so 110 px of text behind the margin puts the link's start past
    // the middle.
    while (m.Width(lead.c_str()) < 110)
        lead += "m";
    std::string words;
    LinkArea area;
    // Adding one word at a time stops at the first text that reaches a third line, so just one
    // word stands there. The limit of 100 keeps the loop finite, and the check after it reports a
    // link that never got that far.
    for (int i = 0; i < 100; ++i) {
        words += "ab ";
        SetWindowText(ctrl, lead + " <link>" + words + "</link>tail");
        // The paint lays the text out at the control's current size and refreshes the link areas,
        // so it must come between setting the text and reading them.
        ctrl->grab();
        ASSERT_EQ(ctrl->LinkAreas().size(), 1u);
        area = ctrl->LinkAreas()[0];
        if (area.bottom - area.top == 3 * line)
            break;
    }
    ASSERT_EQ(area.bottom - area.top, 3 * line);
    EXPECT_EQ(area.left, 4 + m.Width((lead + " ").c_str()));
    EXPECT_EQ(area.right, 4 + m.Width("ab ")); // the one word on the last line
    // The end lies left of the start, so a plain rectangle test on left and right could not find
    // this link.
    ASSERT_LT(area.right, area.left);

    struct Case
    {
        QPoint point;
        int link;
    };
    // The same x, 10 px left of the start, misses on the first line but hits on the second, which
    // belongs to the link over its whole width.
    const Case cases[] = {
        {{area.left + 2, line / 2}, 0},        {{area.left - 10, line / 2}, -1},
        {{2, line + line / 2}, 0},             {{area.left - 10, line + line / 2}, 0},
        {{198, line + line / 2}, 0},           {{2, 2 * line + line / 2}, 0},
        {{area.right + 10, 2 * line + line / 2}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ctrl->LinkAt(c.point), c.link) << c.point.x() << "," << c.point.y();
}

// A link whose first word does not fit on the line starts where that word is drawn:
// at the next line's margin, with nothing clickable left on the line before.
TEST_F(MarkupControls, LinkWhoseFirstWordWrapsStartsWhereItIsDrawn)
{
    // Both controls live side by side in the window, the panel 220 px down so that they do not
    // overlap.
    MarkupLabel* text = Text("", QRect(0, 0, 200, 120));
    HelpBox* help = Help("", QRect(0, 220, 200, 120));
    const Measures m(text);
    struct Case
    {
        const char* name;
        QWidget* ctrl;
        int margin;      // left margin of a line
        int firstBottom; // bottom of the first line
        int lineHeight;
        int index; // of the text's link among the link areas
    };
    // The panel differs in its wider margin, its heading-high first line and its 9-point lines
    // with 2 px added. Its collapse button takes link index 0, so the text's link has index 1.
    const Case cases[] = {
        {"markup text", text, 4, m.Height(100), m.Height(100), 0},
        {"help panel", help, 14, m.Height(Palette().headingSize), m.Height(90) + 2, 1},
    };
    ShowOwner();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string lead = "m";
        // Grows the lead until the link word no longer fits beside it. The limit is the control's
        // width less both margins: 192 px for the markup text, 182 for the panel.
        while (m.Width((lead + " Verweistext").c_str()) < 200 - c.margin - 4)
            lead += "m";
        SetWindowText(c.ctrl, lead + " <link>Verweistext</link> danach");
        c.ctrl->grab();
        // The table holds plain widgets, so exactly one of the two casts succeeds and decides
        // which control is asked below.
        auto* asText = dynamic_cast<MarkupLabel*>(c.ctrl);
        auto* asHelp = dynamic_cast<HelpBox*>(c.ctrl);
        const std::vector<LinkArea>& areas = asText ? asText->LinkAreas() : asHelp->LinkAreas();
        auto linkAt = [&](QPoint p) { return asText ? asText->LinkAt(p) : asHelp->LinkAt(p); };
        ASSERT_EQ(areas.size(), size_t(c.index + 1));
        const LinkArea& area = areas[size_t(c.index)];
        // The area must begin on the second line, at the margin and at the first line's bottom,
        // and must not be marked as wrapped, because the link is drawn on that line alone.
        EXPECT_EQ(area.left, c.margin);
        EXPECT_EQ(area.top, c.firstBottom);
        EXPECT_EQ(area.right, c.margin + m.Width("Verweistext"));
        EXPECT_FALSE(area.wrapped);
        const int midSecond = c.firstBottom + c.lineHeight / 2;
        EXPECT_EQ(linkAt(QPoint(c.margin + 2, midSecond)), c.index);
        EXPECT_EQ(linkAt(QPoint(area.right - 2, midSecond)), c.index);
        // The blank end of the line before, where the "<link>" tag stood.
        EXPECT_EQ(linkAt(QPoint(c.margin + m.Width((lead + " ").c_str()) + 3, c.firstBottom / 2)), -1);
    }
}

// A link that starts a line and ends on the next one further right than it started is
// still clickable on the rest of its first line.
TEST_F(MarkupControls, LinkOverTwoLinesEndingRightOfItsStart)
{
    MarkupLabel* ctrl = Text("", QRect(0, 0, 200, 120));
    const Measures m(ctrl);
    const int line = m.Height(100);
    std::string words;
    LinkArea area;
    // Stops as soon as the long last word moves to a second line. That word is wider than the
    // margin where the link starts, which puts the end right of the start.
    for (int i = 0; i < 100; ++i) {
        words += "ab ";
        SetWindowText(ctrl, "<link>" + words + "abcdefghij</link>");
        ctrl->grab();
        ASSERT_EQ(ctrl->LinkAreas().size(), 1u);
        area = ctrl->LinkAreas()[0];
        if (area.bottom - area.top == 2 * line)
            break;
    }
    ASSERT_EQ(area.bottom - area.top, 2 * line);
    // With left smaller than right the area looks like an ordinary rectangle; only this flag tells
    // that its first line runs on to the control's edge.
    EXPECT_TRUE(area.wrapped);
    EXPECT_EQ(area.left, 4);
    EXPECT_GT(area.right, area.left);
    EXPECT_EQ(ctrl->LinkAt(QPoint(area.right + 20, line / 2)), 0);       // first line, right of the end
    EXPECT_EQ(ctrl->LinkAt(QPoint(area.right - 2, line + line / 2)), 0); // last line
    // The same x that hits on the first line misses here, since the link ends before it on its
    // last line.
    EXPECT_EQ(ctrl->LinkAt(QPoint(area.right + 20, line + line / 2)), -1);
}

// Every pixel drawn in the link colour is clickable and no pixel of plain text is, also
// when a link wraps over lines of other heights than the control's line height (a heading
// line before it, big or heading text inside it).
TEST_F(MarkupControls, ClickableAreasMatchTheDrawnLinks)
{
    const std::string link = "<link>ein Verweis der so lang ist dass er ganz sicher umbricht</link> danach";
    // The texts put the wrap where line heights vary: after a heading, inside heading or big text,
    // across two forced breaks, and with a second link starting after the first.
    const std::string texts[] = {
        "<h1>Titel</h1><br>Text davor " + link,
        "<h1>Kopf " + link,
        "<big>Gross " + link + " und noch mehr Text dahinter",
        "Text davor <link>Verweis<br><br>nach zwei Zeilen</link> danach",
        "Text " + link + "<br>und <link>noch ein Verweis</link> am Ende",
    };
    // Red and black lie far enough apart for the thresholds below to tell link pixels from text
    // pixels.
    const QColor linkColour(255, 0, 0), textColour(0, 0, 0);
    ShowOwner();
    for (const std::string& text : texts) {
        for (bool help : {false, true}) {
            SCOPED_TRACE((help ? "help: " : "text: ") + text);
            QWidget* ctrl;
            // Captures the control by pointer, so it must not be called once the control is
            // deleted at the end of the pass.
            std::function<int(QPoint)> linkAt;
            if (help) {
                HelpBox* h = Help(text, QRect(0, 0, 200, 200));
                h->linkColour = linkColour;
                h->textColour = textColour;
                // Text drawn in this colour must count as plain text too, so it is made black like
                // the rest.
                h->blueColour = textColour;
                linkAt = [h](QPoint p) { return h->LinkAt(p); };
                ctrl = h;
            } else {
                MarkupLabel* t = Text(text, QRect(0, 0, 200, 200));
                t->linkColour = linkColour;
                linkAt = [t](QPoint p) { return t->LinkAt(p); };
                ctrl = t;
            }
            // A child added to a window that is already visible stays hidden until it is shown
            // itself.
            ctrl->show();
            // The grab also refreshes the link areas, so picture and areas come from the same
            // layout. Image pixels are used as widget positions, which needs a device pixel ratio
            // of 1.
            const QImage image = ctrl->grab().toImage();
            int linkPixels = 0, textPixels = 0, missed = 0, wrongHits = 0;
            // The help panel's collapse button (link 0) lies at its top right corner.
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width() - (help ? 20 : 0); ++x) {
                    const QColor p = image.pixelColor(x, y);
                    // Blended edge pixels, such as a half-covered (255, 128, 128), fall in neither
                    // class and are not judged.
                    if (p.red() > 200 && p.green() < 80 && p.blue() < 80) {
                        ++linkPixels;
                        missed += linkAt(QPoint(x, y)) < 0 ? 1 : 0;
                    } else if (p.red() < 60 && p.green() < 60 && p.blue() < 60) {
                        ++textPixels;
                        wrongHits += linkAt(QPoint(x, y)) >= 0 ? 1 : 0;
                    }
                }
            }
            // Without pixels of both kinds the two zero counts below would hold for an empty
            // picture as well.
            EXPECT_GT(linkPixels, 0);
            EXPECT_GT(textPixels, 0);
            EXPECT_EQ(missed, 0);
            EXPECT_EQ(wrongHits, 0);
            delete ctrl;
        }
    }
}

// A paint draws what the control shows, not the whole text: the recorded drawing of a
// text that runs far below the control is the same as that of one a few lines longer
// than the control, and its links are still recorded.
TEST_F(MarkupControls, PaintDrawsOnlyTheLinesInTheControl)
{
    // A QPicture stores the drawing commands, so its size in bytes grows with each thing drawn,
    // whether or not it would be visible. The link count is read before the control is deleted.
    auto recorded = [&](const std::string& markup) {
        MarkupLabel* ctrl = Text(markup, QRect(0, 0, 200, 60));
        QPicture picture;
        ctrl->render(&picture);
        const size_t links = ctrl->LinkAreas().size();
        delete ctrl;
        return std::pair{picture.size(), links};
    };
    auto repeat = [](const std::string& part, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += part;
        return s;
    };
    // Each part holds one link and mixes text, bold, an icon tag and a rule, so the various kinds
    // of drawing must stop below the control.
    const std::string part = "Wort <b>fett</b> <iblue><link>Verweis</link><line>";
    const auto [shortSize, shortLinks] = recorded(repeat(part, 20));
    const auto [longSize, longLinks] = recorded(repeat(part, 2000));
    EXPECT_GT(shortSize, 0u);
    // A hundred times the text must not add a single command to the drawing.
    EXPECT_EQ(longSize, shortSize);
    EXPECT_EQ(shortLinks, 20u);
    // The links are counted over the whole text, so layout has to go on past the point where
    // drawing stops.
    EXPECT_EQ(longLinks, 2000u);
}

// ---------------------------------------------------------------------------
// Drawing and clicks of the markup text control

TEST_F(MarkupControls, TextPlacementInTheControl)
{
    // Measured on the owner window, because each case creates and deletes its own control.
    const Measures m(owner.get());
    const int line = m.Height(100);
    const int goWidth = m.Width("Go");
    struct Case
    {
        const char* name;
        bool bottom, centred, rightStyle, symbolStrip;
        LinkArea area;
    };
    // Bottom alignment ends 1 px above the lower edge and wins over centring. Centring halves the
    // spare height: a 16 px line in 100 px runs from 42 to 58. The strip of 32 px icons moves the
    // text's left edge from 4 to 42.
    const Case cases[] = {
        {"top", false, false, false, false, {4, 0, 4 + goWidth, line}},
        {"bottom", true, false, false, false, {4, 99 - line, 4 + goWidth, 99}},
        {"bottom before centred", true, true, false, false, {4, 99 - line, 4 + goWidth, 99}},
        {"centred", false, true, false, false, {4, (100 - line) / 2, 4 + goWidth, (100 - line) / 2 + line}},
        {"right style", false, false, true, false, {400 - goWidth - 4, 0, 400 - 4, line}},
        {"symbol strip", false, false, false, true, {42, 0, 42 + goWidth, line}},
    };
    for (const Case& c : cases) {
        MarkupLabel* ctrl = Text("<link>Go</link>", QRect(0, 0, 400, 100));
        ctrl->bottomAligned = c.bottom;
        ctrl->centred = c.centred;
        if (c.rightStyle)
            SetControlStyle(ctrl, Style::BS_OWNERDRAW | Style::BS_RIGHT);
        if (c.symbolStrip)
            ctrl->SetSymbolStrip(Strip(32, {Qt::red}));
        // Alignment, style and strip are set before this paint, which records the area they lead
        // to.
        ctrl->grab();
        ASSERT_EQ(ctrl->LinkAreas().size(), 1u) << c.name;
        EXPECT_EQ(ctrl->LinkAreas()[0], c.area) << c.name;
        delete ctrl;
    }
}

TEST_F(MarkupControls, ClicksNotifyOnlyOnLinksOrWithoutLinks)
{
    MarkupLabel* linked = Text("Go <link>here</link> now", QRect(0, 0, 400, 40));
    MarkupLabel* plain = Text("Just text", QRect(0, 50, 400, 40));
    // A different id shows which of the two labels sent the notification.
    SetControlId(plain, 4712);
    ShowOwner();
    // The link areas must exist before the click points are worked out from them.
    linked->grab();
    plain->grab();
    const LinkArea link = linked->LinkAreas().at(0);
    // The middle of the area lies on the link only because the link stays on one line.
    const QPoint onLink((link.left + link.right) / 2, (link.top + link.bottom) / 2);
    const QPoint beside(link.right + 10, onLink.y());

    struct Case
    {
        const char* name;
        QWidget* ctrl;
        QPoint point;
        std::vector<int> notified;
        int clickedLink;
    };
    // The order matters: the miss beside the link follows a hit on the same label, so it also
    // shows that the remembered link goes back to -1. A label without links notifies wherever it
    // is clicked.
    const Case cases[] = {
        {"on the link", linked, onLink, {4711}, 0},
        {"beside the link", linked, beside, {}, -1},
        {"text without links", plain, QPoint(5, 5), {4712}, -1},
    };
    for (const Case& c : cases) {
        owner->clickedIds.clear();
        QTest::mouseClick(c.ctrl, Qt::LeftButton, Qt::NoModifier, c.point);
        EXPECT_EQ(owner->clickedIds, c.notified) << c.name;
        // The cast holds because the table contains only markup labels.
        EXPECT_EQ(static_cast<MarkupLabel*>(c.ctrl)->ClickedLink(), c.clickedLink) << c.name;
    }
}

TEST_F(MarkupControls, LinkColourFollowsEnabledState)
{
    const QColor disabledLink(192, 192, 192);
    const QColor link = Palette().linkColour;
    for (bool enabled : {true, false}) {
        MarkupLabel* ctrl = Text("Go <link>here and there</link>", QRect(0, 0, 300, 30));
        ctrl->setEnabled(enabled);
        const QImage image = Render(ctrl);
        // The underline is drawn solid in the link's colour.
        EXPECT_EQ(HasColour(image, disabledLink), !enabled) << enabled;
        EXPECT_EQ(HasColour(image, link), enabled) << enabled;
        delete ctrl;
    }
}

TEST_F(MarkupControls, BackgroundKinds)
{
    const QColor own(255, 255, 192);
    struct Case
    {
        const char* name;
        QColor background;
        bool gradient;
        QColor top, bottom;
    };
    const Case cases[] = {
        {"filled", own, false, own, own},
        {"parent's", kTransparent, false, kParentColour, kParentColour},
        {"gradient", own, true, own, QColor(255, 255, 255)},
    };
    for (const Case& c : cases) {
        // The empty text leaves the sampled pixels to the background alone.
        MarkupLabel* ctrl = Text("", QRect(10, 10, 50, 40));
        ctrl->background = c.background;
        ctrl->gradient = c.gradient;
        const QImage image = Render(ctrl);
        EXPECT_EQ(image.pixelColor(25, 0).rgb(), c.top.rgb()) << c.name;
        // Row 39 is the last of the 40 rows, where the gradient must have reached pure white.
        EXPECT_EQ(image.pixelColor(25, 39).rgb(), c.bottom.rgb()) << c.name;
        delete ctrl;
    }
}

TEST_F(MarkupControls, SymbolFromTheStripWithMaskedCorner)
{
    const QColor background(255, 255, 192);
    struct Case
    {
        int height;
        // Top of the 32 px symbol: (80 - 32) / 2 = 24 in the tall control, and 0 in the one of 30
        // px, which is lower than the symbol.
        int symbolTop;
    };
    // Low controls show the symbol at the top, taller ones centre it.
    for (const Case& c : {Case{30, 0}, Case{80, 24}}) {
        MarkupLabel* ctrl = Text("", QRect(0, 0, 200, c.height));
        ctrl->background = background;
        ctrl->SetSymbolStrip(Strip(32, {Qt::red, Qt::green}));
        // Symbols count from 0, so this picks the green one.
        ctrl->SetSymbol(1);
        const QImage image = Render(ctrl);
        // The mask covers the symbol's first 16 px each way: offset 24 lies outside it and shows
        // the icon, offset 4 lies inside and shows the background.
        EXPECT_EQ(image.pixelColor(24, c.symbolTop + 24).rgb(), QColor(Qt::green).rgb()) << c.height;
        EXPECT_EQ(image.pixelColor(4, c.symbolTop + 4).rgb(), background.rgb()) << c.height; // mask
        // Red belongs to symbol 0 and would show up if the strip were cut at the wrong place.
        EXPECT_FALSE(HasColour(image, Qt::red)) << c.height;
        delete ctrl;
    }
}

// ---------------------------------------------------------------------------
// Help panel

TEST_F(MarkupControls, HelpPanelLineHeights)
{
    HelpBox* help = Help("");
    const Measures m(help);
    // The panel sets normal lines in the 9-point font and adds 2 px to each.
    const int line = m.Height(90) + 2;
    const int heading = m.Height(Palette().headingSize);
    struct Case
    {
        const char* markup;
        int height;
    };
    // Further breaks in a row add half a line each, rounded down one by one: with a 17 px line two
    // gaps make 16 px, not 17. An unclosed <big> or <h1> keeps the following lines, and half of
    // their gap, at heading height.
    const Case cases[] = {
        {"text", heading}, // the first line has room for a heading
        {"<br>text", heading + line},
        {"<br><br>text", heading + line + line / 2}, // a paragraph gap of half a line
        {"<br><br><br>text", heading + line + 2 * (line / 2)},
        {"a<br>b<br>c", heading + 2 * line},
        {"<h1>Title</h1><br>text", heading + line},
        {"<h1>Title<br>still heading", 2 * heading},
        {"<big>Big<br><br>text", heading + heading + heading / 2},
        {"a<line><br>b", heading + 4 + line},
    };
    for (const Case& c : cases) {
        SetWindowText(help, c.markup);
        EXPECT_EQ(help->MeasureHeight(200), c.height) << c.markup;
    }
}

TEST_F(MarkupControls, HelpPanelCollapseButtonIsLinkZero)
{
    HelpBox* help = Help("<h1>Help</h1><br>Read <link>more</link>", QRect(0, 0, 200, 300));
    const Measures m(help);
    const int line = m.Height(90) + 2;
    const int heading = m.Height(Palette().headingSize);
    ShowOwner();

    help->grab();
    ASSERT_EQ(help->LinkAreas().size(), 2u);
    // A square of 16 px, 1 px from the top and right edges: 200 - 1 - 16 = 183.
    EXPECT_EQ(help->LinkAreas()[0], (LinkArea{183, 1, 199, 17}));
    const int start = 14 + m.Width("Read ");
    EXPECT_EQ(help->LinkAreas()[1], (LinkArea{start, heading, start + m.Width("more"), heading + line}));

    struct Case
    {
        const char* name;
        bool collapsed;
        QPoint point;
        std::vector<int> notified;
        int clickedLink;
    };
    // The cases run in order on one panel. The collapsed ones move the button to the left edge, so
    // its old place must no longer react.
    const Case cases[] = {
        {"button", false, {190, 8}, {TemplateDialog::kHelpPanel}, 0},
        {"text link", false, {start + 2, heading + line / 2}, {TemplateDialog::kHelpPanel}, 1},
        {"plain text", false, {30, 100}, {}, -1},
        {"collapsed button", true, {8, 8}, {TemplateDialog::kHelpPanel}, 0},
        {"collapsed, old button place", true, {190, 8}, {}, -1},
    };
    for (const Case& c : cases) {
        help->SetCollapsed(c.collapsed);
        // Painting after the state change refreshes the areas that the click is tested against.
        help->grab();
        owner->clickedIds.clear();
        QTest::mouseClick(help, Qt::LeftButton, Qt::NoModifier, c.point);
        EXPECT_EQ(owner->clickedIds, c.notified) << c.name;
        EXPECT_EQ(help->ClickedLink(), c.clickedLink) << c.name;
    }
    help->SetCollapsed(true);
    help->grab();
    // Collapsed, the panel keeps just the button's area; the link in the text is gone.
    EXPECT_EQ(help->LinkAreas(), (std::vector<LinkArea>{{1, 1, 17, 17}}));
}

TEST_F(MarkupControls, HelpPanelDrawsItsIconsAndLeftBorder)
{
    HelpBox* help = Help("Text", QRect(0, 0, 200, 100));
    // Icon 0 (green) belongs to the collapsed state and icon 1 (blue) to the expanded one.
    help->icons = Strip(16, {Qt::green, Qt::blue});
    const QImage expanded = Render(help);
    EXPECT_EQ(expanded.pixelColor(0, 50).rgb(), Palette().lightRuleColour.rgb());
    // Offset 12 lies outside the 8 px mask quarter of a 16 px icon, and offset 2 inside it.
    EXPECT_EQ(expanded.pixelColor(182 + 12, 1 + 12).rgb(), QColor(Qt::blue).rgb());
    EXPECT_EQ(expanded.pixelColor(182 + 2, 1 + 2).rgb(), QColor(Qt::white).rgb()); // mask
    EXPECT_FALSE(HasColour(expanded, Qt::green));

    help->SetCollapsed(true);
    const QImage collapsed = Render(help);
    EXPECT_EQ(collapsed.pixelColor(1 + 12, 1 + 12).rgb(), QColor(Qt::green).rgb());
    EXPECT_FALSE(HasColour(collapsed, Qt::blue));
    // The left border belongs to the expanded panel only.
    EXPECT_FALSE(HasColour(collapsed, Palette().lightRuleColour));
}

// ---------------------------------------------------------------------------
// Text bar

TEST_F(MarkupControls, TextBarIconBackgroundAndClick)
{
    auto* bar = new TextBar(owner.get());
    SetControlId(bar, 77);
    bar->setGeometry(0, 0, 200, 24);
    bar->background = QColor(192, 220, 255);
    bar->textColour = Qt::black;
    bar->iconStrip = Strip(16, {Qt::red, Qt::green});
    bar->iconNumber = 1;
    SetWindowText(bar, "<b>Titel");

    const QImage image = Render(bar);
    // Icon 1 at the left inset, vertically centred; its masked corner shows the background.
    EXPECT_EQ(image.pixelColor(3 + 12, 4 + 12).rgb(), QColor(Qt::green).rgb());
    EXPECT_EQ(image.pixelColor(3 + 2, 4 + 2).rgb(), bar->background.rgb());
    EXPECT_FALSE(HasColour(image, Qt::red));
    // The text (drawn as written, tags included) starts right of the icon.
    EXPECT_FALSE(HasColour(image, Qt::black, QRect(0, 0, 22, 24)));
    // The text area starts at 22, which is 3 px of inset, 16 px of icon and 3 px of gap, and takes
    // the remaining 178 of 200 px.
    EXPECT_TRUE(HasColour(image, Qt::black, QRect(22, 0, 178, 24)));

    ShowOwner();
    // The bar answers a click away from its icon too, with its own control id.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    EXPECT_EQ(owner->clickedIds, std::vector<int>{77});
}

// ---------------------------------------------------------------------------
// A picture of the controls for looking at them.

TEST_F(MarkupControls, ScreenshotWhenAsked)
{
    // Unset and empty both skip the test, so a normal run writes no file.
    const char* folder = std::getenv("FLIMO_SCREENSHOTS");
    if (!folder || !*folder)
        GTEST_SKIP() << "FLIMO_SCREENSHOTS not set";
    owner->resize(620, 330);

    Text("<h1><b>Filme</b></h1><br>Die Sammlung enthält <b>1.234</b> Filme. <link>Cover wählen...</link> "
         "oder <link>einen neuen Film eintragen, der über mehrere Zeilen reicht</link>.<br>"
         "<red>Rot</red> <green>Grün</green> <blue>Blau</blue> <u>unterstrichen</u> <big>groß</big><line><br>"
         "<iblue>Blau <igreen>Grün <iyellow>Gelb <ired>Rot <iwhite>Weiß<grayline><br>"
         "<right>rechts",
         QRect(10, 10, 380, 170));
    MarkupLabel* transparent =
        Text("<b>Transparent</b> über dem Hintergrund, <link>Link</link>", QRect(10, 190, 380, 22));
    // Shows the window's colour behind the text instead of a fill of its own.
    transparent->background = kTransparent;
    MarkupLabel* disabled = Text("Gesperrt mit <link>Link</link>", QRect(10, 215, 180, 22));
    disabled->setEnabled(false);
    MarkupLabel* gradient = Text("<big>Verlauf</big>", QRect(200, 215, 190, 40));
    gradient->background = QColor(191, 214, 248);
    gradient->gradient = true;
    gradient->centred = true;
    MarkupLabel* button = Text("<link>Rechts ausgerichtet</link>", QRect(10, 260, 380, 22));
    SetControlStyle(button, Style::BS_OWNERDRAW | Style::BS_RIGHT);

    Help("<h1>Hilfe</h1><br>Geben Sie den <b>Titel</b> des Films ein.<br><br>"
         "Mit <link>diesem Link</link> wird die Hilfe eingeklappt.<line><br><red>Hinweis</red>",
         QRect(400, 10, 180, 250));
    // Only 20 px wide, enough for the button that a collapsed panel still shows.
    HelpBox* collapsed = Help("Hilfe", QRect(590, 10, 20, 250));
    collapsed->SetCollapsed(true);

    auto* bar = new TextBar(owner.get());
    bar->setGeometry(10, 290, 300, 24);
    bar->background = QColor(192, 220, 255);
    bar->textColour = Qt::black;
    bar->bold = true;
    bar->iconStrip = Strip(16, {QColor(36, 112, 174)});
    bar->iconNumber = 0;
    SetWindowText(bar, "Textleiste mit Symbol");

    const QString path = QDir(QString::fromLocal8Bit(folder)).filePath("markup_controls.png");
    // Grabbing the window draws its child controls as well, so it need not be shown. Saving does
    // not create folders: the target folder must exist, or the test fails here.
    ASSERT_TRUE(owner->grab().save(path));
}

} // namespace
