/*
 * Loads a film list from a tab-separated file and answers searches and film requests as XML in the
 * formats of a German and a French database. Load prepares each film's EAN and folded title words
 * and sorts the films by id; Find and Search depend on that. The four answer methods look films up
 * through these two and write the XML by hand. Film data is UTF-8 inside, and only the German
 * answers are converted at the end.
 */
#include "filmdb/FilmCatalogue.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Base letters of U+00C0..U+017F; a space for the signs that separate words (× and ÷).
constexpr std::string_view kFolded =
    "aaaaaaaceeeeiiiidnooooo ouuuuytsaaaaaaaceeeeiiiidnooooo "
    "ouuuuytyaaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiii"
    "iiiiiiiijjkkkllllllllllnnnnnnnnnoooooooorrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";

// Empty fields are kept, so a line with n tabs gives n + 1 fields: "a", tab, tab, "b" becomes "a",
// "" and "b". Load relies on this to find columns by position.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// Text that is empty, not a number or out of range gives 0, which the answers treat as an unknown
// year or running time. Digits at the start are enough: "95 min" gives 95.
int ToInt(const std::string& text)
{
    try {
        return text.empty() ? 0 : std::stoi(text);
    } catch (...) {
        return 0;
    }
}

// Text for an XML element: the markup characters as entities.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        // Line breaks become spaces, so a break that is meant to reach the answer has to be
        // written outside this function.
        case '\r':
        case '\n':
            out += ' ';
            break;
        default:
            out += c;
        }
    }
    return out;
}

struct GenreNames
{
    // One entry can name several genres separated by ", "; FrenchFilm splits the text at exactly
    // this separator.
    const char* german;
    const char* french;
};

// The data set's genres as the German and French databases name them.
GenreNames GenresOf(const std::string& genre)
{
    static const std::map<std::string, GenreNames> names = {
        {"Drama", {"Drama", "Drame"}},
        {"Comedy", {"Komödie", "Comédie"}},
        {"Action", {"Action", "Action"}},
        {"Adventure", {"Abenteuer", "Aventure"}},
        {"Thriller/Suspense", {"Thriller", "Thriller"}},
        {"Horror", {"Horror", "Horreur"}},
        {"Romantic Comedy", {"Romanze, Komödie", "Romance, Comédie"}},
        {"Musical", {"Musik", "Musique"}},
        {"Documentary", {"Dokumentation", "Documentaire"}},
        {"Western", {"Western", "Western"}},
        {"Black Comedy", {"Satire, Komödie", "Satire, Comédie"}},
        {"Concert/Performance", {"Musik", "Musique"}},
    };
    // An unknown genre gives empty strings, not null pointers, so callers can build a std::string
    // from the result and test it for empty.
    const auto it = names.find(genre);
    return it == names.end() ? GenreNames{"", ""} : it->second;
}

// The German age rating of an MPAA rating; empty when there is none.
std::string FskOf(const std::string& mpaa)
{
    if (mpaa == "G")
        return "0";
    if (mpaa == "PG")
        return "6";
    if (mpaa == "PG-13")
        return "12";
    if (mpaa == "R")
        return "16";
    if (mpaa == "NC-17")
        return "18";
    return "";
}

// Blu-ray editions exist for every other film from 2006 on.
int MediaTypeOf(const CatalogueFilm& f)
{
    // The value 4 is the Blu-ray, which FrenchFilm sends as "BRD". A film of 2010 with id 10 gives
    // 4, with id 11 it gives 1.
    return f.year >= 2006 && f.id % 2 == 0 ? 4 : 1;
}

std::string Decimal(const std::string& rating, char separator)
{
    std::string out = rating;
    std::replace(out.begin(), out.end(), '.', separator);
    return out;
}

// Two lines about the film from the data set's facts.
std::pair<std::string, std::string> GermanDescription(const CatalogueFilm& f)
{
    // Each missing fact drops out together with its connecting words. The second text can be
    // empty, which GermanFilm checks before it writes a line break.
    std::string first = f.title;
    const std::string genre = GenresOf(f.genre).german;
    if (!genre.empty())
        first += " (" + genre + ")";
    if (!f.director.empty())
        first += " von " + f.director;
    if (f.year)
        first += " aus dem Jahr " + std::to_string(f.year);
    first += ".";
    std::string second;
    if (!f.distributor.empty())
        second += "Im Verleih von " + f.distributor + ". ";
    if (!f.imdbRating.empty())
        second += "IMDb-Wertung " + Decimal(f.imdbRating, ',') + " von 10 bei " +
                  std::to_string(f.imdbVotes) + " Stimmen.";
    return {first, second};
}

