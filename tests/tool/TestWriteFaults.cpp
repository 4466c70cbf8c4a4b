// Writes that fail part-way, as on a full file system: the block store keeps every finished
// record and damages at most the record being written; backups and restores that fail
// leave everything as it was.
#include "catalogue/CatalogueStart.h"
#include "catalogue/Film.h"
#include "catalogue/Folders.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/PersonList.h"
#include "platform/Messages.h"
#include "platform/WriteFault.h"
#include "store/StoredEntity.h"
#include "support/TempFolder.h"
#include "tool/StoreCheck.h"
#include "transfer/Backup.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// Holds the fields the tests compare. The id is left out because it serves as the map key, and the
// defaulted comparison lets whole maps of these values be checked with one EXPECT_EQ.
struct FilmValues
{
    std::string title;
    std::string description;
    IdList genres;
    bool operator==(const FilmValues&) const = default;
};

FilmValues ValuesOf(const Film& film)
{
    return {film.title, film.description, film.genreIds};
}

std::map<std::string, std::string> Snapshot(const std::string& root)
{
    // Directories get a fixed mark instead of content, so a folder that was created or removed
    // also shows up as a difference between two snapshots.
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        files[e.path().string()] = e.is_regular_file() ? TempFolder::read(e.path().string()) : "<dir>";
    return files;
}

// The paths whose content differs between two snapshots.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after)
{
    // The first loop finds paths that are gone or altered, the second only those that are new, so
    // no path is reported twice.
    std::vector<std::string> paths;
    for (const auto& [path, bytes] : before)
        if (!after.contains(path) || after.at(path) != bytes)
            paths.push_back(path);
    for (const auto& [path, bytes] : after)
        if (!before.contains(path))
            paths.push_back(path);
    return paths;
}

// Gives each test a program folder of its own and points the process-wide store at a file in it.
// The store and the lists outlive a test, so TearDown has to put them back for the next one.
class WriteFaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProgramFolder(folder.path());
        EnsureFolders();
        TheStore().SetPath(DataPath("flimo3.vdt"));
        // Messages raised while writes fail are answered with IDOK here, so the tests run without
        // anyone to answer them.
        SetMessageSink([](const std::string&, unsigned) { return static_cast<int>(IDOK); });
    }
    void TearDown() override
    {
        // The fault goes first: an ASSERT that fails leaves the test body early, possibly with the
        // fault still set, and the clean-up below must not run into it.
        ClearWriteFault();
        SetMessageSink(nullptr);
        TheStore().DeleteStoreFile();
        TheStore().SetPath("daten.vdt");
        TheGroupList().Clear();
        ThePersonList().Clear();
        SetProgramFolder("");
    }

    // A film of the given size in blocks (roughly).
    static Film MakeFilm(const std::string& title, size_t descriptionBytes)
    {
        Film film;
        film.title = title;
        film.description = std::string(descriptionBytes, 'd');
        film.genreIds = {3, 4};
        return film;
    }

    // The problems of the store check that are not about the run of id. A problem names a
    // block; it is about id when that block, or the run it names, belongs to id (blocks read
    // as the check reads them, a last partial block filled with zeros). A file length that is
    // not a whole number of blocks is about id when the partial block at the end is id's.
    static std::vector<std::string> ProblemsBesides(uint32_t id)
    {
        StoreCheckResult result;
        std::string error;
        const std::string path = DataPath("flimo3.vdt");
        // When the check itself cannot run, its error is returned as the only entry. A caller that
        // expects an empty list then fails and prints the reason.
        if (!CheckStoreFile(path, result, error))
            return {error};
        std::string bytes = TempFolder::read(path);
        const size_t whole = bytes.size() / BlockStore::kBlockSize;
        // Rounds the length up to whole blocks. A file of two and a half blocks has whole = 2 and
        // is padded to three, so the head of block 2, the partial one, can be read if its bytes
        // are there.
        bytes.resize((bytes.size() + BlockStore::kBlockSize - 1) / BlockStore::kBlockSize * BlockStore::kBlockSize, '\0');
        auto idAt = [&](size_t block) -> uint32_t {
            const size_t at = block * BlockStore::kBlockSize;
            // A block whose head would lie beyond the padded bytes counts as id 0, so a block
            // number taken from a problem text never leads to a read past the end.
            if (at + BlockStore::kHeadSize > bytes.size())
                return 0;
            return BlockHead::From(reinterpret_cast<const uint8_t*>(bytes.data()) + at).id;
        };
        std::vector<std::string> others;
        for (const std::string& problem : result.problems) {
            bool aboutId = problem.find("id " + std::to_string(id) + " ") != std::string::npos;
            // The 6 is the length of "block ", and stoul stops at the first character that is no
            // digit: "block 12 ..." gives 12. The wording of the check's problems therefore
            // matters here and in the tests below.
            if (problem.starts_with("block "))
                aboutId = aboutId || idAt(std::stoul(problem.substr(6))) == id;
            // The 20 is the length of "of the run at block ", so the number read is that of the
            // block where the named run starts.
            if (const size_t run = problem.find("of the run at block "); run != std::string::npos)
                aboutId = aboutId || idAt(std::stoul(problem.substr(run + 20))) == id;
            if (problem.starts_with("the file length "))
                aboutId = idAt(whole) == id;
            // With id 0 nothing is excused and every problem is returned. Without this test,
            // blocks for which idAt gives 0 would match the id and their problems would be
            // dropped.
            if (id == 0 || !aboutId)
                others.push_back(problem);
        }
        return others;
    }

    TempFolder folder;
};

