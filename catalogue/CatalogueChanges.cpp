#include "catalogue/CatalogueChanges.h"

#include "catalogue/FilmLending.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "catalogue/PersonStatistics.h"
#include "store/BlockStore.h"
#include "texts/Texts.h"

#include <algorithm>
#include <cstring>

namespace {

// A failed step: the store's own text, else (a lock that did not come, which the store does
// not report) for a write, or a load of an entry still stored, the catalogue-busy file error.
bool Failed(const StoreErrorCapture& capture, bool write, std::string* error)
{
    std::string text = capture.Text();
    if (text.empty() && write)
        text = FileErrorText(TheStore().GetPath(), LoadText(kTextCatalogueBusy));
    if (error)
        *error = std::move(text);
    return false;
}

// After a failed load: true when the entry is gone (deleted elsewhere: nothing to tell);
// false when the store still holds it or could not be read, which is a lock held by another
// workstation (or the store's own text) and is reported.
bool DeletedElsewhere(const StoreErrorCapture& capture, uint32_t id)
{
    return capture.Text().empty() && TheStore().MapValid() && TheStore().FindInMap(id) == 0;
}

// A person's entry with the stored values of the person; the statistics stay.
void CopyIntoEntry(const Person& person)
{
    PersonList& persons = ThePersonList();
    const int index = persons.FindPersonIndex(person.id);
    if (index < 0)
        return;
    PersonEntry& entry = persons[static_cast<size_t>(index)];
    if (entry.role == person.role && entry.name == person.name) {
        entry.favourite = person.favourite;
        return;
    }
    // Name and role are part of the list's lookups: the entry is added anew.
    const PersonEntry statistics = entry;
    persons.RemovePerson(person.id);
    PersonEntry& added = persons[static_cast<size_t>(persons.AddPerson(person))];
    added.filmCount = statistics.filmCount;
    added.ratingSum = statistics.ratingSum;
    added.ratedCount = statistics.ratedCount;
    added.genreIds = statistics.genreIds;
}

} // namespace

bool StoreFilm(Film& film, std::string* error)
{
    StoreErrorCapture capture;
    bool ok;
    if (film.id == 0) {
        film.stored = 1;
        ok = film.Insert(true);
    } else {
        ok = film.Save();
    }
    return ok || Failed(capture, true, error);
}

bool DeleteStoredFilm(Film& film, std::string* error)
{
    StoreErrorCapture capture;
    return film.DeleteFilm() || Failed(capture, true, error);
}

bool SameStoredValues(const Film& a, const Film& b)
{
    Film left = a;
    Film right = b;
    ExchangeBuffer leftValue(true);
    ExchangeBuffer rightValue(true);
    left.Exchange(leftValue);
    right.Exchange(rightValue);
    return left.stored == right.stored && leftValue.Position() == rightValue.Position() &&
           std::memcmp(leftValue.Data(), rightValue.Data(), leftValue.Position()) == 0;
}

namespace {

// Holds the store's header lock (which every writer takes) for its lifetime. A save made
// meanwhile takes the lock again and gives it up at its end.
class WriterTurn
{
public:
    WriterTurn()
    {
        uint8_t header[BlockStore::kBlockSize];
        m_open = TheStore().Open();
        m_held = m_open && TheStore().ReadHeader(header);
    }
    ~WriterTurn()
    {
        if (m_held)
            TheStore().ReleaseHeader();
        if (m_open)
            TheStore().Close();
    }
    WriterTurn(const WriterTurn&) = delete;
    WriterTurn& operator=(const WriterTurn&) = delete;
    bool Held() const { return m_held; }

private:
    bool m_open = false;
    bool m_held = false;
};

} // namespace

EditedFilmSave StoreEditedFilm(Film& film, const Film& loaded, Film* current, std::string* error)
{
    if (film.id == 0)
        return StoreFilm(film, error) ? EditedFilmSave::Stored : EditedFilmSave::Failed;
    StoreErrorCapture capture;
    WriterTurn turn;
    if (!turn.Held()) {
        Failed(capture, true, error);
        return EditedFilmSave::Failed;
    }
    Film stored;
    if (!stored.Load(film.id)) {
        if (DeletedElsewhere(capture, film.id))
            return EditedFilmSave::DeletedElsewhere;
        Failed(capture, true, error);
        return EditedFilmSave::Failed;
    }
    if (!SameStoredValues(stored, loaded)) {
        if (current)
            *current = stored;
        return EditedFilmSave::ChangedElsewhere;
    }
    // Saved where it is now (another workstation may have moved it with an unchanged value).
    film.firstBlock = stored.firstBlock;
    film.blockCount = stored.blockCount;
    if (!film.Save()) {
        Failed(capture, true, error);
        return EditedFilmSave::Failed;
    }
    return EditedFilmSave::Stored;
}

