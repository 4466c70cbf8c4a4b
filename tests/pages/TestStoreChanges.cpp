/*
 * Checks that the shown page follows changes in the store which did not come through the window.
 * The tests write films and persons directly, set the store file's time back and then call the
 * window's check themselves. A first look is used to take in the test's own preparations, so that
 * a later one reports the change under test. List, gallery, details and persons pages are covered,
 * along with selection, scroll position and an open dialog.
 */
#include "catalogue/Film.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "pages/DetailsPage.h"
#include "pages/FilmPage.h"
#include "pages/PersonsPage.h"
#include "PagesFixture.h"
#include "shell/ViewState.h"
#include "store/BlockStore.h"
#include "toolkit/CardView.h"
#include "toolkit/CoverList.h"
#include "toolkit/MarkupList.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <QDialog>
#include <QScrollBar>
#include <QTimer>
#include <sys/stat.h>

namespace {

// What another workstation writes reaches the shown page at the main window's next look
// at the store (the window looks every two seconds; the tests look directly).
class StoreChangesTest : public PagesTest
{
protected:
    // The store's time set into the past, as it is two seconds after a write.
    static void Settle()
    {
        // Moves the modification time back by 100 seconds and writes the access time back
        // unchanged. A failed assertion here ends this helper, not the test that called it.
        const std::string path = TheStore().GetPath();
        struct stat info{};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        timespec times[2] = {info.st_atim, info.st_mtim};
        times[1].tv_sec -= 100;
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    // One look that finds the change, then one that finds none.
    void Look()
    {
        Settle();
        EXPECT_TRUE(frame->CheckStoreChanges());
        EXPECT_FALSE(frame->CheckStoreChanges()); // nothing changed: nothing read
        QApplication::processEvents();
    }
};

TEST_F(StoreChangesTest, TheFilmListShowsAFilmAddedElsewhereAndKeepsSelectionScrollAndSort)
{
    std::vector<uint32_t> ids;
    // Sixty films make the list longer than its window; without a scroll range the check of the
    // position would prove nothing.
    for (int i = 0; i < 60; ++i)
        ids.push_back(AddFilm("Film " + std::to_string(100 + i), i % 6));
    auto* page = Open<FilmPage>(kPageFilmList);
    ASSERT_NE(page, nullptr);
    CoverList* list = page->List();
    const int sortColumn = list->SortColumn();
    const int rows = list->ItemCount();
    list->SelectOnly(list->FindItemByData(ids[40]));
    list->SetSelected(list->FindItemByData(ids[45]), true);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    const int top = list->verticalScrollBar()->value();
    ASSERT_GT(top, 0);
    // Takes in the sixty inserts, so that the next look has just the new film to find.
    Settle();
    frame->CheckStoreChanges();

    const uint32_t added = AddFilm("Neu von nebenan", 3);
    Look();
    EXPECT_EQ(list->ItemCount(), rows + 1);
    EXPECT_GE(list->FindItemByData(added), 0);
    EXPECT_EQ(page->SelectedFilms(), (std::vector<uint32_t>{ids[40], ids[45]}));
    EXPECT_EQ(list->verticalScrollBar()->value(), top);
    EXPECT_EQ(list->SortColumn(), sortColumn);

    // While a dialog is open nothing is looked at; the change shows once it closed.
    Film gone;
    ASSERT_TRUE(gone.Load(ids[0]));
    ASSERT_TRUE(gone.DeleteFilm());
    Settle();
    QDialog dialog(frame.get());
    // Starts as true so that the test also fails if the timer never ran.
    bool lookedDuringDialog = true;
    // Fires inside the dialog's own event loop, since exec blocks until reject is called.
    QTimer::singleShot(0, &dialog, [&] {
        lookedDuringDialog = frame->CheckStoreChanges();
        dialog.reject();
    });
    dialog.exec();
    EXPECT_FALSE(lookedDuringDialog);
    // The deleted film is still listed: the look during the dialog must not have touched the page
    // or used up the change.
    EXPECT_GE(list->FindItemByData(ids[0]), 0);
    EXPECT_TRUE(frame->CheckStoreChanges());
    EXPECT_LT(list->FindItemByData(ids[0]), 0);
}

TEST_F(StoreChangesTest, GalleryDetailsAndPersonsShowWhatWasWrittenElsewhere)
{
    const uint32_t first = AddFilm("Erster", 2);
    const uint32_t second = AddFilm("Zweiter", 2);

    auto* gallery = Open<FilmPage>(kPageGallery);
    ASSERT_NE(gallery, nullptr);
    gallery->Grid()->SetCurrent(gallery->Grid()->FindCard(second));
    Settle();
    frame->CheckStoreChanges();
    const uint32_t added = AddFilm("Dritter", 1);
    Look();
    EXPECT_GE(gallery->Grid()->FindCard(added), 0);
    EXPECT_EQ(gallery->SelectedFilms(), (std::vector<uint32_t>{second}));

    // The details page takes its film from the view state, so this comes before opening it.
    TheViewState().detailsFilm = first;
    auto* details = Open<DetailsPage>(kPageDetails);
    ASSERT_NE(details, nullptr);
    Film renamed;
    ASSERT_TRUE(renamed.Load(first));
    renamed.title = "Umbenannt";
    ASSERT_TRUE(renamed.Save());
    Look();
    EXPECT_NE(details->ItemText(DetailsPage::kHeading).find("Umbenannt"), std::string::npos);

    auto* persons = Open<PersonsPage>(kPagePersons);
    ASSERT_NE(persons, nullptr);
    const uint32_t person = AddPerson("Neue Darstellerin", kRoleActor, true);
    Look();
    EXPECT_GE(persons->List()->FindItemByData(person), 0);
    // The shared person list has to be read again as well, not just the page's rows.
    EXPECT_GE(ThePersonList().FindPersonIndex(person), 0);
}

} // namespace
