#pragma once

#include <string>

// What the start-up read and decided, for the steps after the main window exists.
struct StartupResult
{
    bool firstStart = false;
    int startPage = 2;
};

// The program's own command-line arguments; others (Qt's) are left to the application.
struct StartArguments
{
    bool version = false; // --version
    bool help = false;    // --help, -h
    std::string folder;   // --folder DIR
    std::string error;    // a plain English line when the arguments cannot be used
};
StartArguments ReadStartArguments(int argc, char** argv);

// The start of the program up to the message loop: interface texts and language,
// palette, store, settings, colour set, master data and persons, the main window on its
// start page, the password (the program ends when it is not given), the takeover question
// and the colour question. Returns the exit code;
// "/version" on the command line writes the version file and ends at once, "--version" and
// "--help" print and end; neither needs a display. Then the program folder is chosen and
// entered (catalogue/ProgramFolderChoice.h).
int RunFlimo3(int argc, char** argv);

// Shows or hides the dialogs' help panels as the setting "ShowHelp" says and keeps every
// change the user makes to them in that setting.
void ConnectHelpPanelSetting();

// Whether a command line asks for the version (case does not matter).
bool AsksForVersion(const std::string& commandLine);