// One change of the catalogue: what it does and the film it concerns.
struct Change
{
    const char* what;
    // Returns whether the change succeeded. It must set concerns on failure too, since the test
    // uses that id to know which film may be damaged.
    std::function<bool(std::map<uint32_t, Film>& films, uint32_t& concerns)> run;
};

// Sweeps the point of failure: each round builds a new store of three films, lets one later write
// fail after partial bytes, runs the changes up to the first that fails and then reads everything
// back. The inner loop ends with the round in which no change fails.
TEST_F(WriteFaultTest, StoreKeepsEveryFinishedRecordWhenAWriteFailsPartWay)
{
    // Each change works on the films stored so far (by position in the id order).
    auto nth = [](std::map<uint32_t, Film>& films, size_t k) -> Film& {
        // The modulo wraps the position when there are fewer films, so position 4 of three films
        // is position 1. The map must not be empty.
        auto it = films.begin();
        std::advance(it, static_cast<long>(k % films.size()));
        return it->second;
    };
    const std::vector<Change> changes = {
        {"insert", [](auto& films, uint32_t& concerns) {
             Film film = MakeFilm("Neu", 10);
             const bool ok = film.Insert(true);
             // MakeFilm sets no id, so it can be read only after Insert. It is passed on whether
             // or not the insert succeeded, while the film joins the map only on success.
             concerns = film.id;
             if (ok)
                 films[film.id] = film;
             return ok;
         }},
        {"grow and move", [&](auto& films, uint32_t& concerns) {
             Film& film = nth(films, 0);
             concerns = film.id;
             // This edits the film in the map itself, before Save is known to succeed. The test
             // relies on the copy in expected for the old values.
             film.description = std::string(700, 'g');
             return film.Save();
         }},
        {"save in place", [&](auto& films, uint32_t& concerns) {
             Film& film = nth(films, 1);
             concerns = film.id;
             film.title = "Anders";
             return film.Save();
         }},
        {"delete", [&](auto& films, uint32_t& concerns) {
             Film& film = nth(films, 2);
             concerns = film.id;
             // The id is copied because film refers into the map and ceases to exist with the
             // erase.
             const uint32_t id = film.id;
             const bool ok = film.DeleteFilm();
             if (ok)
                 films.erase(id);
             return ok;
         }},
        {"insert long", [](auto& films, uint32_t& concerns) {
             Film film = MakeFilm("Lang", 900);
             const bool ok = film.Insert(true);
             concerns = film.id;
             if (ok)
                 films[film.id] = film;
             return ok;
         }},
        {"shrink", [&](auto& films, uint32_t& concerns) {
             Film& film = nth(films, 0);
             concerns = film.id;
             // The film at position 0 was given 700 bytes by the second change, so this cuts a
             // long record down to four bytes of description.
             film.description = "kurz";
             return film.Save();
         }},
    };

    for (const size_t partial : {size_t{0}, size_t{5}, size_t{100}, size_t{300}}) {
        for (int64_t failing = 1;; ++failing) {
            SCOPED_TRACE("write " + std::to_string(failing) + " writes " + std::to_string(partial) + " bytes");
            // Starting from the same store in every round makes write number n hit the same step
            // of the changes, so raising the number by one moves the failure forward by one write.
            TheStore().DeleteStoreFile();
            std::map<uint32_t, Film> films;
            for (const auto& [title, size] : {std::pair{"Alien", 10}, {"Heat", 400}, {"Brazil", 10}}) {
                Film film = MakeFilm(title, static_cast<size_t>(size));
                ASSERT_TRUE(film.Insert(true));
                films[film.id] = film;
            }

            // The changes until the first that fails.
            FailWritesFrom(failing, partial);
            const char* failed = nullptr;
            uint32_t unfinished = 0;
            std::map<uint32_t, FilmValues> expected;
            for (const Change& change : changes) {
                // Taken anew before each change. When one fails, expected still holds the state
                // after the last finished change, although the failed one has already altered its
                // film in films.
                expected.clear();
                for (const auto& [id, film] : films)
                    expected[id] = ValuesOf(film);
                uint32_t concerns = 0;
                if (!change.run(films, concerns)) {
                    failed = change.what;
                    unfinished = concerns;
                    break;
                }
            }
            const int64_t writes = WritesCounted();
            ClearWriteFault();
            if (!failed) {
                // Every write of the changes was passed: the last round.
                EXPECT_LE(writes, failing);
                // If the changes took 30 writes, say, round 31 would meet no failure and end here.
                // The next partial size then starts again at write 1.
                break;
            }
            SCOPED_TRACE(std::string("failed: ") + failed + ", film " + std::to_string(unfinished));

            // As another process, or the next start, reads the file.
            TheStore().ReleaseFile();
            TheStore().InvalidateMap();
            for (const auto& [id, values] : expected) {
                // The film whose change failed may hold old values, new values or none, so nothing
                // is demanded of it. All others must read back exactly.
                if (id == unfinished)
                    continue;
                Film back;
                ASSERT_TRUE(back.Load(id)) << "film " << id;
                EXPECT_EQ(ValuesOf(back), values) << "film " << id;
            }
            // The film list: every finished film once, with its values.
            std::map<uint32_t, int> seen;
            Film listed;
            while (listed.FindNext()) {
                ++seen[listed.id];
                // The test for contains also protects expected: its index operator would add an
                // empty entry for an id it does not know.
                if (listed.id != unfinished && expected.contains(listed.id))
                    EXPECT_EQ(ValuesOf(listed), expected[listed.id]) << "listed film " << listed.id;
            }
            // A film that was never listed gets the count 0 from the index operator, so missing
            // films fail here as well as doubled ones.
            for (const auto& [id, values] : expected)
                if (id != unfinished)
                    EXPECT_EQ(seen[id], 1) << "film " << id << " listed so often";
            // Damage is tolerated only where it belongs to the unfinished film. A problem in any
            // other run fails the test.
            EXPECT_EQ(ProblemsBesides(unfinished), std::vector<std::string>());

            // The catalogue starts on the store and takes new films.
            TheGroupList().Clear();
            ThePersonList().Clear();
            PrepareCatalogue();
            Film next = MakeFilm("Danach", 300);
            ASSERT_TRUE(next.Insert(true));
            Film back;
            ASSERT_TRUE(back.Load(next.id));
            EXPECT_EQ(ValuesOf(back), ValuesOf(next));
            // The loop has no limit of its own. This one stops the test if changes still fail
            // after 200 rounds.
            ASSERT_LT(failing, 200) << "the changes never finish";
        }
    }
}

