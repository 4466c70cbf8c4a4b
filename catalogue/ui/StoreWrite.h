#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Changes of the catalogue made from the window, through the change functions of
// catalogue/CatalogueChanges.h. While the store waits for a lock that another workstation
// holds, the window shows a wait cursor and keeps painting; a change that fails is
// reported with the error text it returned, so that it never looks like a success.

// Installs the wait display for lock waits on the interface thread (start-up does this).
void InstallLockWaitDisplay();

// A change function of the catalogue: true on success, else the text for the user in
// *error (empty: nothing to tell).
using CatalogueChange = std::function<bool(std::string* error)>;

// Runs a change and returns its result. When it fails with an error text, shows it (with
// the exclamation icon).
bool ChangeCatalogue(const CatalogueChange& change);

// Changes several films one after the other, each by change(i, error) (which stores film
// i and returns whether it could). A film that fails does not stop the others, which are
// kept; each distinct error text is shown once (but the store held elsewhere, which the
// summary says), and once all were tried the failed ones are reported in one message
// (text 61130) with their names (name(i), plain text). Returns for each film whether its
// change succeeded.
std::vector<bool> ChangeFilms(size_t count, const std::function<bool(size_t, std::string* error)>& change,
                              const std::function<std::string(size_t)>& name);

// Interface text: the films of a change of several films that could not be stored.
constexpr int kTextFilmsNotStored = 61130;
