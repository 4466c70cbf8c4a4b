/*
 * Runs the password question at program start against stored passwords in several forms and checks
 * whether the start goes on, how often the wrong-password text appears and which page is left
 * showing. The answers are prepared before the question is asked, because the modal dialog blocks
 * its caller. Message boxes go to a hook that records their text and answers OK.
 */
#include "catalogue/Folders.h"
#include "catalogue/Settings.h"
#include "options/Password.h"
#include "options/ui/PasswordDialog.h"
#include "options/ui/YouthProtectionDialog.h"
#include "shell/MainWindow.h"
#include "shell/StartupQuestions.h"
#include "shell/ViewState.h"
#include "support/TempFolder.h"
#include "texts/Texts.h"
#include "toolkit/MessageBoxDialog.h"
#include "support/OnModal.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

namespace {

// Answers the password dialog: each entry is typed and confirmed with OK; nullptr presses
// "Abbrechen".
void AnswerPasswordDialog(std::vector<const char*> entries)
{
    // The entries are captured by copy because the callback runs after this function has returned.
    OnModal<PasswordDialog>([entries](PasswordDialog* d) {
        for (const char* entry : entries) {
            if (!entry) {
                SendMessage(d, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            // setText replaces the earlier wrong entry, where typing would add to it.
            dynamic_cast<QLineEdit*>(d->Item(PasswordDialog::kEntry))->setText(QString::fromUtf8(entry));
            SendMessage(d, WM_COMMAND, IDOK, 0);
            // A right entry closes the dialog and ends the answers; after a wrong one it stays
            // open and the next entry is tried.
            if (!d->isVisible())
                return;
        }
    });
}

class StartupPasswordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheViewState() = ViewState();
        InstallMessageBox();
        SetMessageBoxHook([this](const std::string& text, unsigned) -> std::optional<int> {
            shown.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The hook captures the fixture, so it must be removed before the fixture is destroyed.
        SetMessageBoxHook(nullptr);
        SetProgramFolder("");
    }

    TempFolder folder;
    std::vector<std::string> shown;
};

// The entries differ from "Geheim" in upper and lower case on purpose: case must not matter for
// either stored form. Page 3 is expected whenever the start goes on, page 0 after a cancel.
TEST_F(StartupPasswordTest, RightWrongAndCancel)
{
    const std::string hashed = HashPassword("Geheim");
    const struct
    {
        const char* what;
        std::string stored;
        std::vector<const char*> entries;
        bool starts;
        int wrongTexts; // text 259 shown this often
        int page;       // the page shown afterwards
    } cases[] = {
        {"no password: nothing asked", "", {}, true, 0, 3},
        {"older empty password: nothing asked", ScramblePassword("", 4), {}, true, 0, 3},
        {"right at once", hashed, {"geheim"}, true, 0, 3},
        {"wrong, then right", hashed, {"falsch", "GEHEIM"}, true, 1, 3},
        {"wrong, then cancel", hashed, {"falsch", nullptr}, false, 1, 0},
        {"cancel", hashed, {nullptr}, false, 0, 0},
        {"older form, right", ScramblePassword("Geheim", 9), {"GEHEIM"}, true, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        Settings().WriteStoredPassword(c.stored);
        MainWindow frame;
        // With a password the options page stands behind the dialog, not the start page.
        ASSERT_TRUE(frame.ShowPage(FirstPage(kPageDetails, c.stored)));
        EXPECT_EQ(TheViewState().currentPage, IsPasswordSet(c.stored) ? kPageOptions : kPageDetails);
        // Cases without entries expect no dialog, so no answer is prepared that would wait for
        // one.
        if (!c.entries.empty())
            AnswerPasswordDialog(c.entries);
        EXPECT_EQ(AskStartupPassword(frame, kPageDetails, c.stored), c.starts);
        EXPECT_EQ(static_cast<int>(shown.size()), c.wrongTexts);
        if (!shown.empty()) {
            EXPECT_EQ(shown[0], LoadText(259));
        }
        EXPECT_EQ(TheViewState().currentPage, c.page);
    }
    // The older form was replaced by the hashed one on its first right entry.
    EXPECT_EQ(Settings().StoredPassword().rfind(kHashMarker, 0), 0u);
}

} // namespace
