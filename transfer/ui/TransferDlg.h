#pragma once

// The takeover dialog and the search for the previous version's folders, for code that
// still includes them together.
#include "transfer/ui/FindFilesDialog.h"
#include "transfer/ui/TakeoverDialog.h"
