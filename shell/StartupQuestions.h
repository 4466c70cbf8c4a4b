#pragma once

#include <functional>
#include <string>

class MainWindow;
struct CatalogueStartResult;

// The questions of the start that are asked once, kept until they were really answered.

// Whether the takeover of a previous version's data (command 32797 on the options page)
// can run; the module that brings the takeover sets it. Unset: not yet available. A hook
// because the takeover is a command of the options page, which sits above the shell.
std::function<bool()>& TakeoverAvailable();

// Loads the master data and persons for the start (PrepareCatalogue). While the store
// cannot be read to its end (another workstation holds it past the lock wait), the lists
// would be incomplete, so text 61003 asks to try again; false when the user ends the start.
bool LoadCatalogueForStart(CatalogueStartResult& result);

// The takeover offer (text 251) when a previous version's "film.dat" exists and is not
// empty: on the first start, and at later starts while an offer that was accepted before
// the takeover was available is pending (setting "UebernahmeFragen"). On Yes with the
// takeover available: page 0 and command 32797; without it: text 291, asked again at the
// next start. No ends the offer.
void OfferTakeover(MainWindow& frame, bool firstStart, int startPage);

// The colour question of the first start: posts command 32892 to the main window while the
// setting "FarbeFragen" is on. The main window's handler clears it once the colour dialog
// was really shown, so a start that ends before (or runs without the dialog) asks again.
void AskColourSetWhenPending(MainWindow& frame);

// The page shown first: the start page, or the options page while a password is to be
// asked, so that no catalogue data shows behind the password dialog.
int FirstPage(int startPage, const std::string& storedPassword);

// The password step: with a password set, asks for it (AskPassword); false when it was not
// given (the program ends). Once it was given, shows the start page if it is not page 0.
bool AskStartupPassword(MainWindow& frame, int startPage, const std::string& storedPassword);

// Says once, at the start, which settings files (data.ini, the profile) cannot be written,
// so that changed settings are not lost unnoticed.
void ReportUnwritableSettings();