// A change whose writes fail at any point, with any part of the failing write done,
// leaves the store as it was: every block after the header and the file length unchanged
// (the header's next id may have advanced), each film reading back as before, a failed
// insert absent, the check clean. The next film then lands in a sound place.
TEST_F(WriteFaultTest, FailedChangeLeavesTheStoreAsItWas)
{
    struct Case
    {
        const char* what;
        // Films deleted before the change, by title, to leave a gap.
        std::vector<std::string> gaps;
        // The change, on the films by title.
        std::function<bool(std::map<std::string, Film>& films)> run;
    };
    auto insert = [](const char* title, size_t bytes) {
        // Captures by copy because the function is stored in the table and called long after
        // insert has returned. The title is a string literal and so stays valid.
        return [=](std::map<std::string, Film>& films) {
            Film film = MakeFilm(title, bytes);
            const bool ok = film.Insert(true);
            films[title] = film;
            return ok;
        };
    };
    auto describe = [](const char* title, size_t bytes) {
        return [=](std::map<std::string, Film>& films) {
            // The film must still exist under this title. A title that was deleted as a gap would
            // make the index operator create a blank film instead.
            films[title].description = std::string(bytes, 'n');
            return films[title].Save();
        };
    };
    // Gaps and sizes together steer each case. Removing Brazil and Cabaret, stored one after the
    // other, leaves a run for Alien at 400 bytes, while at 700 bytes and without gaps Alien moves
    // to the end.
    const std::vector<Case> cases = {
        {"insert at the end", {}, insert("Neu", 10)},
        {"insert of several blocks at the end", {}, insert("Lang", 900)},
        {"insert into a free run", {"Alien"}, insert("Neu", 10)},
        {"insert at the end of a cut last block", {}, insert("Neu", 300)},
        {"grow, moved to the end", {}, describe("Alien", 700)},
        {"grow, moved into a free run", {"Brazil", "Cabaret"}, describe("Alien", 400)},
        {"save of the same size", {}, [](auto& films) {
             // The new title is one byte longer but the record keeps its number of blocks. The map
             // key stays "Heat", so the film is still found under it.
             films["Heat"].title = "Hitze";
             return films["Heat"].Save();
         }},
        {"shrink", {}, describe("Heat", 5)},
        {"shrink into a free run", {"Alien"}, describe("Heat", 5)},
        {"delete", {}, [](auto& films) { return films["Heat"].DeleteFilm(); }},
    };

    for (const Case& c : cases) {
        for (const size_t partial : {size_t{0}, size_t{5}, size_t{100}, size_t{300}}) {
            for (int64_t failing = 1;; ++failing) {
                SCOPED_TRACE(std::string(c.what) + ", write " + std::to_string(failing) + " writes " +
                             std::to_string(partial) + " bytes");
                TheStore().DeleteStoreFile();
                std::map<std::string, Film> films;
                for (const auto& [title, size] : {std::pair{"Alien", 10}, {"Heat", 400}, {"Brazil", 10},
                                                  {"Cabaret", 10}, {"Dumbo", 10}}) {
                    Film film = MakeFilm(title, static_cast<size_t>(size));
                    ASSERT_TRUE(film.Insert(true));
                    films[title] = film;
                }
                for (const std::string& gap : c.gaps) {
                    ASSERT_TRUE(films[gap].DeleteFilm());
                    // Removed here as well, so that expected does not ask for a film that was
                    // deleted on purpose.
                    films.erase(gap);
                }
                // The case is recognised by the words of its name, here and twice below. Changing
                // that name in the table would switch off the preparation and the exceptions that
                // go with it.
                if (std::string(c.what).find("cut last block") != std::string::npos) {
                    // A last block cut short by an earlier failure of an older version.
                    Film last = MakeFilm("Zuletzt", 10);
                    // The film is not added to films, so expected does not require it to be
                    // readable after the cut.
                    ASSERT_TRUE(last.Insert(true));
                    TheStore().ReleaseFile();
                    std::filesystem::resize_file(DataPath("flimo3.vdt"),
                                                 std::filesystem::file_size(DataPath("flimo3.vdt")) - 200);
                    TheStore().InvalidateMap();
                }
                std::map<uint32_t, FilmValues> expected;
                for (const auto& [title, film] : films)
                    expected[film.id] = ValuesOf(film);
                // Read after the gaps and the cut, so the comparison below covers just what the
                // failed change did.
                const std::string before = TempFolder::read(DataPath("flimo3.vdt"));

                FailWritesFrom(failing, partial);
                // The change works on a copy, which keeps a half-done edit out of films.
                std::map<std::string, Film> changed = films;
                const bool ok = c.run(changed);
                ClearWriteFault();
                if (ok)
                    break;
                ASSERT_LT(failing, 50) << "the change never succeeds";

                const std::string after = TempFolder::read(DataPath("flimo3.vdt"));
                EXPECT_EQ(after.size(), before.size());
                // The first block is skipped because the next id in the header may have advanced.
                // The size is tested first because compare throws when its start lies past the end
                // of the string.
                EXPECT_TRUE(after.size() >= BlockStore::kBlockSize &&
                            after.compare(BlockStore::kBlockSize, std::string::npos, before,
                                          BlockStore::kBlockSize, std::string::npos) == 0)
                    << "blocks after the header changed";
                // As another process, or the next start, reads the file.
                TheStore().ReleaseFile();
                TheStore().InvalidateMap();
                std::map<uint32_t, FilmValues> listed;
                Film film;
                while (film.FindNext())
                    listed[film.id] = ValuesOf(film);
                // Comparing whole maps also catches a failed insert that is listed after all. The
                // cut case is left out because the film Zuletzt is in the store but not in
                // expected.
                if (std::string(c.what).find("cut last block") == std::string::npos)
                    EXPECT_EQ(listed, expected);
                for (const auto& [id, values] : expected) {
                    Film back;
                    ASSERT_TRUE(back.Load(id)) << "film " << id;
                    EXPECT_EQ(ValuesOf(back), values) << "film " << id;
                }
                std::vector<std::string> problems = ProblemsBesides(0);
                if (std::string(c.what).find("cut last block") != std::string::npos)
                    std::erase_if(problems, [](const std::string& p) {
                        // Both problems come from the cut made before the change. Zuletzt is the
                        // sixth film put into the new store, after the five above, hence id 6.
                        return p.starts_with("the file length ") || p.find("the fields of id 6 ") != std::string::npos;
                    });
                EXPECT_EQ(problems, std::vector<std::string>());

                // The store must still be usable after the failure, so a film with a longer
                // description is inserted without a fault and read back.
                Film next = MakeFilm("Danach", 600);
                ASSERT_TRUE(next.Insert(true));
                Film back;
                ASSERT_TRUE(back.Load(next.id));
                EXPECT_EQ(ValuesOf(back), ValuesOf(next));
            }
        }
    }
}

