/*
 * Carries a film through an edit: ApplyNewFilmDefaults fills in owner and location, EditValuesOf
 * copies the film into plain values, and ApplyEditValues writes the edited values back. Nothing
 * here saves the film; that is left to the caller, while covers are copied and settings written at
 * once. The number functions walk the stored films to find a free number, and the counter in the
 * settings moves on only through AdvanceNumberCounter. The last functions read typed text and
 * numbers.
 */
#include "catalogue/FilmEdit.h"

#include "catalogue/Folders.h"
#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Settings.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

// A value the film already has wins, then the one in the settings, which ApplyEditValues writes,
// then the first entry of that kind in the group list.
void ApplyNewFilmDefaults(Film& film, const Settings& settings)
{
    if (film.ownerId == 0) {
        film.ownerId = static_cast<uint32_t>(settings.OwnerId());
        if (film.ownerId == 0)
            film.ownerId = TheGroupList().FirstOfKind(kKindOwner);
    }
    if (film.locationId == 0) {
        film.locationId = static_cast<uint32_t>(settings.StorageLocationId());
        if (film.locationId == 0)
            film.locationId = TheGroupList().FirstOfKind(kKindLocation);
    }
}

FilmEditValues EditValuesOf(const Film& film)
{
    FilmEditValues v;
    v.filmId = film.id;
    v.number = film.number;
    v.title = film.title;
    v.ageRating = film.ageRating;
    v.year = film.year;
    v.runningTime = film.runningTime;
    v.locationId = film.locationId;
    v.ownerId = film.ownerId;
    v.mediumId = film.mediumId;
    v.rating = film.rating;
    // The edit works with the full path, and an empty path means no cover. ApplyEditValues builds
    // the same path again to see whether the cover was changed.
    v.coverPath = film.coverFile.empty() ? std::string() : CoverPath(film.coverFile);
    v.lent = film.IsLent();
    v.lentDate = film.lentDate;
    v.lentTo = film.lentTo;
    v.genreIds = film.genreIds;
    v.languageIds = film.languageIds;
    v.personIds = film.personIds;
    v.description = film.description;
    v.onlineId = film.onlineId;
    v.onlineSource = film.onlineSource;
    return v;
}

// Returns the bare file name under which the picture lies in the cover folder, or an empty string
// when the path has no file name or the copy fails.
std::string CopyCoverIntoFolder(const std::string& path)
{
    namespace fs = std::filesystem;
    const std::string name = GetFileName(path);
    if (name.empty())
        return {};
    fs::path target = CoverPath(name);
    std::error_code ec;
    if (fs::exists(target, ec)) {
        // The chosen picture is already the one in the cover folder, so no second copy is made. A
        // different file of the same name is kept, and the new one gets a unique name.
        if (fs::equivalent(fs::path(path), target, ec))
            return name;
        target = UniqueFileName(target.string());
    }
    // With copy_options::none an existing target is an error and is not overwritten; the error
    // code keeps the failure from throwing.
    fs::copy_file(path, target, fs::copy_options::none, ec);
    return ec ? std::string() : GetFileName(target.string());
}

void ApplyEditValues(Film& film, const FilmEditValues& v, Settings& settings)
{
    // Must be built before film.coverFile changes below, as it is what the edited path is compared
    // with.
    const std::string oldCover = film.coverFile.empty() ? std::string() : CoverPath(film.coverFile);
    if (v.coverPath != oldCover) {
        if (!v.coverPath.empty()) {
            const std::string copied = CopyCoverIntoFolder(v.coverPath);
            film.coverFile = copied.empty() ? GetFileName(v.coverPath) : copied;
        } else {
            film.coverFile.clear();
        }
        // The large picture belonged to the previous cover, so it is dropped whether the cover was
        // replaced or removed.
        film.bigCoverFile.clear();
    }
    film.number = v.number;
    // Only a new film is given a number; a stored film may be left without one. The counter is
    // read here but not advanced.
    if (film.id == 0 && film.number.empty())
        film.number = NumberForNewFilm(settings);
    film.title = v.title;
    film.ageRating = v.ageRating;
    film.year = v.year;
    film.runningTime = v.runningTime;
    film.locationId = v.locationId;
    film.ownerId = v.ownerId;
    film.mediumId = v.mediumId;
    film.rating = v.rating;
    // IsLent looks at the date alone, so resetting it is what marks the film as returned.
    film.lentDate = v.lent ? v.lentDate : Date();
    film.lentTo = v.lentTo;
    film.genreIds = v.genreIds;
    film.languageIds = v.languageIds;
    film.personIds = v.personIds;
    film.description = v.description;
    // Remembered as the defaults that ApplyNewFilmDefaults gives the next new film.
    settings.WriteStorageLocationId(v.locationId);
    settings.WriteOwnerId(v.ownerId);
}

