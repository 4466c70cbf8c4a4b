/*
 * Runs the backup, import, takeover and file search dialogs without a user by calling their
 * handlers directly. The fixture puts hooks in place of the message box and the file chooser: each
 * records what was asked and returns an answer the test has set beforehand. Results are judged by
 * the recorded messages, the dialog results and the content of the store file. Hooks, program
 * folder and store path outlive a test, so what SetUp installs has to be put back by TearDown.
 * Import tests also share one local film database server, and work in the background is awaited by
 * running the event loop.
 */
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "catalogue/Settings.h"
#include "online/FilmDatabase.h"
#include "online/FilmDbServer.h"
#include "platform/SharedFile.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"
#include "toolkit/MessageBoxDialog.h"
#include "texts/Texts.h"
#include "transfer/Backup.h"
#include "transfer/TransferTexts.h"
#include "transfer/ui/BackupDialog.h"
#include "transfer/ui/FileChooser.h"
#include "transfer/ui/FindFilesDialog.h"
#include "transfer/ui/ImportDialog.h"
#include "transfer/ui/TakeoverDialog.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

namespace {

// Writes a picture of the widget into $FLIMO_SCREENSHOTS when that is set.
void Screenshot(QWidget* w, const QString& name)
{
    const QByteArray folder = qgetenv("FLIMO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // Creates missing parent folders too; saving a picture into a folder that does not exist would
    // fail.
    QDir().mkpath(QString::fromLocal8Bit(folder));
    w->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

// Waits while the event loop runs until the condition holds or 20 s have passed.
template <class F> bool WaitFor(F condition)
{
    // 2000 rounds of 10 ms give the 20 s. qWait processes events meanwhile, so what a worker posts
    // to the interface thread can arrive; a plain sleep would block it.
    for (int i = 0; i < 2000 && !condition(); ++i)
        QTest::qWait(10);
    // Evaluated afresh for the result, so the condition must still hold after it first came true,
    // not just for a moment.
    return condition();
}

// Gives each test a program folder and store of its own and answers the dialogs from the members
// below. A test sets chosenFile and answer before the call that will ask for them.
class DialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first so that the folders and the store path set up next belong to this test's
        // temporary folder.
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        PrepareCatalogue();
        InstallMessageBox();
        SetMessageBoxHook([this](const std::string& text, unsigned) -> std::optional<int> {
            messages.push_back(text);
            // Every box gets the same answer until the test changes it, whatever its buttons are.
            // A step that shows several boxes therefore has them all answered alike.
            return answer;
        });
        SetFileDialogHook([this](bool save, const std::string& filter, const std::string& proposed) {
            asked.push_back({save, filter, proposed});
            // The proposed name is recorded but not used; the caller receives chosenFile exactly
            // as the test wrote it.
            return std::optional<std::string>(chosenFile);
        });
    }
    void TearDown() override
    {
        // The hooks capture this fixture, so they must be gone before it is destroyed. A later
        // message box would otherwise call into a dead object.
        SetFileDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
        SetMessageSink(nullptr);
        TheStore().SetPath("daten.vdt");
        SetProgramFolder("");
    }
    // Searches all messages recorded so far for the part. Tests that check a second step clear the
    // list first, or a message from the earlier step could satisfy the check.
    bool Said(const std::string& part) const
    {
        for (const std::string& m : messages)
            if (m.find(part) != std::string::npos)
                return true;
        return false;
    }

    struct Asked
    {
        bool save;
        std::string filter, proposed;
    };
    TempFolder folder;
    // Stands for places outside the program folder: the lists and archives a user would pick.
    TempFolder outside;
    std::vector<std::string> messages;
    std::vector<Asked> asked;
    std::string chosenFile;
    int answer = IDOK;
};

TEST_F(DialogsTest, BackupDialogWritesAndRestoresAnArchive)
{
    Film film;
    film.title = "Gesichert";
    ASSERT_TRUE(film.Insert(true));
    // Taken after the first film is stored, so this is the state that the archive holds and that
    // the restore must bring back byte for byte.
    const std::string before = TempFolder::read(DataPath("flimo3.vdt"));
    // Compared after the backup: choosing a file and writing the archive must leave the working
    // directory as it was.
    const std::string cwd = QDir::currentPath().toStdString();

    BackupDialog dialog;
    ASSERT_TRUE(dialog.Create());
    Screenshot(&dialog, "backup-dialog");
    // Given without an extension; the check below expects the archive under this name with .bk3
    // added.
    chosenFile = outside.file("Meine Sicherung");
    dialog.OnBackupNow();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].save);
    EXPECT_EQ(asked[0].proposed, "Sicherung Flimo.bk3");
    EXPECT_EQ(asked[0].filter, "Sicherungen (*.bk3)");
    EXPECT_TRUE(std::filesystem::exists(chosenFile + ".bk3"));
    EXPECT_TRUE(Said("Daten wurden erfolgreich gesichert"));
    EXPECT_EQ(dialog.result(), IDCANCEL);
    EXPECT_EQ(QDir::currentPath().toStdString(), cwd);

    // Makes the store differ from the archived state. Without this film the comparison after the
    // restore would hold even if nothing had been restored.
    Film later;
    later.title = "Später";
    ASSERT_TRUE(later.Insert(true));

    // The question answered with Cancel changes nothing.
    BackupDialog restore;
    ASSERT_TRUE(restore.Create());
    // For restoring, the chooser has to return the full name of the archive that now exists.
    chosenFile += ".bk3";
    answer = IDCANCEL;
    messages.clear();
    restore.OnRestore();
    EXPECT_TRUE(Said("Wollen Sie wirklich Daten wiederherstellen?"));
    EXPECT_NE(TempFolder::read(DataPath("flimo3.vdt")), before);

    answer = IDOK;
    messages.clear();
    restore.OnRestore();
    EXPECT_EQ(TempFolder::read(DataPath("flimo3.vdt")), before);
    EXPECT_TRUE(Said("Flimo muss beendet werden"));
    EXPECT_EQ(restore.result(), IDOK);
    EXPECT_TRUE(std::filesystem::exists(BackupPath()));

    // A file that is no archive: text 145, nothing changes.
    TempFolder::write(outside.file("kein.bk3"),
                      "kein Archiv, nur Text, aber lang genug für einen Kopf ............"
                      "................................................");
    // The answer is still IDOK from the step before, so it is the content of the file that stops
    // the restore, not a cancelled question.
    chosenFile = outside.file("kein.bk3");
    messages.clear();
    BackupDialog refused;
    ASSERT_TRUE(refused.Create());
    refused.OnRestore();
    EXPECT_TRUE(Said("keine Flimo 3-Sicherungsdatei"));
    EXPECT_EQ(TempFolder::read(DataPath("flimo3.vdt")), before);
}

