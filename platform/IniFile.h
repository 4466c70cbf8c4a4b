#pragma once

#include <cstddef>
#include <string>

// Reader and writer of private-profile (INI) files: "[section]" lines followed by
// "key=value" lines, with ";" starting a comment line.
//
// - Section and key names are compared without regard to case; the first section of a
//   name and the first key of a name in it count, later duplicates are ignored.
// - The value is the text after the first "=", with white space around it removed and
//   one pair of enclosing quotes (" or ') dropped. A key line without "=" has no value.
// - A value that is not valid UTF-8 is read as Windows-1252, so files of the 8-bit
//   world read right; this program writes UTF-8.
// - Reads and writes report no errors: a file, section or key that cannot be read gives
//   the default, a failed write leaves the file as it was.

// The value of key in section, at most maxChars characters; def when the file, the
// section, the key or its value is missing.
std::string GetProfileString(const std::string& file, const std::string& section, const std::string& key,
                             const std::string& def, size_t maxChars = 8095);

// Sets key in section to value. An existing key line is replaced in place; a new key is
// added after the last key of its section, a new section at the end of the file. Every
// other line stays as it was. The file is created when missing (its folder is not).
// The new content goes to a temporary file in the same folder that then replaces the
// file, so readers and a crash see either the old or the new file, never a mixture.
// Writers on several processes or workstations take turns through a lock on the file.
// Returns false when the file could not be written.
bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value);

// Whether WriteProfileString could write the file: it can be opened for writing when it
// exists, and a file can be made in its folder (for the replacing file). A missing folder
// counts as writable (it is made when needed). On false, why receives the system's reason.
bool IniFileWritable(const std::string& file, std::string* why = nullptr);