// Two sweeps over the failing write: first a backup that would replace an existing archive, then a
// restore over altered files. Each round that fails must leave the files byte for byte as they
// were.
TEST_F(WriteFaultTest, BackupAndRestoreFailingPartWayChangeNothing)
{
    Film film = MakeFilm("Alien", 600);
    ASSERT_TRUE(film.Insert(true));
    TheStore().Close();
    TempFolder::write(DataPath("data.ini"), "[GLOBAL]\r\nNummer=7\r\n");
    TempFolder::write(CoverPath("dvd1.jpg"), std::string(70000, 'j'));
    TempFolder archives;
    const std::string archive = archives.file("a.bk3");
    ASSERT_TRUE(WriteArchive(BuildBackupList(), archive));
    const std::string complete = TempFolder::read(archive);

    // A backup over an older archive of the same name.
    TempFolder::write(CoverPath("dvd2.jpg"), "neu");
    // The second cover was added after the archive was made, so a backup that got through would
    // differ from complete and be noticed.
    for (const size_t partial : {size_t{0}, size_t{50}}) {
        for (int64_t failing = 1;; ++failing) {
            SCOPED_TRACE("backup, write " + std::to_string(failing));
            FailWritesFrom(failing, partial);
            Failure error;
            const bool written = WriteArchive(BuildBackupList(), archive, nullptr, &error);
            ClearWriteFault();
            if (written) {
                // The successful backup now contains the second cover. The first archive is put
                // back so that the next sweep and the restores below start from known content.
                TempFolder::write(archive, complete);
                break;
            }
            EXPECT_EQ(TempFolder::read(archive), complete);
            // The snapshot does not list the root folder itself, so the one entry is the archive.
            EXPECT_EQ(Snapshot(archives.path()).size(), 1u) << "a temporary file was left";
            ASSERT_LT(failing, 100);
        }
    }

    // A restore over changed data.
    for (const size_t partial : {size_t{0}, size_t{50}}) {
        for (int64_t failing = 1;; ++failing) {
            SCOPED_TRACE("restore, write " + std::to_string(failing));
            // Both files are altered again in every round, because a successful restore in the
            // sweep before has brought back the archived content. They differ from the archive, so
            // even a partly done restore shows in the comparison.
            TempFolder::write(DataPath("data.ini"), "[GLOBAL]\r\nNummer=8\r\n");
            TempFolder::write(CoverPath("dvd1.jpg"), "anders");
            const auto before = Snapshot(folder.path());
            FailWritesFrom(failing, partial);
            Failure error;
            const bool restored = RestoreArchive(archive, &error);
            ClearWriteFault();
            if (restored)
                break;
            EXPECT_EQ(Changed(before, Snapshot(folder.path())), std::vector<std::string>()) << error.line;
            ASSERT_LT(failing, 100);
        }
    }
    // The last round restored successfully, so the archived values are back: 7 instead of 8, and
    // the long cover instead of "anders".
    EXPECT_EQ(TempFolder::read(CoverPath("dvd1.jpg")), std::string(70000, 'j'));
    EXPECT_EQ(TempFolder::read(DataPath("data.ini")), "[GLOBAL]\r\nNummer=7\r\n");
}

} // namespace