class ImportDialogTest : public DialogsTest
{
protected:
    // Runs once for all import tests. The film table must be on disk before the server is created
    // from its path.
    static void SetUpTestSuite()
    {
        catalogueFolder = std::make_unique<TempFolder>();
        std::string tsv =
            "id\ttitle\tyear\trunningTime\tmpaa\tgenre\tdirector\timdbRating\timdbVotes\tdistributor\t"
            "indexed\n";
        // Films 1 to 40 are all from 2000, and the votes fall from 999 for film 1 to 960 for film
        // 40, so no two films have equal votes.
        for (int i = 1; i <= 40; ++i)
            tsv += std::to_string(i) + "\tFilm Nummer " + std::to_string(i) +
                   "\t2000\t90\tPG\tDrama\tJemand\t7\t" + std::to_string(1000 - i) + "\tX\t0\n";
        TempFolder::write(catalogueFolder->file("films.tsv"), tsv);
        server = std::make_unique<FilmDbServer>(catalogueFolder->file("films.tsv"));
    }
    static void TearDownTestSuite()
    {
        // The server goes before the folder that holds its film table.
        server.reset();
        catalogueFolder.reset();
    }
    void SetUp() override
    {
        DialogsTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no import is tried without
        // a server.
        ASSERT_GT(server->Port(), 0);
        SetOnlineHostOverride(kSourceGerman, "");
        ASSERT_TRUE(WriteOnlineHost(kSourceGerman, server->Host()));
    }

    // Static because the suite functions create and destroy them without a fixture object; each
    // test gets a new fixture but the same server.
    static std::unique_ptr<TempFolder> catalogueFolder;
    static std::unique_ptr<FilmDbServer> server;
};
std::unique_ptr<TempFolder> ImportDialogTest::catalogueFolder;
std::unique_ptr<FilmDbServer> ImportDialogTest::server;

