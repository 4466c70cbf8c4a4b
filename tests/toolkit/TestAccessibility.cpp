/*
 * Checks what a screen reader gets from the toolkit's controls through Qt's accessibility
 * interfaces: roles, names, states, children and actions. The tests share a fixture that installs
 * the accessible classes, records announcements in g_announced and supplies an owner window that
 * collects command ids. A typical test creates controls under the owner, shows them, asks
 * QAccessible for their interfaces and acts on those. Actions are queued, so posted events have to
 * be sent before their effect can be seen.
 */
#include "platform/gui/StandardControls.h"
#include "toolkit/Accessibility.h"
#include "toolkit/ButtonBar.h"
#include "toolkit/CardView.h"
#include "toolkit/ControlParts.h"
#include "toolkit/HelpBox.h"
#include "toolkit/Label.h"
#include "toolkit/LabelledImage.h"
#include "toolkit/MarkupLabel.h"
#include "toolkit/MarkupList.h"
#include "toolkit/MarkupView.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/TabBar.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace {

// Records the events the controls announce and the commands they send.
class A11yOwner : public MessageWindow<QWidget>
{
public:
    // Ids from the low word of each command, in order of arrival; the notification code is
    // dropped, so tests compare who sent something and in which order, not why.
    std::vector<int> commands;
    bool OnMessage(unsigned message, WPARAM wParam, LPARAM, LRESULT&) override
    {
        if (message != WM_COMMAND)
            return false;
        commands.push_back(static_cast<int>(LoWord(wParam)));
        return true;
    }
};

// One event reduced to the values the tests compare. The object is not owned and serves only as an
// address, so an entry may outlast the widget it names.
struct Announced
{
    QAccessible::Event type;
    QObject* object;
    // Index of the child concerned, or -1 when the event is about the object itself, as with the
    // message box alert.
    int child;
    // Compares member by member; std::find in Announces depends on it.
    friend bool operator==(const Announced&, const Announced&) = default;
};
std::vector<Announced> g_announced;


class Accessibility : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallAccessibleControls();
        // The list is a global and keeps its entries between tests, so it is emptied here;
        // otherwise an event of an earlier test could satisfy Announces.
        g_announced.clear();
        SetAnnouncementListener([](QAccessibleEvent& event) {
            g_announced.push_back({event.type(), event.object(), event.child()});
        });
    }
    void TearDown() override
    {
        // The owner and its controls are destroyed after TearDown; without the listener, events
        // raised on the way are no longer recorded.
        SetAnnouncementListener(nullptr);
    }
    // To be called after the controls are created: Qt shows existing children together with their
    // parent, but not those added to a parent that is already visible. The activation is what lets
    // the keyboard test give a control the focus.
    void Show()
    {
        owner.resize(600, 400);
        owner.show();
        QApplication::setActiveWindow(&owner);
    }
    // Finds an equal event recorded at any time since SetUp. It says nothing about how often the
    // event came or in which order.
    bool Announces(QAccessible::Event type, QObject* object, int child) const
    {
        return std::find(g_announced.begin(), g_announced.end(), Announced{type, object, child}) != g_announced.end();
    }

    // Controls made with new and this parent belong to it and are deleted with it when the test
    // ends.
    A11yOwner owner;
};

// Names in child order, so that comparing the list checks number and sequence of the children as
// well as their texts.
QStringList ChildNames(QAccessibleInterface* iface)
{
    QStringList names;
    for (int i = 0; i < iface->childCount(); ++i)
        names << iface->child(i)->text(QAccessible::Name);
    return names;
}

} // namespace

// A markup text is read by its words without tags; its links are children and actions that
// follow them, and a text that is one link is a link to press.
TEST_F(Accessibility, MarkupTextsAreTextWithTheirLinksAsActions)
{
    auto* label = new MarkupLabel(&owner);
    SetControlId(label, 1012);
    label->setGeometry(10, 10, 400, 40);
    // Children are counted by links, not by pieces of text: the first link is child 0 and the
    // second is child 1, while the words around them are found only in the name of the label.
    SetWindowText(label, "<b>Sicherung:</b> <link>Daten jetzt sichern</link> oder <link>Daten wiederherstellen</link>");
    auto* button = new MarkupLabel(&owner);
    SetControlId(button, 1081);
    button->setGeometry(10, 60, 300, 20);
    SetWindowText(button, "<link>Film manuell eintragen...</link>");
    Show();
    QTest::qWait(1);

    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->role(), QAccessible::StaticText);
    EXPECT_EQ(text->text(QAccessible::Name), "Sicherung: Daten jetzt sichern oder Daten wiederherstellen");
    EXPECT_EQ(ChildNames(text), (QStringList{"Daten jetzt sichern", "Daten wiederherstellen"}));
    EXPECT_EQ(text->child(1)->role(), QAccessible::Link);
    QAccessibleActionInterface* actions = text->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), (QStringList{"Daten jetzt sichern", "Daten wiederherstellen"}));
    // Actions run from the event loop, after the reader has its answer.
    actions->doAction("Daten wiederherstellen");
    EXPECT_TRUE(owner.commands.empty());
    QCoreApplication::sendPostedEvents();
    // The named action was the second link's, hence index 1. Pressing child 0 below goes the other
    // way round, through the link's own interface, and must move the index back to 0.
    EXPECT_EQ(label->ClickedLink(), 1);
    text->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(label->ClickedLink(), 0);

    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(button);
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->text(QAccessible::Name), "Film manuell eintragen...");
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::sendPostedEvents();
    // Both links of the label send the label's id 1012, so a command alone does not tell which
    // link was meant; ClickedLink does. The text that is one link adds its own 1081.
    EXPECT_EQ(owner.commands, (std::vector<int>{1012, 1012, 1081}));

    // The keyboard's move from link to link is announced as a focus on the link.
    label->setFocus(Qt::TabFocusReason);
    // A single Tab after the focus has arrived ends on the second link, child 1, and the focus
    // stays inside the label.
    QTest::keyClick(label, Qt::Key_Tab);
    EXPECT_TRUE(Announces(QAccessible::Focus, label, 1));
    EXPECT_EQ(text->focusChild(), text->child(1));
    EXPECT_TRUE(text->child(1)->state().focused);
}

