// The block store read from any bytes: open, iterate every entity type, load by id, the
// store check, and one film stored into what was read and loaded back.
#include "catalogue/Film.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/Person.h"
#include "FuzzSupport.h"
#include "store/StoredEntity.h"
#include "tool/StoreCheck.h"

#include <set>

namespace {

// Iterates the entities of one type; returns the ids met (at most a bounded number).
template <class Entity>
std::vector<uint32_t> Iterate()
{
    std::vector<uint32_t> ids;
    Entity entity;
    while (entity.FindNext())
        if (ids.size() < 64)
            ids.push_back(entity.id);
    return ids;
}

template <class Entity>
void LoadEach(const std::vector<uint32_t>& ids)
{
    for (uint32_t id : ids) {
        Entity entity;
        entity.Load(id);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::ScratchFolder() + "flimo3.vdt";
    static bool initialised = [] {
        fuzz::QuietMessages();
        SharedFile::SetLockTiming(1, 1);
        return true;
    }();
    (void)initialised;

    BlockStore& store = TheStore();
    store.SetPath(path);
    store.DeleteStoreFile();
    fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

    if (store.Open()) {
        store.IsStoreFile();
        const std::vector<uint32_t> films = Iterate<Film>();
        const std::vector<uint32_t> persons = Iterate<Person>();
        const std::vector<uint32_t> groups = Iterate<MasterDataEntry>();
        LoadEach<Film>(films);
        LoadEach<Person>(persons);
        LoadEach<MasterDataEntry>(groups);
        // Ids that are not there, the lowest and highest.
        Film missing;
        missing.Load(0);
        missing.Load(0xFFFFFFFFu);
        store.Close();
    }

    StoreCheckResult result;
    std::string error;
    CheckStoreFile(path, result, error);

    // A film written into the store read above: when it is taken, it reads back exactly.
    if (store.IsStoreFile() || size == 0) {
        Film film;
        film.title = "Fuzz";
        film.number = "17";
        film.genreIds = {1, 2, 3};
        if (film.Insert(true)) {
            Film back;
            if (!back.Load(film.id) || back.title != film.title || back.number != film.number ||
                back.genreIds != film.genreIds)
                fuzz::Fail("a film stored with id " + std::to_string(film.id) + " reads back differently");
            back.title = std::string(600, 'x'); // grows: the film moves
            if (back.Save()) {
                Film moved;
                if (!moved.Load(film.id) || moved.title != back.title)
                    fuzz::Fail("a film saved with id " + std::to_string(film.id) + " reads back differently");
            }
        }
    }
    store.DeleteStoreFile();
    return 0;
}
