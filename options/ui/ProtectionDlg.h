#pragma once

// The youth-protection release dialog and the password dialog, for code that still includes
// them together.
#include "options/ui/PasswordDialog.h"
#include "options/ui/YouthProtectionDialog.h"
