/*
 * Loads a font from a fixed list of system paths through HarfBuzz, measures its glyphs and cuts
 * out a subset. The constructor keeps three linked objects, the file's blob, its face and the
 * font, or leaves all of them null when no candidate loads; the other methods test for null and
 * return a fallback. Subset() covers the glyphs noted through Use(), so it has to run after the
 * last one is noted.
 */
#include "output/UnicodeFont.h"

#include <harfbuzz/hb-subset.h>
#include <harfbuzz/hb.h>
#include <sys/stat.h>

namespace {

struct Candidate
{
    const char* path;
    const char* name;
};

// Regular and bold faces, first found wins.
const Candidate kRegular[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVuSans"},
    {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", "LiberationSans"},
    {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", "LiberationSans"},
};
const Candidate kBold[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "DejaVuSans-Bold"},
    {"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf", "LiberationSans-Bold"},
    {"/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf", "LiberationSans-Bold"},
};

bool IsFile(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

UnicodeFont::UnicodeFont(bool bold)
{
    for (const Candidate& c : bold ? kBold : kRegular) {
        if (!IsFile(c.path))
            continue;
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(c.path);
        if (!blob)
            continue;
        hb_face_t* face = hb_face_create(blob, 0);
        // HarfBuzz hands back an empty face rather than null for data it cannot read, so the glyph
        // count tells whether the file is a font. Both references are dropped before the next
        // candidate is tried.
        if (hb_face_get_glyph_count(face) == 0) {
            hb_face_destroy(face);
            hb_blob_destroy(blob);
            continue;
        }
        m_blob = blob;
        m_face = face;
        m_font = hb_font_create(face);
        m_upem = static_cast<int>(hb_face_get_upem(face));
        hb_font_extents_t extents;
        if (hb_font_get_h_extents(m_font, &extents)) {
            // A new HarfBuzz font is scaled to the face's units per em, so the values arrive in
            // font units. At 2048 units, an advance of 1024 becomes 500 thousandths in Advance().
            m_ascent = static_cast<int>(extents.ascender * 1000 / m_upem);
            m_descent = static_cast<int>(extents.descender * 1000 / m_upem);
        }
        m_name = c.name;
        return;
    }
}

UnicodeFont::~UnicodeFont()
{
    if (m_font)
        hb_font_destroy(m_font);
    if (m_face)
        hb_face_destroy(m_face);
    if (m_blob)
        hb_blob_destroy(m_blob);
}

unsigned UnicodeFont::Glyph(char32_t c) const
{
    hb_codepoint_t glyph = 0;
    if (!m_font || !hb_font_get_nominal_glyph(m_font, c, &glyph))
        return 0;
    return glyph;
}

int UnicodeFont::Advance(unsigned glyph) const
{
    if (!m_font)
        return 500;
    return static_cast<int>(hb_font_get_glyph_h_advance(m_font, glyph) * 1000 / m_upem);
}

std::string UnicodeFont::Subset() const
{
    if (!m_face)
        return {};
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input)
        return {};
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    // Glyph 0 is the one a font shows for missing characters and stays in the subset even when
    // nothing was noted.
    hb_set_add(glyphs, 0);
    for (const auto& [glyph, c] : m_used)
        hb_set_add(glyphs, glyph);
    // Glyph ids stay as they are, so the content streams can use them directly.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    std::string data;
    if (hb_face_t* subset = hb_subset_or_fail(m_face, input)) {
        hb_blob_t* blob = hb_face_reference_blob(subset);
        unsigned length = 0;
        // The bytes belong to the blob, so they are copied before it is destroyed.
        const char* bytes = hb_blob_get_data(blob, &length);
        if (bytes && length > 0)
            data.assign(bytes, length);
        hb_blob_destroy(blob);
        hb_face_destroy(subset);
    }
    hb_subset_input_destroy(input);
    return data;
}
