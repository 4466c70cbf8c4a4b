/*
 * Drives the film edit dialog through its controls and then checks what reached the store.
 * EditFilm does not return while its dialog is open, so each test first hands OnModal a function
 * that works on the dialog and closes it with item 1 (OK) or item 2 (Cancel). Checks on controls
 * belong in that function, checks on the stored film after EditFilm. Message boxes take their
 * answers from the fixture's queue, so answers must be queued before the step that asks. The
 * remembered tab, the date override and the cover chooser outlive a dialog and are reset by the
 * fixture.
 */
#include "catalogue/CatalogueChanges.h"
#include "catalogue/FilmEdit.h"
#include "editing/DialogParts.h"
#include "editing/FilmEditDialog.h"
#include "editing/FilmEditing.h"
#include "editing/MasterDataEntryDialog.h"
#include "editing/PersonDialog.h"
#include "EditingFixture.h"
#include "platform/gui/StandardControls.h"
#include "toolkit/CompletingComboBox.h"
#include "toolkit/ImageComboBox.h"
#include "toolkit/ImageView.h"
#include "toolkit/MarkupList.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>

namespace {

class FilmEditDlgTest : public EditingTest
{
protected:
    // Adds an owner, a location, two persons and two films to the store that the base class has
    // prepared. The order matters: films refer to ids that exist only after the other entries are
    // inserted.
    void SetUp() override
    {
        EditingTest::SetUp();
        // A fixed day, because the dialog fills in today's date for a lent film and the current
        // year for a new one.
        SetTodayOverride(Date{15, 12, 2026});
        // Kept beyond a single dialog, so a tab left by an earlier test would otherwise carry
        // over.
        FilmEditDialog::RememberedTab() = 0;
        // IdOf gives 0 for an unknown name, so these names must match the built-in German master
        // data.
        drama = IdOf("Drama");
        comedy = IdOf("Komödie");
        german = IdOf("Deutsch");
        english = IdOf("Englisch");
        dvd = IdOf("DVD");
        bluRay = IdOf("Blu-Ray");
        MasterDataEntry paul;
        paul.kind = kKindOwner;
        paul.name = "Paul";
        ASSERT_TRUE(paul.Insert(true));
        MasterDataEntry shelf;
        shelf.kind = kKindLocation;
        shelf.name = "Regal <b>2</b>";
        ASSERT_TRUE(shelf.Insert(true));
        Person director;
        director.name = "Michael Curtiz";
        director.role = kRoleDirector;
        ASSERT_TRUE(director.Insert(true));
        Person actor;
        actor.name = "Ingrid Bergman";
        actor.role = kRoleActor;
        actor.favourite = true;
        ASSERT_TRUE(actor.Insert(true));
        // The base class loaded both lists before these entries were inserted. They are loaded
        // again so that lookups such as FirstOfKind below see them.
        TheGroupList().LoadGroups();
        ThePersonList().LoadPersons();
        // The local entries hide the members of the same name, hence "this->".
        this->paul = paul.id;
        this->shelf = shelf.id;
        curtiz = director.id;
        bergman = actor.id;

        QImage cover(120, 170, QImage::Format_RGB32);
        cover.fill(QColor(40, 70, 120));
        // The painter is a temporary and finishes with this statement, so the picture is complete
        // before it is saved.
        QPainter(&cover).fillRect(10, 10, 100, 60, QColor(230, 200, 90));
        coverFile = folder.file("casablanca.jpg");
        ASSERT_TRUE(cover.save(QString::fromStdString(coverFile)));

        Film film;
        film.number = "10";
        film.title = "Casablanca";
        film.year = 1942;
        film.runningTime = 102;
        film.ageRating = 3;
        film.mediumId = dvd;
        film.ownerId = TheGroupList().FirstOfKind(kKindOwner);
        film.locationId = TheGroupList().FirstOfKind(kKindLocation);
        film.rating = 4;
        film.genreIds = {drama};
        film.languageIds = {english};
        // The actor comes first here although the dialog lists directors first. Tests use this to
        // see that the stored order survives.
        film.personIds = {bergman, curtiz};
        film.description = "Zeile 1\r\nZeile 2";
        film.onlineId = 77;
        ASSERT_TRUE(film.Insert(true));
        casablanca = film.id;
        Film other;
        other.number = "11";
        other.title = "Andere";
        // Shares "Drama" with the first film, so deleting that genre concerns two films.
        other.genreIds = {comedy, drama};
        other.languageIds = {german};
        ASSERT_TRUE(other.Insert(true));
        otherFilm = other.id;
    }
    // The chooser may refer to local variables of a test that has ended, so it is removed here.
    // The base class goes last, in reverse order of SetUp.
    void TearDown() override
    {
        FilmEditDialog::chooseCoverFile = nullptr;
        SetTodayOverride(std::nullopt);
        EditingTest::TearDown();
    }
    // Reads the film from the store again, so a test does not check the object that the dialog was
    // working on.
    Film Stored(uint32_t id) const
    {
        Film film;
        EXPECT_TRUE(film.Load(id));
        return film;
    }
    // Sends key events as a user would; selecting all first makes the typed text replace the old
    // one. The control must be a QLineEdit, or the helper stops with a failure.
    static void Type(FilmEditDialog* d, int id, const std::string& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(d->Item(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromStdString(text));
    }
    // Selects by the value behind an entry, such as a database id, so tests do not depend on the
    // order of the rows.
    static void Pick(FilmEditDialog* d, int id, uint32_t data)
    {
        ImageComboBox* combo = d->Combo(id);
        ASSERT_NE(combo, nullptr) << id;
        combo->SetCurSel(combo->FindItemData(data));
    }
    // Negative when no row has this value.
    static int RowOf(MarkupList* list, uint32_t data) { return list->FindItemByData(data); }

    uint32_t drama = 0, comedy = 0, german = 0, english = 0, dvd = 0, bluRay = 0, paul = 0, shelf = 0;
    uint32_t curtiz = 0, bergman = 0, casablanca = 0, otherFilm = 0;
    std::string coverFile;
};

// Changes the fields on all five tabs in one session, so that values must survive the change of
// tabs, and compares the stored film field by field.
TEST_F(FilmEditDlgTest, EveryFieldRoundTripsThroughTheStore)
{
    Film film = Stored(casablanca);
    OnModal<FilmEditDialog>([&](FilmEditDialog* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), "Film bearbeiten");
        EXPECT_EQ(d->ItemText(FilmEditDialog::kRunningTime), "102 Minuten");
        EXPECT_EQ(d->Combo(FilmEditDialog::kRating)->ItemText(1), "1 Stern");
        EXPECT_EQ(d->Combo(FilmEditDialog::kRating)->ItemText(3), "3 Sterne");
        EXPECT_TRUE(d->Item(FilmEditDialog::kReload)->isVisible());
        EXPECT_FALSE(d->Item(FilmEditDialog::kLentDate)->isVisible());
        Screenshot(d, "edit-0-film");
        Type(d, FilmEditDialog::kNumber, "A-12");
        Type(d, FilmEditDialog::kTitle, "Casablanca <neu>");
        // Adds a NUL character and "!" after the typed title. The stored title ends in "<neu>!":
        // the NUL is dropped, what follows it is kept, and the angle brackets stay plain text.
        qobject_cast<QLineEdit*>(d->Item(FilmEditDialog::kTitle))->insert(QString(QChar(0)) + "!");
        Pick(d, FilmEditDialog::kAgeRating, 4);
        Type(d, FilmEditDialog::kYear, "1943");
        Type(d, FilmEditDialog::kRunningTime, "99 Min");
        Pick(d, FilmEditDialog::kLocation, shelf);
        Pick(d, FilmEditDialog::kOwner, paul);
        Pick(d, FilmEditDialog::kMedium, bluRay);
        Pick(d, FilmEditDialog::kRating, 5);
        QTest::mouseClick(d->Item(FilmEditDialog::kLent), Qt::LeftButton, {}, QPoint(5, 6));
        // Ticking "lent" fills in today's date, shows the two fields and moves the focus to the
        // borrower, so the name can be typed at once.
        EXPECT_EQ(d->ItemText(FilmEditDialog::kLentDate), "15.12.2026");
        EXPECT_TRUE(d->Item(FilmEditDialog::kLentTo)->isVisible());
        EXPECT_EQ(d->focusWidget(), d->Item(FilmEditDialog::kLentTo));
        QTest::keyClicks(d->Item(FilmEditDialog::kLentTo), "Rick");
        Type(d, FilmEditDialog::kLentDate, "1.2.2025");
        Screenshot(d, "edit-0-film-lent");

        d->SelectTab(1);
        Screenshot(d, "edit-1-genre");
        MarkupList* genres = d->List(FilmEditDialog::kGenres);
        genres->SetCheck(RowOf(genres, drama), false);
        genres->SetCheck(RowOf(genres, comedy), true);
        d->SelectTab(2);
        Screenshot(d, "edit-2-languages");
        MarkupList* languages = d->List(FilmEditDialog::kLanguages);
        languages->SetCheck(RowOf(languages, german), true);
        d->SelectTab(3);
        MarkupList* persons = d->List(FilmEditDialog::kPersons);
        ASSERT_EQ(persons->ItemCount(), 2);
        EXPECT_EQ(persons->ItemData(0), curtiz); // directors first
        EXPECT_EQ(persons->ItemText(0, 1), "<b>Regie");
        EXPECT_EQ(persons->ItemImage(1), 50); // a favourite
        Screenshot(d, "edit-3-persons");
        // Row 0 is the director, so the actor alone is left in the stored film.
        persons->SelectOnly(0);
        QApplication::processEvents();
        Click(d, FilmEditDialog::kDelete);
        EXPECT_TRUE(BoxShown(162));
        EXPECT_EQ(persons->ItemCount(), 1);
        d->SelectTab(4);
        Screenshot(d, "edit-4-description");
        auto* description = d->Item(FilmEditDialog::kDescription);
        // The line break is a single LF here but is stored as CRLF, the form the description had
        // before.
        SetWindowText(description, "Neu\nzweite Zeile");
        QTest::mouseClick(d->Item(1), Qt::LeftButton);
    });
    ASSERT_TRUE(EditFilm(film, nullptr, -1));
    const Film stored = Stored(casablanca);
    EXPECT_EQ(stored.number, "A-12");
    EXPECT_EQ(stored.title, "Casablanca <neu>!");
    EXPECT_EQ(stored.ageRating, 4);
    EXPECT_EQ(stored.year, 1943);
    // Typed as "99 Min": the number is taken and the unit ignored.
    EXPECT_EQ(stored.runningTime, 99);
    EXPECT_EQ(stored.locationId, shelf);
    EXPECT_EQ(stored.ownerId, paul);
    EXPECT_EQ(stored.mediumId, bluRay);
    EXPECT_EQ(stored.rating, 5);
    EXPECT_EQ(stored.lentDate.FormatIso(), (Date{1, 2, 2025}).FormatIso());
    EXPECT_EQ(stored.lentTo, "Rick");
    EXPECT_EQ(stored.genreIds, (IdList{comedy}));
    EXPECT_EQ(stored.languageIds.size(), 2u);
    EXPECT_EQ(stored.personIds, (IdList{bergman}));
    EXPECT_EQ(stored.description, "Neu\r\nzweite Zeile");
    // Storing a film also puts its location and owner into the settings.
    EXPECT_EQ(Settings().StorageLocationId(), shelf);
    EXPECT_EQ(Settings().OwnerId(), paul);
    EXPECT_EQ(FilmEditDialog::RememberedTab(), 4);
}

