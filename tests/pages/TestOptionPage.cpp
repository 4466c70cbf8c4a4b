/*
 * Drives the options page inside a real main window on a temporary program folder, and checks the
 * item table and the filter for the stored update address without a window. The fixture swaps the
 * page's actions for lambdas that append their command number to a vector; a test then runs a
 * command by click or through RunCommand and compares that vector. Actions, colour dialog, message
 * box hook, language and program folder are shared by the whole process, so SetUp installs its
 * replacements before it builds the window and TearDown resets them once the window is gone.
 */
#include "catalogue/CatalogueStart.h"
#include "catalogue/Folders.h"
#include "catalogue/Settings.h"
#include "pages/OptionsPage.h"
#include "pages/RegisterPages.h"
#include "shell/ColourSets.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "shell/UpdateAddress.h"
#include "shell/ViewState.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/OptionPanel.h"
#include "toolkit/Palette.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QTest>

namespace {

// Pictures are written only when the environment variable names a folder. The results of mkpath
// and save are not looked at, so a picture that cannot be written does not fail a test.
void Screenshot(QWidget* w, const QString& name)
{
    const QByteArray folder = qgetenv("FLIMO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    w->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

using namespace cmd;

TEST(OptionItems, OrderIconsAndCommands)
{
    const std::vector<OptionItem> all = {
        {178, 7, 32815}, {195, 32, 32817}, {245, 2, 32875},  {249, 33, 32797},
        {171, 31, 32804}, {258, 18, 32890}, {172, 11, 32806}, {266, 17, 32787},
    };
    EXPECT_EQ(OptionItems(true, true), all);
    std::vector<OptionItem> withoutUpdate = all;
    // Index 6 is {172, 11, 32806}, the item that hangs on the second argument. The last entry,
    // {266, 17, 32787}, hangs on the first, which is why pop_back gives the plain list of six.
    withoutUpdate.erase(withoutUpdate.begin() + 6);
    EXPECT_EQ(OptionItems(true, false), withoutUpdate);
    std::vector<OptionItem> plain = withoutUpdate;
    plain.pop_back();
    EXPECT_EQ(OptionItems(false, false), plain);
    // Every item text holds a title, an explanation and a button text.
    for (const OptionItem& item : all) {
        const std::string text = LoadText(item.text);
        EXPECT_EQ(std::count(text.begin(), text.end(), '|'), 2) << item.text;
    }
}

TEST(UpdateAddressSetting, OnlyWebAddresses)
{
    TempFolder folder;
    SetProgramFolder(folder.path());
    EnsureFolders();
    const struct
    {
        const char* stored;
        const char* address;
    } cases[] = {
        {"", ""},
        {"https://flimo.example/update", "https://flimo.example/update"},
        {"  http://flimo.example/neu?v=304 ", "http://flimo.example/neu?v=304"},
        {"file:///usr/bin/xterm", ""},
        {"javascript:alert(1)", ""},
        {"flimo.example", ""},
        {"https://", ""},
        {"\x01\xff garbage", ""},
    };
    for (const auto& c : cases) {
        // UpdateAddress takes no argument, so each case reaches it through the stored setting,
        // which every round overwrites.
        Settings().WriteGlobalString("UpdateAdresse", c.stored);
        EXPECT_EQ(UpdateAddress(), c.address) << c.stored;
    }
    SetProgramFolder("");
}

class OptionPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        PrepareCatalogue();
        // The view state outlives a single test; a fresh one keeps the tab or page of an earlier
        // test from leaking into this one.
        TheViewState() = ViewState();
        RegisterCataloguePages();
        // Every action records that it ran instead of opening its dialog.
        OptionsPage::Actions& a = OptionsPage::TheActions();
        // The copy has to be taken before the assignments below, because a is a reference to the
        // shared actions and not a copy of them.
        saved = a;
        a.masterData = [this](QWidget*) { ran.push_back(kMasterData); };
        // The lambda captures the fixture and reads restored when it is called, so a test can
        // still change the result after SetUp. The import and transfer actions work the same way.
        a.backup = [this](QWidget*) {
            ran.push_back(kBackup);
            return restored;
        };
        a.import = [this](QWidget*) {
            ran.push_back(kImport);
            return notFound;
        };
        a.transfer = [this](QWidget*) {
            ran.push_back(kTransfer);
            return transferEnds;
        };
        a.youthProtection = [this](QWidget*) {
            ran.push_back(kYouthProtection);
            return true;
        };
        a.languageOptions = [this](QWidget*) {
            ran.push_back(kLanguageOptions);
            return true;
        };
        a.openAddress = [this](const std::string& address) {
            ran.push_back(kInternetUpdate);
            opened = address;
            return true;
        };
        a.printNotFound = [this](QWidget*, const std::vector<std::string>& titles) { printed = titles; };
        MainWindow::colourDialog = [this](QWidget*) {
            ran.push_back(kColourChoice);
            return -1;
        };
        // Every message box is answered with Yes and its text is kept. The import test needs this
        // Yes to get as far as printNotFound.
        SetMessageBoxHook([this](const std::string& text, unsigned) -> std::optional<int> {
            boxes.push_back(text);
            return IDYES;
        });
        frame = std::make_unique<MainWindow>();
        frame->resize(1000, 700);
    }
    void TearDown() override
    {
        // The window goes first, while the hooks it may call still exist. The hooks are replaced
        // next because they hold a pointer to this fixture, which is destroyed after TearDown.
        frame.reset();
        OptionsPage::TheActions() = saved;
        MainWindow::colourDialog = nullptr;
        SetMessageBoxHook(nullptr);
        SetCurrentLanguage(kGerman);
        TheLanguageTable().Clear();
        SetProgramFolder("");
    }
    // Returns null when the shown page is not an OptionsPage. The check is an EXPECT because a
    // googletest ASSERT can only be used in a function that returns void.
    OptionsPage* Open()
    {
        EXPECT_TRUE(frame->ShowPage(kPageOptions));
        return dynamic_cast<OptionsPage*>(frame->Page());
    }
    // A click on the panel entry of the command, as the user makes it.
    void ClickItem(OptionsPage* page, int command)
    {
        OptionPanel* panel = page->Panel();
        for (int i = 0; i < panel->EntryCount(); ++i) {
            if (panel->Entry(i).command == command) {
                panel->SetScrollPosition(0);
                // Scrolls down in steps of 20 until the whole entry is visible, since a click
                // outside the panel would miss it. An entry ending 50 pixels below the edge needs
                // three steps, to position 60. The test against the maximum ends the loop for an
                // entry that never fits.
                while (!panel->rect().contains(panel->EntryRect(i)) && panel->ScrollPosition() < panel->ScrollMaximum())
                    panel->SetScrollPosition(panel->ScrollPosition() + 20);
                QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, panel->EntryRect(i).center());
                // Pending events are handled here, so that work the click has queued is done
                // before the caller compares ran.
                QApplication::processEvents();
                QApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << "no entry for " << command;
    }

    TempFolder folder;
    std::unique_ptr<MainWindow> frame;
    OptionsPage::Actions saved;
    // ran, boxes, printed and opened record what happened. notFound, restored and transferEnds go
    // the other way: they are what the replaced actions hand back to the page.
    std::vector<int> ran;
    std::vector<std::string> boxes;
    std::vector<std::string> notFound;
    std::vector<std::string> printed;
    std::string opened;
    bool restored = false;
    bool transferEnds = false;
};

TEST_F(OptionPageTest, EveryItemRunsItsCommand)
{
    // The address must be stored before the page opens, otherwise the update item is not in the
    // panel.
    Settings().WriteGlobalString("UpdateAdresse", "https://flimo.example/update");
    OptionsPage* page = Open();
    ASSERT_TRUE(page && page->Panel());
    OptionPanel* panel = page->Panel();
    // The items as shown: text, icon and command of each.
    const std::vector<OptionItem> items = OptionItems(panel->EntryCount() == 8, true);
    ASSERT_EQ(panel->EntryCount(), static_cast<int>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(panel->Entry(static_cast<int>(i)).text, LoadText(items[i].text));
        EXPECT_EQ(panel->Entry(static_cast<int>(i)).icon, items[i].icon);
        EXPECT_EQ(panel->Entry(static_cast<int>(i)).command, items[i].command);
        EXPECT_TRUE(frame->CommandEnabled(items[i].command)) << items[i].command;
    }
    // kLanguageOptions is not among the cases because it replaces the page, and the later rounds
    // still use the page pointer. It has a test of its own.
    const struct
    {
        int command;
        std::vector<int> ran; // what ran; the colour item reaches the main window's colour choice
    } cases[] = {
        {kMasterData, {kMasterData}},
        {kColours, {kColourChoice}},
        {kImport, {kImport}},
        {kTransfer, {kTransfer}},
        {kBackup, {kBackup}},
        {kYouthProtection, {kYouthProtection}},
        {kInternetUpdate, {kInternetUpdate}},
    };
    for (const auto& c : cases) {
        // Emptied before the click and again before the menu run, so each comparison sees exactly
        // one run.
        ran.clear();
        ClickItem(page, c.command);
        EXPECT_EQ(ran, c.ran) << c.command;
        // The menu runs the same.
        ran.clear();
        frame->RunCommand(c.command);
        QApplication::processEvents();
        EXPECT_EQ(ran, c.ran) << c.command;
        EXPECT_EQ(frame->Page(), page) << c.command; // nothing ended the program or rebuilt the page
    }
    EXPECT_EQ(opened, "https://flimo.example/update");
    EXPECT_TRUE(boxes.empty()); // an import that found everything asks nothing
}

TEST_F(OptionPageTest, ImportOffersTheListOfTitlesNotFound)
{
    OptionsPage* page = Open();
    notFound = {"Unbekannt", "Auch <unbekannt>"};
    frame->RunCommand(kImport);
    ASSERT_EQ(boxes.size(), 1u);
    // The 2 is the number of titles in notFound. The titles themselves reach the print action
    // unchanged, including the one with angle brackets.
    EXPECT_EQ(boxes[0], FormatText(244, 2));
    EXPECT_EQ(printed, notFound);
    EXPECT_EQ(frame->Page(), page);
}

TEST_F(OptionPageTest, RestoreAndTakeoverEndTheProgram)
{
    const struct
    {
        int command;
        bool ends;
    } cases[] = {{kBackup, false}, {kBackup, true}, {kTransfer, false}, {kTransfer, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Each round gets its own window, because a round with ends set to true closes the one it
        // used.
        frame = std::make_unique<MainWindow>();
        Open();
        // Both flags are set together; the command of the round reads just the one that belongs to
        // it.
        restored = transferEnds = c.ends;
        frame->RunCommand(c.command);
        QApplication::processEvents();
        // Closing the main window removes its page.
        EXPECT_EQ(frame->Page() == nullptr, c.ends);
    }
}

TEST_F(OptionPageTest, LanguageOptionsRebuildThePage)
{
    // German and French are offered: the item is there.
    SetLanguageAvailable(kFrench, true);
    OptionsPage* page = Open();
    const OptionPanel* panel = page->Panel();
    // The language item comes last in the item table, so the last index finds it whether or not
    // the update item is shown.
    ASSERT_EQ(panel->Entry(panel->EntryCount() - 1).command, kLanguageOptions);
    frame->RunCommand(kLanguageOptions);
    QApplication::processEvents();
    EXPECT_EQ(ran, std::vector<int>{kLanguageOptions});
    // The old page may already be deleted here, so its pointer is compared but not followed.
    EXPECT_NE(frame->Page(), page);
    EXPECT_EQ(TheViewState().currentPage, kPageOptions);
}

// Without a usable web address the update is blocked in three places: no panel entry, a disabled
// command, and no effect when the command is run anyway. The colour command is disabled once no
// colour dialog is set.
TEST_F(OptionPageTest, UpdateAndColourItemsNeedWhatTheyOpen)
{
    for (const char* address : {"", "file:///etc/passwd"}) {
        Settings().WriteGlobalString("UpdateAdresse", address);
        OptionsPage* page = Open();
        for (int i = 0; i < page->Panel()->EntryCount(); ++i)
            EXPECT_NE(page->Panel()->Entry(i).command, kInternetUpdate) << address;
        EXPECT_FALSE(frame->CommandEnabled(kInternetUpdate)) << address;
        frame->RunCommand(kInternetUpdate);
        EXPECT_TRUE(ran.empty());
    }
    MainWindow::colourDialog = nullptr;
    EXPECT_FALSE(frame->CommandEnabled(kColours));
}

// A settings file full of garbage: every page opens with the defaults.
TEST_F(OptionPageTest, GarbageSettingsOpenEveryPage)
{
    // The values cover wrong types, negative numbers, both ends of the 32-bit range, a number
    // beyond it and lists with empty fields.
    TempFolder::write(DataPath("data.ini"),
                      "[GLOBAL]\nFsk=77\nDvdArchiv=9\nDruckenRand=a,b\nUpdateAdresse=\x01\xff\n[" +
                          Settings::ComputerSectionName(Settings::ComputerName()) +
                          "]\nColorSet=12\nFontSize=-70000\nSpalten=-3\nListWidth0=2147483647,-2147483648,x"
                          "\nListField0=5,-1,999999999999\nListField1=,,,\nLagerID=-1\nLastChild=abc\n");
    // Built after the file is written, so that it reads the damaged values. ColorSet=12 must still
    // come out as a set that ApplyColourSet accepts.
    const Settings settings;
    EXPECT_TRUE(ApplyColourSet(settings.ColorSet()));
    // The film list appears twice, so it is also opened after other pages have been shown and
    // left.
    for (int page : {kPageFilmList, kPageGallery, kPageOptions, kPageFilmList}) {
        ASSERT_TRUE(frame->ShowPage(page)) << page;
        QApplication::processEvents();
    }
    EXPECT_FALSE(frame->CommandEnabled(kInternetUpdate));
}

TEST_F(OptionPageTest, Screenshots)
{
    ApplyStartupPalette();
    for (int set = 0; set < kColourSetCount; ++set) {
        ApplyColourSet(set);
        Open();
        frame->show();
        QApplication::processEvents();
        Screenshot(frame.get(), QString("options-page-set%1-de").arg(set));
    }
    ApplyColourSet(1);
    ASSERT_TRUE(LoadLanguageFile(std::string(FLIMO_SOURCE_DIR) + "/resources/lang_flm3.ini", ""));
    // The language is switched before the page opens, so that the new page is built with the
    // French texts.
    SetCurrentLanguage(kFrench);
    OptionsPage* page = Open();
    QApplication::processEvents();
    Screenshot(frame.get(), "options-page-fr");
    // rfind with position 0 can match at the very start only, which makes this a test for the
    // beginning of the text.
    EXPECT_EQ(page->Panel()->Entry(0).text.rfind("Genre, emplacements, langues...|", 0), 0u);
}

} // namespace
