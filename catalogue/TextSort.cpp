/*
 * Orders two UTF-8 texts either by their bytes or by a Qt collator, first cutting a leading
 * article when the options ask for it. The constructor settles the path once: a collator is built
 * in alphabetical mode alone, and Compare takes its presence as the sign to use it. Articles are
 * cut by narrowing views into the caller's text, so that text must outlive the result.
 */
#include "catalogue/TextSort.h"

#include <array>
#include <QCollator>
#include <QLocale>
#include <QString>

namespace {

// Folds only ASCII capitals of text; prefix is compared as it stands and must be lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

QLocale LocaleOf(int language)
{
    switch (language) {
    case 1:
        return QLocale(QLocale::Dutch);
    case 2:
        return QLocale(QLocale::English);
    case 3:
        return QLocale(QLocale::French);
    case 4:
        return QLocale(QLocale::Spanish);
    case 5:
        return QLocale(QLocale::Italian);
    case 6:
        return QLocale(QLocale::Polish);
    default:
        return QLocale(QLocale::German);
    }
}

} // namespace

std::string_view WithoutLeadingArticle(std::string_view text)
{
    // "L'" runs straight into its word ("L'Auberge"); the others end at a space.
    static constexpr std::array<std::string_view, 11> kWords = {"der", "die", "das", "the", "a",  "le",
                                                                "la",  "les", "de",  "het", "een"};
    if (StartsWithNoCase(text, "l'") && text.size() > 2 && text[2] != ' ')
        return text.substr(2);
    for (std::string_view word : kWords) {
        // The space keeps "Diener" whole, and the length test skips "Die " (4 characters, not more
        // than 3 + 1).
        if (!StartsWithNoCase(text, word) || text.size() <= word.size() + 1 || text[word.size()] != ' ')
            continue;
        size_t rest = word.size();
        while (rest < text.size() && text[rest] == ' ')
            ++rest;
        // An article followed by nothing but spaces fails here and is returned whole at the end.
        if (rest < text.size())
            return text.substr(rest);
    }
    return text;
}

struct TextComparer::Collator
{
    QCollator collator;
};

TextComparer::TextComparer(const TextSortOptions& options) : m_options(options)
{
    if (options.alphabetical) {
        m_collator = std::make_unique<Collator>();
        m_collator->collator = QCollator(LocaleOf(options.language));
        m_collator->collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Digit runs compare by value: "Film 2" comes before "Film 10", which byte order would
        // reverse.
        m_collator->collator.setNumericMode(true);
    }
}

// Defined here because unique_ptr needs the complete Collator to delete it.
TextComparer::~TextComparer() = default;

int TextComparer::Compare(std::string_view a, std::string_view b) const
{
    if (m_options.ignoreArticles) {
        a = WithoutLeadingArticle(a);
        b = WithoutLeadingArticle(b);
    }
    if (m_collator) {
        const QString qa = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()));
        const QString qb = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
        if (int c = m_collator->collator.compare(qa, qb))
            return c < 0 ? -1 : 1;
        // Texts the alphabet counts as equal ("abc", "ABC") keep a fixed order.
    }
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
