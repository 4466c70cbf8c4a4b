/*
 * Gives page tests a fresh catalogue, a main window and scripted message boxes. SetUp builds the
 * store and loads the lists from it, then registers the pages and installs the message box hook.
 * Tests add records, open a page with Open, send it commands and look at the page, the store or
 * the recorded boxes. TearDown undoes the global state, which would otherwise reach the next test.
 */
#pragma once

#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "pages/RegisterPages.h"
#include "platform/Messages.h"
#include "shell/MainWindow.h"
#include "shell/ViewState.h"
#include "store/BlockStore.h"
#include "support/TempFolder.h"
#include "toolkit/MessageBoxDialog.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <QApplication>
#include <QDir>
#include <string>
#include <vector>

// A catalogue in a temporary program folder with the built-in master data, a main window
// on demand, and the message boxes answered by `answer` and recorded in `boxes`.
class PagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        // A leftover store would keep PrepareCatalogue from creating the defaults, which the
        // assertion below requires.
        TheStore().DeleteStoreFile();
        SetDateFormat(0);
        ASSERT_TRUE(PrepareCatalogue().defaultsCreated);
        TheGroupList().LoadGroups();
        ThePersonList().LoadPersons();
        TheViewState() = ViewState();
        RegisterCataloguePages();
        // The hook captures the fixture, so TearDown has to remove it. `answer` is read when a box
        // appears, so a test can change it between commands.
        SetMessageBoxHook([this](const std::string& text, unsigned style) -> std::optional<int> {
            boxes.push_back({text, style});
            return answer;
        });
    }

    void TearDown() override
    {
        // The window goes first, while the lists and the store are still filled for whatever its
        // pages do on closing.
        frame.reset();
        SetMessageBoxHook(nullptr);
        TheGroupList().Clear();
        ThePersonList().Clear();
        TheStore().DeleteStoreFile();
        SetProgramFolder("");
    }

    static uint32_t IdOf(const std::string& name)
    {
        for (const MasterDataItem& e : TheGroupList().Entries())
            if (e.displayName == name)
                return e.id;
        ADD_FAILURE() << "no entry " << name;
        return 0;
    }

    // Writes to the store only. A test that needs the new name in ThePersonList calls LoadPersons
    // afterwards.
    uint32_t AddPerson(const std::string& name, int32_t role, bool favourite = false)
    {
        Person person;
        person.name = name;
        person.role = role;
        person.favourite = favourite;
        EXPECT_TRUE(person.Insert(true));
        return person.id;
    }

    uint32_t AddFilm(const std::string& title, int rating, IdList persons = {},
                     IdList genres = {})
    {
        Film film;
        // Numbers run from "1" within one test, because the counter belongs to the fixture object.
        film.number = std::to_string(++m_number);
        film.title = title;
        film.rating = rating;
        film.personIds = std::move(persons);
        film.genreIds = std::move(genres);
        EXPECT_TRUE(film.Insert(true));
        return film.id;
    }

    // Shows a page in the main window (created on first use) and lets posted work run.
    template <typename Page> Page* Open(int index)
    {
        if (!frame) {
            frame = std::make_unique<MainWindow>();
            frame->resize(1000, 640);
            frame->show();
        }
        EXPECT_TRUE(frame->ShowPage(index));
        QApplication::processEvents();
        // Gives null when the page shown is of another type, so callers check the result before
        // using it.
        return dynamic_cast<Page*>(frame->Page());
    }

    static void Command(QWidget* target, int command, unsigned code = 0)
    {
        SendMessage(target, WM_COMMAND, MakeWParam(static_cast<unsigned>(command), code), 0);
        QApplication::processEvents();
    }

    // With FLIMO_SCREENSHOTS set, the window's picture goes into that folder.
    static void Screenshot(QWidget* w, const QString& name)
    {
        const QByteArray target = qgetenv("FLIMO_SCREENSHOTS");
        if (target.isEmpty())
            return;
        QDir().mkpath(QString::fromLocal8Bit(target));
        w->grab().save(QString::fromLocal8Bit(target) + "/" + name + ".png");
    }

    TempFolder folder;
    std::unique_ptr<MainWindow> frame;
    std::vector<std::pair<std::string, unsigned>> boxes;
    std::optional<int> answer = IDOK;

private:
    int m_number = 0;
};
