#pragma once

#include <string>

// The per-user profile that stands in for the registry. A registry key path
// "ROOT/Software/A/B/.../Y/Z" is the INI file "A/B/.../Y.ini" below the profile folder
// with the section "Z"; the values of the key are the entries of that section. Key
// names are matched without regard to case, as registry keys are, also for the
// folders and the file. Keys outside "Software" and keys with fewer than two parts
// below it (the key of a company alone) do not exist here.
//
// Roots: "HKEY_CURRENT_USER" is the user's profile folder, $XDG_CONFIG_HOME or else
// ~/.config. Any other root is the machine-wide hive, read from the first folder of
// $XDG_CONFIG_DIRS or else /etc/xdg; it is only read, never written.

// The application's own profile: company key and application name, so its file is
// "lindenkontor/Flimo3.ini" in the user's profile folder.
inline constexpr const char* kProfileCompany = "lindenkontor";
inline constexpr const char* kProfileApplication = "Flimo3";

// The section of the application profile with the values of the shared interface
// library, and their names.
inline constexpr const char* kProfileSection = "Flimo3";
inline constexpr const char* kProfileLanguage = "Language";     // integer, -1 = not chosen yet
inline constexpr const char* kProfileDateFormat = "DateFormat"; // integer, -1 = not chosen yet
inline constexpr const char* kProfilePath = "Path";             // installation folder

// The user's profile folder, without a trailing "/".
std::string ProfileFolder();

// The text of valueName in the key at path ("HKEY_CURRENT_USER/Software/..."), at most
// 4095 characters. Empty when the path has fewer than two parts, when the key or the
// value does not exist, or when anything fails.
std::string ReadRegistryString(const std::string& path, const std::string& valueName);

// The file of the application profile (it need not exist yet).
std::string AppProfileFile();

// Values of the application profile in the given section. Integers are kept as decimal
// text; a missing or empty value gives the default. Writes create the file and its
// folder when needed and return false when the value could not be written.
int GetProfileInt(const std::string& section, const std::string& entry, int def);
bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
std::string GetAppProfileString(const std::string& section, const std::string& entry, const std::string& def);
bool WriteAppProfileString(const std::string& section, const std::string& entry, const std::string& value);
// Writes a secret (a personal access key): the profile file is made readable and writable
// by its owner only before the value goes in, and stays so.
bool WriteAppProfileSecret(const std::string& section, const std::string& entry, const std::string& value);
