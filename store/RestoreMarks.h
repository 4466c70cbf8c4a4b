#pragma once

#include <string>

// Files a restore of a backup leaves in the data folder while it replaces the catalogue's
// files: its journal and its temporary (new) and aside (old) files. When the store file is
// missing and any of them is there, the store is only set aside by an unfinished restore
// and must not be created anew.

constexpr const char* kRestoreJournalName = "restore.journal";
constexpr const char* kRestoreTemporaryPrefix = ".restore-";

// True when the folder of storePath holds a restore journal or a restore's temporary file.
bool RestoreLeftBehind(const std::string& storePath);