// In French the dialog's captions, markup ones included, come from the language file.
TEST_F(FilmEditDlgTest, FrenchCaptions)
{
    ASSERT_TRUE(LoadLanguageFile(std::string(FLIMO_SOURCE_DIR) + "/resources/lang_flm3.ini", ""));
    SetCurrentLanguage(kFrench);
    // Language and table are global. The destructor puts them back even when a failed ASSERT
    // leaves the test early.
    struct BackToGerman {
        ~BackToGerman()
        {
            SetCurrentLanguage(kGerman);
            TheLanguageTable().Clear();
        }
    } backToGerman;
    Film film = Stored(casablanca);
    OnModal<FilmEditDialog>([&](FilmEditDialog* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), "Modifier le film");
        // The text of the tab control is the captions of its tabs joined by "|".
        EXPECT_EQ(d->ItemText(FilmEditDialog::kTabs), "Film|Genre|Langues|Acteurs|Résumé");
        Screenshot(d, "edit-0-film-fr");
        QTest::mouseClick(d->Item(2), Qt::LeftButton);
    });
    EXPECT_FALSE(EditFilm(film, nullptr, 0));
}

TEST_F(FilmEditDlgTest, CancelStoresNothing)
{
    Film film = Stored(casablanca);
    OnModal<FilmEditDialog>([&](FilmEditDialog* d) {
        Type(d, FilmEditDialog::kTitle, "Anders");
        QTest::mouseClick(d->Item(2), Qt::LeftButton);
    });
    EXPECT_FALSE(EditFilm(film, nullptr, 0));
    EXPECT_EQ(Stored(casablanca).title, "Casablanca");
}