std::string FrenchDescription(const CatalogueFilm& f)
{
    std::string text = f.title;
    const std::string genre = GenresOf(f.genre).french;
    if (!genre.empty())
        text += " (" + genre + ")";
    if (!f.director.empty())
        text += " de " + f.director;
    if (f.year)
        text += ", sorti en " + std::to_string(f.year);
    text += ".";
    if (!f.distributor.empty())
        text += " Distribué par " + f.distributor + ".";
    if (!f.imdbRating.empty())
        text +=
            " Note IMDb : " + Decimal(f.imdbRating, ',') + "/10 (" + std::to_string(f.imdbVotes) + " votes).";
    return text;
}

bool AllDigits(const std::string& text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// Titles in Load and queries in Search both pass through here, and they match only because they
// are folded alike. "Spider-Man 2" becomes "spider", "man" and "2".
std::vector<std::string> FoldedWords(const std::string& utf8)
{
    std::vector<std::string> words;
    std::string word;
    const std::string lower = LowerUtf8(utf8);
    auto flush = [&] {
        if (!word.empty())
            words.push_back(word);
        word.clear();
    };
    for (size_t i = 0; i < lower.size();) {
        const auto c = static_cast<unsigned char>(lower[i]);
        if (c < 0x80) {
            if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
                word += static_cast<char>(c);
            else
                flush();
            ++i;
            continue;
        }
        // One multi-byte character: a known accented letter becomes its base letter, any
        // other character stays as it is.
        size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        // The clamp keeps a sequence that is cut off at the end inside the text, and afterwards a
        // length of 2 guarantees that the second byte exists. The length is at least 1, so the
        // loop moves on.
        len = std::min(len, lower.size() - i);
        if (len == 2) {
            // "é" is C3 A9: (3 << 6) | 0x29 = 0xE9, which is index 0x29 in the table.
            const unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(lower[i + 1]) & 0x3Fu);
            if (cp >= 0xC0 && cp < 0xC0 + kFolded.size()) {
                if (kFolded[cp - 0xC0] == ' ')
                    flush();
                else
                    word += kFolded[cp - 0xC0];
                i += len;
                continue;
            }
        }
        word += lower.substr(i, len);
        i += len;
    }
    flush();
    return words;
}

// Builds a 13-digit number from "200", the id in nine digits and a check digit. Id 42 gives
// 200000000042; the weighted sum is 2 + 4 + 2 * 3 = 12, so the check digit is 8.
std::string MakeEan(uint32_t id)
{
    char digits[13];
    // The modulo limits the id to nine digits, so twelve digits and the terminating null fill the
    // buffer exactly.
    snprintf(digits, sizeof digits, "200%09u", id % 1000000000u);
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits[i] - '0') * (i % 2 ? 3 : 1);
    // The outer modulo turns a 10 into 0 when the sum ends in 0.
    return std::string(digits, 12) + static_cast<char>('0' + (10 - sum % 10) % 10);
}