bool ChangeStoredFilm(uint32_t filmId, const std::function<bool(Film& film)>& change, Film& film,
                      bool* changed, std::string* error)
{
    if (changed)
        *changed = false;
    StoreErrorCapture capture;
    WriterTurn turn;
    if (!turn.Held())
        return Failed(capture, true, error);
    if (!film.Load(filmId))
        return Failed(capture, !DeletedElsewhere(capture, filmId), error);
    if (!change(film))
        return true;
    if (!film.Save())
        return Failed(capture, true, error);
    if (changed)
        *changed = true;
    return true;
}

bool MultiEditFilm(uint32_t filmId, const MultiEditValues& values, Film& film, bool* changed,
                   std::string* error)
{
    return ChangeStoredFilm(
        filmId, [&values](Film& f) { return values.ApplyTo(f); }, film, changed, error);
}

bool LendFilm(uint32_t filmId, const std::string& borrower, const Date& today, Film& film, bool* changed,
              std::string* error)
{
    return ChangeStoredFilm(
        filmId, [&](Film& f) { return ApplyLending(f, borrower, today); }, film, changed, error);
}

bool ReturnFilm(uint32_t filmId, Film& film, bool* changed, std::string* error)
{
    return ChangeStoredFilm(
        filmId, [](Film& f) { return ApplyReturn(f); }, film, changed, error);
}

bool SetFilmRating(uint32_t filmId, int rating, std::string* error)
{
    Film film;
    return ChangeStoredFilm(
        filmId,
        [rating](Film& f) {
            if (f.rating == rating)
                return false;
            f.rating = rating;
            return true;
        },
        film, nullptr, error);
}

bool SetFilmAgeRating(uint32_t filmId, int code, std::string* error)
{
    Film film;
    return ChangeStoredFilm(
        filmId,
        [code](Film& f) {
            if (f.ageRating == code)
                return false;
            f.ageRating = code;
            return true;
        },
        film, nullptr, error);
}

bool StoreBigCoverFile(uint32_t filmId, const std::string& bigCoverFile, std::string* error)
{
    Film film;
    return ChangeStoredFilm(
        filmId,
        [&bigCoverFile](Film& f) {
            f.bigCoverFile = bigCoverFile;
            return true;
        },
        film, nullptr, error);
}

bool InsertPerson(Person& person, std::string* error)
{
    StoreErrorCapture capture;
    if (!person.Insert(true))
        return Failed(capture, true, error);
    ThePersonList().AddPerson(person);
    return true;
}

bool SavePerson(Person& person, std::string* error)
{
    StoreErrorCapture capture;
    if (!person.Save())
        return Failed(capture, true, error);
    CopyIntoEntry(person);
    return true;
}

bool DeletePersons(const std::vector<uint32_t>& ids, std::vector<uint32_t>* deleted, std::string* error)
{
    std::vector<uint32_t> done;
    bool ok = true;
    {
        StoreErrorCapture capture;
        for (uint32_t id : ids) {
            Person person;
            if (!person.Load(id)) {
                // Deleted elsewhere meanwhile: nothing to do; held elsewhere or unreadable:
                // reported.
                if (!DeletedElsewhere(capture, id)) {
                    ok = Failed(capture, true, error);
                    break;
                }
                continue;
            }
            person.stored = 0;
            if (!person.Save()) {
                ok = Failed(capture, true, error);
                break;
            }
            done.push_back(id);
        }
    }
    PersonList& persons = ThePersonList();
    if (ids.size() < kManyPersonsDeleted) {
        for (uint32_t id : done)
            persons.RemovePerson(id);
    } else {
        persons.LoadPersons();
        ComputePersonStatistics(persons, TheGroupList());
    }
    if (deleted)
        *deleted = done;
    if (done.empty())
        return ok;

    // Then the films that name them, also those of the persons deleted before a failure;
    // the error told is the first one.
    const IdList removed(done.begin(), done.end());
    std::string filmsError;
    const bool filmsOk = RemoveIdsFromFilms(removed, 0, &filmsError);
    if (ok && !filmsOk && error)
        *error = std::move(filmsError);
    return ok && filmsOk;
}

