#include "catalogue/PersonList.h"

#include "platform/StringUtil.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <string_view>

namespace {

struct TextShape
{
    size_t codePoints = 0;
    bool ascii = true;
};

// Number of code points of a UTF-8 text and whether it is plain ASCII.
TextShape ShapeOf(const std::string& text)
{
    TextShape shape;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80)
            shape.ascii = false;
        if ((c & 0xC0) != 0x80)
            ++shape.codePoints;
    }
    return shape;
}

// Appends the lower-case form of a name as LowerUtf8 gives it. Names in ASCII and Latin-1
// letters (by far the most) are folded here directly; any other text goes through LowerUtf8.
void AppendSortKey(const std::string& name, std::string& out)
{
    const size_t start = out.size();
    out.resize(start + name.size());
    char* key = out.data() + start;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            key[i] = AsciiLower(name[i]);
            continue;
        }
        // U+00C0..U+00FF are C3 80..C3 BF; the capitals U+00C0..U+00DE (but for U+00D7, the
        // multiplication sign) have their small letter 0x20 higher.
        const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0u;
        if (c != 0xC3 || next < 0x80 || next > 0xBF) {
            out.resize(start);
            out += LowerUtf8(name);
            return;
        }
        key[i] = name[i];
        key[i + 1] = static_cast<char>(next <= 0x9E && next != 0x97 ? next + 0x20 : next);
        ++i;
    }
}

// Eight bytes of a text from offset on as a number that orders like the bytes; bytes past
// the end count as 0, so a text sorts before its continuations.
uint64_t PackBytes(std::string_view text, size_t offset)
{
    uint64_t value = 0;
    for (size_t i = offset; i < offset + 8; ++i)
        value = value << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    return value;
}

} // namespace

std::string PersonList::SortKey(const std::string& name)
{
    std::string key;
    AppendSortKey(name, key);
    return key;
}

void PersonList::Clear()
{
    m_entries.clear();
    m_directorNames.clear();
    m_directorIds.clear();
    m_indexOf.clear();
    m_directorIndexOf.clear();
}

bool PersonList::LoadPersons()
{
    Clear();
    Person person;
    while (person.FindNext())
        AddLoaded(person);
    FinishLoading();
    return !person.IterationFailed();
}

void PersonList::AddLoaded(const Person& person)
{
    AppendEntry(person);
}

void PersonList::FinishLoading()
{
    RebuildDirectorIndex();
    SortPersons();
}

int PersonList::AddPerson(const Person& person)
{
    const int index = AppendEntry(person);
    m_indexOf.try_emplace(person.id, index);
    if (person.role == kRoleDirector)
        m_directorIndexOf.try_emplace(person.id, static_cast<int>(m_directorIds.size()) - 1);
    return index;
}

int PersonList::AppendEntry(const Person& person)
{
    PersonEntry entry;
    entry.id = person.id;
    entry.role = person.role;
    entry.name = person.name;
    entry.favourite = person.favourite;
    m_entries.push_back(std::move(entry));
    if (person.role == kRoleDirector) {
        m_directorNames.push_back(person.name);
        m_directorIds.push_back(person.id);
    }
    return static_cast<int>(m_entries.size()) - 1;
}

bool PersonList::RemovePerson(uint32_t id)
{
    const int index = FindPersonIndex(id);
    if (index < 0)
        return false;
    const bool director = m_entries[static_cast<size_t>(index)].role == kRoleDirector;
    m_entries.erase(m_entries.begin() + index);
    RebuildIndex();
    if (director) {
        const auto it = m_directorIndexOf.find(id);
        if (it != m_directorIndexOf.end()) {
            m_directorNames.erase(m_directorNames.begin() + it->second);
            m_directorIds.erase(m_directorIds.begin() + it->second);
            RebuildDirectorIndex();
        }
    }
    return true;
}

int PersonList::FindPersonIndex(uint32_t id) const
{
    const auto it = m_indexOf.find(id);
    return it == m_indexOf.end() ? -1 : it->second;
}

const PersonEntry& PersonList::FindPerson(uint32_t id) const
{
    static const PersonEntry empty;
    const int index = id == 0 ? -1 : FindPersonIndex(id);
    return index < 0 ? empty : m_entries[static_cast<size_t>(index)];
}

int PersonList::FindPersonByName(const std::string& name, int32_t role) const
{
    // Names equal without regard to case have as many code points, as case folding maps code
    // point to code point; counting them is cheap and spares the conversion of almost every
    // entry. Plain ASCII names are compared directly.
    const TextShape wanted = ShapeOf(name);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const PersonEntry& e = m_entries[i];
        if (role != -1 && e.role != role)
            continue;
        const TextShape shape = ShapeOf(e.name);
        if (shape.codePoints != wanted.codePoints)
            continue;
        const bool same =
            shape.ascii && wanted.ascii ? EqualsNoCaseAscii(e.name, name) : EqualsNoCase(e.name, name);
        if (same)
            return static_cast<int>(i);
    }
    return -1;
}

