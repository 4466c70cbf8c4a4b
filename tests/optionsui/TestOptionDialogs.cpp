/*
 * Works the youth protection, password and language dialogs as a user would and compares what ends
 * up in the settings, the profile and the message boxes. For a modal dialog the OnModal callback
 * is set up first; the Edit call then opens the dialog, and the callback fills the controls and
 * presses a button so that the call returns. Other tests create a dialog directly and look at its
 * controls. OptionsTest supplies a fresh program folder and collects the message texts in shown,
 * which a test clears where it needs a new start.
 */
#include "options/LanguageOptions.h"
#include "options/Password.h"
#include "options/ui/LanguageOptionsDialog.h"
#include "options/ui/PasswordDialog.h"
#include "options/ui/YouthProtectionDialog.h"
#include "optionsui/OptionsFixture.h"
#include "platform/Date.h"
#include "platform/Profile.h"
#include "toolkit/CheckBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

using namespace std::chrono_literals;

QLineEdit* Edit(TemplateDialog* d, int id)
{
    return dynamic_cast<QLineEdit*>(d->Item(id));
}

class ReleaseDialogTest : public OptionsTest
{
};

// Dialog 188 from settings to settings: what is ticked and typed, which button ends it.
TEST_F(ReleaseDialogTest, Cases)
{
    const std::string oldPassword = ScramblePassword("alt", 20);
    // An untouched field keeps the placeholder of a set password, and OK then leaves the stored
    // text exactly as it was. Changing only the first field sets "neu" against the placeholder in
    // the second, which counts as a difference. An empty first field removes the password whatever
    // the repetition holds, here "xyz". Case does not matter between the two fields: "Kino" and
    // "KINO" agree.
    const struct
    {
        const char* what;
        int box, release; // stored before ("FreiAnfordern", "IndexFrei")
        std::string password;
        bool click;       // click the box
        const char* typed;  // password field, nullptr: untouched
        const char* repeat; // repetition field, nullptr: untouched
        int button;
        bool returned;
        int boxAfter, releaseAfter;
        const char* accepts; // the stored password accepts this (nullptr: "Eingabe" unchanged)
        bool differ;         // text 254 shown first
    } cases[] = {
        {"tick and OK", 0, 0, "", true, nullptr, nullptr, IDOK, true, 1, 1, nullptr, false},
        {"tick and cancel", 0, 0, "", true, nullptr, nullptr, IDCANCEL, false, 0, 0, nullptr, false},
        {"clear and OK", 1, 1, "", true, nullptr, nullptr, IDOK, true, 0, 0, nullptr, false},
        {"password set, OK untouched", 1, 1, oldPassword, false, nullptr, nullptr, IDOK, true, 1, 1, nullptr, false},
        {"new password, repetition in other case", 0, 0, "", false, "Kino", "KINO", IDOK, true, 0, 0, "kino", false},
        {"password replaced", 0, 0, oldPassword, false, "Neu", "neu", IDOK, true, 0, 0, "NEU", false},
        {"empty password, repetition not", 0, 0, oldPassword, false, "", "xyz", IDOK, true, 0, 0, "", false},
        {"only the password field changed", 0, 0, oldPassword, false, "neu", nullptr, IDOK, true, 0, 0, nullptr, true},
        {"password and repetition differ", 0, 0, "", false, "eins", "zwei", IDOK, true, 0, 0, nullptr, true},
        {"typed and cancelled", 0, 0, oldPassword, false, "neu", "neu", IDCANCEL, false, 0, 0, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One fixture serves all cases, so text 254 from an earlier case would otherwise count for
        // this one.
        shown.clear();
        ForgetIndexRelease();
        Settings settings;
        settings.WriteReleaseRequest(c.box);
        settings.WriteYouthProtectionRelease(c.release);
        settings.WriteStoredPassword(c.password);
        // This call fills the cache with the value just stored, after ForgetIndexRelease dropped
        // that of the case before. Cancel must leave exactly this answer.
        const bool cacheBefore = IsIndexReleased();
        bool stayedOpen = false;
        OnModal<YouthProtectionDialog>([&](YouthProtectionDialog* d) {
            EXPECT_EQ(d->StatusShown(), c.box == 1);
            if (c.click)
                dynamic_cast<CheckBox*>(d->Item(YouthProtectionDialog::kBox))->click();
            if (c.typed)
                Edit(d, YouthProtectionDialog::kPassword)->setText(QString::fromUtf8(c.typed));
            if (c.repeat)
                Edit(d, YouthProtectionDialog::kRepetition)->setText(QString::fromUtf8(c.repeat));
            Click(d, c.button);
            if (c.differ) {
                // Text 254, the dialog stays open with the focus in the password field.
                stayedOpen = d->isVisible() && d->result() == 0;
                EXPECT_EQ(d->focusWidget(), d->Item(YouthProtectionDialog::kPassword));
                Edit(d, YouthProtectionDialog::kPassword)->setText("");
                Edit(d, YouthProtectionDialog::kRepetition)->setText("");
                // The refused OK left the dialog open, and EditYouthProtection returns only once
                // it ends. It therefore returns false for these rows although their returned
                // column says true.
                Click(d, IDCANCEL);
            }
        });
        const bool returned = EditYouthProtection(nullptr);
        EXPECT_EQ(returned, c.returned && !c.differ);
        EXPECT_EQ(Shown(254), c.differ);
        EXPECT_EQ(stayedOpen, c.differ);
        const Settings after;
        EXPECT_EQ(after.ReleaseRequest(), c.boxAfter);
        EXPECT_EQ(after.YouthProtectionRelease(), c.releaseAfter);
        // After OK the cache has the new release at once, without ForgetIndexRelease.
        EXPECT_EQ(IsIndexReleased(), returned ? c.releaseAfter == 1 : cacheBefore);
        // Three outcomes: the text is unchanged, the password is gone, or there is a new hash. Two
        // hashes of one password differ, so the new one is tested through CheckPassword and not by
        // its text.
        if (!c.accepts || c.differ) {
            EXPECT_EQ(after.StoredPassword(), c.password);
        } else if (std::string(c.accepts).empty()) {
            EXPECT_EQ(after.StoredPassword(), "");
        } else {
            EXPECT_EQ(after.StoredPassword().rfind(kHashMarker, 0), 0u);
            EXPECT_TRUE(CheckPassword(after.StoredPassword(), c.accepts));
        }
    }
}

TEST_F(ReleaseDialogTest, StatusLineFollowsTheBox)
{
    YouthProtectionDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    EXPECT_FALSE(dialog.StatusShown());
    auto* box = dynamic_cast<CheckBox*>(dialog.Item(YouthProtectionDialog::kBox));
    box->click();
    EXPECT_TRUE(dialog.StatusShown());
    EXPECT_EQ(dialog.Release(), 1);
    EXPECT_EQ(dialog.ItemText(YouthProtectionDialog::kStatus), LoadText(261));
    Screenshot(&dialog, "dialog-188-de");
    box->click();
    EXPECT_FALSE(dialog.StatusShown());
    EXPECT_EQ(dialog.Release(), 0);
    // Settings written elsewhere: box on without the release.
    Settings().WriteReleaseRequest(1);
    // A second dialog is needed because the first was filled before the write. Its box is ticked
    // while the release is still 0, so the line shows text 61200 instead of 261.
    YouthProtectionDialog odd;
    ASSERT_TRUE(odd.Create());
    odd.show();
    EXPECT_TRUE(odd.StatusShown());
    EXPECT_EQ(odd.ItemText(YouthProtectionDialog::kStatus), LoadText(61200));
}

// With a password set, the user types a new one into the fields as they are (a click puts
// the cursor behind the placeholder): the new password is what was typed, and it is accepted.
TEST_F(ReleaseDialogTest, TypingIntoThePlaceholderReplacesIt)
{
    Settings().WriteStoredPassword(HashPassword("alt"));
    OnModal<YouthProtectionDialog>([&](YouthProtectionDialog* d) {
        for (int id : {YouthProtectionDialog::kPassword, YouthProtectionDialog::kRepetition}) {
            QLineEdit* edit = Edit(d, id);
            edit->setFocus();
            // Moves the cursor to the end without selecting anything, so the line edit by itself
            // would append to the placeholder. keyClicks sends key events like a user's typing,
            // whereas setText would replace the whole text and emit no textEdited. Were the
            // placeholder kept, "neu" alone would not be accepted below.
            edit->end(false);
            QTest::keyClicks(edit, "neu");
        }
        Click(d, IDOK);
    });
    ASSERT_TRUE(EditYouthProtection(nullptr));
    const std::string stored = Settings().StoredPassword();
    EXPECT_TRUE(CheckPassword(stored, "neu"));
    EXPECT_FALSE(CheckPassword(stored, "alt"));
}

class PasswordDialogTest : public OptionsTest
{
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        // Wait() returns a reference to a value that outlives the dialog, so it is saved here and
        // put back in TearDown. 300 ms keep the test short.
        savedWait = PasswordDialog::Wait();
        PasswordDialog::Wait() = 300ms;
    }
    void TearDown() override
    {
        PasswordDialog::Wait() = savedWait;
        OptionsTest::TearDown();
    }
    PasswordTries::Clock::duration savedWait;
};

