#include "catalogue/MasterDataList.h"

#include "platform/TextCodec.h"
#include "texts/Language.h"
#include "texts/Texts.h"

#include <algorithm>
#include <utility>

namespace {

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
    const int textId = isBluRay ? kTextMediumBluRay : kTextMediumDvd;
    const std::vector<std::string> names = TextInAllLanguages(textId);
    // Without a match the medium entered first (lowest id) is taken: in a catalogue that
    // started with the built-in entries that is "DVD", whatever the media are called now.
    uint32_t first = 0;
    uint32_t named = 0;
    for (const MasterDataItem& e : m_entries) {
        if (e.kind != kKindMedium)
            continue;
        if (first == 0 || e.id < first)
            first = e.id;
        if (e.textId == textId)
            return e.id;
        if (named != 0 || e.displayName.empty())
            continue;
        for (const std::string& name : names)
            if (EqualsNoCase(e.displayName, name))
                named = e.id;
    }
    return named != 0 ? named : first;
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

namespace {

// ISO 639-1 and 639-2 codes of the built-in languages, in their text order.
constexpr const char* kCodes[][3] = {
    {"de", "deu", "ger"}, {"en", "eng", ""},    {"fr", "fra", "fre"}, {"it", "ita", ""},
    {"es", "spa", ""},    {"nl", "nld", "dut"}, {"da", "dan", ""},    {"no", "nor", "nb"},
    {"fi", "fin", ""},    {"sv", "swe", ""},    {"tr", "tur", ""},    {"pl", "pol", ""},
};
constexpr int kCodeCount = static_cast<int>(sizeof kCodes / sizeof kCodes[0]);

} // namespace

bool IsBuiltInLanguageCode(const std::string& code)
{
    for (const auto& codes : kCodes)
        for (const char* c : codes)
            if (*c && code == c)
                return true;
    return false;
}

std::vector<std::string> BuiltInNames(const MasterDataItem& entry)
{
    if (entry.textId == 0)
        return {};
    std::vector<std::string> names = TextInAllLanguages(entry.textId);
    const int language = entry.textId - kFirstLanguageText;
    if (entry.kind == kKindLanguage && language >= 0 && language < kCodeCount)
        for (const char* code : kCodes[language])
            if (*code)
                names.push_back(code);
    return names;
}

MasterDataList& TheGroupList()
{
    static MasterDataList list;
    return list;
}
