/*
 * Drives the side panel inside a real main window with simulated mouse and key input, then checks
 * the view state, the page shown and the panel's controls. The fixture points the program folder
 * and the store at a temporary folder, so a test starts with no stored data and a default view
 * state. Tests that need films call FillCatalogue first, then create the frame and attach a panel
 * with Build. A hook on the panel answers the genre menu in place of a user. Group list, page
 * registry and palette are shared by the whole process, so TearDown clears or restores them.
 */
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Settings.h"
#include "platform/gui/StandardControls.h"
#include "shell/ColourSets.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "shell/Pages.h"
#include "shell/PopupMenu.h"
#include "shell/SidePanel.h"
#include "shell/ViewState.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"
#include "toolkit/CollapsiblePanel.h"
#include "toolkit/CollapsiblePanelList.h"
#include "toolkit/DropDownImageButton.h"
#include "toolkit/Palette.h"
#include "toolkit/SearchEdit.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>

namespace {

// Writes a picture of the widget into $FLIMO_SCREENSHOTS when that is set.
void Screenshot(QWidget* w, const QString& name)
{
    const QByteArray folder = qgetenv("FLIMO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // QPixmap::save creates no folders, so the target must exist first. mkpath also makes missing
    // parents and accepts a folder that is already there.
    QDir().mkpath(QString::fromLocal8Bit(folder));
    w->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

// A film page that takes the panel's changes itself and records them.
class RecordingFilmPage : public MainPage
{
public:
    // Takes the gallery's own template, menu and toolbar, so the frame can show this page in the
    // gallery's place. The vector belongs to the test and must outlive the page.
    explicit RecordingFilmPage(std::vector<int>* tabs)
        : MainPage(DescribePage(kPageGallery).templateId, DescribePage(kPageGallery).menuId,
                        DescribePage(kPageGallery).toolbar),
          m_tabs(tabs)
    {
    }
    // wParam carries the tab number, 0 for all films and 6 for the search. Result 1 together with
    // true reports the change as taken, so the page stays; other messages go on to MainPage.
    bool OnMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (message != kMsgFilmPageTab)
            return MainPage::OnMessage(message, wParam, lParam, result);
        m_tabs->push_back(static_cast<int>(wParam));
        result = 1;
        return true;
    }

private:
    std::vector<int>* m_tabs;
};

// A catalogue of three genres (one of them used by no film), a medium and three films:
// "Alien" (Action, Drama), "Heat" (Drama), "Ohne" (no genre).
class SidePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before anything else, because tests that call ApplyColourSet change the shared
        // palette.
        savedPalette = Palette();
        SetProgramFolder(folder.path());
        EnsureFolders();
        // The path must be set before the delete, which would otherwise act on whatever path the
        // store had before.
        TheStore().SetPath(folder.file("flimo3.vdt"));
        TheStore().DeleteStoreFile();
        TheViewState() = ViewState();
        FillCommandImages();
    }
    void TearDown() override
    {
        // A test's page factory holds a reference to that test's local vector, so it must be gone
        // before another test shows the gallery.
        RegisterPage(kPageGallery, nullptr);
        TheGroupList().Clear();
        TheStore().DeleteStoreFile();
        SetProgramFolder("");
        Palette() = savedPalette;
    }

    // Inserts the genres out of alphabetical order, so a sorted menu cannot come from insertion
    // order. Drama ends up with two films, Action with one and Western with none, while "Ohne"
    // counts only towards the total.
    void FillCatalogue()
    {
        western = InsertGroup(kKindGenre, "Western", 30);
        drama = InsertGroup(kKindGenre, "Drama", 7);
        action = InsertGroup(kKindGenre, "Action", 1);
        InsertGroup(kKindMedium, "DVD", 39);
        InsertFilm("Alien", {action, drama});
        InsertFilm("Heat", {drama});
        InsertFilm("Ohne", {});
        // Has to follow the inserts: the genre menu is built from this list, which knows only what
        // was stored when it was loaded.
        TheGroupList().LoadGroups();
    }

