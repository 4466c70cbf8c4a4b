#pragma once

#include "catalogue/Folders.h"
#include "catalogue/Settings.h"
#include "options/YouthProtection.h"
#include "platform/gui/WindowMessage.h"
#include "support/TempFolder.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/TemplateDialog.h"
#include "support/OnModal.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <string>
#include <vector>

// Writes a picture of the widget into $FLIMO_SCREENSHOTS when that is set.
inline void Screenshot(QWidget* w, const QString& name)
{
    const QByteArray folder = qgetenv("FLIMO_SCREENSHOTS");
    if (folder.isEmpty() || !w)
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    w->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

// A click on a dialog's control as the control reports it.
inline void Click(TemplateDialog* dialog, int id)
{
    SendMessage(dialog, WM_COMMAND, MakeWParam(static_cast<unsigned>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(dialog->Item(id)));
}

// A fresh program folder; message boxes are recorded (by text number where one matches)
// and answered with answer.
class OptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProgramFolder(folder.path());
        EnsureFolders();
        ForgetIndexRelease();
        InstallMessageBox();
        SetMessageBoxHook([this](const std::string& text, unsigned) -> std::optional<int> {
            shown.push_back(text);
            return answer;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        ForgetIndexRelease();
        SetCurrentLanguage(kGerman);
        TheLanguageTable().Clear();
        SetProgramFolder("");
    }
    bool Shown(int text) const
    {
        for (const std::string& s : shown)
            if (s == LoadText(text))
                return true;
        return false;
    }
    // The program's interface text file, French current.
    static void French()
    {
        ASSERT_TRUE(LoadLanguageFile(std::string(FLIMO_SOURCE_DIR) + "/resources/lang_flm3.ini", ""));
        SetCurrentLanguage(kFrench);
    }

    TempFolder folder;
    std::vector<std::string> shown;
    int answer = IDOK;
};
