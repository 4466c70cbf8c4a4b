#include "catalogue/Groups.h"

#include <algorithm>

#include "platform/TextCodec.h"
#include "texts/Texts.h"

#include <utility>

CGruppen::CGruppen() : CVarData(kTypeGroup)
{
    Clear();
}

void CGruppen::Clear()
{
    CVarData::Clear();
    kind = kKindGenre;
    symbol = -1;
    name.clear();
    textId = 0;
}

void CGruppen::Exchange(CVarBuffer& b)
{
    b.ExchangeInt(kind);
    b.ExchangeInt(symbol);
    b.ExchangeString(name);
    b.ExchangeInt(textId);
}

std::string CGruppen::GetDisplayName() const
{
    return GroupDisplayName(name, textId);
}

std::string GroupDisplayName(const std::string& name, int32_t textId)
{
    if (!name.empty() || textId == 0)
        return name;
    return LoadText(textId);
}

namespace {

// The German names of the built-in media "DVD" (text 4192) and "Blu-Ray" (text 4193). A
// medium named in German is recognised whatever the interface language is.
const char* GermanMediumName(bool isBluRay)
{
    return isBluRay ? "Blu-Ray" : "DVD";
}

GroupEntry EntryOf(const CGruppen& group)
{
    GroupEntry entry;
    entry.id = group.id;
    entry.kind = group.kind;
    entry.symbol = group.symbol;
    entry.textId = group.textId;
    entry.name = group.name;
    entry.displayName = group.GetDisplayName();
    return entry;
}

} // namespace

bool GroupList::LoadGroups()
{
    Clear();
    CGruppen group;
    while (group.FindNext())
        AddLoaded(group);
    FinishLoading();
    return !group.IterationFailed();
}

void GroupList::AddLoaded(const CGruppen& group)
{
    m_entries.push_back(EntryOf(group));
}

void GroupList::FinishLoading()
{
    SortGroups();
}

const GroupEntry& GroupList::FindGroup(uint32_t id) const
{
    static const GroupEntry empty;
    if (id == 0)
        return empty;
    for (const GroupEntry& e : m_entries)
        if (e.id == id)
            return e;
    return empty;
}

uint32_t GroupList::FirstOfKind(int32_t kind) const
{
    for (const GroupEntry& e : m_entries)
        if (e.kind == kind)
            return e.id;
    return 0;
}

uint32_t GroupList::MediumForType(bool isBluRay) const
{
    const std::string current = LoadText(isBluRay ? kTextMediumBluRay : kTextMediumDvd);
    const std::string german = GermanMediumName(isBluRay);
    // Without a match the medium entered first (lowest id) is taken: in a catalogue that
    // started with the built-in entries that is "DVD", whatever the media are called now.
    uint32_t first = 0;
    for (const GroupEntry& e : m_entries) {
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

void GroupList::AddGroupEntry(const CGruppen& group)
{
    m_entries.push_back(EntryOf(group));
}

bool GroupList::RemoveGroupEntry(uint32_t id)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const GroupEntry& e) { return e.id == id; });
    if (id == 0 || it == m_entries.end())
        return false;
    m_entries.erase(it);
    return true;
}

bool GroupList::UpdateGroupEntry(const CGruppen& group)
{
    const auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const GroupEntry& e) { return e.id == group.id; });
    if (group.id == 0 || it == m_entries.end())
        return false;
    *it = EntryOf(group);
    return true;
}

std::string GroupList::GroupNames(const CMyDWordArray& ids) const
{
    std::string text;
    for (uint32_t id : ids) {
        const GroupEntry& e = FindGroup(id);
        if (e.id == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += e.displayName;
    }
    return text;
}

void GroupList::SortGroups()
{
    // Pairwise exchange: position i is compared with every later position j and the two are
    // exchanged when i's name is greater. Names equal without regard to case end in the order
    // this pass leaves them, which other sorts would not reproduce. The lists are short; the
    // lower-case keys are made once so that each comparison is a plain byte comparison.
    const size_t n = m_entries.size();
    std::vector<std::string> keys;
    keys.reserve(n);
    for (const GroupEntry& e : m_entries)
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

void GroupList::RefreshDisplayNames()
{
    for (GroupEntry& e : m_entries)
        e.displayName = GroupDisplayName(e.name, e.textId);
    SortGroups();
}

GroupList& TheGroupList()
{
    static GroupList list;
    return list;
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
    for (int i = 0; i < 5; ++i)
        defaults.push_back({kKindMedium, kTextMediumDvd + i, mediumSymbols[i]});
    for (int j = 0; j < 12; ++j)
        defaults.push_back({kKindLanguage, kFirstLanguageText + j, kBuiltInLanguageSymbols[j]});

    for (const Default& d : defaults) {
        CGruppen group;
        group.kind = d.kind;
        group.textId = d.textId;
        group.symbol = d.symbol;
        if (!group.Insert(true))
            return false;
    }
    return true;
}
