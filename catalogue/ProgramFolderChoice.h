#pragma once

#include <string>

// Which folder a run of the program or the tool works in, and where the files shared by
// every program folder (the language file, the manuals) come from.

// Where the program folder of a run came from.
enum class FolderSource
{
    Given,    // --folder DIR
    Current,  // the working directory, which holds a catalogue
    Profile,  // the profile value "Path", which names a folder with a catalogue
    UserData, // $XDG_DATA_HOME/flimo3 or ~/.local/share/flimo3, made when missing
};

// What the choice looks at; filled from the process by CurrentFolderCandidates().
struct FolderCandidates
{
    std::string given;       // --folder, empty when not given
    std::string current;     // the working directory
    std::string profilePath; // the profile value "Path"
    std::string dataHome;    // $XDG_DATA_HOME
    std::string home;        // $HOME
};

struct FolderChoice
{
    std::string folder; // without a trailing "/"
    FolderSource source = FolderSource::Given;
};

// True when folder holds a catalogue ("daten/flimo3.vdt").
bool IsProgramFolder(const std::string& folder);

// The program folder: the given one; else the working directory when it holds a catalogue;
// else the profile's "Path" when it names one that does; else "flimo3" below the user's data
// folder ($XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share).
FolderChoice ChooseProgramFolder(const FolderCandidates& candidates);

// The candidates of this process: given, the working directory, the profile, the environment.
FolderCandidates CurrentFolderCandidates(const std::string& given);

// Chooses the program folder for this run, creates it when it is the user's data folder,
// makes it the working directory and the program folder. False with a plain English line
// when a given folder does not exist or a folder cannot be made or entered.
bool EnterProgramFolder(const std::string& given, std::string* error);

// The folder of the installed shared files, "share/flimo3/" next to the "bin/" folder of the
// running program, with a trailing "/".
std::string InstalledDataFolder();

// Replaces the installed folder for the rest of the run (tests); empty returns to the default.
void SetInstalledDataFolder(const std::string& folder);

// The folder (with a trailing "/") that holds the shared file at relative: the program folder
// when it has the file, else the installed folder when it has it, else the program folder.
std::string SharedFileFolder(const std::string& relative);

// SharedFileFolder(relative) + relative.
std::string SharedFilePath(const std::string& relative);