// Each round types one unreadable value, presses OK and expects the message, the first tab and the
// untouched input. The dialog is then cancelled, so the valid new title must not be stored either.
TEST_F(FilmEditDlgTest, BadInputShowsAMessageAndKeepsTheDialogWithWhatWasTyped)
{
    struct Case
    {
        int field;
        const char* text;
        int message;
    };
    const Case cases[] = {
        {FilmEditDialog::kYear, "19x9", 61020},
        {FilmEditDialog::kRunningTime, "etwa 90", 61021},
        {FilmEditDialog::kLentDate, "32.13.20x", 61022},
    };
    for (const Case& c : cases) {
        // BoxShown searches all boxes recorded so far, so those of the previous round are removed.
        boxes.clear();
        Film film = Stored(casablanca);
        bool stayed = false;
        OnModal<FilmEditDialog>([&](FilmEditDialog* d) {
            // Starts from another tab, so that the check for tab 0 proves that the dialog went
            // back to the faulty field.
            d->SelectTab(3);
            Type(d, FilmEditDialog::kTitle, "Getippt");
            // The date field is hidden until the film is marked as lent.
            if (c.field == FilmEditDialog::kLentDate)
                QTest::mouseClick(d->Item(FilmEditDialog::kLent), Qt::LeftButton, {}, QPoint(5, 6));
            Type(d, c.field, c.text);
            QTest::mouseClick(d->Item(1), Qt::LeftButton);
            // Must be evaluated before the dialog is cancelled in the next step.
            stayed = d->isVisible() && d->ItemText(FilmEditDialog::kTitle) == "Getippt" &&
                     d->ItemText(c.field) == c.text && d->Tab() == 0;
            QTest::mouseClick(d->Item(2), Qt::LeftButton);
        });
        EXPECT_FALSE(EditFilm(film, nullptr, -1)) << c.text;
        EXPECT_TRUE(stayed) << c.text;
        EXPECT_TRUE(BoxShown(c.message)) << c.text;
        EXPECT_EQ(Stored(casablanca).title, "Casablanca");
    }
}

