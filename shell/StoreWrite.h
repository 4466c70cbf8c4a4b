#pragma once

#include <functional>

// Changes of the catalogue made from the window. While the store waits for a lock that
// another workstation holds, the window shows a wait cursor and keeps painting; a change
// that fails is reported, so that it never looks like a success.

// Installs the wait display for lock waits on the interface thread (start-up does this).
void InstallLockWaitDisplay();

// Runs a change of the store and returns its result. When it fails and nothing was shown
// to the user meanwhile (a lock that did not come), shows the file error (text 29022) with
// the store file and text 290.
bool ChangeCatalogue(const std::function<bool()>& change);
