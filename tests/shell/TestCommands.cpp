/*
 * Exercises the command layer from its tables up to the widgets: command numbers lead to images
 * and two-part texts, menu resources become trees, and menus and toolbars made from them post
 * WM_COMMAND to a target window. The image and language tables are shared between tests, so tests
 * that check table images refill the table first and the French tests restore German afterwards.
 * Commands travel through the event queue, so a test has to process events before it looks at what
 * Target recorded. Expected icons come from generated strips whose colours tell the image index.
 */
#include "platform/gui/WindowMessage.h"
#include "platform/Messages.h"
#include "shell/Commands.h"
#include "shell/MenuBuilder.h"
#include "shell/MenuResource.h"
#include "shell/PopupMenu.h"
#include "shell/Toolbar.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "toolkit/MessageBoxDialog.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <set>

namespace {

// Writes a picture of the widget into $FLIMO_SCREENSHOTS when that is set.
void Screenshot(QWidget* w, const QString& name)
{
    // An unset variable and an empty one both read as an empty array, so an ordinary run creates
    // no folder and writes no picture.
    const QByteArray folder = qgetenv("FLIMO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    w->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

// A main-window stand-in that records the commands it receives.
class Target : public MessageWindow<QWidget>
{
public:
    // Command numbers in order of arrival. Tests compare the whole vector, so a duplicate or an
    // additional command fails as well.
    std::vector<int> commands;

    bool OnMessage(unsigned message, WPARAM wParam, LPARAM, LRESULT&) override
    {
        if (message != WM_COMMAND)
            return false;
        // The high word of wParam is the notification code, which is 0 for a menu choice, and the
        // low word is the command number. Toolbar clicks have to arrive in this same form.
        EXPECT_EQ(HiWord(wParam), 0u);
        commands.push_back(static_cast<int>(LoWord(wParam)));
        return true;
    }
};

// The colour of square icon i of the test strips.
QRgb StripColour(int index)
{
    // 37 and 360 have no common factor, so the hues repeat only after 360 images. Index 2 gives
    // hue 74, and index 10 wraps round to hue 10.
    return QColor::fromHsv((index * 37) % 360, 200, 220).rgb();
}

// A strip of count square icons of the given size, each a colour of its own with the
// mask colour RGB(128,0,128) in its top-left pixel.
QImage MakeStrip(int size, int count)
{
    // The images lie side by side. With size 16, image 2 covers the columns 32 to 47.
    QImage strip(size * count, size, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        QPainter painter(&strip);
        painter.fillRect(i * size, 0, size, size, QColor(StripColour(i)));
        // The mask pixel is set after the fill, which covers the whole square and would paint over
        // it.
        strip.setPixel(i * size, 0, qRgb(128, 0, 128));
    }
    return strip;
}

// Reads the colour in the middle of the rendered icon, away from the mask pixel in the corner. The
// middle is taken from the resulting image and not from size, because QIcon may return a smaller
// pixmap than requested. Both this value and StripColour carry full alpha for an opaque pixel, so
// they can be compared directly.
QRgb CentreOf(const QIcon& icon, QSize size)
{
    const QImage image = icon.pixmap(size).toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

// Clicks the entry with that command in the next popup menu that opens; command 0 closes
// the menu with Escape instead.
void ChooseWhenOpen(int command)
{
    // This has to run before the menu is opened. An open menu holds its caller in an event loop of
    // its own, and the timer fires inside that loop, looking for an active popup every 10 ms.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, command] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopping first limits one call to one popup. The timer is still emitting its signal
        // here, and deleting it at once would destroy the running lambda, hence deleteLater.
        timer->stop();
        timer->deleteLater();
        Screenshot(menu, QString("popup-%1").arg(command));
        for (QAction* action : menu->actions()) {
            // Actions without a number, such as separators, read as 0. Without the first
            // condition, command 0 would click one of them instead of closing the menu.
            if (command != 0 && action->data().toInt() == command) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        // This is also reached when no entry has the wanted command. The menu then still closes,
        // and the caller fails on its result instead of hanging.
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    timer->start();
}

// Delivers the posted commands; until this runs, Target has recorded nothing. The second pass is
// for events that come up while the first is being handled.
void ProcessPosted()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// All command numbers of a menu at every level.
void CollectCommands(const std::vector<MenuItem>& items, std::vector<int>& out)
{
    for (const MenuItem& item : items) {
        // An item without a command adds nothing itself, yet its children are still visited. The
        // numbers are appended depth first in menu order, and out is not cleared beforehand.
        if (item.command)
            out.push_back(item.command);
        CollectCommands(item.children, out);
    }
}

// The menu's texts as one line: popups as "Title[...]", separators "-", entries "|"-separated.
std::string Outline(const std::vector<MenuItem>& items)
{
    // Each level builds a string of its own, so no bar stands before the first item of a popup. A
    // popup "A" with x, a separator and y becomes "A[x|-|y]". Command numbers do not appear in the
    // outline.
    std::string out;
    for (const MenuItem& item : items) {
        if (!out.empty())
            out += '|';
        if (item.separator)
            out += '-';
        else if (!item.children.empty())
            out += item.text + '[' + Outline(item.children) + ']';
        else
            out += item.text;
    }
    return out;
}

// Numbers of the menu resources, which are also their file names. The tests that walk through the
// menus go by this list, so a new menu file is covered there only after its number is added.
const int kMenuNumbers[] = {128, 131, 134, 135, 139, 173, 174, 175, 176, 177, 178, 179, 187};

// --- Command image table -------------------------------------------------------------

TEST(CommandImageTableTest, SettingTwiceKeepsOneEntryWithTheSecondImage)
{
    CommandImageTable table;
    // The second call has to overwrite the first. A second entry for the same command would show
    // in the count as 2.
    table.SetImage(32775, 2);
    table.SetImage(32775, 9);
    EXPECT_EQ(table.Image(32775), 9);
    EXPECT_EQ(table.Count(), 1);
}

TEST(CommandImageTableTest, FullTableIgnoresNewCommandsButStillReplaces)
{
    CommandImageTable table;
    // Fills the table to the last entry: commands 1000 to 1199 get the images 0 to 199. The
    // assertion on 200 ties the numbers used below to kCapacity.
    for (int i = 0; i < CommandImageTable::kCapacity; ++i)
        table.SetImage(1000 + i, i);
    ASSERT_EQ(table.Count(), 200);

    table.SetImage(5000, 7); // the 201st command
    // -1 means no image, so a command that the full table turned away looks like one that was
    // never set.
    EXPECT_EQ(table.Image(5000), -1);
    EXPECT_EQ(table.Count(), 200);

    table.SetImage(1199, 3); // an existing entry still takes a new image
    EXPECT_EQ(table.Image(1199), 3);
    EXPECT_EQ(table.Image(1000), 0);
}

TEST(CommandImageTableTest, CommandZeroAndUnknownCommandsHaveNoImage)
{
    CommandImageTable table;
    table.SetImage(0, 5); // command 0 marks a free entry; it cannot be set
    EXPECT_EQ(table.Image(0), -1);
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.Image(32775), -1);
    // Image 0 is a real image, not "no entry".
    table.SetImage(53262, 0);
    EXPECT_EQ(table.Image(53262), 0);
}

TEST(CommandImageTableTest, StartUpFillsTheImageColumn)
{
    // Entries from an earlier test would survive in the shared table, so it is emptied to show
    // what FillCommandImages alone puts there.
    TheCommandImages().Clear();
    FillCommandImages();
    const struct
    {
        // Two commands may share an image, as 32857 and 32877 do with 71. The rows with -1 are
        // commands that must stay without one.
        int command, image;
    } cases[] = {{53262, 0},  {57664, 19}, {53256, 43}, {32775, 2},  {32857, 71}, {32877, 71}, {32887, 44},
                 {32850, 14}, {32868, 82}, {32870, 77}, {32822, -1}, {32787, -1}, {32832, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(CommandImage(c.command), c.image);
    }
}

// --- Command texts ---------------------------------------------------------------------

TEST(CommandTextTest, SplitsAtTheLineFeed)
{
    // Only the first line feed splits, which is why the third row keeps a line feed in its second
    // half. Without a line feed both halves hold the whole text, and an empty text gives two empty
    // halves.
    const struct
    {
        const char* text;
        CommandText expected;
    } cases[] = {
        {"Neuen Film eintragen\nNeu", {"Neuen Film eintragen", "Neu"}},
        {"Regisseure und Darstellerliste",
         {"Regisseure und Darstellerliste", "Regisseure und Darstellerliste"}},
        {"Eins\nZwei\nDrei", {"Eins", "Zwei\nDrei"}},
        {"", {"", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitCommandText(c.text), c.expected);
    }
}

// The interface texts of the command table, German.
TEST(CommandTextTest, EveryCommandHasItsPromptAndToolbarText)
{
    const struct
    {
        int command;
        const char* prompt;
        const char* toolbar;
    } cases[] = {
        {53262, "Zurück", "Zurück"},
        {57664, "Zeigt Programminformationen, Versionsnummer und Copyright an", "Info"},
        {53256, "Beendet das Programm", "Beenden"},
        {32775, "Neuen Film eintragen", "Neu"},
        {32776, "Filme anzeigen", "Filme"},
        {32793, "Filmlisten", "Filmlisten"},
        {32778, "Nach Filmen suchen", "Suchen"},
        {32857, "Regisseure und Darstellerliste", "Regisseure und Darstellerliste"},
        {32813, "Statistiken", "Statistiken"},
        {32780, "Programmoptionen und Einstellungen", "Optionen"},
        {32782, "Handbuch aufrufen", "Handbuch"},
        {32799, "Filmdaten ändern", "Bearbeiten"},
        {32801, "Markierten Film löschen", "Löschen"},
        {32823, "Alle Filmdetails anzeigen", "Anzeigen"},
        {32822, "Alle Filmdetails anzeigen", "Anzeigen"},
        {32852, "Filme anzeigen", "Filme"},
        {32819, "Film", "Film"},
        {32825, "Aktualisieren", "Aktualisieren"},
        {32795, "Genre wählen", "Genre"},
        {32811, "Suchen", "Suchen"},
        {32839, "Filmdaten neu aus der Filmdatenbank laden", "Neu laden"},
        {32841, "Filmcover und Beschreibung drucken", "Drucken"},
        {32877, "Filme verleihen", "Verleihen"},
        {32879, "Verliehene Filme zurückerhalten", "Rückgabe"},
        {32854, "Drucken", "Drucken"},
        {32885, "Als CSV-/Textdatei speichern", "CSV-Datei"},
        {32887, "Druckausgabe", "Ausgabe"},
        {32873, "Ansicht anpassen", "Optionen"},
        {32842, "Drucken", "Drucken"},
        {32844, "Als Pdf-Dokument speichern", "Pdf speichern"},
        {32846, "Als Pdf-Dokument per E-Mail versenden", "Pdf Mail"},
        {32848, "Ansicht vergrössern", "Zoom"},
        {32850, "Querformat", "Querformat"},
        {32862, "Neuen Darsteller oder Regisseur eintragen", "Neu"},
        {32864, "Darsteller/Regisseur bearbeiten", "Bearbeiten"},
        {32866, "Darsteller/Regisseur löschen", "Löschen"},
        {32860, "Darsteller zu Favoriten hinzufügen", "Hinzufügen"},
        {32868, "Markierte Darsteller aus der Favoritenliste entfernen", "Entfernen"},
        {32856, "Filme anzeigen", "Filme anzeigen"},
        {32870, "Nach Darsteller oder Regisseur suchen", "Suchen"},
        {32787, "Grundeinstellungen", "Einstellungen"},
        {32815, "Genre, Medien, Sprachen, Besitzer und Lagerorte bearbeiten", "Gruppen ändern"},
        {32817, "Programmfarben wählen", "Farben"},
        {32892, "Programmfarben wählen", "Farben"},
        {32890, "Jugendschutz freigeben", "Jugendschutz"},
        {32875, "Filme aus einer Textdatei importieren", "Filme importieren"},
        {32804, "Daten sichern oder wiederherstellen", "Datensicherung"},
        {32797, "Daten aus Version 1 und 2 übernehmen", "Übernehmen"},
        {32806, "Prüft, ob eine neuere Version vorhanden ist", "Update"},
        {32832, "Mit 0 Sternen bewerten", "0 Sterne"},
        {32833, "Mit 1 Stern bewerten", "1 Stern"},
        {32834, "Mit 2 Sternen bewerten", "2 Sterne"},
        {32835, "Mit 3 Sternen bewerten", "3 Sterne"},
        {32836, "Mit 4 Sternen bewerten", "4 Sterne"},
        {32837, "Mit 5 Sternen bewerten", "5 Sterne"},
        {61100, "Zum vorherigen Film der Filmliste", "Vorheriger Film"},
        {61101, "Zum nächsten Film der Filmliste", "Nächster Film"},
        {61800, "Den ganzen Katalog als JSON-Datei exportieren", "JSON-Export"},
        {61801, "Den ganzen Katalog als HTML-Seiten exportieren", "HTML-Export"},
    };
    // Gathers the commands that have a row above, so that the second loop can find table entries
    // for which no expectation was written.
    std::set<int> listed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        listed.insert(c.command);
        EXPECT_EQ(LoadCommandText(c.command), (CommandText{c.prompt, c.toolbar}));
    }
    // The program's command table has a text for each of its commands.
    for (const CommandEntry& entry : CommandTable()) {
        SCOPED_TRACE(entry.command);
        EXPECT_FALSE(LoadText(entry.command).empty());
        // The two view commands have no row above. They are exempt from the listing, but the check
        // before this still demands a text for them.
        if (entry.command != cmd::kViewToolbar && entry.command != cmd::kViewStatusBar) {
            EXPECT_TRUE(listed.contains(entry.command));
        }
    }
}

// --- Menu resources --------------------------------------------------------------------

TEST(MenuResourceTest, EveryMenuFileParsesAndItsCommandsHaveTexts)
{
    for (const int number : kMenuNumbers) {
        SCOPED_TRACE(number);
        QFile file(QStringLiteral(":/menus/%1.menu").arg(number));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        std::vector<MenuItem> menu;
        std::string error;
        // Parsing the file here as well brings the parser's error text into the failure message,
        // which the result of LoadMenuResource does not carry.
        EXPECT_TRUE(ParseMenu(data.toStdString(), menu, &error)) << error;
        EXPECT_FALSE(menu.empty());
        // Outlines compare texts and nesting but not command numbers; the numbers are collected
        // and looked up separately below.
        EXPECT_EQ(Outline(LoadMenuResource(number)), Outline(menu));

        std::vector<int> commands;
        CollectCommands(menu, commands);
        EXPECT_FALSE(commands.empty());
        for (const int command : commands) {
            SCOPED_TRACE(command);
            EXPECT_FALSE(LoadText(command).empty());
        }
    }
    // An unknown number gives an empty menu. The later tests use 999 in the same way, as a menu
    // that does not exist.
    EXPECT_TRUE(LoadMenuResource(999).empty());
}

TEST(MenuResourceTest, MenusHoldTheTextsOfTheMenuTable)
{
    // Popups that several page menus have in common. Menus that differ spell out their own: 128
    // has a shorter &Hilfe, and 174, 176 and 179 have a longer &Ansicht.
    const std::string programm =
        "&Programm[&Filme|&Listen|-|&Regie/Darsteller|&Statistik|-|&Optionen|-|&Beenden]";
    const std::string ansicht = "&Ansicht[&Symbolleiste|Status&leiste]";
    const std::string hilfe = "&Hilfe[&Info...|-|&Handbuch]";
    const std::map<int, std::string> expected = {
        {128, "&Datei[&Beenden]|" + ansicht + "|&Hilfe[&Info...]"},
        {131, "Flimo[Neu|Filme|Listen|Suchen]|Auswertung[Regie/Darsteller|Statistik]|"
              "Optionen[Einstellungen|Handbuch|Beenden]"},
        {134, programm +
                  "|&Optionen[&Sprache und Optionen...|Genre, Lagerorte, Sprachen...|&Farben "
                  "wählen|&Jugendschutz|-|"
                  "Filme &importieren|-|Sic&hern und Wiederherstellen|&Daten übernehmen|-|Internet&update]|" +
                  ansicht + "|" + hilfe},
        {135,
         programm +
             "|&Darsteller[&Neuer Darsteller/Regisseur|-|&Bearbeiten|&Löschen|-|Zu &Favoriten hinzufügen|"
             "A&us Favoriten entfernen|-|Filme &anzeigen|-|&Suchen]|A&usgabe[&Drucken]|" +
             ansicht + "|" + hilfe},
        {139, programm +
                  "|&Filme[&Neuer Film|-|&Bearbeiten|&Löschen|-|&Vorheriger Film|Nä&chster Film|-|"
                  "N&ochmal übertragen|-|&Suchen]|"
                  "A&usgabe[&Drucken|&Cover drucken]|" +
                  ansicht + "|" + hilfe},
        {174, programm +
                  "|A&usgabe[&Drucken|-|Pdf &speichern|Pdf &Mail]|"
                  "&Ansicht[&Symbolleiste|Status&leiste|-|&Zoom|&Querformat]|" +
                  hilfe},
        {175, programm + "|&Statistik[&Filme anzeigen]|A&usgabe[&Drucken]|" + ansicht + "|" + hilfe},
        {176, programm +
                  "|&Filme[&Neuer Film|-|&Bearbeiten|&Löschen|-|&Details "
                  "anzeigen|-|&Verleihen|&Rückgabe|-|&Suchen]|"
                  "A&usgabe[&Drucken|&CSV-Datei|&JSON-Export|&HTML-Export]|"
                  "&Ansicht[&Symbolleiste|Status&leiste|-|&Ansicht anpassen]|" +
                  hilfe},
        {179,
         programm + "|A&usgabe[&Drucken]|&Ansicht[&Symbolleiste|Status&leiste|-|&Ansicht anpassen]|" + hilfe},
    };
    for (const auto& [number, outline] : expected) {
        SCOPED_TRACE(number);
        EXPECT_EQ(Outline(LoadMenuResource(number)), outline);
    }
    const std::map<int, std::string> contextMenus = {
        {173, "&Neuer Film|-|&Bearbeiten|&Löschen|-|&Details anzeigen|-|&Verleihen|&Rückgabe"},
        {177, "&Neuer Darsteller/Regisseur|-|&Bearbeiten|&Löschen|-|Zu &Favoriten hinzufügen|"
              "A&us Favoriten entfernen|-|Filme &anzeigen|-|&Suchen|-|&Drucken"},
        {178, "&Filme anzeigen|-|&Drucken"},
        {187, "&Drucken|&CSV-Datei|&JSON-Export|&HTML-Export"},
    };
    for (const auto& [number, outline] : contextMenus) {
        SCOPED_TRACE(number);
        // These resources wrap their entries in a popup, and FirstPopup removes that level. For
        // 187 the outline would otherwise begin with "A&usgabe[".
        EXPECT_EQ(Outline(FirstPopup(LoadMenuResource(number))), outline);
    }
}

// Every entry's command is one whose menu texts include the entry's text.
TEST(MenuResourceTest, EntriesCarryTheCommandOfTheirText)
{
    // The value is a set because one command can be worded differently from menu to menu: 32856 is
    // "&Filme anzeigen" in menu 175 and "Filme &anzeigen" in 135. The reverse occurs too, since
    // "&Drucken" belongs to both 32854 and 32842.
    const std::map<int, std::set<std::string>> menuTexts = {
        {57664, {"&Info..."}},
        {53256, {"&Beenden"}},
        {32775, {"&Neuer Film"}},
        {32776, {"&Filme"}},
        {32793, {"&Listen"}},
        {32778, {"&Suchen"}},
        {32857, {"&Regie/Darsteller"}},
        {32813, {"&Statistik"}},
        {32780, {"&Optionen"}},
        {32782, {"&Handbuch"}},
        {32799, {"&Bearbeiten"}},
        {32801, {"&Löschen"}},
        {32823, {"&Details anzeigen"}},
        {32839, {"N&ochmal übertragen"}},
        {32841, {"&Cover drucken"}},
        {32877, {"&Verleihen"}},
        {32879, {"&Rückgabe"}},
        {32854, {"&Drucken"}},
        {32885, {"&CSV-Datei"}},
        {32873, {"&Ansicht anpassen"}},
        {32842, {"&Drucken"}},
        {32844, {"Pdf &speichern"}},
        {32846, {"Pdf &Mail"}},
        {32848, {"&Zoom"}},
        {32850, {"&Querformat"}},
        {32862, {"&Neuer Darsteller/Regisseur"}},
        {32864, {"&Bearbeiten"}},
        {32866, {"&Löschen"}},
        {32860, {"Zu &Favoriten hinzufügen"}},
        {32868, {"A&us Favoriten entfernen"}},
        {32856, {"&Filme anzeigen", "Filme &anzeigen"}},
        {32870, {"&Suchen"}},
        {32787, {"&Sprache und Optionen..."}},
        {32815, {"Genre, Lagerorte, Sprachen..."}},
        {32817, {"&Farben wählen"}},
        {32890, {"&Jugendschutz"}},
        {32875, {"Filme &importieren"}},
        {32804, {"Sic&hern und Wiederherstellen"}},
        {32797, {"&Daten übernehmen"}},
        {32806, {"Internet&update"}},
        {59392, {"&Symbolleiste"}},
        {59393, {"Status&leiste"}},
        {61100, {"&Vorheriger Film"}},
        {61101, {"Nä&chster Film"}},
        {61800, {"&JSON-Export"}},
        {61801, {"&HTML-Export"}},
    };
    // The side panel's links (menu 131) carry the toolbar texts of their commands.
    const std::map<std::string, int> links = {{"Neu", 32775},
                                              {"Filme", 32776},
                                              {"Listen", 32793},
                                              {"Suchen", 32778},
                                              {"Regie/Darsteller", 32857},
                                              {"Statistik", 32813},
                                              {"Einstellungen", 32780},
                                              {"Handbuch", 32782},
                                              {"Beenden", 53256}};
    // A std::function, because the lambda has to call itself for nested popups and can do so
    // through the captured name.
    std::function<void(int, const std::vector<MenuItem>&)> check = [&](int number,
                                                                       const std::vector<MenuItem>& items) {
        for (const MenuItem& item : items) {
            // Children come first, before the continue below: a popup without a command of its own
            // would otherwise hide its entries from the check.
            check(number, item.children);
            if (!item.command)
                continue;
            SCOPED_TRACE(number);
            SCOPED_TRACE(item.text);
            if (number == 131) {
                // at() throws on a text that is not in the map, so a new link in menu 131 fails
                // the test until it is entered above.
                EXPECT_EQ(links.at(item.text), item.command);
                continue;
            }
            // Guards the at() in the next check. Inside the lambda the assertion leaves only the
            // current call, so the rest of this level is skipped while the levels and menus around
            // it are still checked.
            ASSERT_TRUE(menuTexts.contains(item.command)) << item.command;
            EXPECT_TRUE(menuTexts.at(item.command).contains(item.text)) << item.command;
        }
    };
    for (const int number : kMenuNumbers)
        check(number, LoadMenuResource(number));
    // The print preview prints with its own command, the other pages with 32854.
    std::vector<int> preview;
    CollectCommands(LoadMenuResource(174), preview);
    EXPECT_TRUE(std::find(preview.begin(), preview.end(), 32842) != preview.end());
    EXPECT_TRUE(std::find(preview.begin(), preview.end(), 32854) == preview.end());
}

TEST(MenuResourceTest, ReadsEscapesCommentsAndNesting)
{
    // Puts the accepted forms into one text: a byte order mark before the first comment, both
    // kinds of line end, a blank line, indentation, a nested popup and a last line without line
    // feed. The C++ literal doubles the backslashes, so the parser reads \" and \t as two
    // characters each and has to turn them into one.
    const std::string text = "\xEF\xBB\xBF# comment\n"
                             "POPUP \"&Datei\"\r\n"
                             "  ITEM 100 \"Say \\\"hi\\\"\\tStrg+H\"\n"
                             "\n"
                             "  SEPARATOR\n"
                             "  POPUP \"Mehr\"\n"
                             "    ITEM 101 \"Back\\\\slash\"\n"
                             "  END\n"
                             "END\n"
                             "ITEM 102 \"Oben\"";
    std::vector<MenuItem> menu;
    std::string error;
    ASSERT_TRUE(ParseMenu(text, menu, &error)) << error;
    ASSERT_EQ(menu.size(), 2u);
    const MenuItem& file = menu[0];
    EXPECT_EQ(file.text, "&Datei");
    // The entry, the separator and the inner popup. The separator counts as an item, while the
    // blank line and the END lines leave nothing behind.
    ASSERT_EQ(file.children.size(), 3u);
    EXPECT_EQ(file.children[0].command, 100);
    EXPECT_EQ(file.children[0].text, "Say \"hi\"\tStrg+H");
    EXPECT_TRUE(file.children[1].separator);
    ASSERT_EQ(file.children[2].children.size(), 1u);
    EXPECT_EQ(file.children[2].children[0].text, "Back\\slash");
    EXPECT_EQ(menu[1].command, 102);
    EXPECT_TRUE(menu[1].children.empty());
}

TEST(MenuResourceTest, RejectsMalformedTextsWithTheirLine)
{
    // Lines count from 1. An unclosed POPUP is reported at the line that opened it, but an empty
    // one at its END, where the emptiness is known. Command numbers must fit the 16-bit low word
    // of WM_COMMAND, so 70000 is refused, and 0 is refused because it means no command.
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"POPUP \"A\"\n  ITEM 1 \"x\"\n", "line 1: POPUP without END"},
        {"ITEM 1 \"x\"\nEND\n", "line 2: END without POPUP"},
        {"POPUP \"A\"\nEND\n", "line 2: empty popup \"A\""},
        {"MENUITEM 1 \"x\"", "line 1: unknown keyword \"MENUITEM\""},
        {"ITEM \"x\"", "line 1: command number 1..65535 expected"},
        {"ITEM 0 \"x\"", "line 1: command number 1..65535 expected"},
        {"ITEM 70000 \"x\"", "line 1: command number 1..65535 expected"},
        {"ITEM 12a \"x\"", "line 1: command number 1..65535 expected"},
        {"ITEM 1 x", "line 1: text in double quotes expected"},
        {"ITEM 1 \"x", "line 1: missing closing quote"},
        {"ITEM 1 \"x\" y", "line 1: unexpected text after the closing quote"},
        {"ITEM 1 \"a\\qb\"", "line 1: unknown escape \\q"},
        {"POPUP \"A\"\nSEPARATOR x\nEND", "line 2: unexpected text after SEPARATOR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts with one item in the vector to show that a failed parse empties the output and
        // leaves neither old nor half-read items.
        std::vector<MenuItem> menu{MenuItem{}};
        std::string error;
        EXPECT_FALSE(ParseMenu(c.text, menu, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(menu.empty());
    }
}

// --- Menus on screen -------------------------------------------------------------------

QAction* FindCommand(const QWidget* root, int command)
{
    // Gives the first action with the number, or null if there is none. Entries inside the popups
    // of a menu bar are found too, so tests can pass the bar itself.
    for (QAction* action : CommandActions(root)) {
        if (action->data().toInt() == command)
            return action;
    }
    return nullptr;
}

// Titles in the order of the bar, with their & marks still in place, so a changed access key is
// noticed as well.
std::vector<std::string> TopLevelTexts(const QMenuBar& bar)
{
    std::vector<std::string> texts;
    for (QAction* action : bar.actions())
        texts.push_back(action->text().toStdString());
    return texts;
}

TEST(MenuBuilderTest, PageMenuHasImagesPromptsAndPostsCommands)
{
    TheCommandImages().Clear();
    FillCommandImages();
    Target target;
    QMenuBar bar;
    // Ninety images reach past 82, the highest index in the start-up test, so an icon missing
    // below is not due to a short strip.
    const QImage strip = MakeStrip(16, 90);
    MenuBuilder builder(&target, strip);
    ASSERT_TRUE(builder.FillMenuBar(&bar, 176));
    EXPECT_EQ(TopLevelTexts(bar),
              (std::vector<std::string>{"&Programm", "&Filme", "A&usgabe", "&Ansicht", "&Hilfe"}));

    QAction* newFilm = FindCommand(&bar, 32775);
    ASSERT_NE(newFilm, nullptr);
    EXPECT_EQ(newFilm->text().toStdString(), "&Neuer Film");
    EXPECT_EQ(newFilm->statusTip().toStdString(), "Neuen Film eintragen");
    // The image table gives 32775 the index 2, which has hue 74 in the strip. A slip by one image
    // would show hue 37 or 111.
    EXPECT_EQ(CentreOf(newFilm->icon(), {16, 16}), StripColour(2));
    // The mask colour of the strip becomes transparent.
    EXPECT_EQ(newFilm->icon().pixmap(16, 16).toImage().pixelColor(0, 0).alpha(), 0);
    // Separators sit where the menu resource has them.
    const QList<QAction*> films = bar.actions()[1]->menu()->actions();
    // Seven commands and four separators; the separators stand at 1, 4, 6 and 9.
    ASSERT_EQ(films.size(), 11);
    EXPECT_TRUE(films[1]->isSeparator());
    EXPECT_TRUE(films[9]->isSeparator());
    // A command without image gets none; the view commands are check items.
    QAction* toolbar = FindCommand(&bar, cmd::kViewToolbar);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(toolbar->icon().isNull());
    EXPECT_TRUE(toolbar->isCheckable());

    newFilm->trigger();
    FindCommand(&bar, 32885)->trigger();
    EXPECT_TRUE(target.commands.empty()); // posted, not sent
    ProcessPosted();
    // The queue keeps its order, so the commands arrive as they were triggered.
    EXPECT_EQ(target.commands, (std::vector<int>{32775, 32885}));

    // Filling again replaces the menus.
    ASSERT_TRUE(builder.FillMenuBar(&bar, 187));
    EXPECT_EQ(TopLevelTexts(bar), (std::vector<std::string>{"A&usgabe"}));
    // A missing resource returns false and still clears the bar, so no menu of the previous page
    // stays behind.
    EXPECT_FALSE(builder.FillMenuBar(&bar, 999));
    EXPECT_TRUE(bar.actions().isEmpty());
}

TEST(MenuBuilderTest, NullStripGivesNoImagesAndTabTextStaysInTheAction)
{
    TheCommandImages().Clear();
    FillCommandImages();
    QWidget owner;
    // Without a target and without a strip, the builder still has to make a complete menu from the
    // texts alone.
    MenuBuilder builder(nullptr, QImage());
    MenuItem item;
    item.command = 32775;
    item.text = "&Neuer Film\tStrg+N";
    std::unique_ptr<QMenu> menu(builder.BuildPopup({item}, nullptr));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_TRUE(menu->actions()[0]->icon().isNull());
    // Qt menus show the part after the tab right-aligned.
    EXPECT_EQ(menu->actions()[0]->text().toStdString(), "&Neuer Film\tStrg+N");
    menu->actions()[0]->trigger(); // no target: nothing to post to
    ProcessPosted();
}

// Runs its tests with the language file loaded and French as the current language. Both settings
// outlast a test, so TearDown returns to German and empties the table for the tests that expect
// German texts.
class TranslatedMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If loading fails, this fatal failure in SetUp keeps the test body from running, and
        // TearDown is called all the same.
        ASSERT_TRUE(LoadLanguageFile(std::string(FLIMO_SOURCE_DIR) + "/resources/lang_flm3.ini", ""));
        SetCurrentLanguage(kFrench);
    }
    void TearDown() override
    {
        SetCurrentLanguage(kGerman);
        TheLanguageTable().Clear();
    }
};

TEST_F(TranslatedMenuTest, TitlesEntriesAndPromptsAreFrench)
{
    Target target;
    QMenuBar bar;
    MenuBuilder builder(&target, QImage());
    // The texts are translated while the bar is filled, starting from the German resource, so
    // French has to be current before this call.
    ASSERT_TRUE(builder.FillMenuBar(&bar, 176));
    EXPECT_EQ(TopLevelTexts(bar),
              (std::vector<std::string>{"&Programme", "&Films", "S&ortie", "&Affichage", "Aid&e"}));
    const struct
    {
        int command;
        const char* text;
        const char* prompt;
    } cases[] = {
        {32775, "&Nouveau film", "Ajouter un nouveau film"},
        {32885, "Fichier &CSV", "Enregistrer comme fichier CSV/texte"},
        {61801, "Export &HTML", "Exporter tout le catalogue en pages HTML"},
        {57664, "À &propos...",
         "Affiche les informations sur le programme, le numéro de version et le copyright"},
        {59393, "Barre d'é&tat", "Affiche ou masque la barre d'état"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        QAction* action = FindCommand(&bar, c.command);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().toStdString(), c.text);
        EXPECT_EQ(action->statusTip().toStdString(), c.prompt);
    }
    // The resource itself stays German.
    EXPECT_EQ(LoadMenuResource(176)[0].text, "&Programm");
}

TEST_F(TranslatedMenuTest, EveryCommandTextHasAFrenchTranslation)
{
    // The table is searched by German text, so the German wording of the commands is collected
    // before the language changes.
    SetCurrentLanguage(kGerman);
    std::vector<std::pair<int, std::string>> german;
    for (const CommandEntry& entry : CommandTable())
        german.emplace_back(entry.command, LoadText(entry.command));
    SetCurrentLanguage(kFrench);
    for (const auto& [command, text] : german) {
        SCOPED_TRACE(command);
        const int index = TheLanguageTable().Find(text);
        // A negative index means the text was not found. The assertion ends the test before such
        // an index reaches Entry.
        ASSERT_GE(index, 0) << text;
        // A text can have a row in the table and still lack its French wording, which shows here
        // as an empty string.
        EXPECT_FALSE(TheLanguageTable().Entry(kFrench, index).empty());
    }
}

TEST(PopupMenuTest, TrackReturnsTheChosenCommand)
{
    const QImage strip = MakeStrip(16, 4);
    PopupMenu menu(strip);
    menu.AppendItem(0, "Alle Filme\t12");
    menu.AppendSeparator();
    // The third argument is the index in the strip. The first entry leaves it out and therefore
    // gets no icon.
    menu.AppendItem(4711, "Drama\t3", 2);
    menu.AppendItem(4712, "Komödie", 3);
    ASSERT_EQ(menu.Menu()->actions().size(), 4);
    EXPECT_TRUE(menu.Menu()->actions()[0]->icon().isNull());
    // The separator takes up position 1, so 4711 is at position 2, which happens to equal its
    // image index.
    EXPECT_EQ(CentreOf(menu.Menu()->actions()[2]->icon(), {16, 16}), StripColour(2));

    const QPoint at = QGuiApplication::primaryScreen()->geometry().center();
    // Set up before Track, since Track returns only after the menu has closed.
    ChooseWhenOpen(4711);
    EXPECT_EQ(menu.Track(at), 4711);
    ChooseWhenOpen(0);
    EXPECT_EQ(menu.Track(at), 0);
}

// --- Toolbar -----------------------------------------------------------------------------

TEST(ToolbarTest, ButtonWidthFollowsScreenWidthWithinLimits)
{
    const struct
    {
        // The width is (screen - 8 per separator - 8) / buttons, rounded down and kept within 50
        // to 100. The last row gives (1024 - 0 - 8) / 12 = 84. An unknown screen width or a count
        // of no buttons gives the lower limit, so zero buttons must not lead to a division.
        int screen, buttons, separators, width;
    } cases[] = {
        {1280, 10, 7, 100},                   // (1280 - 56 - 8) / 10 = 121, at most 100
        {640, 8, 7, 72},                      // (640 - 56 - 8) / 8
        {0, 10, 7, 50},                       // screen width unknown
        {-1, 10, 7, 50},    {400, 10, 7, 50}, // 33, at least 50
        {1024, 0, 0, 50},                     // no buttons
        {1024, 12, 0, 84},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen << " " << c.buttons << " " << c.separators);
        EXPECT_EQ(ToolbarButtonWidth(c.screen, c.buttons, c.separators), c.width);
    }
}

// 0 stands for a separator. The list has ten commands and seven separators, the counts that the
// width check uses.
const std::vector<int> kFilmListToolbar = {53262, 0,     32775, 0,     32799, 32801, 0, 32778, 0,
                                           32877, 32879, 0,     32887, 0,     32873, 0, 57664};

TEST(ToolbarTest, ButtonsShowToolbarTextPromptAndImage)
{
    TheCommandImages().Clear();
    FillCommandImages();
    Target target;
    Toolbar toolbar;
    toolbar.SetImageStrip(MakeStrip(24, 50));
    ASSERT_TRUE(toolbar.Create(&target, kFilmListToolbar));
    toolbar.resize(1200, 70);
    Screenshot(&toolbar, "toolbar-film-list");

    // The button width depends on the screen of the machine that runs the test, so the expectation
    // is computed from the target's screen instead of being a fixed number.
    const int width = ToolbarButtonWidth(target.screen()->geometry().width(), 10, 7);
    EXPECT_EQ(toolbar.ButtonWidth(), width);
    int separators = 0;
    for (QAction* action : toolbar.actions())
        separators += action->isSeparator();
    EXPECT_EQ(separators, 7);

    const struct
    {
        // The two texts are the halves of the command text: the toolbar half is on the button and
        // the prompt half is the tooltip.
        int command;
        const char* text;
        const char* tooltip;
        int image; // index into the test strip
    } cases[] = {
        {53262, "Zurück", "Zurück", 0},
        {32775, "Neu", "Neuen Film eintragen", 2},
        {32887, "Ausgabe", "Druckausgabe", 44},
        {32873, "Optionen", "Ansicht anpassen", -1}, // image 70 lies beyond the strip: none
        {57664, "Info", "Zeigt Programminformationen, Versionsnummer und Copyright an", 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        QToolButton* button = toolbar.Button(c.command);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text().toStdString(), c.text);
        EXPECT_EQ(button->toolTip().toStdString(), c.tooltip);
        EXPECT_EQ(button->width(), width);
        EXPECT_EQ(button->defaultAction()->data().toInt(), c.command);
        if (c.image >= 0) {
            EXPECT_EQ(CentreOf(button->icon(), {24, 24}), StripColour(c.image));
        } else {
            EXPECT_TRUE(button->icon().isNull());
        }
    }
    // 32854 is a valid command but has no button on this bar, and Button answers with null.
    EXPECT_EQ(toolbar.Button(32854), nullptr);
}

TEST(ToolbarTest, CommandWithoutLineFeedShowsItsWholeTextOnButtonAndTooltip)
{
    Target target;
    Toolbar toolbar;
    ASSERT_TRUE(toolbar.Create(&target, {53262, 0, 32857}));
    // The text of 32857 has no line feed, so SplitCommandText puts all of it into both halves, and
    // the button shows the long form.
    QToolButton* button = toolbar.Button(32857);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text().toStdString(), "Regisseure und Darstellerliste");
    EXPECT_EQ(button->toolTip().toStdString(), "Regisseure und Darstellerliste");
}

TEST(ToolbarTest, CommandWithoutImageTakesImageZeroAndPageBitmapGoesInOrder)
{
    TheCommandImages().Clear();
    FillCommandImages();
    Target target;
    Toolbar fromStrip;
    fromStrip.SetImageStrip(MakeStrip(24, 50));
    ASSERT_TRUE(fromStrip.Create(&target, {32822, 0, 32775}));
    // 32822 has -1 in the image table. On a toolbar this becomes image 0, whereas an index beyond
    // the end of the strip leaves the button without an icon.
    EXPECT_EQ(CentreOf(fromStrip.Button(32822)->icon(), {24, 24}), StripColour(0));

    // A page bitmap: 22x20 images, magenta transparent, taken one per button.
    QImage bitmap(22 * 3, 20, QImage::Format_RGB32);
    // Magenta is the mask colour for page bitmaps, unlike RGB(128,0,128) in the strips. What the
    // rectangles below leave uncovered has to become transparent.
    bitmap.fill(QColor(255, 0, 255));
    // Each rectangle covers x 4 to 17 and y 4 to 15 of its image, so the probe at (11, 10) meets
    // the colour and the one at (0, 0) the background. Each painter is a temporary that ends with
    // its statement, before the bitmap is used again.
    for (int i = 0; i < 3; ++i)
        QPainter(&bitmap).fillRect(i * 22 + 4, 4, 14, 12, QColor(StripColour(i + 5)));
    Toolbar fromBitmap;
    // The separator uses up no image, so the three buttons take 0, 1 and 2. The image table is not
    // consulted: 32775 has index 2 there but gets the first picture here.
    ASSERT_TRUE(fromBitmap.Create(&target, {32775, 0, 32799, 32801}, bitmap));
    EXPECT_EQ(fromBitmap.iconSize(), QSize(22, 20));
    const struct
    {
        int command, image;
    } cases[] = {{32775, 0}, {32799, 1}, {32801, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const QImage image = fromBitmap.Button(c.command)->icon().pixmap(QSize(22, 20)).toImage();
        EXPECT_EQ(image.pixel(11, 10), StripColour(c.image + 5));
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    }
}

TEST(ToolbarTest, ClickPostsTheCommandToTheTarget)
{
    Target target;
    Toolbar toolbar;
    ASSERT_TRUE(toolbar.Create(&target, kFilmListToolbar));
    toolbar.resize(1200, 70);
    toolbar.show();
    // The click is aimed at the middle of the button, so the window has to be on screen and laid
    // out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&toolbar));

    QTest::mouseClick(toolbar.Button(32799), Qt::LeftButton);
    EXPECT_TRUE(target.commands.empty()); // posted, not sent
    ProcessPosted();
    EXPECT_EQ(target.commands, (std::vector<int>{32799}));

    // A disabled button posts nothing.
    toolbar.Button(32801)->defaultAction()->setEnabled(false);
    QTest::mouseClick(toolbar.Button(32801), Qt::LeftButton);
    ProcessPosted();
    EXPECT_EQ(target.commands, (std::vector<int>{32799}));

    Toolbar onlySeparators;
    // A list without a single command leaves no button to create, and Create reports that with
    // false.
    EXPECT_FALSE(onlySeparators.Create(&target, {0, 0}));
}

TEST(ToolbarTest, DropDownOf32887OpensMenu187AndPostsTheChoice)
{
    Target target;
    Toolbar toolbar;
    ASSERT_TRUE(toolbar.Create(&target, kFilmListToolbar));
    // From here on, a click on 32887 opens menu 187 instead of posting 32887.
    toolbar.SetDropDown(32887, 187);
    toolbar.resize(1200, 70);
    toolbar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&toolbar));
    Screenshot(&toolbar, "toolbar-drop-down");

    // Built once without being shown, so the entries can be checked before any click. The test
    // owns this menu and deletes it through the unique_ptr.
    std::unique_ptr<QMenu> menu(toolbar.BuildDropDownMenu(32887, nullptr));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions()[0]->text().toStdString(), "&Drucken");
    EXPECT_EQ(menu->actions()[0]->data().toInt(), 32854);
    EXPECT_EQ(menu->actions()[1]->text().toStdString(), "&CSV-Datei");
    EXPECT_EQ(menu->actions()[1]->data().toInt(), 32885);
    EXPECT_EQ(menu->actions()[2]->data().toInt(), 61800);
    EXPECT_EQ(menu->actions()[3]->data().toInt(), 61801);

