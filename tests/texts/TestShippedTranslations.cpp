#include "texts/Language.h"
#include "texts/Texts.h"

#include "support/CaptionWords.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string kSourceDir = FLIMO_SOURCE_DIR;

// The printf sequences of a text in order, as FormatPrintf reads them ("%%" is none), each
// with its flags, width, precision and length; "%" with digits and no conversion ("%1")
// counts as a numbered sequence.
std::vector<std::string> FormatSequences(std::string_view text)
{
    std::vector<std::string> sequences;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < text.size() && std::string_view("-+ #0").find(text[j]) != std::string_view::npos)
            ++j;
        const size_t digitsStart = j;
        while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.'))
            ++j;
        const size_t digitsEnd = j;
        while (j < text.size() && (text[j] == 'l' || text[j] == 'h' || text[j] == 'I'))
            ++j;
        if (j < text.size() && std::string_view("sdiuxXfgcS").find(text[j]) != std::string_view::npos) {
            sequences.emplace_back(text.substr(i, j - i + 1));
            i = j;
        } else if (digitsEnd > digitsStart && digitsStart == i + 1) {
            sequences.emplace_back(text.substr(i, digitsEnd - i));
            i = digitsEnd - 1;
        }
    }
    return sequences;
}

// The names of the markup tags of a text, closing ones with their "/", sorted.
std::vector<std::string> TagNames(std::string_view text)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<')
            continue;
        size_t j = i + 1;
        if (j < text.size() && text[j] == '/')
            ++j;
        if (j >= text.size() || !std::isalpha(static_cast<unsigned char>(text[j])))
            continue;
        while (j < text.size() && std::isalnum(static_cast<unsigned char>(text[j])))
            ++j;
        names.emplace_back(text.substr(i + 1, j - i - 1));
        i = j - 1;
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The number of accelerator marks: "&" before a character that is neither a space nor "&".
long Accelerators(std::string_view text)
{
    long count = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != ' ' && text[i + 1] != '&')
            ++count;
        else if (text[i + 1] == '&')
            ++i;
    }
    return count;
}

std::string Joined(const std::vector<std::string>& parts)
{
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : " ") + part;
    return "[" + out + "]";
}

// What makes a translation unusable in place of its German text: other printf sequences
// (kind, count or order: the arguments are passed in the German order), other markup tags,
// another number of "|" pieces or line breaks (tab labels, toolbar texts), or of menu
// accelerators. Empty when none of these differ.
std::string Mismatch(std::string_view german, std::string_view translation)
{
    const auto seqGerman = FormatSequences(german);
    const auto seqTranslation = FormatSequences(translation);
    if (seqGerman != seqTranslation)
        return "format sequences " + Joined(seqGerman) + " became " + Joined(seqTranslation);
    const auto tagsGerman = TagNames(german);
    const auto tagsTranslation = TagNames(translation);
    if (tagsGerman != tagsTranslation)
        return "markup tags " + Joined(tagsGerman) + " became " + Joined(tagsTranslation);
    for (const char separator : {'|', '\n'}) {
        if (std::count(german.begin(), german.end(), separator) !=
            std::count(translation.begin(), translation.end(), separator))
            return separator == '|' ? "number of '|' pieces differs" : "number of line breaks differs";
    }
    if (Accelerators(german) != Accelerators(translation))
        return "number of accelerators differs";
    return {};
}

TEST(TranslationMismatch, FindsBrokenTranslations)
{
    const struct
    {
        const char* german;
        const char* translation;
        bool broken;
    } cases[] = {
        {"%d Sterne", "%d stars", false},
        {"Seite %d von %d", "Page %d of %d", false},
        {"100%% sicher: %s", "%s, 100%% sure", false},
        {"%d Filme", "films", true},                  // sequence dropped
        {"%d Filme", "%d films (%d)", true},          // sequence added
        {"%d von %d Filmen", "%d of %s films", true}, // other kind
        {"%s hat %d", "%d has %s", true},             // other order
        {"mehr als %lu Bytes", "more than %u bytes", true},
        {"%1 von %2", "%2 of %1", true},
        {"<h1>Titel</h1><br><br>Text", "<h1>Title</h1><br><br>Text", false},
        {"<red>A</red><br>B", "<br>B <red>A</red>", false}, // tags may move
        {"<a href=\"x\">Link</a>", "<a href=\"y\">link</a>", false},
        {"<h1>Titel</h1><br>Text", "<h1>Title<br>Text", true}, // closing tag lost
        {"<b>%s</b> ist da", "<b>%s is there", true},
        {"<link>Neu</link>", "<link>New", true},
        {"<tab>Film|Genre|Sprachen", "<tab>Film|Genre", true},
        {"Film\nFilm", "Film", true},
        {"a < b", "a < b", false},
        {"N&ochmal laden", "&Reload", false},
        {"Titel & Regie", "Title & Director", false},
        {"&Datei", "File", true},
        {"Titel & Regie", "&Title & Director", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!Mismatch(c.german, c.translation).empty(), c.broken) << c.german << " -> " << c.translation;
}

// The quoted text of every menu and dialog line that carries one, unescaped as the menu and
// dialog readers do: POPUP "text", ITEM id "text", DIALOG id "caption", CONTROL ... "caption".
std::vector<std::string> QuotedTexts(const std::filesystem::path& file)
{
    std::vector<std::string> texts;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        const std::string keyword = line.substr(first, line.find_first_of(" \t", first) - first);
        if (keyword != "POPUP" && keyword != "ITEM" && keyword != "DIALOG" && keyword != "CONTROL")
            continue;
        const size_t open = line.find('"');
        if (open == std::string::npos)
            continue;
        std::string text;
        for (size_t i = open + 1; i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                const char e = line[++i];
                text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                continue;
            }
            text += line[i];
        }
        texts.push_back(text);
    }
    return texts;
}

