/*
 * Checks that StoreLocaleDefaults fills a shared setting only while none is stored; each case gets
 * its own program folder and reads the result back through Settings.
 */
#include "catalogue/Folders.h"
#include "catalogue/Settings.h"
#include "options/LanguageOptions.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(LocaleDefaults, FillOnlyWhatTheSharedSettingsLack)
{
    const struct
    {
        const char* fsk;       // stored before; empty: none
        const char* dvdArchiv; // stored before; empty: none
        int ratingSystem;      // after
        int database;          // after
    } cases[] = {
        {"", "", 4, 1},
        {"1", "", 1, 1},
        {"", "0", 4, 0},
        {"3", "0", 3, 0},
    };
    for (const auto& c : cases) {
        TempFolder program;
        SetProgramFolder(program.path());
        std::filesystem::create_directory(program.file("daten"));
        // An empty string skips the write, so the setting is really absent. "0" is written and
        // counts as stored, so the case with "" and "0" ends as 4 and 0.
        if (*c.fsk)
            Settings().WriteGlobalString("Fsk", c.fsk);
        if (*c.dvdArchiv)
            Settings().WriteGlobalString("DvdArchiv", c.dvdArchiv);
        StoreLocaleDefaults(LocaleProposal{kFrench, 2, 4, 1});
        // Read back with a language whose defaults differ from every value above.
        EXPECT_EQ(Settings().AgeRatingSystem(kGerman), c.ratingSystem) << c.fsk << "/" << c.dvdArchiv;
        EXPECT_EQ(Settings().OnlineDatabase(kGerman), c.database) << c.fsk << "/" << c.dvdArchiv;
        // Reset while the case's temporary folder is still in scope.
        SetProgramFolder("");
    }
}

} // namespace