TEST_F(FilmEditDlgTest, RecordTooLargeKeepsTheDialogOpen)
{
    Film film = Stored(casablanca);
    // Longer than a single value may be, so the description alone makes the film too large to
    // store.
    const std::string huge(kMaxValueLength + 10, 'x');
    bool stayed = false;
    OnModal<FilmEditDialog>([&](FilmEditDialog* d) {
        SetWindowText(d->Item(FilmEditDialog::kDescription), huge);
        QTest::mouseClick(d->Item(1), Qt::LeftButton);
        stayed = d->isVisible();
        // The refused text stays complete in the field, so the user can shorten it.
        EXPECT_EQ(d->ItemText(FilmEditDialog::kDescription).size(), huge.size());
        SetWindowText(d->Item(FilmEditDialog::kDescription), "kurz");
        QTest::mouseClick(d->Item(1), Qt::LeftButton);
    });
    EXPECT_TRUE(EditFilm(film, nullptr, 4));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(BoxShown(kTextRecordTooLarge));
    EXPECT_EQ(Stored(casablanca).description, "kurz");
}

// Single-line fields hold texts of any length the store takes: opening and confirming
// the dialog keeps them whole.
TEST_F(FilmEditDlgTest, LongTextsComeBackWhole)
{
    Film film = Stored(casablanca);
    film.number = std::string(9000, '7');
    // 33000 characters exceed the 32767 that a QLineEdit accepts by default. The "<b>" at the end
    // shows that the tail is kept and is not taken for markup.
    film.title = std::string(33000, 'T') + "<b>";
    film.lentDate = Date{1, 2, 2025};
    film.lentTo = std::string(16000, 'R');
    ASSERT_TRUE(film.Save());
    // Confirms without touching a field, so any loss would come from the dialog itself.
    OnModal<FilmEditDialog>([&](FilmEditDialog* d) { QTest::mouseClick(d->Item(1), Qt::LeftButton); });
    ASSERT_TRUE(EditFilm(film, nullptr, 0));
    const Film stored = Stored(casablanca);
    EXPECT_EQ(stored.number.size(), 9000u);
    EXPECT_EQ(stored.title, std::string(33000, 'T') + "<b>");
    EXPECT_EQ(stored.lentTo.size(), 16000u);
}

