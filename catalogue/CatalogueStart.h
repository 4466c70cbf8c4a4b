#pragma once

#include <cstddef>
#include <string>

// What the data steps of a program start found and did.
struct CatalogueStartResult
{
    bool firstStart = false;      // the store was empty and received the built-in entries
    bool defaultsCreated = false; // every built-in entry was stored (only on a first start)
    size_t groupCount = 0;
    size_t personCount = 0;
    // The store could not be read to its end (another workstation held it past the lock
    // wait, or a read error): the lists are incomplete and must not be worked with.
    bool readFailed = false;
};

// Prepares the catalogue data for a start, with the store path already set: an empty store
// receives the built-in master-data entries, then the group list and the person list are
// loaded from the store.
CatalogueStartResult PrepareCatalogue();

// One line for a tool when the store could not be read to its end.
std::string StoreUnreadMessage();
