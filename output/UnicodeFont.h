#pragma once

#include <cstdint>
#include <map>
#include <string>

// A free TrueType font (DejaVu Sans, else Liberation Sans) for the characters that
// Windows-1252 lacks: glyph lookup and advances, and the subset of the glyphs used,
// which the PDF writer embeds with a ToUnicode map.
class UnicodeFont
{
public:
    explicit UnicodeFont(bool bold);
    ~UnicodeFont();
    UnicodeFont(const UnicodeFont&) = delete;
    UnicodeFont& operator=(const UnicodeFont&) = delete;

    bool Available() const { return m_face != nullptr; }
    // The glyph of a character, 0 when the font has none.
    unsigned Glyph(char32_t c) const;
    // Advance of a glyph in thousandths of the font size.
    int Advance(unsigned glyph) const;
    // Notes the glyph as used for the character.
    void Use(unsigned glyph, char32_t c) { m_used[glyph] = c; }
    const std::map<unsigned, char32_t>& Used() const { return m_used; }
    // The font file reduced to the used glyphs (glyph ids kept); empty on failure.
    std::string Subset() const;
    const std::string& PostScriptName() const { return m_name; }
    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }

private:
    struct hb_blob_t* m_blob = nullptr;
    struct hb_face_t* m_face = nullptr;
    struct hb_font_t* m_font = nullptr;
    int m_upem = 1000;
    int m_ascent = 900;
    int m_descent = -250;
    std::string m_name;
    std::map<unsigned, char32_t> m_used;
};