    // Returns the id that Insert assigned. The check is an EXPECT because the ASSERT macros of
    // GoogleTest work only in functions returning void.
    static uint32_t InsertGroup(int32_t kind, const std::string& name, int symbol)
    {
        MasterDataEntry group;
        group.kind = kind;
        group.name = name;
        group.symbol = symbol;
        EXPECT_TRUE(group.Insert(true));
        return group.id;
    }
    static void InsertFilm(const std::string& title, const IdList& genres)
    {
        Film film;
        film.title = title;
        film.genreIds = genres;
        EXPECT_TRUE(film.Insert(true));
    }

    // The main window with its side panel.
    SidePanel* Build(MainWindow& frame, int colourSet = 0)
    {
        // The tests never delete the panel themselves and use the pointer only while the frame is
        // in scope.
        auto* panel = new SidePanel(&frame);
        EXPECT_TRUE(panel->Attach(colourSet));
        frame.resize(1000, 700);
        return panel;
    }

    // Opens the genre menu through its drop-down part; the hook records the menu's
    // entries and answers with the given command.
    std::vector<std::string> OpenGenreMenu(SidePanel* panel, int answer = 0, QPoint* shownAt = nullptr)
    {
        std::vector<std::string> texts;
        // The hook replaces the real popup, which would wait for a user. It refers to locals of
        // this call, so each opening goes through this helper, which sets a fresh hook.
        panel->trackMenu = [&](PopupMenu& menu, const QPoint& at) {
            for (const QAction* action : menu.Menu()->actions())
                texts.push_back(action->text().toStdString());
            if (shownAt)
                *shownAt = at;
            // The answer is a command number counted from 1 in menu order; 0 means nothing was
            // chosen. With the full catalogue, 3 picks "Drama" after "Alle Filme" and "Action".
            return answer;
        };
        DropDownImageButton* button = panel->GenreButton();
        // The point must lie in the drop-down part. A click near the left edge runs the button's
        // own command, which shows the gallery.
        QTest::mousePress(button, Qt::LeftButton, {}, button->DropDownRect().center());
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->DropDownRect().center());
        return texts;
    }

    // Built before SetUp and destroyed after TearDown, so the folder still exists when TearDown
    // deletes the store file.
    TempFolder folder;
    ToolkitPalette savedPalette;
    // 0 until FillCatalogue runs. As 0 is also the filter value for all films, a test that
    // compares genre ids must fill the catalogue first.
    uint32_t western = 0, drama = 0, action = 0;
};

// Checks the menu twice: by its texts through the button, then through GenreMenuEntries for the
// commands, ids and images that the texts don't show. The total of 3 counts films, not genre
// entries: "Alien" counts under two genres and "Ohne" under none, so it equals 1 + 2 only by
// chance.
TEST_F(SidePanelTest, GenreMenuCountsFilmsPerGenre)
{
    FillCatalogue();
    MainWindow frame;
    SidePanel* panel = Build(frame);
    QPoint shownAt;
    const std::vector<std::string> texts = OpenGenreMenu(panel, 0, &shownAt);
    // Genres in list order; the unused genre without a count; the medium not at all.
    EXPECT_EQ(texts, (std::vector<std::string>{"Alle Filme\t3", "Action\t1", "Drama\t2", "Western"}));
    DropDownImageButton* button = panel->GenreButton();
    EXPECT_EQ(shownAt, button->mapToGlobal(QPoint(0, button->height() + 2)));

    const std::vector<GenreMenuEntry> entries = GenreMenuEntries(TheGroupList(), CountFilmsPerGenre());
    // Must stop the test on a mismatch, because the loop below uses the same index for a table of
    // four rows.
    ASSERT_EQ(entries.size(), 4u);
    // Id 0 and image -1 stand for "Alle Filme", which has no genre and no symbol.
    const std::pair<uint32_t, int> idAndImage[] = {{0, -1}, {action, 1}, {drama, 7}, {western, 30}};
    for (size_t i = 0; i < entries.size(); ++i) {
        // Commands start at 1, which leaves 0 free for a menu closed without a choice.
        EXPECT_EQ(entries[i].command, static_cast<int>(i) + 1);
        EXPECT_EQ(entries[i].genreId, idAndImage[i].first) << i;
        EXPECT_EQ(entries[i].image, idAndImage[i].second) << i;
    }
    // Nothing chosen: nothing changes.
    EXPECT_EQ(TheViewState().genreFilter, 0u);

    // A genre's symbol keeps a margin inside the button's frame.
    button->SetContent("Drama", 7);
    const QRect image = button->ImageRect();
    EXPECT_GE(image.top(), 6);
    // QRect::bottom() is the last row inside the rectangle. In a button 40 high the rows run from
    // 0 to 39, so a margin of 6 ends the image at row 33, which is 40 - 7.
    EXPECT_LE(image.bottom(), button->height() - 7);
    EXPECT_GE(image.left(), 6);
}

