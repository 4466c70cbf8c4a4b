#pragma once

#include "platform/Messages.h"

#include <cstdint>
#include <string>
#include <vector>

// The journal of a restore ("daten/restore.journal") and what a start does with one left by
// a restore that was cut off. A restore notes and writes every new file under a temporary
// name, then completes the journal with each file to be replaced, its temporary (new) and
// its aside (old) name and an end mark, and only then replaces the files; it removes the journal when done. While a restore
// runs, it holds a lock on the journal.

struct RestoreJournalEntry
{
    uint32_t folder = 0; // kFolderData or kFolderCovers
    std::string name;      // the file to be replaced
    std::string temporary; // its new content, in the same folder
    std::string aside;     // the old file's name while it is replaced, in the same folder
};

// The journal of the running restore: claimed (created and locked) before the first
// temporary file is written.
class RestoreJournal
{
public:
    RestoreJournal() = default;
    ~RestoreJournal();
    RestoreJournal(const RestoreJournal&) = delete;
    RestoreJournal& operator=(const RestoreJournal&) = delete;

    // Creates the empty journal and locks it; false when another restore runs or one was
    // left unfinished.
    bool Claim(std::string& reason);
    // Notes a temporary file before it is written, so that a start after a kill removes it.
    bool Note(uint32_t folder, const std::string& temporary, std::string& reason);
    // Writes the entries and an end mark and flushes journal and folder: from now on a
    // start completes the restore.
    bool Write(const std::vector<RestoreJournalEntry>& entries, std::string& reason);
    // Removes the journal (the restore is done or undone) and flushes the folder.
    bool Remove(std::string& reason);
    // Lets go of the lock and leaves the journal as it is, as a process that is killed does.
    void Leave();

private:
    int m_fd = -1;
};

// What a start found and did.
struct RestoreRecovery
{
    enum class Outcome
    {
        None,       // no unfinished restore
        Completed,  // the files were all written: the restore was finished
        RolledBack, // the old files were put back
        Busy,       // a restore is running right now (another process holds the journal)
        Failed,     // neither was possible; the journal stays
    };
    Outcome outcome = Outcome::None;
    int leftoversRemoved = 0;
    // For the user, empty when there is nothing to tell: the tool's line and the window's message.
    Failure report;
};

// Finishes or undoes an unfinished restore of the program folder, then removes the temporary
// files of restores, downloads and saves that no running process owns. Called at every start
// of the program and of the tool, before the store is opened.
RestoreRecovery RecoverProgramFolder();

// True for a name of a temporary file this program writes in the data, covers or backup
// folder (never archived, removed at start when its owner is gone).
bool IsTemporaryFileName(const std::string& name);

// Removes the temporary files of the program folder whose process is gone (this computer)
// or that were not changed for a day (another computer, or no owner in the name). The
// number removed.
int RemoveLeftovers();
