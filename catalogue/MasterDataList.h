#pragma once

#include "catalogue/MasterDataEntry.h"
#include "store/StoredEntity.h"

#include <cstdint>
#include <string>
#include <vector>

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
    // The medium for a DVD or a Blu-ray: the built-in medium itself, else the first medium in
    // list order whose display name is the built-in medium's name in any language the program
    // knows; else the medium with the lowest id (the one entered first); 0 when there is no
    // medium at all.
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

// The names a built-in entry is known by whatever its display name: its built-in name in
// every language the program knows and, for a built-in language, its ISO 639 codes. Empty
// for an entry the user created.
std::vector<std::string> BuiltInNames(const MasterDataItem& entry);
// True for an ISO 639-1 or 639-2 code (lower case) that names a built-in language.
bool IsBuiltInLanguageCode(const std::string& code);

// The one master-data list of the process; empty until LoadGroups.
MasterDataList& TheGroupList();