// Runs twice, first declining and then accepting the offer. Declining goes back to the open dialog
// and accepting stores the typed film under a new id.
TEST_F(FilmEditDlgTest, FilmDeletedElsewhereIsOfferedAsNewFilm)
{
    for (int answer : {IDCANCEL, IDOK}) {
        Film film = Stored(otherFilm);
        // A second copy does the deleting, so that the film handed to EditFilm still carries the
        // old id.
        Film gone = Stored(otherFilm);
        const uint32_t oldId = film.id;
        bool stayedAfterCancel = false;
        answers = {answer};
        OnModal<FilmEditDialog>([&](FilmEditDialog* d) {
            ASSERT_TRUE(gone.DeleteFilm());
            Type(d, FilmEditDialog::kTitle, "Gerettet");
            QTest::mouseClick(d->Item(1), Qt::LeftButton);
            // After declining, the dialog is still open and has to be cancelled, or EditFilm would
            // not return.
            if (d->isVisible()) {
                stayedAfterCancel = true;
                QTest::mouseClick(d->Item(2), Qt::LeftButton);
            }
        });
        const bool ok = EditFilm(film, nullptr, 0);
        EXPECT_TRUE(BoxShown(61023));
        if (answer == IDCANCEL) {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(stayedAfterCancel);
            // Put it back for the second round.
            Film again = film;
            // With id 0 StoreFilm creates a new film. Its id replaces otherFilm, which the second
            // round loads.
            again.id = 0;
            ASSERT_TRUE(StoreFilm(again));
            otherFilm = again.id;
        } else {
            EXPECT_TRUE(ok);
            EXPECT_NE(film.id, oldId);
            EXPECT_EQ(Stored(film.id).title, "Gerettet");
            EXPECT_EQ(Stored(casablanca).title, "Casablanca"); // no other entity touched
        }
    }
}

