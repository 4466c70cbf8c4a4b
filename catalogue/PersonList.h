#pragma once

#include "catalogue/Person.h"
#include "store/StoredEntity.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// One person in the in-memory list: the stored values plus the statistics the persons
// page computes for it.
struct PersonEntry
{
    uint32_t id = 0;
    int32_t role = kRoleDirector;
    std::string name;
    bool favourite = false;

    int filmCount = 0;
    int ratingSum = 0;
    int ratedCount = 0; // films with a rating among filmCount
    IdList genreIds;
};

// All persons of the catalogue, sorted by name, and beside them the directors in the
// order in which they were added. Change an entry's id, role or name only through
// RemovePerson and AddPerson, which keep the lookups current.
class PersonList
{
public:
    // From this many entries on, sorting first splits the entries by initial byte.
    static constexpr size_t kBucketThreshold = 10001;

    // Empties the list, reads every stored person in store order and sorts. False when the
    // store could not be read to its end: the list is then incomplete.
    bool LoadPersons();
    void Clear();
    // The steps of LoadPersons, for a pass over the store that loads other lists as well:
    // Clear, AddLoaded for each stored person in store order, then FinishLoading.
    void AddLoaded(const Person& person);
    void FinishLoading();

    // Appends an entry without sorting; a director also goes to the directors list.
    // Returns the new entry's index.
    int AddPerson(const Person& person);
    // Removes the first entry with that id (and a director from the directors list);
    // false when the id is not in the list.
    bool RemovePerson(uint32_t id);
    // Index of the first entry with that id; -1 when there is none.
    int FindPersonIndex(uint32_t id) const;
    // The entry with that id, or an empty entry for 0 or an unknown id. The reference
    // stays valid until the list changes.
    const PersonEntry& FindPerson(uint32_t id) const;
    // Index of the first entry whose name equals the text without regard to case and whose
    // role is the given one (-1: any role); -1 when there is none.
    int FindPersonByName(const std::string& name, int32_t role) const;
    // The names of the persons of a film with the given role, joined by ", ": actors in list
    // order, directors in the order of the directors list.
    std::string PersonNames(const IdList& ids, int32_t role) const;
    // Orders the entries by name without regard to case; from kBucketThreshold entries on the
    // initial byte decides first (see BucketOf).
    void SortPersons();

    size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    const std::vector<PersonEntry>& Entries() const { return m_entries; }
    const PersonEntry& operator[](size_t index) const { return m_entries[index]; }
    // For the statistics of an entry.
    PersonEntry& operator[](size_t index) { return m_entries[index]; }

    const std::vector<std::string>& DirectorNames() const { return m_directorNames; }
    const std::vector<uint32_t>& DirectorIds() const { return m_directorIds; }

    // Bucket of a name for the sort of a large list: "A".."Z" give 0..25, bytes up to 64 and
    // from 128 on give 0, bytes 91..127 (lower-case letters among them) give 25.
    static int BucketOf(const std::string& name);
    // The key names are compared by, byte by byte: the name in lower case as LowerUtf8 gives it.
    static std::string SortKey(const std::string& name);

private:
    // Appends the entry (and a director's name and id) without updating the lookups.
    int AppendEntry(const Person& person);
    void SortEntries();
    void RebuildIndex();
    void RebuildDirectorIndex();

    std::vector<PersonEntry> m_entries;
    std::vector<std::string> m_directorNames;
    std::vector<uint32_t> m_directorIds; // parallel to m_directorNames
    // id -> index of its first entry in m_entries / m_directorIds.
    std::unordered_map<uint32_t, int> m_indexOf;
    std::unordered_map<uint32_t, int> m_directorIndexOf;
};

// The one person list of the process; empty until LoadPersons.
PersonList& ThePersonList();
