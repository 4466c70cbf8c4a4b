#include "catalogue/Folders.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "shell/ViewState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// 32775 while no page takes it: the main window repeats the new film until the user
// closes the wizard, and the last film entered is the one the film page selects.
TEST(NewFilmLoop, MainWindowRepeatsUntilClosed)
{
    TempFolder folder;
    SetProgramFolder(folder.path());
    EnsureFolders();
    TheViewState() = ViewState();
    TheViewState().filmTab = 3;
    std::vector<uint32_t> films = {41, 42};
    int calls = 0;
    int shownAfter = -1, shownWithout = -1;
    MainWindow::newFilm = [&](QWidget*, uint32_t& id) {
        ++calls;
        if (films.empty())
            return false;
        id = films.front();
        films.erase(films.begin());
        return true;
    };
    {
        MainWindow frame;
        ASSERT_TRUE(frame.ShowPage(kPageDetails));
        ASSERT_TRUE(frame.CommandEnabled(cmd::kNewFilm));
        frame.RunCommand(cmd::kNewFilm);
        shownAfter = TheViewState().currentPage;
        // A wizard closed without a film leaves the page shown.
        ASSERT_TRUE(frame.ShowPage(kPageDetails));
        frame.RunCommand(cmd::kNewFilm);
        shownWithout = TheViewState().currentPage;
    }
    MainWindow::newFilm = nullptr;
    SetProgramFolder("");
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(shownAfter, kPageGallery);
    EXPECT_EQ(shownWithout, kPageDetails);
    EXPECT_EQ(TheViewState().filmToSelect, 42u);
    EXPECT_EQ(TheViewState().filmTab, 0);
}

} // namespace
