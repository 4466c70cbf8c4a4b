/*
 * Breaks an XML text into a flat list of tags in one forward pass, without checking that they nest
 * or match. Read cuts a tag into its name and attribute tokens, takes the text up to the next "<"
 * and goes on from there. The lookups work on that list alone, so positions they return hold only
 * until the next Read replaces it. Names are compared without regard to ASCII case.
 */
#include "online/XmlElementList.h"

#include "online/OnlineFilm.h"
#include "platform/StringUtil.h"

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Trim(const std::string& text)
{
    size_t b = 0;
    size_t e = text.size();
    while (b < e && IsSpace(text[b]))
        ++b;
    while (e > b && IsSpace(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

// An attribute value without its quotes.
std::string Unquote(const std::string& value)
{
    std::string out;
    for (char c : value)
        if (c != '"' && c != '\'')
            out += c;
    return out;
}

} // namespace

std::string XmlElement::Attribute(const std::string& wanted) const
{
    for (size_t i = 0; i < attributeNames.size(); ++i)
        if (EqualsNoCaseAscii(attributeNames[i], wanted))
            return attributeValues[i];
    return {};
}

void XmlElementList::Read(const std::string& text)
{
    m_elements.clear();
    const size_t n = text.size();
    size_t pos = text.find('<');
    while (pos != std::string::npos && pos < n) {
        XmlElement element;
        size_t i = pos + 1;
        while (i < n && text[i] != ' ' && text[i] != '>')
            ++i;
        element.name = text.substr(pos + 1, i - pos - 1);
        // Attribute tokens up to ">"; quotes are removed from a value, which ends at a space.
        while (i < n && text[i] != '>') {
            if (text[i] == ' ') {
                ++i;
                continue;
            }
            const size_t start = i;
            while (i < n && text[i] != ' ' && text[i] != '>')
                ++i;
            const std::string token = text.substr(start, i - start);
            const size_t eq = token.find('=');
            if (eq != std::string::npos && token.find('=', eq + 1) == std::string::npos) {
                // Exactly one "=" makes an attribute: "id=5" is kept, while "checked" and "a=b=c"
                // are passed over.
                element.attributeNames.push_back(token.substr(0, eq));
                // Raw quotes go before entities are decoded, so a quote written as an entity is
                // not stripped.
                element.attributeValues.push_back(DecodeEntities(Unquote(token.substr(eq + 1))));
            }
        }
        // A tag cut off before its ">" is still stored, with empty text, and npos then ends the
        // loop.
        size_t next = std::string::npos;
        if (i < n) {
            next = text.find('<', i + 1);
            // The text keeps its quotes and apostrophes ("L'homme"); entities are decoded.
            element.text = DecodeEntities(
                Trim(text.substr(i + 1, next == std::string::npos ? std::string::npos : next - i - 1)));
        }
        if (!element.name.empty())
            m_elements.push_back(std::move(element));
        pos = next;
    }
}

int XmlElementList::Find(const std::string& name, int from) const
{
    // A negative start counts as 0; one past the end finds nothing.
    for (int i = from < 0 ? 0 : from; i < Size(); ++i)
        if (EqualsNoCaseAscii(m_elements[static_cast<size_t>(i)].name, name))
            return i;
    return -1;
}

bool XmlElementList::FindBlock(const std::string& name, int& first, int& last) const
{
    first = Find(name);
    last = Find("/" + name);
    return first >= 0 && last >= 0;
}