// "Alle Filme" is offered even without genres, and a total of zero is left out instead of being
// shown as 0. The case with two films also proves that the total doesn't depend on genres.
TEST_F(SidePanelTest, GenreMenuWithoutGenresOrFilms)
{
    struct Case
    {
        int films;
        std::string allFilms;
    };
    const Case cases[] = {{0, "Alle Filme"}, {2, "Alle Filme\t2"}};
    for (const Case& c : cases) {
        TheStore().DeleteStoreFile();
        // An owner group keeps the group list from being empty, so the test also shows that groups
        // of another kind stay out of the menu.
        InsertGroup(kKindOwner, "Ich", 44);
        for (int i = 0; i < c.films; ++i)
            InsertFilm("Film", {});
        // Needed in each round, since the list would otherwise still describe the store just
        // deleted.
        TheGroupList().LoadGroups();
        const std::vector<GenreMenuEntry> entries = GenreMenuEntries(TheGroupList(), CountFilmsPerGenre());
        ASSERT_EQ(entries.size(), 1u) << c.films;
        EXPECT_EQ(entries[0].text, c.allFilms);
        EXPECT_EQ(entries[0].image, -1);
    }
}

TEST_F(SidePanelTest, ChoosingAGenreShowsTheGalleryFromTheDetailsPage)
{
    FillCatalogue();
    MainWindow frame;
    SidePanel* panel = Build(frame);
    // Showing the list first makes it the film mode used last. Choosing a genre must still lead to
    // the gallery, unlike a quick search, which returns to the list.
    frame.ShowPage(kPageFilmList);
    frame.ShowPage(kPageDetails);
    TheViewState().filmTab = 6;
    OpenGenreMenu(panel, 3); // "Drama"
    EXPECT_EQ(TheViewState().genreFilter, drama);
    EXPECT_EQ(TheViewState().filmTab, 0);
    EXPECT_EQ(TheViewState().currentPage, kPageGallery);
    EXPECT_EQ(WindowText(panel->GenreButton()), "Drama");
    EXPECT_EQ(panel->GenreButton()->Image(), 7);
}

