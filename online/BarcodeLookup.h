#pragma once

#include "online/OnlineFilm.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

// The product title of an EAN code from a barcode product database (the UPCitemdb lookup
// API), for the film databases that know no EAN codes: the title, cleaned of the words of
// the edition, is searched instead.

// Setting key of the lookup server in the GLOBAL section of "data.ini" and its default.
constexpr const char* kHostKeyEan = "ServerEan";
constexpr const char* kDefaultEanHost = "https://api.upcitemdb.com";

// The lookup server: an override set for this process, else the setting, else the default.
std::string EanHost();
// Overrides the lookup server for the rest of the run; empty returns to the setting.
void SetEanHostOverride(const std::string& host);

// True for a search text of exactly 13 digits (white space around it ignored).
bool IsEanQuery(const std::string& text);

// The request path of a lookup.
std::string EanLookupPath(const std::string& ean);

// The first item's "title" of a lookup answer; false when the answer is no JSON object or
// has no item with a title.
bool ReadProductTitle(const std::string& answer, std::string& title);

// The title without what names the edition or the medium: bracketed parts ("[…]", "(…)"),
// "DVD", "Blu-ray", "4K", "Special Edition", "Steelbook" and the like, and the separators
// left over at its ends.
std::string CleanProductTitle(std::string title);

// Looks the EAN code up and gives its cleaned product title. False with a message for the
// user when the lookup failed or found no product (or only a title that is all edition
// words).
bool ProductTitleOfEan(const std::string& ean, std::string& title, std::string* error);

// An EAN search of a database that knows no EAN codes: the code is looked up as a product
// title, that title is searched, and the film fetched from one of its hits keeps the code.
// One per database; any later search forgets the earlier hits.
class EanSearch
{
public:
    // The text to search for a query: a product title for an EAN code, else the query. False
    // with a message for the user when the code's lookup failed.
    bool SearchText(const std::string& query, std::string& text, std::string* error);
    // Marks the hits of the search with the code (none when the query was no code).
    void MarkHits(OnlineResultList& results);
    // Gives a fetched film the code of the hit it came from.
    void ApplyTo(uint32_t id, OnlineFilm& entry) const;

private:
    mutable std::mutex m_mutex;
    std::string m_ean;
    std::map<uint32_t, std::string> m_eanOfHits;
};