std::string PersonList::PersonNames(const IdList& ids, int32_t role) const
{
    // The positions of the film's persons in the walked list, in that list's order.
    std::vector<int> positions;
    positions.reserve(ids.size());
    for (uint32_t id : ids) {
        if (role == kRoleActor) {
            const int index = FindPersonIndex(id);
            if (index >= 0 && m_entries[static_cast<size_t>(index)].role == kRoleActor)
                positions.push_back(index);
        } else if (role == kRoleDirector) {
            const auto it = m_directorIndexOf.find(id);
            if (it != m_directorIndexOf.end())
                positions.push_back(it->second);
        }
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());

    std::string text;
    for (int position : positions) {
        if (!text.empty())
            text += ", ";
        text += role == kRoleActor ? m_entries[static_cast<size_t>(position)].name
                                   : m_directorNames[static_cast<size_t>(position)];
    }
    return text;
}

int PersonList::BucketOf(const std::string& name)
{
    const unsigned char c = name.empty() ? 0 : static_cast<unsigned char>(name[0]);
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c <= 64 || c >= 128)
        return 0;
    return 25;
}

void PersonList::SortPersons()
{
    const size_t n = m_entries.size();
    if (n >= 2)
        SortEntries();
    RebuildIndex();
}

void PersonList::SortEntries()
{
    // Sorting on precomputed lower-case keys, with the original position deciding between
    // equal keys, orders the entries as a comparison without regard to case does. The keys
    // lie in one piece of memory; their first 16 bytes, packed into two numbers, settle almost
    // every comparison.
    const size_t n = m_entries.size();
    size_t totalLength = 0;
    for (const PersonEntry& e : m_entries)
        totalLength += e.name.size();
    std::string keyText;
    keyText.reserve(totalLength);
    std::vector<size_t> keyStart(n + 1);
    for (size_t i = 0; i < n; ++i) {
        keyStart[i] = keyText.size();
        AppendSortKey(m_entries[i].name, keyText);
    }
    keyStart[n] = keyText.size();
    const auto keyOf = [&](size_t i) {
        return std::string_view(keyText).substr(keyStart[i], keyStart[i + 1] - keyStart[i]);
    };

    struct Key
    {
        uint64_t head;
        uint64_t next;
        uint32_t bucket;
        uint32_t index;
    };
    const bool byBucket = n >= kBucketThreshold;
    std::vector<Key> keys(n);
    for (size_t i = 0; i < n; ++i) {
        const std::string_view key = keyOf(i);
        keys[i] = {PackBytes(key, 0), PackBytes(key, 8),
                   byBucket ? static_cast<uint32_t>(BucketOf(m_entries[i].name)) : 0u,
                   static_cast<uint32_t>(i)};
    }
    std::sort(keys.begin(), keys.end(), [&keyOf](const Key& a, const Key& b) {
        if (a.bucket != b.bucket)
            return a.bucket < b.bucket;
        if (a.head != b.head)
            return a.head < b.head;
        if (a.next != b.next)
            return a.next < b.next;
        const std::string_view x = keyOf(a.index);
        const std::string_view y = keyOf(b.index);
        // The first 16 bytes are equal: the rest decides, a shorter key first.
        const int c =
            x.substr(std::min<size_t>(16, x.size())).compare(y.substr(std::min<size_t>(16, y.size())));
        return c != 0 ? c < 0 : a.index < b.index;
    });

    // Put the entries into that order in place, one cycle of the permutation at a time.
    std::vector<bool> placed(n);
    for (size_t start = 0; start < n; ++start) {
        if (placed[start] || keys[start].index == start) {
            continue;
        }
        PersonEntry held = std::move(m_entries[start]);
        size_t to = start;
        for (size_t from = keys[to].index; from != start; from = keys[to].index) {
            m_entries[to] = std::move(m_entries[from]);
            placed[to] = true;
            to = from;
        }
        m_entries[to] = std::move(held);
        placed[to] = true;
    }
}

void PersonList::RebuildIndex()
{
    m_indexOf.clear();
    m_indexOf.reserve(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_indexOf.try_emplace(m_entries[i].id, static_cast<int>(i));
}

void PersonList::RebuildDirectorIndex()
{
    m_directorIndexOf.clear();
    m_directorIndexOf.reserve(m_directorIds.size());
    for (size_t i = 0; i < m_directorIds.size(); ++i)
        m_directorIndexOf.try_emplace(m_directorIds[i], static_cast<int>(i));
}

PersonList& ThePersonList()
{
    static PersonList list;
    return list;
}
