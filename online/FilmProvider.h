#pragma once

#include "online/OnlineFilm.h"

#include <cstdint>
#include <string>

// One online film database as every caller sees it: search a text, fetch one film by its
// id, download its covers, name its cover files. Callers ask FilmProviderFor for the
// database of a source value and never choose between databases themselves.
class FilmProvider
{
public:
    virtual ~FilmProvider() = default;

    // The source value stored with the films taken over from this database.
    virtual int Source() const = 0;

    // Fills results (cleared first). False when the request failed, with a message for the
    // user in error (markup in the interface language; left empty when the database gave
    // no particular reason, and the caller says the request failed); true also with no
    // results.
    virtual bool Search(const std::string& query, OnlineResultList& results, std::string* error) = 0;

    // Reads one film (entry cleared first, id and source set). withCover also downloads its
    // cover (an emptied coverLink tells that the download failed). False when the film could
    // not be read, with a message in error as for Search.
    virtual bool Fetch(uint32_t id, OnlineFilm& entry, bool withCover, std::string* error) = 0;

    // Downloads the entry's cover into the pictures folder; on failure coverLink is emptied
    // (and coverRejected set when the answer was no picture: the earlier file stays).
    virtual void DownloadCover(OnlineFilm& entry) = 0;
    // Downloads the large cover; on failure bigCoverLink is emptied. False only when the
    // database should have delivered one and the download failed.
    virtual bool DownloadBigCover(OnlineFilm& entry) = 0;

    // The cover files of an online id in the pictures folder; names of different databases
    // never collide.
    virtual std::string CoverFileName(uint32_t id) const = 0;
    virtual std::string BigCoverFileName(uint32_t id) const = 0;
};

// The database of a source value; a negative value is the current setting "DvdArchiv".
// Unknown values give the German database.
FilmProvider& FilmProviderFor(int source);