bool FilmsNaming(const IdList& ids, uint32_t exceptFilm, std::vector<uint32_t>& naming, std::string* error)
{
    naming.clear();
    if (ids.empty())
        return true;
    StoreErrorCapture capture;
    Film film;
    while (film.FindNext()) {
        Film copy = film;
        if (film.id != exceptFilm && copy.RemoveIds(ids))
            naming.push_back(film.id);
    }
    // A walk cut short would leave films naming the ids unseen.
    return !film.IterationFailed() || Failed(capture, true, error);
}

bool RemoveIdsFromStoredFilms(const std::vector<uint32_t>& filmIds, const IdList& ids,
                              std::string* error)
{
    for (uint32_t filmId : filmIds) {
        Film film;
        std::string text;
        if (ChangeStoredFilm(
                filmId, [&ids](Film& f) { return f.RemoveIds(ids); }, film, nullptr, &text))
            continue;
        // A film deleted meanwhile names nobody any more.
        if (text.empty())
            continue;
        if (error)
            *error = std::move(text);
        return false;
    }
    return true;
}

bool RemoveIdsFromFilms(const IdList& ids, uint32_t exceptFilm, std::string* error)
{
    std::vector<uint32_t> naming;
    return FilmsNaming(ids, exceptFilm, naming, error) && RemoveIdsFromStoredFilms(naming, ids, error);
}

bool InsertGroupEntry(MasterDataEntry& group, std::string* error)
{
    StoreErrorCapture capture;
    if (!group.Insert(true))
        return Failed(capture, true, error);
    TheGroupList().AddGroupEntry(group);
    TheGroupList().SortGroups();
    return true;
}

bool SaveGroupEntry(MasterDataEntry& group, std::string* error)
{
    StoreErrorCapture capture;
    if (!group.Save())
        return Failed(capture, true, error);
    if (TheGroupList().UpdateGroupEntry(group))
        TheGroupList().SortGroups();
    return true;
}

bool DeleteGroupEntry(uint32_t id, std::string* error)
{
    StoreErrorCapture capture;
    MasterDataEntry group;
    if (!group.Load(id))
        return Failed(capture, !DeletedElsewhere(capture, id), error);
    group.stored = 0;
    if (!group.Save())
        return Failed(capture, true, error);
    TheGroupList().RemoveGroupEntry(id);
    return true;
}

bool DeleteGroupEntries(const IdList& ids, uint32_t exceptFilm, IdList* deleted, std::string* error)
{
    IdList done;
    bool ok = true;
    for (uint32_t id : ids) {
        std::string text;
        if (DeleteGroupEntry(id, &text)) {
            done.push_back(id);
            continue;
        }
        // Deleted elsewhere meanwhile: its id still goes out of the films.
        if (text.empty()) {
            done.push_back(id);
            continue;
        }
        if (error)
            *error = std::move(text);
        ok = false;
        break;
    }
    if (deleted)
        *deleted = done;
    if (done.empty())
        return ok;
    // Also the films of the entries deleted before a failure; the error told is the first.
    std::string filmsError;
    const bool filmsOk = RemoveIdsFromFilms(done, exceptFilm, &filmsError);
    if (ok && !filmsOk && error)
        *error = std::move(filmsError);
    return ok && filmsOk;
}

bool LoadFilm(uint32_t filmId, Film& film, std::string* error)
{
    if (!error)
        return film.Load(filmId);
    StoreErrorCapture capture;
    if (film.Load(filmId))
        return true;
    // An id that is gone, or that names another kind of entry (a person), is no film.
    if (DeletedElsewhere(capture, filmId) || (capture.Text().empty() && TheStore().typeMismatch))
        error->clear();
    else
        Failed(capture, true, error);
    return false;
}

bool LoadPerson(uint32_t id, Person& person)
{
    return person.Load(id);
}

bool LoadGroupEntry(uint32_t id, MasterDataEntry& group)
{
    return group.Load(id);
}

bool ForEachFilm(const std::function<void(const Film& film)>& visit)
{
    Film film;
    while (film.FindNext())
        visit(film);
    return !film.IterationFailed();
}

bool HasStoredFilms(bool& any)
{
    Film film;
    any = film.FindNext();
    film.EndIteration();
    return !film.IterationFailed();
}
