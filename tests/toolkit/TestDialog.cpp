/*
 * Tests template dialogs and message boxes: which control class is made for a template entry, how
 * the help panel folds and follows the focus, what is painted, and what a message box shows and
 * returns. Most tests build a TemplateDialog from a numbered template, find controls with Item and
 * drive them with SendMessage. A message box blocks its caller, so RunBox queues a callback that
 * inspects and closes the box from within. The help state, language, palette and message hooks
 * outlive a single test, so the order of setting and resetting them matters.
 */
#include "catalogue/Folders.h"
#include "platform/gui/StandardControls.h"
#include "platform/Messages.h"
#include "texts/Language.h"
#include "toolkit/ButtonBar.h"
#include "toolkit/CheckBox.h"
#include "toolkit/CollapsiblePanelList.h"
#include "toolkit/ColumnBar.h"
#include "toolkit/GroupFrame.h"
#include "toolkit/HelpBox.h"
#include "toolkit/HorizontalRule.h"
#include "toolkit/ImageComboBox.h"
#include "toolkit/ImageListBox.h"
#include "toolkit/Label.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/MarkupView.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/OptionPanel.h"
#include "toolkit/Palette.h"
#include "toolkit/PaletteList.h"
#include "toolkit/ParentBackground.h"
#include "toolkit/PushButton.h"
#include "toolkit/StripImageButton.h"
#include "toolkit/TabBar.h"
#include "toolkit/TemplateDialog.h"
#include "toolkit/TextBanner.h"
#include "toolkit/TextBar.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Writes a picture of the widget into $FLIMO_SCREENSHOTS when that is set.
void Screenshot(QWidget* w, const QString& name)
{
    const QByteArray folder = qgetenv("FLIMO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // Makes the whole path when needed, since saving a picture does not create folders.
    QDir().mkpath(QString::fromLocal8Bit(folder));
    w->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

// Settings go to a program folder of the test's own.
class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so no test works without
        // its folder.
        ASSERT_TRUE(folder.isValid());
        QDir(folder.path()).mkpath("daten");
        SetProgramFolder(folder.path().toStdString());
    }
    // Runs before the folder member is destroyed and its directory deleted, so the program folder
    // is switched away while the directory still exists.
    void TearDown() override { SetProgramFolder(""); }

    // Deletes the directory with its contents when the fixture is destroyed, after each test.
    QTemporaryDir folder;
};

// Also true for classes derived from T, and false for a null widget. Each instance has the same
// signature, so the case tables can hold it as a plain function pointer.
template <class T> bool Is(QWidget* w)
{
    return dynamic_cast<T*>(w) != nullptr;
}

