#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The films the stand-in film database server answers with, read from a tab-separated
// catalogue (see convert-movies), and the answers of both databases built from them.
struct CatalogueFilm
{
    uint32_t id = 0;
    std::string title;
    int year = 0;
    int runningTime = 0;
    std::string mpaa;
    std::string genre; // the data set's English genre
    std::string director;
    std::string imdbRating;
    long imdbVotes = 0;
    std::string distributor;
    bool indexed = false;

    std::string ean;                     // made up from the id, see MakeEan
    std::vector<std::string> titleWords; // folded words of the title for the search
};

class FilmCatalogue
{
public:
    // Reads the catalogue file; false with an error text when it cannot be read.
    bool Load(const std::string& path, std::string& error);

    const CatalogueFilm* Find(uint32_t id) const;
    // The films matching every word of the query (ignoring case and accents; a query word
    // matches a title word it begins), best first, at most limit. A query of 13 digits
    // finds the film with that EAN code.
    std::vector<const CatalogueFilm*> Search(const std::string& query, size_t limit = 100) const;

    size_t Size() const { return m_films.size(); }

    // Answers. host is the server's own address as the client named it ("127.0.0.1:8470");
    // German answers are Windows-1252 bytes, French ones UTF-8.
    std::string GermanSearch(const std::string& query) const;
    std::string GermanFilm(uint32_t id, const std::string& host) const;
    std::string FrenchSearch(const std::string& query) const;
    std::string FrenchFilm(uint32_t id, const std::string& host) const;

private:
    std::vector<CatalogueFilm> m_films; // ordered by id
};

// Lower case without accents, words split at everything that is not a letter or digit.
std::vector<std::string> FoldedWords(const std::string& utf8);

// An EAN-13 code in the range for in-store numbers ("200"), with its check digit.
std::string MakeEan(uint32_t id);