TEST_F(SidePanelTest, AllFilmsOnTheSearchTabTellsTheFilmPage)
{
    FillCatalogue();
    std::vector<int> tabs;
    // Registered before the page is shown, because the factory is what builds it.
    RegisterPage(kPageGallery, [&tabs](int) { return new RecordingFilmPage(&tabs); });
    MainWindow frame;
    SidePanel* panel = Build(frame);
    TheViewState().genreFilter = drama;
    frame.ShowPage(kPageGallery);
    EXPECT_EQ(WindowText(panel->GenreButton()), "Drama");
    TheViewState().filmTab = 6;
    // Kept to compare addresses later: the same pointer proves that the page was told of the
    // change and not rebuilt.
    MainPage* page = frame.Page();

    OpenGenreMenu(panel, 1); // "Alle Filme"
    EXPECT_EQ(TheViewState().genreFilter, 0u);
    EXPECT_EQ(TheViewState().filmTab, 0);
    // The page shown took the change itself: it selects "Alle Filme" instead of "Suchen".
    EXPECT_EQ(frame.Page(), page);
    // One entry means that the page was told exactly once, with tab 0.
    EXPECT_EQ(tabs, (std::vector<int>{0}));
    EXPECT_EQ(WindowText(panel->GenreButton()), "Alle Filme");
    EXPECT_EQ(panel->GenreButton()->Image(), -1);
}

// Counterpart of the test above: this film page does not take the tab message, so the frame must
// replace it to show the new filter.
TEST_F(SidePanelTest, FilmPageWithoutTheMessageIsBuiltAgain)
{
    FillCatalogue();
    MainWindow frame;
    SidePanel* panel = Build(frame);
    frame.ShowPage(kPageFilmList);
    MainPage* before = frame.Page();
    TheViewState().filmTab = 6;
    OpenGenreMenu(panel, 2); // "Action"
    EXPECT_EQ(TheViewState().currentPage, kPageFilmList);
    EXPECT_NE(frame.Page(), before);
    EXPECT_EQ(TheViewState().filmTab, 0);
    // Rebuilding the page in place is no navigation and must not add a step to the history.
    EXPECT_TRUE(TheViewState().pageHistory.empty());
}

TEST_F(SidePanelTest, GenreButtonShowsTheGalleryEvenAfterTheListMode)
{
    FillCatalogue();
    MainWindow frame;
    SidePanel* panel = Build(frame);
    frame.ShowPage(kPageFilmList);
    frame.ShowPage(kPageDetails);
    TheViewState().filmTab = 6;
    DropDownImageButton* button = panel->GenreButton();
    // x = 10 lies in the main part of the button, away from the drop-down part, so no genre is
    // chosen.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, button->height() / 2));
    EXPECT_EQ(TheViewState().currentPage, kPageGallery);
    EXPECT_FALSE(TheViewState().filmListMode);
    EXPECT_EQ(TheViewState().filmTab, 0);
    EXPECT_EQ(TheViewState().genreFilter, 0u);
}

TEST_F(SidePanelTest, EmptySearchFieldDisablesLosAndEnter)
{
    MainWindow frame;
    SidePanel* panel = Build(frame);
    // Starting from a page without films makes an unwanted search visible as a change of page.
    frame.ShowPage(kPageOptions);
    SearchEdit* field = panel->SearchField();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(panel->SearchButton(), nullptr);
    EXPECT_FALSE(panel->SearchButton()->isEnabled());
    EXPECT_FALSE(frame.CommandEnabled(cmd::kQuickSearch));
    EXPECT_TRUE(frame.CommandEnabled(cmd::kGenreButton));

    // A copy, not a reference, so that it keeps the old values for the comparison after the key
    // press.
    const FilmSearch before = TheViewState().search;
    QTest::keyClick(field, Qt::Key_Return);
    // Lets anything the key press has queued run first; otherwise the checks could pass before a
    // wrong search happens.
    QApplication::processEvents();
    EXPECT_EQ(TheViewState().currentPage, kPageOptions);
    EXPECT_EQ(TheViewState().filmTab, 0);
    EXPECT_TRUE(TheViewState().pageHistory.empty());
    EXPECT_EQ(TheViewState().search.titleText, before.titleText);

    QTest::keyClicks(field, "ab");
    EXPECT_EQ(panel->SearchText(), "ab");
    EXPECT_TRUE(panel->SearchButton()->isEnabled());
    EXPECT_TRUE(frame.CommandEnabled(cmd::kQuickSearch));
    field->clear();
    EXPECT_EQ(panel->SearchText(), "");
    EXPECT_FALSE(panel->SearchButton()->isEnabled());
}

