/*
 * Drives the dialogs for groups, symbols and persons with real mouse and key events, then compares
 * the widgets, the stored records and the in-memory group list. For modal dialogs a handler is
 * registered with OnModal before the call that opens them. The handler has to end with item 1 (OK)
 * or item 2 (Cancel), because the opening call reports how the dialog was left. The other dialogs
 * are created and shown directly, so the test can go on working with them between events. Expected
 * headings are German, and the row counts rest on the entries the fixture provides.
 */
#include "editing/ChooseSymbolDialog.h"
#include "editing/MasterDataDialog.h"
#include "editing/MasterDataEntryDialog.h"
#include "editing/PersonDialog.h"
#include "EditingFixture.h"
#include "texts/Language.h"
#include "toolkit/CompletingComboBox.h"
#include "toolkit/ControlNotify.h"
#include "toolkit/ImageComboBox.h"
#include "toolkit/ImageView.h"
#include "toolkit/MarkupList.h"
#include "toolkit/TabBar.h"

#include <QLineEdit>

namespace {

using MasterDataTest = EditingTest;

TEST_F(MasterDataTest, EntryDialogKeepsBuiltInNamesAndNeedsAName)
{
    // A built-in entry is stored with an empty name, and the dialog fills the field with the text
    // of the interface language. An OK without changes therefore has to write back the empty name;
    // storing "Action" would freeze the entry in German.
    MasterDataEntry action;
    ASSERT_TRUE(action.Load(IdOf("Action")));
    ASSERT_TRUE(action.name.empty());
    OnModal<MasterDataEntryDialog>([](MasterDataEntryDialog* d) {
        EXPECT_EQ(d->ItemText(1010), "<h1><b>Genre bearbeiten");
        EXPECT_EQ(d->ItemText(MasterDataEntryDialog::kName), "Action");
        EXPECT_TRUE(d->Picture()->HasPicture());
        Screenshot(d, "entry-edit-genre");
        QTest::mouseClick(d->Item(1), Qt::LeftButton);
    });
    ASSERT_TRUE(EditGroup(action, nullptr));
    EXPECT_TRUE(action.name.empty()); // still follows the interface language

    // An empty name is refused with text 159; "Entfernen" drops the symbol.
    OnModal<MasterDataEntryDialog>([this](MasterDataEntryDialog* d) {
        // The refused OK leaves the dialog open, so the same handler can type a name and confirm a
        // second time.
        qobject_cast<QLineEdit*>(d->Item(MasterDataEntryDialog::kName))->clear();
        QTest::mouseClick(d->Item(1), Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(BoxShown(159));
        QTest::keyClicks(d->Item(MasterDataEntryDialog::kName), "Krawumm");
        QTest::mouseClick(d->Item(MasterDataEntryDialog::kRemoveSymbol), Qt::LeftButton);
        EXPECT_FALSE(d->Item(MasterDataEntryDialog::kRemoveSymbol)->isEnabled());
        EXPECT_FALSE(d->Picture()->HasPicture());
        QTest::mouseClick(d->Item(1), Qt::LeftButton);
    });
    ASSERT_TRUE(EditGroup(action, nullptr));
    EXPECT_EQ(action.name, "Krawumm");
    // The value -1 stands for an entry without a symbol.
    EXPECT_EQ(action.symbol, -1);

    // Headings by kind for new and existing entries.
    const std::pair<int, const char*> headings[] = {{kKindOwner, "Neue Person hinzufügen"},
                                                    {kKindMedium, "Medium bearbeiten"}};
    // The id decides between the two headings: the owner has none and counts as new, the medium
    // carries the id of "DVD" and counts as existing. Both dialogs are cancelled, so EditGroup
    // returns false and nothing is stored.
    for (const auto& [kind, heading] : headings) {
        MasterDataEntry entry;
        entry.kind = kind;
        if (kind == kKindMedium)
            entry.id = IdOf("DVD");
        // The heading is copied out of the handler because the dialog is closed by the time it is
        // compared.
        std::string shown;
        OnModal<MasterDataEntryDialog>([&](MasterDataEntryDialog* d) {
            shown = d->ItemText(1010);
            QTest::mouseClick(d->Item(2), Qt::LeftButton);
        });
        EXPECT_FALSE(EditGroup(entry, nullptr));
        EXPECT_EQ(shown, std::string("<h1><b>") + heading);
    }
}

TEST_F(MasterDataTest, SymbolChoice)
{
    // The second argument is the symbol selected at the start. Rows count from 0 and labels from
    // 1: row 0 reads "Symbol 1", while Symbol() returns the plain row index, 7 for row 7.
    ChooseSymbolDialog d(LoadPicture("148"), 3);
    ASSERT_TRUE(d.Create());
    d.show();
    ASSERT_EQ(d.List()->ItemCount(), 51);
    EXPECT_EQ(d.List()->ItemText(0, 0), "Symbol 1");
    EXPECT_EQ(d.List()->FirstSelected(), 3);
    Screenshot(&d, "symbol-choice");
    // OK without a selection brings up a message and keeps the dialog open; only a selected row
    // lets it close with IDOK.
    d.List()->ClearSelection();
    QTest::mouseClick(d.Item(1), Qt::LeftButton);
    EXPECT_TRUE(BoxShown(29077));
    EXPECT_TRUE(d.isVisible());
    d.List()->SelectOnly(7);
    QTest::mouseClick(d.Item(1), Qt::LeftButton);
    EXPECT_EQ(d.result(), IDOK);
    EXPECT_EQ(d.Symbol(), 7);
}

TEST_F(MasterDataTest, PersonDialog)
{
    // One stored person is needed so that the name box has exactly one name to offer. The list is
    // reloaded after the insert to include it.
    Person existing;
    existing.name = "Fritz Lang";
    existing.role = kRoleDirector;
    ASSERT_TRUE(existing.Insert(true));
    ThePersonList().LoadPersons();

    Person person;
    person.role = kRoleDirector;
    OnModal<PersonDialog>([this](PersonDialog* d) {
        EXPECT_EQ(d->NameBox()->count(), 1); // a new person may pick an existing name
        EXPECT_EQ(d->windowTitle().toStdString(), "Neue Person hinzufügen");
        EXPECT_EQ(d->PictureSymbol(), PersonDialog::kSymbolDirector);
        // The selection is set in code and then reported with an explicit SelChange, as if the
        // user had chosen it. The picture has to follow the role at once, before OK.
        d->RoleBox()->SetCurSel(1);
        Click(d, PersonDialog::kRole, ComboNotify::SelChange);
        EXPECT_EQ(d->PictureSymbol(), PersonDialog::kSymbolActor);
        QTest::mouseClick(d->Item(1), Qt::LeftButton); // empty name: stays, no message
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(boxes.empty());
        d->NameBox()->setEditText("Brigitte Helm");
        // The click goes to a point near the left edge; without a position mouseClick would hit
        // the centre of the widget.
        QTest::mouseClick(d->Item(PersonDialog::kFavourite), Qt::LeftButton, {}, QPoint(5, 6));
        QTest::mouseClick(d->Item(1), Qt::LeftButton);
    });
    ASSERT_TRUE(EditPerson(person, nullptr));
    EXPECT_EQ(person.name, "Brigitte Helm");
    EXPECT_EQ(person.role, kRoleActor);
    EXPECT_TRUE(person.favourite);

    OnModal<PersonDialog>([](PersonDialog* d) {
        EXPECT_EQ(d->NameBox()->count(), 0); // an existing person gets no list
        EXPECT_EQ(d->windowTitle().toStdString(), "Person bearbeiten");
        EXPECT_EQ(d->NameBox()->Text(), "Fritz Lang");
        QTest::mouseClick(d->Item(2), Qt::LeftButton);
    });
    EXPECT_FALSE(EditPerson(existing, nullptr));
}

TEST_F(MasterDataTest, MasterDataDialogStoresEveryChangeAtOnce)
{
    // The remembered kind is shared by all openings of the dialog, so it is set before Create to
    // start on the media whatever ran earlier.
    MasterDataDialog::RememberedKind() = kKindMedium;
    // This film uses the medium that is deleted further down, which gives the question there its
    // count of one.
    Film film;
    film.title = "Mit Medium";
    film.mediumId = IdOf("DVD");
    ASSERT_TRUE(film.Insert(true));

    MasterDataDialog d;
    ASSERT_TRUE(d.Create());
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.ItemText(MasterDataDialog::kHeading), "<h1><b>Medien");
    MarkupList* list = d.List();
    EXPECT_EQ(list->ItemCount(), 5);
    EXPECT_FALSE(d.Item(MasterDataDialog::kEdit)->isEnabled());
    Screenshot(&d, "masterdata-media");

    // Add: stored with a new id, appended as the last row and selected.
    OnModal<MasterDataEntryDialog>([](MasterDataEntryDialog* g) {
        EXPECT_EQ(g->ItemText(1010), "<h1><b>Neues Medium hinzufügen");
        QTest::keyClicks(g->Item(MasterDataEntryDialog::kName), "Abspielband");
        QTest::mouseClick(g->Item(1), Qt::LeftButton);
    });
    QTest::mouseClick(d.Item(MasterDataDialog::kAdd), Qt::LeftButton);
    // Five rows become six, so the new entry sits at index 5. Its row data is the id under which
    // it is loaded from the database below.
    ASSERT_EQ(list->ItemCount(), 6);
    EXPECT_EQ(list->ItemText(5, 0), "Abspielband");
    EXPECT_EQ(list->FirstSelected(), 5);
    const uint32_t added = list->ItemData(5);
    MasterDataEntry stored;
    ASSERT_TRUE(stored.Load(added));
    EXPECT_EQ(stored.kind, kKindMedium);
    // The stored entry and the in-memory list are checked separately, since both have to change
    // with each step.
    EXPECT_EQ(TheGroupList().FindGroup(added).displayName, "Abspielband");

    // Edit: saved and the row rebuilt in place.
    QApplication::processEvents();
    EXPECT_TRUE(d.Item(MasterDataDialog::kEdit)->isEnabled());
    OnModal<MasterDataEntryDialog>([](MasterDataEntryDialog* g) {
        auto* name = qobject_cast<QLineEdit*>(g->Item(MasterDataEntryDialog::kName));
        name->setText("Band <alt>");
        QTest::mouseClick(g->Item(1), Qt::LeftButton);
    });
    QTest::mouseClick(d.Item(MasterDataDialog::kEdit), Qt::LeftButton);
    ASSERT_TRUE(stored.Load(added));
    EXPECT_EQ(stored.name, "Band <alt>");
    EXPECT_EQ(TheGroupList().FindGroup(added).displayName, "Band <alt>");
    EXPECT_EQ(list->ItemText(5, 0).find("<alt>"), std::string::npos); // shown as text

    // Delete two rows, one of them used by a film: the question names the one film; the
    // film is left without a medium rather than pointing at one that no longer exists.
    list->SelectOnly(5);
    // The DVD row is looked up by its id, not by position, and joins row 5 in the selection.
    // Deleting both takes the list from six rows to four.
    list->SetSelected(list->FindItemByData(IdOf("DVD")), true);
    const uint32_t dvd = IdOf("DVD");
    // Earlier messages are dropped so that the size check counts only the question about deleting.
    boxes.clear();
    QTest::mouseClick(d.Item(MasterDataDialog::kDelete), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], FormatText(61051, 1));
    EXPECT_EQ(list->ItemCount(), 4);
    EXPECT_FALSE(stored.Load(added));
    // FindGroup answers an unknown id with an entry whose own id is 0.
    EXPECT_EQ(TheGroupList().FindGroup(dvd).id, 0u);
    // The film is loaded into a fresh object, because the local one still holds the old medium id.
    Film again;
    ASSERT_TRUE(again.Load(film.id));
    EXPECT_EQ(again.mediumId, 0u);

    // Tabs: the kind is remembered for the next opening.
    auto* tabs = dynamic_cast<TabBar*>(d.Item(MasterDataDialog::kTabs));
    // The kind constant serves as the tab index here. The Click that follows reports the change to
    // the dialog, which then updates the heading and the remembered kind.
    tabs->SetCurSel(kKindLanguage);
    Click(&d, MasterDataDialog::kTabs);
    EXPECT_EQ(d.ItemText(MasterDataDialog::kHeading), "<h1><b>Sprachen");
    EXPECT_EQ(MasterDataDialog::RememberedKind(), kKindLanguage);
    Screenshot(&d, "masterdata-languages");
    d.SelectKind(kKindGenre);
    Screenshot(&d, "masterdata-genres");
}

} // namespace