TEST_F(ImportDialogTest, ImportsTheChosenColumnInAWorker)
{
    // The Titel column holds only x, while the film names stand under Filmname. The expected
    // choice is therefore index 2, counted from 0, and not the column whose header looks most
    // fitting.
    std::string csv = "Nr;Titel;Filmname;Jahr\r\n";
    for (int i = 1; i <= 30; ++i)
        csv += std::to_string(i) + ";x;Film Nummer " + std::to_string(i) + ";2000\r\n";
    csv += "31;x;Unbekannter Film;2000\r\n";
    // The database has it from 2000: a film of another year is not entered.
    csv += "32;x;Film Nummer 32;1999\r\n";
    TempFolder::write(outside.file("liste.csv"), csv);

    ImportDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    chosenFile = outside.file("liste.csv");
    // Acts like a click on the link, which opens the file chooser and so reaches the hook.
    NotifyParent(dialog.Item(ImportDialog::kChooseLink));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].save);
    EXPECT_EQ(dialog.Columns(), (std::vector<std::string>{"Nr", "Titel", "Filmname", "Jahr"}));
    EXPECT_EQ(dialog.ChosenColumn(), 2);
    EXPECT_EQ(dialog.ChosenYearColumn(), 3); // by its header
    Screenshot(&dialog, "import-dialog-column");

    dialog.OnStart();
    EXPECT_TRUE(dialog.Running());
    // The interface thread stays free while the worker imports.
    int ticks = 0;
    ASSERT_TRUE(WaitFor([&] {
        ++ticks;
        return dialog.Finished();
    }));
    EXPECT_GT(ticks, 1);
    Screenshot(&dialog, "import-dialog-done");
    EXPECT_EQ(dialog.result(), IDOK);
    // Holds the uncertain title as well as the unknown one, in the order of the file, although the
    // summary counts them separately.
    EXPECT_EQ(dialog.NotFound(), (std::vector<std::string>{"Unbekannter Film", "Film Nummer 32"}));
    // The summary: 30 entered, 1 uncertain, none already there, 1 not found, none failed.
    EXPECT_TRUE(Said(FormatText(kTextImportSummary, 30, 1, 0, 1, 0, 0))) << messages.back();
    // Here the two kinds are grouped under their own headings with an empty line between them. An
    // uncertain entry shows the title from the list, then the one found.
    EXPECT_EQ(dialog.ListLines(), (std::vector<std::string>{LoadText(kTextListUncertain),
                                                            "Film Nummer 32 \u2192 Film Nummer 32", "",
                                                            LoadText(kTextListNotFound), "Unbekannter Film"}));
    int films = 0;
    Film f;
    while (f.FindNext())
        ++films;
    EXPECT_EQ(films, 30);
    // The setting is the number for the next film: after 30 films it is 31.
    EXPECT_EQ(Settings().Nummer(), "31");

    // The not-found list: asked with text 244, saved as a text file without a printer.
    chosenFile = outside.file("fehlt.txt");
    answer = IDYES;
    OfferNotFoundList(&dialog, dialog.NotFound());
    EXPECT_TRUE(Said("2 Filme wurden nicht gefunden"));
    // Each title ends with CR LF, the last one included.
    EXPECT_EQ(TempFolder::read(chosenFile), "Unbekannter Film\r\nFilm Nummer 32\r\n");
}

// Titles already stored are known only from a store read to its end: a store held elsewhere
// would have them imported again. The import does not start.
TEST_F(ImportDialogTest, DoesNotStartOnAStoreHeldElsewhere)
{
    Film stored;
    stored.title = "Film Nummer 1";
    ASSERT_TRUE(stored.Insert(true));
    // Lets go of the store file so that the second handle below can open and lock it.
    TheStore().ReleaseFile();
    TempFolder::write(outside.file("liste.csv"), "Titel\r\nFilm Nummer 1\r\n");
    ImportDialog dialog;
    ASSERT_TRUE(dialog.Create());
    chosenFile = outside.file("liste.csv");
    NotifyParent(dialog.Item(ImportDialog::kChooseLink));
    // Much smaller values than the 500 and 5000 set again below, so the wait for the lock ends
    // soon.
    SharedFile::SetLockTiming(2, 30);
    SharedFile other;
    ASSERT_TRUE(other.Open(DataPath("flimo3.vdt")));
    // The range reaches from the start to 2^40 bytes, far beyond the end of the store. The cast is
    // needed because 1 is an int, too narrow for a shift by 40.
    ASSERT_TRUE(other.LockRange(0, int64_t(1) << 40));
    dialog.OnStart();
    EXPECT_FALSE(dialog.Running());
    EXPECT_TRUE(Said("Die Datei ist gesperrt"));
    // Has to come before the count, which reads the store again.
    ASSERT_TRUE(other.UnlockRange(0, int64_t(1) << 40));
    SharedFile::SetLockTiming(500, 5000);
    int films = 0;
    Film f;
    while (f.FindNext())
        ++films;
    EXPECT_EQ(films, 1);
}