TEST_F(SidePanelTest, QuickSearchReplacesAPersonSearch)
{
    MainWindow frame;
    SidePanel* panel = Build(frame);
    frame.ShowPage(kPageFilmList);
    frame.ShowPage(kPagePersons);
    // A reference, so the checks below read the live search after the command has run.
    FilmSearch& search = TheViewState().search;
    // These seven fields get values that differ from the ones expected later, so a field the quick
    // search forgets to reset fails its check.
    search.ageRatingCode = 4;
    search.genreId = 9;
    search.genreSet = {1, 2};
    search.byText = false;
    search.inDescription = true;
    search.personText = "Bergman";
    search.personSet = {17};

    QTest::keyClicks(panel->SearchField(), "metro");
    QTest::keyClick(panel->SearchField(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(search.ageRatingCode, -1);
    EXPECT_EQ(search.genreId, 0u);
    EXPECT_TRUE(search.genreSet.empty());
    EXPECT_TRUE(search.byText);
    EXPECT_FALSE(search.inDescription);
    EXPECT_EQ(search.personText, "");
    EXPECT_TRUE(search.personSet.empty());
    EXPECT_EQ(search.titleText, "metro");
    EXPECT_EQ(TheViewState().filmTab, 6);
    // Not on the film page: the film page in the mode used last.
    EXPECT_EQ(TheViewState().currentPage, kPageFilmList);
}

TEST_F(SidePanelTest, LosOnTheFilmPageSelectsTheSearchTab)
{
    std::vector<int> tabs;
    RegisterPage(kPageGallery, [&tabs](int) { return new RecordingFilmPage(&tabs); });
    MainWindow frame;
    SidePanel* panel = Build(frame);
    frame.ShowPage(kPageGallery);
    // Typing comes first because the button is disabled while the field is empty.
    QTest::keyClicks(panel->SearchField(), "alien");
    QTest::mouseClick(panel->SearchButton(), Qt::LeftButton);
    EXPECT_EQ(tabs, (std::vector<int>{6}));
    EXPECT_EQ(TheViewState().filmTab, 6);
    EXPECT_EQ(TheViewState().search.titleText, "alien");
}

TEST_F(SidePanelTest, LinksCarryCommandImagesAndTheStyleOfTheColourSet)
{
    MainWindow frame;
    SidePanel* panel = Build(frame);
    CollapsiblePanelList* groups = panel->PanelList();
    ASSERT_NE(groups, nullptr);
    struct Case
    {
        int colourSet;
        std::vector<int> styles; // per group
    };
    const Case cases[] = {{0, {6, 6, 6}}, {1, {1, 2, 3}}, {2, {0, 0, 0}}};
    for (const Case& c : cases) {
        // The palette must change before the reload, as the panel's background is then compared
        // with the new palette.
        ApplyColourSet(c.colourSet);
        panel->Reload(c.colourSet);
        ASSERT_EQ(groups->PanelCount(), 3);
        EXPECT_EQ(groups->Panel(0)->title, "Flimo");
        EXPECT_EQ(groups->background, Palette().sidePanelBackground) << c.colourSet;
        for (int g = 0; g < 3; ++g)
            for (const GroupItem& item : groups->Panel(g)->Items()) {
                EXPECT_EQ(item.style, c.styles[static_cast<size_t>(g)]) << c.colourSet << " " << item.text;
                EXPECT_EQ(item.image, CommandImage(item.command)) << item.text;
            }
    }
    // A fixed number backs up the comparison in the loop, which would also pass if both sides were
    // wrong in the same way.
    EXPECT_EQ(groups->Panel(0)->Items()[1].image, 13); // "Filme"
    EXPECT_EQ(LinkStyle(1, 6), 7);
    EXPECT_EQ(LinkStyle(1, 9), 7);
}

TEST_F(SidePanelTest, LinksFillThePanelDownToTheFooter)
{
    MainWindow frame;
    SidePanel* panel = Build(frame);
    frame.show(); // the panel follows the frame's height once shown
    CollapsiblePanelList* groups = panel->PanelList();
    // Events are processed after the resize so that the layout is finished before a check reads
    // any geometry.
    auto resizeTo = [&](int height) {
        frame.resize(1000, height);
        QApplication::processEvents();
    };
    // Low window: the links end 70 px above the panel's bottom and scroll.
    resizeTo(groups->y() + 250);
    // QRect::bottom() is one less than top plus height, so adding 1 gives the true lower edge.
    EXPECT_EQ(groups->geometry().bottom() + 1, panel->height() - SidePanel::kFooterHeight);
    EXPECT_GT(groups->ScrollMaximum(), 0);
    // High window: only as high as the content.
    resizeTo(1400);
    EXPECT_LT(groups->geometry().bottom() + 1, panel->height() - SidePanel::kFooterHeight);
    EXPECT_EQ(groups->height(), groups->ContentHeight() + 10);
    EXPECT_EQ(groups->ScrollMaximum(), 0);
    // Closing and opening a group follows the content.
    const int open = groups->height();
    // The last argument is the index of the group. The same message closes an open group and opens
    // it again when sent a second time.
    SendMessage(groups, kMsgGroupToggle, 0);
    EXPECT_TRUE(groups->Panel(0)->Collapsed());
    EXPECT_LT(groups->height(), open);
    EXPECT_EQ(groups->height(), groups->ContentHeight() + 10);
    SendMessage(groups, kMsgGroupToggle, 0);
    EXPECT_EQ(groups->height(), open);
    EXPECT_EQ(groups->ScrollMaximum(), 0);
    // Without a footer the links may reach the bottom.
    panel->hasFooter = false;
    // The field is set directly, so a resize is needed before the layout takes it into account.
    resizeTo(groups->y() + 250);
    EXPECT_EQ(groups->geometry().bottom() + 1, panel->height());
}

TEST_F(SidePanelTest, RefreshAfterAColourChange)
{
    MainWindow frame;
    SidePanel* panel = Build(frame, 0);
    frame.ShowPage(kPageGallery);
    EXPECT_EQ(panel->PanelList()->Panel(0)->Items()[0].style, 6);
    // The refresh command carries no colour set, so both the stored setting and the palette must
    // be changed before it runs.
    Settings().WriteColorSet(2);
    ApplyColourSet(2);
    frame.RunCommand(cmd::kRefreshPage);
    EXPECT_EQ(panel->PanelList()->Panel(0)->Items()[0].style, 0);
    // Compares with a literal colour instead of the palette, so a wrong palette entry is noticed
    // as well.
    EXPECT_EQ(panel->PanelList()->background, QColor(151, 174, 208));
    EXPECT_EQ(panel->barBackground, QColor(151, 174, 208));
}

// Compares no pixels: it shows each colour set once and leaves the pictures to be looked at.
TEST_F(SidePanelTest, Screenshots)
{
    FillCatalogue();
    for (const int set : {0, 1, 2}) {
        ApplyColourSet(set);
        // Set 0 shows the panel at rest, without filter or search text; the other sets show it
        // with a genre and a text filled in.
        TheViewState().genreFilter = set == 0 ? 0 : drama;
        MainWindow frame;
        SidePanel* panel = Build(frame, set);
        frame.show();
        frame.ShowPage(kPageGallery);
        QTest::keyClicks(panel->SearchField(), set == 0 ? "" : "Alien");
        QApplication::processEvents();
        Screenshot(panel, QString("side_panel_set%1").arg(set));
    }
}

} // namespace
