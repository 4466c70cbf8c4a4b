#pragma once

#include <string>
#include <vector>

// A flat list of the tags of an XML text in document order, as the French film database's
// answers are read: closing tags and declarations are elements too ("/titre", "?xml").
// Each element has its name, the text up to the next tag (trimmed, entities decoded) and
// its attributes.
struct XmlElement
{
    std::string name;
    std::string text;
    std::vector<std::string> attributeNames;
    std::vector<std::string> attributeValues;

    // Value of the first attribute of that name (ignoring case); empty when there is none.
    std::string Attribute(const std::string& wanted) const;
};

class XmlElementList
{
public:
    void Read(const std::string& text);

    // Index of the first element named name (ignoring case) from position from on; -1 if none.
    int Find(const std::string& name, int from = 0) const;
    // The block of name: from its first element to the first closing element "/name" after
    // it. False unless both exist.
    bool FindBlock(const std::string& name, int& first, int& last) const;

    int Size() const { return static_cast<int>(m_elements.size()); }
    const XmlElement& operator[](int index) const { return m_elements[static_cast<size_t>(index)]; }

private:
    std::vector<XmlElement> m_elements;
};