TEST_F(PasswordDialogTest, WrongEntriesKeepItOpenAndTheSixthWaits)
{
    const std::string stored = HashPassword("Kino");
    PasswordDialog dialog(stored);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    QLineEdit* edit = Edit(&dialog, PasswordDialog::kEntry);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(dialog.Accepting()) << i;
        edit->setText("falsch");
        Click(&dialog, IDOK);
        EXPECT_TRUE(dialog.isVisible());
    }
    // One message for each wrong entry, answered at once by the fixture's hook.
    EXPECT_EQ(shown.size(), 5u);
    EXPECT_TRUE(Shown(259));
    // After five wrong entries the field and OK wait.
    EXPECT_FALSE(dialog.Accepting());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(dialog.Item(IDOK)->isEnabled());
    Screenshot(&dialog, "dialog-191-wait-de");
    // setText works on a disabled field too. The entry is right this time, yet OK must do nothing
    // during the wait: no sixth message, and the dialog stays open.
    edit->setText("kino");
    Click(&dialog, IDOK);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(shown.size(), 5u);
    // Keeps events running until the field is enabled again, for at most 3000 ms, so the dialog
    // can end its 300 ms wait.
    QTRY_VERIFY_WITH_TIMEOUT(edit->isEnabled(), 3000);
    EXPECT_TRUE(dialog.Item(IDOK)->isEnabled());
    // The field still holds "kino", which now passes against the hash of "Kino" because case is
    // ignored.
    Click(&dialog, IDOK);
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.Entered(), "kino");
}

