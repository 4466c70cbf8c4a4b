/*
 * Defines the stored form and the display name of a master-data entry and fills a store with the
 * built-in ones. CreateDefaultEntries leaves each name empty, so GroupDisplayName falls back to
 * the interface text.
 */
#include "catalogue/MasterDataEntry.h"

#include "texts/Texts.h"

MasterDataEntry::MasterDataEntry() : StoredEntity(kTypeGroup)
{
    Clear();
}

void MasterDataEntry::Clear()
{
    StoredEntity::Clear();
    kind = kKindGenre;
    symbol = -1;
    name.clear();
    textId = 0;
}

// The call order is the record layout for reading and writing alike; changing it would misread
// existing records.
void MasterDataEntry::Exchange(ExchangeBuffer& b)
{
    b.ExchangeInt(kind);
    b.ExchangeInt(symbol);
    b.ExchangeString(name);
    b.ExchangeInt(textId);
}

std::string MasterDataEntry::GetDisplayName() const
{
    return GroupDisplayName(name, textId);
}

std::string GroupDisplayName(const std::string& name, int32_t textId)
{
    if (!name.empty() || textId == 0)
        return name;
    return LoadText(textId);
}

bool CreateDefaultEntries()
{
    struct Default
    {
        int32_t kind;
        int32_t textId;
        int32_t symbol;
    };
    std::vector<Default> defaults;
    for (int i = 0; i < kBuiltInGenreCount; ++i)
        defaults.push_back({kKindGenre, kFirstGenreText + i, i});
    defaults.push_back({kKindOwner, 130, 44});
    defaults.push_back({kKindLocation, 131, 36});
    const int mediumSymbols[] = {39, 40, 37, 38, 37};
    // Text numbers run on from the DVD's: 4192 gets symbol 39, 4193 symbol 40. DVD goes in first,
    // which MasterDataList::MediumForType relies on for its lowest-id fallback.
    for (int i = 0; i < 5; ++i)
        defaults.push_back({kKindMedium, kTextMediumDvd + i, mediumSymbols[i]});
    for (int j = 0; j < 12; ++j)
        defaults.push_back({kKindLanguage, kFirstLanguageText + j, kBuiltInLanguageSymbols[j]});

    for (const Default& d : defaults) {
        MasterDataEntry group;
        group.kind = d.kind;
        group.textId = d.textId;
        group.symbol = d.symbol;
        if (!group.Insert(true))
            return false;
    }
    return true;
}