TEST_F(ImportDialogTest, CancelStopsAfterTheCurrentTitleAndEmptyFileIsRefused)
{
    TempFolder::write(outside.file("leer.txt"), "");
    ImportDialog dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_FALSE(dialog.ChooseFile(outside.file("leer.txt")));
    EXPECT_TRUE(Said("Die Datei enthält keine Daten"));
    EXPECT_FALSE(dialog.ChooseFile(outside.file("fehlt.txt")));
    EXPECT_TRUE(Said("Fehler beim Öffnen der Datei"));

    std::string csv = "Titel\n";
    for (int i = 1; i <= 40; ++i)
        csv += "Film Nummer " + std::to_string(i) + "\n";
    TempFolder::write(outside.file("viele.txt"), csv);
    // The same dialog still accepts a good file after refusing two.
    ASSERT_TRUE(dialog.ChooseFile(outside.file("viele.txt")));
    dialog.OnStart();
    dialog.OnCancel();
    // Cancelling does not end the worker at once. The films may be counted only when it has
    // finished, or the number could still change.
    ASSERT_TRUE(WaitFor([&] { return dialog.Finished(); }));
    int films = 0;
    Film f;
    while (f.FindNext())
        ++films;
    EXPECT_LT(films, 40);
    // A cancelled import leaves the numbering in step with what was entered: after 3 films the
    // next number is 4.
    EXPECT_EQ(Settings().Nummer(), std::to_string(films + 1));
}

// An old installation with one person and a few films.
void WriteOldInstallation(const TempFolder& old, int films)
{
    std::filesystem::create_directories(old.file("daten"));
    // The record is filled with zero bytes, so the 16 characters copied to offset 9 are followed
    // by a zero without writing one.
    std::string person(64, '\0');
    person[0] = 1;
    person[1] = 5;
    std::memcpy(&person[9], "Alfred Hitchcock", 16);
    TempFolder::write(old.file("daten/darsteller.dat"), person);
    std::string records;
    for (int i = 0; i < films; ++i) {
        // Each film takes 3600 bytes, so 500 films make a file of 1,800,000 bytes. The title
        // starts at offset 57 and is ended by the zero filling.
        std::string r(3600, '\0');
        r[0] = 1;
        r[1] = static_cast<char>(i + 1);
        const std::string title = "Alter Film " + std::to_string(i);
        std::memcpy(&r[57], title.data(), title.size());
        r[3211] = 5;
        r[3213] = 5;
        records += r;
    }
    TempFolder::write(old.file("daten/film.dat"), records);
    TempFolder::write(old.file("flm.exe"), "");
}

TEST_F(DialogsTest, TransferDialogTakesOverAndCancelIsUndone)
{
    TempFolder old;
    // Enough films that the takeover is expected to be still running when it is cancelled below.
    WriteOldInstallation(old, 500);
    Film mine;
    mine.title = "Meiner";
    ASSERT_TRUE(mine.Insert(true));
    const std::string before = TempFolder::read(DataPath("flimo3.vdt"));

    {
        TakeoverDialog dialog;
        ASSERT_TRUE(dialog.Create());
        dialog.SetFolder(old.path());
        Screenshot(&dialog, "transfer-dialog");
        dialog.OnStart();
        EXPECT_TRUE(Said("Daten aus einer Vorgängerversion übernehmen"));
        ASSERT_TRUE(dialog.Running());
        dialog.OnCancel();
        EXPECT_TRUE(dialog.Cancelled());
        // The result is IDOK after a cancelled takeover too, so a caller has to ask Cancelled() to
        // tell the two apart.
        EXPECT_EQ(dialog.result(), IDOK);
        ASSERT_FALSE(dialog.BackupFile().empty());
        Failure error;
        // The dialog only names the backup it made; putting the old data back is the caller's
        // step, done here by the test.
        ASSERT_TRUE(RestoreArchive(dialog.BackupFile(), &error)) << error.line;
    }
    EXPECT_EQ(TempFolder::read(DataPath("flimo3.vdt")), before);

    TakeoverDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.SetFolder(old.path());
    dialog.OnStart();
    ASSERT_TRUE(WaitFor([&] { return !dialog.Running(); }));
    EXPECT_FALSE(dialog.Cancelled());
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.Counts().films, 500);
    EXPECT_EQ(dialog.Counts().persons, 1);
}

