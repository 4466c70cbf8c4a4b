#pragma once

#include <functional>

class CMainFrame;

// The questions of the start that are asked once, kept until they were really answered.

// Whether the takeover of a previous version's data (command 32797 on the options page)
// can run; the module that brings the takeover sets it. Unset: not yet available.
std::function<bool()>& TakeoverAvailable();

// The takeover offer (text 251) when a previous version's "film.dat" exists and is not
// empty: on the first start, and at later starts while an offer that was accepted before
// the takeover was available is pending (setting "UebernahmeFragen"). On Yes with the
// takeover available: page 0 and command 32797; without it: text 291, asked again at the
// next start. No ends the offer.
void OfferTakeover(CMainFrame& frame, bool firstStart, int startPage);