// A file that cannot be opened leaves the films loaded before in place. A bad line ends the load
// with only the films above it in the list, still unsorted, so a caller must not query the
// catalogue after false.
bool FilmCatalogue::Load(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    m_films.clear();
    std::string line;
    std::getline(in, line); // header
    int lineNumber = 1;
    while (std::getline(in, line)) {
        ++lineNumber;
        // The file is read in binary mode, so the CR of a CR LF ending is still there and would
        // stick to the last field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::vector<std::string> f = SplitTabs(line);
        // Only the number of fields and the id are checked. Further fields are ignored, and a bad
        // number elsewhere becomes 0.
        if (f.size() < 11 || ToInt(f[0]) <= 0) {
            error = path + ":" + std::to_string(lineNumber) + ": expected 11 fields and an id";
            return false;
        }
        CatalogueFilm film;
        film.id = static_cast<uint32_t>(ToInt(f[0]));
        film.title = DecodeText(f[1]);
        film.year = ToInt(f[2]);
        film.runningTime = ToInt(f[3]);
        film.mpaa = f[4];
        film.genre = f[5];
        film.director = DecodeText(f[6]);
        film.imdbRating = f[7];
        film.imdbVotes = ToInt(f[8]);
        film.distributor = DecodeText(f[9]);
        film.indexed = ToInt(f[10]) > 0;
        film.ean = MakeEan(film.id);
        film.titleWords = FoldedWords(film.title);
        m_films.push_back(std::move(film));
    }
    // Find's binary search needs this order, and Search falls back on it for films that are
    // otherwise equal.
    std::sort(m_films.begin(), m_films.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return true;
}

const CatalogueFilm* FilmCatalogue::Find(uint32_t id) const
{
    // lower_bound stops at the first id that is not smaller, which may belong to another film,
    // hence the comparison after it.
    const auto it = std::lower_bound(m_films.begin(), m_films.end(), id,
                                     [](const CatalogueFilm& f, uint32_t v) { return f.id < v; });
    return it != m_films.end() && it->id == id ? &*it : nullptr;
}

// The pointers lead into m_films and become invalid with the next Load. A query without a letter
// or digit to search for finds nothing.
std::vector<const CatalogueFilm*> FilmCatalogue::Search(const std::string& query, size_t limit) const
{
    std::vector<const CatalogueFilm*> found;
    const std::vector<std::string> words = FoldedWords(query);
    if (words.empty())
        return found;
    // A single word of 13 digits is taken as an EAN. It is compared with nothing else, so an
    // unknown number gives an empty result, and limit does not apply here.
    if (words.size() == 1 && words[0].size() == 13 && AllDigits(words[0])) {
        for (const CatalogueFilm& f : m_films)
            if (f.ean == words[0])
                found.push_back(&f);
        return found;
    }
    // Rank: 0 the title is the query, 1 the title begins with the query's words, 2 every
    // word matches a whole title word, 3 some only begin a title word.
    std::vector<std::pair<int, const CatalogueFilm*>> ranked;
    // For the title "Star Wars", the query "star wars" ranks 0, "star" 1, "wars" 2 and "star wa"
    // 3. The order of the query's words matters only for ranks 0 and 1.
    for (const CatalogueFilm& f : m_films) {
        bool all = true;
        bool whole = true;
        for (const std::string& w : words) {
            bool prefix = false;
            bool exact = false;
            for (const std::string& t : f.titleWords) {
                if (t == w)
                    exact = true;
                else if (t.compare(0, w.size(), w) == 0)
                    prefix = true;
            }
            // One query word without a match drops the film.
            if (!exact && !prefix) {
                all = false;
                break;
            }
            whole = whole && exact;
        }
        if (!all)
            continue;
        int rank = whole ? 2 : 3;
        // The size test comes first because std::equal reads as many title words as the query has.
        if (whole && f.titleWords.size() >= words.size() &&
            std::equal(words.begin(), words.end(), f.titleWords.begin()))
            rank = f.titleWords.size() == words.size() ? 0 : 1;
        ranked.emplace_back(rank, &f);
    }
    // Within a rank, films with more votes come first. The stable sort leaves equal ones in id
    // order, so the same query gives the same list each time.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second->imdbVotes > b.second->imdbVotes;
    });
    for (size_t i = 0; i < ranked.size() && i < limit; ++i)
        found.push_back(ranked[i].second);
    return found;
}

std::string FilmCatalogue::GermanSearch(const std::string& query) const
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<DVDDB>\r\n";
    for (const CatalogueFilm* f : Search(query)) {
        out << "<DVD>\r\n<UID>" << f->id << "</UID>\r\n<Filmtitel>" << Escape(f->title) << "</Filmtitel>\r\n";
        if (f->runningTime)
            out << "<Laufzeit>" << f->runningTime << "</Laufzeit>\r\n";
        if (f->year)
            out << "<Herstellungsjahr>" << f->year << "</Herstellungsjahr>\r\n";
        out << "<mediatype>" << MediaTypeOf(*f) << "</mediatype>\r\n</DVD>\r\n";
    }
    out << "</DVDDB>\r\n";
    // The XML header promises windows-1252, so the finished UTF-8 text is converted in one go.
    return Utf8ToCp1252(out.str());
}