namespace {

// The form in which numbers are compared: "DVD 41" and "dvd41" both give "dvd41".
std::string NumberKey(const std::string& number)
{
    std::string compact;
    for (char c : number)
        if (c != ' ' && c != '\t')
            compact += c;
    return LowerUtf8(compact);
}

} // namespace

bool FilmYearAllowed(int32_t year, int32_t thisYear)
{
    // 0 stands for an unknown year; both ends of the range are allowed.
    return year == 0 || (year >= kFirstFilmYear && year <= thisYear + kFilmYearsAhead);
}

std::string NumberForNewFilm(const Settings& settings)
{
    return NextFreeFilmNumber(settings.Nummer(), StoredFilmNumbers());
}

void AdvanceNumberCounter(const std::string& number, Settings& settings)
{
    // The counter holds the next number to propose: after "41" it is "42". An empty number leaves
    // it as it was.
    if (!number.empty())
        settings.WriteNummer(NextNumber(number));
}

bool FilmNumbersEqual(const std::string& a, const std::string& b)
{
    return NumberKey(a) == NumberKey(b);
}

std::vector<std::string> StoredFilmNumbers()
{
    std::vector<std::string> numbers;
    Film film;
    while (film.FindNext())
        if (!film.number.empty())
            numbers.push_back(film.number);
    return numbers;
}

bool FilmNumberTaken(const std::string& number, const std::vector<std::string>& taken)
{
    const std::string key = NumberKey(number);
    return std::any_of(taken.begin(), taken.end(), [&](const std::string& t) { return NumberKey(t) == key; });
}

// Counts up from the given number until one is free: with "41" and "42" taken, "41" leads to "43".
// A number that is free already comes back unchanged.
std::string NextFreeFilmNumber(const std::string& number, const std::vector<std::string>& taken)
{
    std::string candidate = number;
    // Every step either finds a new number or restarts at "1"; the taken list is finite.
    for (size_t steps = 0; steps <= taken.size() + 1; ++steps) {
        if (!FilmNumberTaken(candidate, taken))
            return candidate;
        std::string next = NextNumber(candidate);
        candidate = next == candidate ? "1" : next;
    }
    // Tests the candidate the bounded loop ended with, so that a taken number is never returned.
    while (FilmNumberTaken(candidate, taken))
        candidate = NextNumber(candidate);
    return candidate;
}

bool FilmAlreadyStored(int32_t onlineId, const std::string& ean)
{
    if (onlineId == 0 && ean.empty())
        return false;
    Film film;
    while (film.FindNext()) {
        // Films without an online id or EAN code must not match each other, so 0 and empty values
        // are left out of the comparison.
        if ((onlineId != 0 && film.onlineId == onlineId) ||
            (!ean.empty() && !film.ean.empty() && EqualsNoCase(film.ean, ean))) {
            // The walk is left before FindNext has reported its end, so it has to be ended
            // explicitly.
            film.EndIteration();
            return true;
        }
    }
    return false;
}

std::string CleanTypedText(std::string text)
{
    // A std::string can hold NUL characters in its middle, where C functions such as strtol would
    // take the text to end.
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text;
}

// Text after the digits is ignored: "120 min" gives 120. Blank text counts as 0, and value stays
// untouched when the result is false.
bool ReadLeadingInt(const std::string& text, int32_t& value)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i == text.size()) {
        value = 0;
        return true;
    }
    size_t start = i;
    if (text[i] == '-' || text[i] == '+')
        ++i;
    if (i == text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return false;
    long long n = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        n = n * 10 + (text[i] - '0');
        // Checked after every digit, so n cannot overflow however long the text is. The limit
        // applies to the digits without their sign, so -2147483647 is the lowest value accepted.
        if (n > 2147483647LL)
            return false;
        ++i;
    }
    value = static_cast<int32_t>(text[start] == '-' ? -n : n);
    return true;
}

// Stricter than ReadLeadingInt: "120 min" is refused, while blanks around the number are allowed.
bool ReadWholeInt(const std::string& text, int32_t& value)
{
    size_t end = text.size();
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    size_t i = 0;
    while (i < end && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < end && (text[i] == '-' || text[i] == '+'))
        ++i;
    for (; i < end; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    // A lone sign passes the loop above and is refused here for want of a digit; blank text gives
    // 0.
    return ReadLeadingInt(text.substr(0, end), value);
}
