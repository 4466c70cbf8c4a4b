#include "shell/Application.h"
#include "shell/MainFrame.h"
#include "shell/Pages.h"
#include "shell/ViewState.h"
#include "catalogue/Folders.h"
#include "catalogue/Stammdaten.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QCloseEvent>

namespace {

class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheViewState() = ViewState();
    }
    void TearDown() override { SetProgramFolder(""); }

    TempFolder folder;
};

TEST(StartUp, PageRules)
{
    const std::pair<int, int> start[] = {{0, 0}, {2, 2}, {6, 6}, {7, 7}, {8, 7}, {9, 7}, {-1, 7}};
    for (const auto& [lastChild, page] : start)
        EXPECT_EQ(StartPage(lastChild), page) << lastChild;
    const std::pair<int, int> stored[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 5}, {6, 6}, {7, 2}};
    for (const auto& [page, lastChild] : stored)
        EXPECT_EQ(LastChildFor(page), lastChild) << page;
    EXPECT_TRUE(AsksForVersion("/VERSION"));
    EXPECT_TRUE(AsksForVersion("-x /Version"));
    EXPECT_FALSE(AsksForVersion("version"));
}

TEST_F(MainFrameTest, HistoryAndBack)
{
    CMainFrame frame;
    // The first page has nothing to go back to (not the options page that was never shown).
    ASSERT_TRUE(frame.ShowPage(kPageGallery));
    EXPECT_TRUE(TheViewState().pageHistory.empty());
    EXPECT_FALSE(frame.CommandEnabled(53262));
    ASSERT_TRUE(frame.ShowPage(kPageDetails));
    ASSERT_TRUE(frame.ShowPage(kPageGallery));
    EXPECT_EQ(TheViewState().pageHistory, (std::vector<int>{2, 3}));
    // Showing the page already shown re-creates it without a history entry.
    CMainChildDlg* before = frame.Page();
    ASSERT_TRUE(frame.ShowPage(kPageGallery));
    EXPECT_NE(frame.Page(), before);
    EXPECT_EQ(TheViewState().pageHistory.size(), 2u);

    frame.RunCommand(53262);
    EXPECT_EQ(TheViewState().currentPage, kPageDetails);
    frame.RunCommand(53262);
    EXPECT_EQ(TheViewState().currentPage, kPageGallery);
    EXPECT_TRUE(TheViewState().pageHistory.empty());
    EXPECT_FALSE(frame.CommandEnabled(53262));
    EXPECT_FALSE(frame.ShowPage(8));
    EXPECT_EQ(TheViewState().currentPage, kPageGallery);
}

TEST_F(MainFrameTest, FilmPageCommandFollowsTheLastMode)
{
    CMainFrame frame;
    frame.ShowPage(kPageFilmList);
    frame.ShowPage(kPagePersons);
    frame.RunCommand(32852);
    EXPECT_EQ(TheViewState().currentPage, kPageFilmList);
    frame.RunCommand(32776); // "Filme": the gallery
    frame.ShowPage(kPageStatistics);
    frame.RunCommand(32852);
    EXPECT_EQ(TheViewState().currentPage, kPageGallery);
}

TEST_F(MainFrameTest, BackIsEnabledOnlyWithHistory)
{
    CMainFrame frame;
    EXPECT_FALSE(frame.CommandEnabled(53262));
    frame.ShowPage(kPageOptions);
    EXPECT_FALSE(frame.CommandEnabled(53262));
    frame.ShowPage(kPagePersons);
    EXPECT_TRUE(frame.CommandEnabled(53262));
    EXPECT_TRUE(frame.CommandEnabled(32887));
}

TEST_F(MainFrameTest, ClosingStoresTheStartPage)
{
    const std::pair<int, int> cases[] = {{kPageDetails, 2}, {kPagePersons, 6}, {kPageManual, 2}, {kPageOptions, 0}};
    for (const auto& [page, lastChild] : cases) {
        CMainFrame frame;
        frame.ShowPage(page);
        frame.close();
        EXPECT_EQ(CStammdaten().LastChild(), lastChild) << page;
    }
}

TEST_F(MainFrameTest, PagesScaleTheirControls)
{
    CMainFrame frame;
    frame.resize(1000, 700);
    frame.show(); // hidden widgets get their resize events only when shown
    frame.ShowPage(kPageOptions);
    CMainChildDlg* page = frame.Page();
    ASSERT_NE(page, nullptr);
    QWidget* heading = page->Item(1010);
    ASSERT_NE(heading, nullptr);
    page->resize(1000, 600);
    const QRect a = heading->geometry();
    page->resize(2000, 600);
    const QRect b = heading->geometry();
    EXPECT_NEAR(b.width(), 2 * a.width(), 2);
    EXPECT_NEAR(b.left(), 2 * a.left(), 2);
    EXPECT_EQ(b.height(), a.height());
}

} // namespace