TEST_F(DialogTest, ConverterChoosesControlByCaptionPrefix)
{
    TemplateDialog dialog(39990);
    ASSERT_TRUE(dialog.Create());
    struct Case
    {
        int id;
        bool (*is)(QWidget*);
        const char* text; // nullptr: not checked
    };
    // The text is what WindowText returns after the conversion. It may still hold markup, as with
    // 1001 and 1015.
    const Case cases[] = {
        {1001, Is<MarkupLabel>, "<h1><b>Filme verwalten"},
        {1002, Is<Label>, "Titel:"},
        {1003, Is<QLineEdit>, "Metropolis"},
        {1008, Is<MarkupLabel>, nullptr},
        {1009, Is<HorizontalRule>, ""},
        {1010, Is<TextBanner>, "Hinweistext"},
        {1011, Is<TextBanner>, "<big>Überschrift"},
        {1012, Is<TextBar>, "Blaue Leiste"},
        {1013, Is<TextBar>, "Kopfleiste"},
        {1014, Is<MarkupView>, nullptr},
        {1015, Is<HorizontalRule>, "<grayline>"},
        {1017, Is<QCheckBox>, "Ausgeliehen"},
        {1, Is<QPushButton>, "OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QWidget* w = dialog.Item(c.id);
        // Leaves the whole test and not just this case, because the checks below use the widget,
        // even for the failure message.
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(c.is(w)) << w->metaObject()->className();
        if (c.text) {
            EXPECT_EQ(WindowText(w), c.text);
        }
    }
    // Markers are not controls of their own; the panel marker gives the panel.
    EXPECT_EQ(dialog.Item(TemplateDialog::kPanelMarker), nullptr);
    EXPECT_FALSE(dialog.PanelRect().isEmpty());
    EXPECT_TRUE(dialog.HasHelpPanel());
    EXPECT_TRUE(dynamic_cast<TextBar*>(dialog.Item(1013))->bold);
}

TEST_F(DialogTest, PageIsAChildWindowOfItsHost)
{
    QWidget host;
    host.resize(900, 700);
    // Made without a parent; Create puts it under the host, which then owns and deletes it.
    auto* page = new TemplateDialog(39990);
    ASSERT_TRUE(page->Create(&host, true));
    EXPECT_FALSE(page->isWindow());
    EXPECT_EQ(page->parentWidget(), &host);
    EXPECT_NE(page->Item(1003), nullptr);
    // Commands of the page's controls reach the page.
    EXPECT_EQ(SendMessage(page, WM_COMMAND, MakeWParam(TemplateDialog::kHelpPanel, BN_CLICKED), 0), 1);
    // Undoes the toggle of the first click, so the help state shared by all dialogs is shown again
    // for later tests.
    SendMessage(page, WM_COMMAND, MakeWParam(TemplateDialog::kHelpPanel, BN_CLICKED), 0);
    EXPECT_TRUE(TemplateDialog::HelpShown());
}

TEST_F(DialogTest, ConverterMakesEveryToolkitControl)
{
    // As at start-up: list views become the toolkit's font-sized lists.
    Palette().ownerDrawnLists = true;
    TemplateDialog dialog(39992);
    ASSERT_TRUE(dialog.Create());
    // The list made in Create stays what it is once the flag is off. The flag is put back here
    // because a failed assertion in the loop below would leave the test early.
    Palette().ownerDrawnLists = false;
    struct Case
    {
        int id;
        bool (*is)(QWidget*);
    };
    const Case cases[] = {
        {1005, Is<TabBar>},        {1020, Is<ButtonBar>},       {1021, Is<ColumnBar>},
        {1022, Is<PaletteList>},     {1023, Is<GroupFrame>}, {1024, Is<CheckBox>},
        {1025, Is<CheckBox>},      {1026, Is<ImageComboBox>},     {1027, Is<ImageListBox>},
        {1028, Is<CollapsiblePanelList>},     {1029, Is<OptionPanel>},      {1030, Is<StripImageButton>},
        {32775, Is<StripImageButton>}, {1031, Is<PushButton>},
    };
    for (const Case& c : cases) {
        QWidget* w = dialog.Item(c.id);
        ASSERT_NE(w, nullptr) << c.id;
        EXPECT_TRUE(c.is(w)) << c.id << " " << w->metaObject()->className();
    }
    // The dialog remembers which of its controls is the list view and gives its template id.
    EXPECT_EQ(dialog.ListViewId(), 1022);
    EXPECT_EQ(WindowText(dialog.Item(1005)), "Alle Filme|Medium|Besitzer|FSK|Bewertung|Verliehen|Suchen");
    // From here on nothing is checked; the columns, rows and entries only fill the controls for
    // the screenshot.
    auto* list = dynamic_cast<PaletteList*>(dialog.Item(1022));
    list->InsertColumn(0, "Titel", kColumnLeft, 150);
    list->InsertColumn(1, "Jahr", kColumnRight, 60);
    list->AddItem("Metropolis", 1);
    auto* combo = dynamic_cast<ImageComboBox*>(dialog.Item(1026));
    combo->AddItem("<b>Alle Filme", -1, 0);
    combo->AddItem("<tab>DVD", 39, 36);
    combo->SetCurSel(0);
    Screenshot(&dialog, "dialog-controls");
}

TEST_F(DialogTest, LabelsOutsideThePanelAreTransparent)
{
    TemplateDialog dialog(39990);
    ASSERT_TRUE(dialog.Create());
    auto* inside = dynamic_cast<Label*>(dialog.Item(1002));
    auto* outside = dynamic_cast<Label*>(dialog.Item(1016));
    // Both casts must have succeeded, as the checks below read the labels' fields directly.
    ASSERT_TRUE(inside && outside);
    // A label on the panel is filled with the panel's colour. One on the frame paints no
    // background of its own and takes the text colour meant for the frame.
    EXPECT_EQ(inside->background, dialog.panelBackground);
    EXPECT_EQ(outside->background, kTransparent);
    EXPECT_EQ(outside->textColour, dialog.frameText);
}

TEST_F(DialogTest, HelpPanelCollapsesAndExpands)
{
    // The state belongs to the class and not to one dialog, so it is set before Create; the widths
    // taken below are those of an open panel.
    TemplateDialog::SetHelpShown(true);
    TemplateDialog dialog(39990);
    ASSERT_TRUE(dialog.Create());
    const int fullWidth = dialog.width();
    const int panelWidth = dialog.HelpPanel()->width();
    Screenshot(&dialog, "dialog-help-open");
    SendMessage(&dialog, WM_COMMAND, MakeWParam(TemplateDialog::kHelpPanel, BN_CLICKED), 0);
    EXPECT_FALSE(TemplateDialog::HelpShown());
    EXPECT_EQ(dialog.HelpPanel()->width(), 20);
    // The dialog loses exactly what the panel loses: a panel of 220 px that shrinks to 20 makes
    // the dialog 200 px narrower.
    EXPECT_EQ(dialog.width(), fullWidth - (panelWidth - 20));
    Screenshot(&dialog, "dialog-help-closed");
    SendMessage(&dialog, WM_COMMAND, MakeWParam(TemplateDialog::kHelpPanel, BN_CLICKED), 0);
    // Opening again must restore the exact width, so that repeated toggling does not let the
    // dialog creep.
    EXPECT_EQ(dialog.width(), fullWidth);
    TemplateDialog::SetHelpShown(true);
}

TEST_F(DialogTest, HelpPanelTogglesReachTheKeeper)
{
    TemplateDialog::SetHelpShown(true);
    std::vector<bool> kept;
    // The keeper is stored in the class but refers to a local vector, so it has to be removed
    // before this test returns.
    TemplateDialog::SetHelpShownKeeper([&kept](bool shown) { kept.push_back(shown); });
    TemplateDialog dialog(39990);
    ASSERT_TRUE(dialog.Create());
    SendMessage(&dialog, WM_COMMAND, MakeWParam(TemplateDialog::kHelpPanel, BN_CLICKED), 0);
    SendMessage(&dialog, WM_COMMAND, MakeWParam(TemplateDialog::kHelpPanel, BN_CLICKED), 0);
    // One entry per click, with the state after it: hidden, then shown. The call that set the
    // starting state came before the keeper and is not among them.
    EXPECT_EQ(kept, (std::vector<bool>{false, true}));
    TemplateDialog::SetHelpShownKeeper(nullptr);
    TemplateDialog::SetHelpShown(true);
}

// A dialog whose fields explain themselves with a text made from their id.
class HelpDialog : public TemplateDialog
{
public:
    HelpDialog() : TemplateDialog(39993) {}

protected:
    // The text depends on the id alone, so the panel's text tells which field was asked for last.
    std::string HelpTextFor(int id) override { return "Hilfe zu " + std::to_string(id); }
};

TEST_F(DialogTest, HelpPanelFollowsEveryKindOfEntryField)
{
    TemplateDialog::SetHelpShown(true);
    HelpDialog dialog;
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(dialog.HasHelpPanel());
    // Makes sure that the first case below really is about a field of several lines and not a
    // second line edit.
    ASSERT_TRUE(qobject_cast<QPlainTextEdit*>(dialog.Item(1041)));
    struct Case
    {
        int id;
        const char* help;
    };
    // The order counts: the last case expects the text left behind by 1042, because focus on 2040
    // must not replace it.
    const Case cases[] = {
        {1041, "Hilfe zu 1041"}, // several lines
        {1040, "Hilfe zu 1040"}, // one line
        {1042, "Hilfe zu 1042"}, // combo box
        {2040, "Hilfe zu 1042"}, // outside 1000 to 1999: the text stays
    };
    for (const Case& c : cases) {
        // The event is sent straight to the control, so the dialog need not be shown or active for
        // the panel to follow.
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(dialog.Item(c.id), &focus);
        EXPECT_EQ(WindowText(dialog.HelpPanel()), c.help) << c.id;
    }
}

TEST_F(DialogTest, PanelIsDrawnInsideItsMarker)
{
    TemplateDialog dialog(39993);
    ASSERT_TRUE(dialog.Create());
    const QRect panel = dialog.PanelRect();
    ASSERT_FALSE(panel.isEmpty());
    QImage image(dialog.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    // Without the flag for drawing children only the dialog's own painting lands in the image, so
    // no control can cover the pixels sampled below. The black fill shows through wherever the
    // dialog paints nothing.
    dialog.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const int y = panel.center().y();
    // Right of the fields: 4 px inside the marker is still frame, 10 px inside is panel.
    EXPECT_NE(image.pixelColor(panel.right() - 4, y), dialog.panelBackground);
    // The border lies 8 px inside the marker. With right() at 500, pixel 496 is frame, 492 is
    // border and 490 is panel.
    EXPECT_EQ(image.pixelColor(panel.right() - 8, y), dialog.panelBorder);
    EXPECT_EQ(image.pixelColor(panel.right() - 10, y), dialog.panelBackground);
    // The bottom edge keeps a gap as well: 4 px inside the marker is not yet panel.
    EXPECT_NE(image.pixelColor(panel.center().x(), panel.bottom() - 4), dialog.panelBackground);
}

TEST_F(DialogTest, GroupBoxHasFivePixelCorners)
{
    QWidget host;
    auto* box = new GroupFrame(&host);
    // With red on white the green channel tells how much line colour a pixel got: 0 for full red,
    // 255 for untouched white. The bound of 224 in the corner check thus lets through about an
    // eighth of red at most.
    box->Setup(std::nullopt, QColor(255, 0, 0), QColor(255, 255, 255));
    box->resize(120, 80);
    SetWindowText(box, "<fill>");
    QImage image(box->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    box->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // Searches downwards in column 60, the middle of the 120 px wide box and far from its corners,
    // for the first row that is not white. The frame need not begin at row 0, so all later samples
    // are counted from this row.
    int top = 0;
    while (top < image.height() && image.pixelColor(60, top) == QColor(Qt::white))
        ++top;
    // If no edge is found, top equals the image height and the samples below would lie outside the
    // image.
    ASSERT_LT(top, image.height());
    // The straight edges are there; the corner pixels a small radius would touch are not.
    EXPECT_NE(image.pixelColor(0, top + 10), QColor(Qt::white));
    EXPECT_NE(image.pixelColor(10, top), QColor(Qt::white));
    // (An edge pixel may take a faint tint from smoothing.)
    for (QPoint p : {QPoint(0, top + 2), QPoint(1, top + 1), QPoint(2, top), QPoint(119, top + 2)})
        EXPECT_GE(image.pixelColor(p).green(), 224) << p.x() << "," << p.y() - top;
}

TEST_F(DialogTest, TranslatedCaptionsWidenTheirControls)
{
    ASSERT_TRUE(TheLanguageTable().LoadFile(FLIMO_SOURCE_DIR "/resources/lang_flm3.ini", ""));
    // Set before the dialog is built, which then comes up with French captions, while its title
    // stays "Toolkit".
    SetCurrentLanguage(kFrench);
    TemplateDialog dialog(39990);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(WindowText(dialog.Item(2)), "Annuler");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Toolkit");
    Screenshot(&dialog, "dialog-french");
    // Language and table are shared by the process, and the message box tests below look for
    // German buttons such as "Abbrechen".
    SetCurrentLanguage(kGerman);
    TheLanguageTable().Clear();
}

TEST_F(DialogTest, MessageBoxText)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Only a strong headline at the very start with a break right behind it becomes a heading, and
    // it gains a second break. Without that break, or further down in the text, it is left alone.
    const Case cases[] = {
        {"<strong>Titel</strong><br>Text", "<h1>Titel</h1><br><br>Text"},
        {"<strong>Ohne Umbruch</strong>", "<strong>Ohne Umbruch</strong>"},
        {"Erste<br><strong>zweite</strong>", "Erste<br><strong>zweite</strong>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageBoxDialog::NormaliseText(c.in), c.out);
    // The icon part of the style picks the image: 0x40, 0x20, 0x10 and 0x30 give 0, 1, 2 and 3.
    // The button part is ignored, as 0x21 shows. Each line starts with a tab and ends with a
    // break, even the last.
    EXPECT_EQ(MessageBoxDialog::ViewText("a<br>b", 0x40), "<img0><tab45>a<br><tab45>b<br>");
    EXPECT_EQ(MessageBoxDialog::ViewText("x", 0x21), "<img1><tab45>x<br>");
    EXPECT_EQ(MessageBoxDialog::ViewText("x", 0x10), "<img2><tab45>x<br>");
    EXPECT_EQ(MessageBoxDialog::ViewText("x", 0x30), "<img3><tab45>x<br>");
    // Text that fits gives 0. The others are not plain differences: 160 - 60 gives 100, but 310 -
    // 60 = 250 gives 300.
    EXPECT_EQ(MessageBoxDialog::Growth(30, 60), 0);
    EXPECT_EQ(MessageBoxDialog::Growth(160, 60), 100);
    EXPECT_EQ(MessageBoxDialog::Growth(310, 60), 300);
}

// Opens a message box, lets check look at it, then clicks the button with that text
// (or presses Enter when none is given) and returns the result.
int RunBox(const std::string& text, unsigned style, const std::function<void(MessageBoxDialog&)>& check,
           const QString& click, const QString& screenshot = {})
{
    int result = -1;
    // Queued before the box opens, because UniMessageBox does not return until the box is closed;
    // the callback runs in the event loop of the box. It may refer to the parameters and locals,
    // as RunBox is still on the stack at that time.
    QTimer::singleShot(0, [&] {
        MessageBoxDialog* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = dynamic_cast<MessageBoxDialog*>(w); b && b->isVisible())
                box = b;
        if (!box)
            return;
        // Called before the first paint, so a check that needs the result of rendering has to call
        // Render itself.
        check(*box);
        // The view renders on its first paint and shows its scroll bar after that.
        box->grab();
        QApplication::processEvents();
        if (!screenshot.isEmpty())
            Screenshot(box, screenshot);
        if (click.isEmpty()) {
            // Enter goes to the widget with the focus, so this tests which button is the default;
            // the box itself gets the key only if nothing has the focus.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
            return;
        }
        // The text must match exactly, in the current language. Buttons the style does not show
        // are passed over.
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == click)
                QTest::mouseClick(b, Qt::LeftButton);
    });
    result = UniMessageBox(text, style);
    return result;
}

// Texts from left to right: findChildren follows the object tree and not the screen, so the
// buttons are sorted by their x position first.
std::vector<std::string> VisibleButtons(MessageBoxDialog& box)
{
    std::vector<std::pair<int, std::string>> buttons;
    for (QPushButton* b : box.findChildren<QPushButton*>())
        if (b->isVisible())
            buttons.emplace_back(b->x(), b->text().toStdString());
    std::sort(buttons.begin(), buttons.end());
    std::vector<std::string> texts;
    for (const auto& [x, t] : buttons)
        texts.push_back(t);
    return texts;
}

TEST_F(DialogTest, MessageBoxButtonsResultsAndDefault)
{
    struct Case
    {
        unsigned style;
        std::vector<std::string> buttons;
        const char* click; // empty: Enter on the default button
        int result;
    };
    // The lowest hex digit picks the buttons, the next the icon and the third the default button.
    // 0x223 means yes, no and cancel, a question mark, and the third button as default, so Enter
    // gives IDCANCEL.
    const Case cases[] = {
        {0x40, {"OK"}, "", IDOK},
        {0x30, {"OK"}, "OK", IDOK},
        {0x31, {"OK", "Abbrechen"}, "Abbrechen", IDCANCEL},
        {0x121, {"OK", "Abbrechen"}, "", IDCANCEL},
        {0x131, {"OK", "Abbrechen"}, "", IDCANCEL},
        {0x21, {"OK", "Abbrechen"}, "", IDOK},
        {0x24, {"Ja", "Nein"}, "", IDYES},
        {0x34, {"Ja", "Nein"}, "Nein", IDNO},
        {0x23, {"Ja", "Nein", "Abbrechen"}, "Abbrechen", IDCANCEL},
        {0x223, {"Ja", "Nein", "Abbrechen"}, "", IDCANCEL},
        {3, {"Ja", "Nein", "Abbrechen"}, "Ja", IDYES},
        {4, {"Ja", "Nein"}, "Nein", IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // Filled by the callback while the box is open; once RunBox returns, the box is closed and
        // there is nothing left to measure.
        std::vector<std::string> shown;
        int lastRight = 0, boxWidth = 0;
        const int result = RunBox(
            "<strong>Frage</strong><br>Wollen Sie das wirklich?", c.style,
            [&](MessageBoxDialog& box) {
                shown = VisibleButtons(box);
                boxWidth = box.width();
                // right() is the last pixel inside a rectangle, so 1 is added for the edge. A
                // button at x 200 with a width of 80 has right() 279 and its edge at 280, which in
                // a box 290 px wide leaves the margin of 10.
                for (QPushButton* b : box.findChildren<QPushButton*>())
                    if (b->isVisible())
                        lastRight = std::max(lastRight, b->geometry().right() + 1);
            },
            QString::fromUtf8(c.click), QString("messagebox-%1").arg(c.style, 0, 16));
        EXPECT_EQ(shown, c.buttons);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(lastRight, boxWidth - 10);
    }
}

TEST_F(DialogTest, MessageWithALongPathCanBeReadWhole)
{
    // Has no blanks, so it cannot be wrapped between words.
    const std::string path =
        "/home/nutzer/Filmsammlung/daten/sicherungen/2026/dezember/automatisch/flimo3-sicherung-vom-15.bk3";
    std::vector<std::string> drawn;
    int viewRight = 0;
    std::vector<QRect> words;
    RunBox(
        "Die Datei<br>" + path + "<br>konnte nicht gelesen werden.", MB_ICONQUESTION,
        [&](MessageBoxDialog& box) {
            auto* view = dynamic_cast<MarkupView*>(box.Item(MessageBoxDialog::kView));
            // Inside a lambda the assertion leaves only the lambda. RunBox still closes the box,
            // and the search for the path then fails on the empty list.
            ASSERT_NE(view, nullptr);
            view->Render();
            viewRight = view->viewport()->width() - view->Insets().right();
            words = view->WordRects();
            for (const HtmlViewTextObject& o : view->TextObjects())
                drawn.push_back(o.text);
        },
        "", "messagebox-long-path");
    // A path broken over several lines is drawn as several pieces. Joined without separators they
    // must contain it unchanged, so no character may be lost or added at a break.
    std::string joined;
    for (const std::string& t : drawn)
        joined += t;
    EXPECT_NE(joined.find(path), std::string::npos);
    // Left plus width is the first pixel after the word, so a word may end exactly at the inset
    // but not beyond it.
    for (const QRect& r : words)
        EXPECT_LE(r.left() + r.width(), viewRight);
}

TEST_F(DialogTest, LongMessageGrowsTheBox)
{
    std::string text = "<strong>Eine lange Nachricht</strong>";
    for (int i = 0; i < 40; ++i)
        text += "<br>Zeile " + std::to_string(i) + " einer langen Nachricht, die nicht in das Fenster passt.";
    int height = 0, shortHeight = 0;
    // The short message gives the height of a box that has not grown, so the check does not depend
    // on the height in the template.
    RunBox("Kurz.", 0x40, [&](MessageBoxDialog& box) { shortHeight = box.height(); }, "OK", "messagebox-short");
    RunBox(text, 0x30, [&](MessageBoxDialog& box) { height = box.height(); }, "OK", "messagebox-long");
    // Forty extra lines add 300 px, the largest growth that occurs in these tests.
    EXPECT_EQ(height, shortHeight + 300);
}

TEST_F(DialogTest, FileErrorsReachTheMessageBox)
{
    std::string seen;
    unsigned seenStyle = 0;
    InstallMessageBox();
    // Answers in place of the user with IDOK; nothing in this test would close a real box.
    SetMessageBoxHook([&](const std::string& text, unsigned style) -> std::optional<int> {
        seen = text;
        seenStyle = style;
        return IDOK;
    });
    ShowMessage("<h1>Dateifehler</h1>", MB_ICONEXCLAMATION);
    // The hook refers to the locals above, so it has to go before they do. The sink is cleared as
    // well, so that later messages do not take the route installed here.
    SetMessageBoxHook(nullptr);
    SetMessageSink(nullptr);
    EXPECT_EQ(seen, "<h1>Dateifehler</h1>");
    EXPECT_EQ(seenStyle, MB_ICONEXCLAMATION);
}

// Zero characters pasted into an edit field do not reach the text read from it.
TEST_F(DialogTest, EditFieldTextsLoseZeroCharacters)
{
    // Put together piece by piece, because a string literal with a zero in it would be cut off
    // there when it is turned into a QString.
    const QString typed = QString("A") + QChar(0) + QString("B\u00e4") + QChar(0);
    QLineEdit line;
    line.setText(typed);
    QPlainTextEdit lines;
    lines.setPlainText(typed);
    // The casts give both entries one type, which the braced list needs for the loop.
    for (QWidget* w : {static_cast<QWidget*>(&line), static_cast<QWidget*>(&lines)})
        EXPECT_EQ(WindowText(w), "AB\u00e4");
}

} // namespace