class LanguageDialogTest : public OptionsTest
{
};

// The four databases, and the TMDb key: tested by the link with what is typed, stored on OK
// in the user's profile only (owner-only), never in the shared data.ini.
TEST_F(LanguageDialogTest, DatabasesAndTheTmdbKey)
{
    std::vector<std::string> tested;
    const auto savedTest = LanguageOptionsDialog::testKey;
    // Replaces the key test for this run: it records each key it gets, sets an error text in both
    // cases and accepts only "good-token".
    LanguageOptionsDialog::testKey = [&](const std::string& key, std::string* error) {
        tested.push_back(key);
        *error = "<h1>abgelehnt</h1>";
        return key == "good-token";
    };
    OnModal<LanguageOptionsDialog>([&](LanguageOptionsDialog* d) {
        QComboBox* databases = d->Combo(LanguageOptionsDialog::kDatabase);
        ASSERT_EQ(databases->count(), 4);
        EXPECT_EQ(databases->itemText(2).toStdString(), LoadText(61704));
        EXPECT_EQ(databases->itemText(3).toStdString(), "Wikidata");
        databases->setCurrentIndex(databases->findData(2));
        auto* key = qobject_cast<QLineEdit*>(d->Item(LanguageOptionsDialog::kTmdbKey));
        ASSERT_TRUE(key);
        EXPECT_EQ(key->echoMode(), QLineEdit::Password);
        // The spaces must be gone before the key is tested; the function is expected to receive
        // "bad-token".
        key->setText(" bad-token ");
        Click(d, LanguageOptionsDialog::kTestKey);
        key->setText("good-token");
        Click(d, LanguageOptionsDialog::kTestKey);
        Click(d, IDOK);
    });
    ASSERT_TRUE(EditLanguageOptions(nullptr));
    LanguageOptionsDialog::testKey = savedTest;
    EXPECT_EQ(tested, (std::vector<std::string>{"bad-token", "good-token"}));
    ASSERT_GE(shown.size(), 2u);
    // The error text reaches the message box unchanged, angle brackets included. For the accepted
    // key the error is ignored and text 61703 appears.
    EXPECT_EQ(shown[0], "<h1>abgelehnt</h1>");
    EXPECT_EQ(shown[1], LoadText(61703));
    EXPECT_EQ(Settings().OnlineDatabase(kGerman), 2);
    EXPECT_EQ(GetAppProfileString(kProfileSection, "TmdbKey", ""), "good-token");
    // Compared for equality, so a right for the group or for others fails the test.
    EXPECT_EQ(std::filesystem::status(AppProfileFile()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(TempFolder::read(Settings().FilePath()).find("good-token"), std::string::npos);
    // Empties the key again so that it does not stay in the profile after the test.
    ASSERT_TRUE(WriteAppProfileString(kProfileSection, "TmdbKey", ""));
}

TEST_F(LanguageDialogTest, SettingsRoundTrip)
{
    // The date format outlives a single test, so it starts from a known value and is set back at
    // the end.
    SetDateFormat(0);
    const LanguageOptions before = ReadLanguageOptions();
    EXPECT_EQ(before, (LanguageOptions{kGerman, 0, 0, 0}));
    // In order: language, date format, database, rating system. 5, 1 and 3 differ from each other
    // and from the zeros before, so swapping two of them on the way to the settings would show.
    const LanguageOptions chosen{kFrench, 5, 1, 3};
    OnModal<LanguageOptionsDialog>([&](LanguageOptionsDialog* d) {
        const struct
        {
            int id;
            int value;
        } picks[] = {{LanguageOptionsDialog::kLanguage, chosen.language},
                     {LanguageOptionsDialog::kDateFormat, chosen.dateFormat},
                     {LanguageOptionsDialog::kDatabase, chosen.database},
                     {LanguageOptionsDialog::kRatingSystem, chosen.ratingSystem}};
        EXPECT_FALSE(d->Item(LanguageOptionsDialog::kRestartHint)->isVisible());
        for (const auto& p : picks) {
            QComboBox* combo = d->Combo(p.id);
            ASSERT_TRUE(combo);
            // findData turns the stored number into a list position; the two need not be equal.
            combo->setCurrentIndex(combo->findData(p.value));
        }
        // The hint appears as soon as another language is picked, before OK.
        EXPECT_TRUE(d->Item(LanguageOptionsDialog::kRestartHint)->isVisible());
        Click(d, IDOK);
    });
    ASSERT_TRUE(EditLanguageOptions(nullptr));
    // The language waits for the next start and says so; the rest holds at once.
    EXPECT_TRUE(Shown(61202));
    EXPECT_EQ(CurrentLanguage(), kGerman);
    EXPECT_EQ(GetProfileInt(kProfileSection, kProfileLanguage, -1), kFrench);
    EXPECT_EQ(GetProfileInt(kProfileSection, kProfileDateFormat, -1), 5);
    EXPECT_EQ(GetDateFormat(), 5);
    EXPECT_EQ(Settings().OnlineDatabase(kGerman), 1);
    EXPECT_EQ(Settings().AgeRatingSystem(kGerman), 3);
    // The language comes from the profile here, so it is already French while CurrentLanguage()
    // still gives German.
    EXPECT_EQ(ReadLanguageOptions(), chosen);

    // Opened again, the dialog shows what was stored; Cancel changes nothing.
    shown.clear();
    OnModal<LanguageOptionsDialog>([&](LanguageOptionsDialog* d) {
        EXPECT_EQ(d->Combo(LanguageOptionsDialog::kLanguage)->currentData().toInt(), kFrench);
        EXPECT_EQ(d->Combo(LanguageOptionsDialog::kDateFormat)->currentData().toInt(), 5);
        EXPECT_EQ(d->Combo(LanguageOptionsDialog::kDatabase)->currentData().toInt(), 1);
        EXPECT_EQ(d->Combo(LanguageOptionsDialog::kRatingSystem)->currentData().toInt(), 3);
        // A change that Cancel must discard: the stored format has to stay 5.
        d->Combo(LanguageOptionsDialog::kDateFormat)->setCurrentIndex(0);
        Click(d, IDCANCEL);
    });
    EXPECT_FALSE(EditLanguageOptions(nullptr));
    EXPECT_EQ(ReadLanguageOptions(), chosen);
    EXPECT_TRUE(shown.empty());
    // Back to German: no restart message, since German is what runs.
    OnModal<LanguageOptionsDialog>([&](LanguageOptionsDialog* d) {
        d->Combo(LanguageOptionsDialog::kLanguage)->setCurrentIndex(0);
        Click(d, IDOK);
    });
    EXPECT_TRUE(EditLanguageOptions(nullptr));
    EXPECT_TRUE(shown.empty());
    SetDateFormat(0);
}

TEST_F(LanguageDialogTest, OffersTheCompleteLanguagesOfTheFile)
{
    // With Dutch and English switched off only a complete translation in the file offers them.
    SetLanguageAvailable(kDutch, false);
    // These switches outlast the test, so its last two lines turn both on again.
    SetLanguageAvailable(kEnglish, false);
    SetLanguageAvailable(kFrench, true);
    // An item line holds the translations of one text, separated by # in a fixed order: in
    // "Ja###Oui##Sì" German is first, French fourth and Italian sixth. A language that is not
    // switched on is offered only if no item lacks it. In the fourth case Dutch has "Ja" and
    // "Nee", while Italian has nothing for "Nein", so only Dutch joins. French is switched on and
    // needs no file.
    const struct
    {
        const char* what;
        std::string content; // empty: no file
        std::vector<int> offered;
    } cases[] = {
        {"no file", "", {kGerman, kFrench}},
        {"French and Italian pieces", "[Language]\nitem=Ja###Oui##Sì\n", {kGerman, kFrench, kItalian}},
        {"only Dutch", "item=Nein#Nee\n", {kGerman, kDutch, kFrench}},
        {"Italian incomplete, Dutch complete", "item=Ja#Ja####S\xc3\xac\nitem=Nein#Nee\n", {kGerman, kDutch, kFrench}},
        {"garbage bytes", std::string("\xff\xfe\x00\xd8\x00\x00garbage\x01\x02", 14), {kGerman, kFrench}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(folder.file("lang_test.ini"));
        if (!c.content.empty())
            TempFolder::write(folder.file("lang_test.ini"), c.content);
        EXPECT_EQ(OfferedLanguages("lang_test.ini", folder.path()), c.offered);
        // Even unreadable content brings up no message box.
        EXPECT_TRUE(shown.empty());
    }
    // A folder in the file's place is not read either.
    std::filesystem::remove(folder.file("lang_test.ini"));
    std::filesystem::create_directory(folder.file("lang_test.ini"));
    EXPECT_EQ(OfferedLanguages("lang_test.ini", folder.path()), (std::vector<int>{kGerman, kFrench}));
    SetLanguageAvailable(kDutch, true);
    SetLanguageAvailable(kEnglish, true);
}

TEST_F(LanguageDialogTest, LanguagesAreOfferedByTheirOwnNames)
{
    // In the French interface "Deutsch" itself translates to "Allemand"; the choice keeps it.
    French();
    // An ASSERT inside French() ends only French() itself. This one stops the test if the French
    // texts are not there, since the names below would then prove nothing.
    ASSERT_EQ(LoadText(29852), "Allemand");
    QStringList names;
    OnModal<LanguageOptionsDialog>([&](LanguageOptionsDialog* d) {
        QComboBox* combo = d->Combo(LanguageOptionsDialog::kLanguage);
        for (int i = 0; combo && i < combo->count(); ++i)
            names << combo->itemText(i);
        Click(d, IDCANCEL);
    });
    EXPECT_FALSE(EditLanguageOptions(nullptr));
    EXPECT_EQ(names, (QStringList{"Deutsch", "Nederlands", "English", "Français"}));
}

TEST_F(LanguageDialogTest, GarbageSettingsArePreselectedAsDefaults)
{
    Settings().WriteGlobalString("Fsk", "99");
    Settings().WriteGlobalString("DvdArchiv", "x7");
    WriteProfileInt(kProfileSection, kProfileLanguage, 42);
    const LanguageOptions options = ReadLanguageOptions();
    // This test sets no date format, so the current one is expected; the values that make no sense
    // fall back to German and 0.
    EXPECT_EQ(options, (LanguageOptions{kGerman, GetDateFormat(), 0, 0}));
    // With the French interface and no stored database, the French database is preselected.
    Settings().WriteGlobalString("DvdArchiv", "");
    SetCurrentLanguage(kFrench);
    EXPECT_EQ(ReadLanguageOptions().database, 1);
    SetCurrentLanguage(kGerman);
    LanguageOptionsDialog dialog(options, {kGerman, kFrench});
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.Combo(LanguageOptionsDialog::kRatingSystem)->currentData().toInt(), 0);
    EXPECT_EQ(dialog.Combo(LanguageOptionsDialog::kLanguage)->count(), 2);
}

// Pictures of the dialogs in both languages.
TEST_F(OptionsTest, Screenshots)
{
    // With a password set, the pictures show the fields with their placeholder.
    Settings().WriteStoredPassword(HashPassword("x"));
    // German comes first because French() is undone only in TearDown. The dialogs are created anew
    // in each round, so they take their captions from the language then current.
    for (const char* language : {"de", "fr"}) {
        if (std::string(language) == "fr")
            French();
        YouthProtectionDialog release;
        ASSERT_TRUE(release.Create());
        release.show();
        dynamic_cast<CheckBox*>(release.Item(YouthProtectionDialog::kBox))->click();
        Screenshot(&release, QString("dialog-188-%1").arg(language));
        // Nothing is entered here, so the empty stored password is not compared with anything.
        PasswordDialog password("");
        ASSERT_TRUE(password.Create());
        password.show();
        Screenshot(&password, QString("dialog-191-%1").arg(language));
        LanguageOptionsDialog options(LanguageOptions{kGerman, 0, 0, 0}, {kGerman, kFrench});
        ASSERT_TRUE(options.Create());
        options.show();
        options.Combo(LanguageOptionsDialog::kLanguage)->setCurrentIndex(1);
        Screenshot(&options, QString("dialog-192-%1").arg(language));
        // Every caption of the dialogs is translated.
        if (std::string(language) == "fr") {
            EXPECT_EQ(release.windowTitle().toStdString(), "Classifications");
            EXPECT_EQ(options.windowTitle().toStdString(), "Langue et options");
            EXPECT_EQ(password.windowTitle().toStdString(), "Saisir le mot de passe");
        }
    }
}

} // namespace
