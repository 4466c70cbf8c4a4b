#pragma once

#include "platform/Messages.h"

#include <cstdint>
#include <string>
#include <vector>

// The backup archive (".bk3"): one entry per file, each a 96-byte header (format number,
// file name, data length, number of entries, target folder; 32-bit little-endian) followed
// by the file's bytes. It holds the block store, "data.ini" and every cover picture.

constexpr int kArchiveHeaderSize = 96;
constexpr int kArchiveNameSize = 80;
constexpr size_t kArchiveMaxName = 79;
constexpr uint32_t kFolderData = 0;
constexpr uint32_t kFolderCovers = 1;

// Interface texts of the backup.
constexpr int kTextArchiveFormat = 101;
constexpr int kTextNotAnArchive = 145;

// One entry as read from an archive's header.
struct ArchiveEntry
{
    std::string name;
    uint32_t length = 0;
    uint32_t count = 0;
    uint32_t folder = kFolderData;
    int64_t offset = 0; // of the data bytes in the archive
};

// The format number of archives of this version: the number of text 101.
uint32_t ArchiveFormat();

// "daten/flimo3.vdt", "daten/data.ini", then "bilder/<name>" for every file of the covers
// folder in the order the file system lists them (no folders, no "thumbs.db", no temporary
// files of restores, downloads and saves).
std::vector<std::string> BuildBackupList();

// Folder and stored name of a list entry: a path with "bilder/" and without "daten/" is a
// picture; the name is the path with "daten/" and "bilder/" removed.
void SplitBackupEntry(const std::string& entry, uint32_t& folder, std::string& name);

// The 96 header bytes of an entry.
std::string ArchiveHeader(const std::string& name, uint32_t length, uint32_t count, uint32_t folder);

// True for a symbolic link whose target lies outside the program folder.
bool IsLinkOutsideProgramFolder(const std::string& path);

// True for an entry of a backup list that is a symbolic link to a file outside the program
// folder (and so was skipped for that reason, not for its name).
bool SkippedAsLink(const std::string& entry);

// Writes the archive; a file that cannot be read is archived with length 0. The archive is
// written under a temporary name beside path and takes that name only when complete, so a
// failure leaves an older file of that name as it was; a path that is one of the archived
// files is refused. A failure returns false and says why in error. Entries whose names an archive cannot hold (more than 79 bytes) and symbolic links to
// files outside the program folder are left out and listed in skipped.
bool WriteArchive(const std::vector<std::string>& list, const std::string& path,
                  std::vector<std::string>* skipped = nullptr, Failure* error = nullptr);

// Why an archive was refused.
enum class ArchiveProblem
{
    None,
    CannotOpen,  // the file cannot be opened or read
    WrongFormat, // a header with another format number (text 145)
    Damaged,     // cut short, lengths or counts that do not add up
    UnsafeName,  // a name that is not a plain file name
};

// Reads every header and checks the whole archive before anything is written: each header
// complete, the format number, the announced entry count reached and the same in every
// header, each length inside the file, each name a plain file name and each folder 0 or 1.
// Bytes after the last announced entry are ignored.
ArchiveProblem CheckArchive(const std::string& path, std::vector<ArchiveEntry>& entries, std::string& detail);

// True for a name an archive may restore: not empty, at most 79 bytes, no "/", "\", ":",
// no control character, not "." or "..".
bool IsPlainFileName(const std::string& name);

// Restores an archive into the data and covers folders of the program folder. The archive
// is checked whole first; then each file goes to a temporary name in its target folder,
// and only when all are written are they renamed over the old files. A refused archive or
// a failure leaves every file as it was; error then gets text 145, the file error, text 61502
// (damaged) or the restore failure. Entries
// of length 0 restore nothing (the existing file stays).
bool RestoreArchive(const std::string& path, Failure* error = nullptr);

// Test switch: from now on a restore stops after its step-th step (counted from 1: each new
// file written, the journal written, each old file given its aside name, each new file put
// in place, each aside name removed) and leaves everything as a kill at that moment would;
// 0 turns the switch off. RestoreStepsTaken gives the steps the last restore took.
void StopRestoreAfterStep(int step);
int RestoreStepsTaken();

// The automatic backup: BuildBackupList and WriteArchive to a new name beside
// "backup/AutoBackup.bk3" (the second is "AutoBackup2.bk3"). The path written, or empty
// after a failure, described in error.
std::string MakeAutoBackup(Failure* error = nullptr);

// A restore as the user asks for it: the current data are first saved as an automatic
// backup (a failure of that refuses the restore), then RestoreArchive; afterwards the store
// is read afresh. autoBackup receives the path of the automatic backup.
bool RestoreWithAutoBackup(const std::string& path, std::string& autoBackup, Failure* error = nullptr);

// Reads the catalogue afresh after its files were replaced: the store's handle and block
// map, the master-data list and the person list. False when the store could not be read
// to its end (another workstation holds it): the lists are then incomplete.
bool ReloadCatalogue();
