#pragma once

#include <string>
#include <vector>

// Every file of the program lies below one program folder: the data files in "daten/",
// the cover pictures in "bilder/", working files in "tmp", automatic backups in
// "backup/". The previous version's files lie below its own installation folder.

// The program folder with a trailing "/": the working directory at the first request,
// kept for the rest of the run.
std::string ProgramFolder();

// Sets the program folder (a trailing "/" is added when missing). An empty folder
// forgets the setting, so the next request takes the working directory again.
void SetProgramFolder(const std::string& folder);

// Program folder + "daten/" + name: the block store and "data.ini".
std::string DataPath(const std::string& name = "");

// Program folder + "bilder/" + name: the cover pictures.
std::string CoverPath(const std::string& name = "");

// Program folder + "tmp" for the folder itself, + "tmp/" + name for a file in it.
std::string TempPath(const std::string& name = "");

// The automatic backup: program folder + "backup/AutoBackup.bk3".
std::string BackupPath();

// Program folder + relative, for files next to the program such as the manual.
std::string ProgramPath(const std::string& relative);

// The previous version's installation folder, read once from its registry value "Path"
// and kept; "/" is added unless it ends in "\" or "/". Empty when the value is missing.
std::string OldVersionFolder();

// Replaces the previous version's folder for the rest of the run (the user picked
// another one); the same "/" rule applies.
void SetOldVersionFolder(const std::string& folder);

// Forgets the previous version's folder, so the next request reads the registry again.
void ResetOldVersionFolder();

// The previous version's file at relative ("daten\film.dat"). Its paths are Windows
// paths; all backslashes of the result become "/".
std::string OldVersionPath(const std::string& relative);

// A path in the folder of path whose file name does not exist there yet: the name
// itself, else the base name with a counter from 2 before the extension. A file name
// without extension (or with a dot only at its start or end) gets the extension "tmp".
// A path without a folder separator ("/", "\" or ":") is returned unchanged.
std::string UniqueFileName(const std::string& path);

// The text after the last "\" or "/", or after ":" when there is neither; the whole path
// when it has no separator; empty when the path ends in a separator.
std::string GetFileName(const std::string& path);

// Creates the missing folders "daten/", "bilder/", "tmp/" and "backup/" (and the program
// folder itself when missing). Returns the folders created, with a trailing "/".
std::vector<std::string> EnsureFolders();