struct ShownText
{
    std::string where;
    std::string german;
};

// Every German text the program shows from its resources: the string table, the menus and
// the dialog templates (not the toolkit's own sample dialogs 39990.., and not help panels,
// whose text comes from the string table by control number).
std::vector<ShownText> ShownTexts()
{
    std::vector<ShownText> shown;
    const int language = CurrentLanguage();
    SetCurrentLanguage(kGerman);
    std::ifstream table(kSourceDir + "/resources/strings/de.txt");
    for (std::string line; std::getline(table, line);)
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
            const int number = std::atoi(line.c_str());
            shown.push_back({"text " + std::to_string(number), LoadText(number)});
        }
    SetCurrentLanguage(language);

    for (const char* folder : {"menus", "dialogs"}) {
        for (const auto& entry : std::filesystem::directory_iterator(kSourceDir + "/resources/" + folder)) {
            const std::filesystem::path& path = entry.path();
            if (path.extension() == ".dlg" && std::stoi(path.stem().string()) >= 39990)
                continue;
            for (const std::string& text : QuotedTexts(path))
                if (HasWords(text) && !text.starts_with("<help>"))
                    shown.push_back({path.filename().string(), text});
        }
    }
    return shown;
}

class ShippedTranslations : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(table.LoadFile(kSourceDir + "/resources/lang_flm3.ini", "")); }
    LanguageTable table;
};

TEST_F(ShippedTranslations, EveryShownTextHasDutchEnglishAndFrench)
{
    const std::vector<ShownText> shown = ShownTexts();
    ASSERT_GT(shown.size(), 400u);
    for (const ShownText& text : shown) {
        SCOPED_TRACE(text.where + ": " + text.german);
        const int k = table.Find(text.german);
        if (k < 0) {
            ADD_FAILURE() << "no item";
            continue;
        }
        for (const int language : {kDutch, kEnglish, kFrench})
            EXPECT_FALSE(table.Entry(language, k).empty()) << "language " << language;
    }
}

TEST_F(ShippedTranslations, TranslationsKeepSequencesAndMarkup)
{
    for (size_t k = 0; k < table.Size(); ++k) {
        const std::string& german = table.Entry(kGerman, static_cast<int>(k));
        for (int language = 1; language < kLanguageCount; ++language) {
            const std::string& translation = table.Entry(language, static_cast<int>(k));
            if (!translation.empty()) {
                EXPECT_EQ(Mismatch(german, translation), "") << german << " -> " << translation;
            }
        }
    }
}

} // namespace

namespace {

// Counts through the shipped translations: the singular form for one, the count put in
// otherwise, in every language.
TEST(ShippedCounts, CountsReadNaturally)
{
    ASSERT_TRUE(LoadLanguageFile(kSourceDir + "/resources/lang_flm3.ini", ""));
    const struct
    {
        int language;
        int number;
        long long count;
        const char* expected;
    } cases[] = {
        {kGerman, 227, 1, "1 Film"},       {kGerman, 227, 2, "2 Filme"},      {kGerman, 227, 0, "0 Filme"},
        {kDutch, 227, 1, "1 film"},        {kDutch, 227, 2, "2 films"},       {kEnglish, 227, 1, "1 film"},
        {kEnglish, 227, 2, "2 films"},     {kEnglish, 227, 11, "11 films"},   {kFrench, 227, 1, "1 film"},
        {kFrench, 227, 3, "3 films"},      {kEnglish, 231, 1, "1 director"},  {kEnglish, 232, 1, "1 actor"},
        {kDutch, 232, 1, "1 acteur"},      {kGerman, 232, 1, "1 Darsteller"}, {kFrench, 136, 1, "1 étoile"},
        {kEnglish, 136, 4, "4 stars"},     {kEnglish, 250, 1, "1 film selected."},
        {kDutch, 61131, 1, "<red>Te laat: al 1 dag uitgeleend"},
        {kGerman, 61132, 1, "<link>1 Film überfällig</link>"},
        {kEnglish, 61132, 1, "<link>1 film overdue</link>"},
        // A text without a singular form takes the count as it is.
        {kEnglish, 237, 1, "1 columns"},
    };
    for (const auto& c : cases) {
        SetCurrentLanguage(c.language);
        EXPECT_EQ(FormatCount(c.number, c.count), c.expected) << "language " << c.language << ", text " << c.number;
    }
    // A part of a count: the noun follows the count.
    const struct
    {
        int language;
        long long part, count;
        const char* expected;
    } partCases[] = {
        {kGerman, 0, 1, "0 von 1 Film"},   {kGerman, 1, 2, "1 von 2 Filmen"}, {kEnglish, 1, 1, "1 of 1 film"},
        {kEnglish, 1, 3, "1 of 3 films"}, {kFrench, 1, 1, "1 sur 1 film"},   {kDutch, 2, 5, "2 van 5 films"},
    };
    for (const auto& c : partCases) {
        SetCurrentLanguage(c.language);
        EXPECT_EQ(FormatCountOf(242, c.part, c.count), c.expected) << "language " << c.language;
    }
    SetCurrentLanguage(kGerman);
    TheLanguageTable().Clear();
}

} // namespace
