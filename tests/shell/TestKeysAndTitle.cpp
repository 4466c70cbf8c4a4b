/*
 * Checks what the user reads and presses in the shell: menu mnemonics, shortcut keys, the window
 * title, the program icon and the Escape key. The mnemonic test loads each menu resource,
 * translates it and walks it level by level, collecting all clashes before it reports. Language,
 * program folder and view state are shared by the whole process, so tests set them before they
 * build a window and put language and folder back afterwards.
 */
#include "catalogue/Folders.h"
#include "shell/Commands.h"
#include "shell/MainPage.h"
#include "shell/MainWindow.h"
#include "shell/MenuBuilder.h"
#include "shell/MenuResource.h"
#include "shell/ProgramIcon.h"
#include "shell/Shortcuts.h"
#include "shell/ViewState.h"
#include "shell/WindowTitle.h"
#include "support/TempFolder.h"
#include "texts/Language.h"
#include "toolkit/CommandAction.h"

#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <string>
#include <vector>

namespace {

// The letter after a single "&" ("&&" is a literal "&"), lower case; 0 for none.
char32_t Mnemonic(const QString& text)
{
    // Stopping one short of the end makes a trailing "&" count as no mnemonic, and keeps text[i +
    // 1] in range.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            // Step over the second "&" too, or it would be read as the start of a mnemonic: "A&&B
            // &C" gives c, not b.
            ++i;
            continue;
        }
        return text[i + 1].toLower().unicode();
    }
    return 0;
}

// Reports every two items of one level that share a mnemonic, then checks the submenus.
void CheckLevel(const std::vector<MenuItem>& items, const std::string& where, std::vector<std::string>& clashes)
{
    // A new map for each call, so a submenu may reuse a letter of the menu above it.
    std::map<char32_t, std::string> seen;
    for (const MenuItem& item : items) {
        if (item.separator)
            continue;
        // The part after the tab is cut off, so an "&" in it cannot count. Without a tab, find
        // gives npos and substr keeps the whole text.
        const QString text = QString::fromStdString(item.text.substr(0, item.text.find('\t')));
        if (const char32_t letter = Mnemonic(text)) {
            // emplace keeps the first item of a letter, so a third one is reported against the
            // first as well, not against the second.
            auto [it, fresh] = seen.emplace(letter, item.text);
            if (!fresh)
                clashes.push_back(where + ": \"" + it->second + "\" and \"" + item.text + "\"");
        }
        if (!item.children.empty())
            CheckLevel(item.children, where + " > " + item.text, clashes);
    }
}

// Loads the language file from the source tree for each test, then returns to German and empties
// the table, so that later tests do not see translated texts.
class LanguageFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadLanguageFile(std::string(FLIMO_SOURCE_DIR) + "/resources/lang_flm3.ini", ""));
    }
    void TearDown() override
    {
        SetCurrentLanguage(kGerman);
        TheLanguageTable().Clear();
    }
};

TEST_F(LanguageFile, NoTwoItemsOfAMenuShareAMnemonicInAnyLanguage)
{
    // The menu number is the file's name, so 176.menu gives 176. A .menu file whose name does not
    // begin with a number makes stoi throw, which fails the test.
    std::vector<int> numbers;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(FLIMO_SOURCE_DIR) + "/resources/menus"))
        if (entry.path().extension() == ".menu")
            numbers.push_back(std::stoi(entry.path().stem().string()));
    // Without this, a folder with no menus would pass, as there would be nothing to compare.
    ASSERT_FALSE(numbers.empty());
    std::vector<std::string> clashes;
    for (int language : {kGerman, kDutch, kEnglish, kFrench}) {
        SetCurrentLanguage(language);
        for (int number : numbers) {
            // Loaded again for each language, so that every translation starts from the texts of
            // the resource and not from the previous language.
            std::vector<MenuItem> menu = LoadMenuResource(number);
            ASSERT_FALSE(menu.empty()) << number;
            TranslateMenu(menu);
            CheckLevel(menu, "language " + std::to_string(language) + ", menu " + std::to_string(number), clashes);
        }
    }
    // The lambda runs only when the check fails, and puts one clash on each line.
    EXPECT_TRUE(clashes.empty()) << [&] {
        std::string all;
        for (const std::string& clash : clashes)
            all += clash + "\n";
        return all;
    }();
}

