/*
 * Keeps one film's values in memory and hands them to the store: Clear sets the starting values,
 * Exchange passes the fields to a buffer, and the StoredEntity base does the saving. RemoveIds and
 * MatchesText work on the loaded values alone; DeleteFilm is the method here that writes. The free
 * functions need no film: NextNumber counts a film number up, and the age-rating pair turns a code
 * into its scale and text.
 */
#include "catalogue/Film.h"

#include "platform/TextCodec.h"
#include "texts/Texts.h"

#include <algorithm>
#include <cctype>

Film::Film() : StoredEntity(kTypeFilm)
{
    // The object is already a Film here, so this reaches Film::Clear, and a new film starts with
    // today as its addedDate.
    Clear();
}

void Film::Clear()
{
    StoredEntity::Clear();
    number.clear();
    addedDate = Today();
    title.clear();
    description.clear();
    coverFile.clear();
    ean.clear();
    mediumId = 0;
    year = 0;
    ageRating = 0;
    rating = 0;
    runningTime = 0;
    onlineId = 0;
    ownerId = 0;
    locationId = 0;
    languageIds.clear();
    genreIds.clear();
    personIds.clear();
    lentDate = Date();
    lentTo.clear();
    onlineSource = 0;
    bigCoverFile.clear();
}

// The order of these calls is the order of the fields in the stored record; moving or inserting
// one would shift all fields after it in films already stored.
void Film::Exchange(ExchangeBuffer& b)
{
    b.ExchangeString(number);
    b.ExchangeDate(addedDate);
    b.ExchangeString(title);
    b.ExchangeString(description);
    b.ExchangeString(coverFile);
    b.ExchangeString(ean);
    b.ExchangeUInt(mediumId);
    b.ExchangeInt(year);
    b.ExchangeInt(ageRating);
    b.ExchangeInt(rating);
    b.ExchangeInt(runningTime);
    b.ExchangeInt(onlineId);
    b.ExchangeUInt(ownerId);
    b.ExchangeUInt(locationId);
    b.ExchangeIdList(languageIds);
    b.ExchangeIdList(genreIds);
    b.ExchangeIdList(personIds);
    b.ExchangeDate(lentDate);
    b.ExchangeString(lentTo);
    b.ExchangeInt(onlineSource);
    b.ExchangeString(bigCoverFile);
}

bool Film::DeleteFilm()
{
    if (id == 0)
        return false;
    // Saving with the stored mark cleared is what deletes the film, so the mark must be reset
    // before Save runs.
    stored = 0;
    return Save();
}

// The three lists keep the order of their remaining ids. The result tells the caller whether there
// is a change worth storing.
bool Film::RemoveIds(const IdList& ids)
{
    bool removed = false;
    auto drop = [&](IdList& list) {
        const auto end = std::remove_if(list.begin(), list.end(), [&](uint32_t v) {
            return std::find(ids.begin(), ids.end(), v) != ids.end();
        });
        if (end != list.end()) {
            list.erase(end, list.end());
            removed = true;
        }
    };
    drop(genreIds);
    drop(languageIds);
    drop(personIds);
    for (uint32_t* single : {&mediumId, &ownerId, &locationId}) {
        // 0 means that no entry is set, so it is never looked up and cannot count as a removal.
        if (*single != 0 && std::find(ids.begin(), ids.end(), *single) != ids.end()) {
            *single = 0;
            removed = true;
        }
    }
    return removed;
}

namespace {

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the text, folded to lower case, contains the lower-case part. A part of ASCII
// letters only is compared byte by byte without folding the whole text first (a search
// walks every title and description); letters beyond ASCII can never equal it.
bool ContainsLower(std::string_view text, const std::string& lowerPart)
{
    if (!IsAscii(lowerPart))
        return LowerUtf8(text).find(lowerPart) != std::string::npos;
    const auto hit = std::search(text.begin(), text.end(), lowerPart.begin(), lowerPart.end(),
                                 [](char a, char b) { return AsciiLower(a) == b; });
    // For an empty text and an empty part the search returns end(), although an empty part is
    // contained in everything.
    return hit != text.end() || lowerPart.empty();
}

} // namespace

// The title is tried first. After that, "40123456" is looked up in the EAN code alone, even with
// inDescription set, because its first six characters read as 401234.
bool Film::MatchesText(const std::string& text, bool inDescription) const
{
    if (text.empty())
        return false;
    if (ContainsLower(title, text))
        return true;
    // A text that starts like a number looks for an EAN code.
    if (text.size() >= 8 && std::atoi(text.substr(0, 6).c_str()) > 0)
        return ean.find(text) != std::string::npos;
    return inDescription && ContainsLower(description, text);
}

std::string NextNumber(const std::string& number)
{
    size_t lastDigit = std::string::npos;
    for (size_t i = number.size(); i-- > 0;) {
        if (std::isdigit(static_cast<unsigned char>(number[i]))) {
            lastDigit = i;
            break;
        }
    }
    // Without a digit there is nothing to count up: "abc" becomes "1abc" and an empty number "1".
    if (lastDigit == std::string::npos)
        return "1" + number;
    const std::string suffix = number.substr(lastDigit + 1);
    size_t start = lastDigit + 1;
    // Walks back from the last digit over at most eight characters, which keeps the value within a
    // 32-bit long. In "DVD-099b" it stops at the hyphen, leaving prefix "DVD-", value 99 and
    // suffix "b".
    for (int taken = 0; start > 0 && taken < 8; ++taken) {
        const char c = number[start - 1];
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != ' ')
            break;
        --start;
    }
    const std::string prefix = number.substr(0, start);
    const long value = std::strtol(number.substr(start, lastDigit + 1 - start).c_str(), nullptr, 10);
    return prefix + std::to_string(value + 1) + suffix;
}

AgeRatingScale ScaleOfAgeRating(int code)
{
    if (code >= 1 && code <= 6)
        return AgeRatingScale::German;
    if (code >= 7 && code <= 11)
        return AgeRatingScale::Dutch;
    if (code >= 12 && code <= 16)
        return AgeRatingScale::US;
    if (code >= 17 && code <= 21)
        return AgeRatingScale::French;
    if (code >= 22 && code <= 29)
        return AgeRatingScale::Spanish;
    return AgeRatingScale::None;
}

std::string AgeRatingText(int code)
{
    // Codes outside 0..29 show the text of code 0; code 9 gives text 4345.
    if (code < 0 || code >= kAgeRatingCodeCount)
        code = 0;
    return LoadText(kAgeRatingTextBase + code);
}