std::string FilmCatalogue::GermanFilm(uint32_t id, const std::string& host) const
{
    const CatalogueFilm* f = Find(id);
    // An unknown id gives an empty string instead of a document, by which callers can tell the two
    // apart.
    if (!f)
        return {};
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<DVDDB>\r\n";
    out << "<UID>" << f->id << "</UID>\r\n";
    out << "<Filmtitel>" << Escape(f->title) << "</Filmtitel>\r\n";
    out << "<Originaltitel>" << Escape(f->title) << "</Originaltitel>\r\n";
    const std::string fsk = FskOf(f->mpaa);
    if (!fsk.empty())
        out << "<FSK>" << fsk << "</FSK>\r\n";
    if (f->runningTime)
        out << "<Laufzeit>" << f->runningTime << "</Laufzeit>\r\n";
    const std::string genre = GenresOf(f->genre).german;
    if (!genre.empty())
        out << "<Genre>" << Escape(genre) << "</Genre>\r\n";
    if (!f->director.empty())
        out << "<Regie>" << Escape(f->director) << "</Regie>\r\n";
    if (f->year)
        out << "<Herstellungsjahr>" << f->year << "</Herstellungsjahr>\r\n";
    out << "<Tonformate>Englisch: Dolby Digital 5.1, Deutsch: Dolby Digital 5.1</Tonformate>\r\n";
    // The description spans two lines, as the German database sends longer texts.
    const auto [first, second] = GermanDescription(*f);
    // The two lines are escaped separately, since Escape would turn the break between them into
    // spaces.
    out << "<Filminhalt>" << Escape(first);
    if (!second.empty())
        out << "\r\n" << Escape(second);
    out << "</Filminhalt>\r\n";
    out << "<Coverlink>http://" << host << "/covers/" << f->id << ".jpg</Coverlink>\r\n";
    out << "<Coverlinkbig>http://" << host << "/covers/" << f->id << "-big.jpg</Coverlinkbig>\r\n";
    out << "<EANCodeRetail>" << f->ean << "</EANCodeRetail>\r\n";
    out << "<mediatype>" << MediaTypeOf(*f) << "</mediatype>\r\n";
    out << "<Indiziert>" << (f->indexed ? 1 : 0) << "</Indiziert>\r\n";
    out << "</DVDDB>\r\n";
    return Utf8ToCp1252(out.str());
}

std::string FilmCatalogue::FrenchSearch(const std::string& query) const
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<search>";
    for (const CatalogueFilm* f : Search(query)) {
        out << "<item><id>" << f->id << "</id><titre>" << Escape(f->title) << "</titre>";
        if (f->year)
            out << "<annee>" << f->year << "</annee>";
        out << "</item>";
    }
    out << "</search>\n";
    // The header names UTF-8 here, so the text goes out without conversion.
    return out.str();
}

std::string FilmCatalogue::FrenchFilm(uint32_t id, const std::string& host) const
{
    const CatalogueFilm* f = Find(id);
    if (!f)
        return {};
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dvds>\n<dvd>\n";
    out << "<id>" << f->id << "</id>\n";
    out << "<media>" << (MediaTypeOf(*f) == 4 ? "BRD" : "DVD") << "</media>\n";
    out << "<cover>http://" << host << "/covers/" << f->id << ".jpg</cover>\n";
    out << "<titres>\n<fr>" << Escape(f->title) << "</fr>\n<vo>" << Escape(f->title) << "</vo>\n</titres>\n";
    if (f->year)
        out << "<annee>" << f->year << "</annee>\n";
    if (f->runningTime)
        out << "<duree>" << f->runningTime << "</duree>\n";
    out << "<synopsis>" << Escape(FrenchDescription(*f)) << "</synopsis>\n";
    out << "<categories>\n";
    const std::string genres = GenresOf(f->genre).french;
    size_t start = 0;
    // "Romance, Comédie" gives "Romance" up to the comma at 7, then the rest from position 9. The
    // last part has no comma and ends the loop; without genres the loop is skipped and the
    // categories element stays empty.
    while (!genres.empty() && start <= genres.size()) {
        size_t comma = genres.find(", ", start);
        out << "<categorie>"
            << Escape(genres.substr(start, comma == std::string::npos ? comma : comma - start))
            << "</categorie>\n";
        if (comma == std::string::npos)
            break;
        start = comma + 2;
    }
    out << "</categories>\n<listePays>\n<pays>américain</pays>\n</listePays>\n<stars>\n";
    if (!f->director.empty())
        out << "<star type=\"Réalisateur\">" << Escape(f->director) << "</star>\n";
    out << "</stars>\n</dvd>\n</dvds>\n";
    return out.str();
}
