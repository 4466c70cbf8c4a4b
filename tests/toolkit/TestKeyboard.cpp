#include "catalogue/Folders.h"
#include "platform/gui/StandardControls.h"
#include "toolkit/ControlKeys.h"
#include "toolkit/HelpBox.h"
#include "toolkit/Markup.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/TemplateDialog.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QDir(folder.path()).mkpath("daten");
        SetProgramFolder(folder.path().toStdString());
    }
    QTemporaryDir folder;
};

// The links a control holds for the keyboard; 1 for any other control.
int Stops(QWidget* w)
{
    if (auto* label = dynamic_cast<MarkupLabel*>(w))
        return label->LinkCount();
    if (auto* help = dynamic_cast<HelpBox*>(w))
        return help->LinkCount();
    return 1;
}

int FocusedLink(QWidget* w)
{
    if (auto* label = dynamic_cast<MarkupLabel*>(w))
        return label->FocusedLink();
    if (auto* help = dynamic_cast<HelpBox*>(w))
        return help->FocusedLink();
    return 0;
}

// A control's place in the walk: its id (or class) and the link the keyboard is on.
std::string Stop(QWidget* w, int link)
{
    const int id = ControlId(w);
    return (id ? std::to_string(id) : std::string(w->metaObject()->className())) + ":" + std::to_string(link);
}

// The widget that holds the focus for the control (a combo box's entry field is the combo).
QWidget* ControlOf(QWidget* focus, QWidget* dialog)
{
    while (focus && focus->parentWidget() != dialog)
        focus = focus->parentWidget();
    return focus;
}

} // namespace

// Every template, walked with Tab from its first control: each enabled, visible control (each
// link of a markup text or help panel) is reached once, in reading order, and the walk comes
// back to the start.
TEST_F(KeyboardTest, TabWalksEveryTemplateInReadingOrder)
{
    const QDir templates(QStringLiteral(FLIMO_SOURCE_DIR "/resources/dialogs"));
    const QStringList files = templates.entryList({"*.dlg"}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        const int id = file.section('.', 0, 0).toInt();
        SCOPED_TRACE("template " + std::to_string(id));
        TemplateDialog dialog(id);
        ASSERT_TRUE(dialog.Create());
        dialog.show();
        QApplication::setActiveWindow(&dialog);

        std::vector<std::string> expected;
        QWidget* first = nullptr;
        for (QWidget* w : ReadingOrder(&dialog)) {
            if (!w->isVisibleTo(&dialog) || !w->isEnabled())
                continue;
            if (!first)
                first = w;
            for (int link = 0; link < Stops(w); ++link)
                expected.push_back(Stop(w, link));
        }
        if (!first)
            continue;
        first->setFocus(Qt::TabFocusReason);
        std::vector<std::string> walked;
        for (size_t step = 0; step <= expected.size() + 2; ++step) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QWidget* control = ControlOf(focus, &dialog);
            ASSERT_NE(control, nullptr) << focus->metaObject()->className();
            const std::string here = Stop(control, FocusedLink(control));
            if (step > 0 && here == walked.front())
                break;
            walked.push_back(here);
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        EXPECT_EQ(walked, expected);
    }
}

// Return and Space follow the focused link of a markup text; Tab steps from link to link and
// Shift+Tab back, and the control takes the focus only while its text has links.
TEST_F(KeyboardTest, LinksOfAMarkupTextFollowTheKeyboard)
{
    QWidget window;
    auto* before = new MarkupLabel(&window);
    SetWindowText(before, "<link>Erster</link>");
    auto* label = new MarkupLabel(&window);
    SetControlId(label, 1012);
    SetWindowText(label, "Text <link>Daten jetzt sichern</link> und <link>Daten wiederherstellen</link>");
    before->setGeometry(0, 0, 300, 20);
    label->setGeometry(0, 30, 300, 40);
    auto* after = new QLineEdit(&window);
    after->setGeometry(0, 80, 100, 20);
    auto* plain = new MarkupLabel(&window);
    SetWindowText(plain, "<b>Nur Text</b>");
    EXPECT_EQ(plain->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(label->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(label->LinkCount(), 2);

    // Clicks reach the parent's command handler; here the followed link is recorded.
    struct Recorder : public QObject
    {
        MarkupLabel* label;
        std::vector<int> followed;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == WindowMessageEvent::EventType()) {
                auto* m = static_cast<WindowMessageEvent*>(e);
                if (m->message == WM_COMMAND && LoWord(m->wParam) == 1012)
                    followed.push_back(label->ClickedLink());
            }
            return false;
        }
    } recorder;
    recorder.label = label;
    window.installEventFilter(&recorder);
    window.show();
    QApplication::setActiveWindow(&window);
    before->setFocus(Qt::TabFocusReason);

    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(label->hasFocus());
    EXPECT_EQ(label->FocusedLink(), 0);
    QTest::keyClick(label, Qt::Key_Return);
    EXPECT_TRUE(label->hasFocus());
    QTest::keyClick(label, Qt::Key_Tab);
    EXPECT_EQ(label->FocusedLink(), 1);
    QTest::keyClick(label, Qt::Key_Space);
    QTest::keyClick(label, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(label->FocusedLink(), 0);
    QTest::keyClick(label, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
    // Back by Shift+Tab from the next control the focus lands on the last link.
    after->setFocus(Qt::TabFocusReason);
    QTest::keyClick(after, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(label->hasFocus());
    EXPECT_EQ(label->FocusedLink(), 1);
    EXPECT_EQ(recorder.followed, (std::vector<int>{0, 1}));
}

TEST(PlainMarkup, TextAndLinksWithoutTags)
{
    const struct
    {
        std::string markup;
        std::string text;
        std::vector<std::string> links;
    } cases[] = {
        {"<h1><b>Ansicht anpassen", "Ansicht anpassen", {}},
        {"<link>Cover wählen...</link>", "Cover wählen...", {"Cover wählen..."}},
        {"Vorher<br><link>Eins</link> und <link>Zwei  drei</link><line>Ende", "Vorher Eins und Zwei drei Ende",
         {"Eins", "Zwei drei"}},
        {"<blue>Blau</blue> <red>rot</red><grayline>", "Blau rot", {}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        const PlainMarkup plain = PlainMarkupText(c.markup);
        EXPECT_EQ(plain.text, c.text) << c.markup;
        EXPECT_EQ(plain.links, c.links) << c.markup;
        EXPECT_EQ(plain.text.find("<b>"), std::string::npos);
    }
}

TEST(ControlKeys, TableReadsKeysWithTheirModifiers)
{
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        ControlKey action;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, ControlKey::Follow},
        {Qt::Key_Enter, Qt::KeypadModifier, ControlKey::Follow},
        {Qt::Key_Space, Qt::NoModifier, ControlKey::Follow},
        {Qt::Key_Tab, Qt::ControlModifier, ControlKey::NextTab},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, ControlKey::PreviousTab},
        {Qt::Key_Tab, Qt::NoModifier, ControlKey::None},
        {Qt::Key_Right, Qt::NoModifier, ControlKey::Next},
        {Qt::Key_Right, Qt::ControlModifier, ControlKey::None},
        {Qt::Key_PageDown, Qt::NoModifier, ControlKey::PageDown},
    };
    for (const auto& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(ControlKeyOf(&event), c.action) << c.key;
    }
}