// Another workstation stores a new year while the dialog is open; on OK the user is asked:
// keep mine (stored over it), take the other version (shown in the dialog, then stored on
// the next OK) or back to the dialog (what was typed stays, nothing stored).
TEST_F(FilmEditDlgTest, AFilmChangedElsewhereAsksWhichVersionToKeep)
{
    struct Case
    {
        int answer;
        bool ok;
        const char* storedTitle;
        int storedYear;
        const char* shownTitle; // in the dialog after the answer; empty: closed
    };
    // The typed version replaces the whole film, so IDYES brings back the year 1942 over the 2000
    // stored meanwhile. The other two answers leave 2000 in the store.
    const Case cases[] = {
        {IDYES, true, "Mein Titel", 1942, ""},
        {IDNO, true, "Casablanca", 2000, "Casablanca"},
        {IDCANCEL, false, "Casablanca", 2000, "Mein Titel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The round before may have stored another title or year, so each round starts from the
        // same film.
        Film reset = Stored(casablanca);
        reset.title = "Casablanca";
        reset.year = 1942;
        ASSERT_TRUE(StoreFilm(reset));
        Film film = Stored(casablanca);
        answers = {c.answer};
        boxes.clear();
        styles.clear();
        std::string shownTitle;
        std::string shownYear;
        OnModal<FilmEditDialog>([&](FilmEditDialog* d) {
            // Loaded and stored while the dialog is open, as another workstation would do. The
            // film in the dialog is then older than the stored one.
            Film elsewhere = Stored(casablanca);
            elsewhere.year = 2000;
            ASSERT_TRUE(StoreFilm(elsewhere));
            Type(d, FilmEditDialog::kTitle, "Mein Titel");
            QTest::mouseClick(d->Item(1), Qt::LeftButton);
            if (d->isVisible()) {
                shownTitle = TypedText(d, FilmEditDialog::kTitle);
                shownYear = TypedText(d, FilmEditDialog::kYear);
                // Taken the other version: stored as shown; back to the dialog: cancelled.
                QTest::mouseClick(d->Item(c.answer == IDNO ? 1 : 2), Qt::LeftButton);
            }
        });
        const bool ok = EditFilm(film, nullptr, 0);
        ASSERT_TRUE(BoxShown(61026));
        // Named as loaded, not by the typed title; Return does not overwrite the other version.
        EXPECT_NE(boxes[0].find("<b>Casablanca</b>"), std::string::npos) << boxes[0];
        // These bits of the style name the default button. The third one of Yes, No and Cancel is
        // Cancel.
        EXPECT_EQ(styles[0] & 0xF00u, unsigned(MB_DEFBUTTON3));
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(shownTitle, c.shownTitle);
        if (c.answer == IDNO) {
            EXPECT_EQ(shownYear, "2000");
        }
        const Film stored = Stored(casablanca);
        EXPECT_EQ(stored.title, c.storedTitle);
        EXPECT_EQ(stored.year, c.storedYear);
        EXPECT_EQ(stored.personIds, (IdList{bergman, curtiz})); // the rest as it was
        if (ok) {
            // On success the caller's film holds what was stored, also when the other version was
            // taken.
            EXPECT_EQ(film.title, c.storedTitle);
        }
        EXPECT_TRUE(answers.empty());
    }
}

// Deleting a genre takes effect in the store at once and is not undone by cancelling the dialog.
TEST_F(FilmEditDlgTest, DeletingAGenreRemovesItFromOtherFilmsAtOnce)
{
    Film film = Stored(casablanca);
    OnModal<FilmEditDialog>([&](FilmEditDialog* d) {
        d->SelectTab(1);
        MarkupList* genres = d->List(FilmEditDialog::kGenres);
        genres->SelectOnly(RowOf(genres, drama));
        QApplication::processEvents();
        Click(d, FilmEditDialog::kDelete);
        // The row disappears from the open list as well.
        EXPECT_LT(RowOf(genres, drama), 0);
        QTest::mouseClick(d->Item(2), Qt::LeftButton);
    });
    EXPECT_FALSE(EditFilm(film, nullptr, -1));
    // The question names the films that use the genre: this one and the other.
    EXPECT_TRUE(std::find(boxes.begin(), boxes.end(), FormatText(61050, 2)) != boxes.end());
    EXPECT_EQ(Stored(otherFilm).genreIds, (IdList{comedy}));
    // FindGroup answers an unknown id with an entry whose id is 0.
    EXPECT_EQ(TheGroupList().FindGroup(drama).id, 0u);
    MasterDataEntry group;
    EXPECT_FALSE(group.Load(drama));
    // The film being edited loses it as well, though the dialog was cancelled: no film is
    // left naming a genre that no longer exists.
    EXPECT_TRUE(Stored(casablanca).genreIds.empty());
}

TEST_F(FilmEditDlgTest, AddingAGenreAndPersonsThroughTheirDialogs)
{
    Film film = Stored(casablanca);
    OnModal<FilmEditDialog>([&](FilmEditDialog* d) {
        d->SelectTab(1);
        // The function for the inner dialog must be set up before the click that opens it, since
        // that click returns only after the inner dialog is closed.
        OnModal<MasterDataEntryDialog>([](MasterDataEntryDialog* g) {
            EXPECT_EQ(g->ItemText(1010), "<h1><b>Neues Genre hinzufügen");
            Screenshot(g, "entry-new-genre");
            QTest::keyClicks(g->Item(MasterDataEntryDialog::kName), "Film noir");
            QTest::mouseClick(g->Item(1), Qt::LeftButton);
        });
        Click(d, FilmEditDialog::kAdd);
        MarkupList* genres = d->List(FilmEditDialog::kGenres);
        const int row = genres->FirstSelected();
        ASSERT_GE(row, 0);
        EXPECT_EQ(genres->ItemText(row, 0), "Film noir");
        // A new genre is selected but not ticked. The film gets it only through the tick set
        // below.
        EXPECT_FALSE(genres->Check(row));
        genres->SetCheck(row, true);

        d->SelectTab(3);
        // An actor whose name exists as actor (other case) is taken, not created again.
        OnModal<PersonDialog>([](PersonDialog* p) {
            // The dialog opens with the actor role, row 1; row 0 is the director.
            EXPECT_EQ(p->RoleBox()->GetCurSel(), 1);
            Screenshot(p, "person-new");
            p->NameBox()->setEditText("ingrid bergman");
            QTest::mouseClick(p->Item(1), Qt::LeftButton);
        });
        Click(d, FilmEditDialog::kAdd);
        // The same name as director creates a new person.
        OnModal<PersonDialog>([](PersonDialog* p) {
            p->NameBox()->setEditText("Ingrid Bergman");
            p->RoleBox()->SetCurSel(0);
            QTest::mouseClick(p->Item(1), Qt::LeftButton);
        });
        Click(d, FilmEditDialog::kAdd);
        // Two persons from before plus the new director. The actor found under her existing name
        // was in the list already and is not added twice.
        EXPECT_EQ(d->List(FilmEditDialog::kPersons)->ItemCount(), 3);
        QTest::mouseClick(d->Item(1), Qt::LeftButton);
    });
    ASSERT_TRUE(EditFilm(film, nullptr, -1));
    const Film stored = Stored(casablanca);
    ASSERT_EQ(stored.personIds.size(), 3u);
    // The persons from before keep their stored order and the new one follows, although the dialog
    // shows directors first.
    EXPECT_EQ(stored.personIds[0], bergman);
    EXPECT_EQ(stored.personIds[1], curtiz);
    const PersonEntry& added = ThePersonList().FindPerson(stored.personIds[2]);
    EXPECT_EQ(added.name, "Ingrid Bergman");
    EXPECT_EQ(added.role, kRoleDirector);
    ASSERT_EQ(stored.genreIds.size(), 2u);
    EXPECT_EQ(TheGroupList().FindGroup(stored.genreIds[1]).displayName, "Film noir");
}

TEST_F(FilmEditDlgTest, CoverChosenByHandMustBeAPicture)
{
    const std::string notAPicture = folder.file("liesmich.jpg");
    TempFolder::write(notAPicture, "kein Bild");
    // Handed out one after the other: the first choice is a text file named .jpg, the second a
    // real picture.
    std::vector<std::string> picks = {notAPicture, coverFile};
    FilmEditDialog::chooseCoverFile = [&](QWidget*, const std::string& filter) {
        EXPECT_EQ(filter, "JPEG-Dateien (*.jpg);;Alle Dateien (*)");
        std::string next = picks.front();
        picks.erase(picks.begin());
        return next;
    };
    Film film = Stored(casablanca);
    // Stands for a large cover from an earlier source. Choosing a cover by hand must clear it, as
    // it would show a different picture.
    film.bigCoverFile = "xxl77.jpg";
    OnModal<FilmEditDialog>([&](FilmEditDialog* d) {
        EXPECT_FALSE(d->Item(FilmEditDialog::kRemoveCover)->isEnabled());
        Click(d, FilmEditDialog::kChooseCover);
        EXPECT_TRUE(BoxShown(61024));
        // The refused file leaves the film without a cover.
        EXPECT_TRUE(d->Values().coverPath.empty());
        Click(d, FilmEditDialog::kChooseCover);
        EXPECT_EQ(d->Values().coverPath, coverFile);
        EXPECT_TRUE(d->CoverPicture()->HasPicture());
        EXPECT_TRUE(d->Item(FilmEditDialog::kRemoveCover)->isEnabled());
        Screenshot(d, "edit-cover");
        QTest::mouseClick(d->Item(1), Qt::LeftButton);
    });
    ASSERT_TRUE(EditFilm(film, nullptr, 0));
    // The film stores the bare file name, and a file of that name must then exist in the cover
    // folder.
    EXPECT_EQ(Stored(casablanca).coverFile, "casablanca.jpg");
    EXPECT_TRUE(Stored(casablanca).bigCoverFile.empty());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(CoverPath("casablanca.jpg"))));

    // Removing asks first; Cancel keeps the cover.
    answers = {IDCANCEL, IDOK};
    film = Stored(casablanca);
    OnModal<FilmEditDialog>([&](FilmEditDialog* d) {
        Click(d, FilmEditDialog::kRemoveCover);
        EXPECT_FALSE(d->Values().coverPath.empty());
        Click(d, FilmEditDialog::kRemoveCover);
        EXPECT_TRUE(d->Values().coverPath.empty());
        EXPECT_FALSE(d->CoverPicture()->HasPicture());
        QTest::mouseClick(d->Item(1), Qt::LeftButton);
    });
    ASSERT_TRUE(EditFilm(film, nullptr, 0));
    EXPECT_TRUE(BoxShown(148));
    EXPECT_TRUE(Stored(casablanca).coverFile.empty());
}

