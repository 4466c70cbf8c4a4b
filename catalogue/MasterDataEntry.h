#pragma once

#include "store/StoredEntity.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// One master-data entry in memory. name and textId are kept so that the display name can
// be derived again when the interface language changes.
struct MasterDataItem
{
    uint32_t id = 0;
    int32_t kind = kKindGenre;
    int32_t symbol = -1;
    int32_t textId = 0;
    std::string name;
    std::string displayName;
};

// All master-data entries of all kinds, sorted by display name without regard to case.
class MasterDataList
{
public:
    // Empties the list, reads every stored entry in store order and sorts. False when the
    // store could not be read to its end: the list is then incomplete.
    bool LoadGroups();
    void Clear() { m_entries.clear(); }
    // The steps of LoadGroups, for a pass over the store that loads other lists as well:
    // Clear, AddLoaded for each stored entry in store order, then FinishLoading.
    void AddLoaded(const MasterDataEntry& group);
    void FinishLoading();

    // The entry with that id, or an empty entry (id 0, symbol -1) for 0 or an unknown id.
    // The reference stays valid until the list changes.
    const MasterDataItem& FindGroup(uint32_t id) const;
    // Id of the first entry of that kind in list order; 0 when there is none.
    uint32_t FirstOfKind(int32_t kind) const;
    // The medium for a DVD or a Blu-ray: the first medium in list order whose display name is
    // the built-in medium's name in the interface language or in German; else the medium with
    // the lowest id (the one entered first); 0 when there is no medium at all.
    uint32_t MediumForType(bool isBluRay) const;
    // Appends the entry of a stored MasterDataEntry without sorting.
    void AddGroupEntry(const MasterDataEntry& group);
    // Takes the entry with that id out; false when there is none.
    bool RemoveGroupEntry(uint32_t id);
    // Refreshes the entry of a stored MasterDataEntry (kind, symbol, names) in place, without
    // sorting; false when its id is not in the list.
    bool UpdateGroupEntry(const MasterDataEntry& group);
    // The display names of the entries with those ids, in the ids' order, joined by ", ";
    // ids that are not in the list add nothing.
    std::string GroupNames(const IdList& ids) const;

    // Orders the entries by display name without regard to case. Entries whose names are equal
    // that way end in the order a pairwise exchange pass leaves them (not necessarily the order
    // they had).
    void SortGroups();
    // Derives every display name again (after a change of the interface language) and sorts.
    void RefreshDisplayNames();

    size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    const std::vector<MasterDataItem>& Entries() const { return m_entries; }
    const MasterDataItem& operator[](size_t index) const { return m_entries[index]; }

private:
    std::vector<MasterDataItem> m_entries;
};

// The one master-data list of the process; empty until LoadGroups.
MasterDataList& TheGroupList();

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
