#include "editing/GroupDialogs.h"
#include "editing/PersonDialog.h"
#include "EditingFixture.h"
#include "texts/Language.h"
#include "toolkit/ImageControls.h"
#include "toolkit/ListCtrl3.h"
#include "toolkit/SmallControls.h"
#include "toolkit/TabCtrl.h"

#include <QLineEdit>

namespace {

using MasterDataTest = EditingTest;

TEST_F(MasterDataTest, EntryDialogKeepsBuiltInNamesAndNeedsAName)
{
    CGruppen action;
    ASSERT_TRUE(action.Load(IdOf("Action")));
    ASSERT_TRUE(action.name.empty());
    OnModal<CGruppeEditDlg>([](CGruppeEditDlg* d) {
        EXPECT_EQ(d->ItemText(1010), "<h1><b>Genre bearbeiten");
        EXPECT_EQ(d->ItemText(CGruppeEditDlg::kName), "Action");
        EXPECT_TRUE(d->Picture()->HasPicture());
        Screenshot(d, "entry-edit-genre");
        QTest::mouseClick(d->Item(1), Qt::LeftButton);
    });
    ASSERT_TRUE(EditGroup(action, nullptr));
    EXPECT_TRUE(action.name.empty()); // still follows the interface language

    // An empty name is refused with text 159; "Entfernen" drops the symbol.
    OnModal<CGruppeEditDlg>([this](CGruppeEditDlg* d) {
        qobject_cast<QLineEdit*>(d->Item(CGruppeEditDlg::kName))->clear();
        QTest::mouseClick(d->Item(1), Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(BoxShown(159));
        QTest::keyClicks(d->Item(CGruppeEditDlg::kName), "Krawumm");
        QTest::mouseClick(d->Item(CGruppeEditDlg::kRemoveSymbol), Qt::LeftButton);
        EXPECT_FALSE(d->Item(CGruppeEditDlg::kRemoveSymbol)->isEnabled());
        EXPECT_FALSE(d->Picture()->HasPicture());
        QTest::mouseClick(d->Item(1), Qt::LeftButton);
    });
    ASSERT_TRUE(EditGroup(action, nullptr));
    EXPECT_EQ(action.name, "Krawumm");
    EXPECT_EQ(action.symbol, -1);

    // Headings by kind for new and existing entries.
    const std::pair<int, const char*> headings[] = {{kKindOwner, "Neue Person hinzufügen"},
                                                    {kKindMedium, "Medium bearbeiten"}};
    for (const auto& [kind, heading] : headings) {
        CGruppen entry;
        entry.kind = kind;
        if (kind == kKindMedium)
            entry.id = IdOf("DVD");
        std::string shown;
        OnModal<CGruppeEditDlg>([&](CGruppeEditDlg* d) {
            shown = d->ItemText(1010);
            QTest::mouseClick(d->Item(2), Qt::LeftButton);
        });
        EXPECT_FALSE(EditGroup(entry, nullptr));
        EXPECT_EQ(shown, std::string("<h1><b>") + heading);
    }
}

TEST_F(MasterDataTest, SymbolChoice)
{
    CUniSymbolWaehlenDlg d(LoadPicture("148"), 3);
    ASSERT_TRUE(d.Create());
    d.show();
    ASSERT_EQ(d.List()->ItemCount(), 51);
    EXPECT_EQ(d.List()->ItemText(0, 0), "Symbol 1");
    EXPECT_EQ(d.List()->FirstSelected(), 3);
    Screenshot(&d, "symbol-choice");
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
    CDarsteller existing;
    existing.name = "Fritz Lang";
    existing.role = kRoleDirector;
    ASSERT_TRUE(existing.Insert(true));
    ThePersonList().LoadPersons();

    CDarsteller person;
    person.role = kRoleDirector;
    OnModal<CDarstellerEditDlg>([this](CDarstellerEditDlg* d) {
        EXPECT_EQ(d->NameBox()->count(), 1); // a new person may pick an existing name
        EXPECT_EQ(d->PictureSymbol(), CDarstellerEditDlg::kSymbolDirector);
        d->RoleBox()->SetCurSel(1);
        Click(d, CDarstellerEditDlg::kRole, ComboNotify::SelChange);
        EXPECT_EQ(d->PictureSymbol(), CDarstellerEditDlg::kSymbolActor);
        QTest::mouseClick(d->Item(1), Qt::LeftButton); // empty name: stays, no message
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(boxes.empty());
        d->NameBox()->setEditText("Brigitte Helm");
        QTest::mouseClick(d->Item(CDarstellerEditDlg::kFavourite), Qt::LeftButton, {}, QPoint(5, 6));
        QTest::mouseClick(d->Item(1), Qt::LeftButton);
    });
    ASSERT_TRUE(EditPerson(person, nullptr));
    EXPECT_EQ(person.name, "Brigitte Helm");
    EXPECT_EQ(person.role, kRoleActor);
    EXPECT_TRUE(person.favourite);

    OnModal<CDarstellerEditDlg>([](CDarstellerEditDlg* d) {
        EXPECT_EQ(d->NameBox()->count(), 0); // an existing person gets no list
        EXPECT_EQ(d->NameBox()->Text(), "Fritz Lang");
        QTest::mouseClick(d->Item(2), Qt::LeftButton);
    });
    EXPECT_FALSE(EditPerson(existing, nullptr));
}

TEST_F(MasterDataTest, MasterDataDialogStoresEveryChangeAtOnce)
{
    CGruppenDlg::RememberedKind() = kKindMedium;
    CFilm film;
    film.title = "Mit Medium";
    film.mediumId = IdOf("DVD");
    ASSERT_TRUE(film.Insert(true));

    CGruppenDlg d;
    ASSERT_TRUE(d.Create());
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.ItemText(CGruppenDlg::kHeading), "<h1><b>Medien");
    CNewListCtrl3* list = d.List();
    EXPECT_EQ(list->ItemCount(), 5);
    EXPECT_FALSE(d.Item(CGruppenDlg::kEdit)->isEnabled());
    Screenshot(&d, "masterdata-media");

    // Add: stored with a new id, appended as the last row and selected.
    OnModal<CGruppeEditDlg>([](CGruppeEditDlg* g) {
        EXPECT_EQ(g->ItemText(1010), "<h1><b>Neues Medium hinzufügen");
        QTest::keyClicks(g->Item(CGruppeEditDlg::kName), "Abspielband");
        QTest::mouseClick(g->Item(1), Qt::LeftButton);
    });
    QTest::mouseClick(d.Item(CGruppenDlg::kAdd), Qt::LeftButton);
    ASSERT_EQ(list->ItemCount(), 6);
    EXPECT_EQ(list->ItemText(5, 0), "Abspielband");
    EXPECT_EQ(list->FirstSelected(), 5);
    const uint32_t added = list->ItemData(5);
    CGruppen stored;
    ASSERT_TRUE(stored.Load(added));
    EXPECT_EQ(stored.kind, kKindMedium);
    EXPECT_EQ(TheGroupList().FindGroup(added).displayName, "Abspielband");

    // Edit: saved and the row rebuilt in place.
    QApplication::processEvents();
    EXPECT_TRUE(d.Item(CGruppenDlg::kEdit)->isEnabled());
    OnModal<CGruppeEditDlg>([](CGruppeEditDlg* g) {
        auto* name = qobject_cast<QLineEdit*>(g->Item(CGruppeEditDlg::kName));
        name->setText("Band <alt>");
        QTest::mouseClick(g->Item(1), Qt::LeftButton);
    });
    QTest::mouseClick(d.Item(CGruppenDlg::kEdit), Qt::LeftButton);
    ASSERT_TRUE(stored.Load(added));
    EXPECT_EQ(stored.name, "Band <alt>");
    EXPECT_EQ(TheGroupList().FindGroup(added).displayName, "Band <alt>");
    EXPECT_EQ(list->ItemText(5, 0).find("<alt>"), std::string::npos); // shown as text

    // Delete two rows: asked with text 160; the films keep their ids.
    list->SelectOnly(5);
    list->SetSelected(list->FindItemByData(IdOf("DVD")), true);
    const uint32_t dvd = IdOf("DVD");
    QTest::mouseClick(d.Item(CGruppenDlg::kDelete), Qt::LeftButton);
    EXPECT_TRUE(BoxShown(160));
    EXPECT_EQ(list->ItemCount(), 4);
    EXPECT_FALSE(stored.Load(added));
    EXPECT_EQ(TheGroupList().FindGroup(dvd).id, 0u);
    CFilm again;
    ASSERT_TRUE(again.Load(film.id));
    EXPECT_EQ(again.mediumId, dvd);

    // Tabs: the kind is remembered for the next opening.
    auto* tabs = dynamic_cast<CMyTabCtrl*>(d.Item(CGruppenDlg::kTabs));
    tabs->SetCurSel(kKindLanguage);
    Click(&d, CGruppenDlg::kTabs);
    EXPECT_EQ(d.ItemText(CGruppenDlg::kHeading), "<h1><b>Sprachen");
    EXPECT_EQ(CGruppenDlg::RememberedKind(), kKindLanguage);
    Screenshot(&d, "masterdata-languages");
    d.SelectKind(kKindGenre);
    Screenshot(&d, "masterdata-genres");
}

} // namespace
