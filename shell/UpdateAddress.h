#pragma once

#include <string>

// The web address of the program update: setting "UpdateAdresse" of section "GLOBAL" in
// "data.ini". Empty when it is not set or is no http or https address; an empty address
// hides the links that would open it (options page, manual page).
std::string UpdateAddress();
