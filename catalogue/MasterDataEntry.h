#pragma once

#include "store/StoredEntity.h"

#include <cstdint>
#include <string>

// Kinds of master-data entries; the heading of each list is text kGroupHeadingTextBase + kind.
enum GroupKind : int32_t
{
    kKindGenre = 0,
    kKindOwner = 1,
    kKindLocation = 2,
    kKindLanguage = 3,
    kKindMedium = 4,
};
constexpr int kGroupKindCount = 5;
constexpr int kGroupHeadingTextBase = 4320;

// Text numbers of the built-in media the online takeover looks for.
constexpr int kTextMediumDvd = 4192;
constexpr int kTextMediumBluRay = 4193;

// A master-data entry: a genre, owner, storage location, language or medium. A built-in
// entry is named by an interface text until the user gives it a name of its own.
class MasterDataEntry : public StoredEntity
{
public:
    MasterDataEntry();

    void Clear() override;
    void Exchange(ExchangeBuffer& buffer) override;

    // The typed name, or for a built-in entry without one the text textId in the current
    // interface language.
    std::string GetDisplayName() const;

    int32_t kind = kKindGenre;
    int32_t symbol = -1; // index of the symbol picture; -1 = none
    std::string name;    // empty for a built-in entry the user never renamed
    int32_t textId = 0;  // 0 for entries the user created
};

// The display-name rule of MasterDataEntry for a name and text number.
std::string GroupDisplayName(const std::string& name, int32_t textId);

// The built-in languages: texts kFirstLanguageText.. with these symbols.
constexpr int kFirstLanguageText = 4248;
constexpr int kBuiltInLanguageSymbols[12] = {0, 3, 4, 5, 10, 9, 11, 13, 12, 14, 8, 6};
// The built-in genres: texts kFirstGenreText.. with the symbols 0, 1, ...
constexpr int kFirstGenreText = 4112;
constexpr int kBuiltInGenreCount = 33;

// Inserts the 52 built-in entries of an empty store with new ids: 33 genres, the owner,
// the storage location, 5 media and 12 languages. False when an insert failed (the
// entries inserted before it stay).
bool CreateDefaultEntries();
