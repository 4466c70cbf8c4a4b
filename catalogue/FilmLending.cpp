/*
 * Lends and returns films, counts the days they are out, and merges several films into one set of
 * dialog values. The Apply functions change only the film in memory and return whether anything
 * changed, so a caller can tell if storing is needed. StoredBorrowers and CountOverdueFilms walk
 * all stored films with FindNext.
 */
#include "catalogue/FilmLending.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <chrono>

void LendingValues::AddFilm(const Film& film)
{
    if (filmCount++ == 0) {
        title = film.title;
        coverFile = film.coverFile;
        commonBorrower = film.lentTo;
        return;
    }
    title.clear();
    coverFile.clear();
    // The first film's spelling stays while names differ only in case; once emptied, the common
    // name stays empty.
    if (!EqualsNoCase(film.lentTo, commonBorrower))
        commonBorrower.clear();
}

bool ApplyLending(Film& film, const std::string& borrower, const Date& today)
{
    // The name is compared exactly, so a corrected capital counts as a change.
    if (IsEqual(film.lentDate, today) && film.lentTo == borrower)
        return false;
    film.lentDate = today;
    film.lentTo = borrower;
    return true;
}

bool ApplyReturn(Film& film)
{
    // A name left without a lent date is still cleared.
    if (!film.IsLent() && film.lentTo.empty())
        return false;
    film.lentDate = Date();
    film.lentTo.clear();
    return true;
}

void AddBorrower(std::vector<std::string>& names, const std::string& name)
{
    if (name.empty())
        return;
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return EqualsNoCase(n, name); }))
        names.push_back(name);
}

std::vector<std::string> StoredBorrowers()
{
    std::vector<std::string> names;
    Film film;
    while (film.FindNext())
        AddBorrower(names, film.lentTo);
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    // Safe in either argument order: std::move only casts, and the name is moved after its key
    // exists.
    for (std::string& n : names)
        keyed.emplace_back(LowerUtf8(n), std::move(n));
    // Sorts by the bytes of the lowered name, so accented letters come after "z".
    std::sort(keyed.begin(), keyed.end());
    names.clear();
    for (auto& [key, name] : keyed)
        names.push_back(std::move(name));
    return names;
}

namespace {

// Days since the civil epoch; the stored day is read as GetDay() so that a day past the
// month's end counts as its last day.
long DayNumber(const Date& d)
{
    using namespace std::chrono;
    const year_month_day ymd{year{d.year}, month{static_cast<unsigned>(d.month)},
                             day{static_cast<unsigned>(d.GetDay())}};
    return sys_days{ymd}.time_since_epoch().count();
}

} // namespace

int DaysLent(const Film& film, const Date& today)
{
    // The month is checked here because DayNumber relies on it.
    if (!film.IsLent() || !today.IsValid() || film.lentDate.month < 1 || film.lentDate.month > 12)
        return -1;
    const long days = DayNumber(today) - DayNumber(film.lentDate);
    // Lent today gives 0; a lent date in the future counts as not lent.
    return days < 0 ? -1 : static_cast<int>(days);
}

bool IsOverdue(const Film& film, const Date& today, int limitDays)
{
    // With a limit of 14, day 14 is still in time and day 15 is overdue.
    return limitDays > 0 && DaysLent(film, today) > limitDays;
}

int CountOverdueFilms(const Date& today, int limitDays)
{
    if (limitDays <= 0)
        return 0;
    int count = 0;
    Film film;
    while (film.FindNext())
        if (IsOverdue(film, today, limitDays))
            ++count;
    return count;
}

void MultiEditValues::AddFilm(const Film& film)
{
    if (filmCount++ == 0) {
        ageRating = film.ageRating;
        locationId = film.locationId;
        ownerId = film.ownerId;
        mediumId = film.mediumId;
        rating = film.rating;
        return;
    }
    // Differing values become a marker that ApplyTo skips: ratings 3, 3, 5 end as kMixed,
    // differing ids as 0.
    if (ageRating != film.ageRating)
        ageRating = kMixed;
    if (locationId != film.locationId)
        locationId = 0;
    if (ownerId != film.ownerId)
        ownerId = 0;
    if (mediumId != film.mediumId)
        mediumId = 0;
    if (rating != film.rating)
        rating = kMixed;
}

bool MultiEditValues::ApplyTo(Film& film) const
{
    bool changed = false;
    // A rating of 0 is written as a real value, while an id of 0 leaves the film's own id.
    auto set = [&changed](auto& field, auto value, bool keep) {
        if (keep || field == value)
            return;
        field = value;
        changed = true;
    };
    set(film.locationId, locationId, locationId == 0);
    set(film.ownerId, ownerId, ownerId == 0);
    set(film.mediumId, mediumId, mediumId == 0);
    set(film.rating, static_cast<int32_t>(rating), rating < 0);
    set(film.ageRating, static_cast<int32_t>(ageRating), ageRating < 0);
    return changed;
}
