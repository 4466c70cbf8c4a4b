#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Changes of the catalogue made from the window. While the store waits for a lock that
// another workstation holds, the window shows a wait cursor and keeps painting; a change
// that fails is reported, so that it never looks like a success.

// Installs the wait display for lock waits on the interface thread (start-up does this).
void InstallLockWaitDisplay();

// Runs a change of the store and returns its result. When it fails and nothing was shown
// to the user meanwhile (a lock that did not come), shows the file error (text 29022) with
// the store file and text 290.
bool ChangeCatalogue(const std::function<bool()>& change);

// Changes several films one after the other, each by change(i) (which stores film i and
// returns whether it could). A film that fails does not stop the others, which are kept;
// once all were tried the failed ones are reported in one message (text 61130) with
// their names (name(i), plain text). Returns for each film whether its change succeeded.
std::vector<bool> ChangeFilms(size_t count, const std::function<bool(size_t)>& change,
                              const std::function<std::string(size_t)>& name);

// Interface text: the films of a change of several films that could not be stored.
constexpr int kTextFilmsNotStored = 61130;
