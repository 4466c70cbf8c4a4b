#include "catalogue/MasterDataList.h"

#include "platform/TextCodec.h"
#include "texts/Texts.h"

#include <algorithm>
#include <utility>

namespace {

// The German names of the built-in media "DVD" (text 4192) and "Blu-Ray" (text 4193). A
// medium named in German is recognised whatever the interface language is.
const char* GermanMediumName(bool isBluRay)
{
    return isBluRay ? "Blu-Ray" : "DVD";
}

MasterDataItem EntryOf(const MasterDataEntry& group)
{
    MasterDataItem entry;
    entry.id = group.id;
    entry.kind = group.kind;
    entry.symbol = group.symbol;
    entry.textId = group.textId;
    entry.name = group.name;
    entry.displayName = group.GetDisplayName();
    return entry;
}

} // namespace

bool MasterDataList::LoadGroups()
{
    Clear();
    MasterDataEntry group;
    while (group.FindNext())
        AddLoaded(group);
    FinishLoading();
    return !group.IterationFailed();
}

void MasterDataList::AddLoaded(const MasterDataEntry& group)
{
    m_entries.push_back(EntryOf(group));
}

void MasterDataList::FinishLoading()
{
    SortGroups();
}

const MasterDataItem& MasterDataList::FindGroup(uint32_t id) const
{
    static const MasterDataItem empty;
    if (id == 0)
        return empty;
    for (const MasterDataItem& e : m_entries)
        if (e.id == id)
            return e;
    return empty;
}

uint32_t MasterDataList::FirstOfKind(int32_t kind) const
{
    for (const MasterDataItem& e : m_entries)
        if (e.kind == kind)
            return e.id;
    return 0;
}

uint32_t MasterDataList::MediumForType(bool isBluRay) const
{
    const std::string current = LoadText(isBluRay ? kTextMediumBluRay : kTextMediumDvd);
    const std::string german = GermanMediumName(isBluRay);
    // Without a match the medium entered first (lowest id) is taken: in a catalogue that
    // started with the built-in entries that is "DVD", whatever the media are called now.
    uint32_t first = 0;
    for (const MasterDataItem& e : m_entries) {
        if (e.kind != kKindMedium)
            continue;
        if (first == 0 || e.id < first)
            first = e.id;
        if (e.displayName.empty())
            continue;
        if ((!current.empty() && EqualsNoCase(e.displayName, current)) || EqualsNoCase(e.displayName, german))
            return e.id;
    }
    return first;
}

void MasterDataList::AddGroupEntry(const MasterDataEntry& group)
{
    m_entries.push_back(EntryOf(group));
}

bool MasterDataList::RemoveGroupEntry(uint32_t id)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [id](const MasterDataItem& e) { return e.id == id; });
    if (id == 0 || it == m_entries.end())
        return false;
    m_entries.erase(it);
    return true;
}

bool MasterDataList::UpdateGroupEntry(const MasterDataEntry& group)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const MasterDataItem& e) { return e.id == group.id; });
    if (group.id == 0 || it == m_entries.end())
        return false;
    *it = EntryOf(group);
    return true;
}

std::string MasterDataList::GroupNames(const IdList& ids) const
{
    std::string text;
    for (uint32_t id : ids) {
        const MasterDataItem& e = FindGroup(id);
        if (e.id == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += e.displayName;
    }
    return text;
}

void MasterDataList::SortGroups()
{
    // Pairwise exchange: position i is compared with every later position j and the two are
    // exchanged when i's name is greater. Names equal without regard to case end in the order
    // this pass leaves them, which other sorts would not reproduce. The lists are short; the
    // lower-case keys are made once so that each comparison is a plain byte comparison.
    const size_t n = m_entries.size();
    std::vector<std::string> keys;
    keys.reserve(n);
    for (const MasterDataItem& e : m_entries)
        keys.push_back(LowerUtf8(e.displayName));
    for (size_t i = 0; i + 1 < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            if (keys[i].compare(keys[j]) > 0) {
                std::swap(keys[i], keys[j]);
                std::swap(m_entries[i], m_entries[j]);
            }
        }
    }
}

void MasterDataList::RefreshDisplayNames()
{
    for (MasterDataItem& e : m_entries)
        e.displayName = GroupDisplayName(e.name, e.textId);
    SortGroups();
}

MasterDataList& TheGroupList()
{
    static MasterDataList list;
    return list;
}