// Tabs are page tabs with their selection; button bars are tool bars of buttons.
TEST_F(Accessibility, TabsAndButtonBars)
{
    auto* tabs = new TabBar(&owner);
    SetControlId(tabs, 1005);
    tabs->setGeometry(10, 10, 500, 30);
    SetWindowText(tabs, "Alle Filme|Medium|Verliehen");
    auto* bar = new ButtonBar(&owner);
    SetControlId(bar, 1058);
    bar->setGeometry(10, 50, 500, 24);
    SetWindowText(bar, "<b>Neu|Bearbeiten|Löschen");
    // Gives the first button a command of its own, so that its press reports 32775 and not the
    // bar's id 1058.
    bar->SetCommand(0, 32775);
    bar->EnableButton(2, false);
    Show();

    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(tabs);
    EXPECT_EQ(strip->role(), QAccessible::PageTabList);
    EXPECT_EQ(ChildNames(strip), (QStringList{"Alle Filme", "Medium", "Verliehen"}));
    EXPECT_EQ(strip->child(2)->role(), QAccessible::PageTab);
    // The first tab is selected from the start, without a call; the press on child 2 is therefore
    // a real change and has something to announce.
    EXPECT_TRUE(strip->child(0)->state().selected);
    strip->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(tabs->GetCurSel(), 2);
    EXPECT_TRUE(strip->child(2)->state().selected);
    EXPECT_TRUE(Announces(QAccessible::Selection, tabs, 2));
    // rect() is given in screen coordinates, so only the size is compared with the tab's
    // rectangle.
    EXPECT_EQ(strip->child(2)->rect().size(), tabs->TabRect(2).size());

    QAccessibleInterface* buttons = QAccessible::queryAccessibleInterface(bar);
    EXPECT_EQ(buttons->role(), QAccessible::ToolBar);
    EXPECT_EQ(ChildNames(buttons), (QStringList{"Neu", "Bearbeiten", "Löschen"}));
    EXPECT_EQ(buttons->child(0)->role(), QAccessible::Button);
    EXPECT_TRUE(buttons->child(2)->state().disabled);
    buttons->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::sendPostedEvents(); // the press, which posts the command
    QCoreApplication::sendPostedEvents();
    // 1005 comes from the tab change further up, 32775 from the button.
    EXPECT_EQ(owner.commands, (std::vector<int>{1005, 32775}));
}

// The help panel's button and links, pictures with a name, message boxes as alerts.
TEST_F(Accessibility, HelpPanelPicturesAndMessageBoxes)
{
    auto* help = new HelpBox(&owner);
    SetControlId(help, 49321);
    help->setGeometry(300, 10, 200, 200);
    SetWindowText(help, "<h1>Hilfe</h1><br>Mehr im <link>Handbuch</link>");
    auto* badge = new LabelledImage(&owner);
    badge->setGeometry(10, 10, 100, 40);
    SetWindowText(badge, "<r>FSK 12");
    Show();
    QTest::qWait(1);
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(help);
    EXPECT_EQ(panel->text(QAccessible::Name), "Hilfe Mehr im Handbuch");
    // The hide button comes before the links, so the first link is child 1 here and not child 0 as
    // in a markup label.
    EXPECT_EQ(ChildNames(panel), (QStringList{"Hilfe ausblenden", "Handbuch"}));
    EXPECT_EQ(panel->child(0)->role(), QAccessible::Button);

    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(badge);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    EXPECT_EQ(picture->text(QAccessible::Name), "FSK 12");
    badge->setFocusPolicy(Qt::StrongFocus);
    // The role is worked out when asked for: the same interface that answered Graphic answers
    // Button as soon as the picture can take the focus.
    EXPECT_EQ(picture->role(), QAccessible::Button);

    MessageBoxDialog box("<strong>Sicherung fehlgeschlagen</strong>Der Ordner ist schreibgeschützt.", 0);
    ASSERT_TRUE(box.Create());
    // Shown without running it modally, so the test keeps control while the box is open.
    box.show();
    QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(&box);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_TRUE(Announces(QAccessible::Alert, &box, -1));
    const QString description = alert->text(QAccessible::Description);
    EXPECT_TRUE(description.contains("Der Ordner ist schreibgeschützt.")) << description.toStdString();
    EXPECT_FALSE(description.contains('<')) << description.toStdString();
    box.hide();
}

