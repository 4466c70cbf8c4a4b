#pragma once

#include "platform/Date.h"
#include "store/StoredEntity.h"

#include <cstdint>
#include <string>

// One film of the collection. Refers to master-data entries and persons by id only.
class Film : public StoredEntity
{
public:
    Film();

    void Clear() override;
    void Exchange(ExchangeBuffer& buffer) override;

    // Frees the film's blocks; cover files stay. False for a film that was never stored.
    bool DeleteFilm();
    // Drops the given ids from genres, languages and persons and sets medium, owner and
    // location to none where they are one of them; true when anything changed.
    bool RemoveIds(const IdList& ids);
    // Quick-search match of a lower-case text against the title, the EAN code and,
    // when asked for, the description.
    bool MatchesText(const std::string& lowerText, bool inDescription) const;

    bool IsLent() const { return lentDate.day >= 1; }

    std::string number;
    Date addedDate;
    std::string title;
    std::string description; // line breaks as CR LF
    std::string coverFile;
    std::string ean;
    uint32_t mediumId = 0;
    int32_t year = 0;
    int32_t ageRating = 0;
    int32_t rating = 0;
    int32_t runningTime = 0;
    int32_t onlineId = 0;
    uint32_t ownerId = 0;
    uint32_t locationId = 0;
    IdList languageIds;
    IdList genreIds;
    IdList personIds;
    Date lentDate;
    std::string lentTo;
    int32_t onlineSource = 0; // 0 German, 1 French film database, 2 TMDb, 3 Wikidata
    std::string bigCoverFile;
};

// The film number that follows the given one: "41" -> "42", "DVD-099b" -> "DVD-100b".
std::string NextNumber(const std::string& number);

// Age-rating codes: 0 none, 1..6 German, 7..11 Dutch, 12..16 US, 17..21 French,
// 22..29 Spanish scale. The text of code c is interface text kAgeRatingTextBase + c.
constexpr int kAgeRatingTextBase = 4336;
constexpr int kAgeRatingCodeCount = 30;

enum class AgeRatingScale
{
    None,
    German,
    Dutch,
    US,
    French,
    Spanish
};
AgeRatingScale ScaleOfAgeRating(int code);
std::string AgeRatingText(int code);