TEST_F(FilmEditDlgTest, NewFilmDialogAndAForeignAgeRatingCode)
{
    Film film;
    film.ageRating = 15; // US scale under the German one
    film.onlineId = 5;
    OnModal<FilmEditDialog>([&](FilmEditDialog* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), "Neuer Film");
        // Reloading is not offered for a new film, even though it has an online id.
        EXPECT_FALSE(d->Item(FilmEditDialog::kReload)->isVisible());
        EXPECT_EQ(d->ItemText(FilmEditDialog::kYear), "2026");
        ImageComboBox* age = d->Combo(FilmEditDialog::kAgeRating);
        EXPECT_EQ(age->count(), 8); // none, six German codes, and the film's own
        EXPECT_EQ(age->ItemData(age->GetCurSel()), 15u);
        Type(d, FilmEditDialog::kTitle, "Handeingabe");
        QTest::mouseClick(d->Item(1), Qt::LeftButton);
    });
    ASSERT_TRUE(EditFilm(film, nullptr, 0));
    ASSERT_NE(film.id, 0u);
    // The foreign code passes through the dialog unchanged when the user does not pick another
    // one.
    EXPECT_EQ(Stored(film.id).ageRating, 15);
    EXPECT_EQ(Stored(film.id).title, "Handeingabe");
}

} // namespace