TEST_F(DialogsTest, TransferDoesNotStartWithoutAutomaticBackupOrOldVersion)
{
    TempFolder old;
    WriteOldInstallation(old, 1);
    TakeoverDialog dialog;
    ASSERT_TRUE(dialog.Create());

    // A folder without the old files: text 137, answered No.
    dialog.SetFolder(outside.path());
    answer = IDNO;
    dialog.OnStart();
    EXPECT_TRUE(Said("Keine Vorgängerversion gefunden"));
    EXPECT_FALSE(dialog.Running());

    // The backup folder cannot hold files: no takeover.
    std::filesystem::remove_all(folder.file("backup"));
    TempFolder::write(folder.file("backup"), "kein Ordner");
    dialog.SetFolder(old.path());
    // Back to agreeing, so that the missing backup and not the answer keeps the takeover from
    // starting.
    answer = IDOK;
    messages.clear();
    dialog.OnStart();
    EXPECT_FALSE(dialog.Running());
    EXPECT_TRUE(Said("Die Datenübernahme wurde nicht gestartet"));
}

// A store held by another workstation past the lock wait would look emptier than it is:
// the takeover would replace its films without asking. It does not start.
TEST_F(DialogsTest, TransferDoesNotStartOnAStoreHeldElsewhere)
{
    TempFolder old;
    WriteOldInstallation(old, 1);
    Film mine;
    mine.title = "Meiner";
    ASSERT_TRUE(mine.Insert(true));
    TheStore().ReleaseFile();
    const std::string before = TempFolder::read(DataPath("flimo3.vdt"));
    SharedFile::SetLockTiming(2, 30);
    SharedFile other;
    ASSERT_TRUE(other.Open(DataPath("flimo3.vdt")));
    ASSERT_TRUE(other.LockRange(0, int64_t(1) << 40));

    TakeoverDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.SetFolder(old.path());
    dialog.OnStart();
    EXPECT_FALSE(dialog.Running());
    EXPECT_TRUE(Said("Die Datei ist gesperrt"));
    // The lock is noticed before the user is asked whether to take over the data.
    EXPECT_FALSE(Said("Daten aus einer Vorgängerversion übernehmen"));
    ASSERT_TRUE(other.UnlockRange(0, int64_t(1) << 40));
    SharedFile::SetLockTiming(500, 5000);
    // Read after the unlock, so that the lock cannot get in the way of this comparison.
    EXPECT_EQ(TempFolder::read(DataPath("flimo3.vdt")), before);
}

TEST_F(DialogsTest, SearchDialogListsFoldersFound)
{
    TempFolder disk;
    std::filesystem::create_directories(disk.file("Programme/Flimo/daten"));
    TempFolder::write(disk.file("Programme/Flimo/flm.exe"), "");
    TempFolder::write(disk.file("Programme/Flimo/daten/film.dat"), std::string(4096, '\0'));

    FindFilesDialog dialog;
    // Set before Create, which fills the drive list: one entry for all disks and one for the
    // single root, hence the count of 2.
    dialog.SetRoots({disk.path()});
    ASSERT_TRUE(dialog.Create());
    auto* drives = qobject_cast<QComboBox*>(dialog.Item(FindFilesDialog::kDrive));
    ASSERT_NE(drives, nullptr);
    ASSERT_EQ(drives->count(), 2);
    EXPECT_EQ(drives->itemText(0).toStdString(), "Alle Festplatten");
    dialog.OnStart();
    ASSERT_TRUE(WaitFor([&] { return !dialog.Searching(); }));
    EXPECT_TRUE(Said("Es wurde 1 Ordner gefunden."));
    ASSERT_EQ(dialog.FoundCount(), 1);
    Screenshot(&dialog, "search-dialog");
    dialog.SelectRow(0);
    NotifyParent(dialog.Item(IDOK));
    EXPECT_EQ(dialog.result(), IDOK);
    // The choice is the program folder above daten, given with a slash at its end.
    EXPECT_EQ(dialog.Chosen(), disk.file("Programme/Flimo/"));
}

} // namespace