// The card gallery is a list whose items are the cards, named by their lines in plain text;
// only the cards asked for are read.
TEST_F(Accessibility, GalleryCardsAreListItems)
{
    auto* grid = new CardView(&owner);
    grid->setGeometry(10, 10, 500, 300);
    // The lines of a card are joined with a comma and a space, and a line that holds only an icon
    // adds nothing: three lines give "Metropolis, 1927".
    grid->AddCard("", {"<b>Metropolis", "1927", "<icon>1,1,1</icon>"}, 100);
    grid->AddCard("", {"Nosferatu", ""}, 101);
    grid->Recalculate();
    Show();
    // Starts on the second card, so that pressing the first one below makes a change that Current
    // can show.
    grid->SetCurrent(1);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(grid);
    EXPECT_EQ(list->role(), QAccessible::List);
    // An assertion, because the lines below dereference children 0 and 1.
    ASSERT_EQ(list->childCount(), 2);
    EXPECT_EQ(list->child(0)->role(), QAccessible::ListItem);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), "Metropolis, 1927");
    EXPECT_TRUE(list->child(1)->state().selected);
    list->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(grid->Current(), 0);
}

// Captions with markup are read without their tags: push buttons, labels.
TEST_F(Accessibility, CaptionsAreNamedWithoutTags)
{
    // Lives on the stack although it has a parent. It is destroyed before the owner and takes
    // itself off the owner's children, so it is not deleted twice.
    QPushButton button(&owner);
    SetWindowText(&button, "<b>Jetzt suchen");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&button)->text(QAccessible::Name), "Jetzt suchen");
    // The ampersand only marks the shortcut letter and must not be read out.
    SetWindowText(&button, "&Abbrechen");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&button)->text(QAccessible::Name), "Abbrechen");
    // Tags that are never closed, here left and big, go as well, and so does the ampersand in the
    // middle of the text.
    EXPECT_EQ(CaptionWithoutTags("<left><big><b>Film &manuell</b>"), "Film manuell");
    auto* label = new Label(&owner);
    SetWindowText(label, "<big><b>Filmnummer:");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), "Filmnummer:");
}

// Entry fields and combo boxes are named by their label: the one before them on their row,
// else the one above them.
TEST_F(Accessibility, FieldsAreNamedByTheirLabels)
{
    TemplateDialog edit(144);
    ASSERT_TRUE(edit.Create());
    // Ids of entry fields and the label text that each has to be given as its name.
    const struct
    {
        int id;
        const char* name;
    } cases[] = {{1025, "Filmtitel"}, {1030, "Freigabe"}, {1033, "Laufzeit"}, {1020, "An (Name)"}};
    for (const auto& c : cases)
        EXPECT_EQ(QAccessible::queryAccessibleInterface(edit.Item(c.id))->text(QAccessible::Name), c.name) << c.id;
    TemplateDialog wizard(166);
    ASSERT_TRUE(wizard.Create());
    // Read from the widget's own property this time, so the name must be stored on the field and
    // not just be worked out by an accessible interface.
    EXPECT_EQ(wizard.Item(1018)->accessibleName(), "Filmnummer");
    EXPECT_EQ(wizard.Item(1036)->accessibleName(), "Lagerort");
}

// List rows are read as plain text, cell by cell as asked for.
TEST_F(Accessibility, ListCellsAreNamedByTheirPlainText)
{
    auto* list = new MarkupList(&owner);
    list->setGeometry(10, 10, 400, 300);
    list->InsertColumn(0, "Titel");
    list->InsertColumn(1, "Jahr");
    // InsertItem fills the first column of a new row; further columns need SetItemText. The second
    // row gets no year, and its second cell is not asked for.
    list->InsertItem(0, "<b>Metropolis");
    list->SetItemText(0, 1, "1927");
    list->InsertItem(1, "<red>Nosferatu");
    Show();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    // Counts the items alone; the column headings are not a row, so the first item is row 0.
    EXPECT_EQ(cells->rowCount(), 2);
    EXPECT_EQ(cells->cellAt(0, 0)->text(QAccessible::Name), "Metropolis");
    EXPECT_EQ(cells->cellAt(0, 1)->text(QAccessible::Name), "1927");
    EXPECT_EQ(cells->cellAt(1, 0)->text(QAccessible::Name), "Nosferatu");
}