TEST(Shortcuts, MenusShowTheUsualKeys)
{
    const std::map<int, QKeySequence> expected = {
        {cmd::kNewFilm, QKeySequence(Qt::CTRL | Qt::Key_N)}, {cmd::kEditFilm, QKeySequence(Qt::Key_F2)},
        {cmd::kDeleteFilm, QKeySequence(Qt::Key_Delete)},    {cmd::kSearch, QKeySequence(Qt::CTRL | Qt::Key_F)},
        {cmd::kPrint, QKeySequence(Qt::CTRL | Qt::Key_P)},   {cmd::kManual, QKeySequence(Qt::Key_F1)},
        {cmd::kExit, QKeySequence(Qt::CTRL | Qt::Key_Q)},    {cmd::kBack, QKeySequence(Qt::ALT | Qt::Key_Left)},
    };
    // Every key once in the table.
    std::map<int, int> uses;
    for (const CommandShortcut& entry : CommandShortcuts())
        ++uses[QKeySequence(entry.key)[0].toCombined()];
    for (const auto& [key, count] : uses)
        EXPECT_EQ(count, 1) << QKeySequence(key).toString().toStdString();

    // The film list's menu bar carries them on its items.
    QWidget target;
    QMenuBar bar;
    MenuBuilder builder(&target, QImage());
    ASSERT_TRUE(builder.FillMenuBar(&bar, 176));
    // Collected by command number from all actions below the bar; items without a command or a key
    // are left out.
    std::map<int, QKeySequence> shown;
    for (QAction* action : bar.findChildren<QAction*>())
        if (ActionCommand(action) > 0 && !action->shortcut().isEmpty())
            shown[ActionCommand(action)] = action->shortcut();
    // A command missing from the menu bar gets an empty sequence from shown[], so it fails the
    // comparison and its number is printed.
    for (int command : {cmd::kNewFilm, cmd::kEditFilm, cmd::kDeleteFilm, cmd::kSearch, cmd::kPrint, cmd::kManual,
                        cmd::kExit})
        EXPECT_EQ(shown[command], expected.at(command)) << command;
    EXPECT_TRUE(ShortcutsOf(cmd::kLend).isEmpty());
}

TEST(WindowTitle, ProgramPageAndAFolderOtherThanTheUsualOne)
{
    // The title takes the last part of the folder's path, with or without a closing slash:
    // "/srv/filme/Keller/" gives Keller. It is left out when it equals the program's name in any
    // case, as with "flimo3", or when the path has no last part, as with "/" or "". An empty page
    // name drops its dash too.
    const struct
    {
        const char* page;
        const char* folder;
        const char* expected;
    } cases[] = {
        {"Filmliste", "/home/anna/Flimo3/", "Flimo3 \u2013 Filmliste"},
        {"Filmliste", "/home/anna/flimo3", "Flimo3 \u2013 Filmliste"},
        {"Galerie", "/tmp/demo-pages/", "Flimo3 \u2013 Galerie \u2013 demo-pages"},
        {"", "/srv/filme/Keller/", "Flimo3 \u2013 Keller"},
        {"Statistik", "", "Flimo3 \u2013 Statistik"},
        {"Statistik", "/", "Flimo3 \u2013 Statistik"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowTitle("Flimo3", c.page, c.folder), c.expected) << c.folder;
}

// The window's icon comes in every size the desktop gets, each drawn for its size.
TEST(WindowTitle, ProgramIconAtEveryInstalledSize)
{
    const QIcon icon = ProgramIcon();
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QPixmap pixmap = icon.pixmap(size, size);
        ASSERT_FALSE(pixmap.isNull()) << size;
        // QIcon does not enlarge a pixmap beyond the sizes it has, so a missing large size shows
        // up here as a smaller width.
        EXPECT_EQ(pixmap.width(), size);
    }
    // Matches the six sizes of the loop; a size added to the icon has to be added there too.
    EXPECT_EQ(icon.availableSizes().size(), 6);
}

TEST_F(LanguageFile, MainWindowTitleNamesThePageInTheInterfaceLanguage)
{
    TempFolder folder;
    // The folder needs a name other than the program's, or the title would not show it.
    // EnsureFolders comes after this, as it works on the folder set here.
    SetProgramFolder(folder.path() + "/Keller");
    EnsureFolders();
    TheViewState() = ViewState();
    SetCurrentLanguage(kEnglish);
    {
        // The inner block destroys the window before the program folder is reset below.
        MainWindow frame;
        ASSERT_TRUE(frame.ShowPage(kPageStatistics));
        EXPECT_EQ(frame.windowTitle().toStdString(), "Flimo3 \u2013 Statistics \u2013 Keller");
        // A second page on the same window shows that the title follows a page change and is not
        // set just once.
        ASSERT_TRUE(frame.ShowPage(kPageOptions));
        EXPECT_EQ(frame.windowTitle().toStdString(), "Flimo3 \u2013 Options \u2013 Keller");
    }
    SetProgramFolder("");
}

TEST(MainPageKeys, EscapeLeavesThePageShown)
{
    TempFolder folder;
    SetProgramFolder(folder.path());
    EnsureFolders();
    TheViewState() = ViewState();
    {
        MainWindow frame;
        frame.resize(900, 600);
        // isVisible is true only when the parent windows are shown as well, so the check below
        // needs this.
        frame.show();
        ASSERT_TRUE(frame.ShowPage(kPageStatistics));
        MainPage* page = frame.Page();
        QTest::keyClick(page, Qt::Key_Escape);
        // Let queued events run first, or a page change that Escape had only posted would go
        // unnoticed.
        QApplication::processEvents();
        // The same pointer means that the page was not replaced, not even by a new one of the same
        // kind.
        EXPECT_EQ(frame.Page(), page);
        EXPECT_TRUE(page->isVisible());
    }
    SetProgramFolder("");
}

} // namespace