    QToolButton* button = toolbar.Button(32887);
    // Set up before the click, because mouseClick does not return until the drop-down has closed.
    ChooseWhenOpen(32885);
    QTest::mouseClick(button, Qt::LeftButton);
    ProcessPosted();
    // Only the menu's command arrives, not the button's own.
    EXPECT_EQ(target.commands, (std::vector<int>{32885}));
    // The menu opens in the middle of the click, and the button must not stay pressed once the
    // menu is gone.
    EXPECT_FALSE(button->isDown());

    // Closing the menu without a choice posts nothing.
    ChooseWhenOpen(0);
    QTest::mouseClick(button, Qt::LeftButton);
    ProcessPosted();
    EXPECT_EQ(target.commands, (std::vector<int>{32885}));
}

TEST(ToolbarTest, DropDownWithoutMenuResourceSaysSo)
{
    std::vector<std::string> messages;
    // The hook answers with IDOK in place of a real dialog, which would wait for a user and block
    // the test.
    SetMessageBoxHook([&](const std::string& text, unsigned) -> std::optional<int> {
        messages.push_back(text);
        return IDOK;
    });
    Target target;
    Toolbar toolbar;
    ASSERT_TRUE(toolbar.Create(&target, kFilmListToolbar));
    toolbar.SetDropDown(32887, 999);
    toolbar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&toolbar));
    // This call and the click below both meet the missing menu, yet just one message is expected
    // in total.
    EXPECT_EQ(toolbar.BuildDropDownMenu(32887, nullptr), nullptr);
    QTest::mouseClick(toolbar.Button(32887), Qt::LeftButton);
    ProcessPosted();
    // Taken out while messages still exists, because the hook holds a reference to it.
    SetMessageBoxHook({});
    EXPECT_EQ(messages, (std::vector<std::string>{"no menu id (mytoolbar)"}));
    EXPECT_TRUE(target.commands.empty());
}

} // namespace
