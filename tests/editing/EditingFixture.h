#pragma once

#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/PersonList.h"
#include "catalogue/Settings.h"
#include "platform/gui/WindowMessage.h"
#include "store/BlockStore.h"
#include "support/OnModal.h"
#include "support/TempFolder.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "toolkit/MessageBoxDialog.h"
#include "toolkit/Palette.h"
#include "toolkit/TemplateDialog.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

// Saves a picture of the widget when FLIMO_SCREENSHOTS names a folder.
inline void Screenshot(QWidget* w, const QString& name)
{
    const QByteArray folder = qgetenv("FLIMO_SCREENSHOTS");
    if (folder.isEmpty() || !w)
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    w->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

// A click on a dialog's control as the control reports it.
inline void Click(TemplateDialog* dialog, int id, unsigned code = BN_CLICKED)
{
    SendMessage(dialog, WM_COMMAND, MakeWParam(static_cast<unsigned>(id), code),
                reinterpret_cast<LPARAM>(dialog->Item(id)));
}

// A store with the built-in master data and a few films, in a temporary program folder;
// message boxes are answered from a queue (OK when it is empty) and recorded.
class EditingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        TheStore().DeleteStoreFile();
        SetDateFormat(0);
        ApplyStartupPalette();
        ASSERT_TRUE(PrepareCatalogue().defaultsCreated);
        TheGroupList().LoadGroups();
        ThePersonList().LoadPersons();
        InstallMessageBox();
        SetMessageBoxHook([this](const std::string& text, unsigned style) -> std::optional<int> {
            boxes.push_back(text);
            styles.push_back(style);
            if (answers.empty())
                return (style & 0xF) == MB_YESNO || (style & 0xF) == MB_YESNOCANCEL ? IDYES : IDOK;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        TheGroupList().Clear();
        ThePersonList().Clear();
        TheStore().DeleteStoreFile();
        SetProgramFolder("");
    }
    uint32_t IdOf(const std::string& name) const
    {
        for (const MasterDataItem& e : TheGroupList().Entries())
            if (e.displayName == name)
                return e.id;
        return 0;
    }
    bool BoxShown(int textNumber) const
    {
        const std::string start = LoadText(textNumber).substr(0, 30);
        for (const std::string& b : boxes)
            if (b.rfind(start, 0) == 0)
                return true;
        return false;
    }

    TempFolder folder;
    std::vector<std::string> boxes;
    std::vector<unsigned> styles; // of the boxes, in the same order
    std::deque<int> answers;
};
