#pragma once

#include <memory>
#include <string>
#include <string_view>

// How the film page compares texts when it sorts by a text column: byte by byte (the
// default), or by the alphabet of an interface language (accented letters and umlauts
// beside their base letter, case only as a tie), and optionally without a leading article.
struct TextSortOptions
{
    bool ignoreArticles = false;
    bool alphabetical = false;
    int language = 0; // interface language (texts/Language.h) whose alphabet is used
};

// The text without one leading article ("Der", "Die", "Das", "The", "A", "Le", "La",
// "Les", "L'", "De", "Het", "Een"; any case), which must be followed by a space (or, for
// "L'", by the word itself). A text that is nothing but the article is kept whole.
std::string_view WithoutLeadingArticle(std::string_view text);

// Compares texts by the options; negative, 0 or positive. Copy it once per sort: the
// alphabet's collator is built when the object is made.
class TextComparer
{
public:
    explicit TextComparer(const TextSortOptions& options);
    ~TextComparer();
    TextComparer(const TextComparer&) = delete;
    TextComparer& operator=(const TextComparer&) = delete;

    int Compare(std::string_view a, std::string_view b) const;
    // Byte order without articles: the list can then use its faster byte sort on keys.
    bool ByteOrder() const { return !m_collator; }

private:
    struct Collator;
    TextSortOptions m_options;
    std::unique_ptr<Collator> m_collator;
};
