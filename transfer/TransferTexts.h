#pragma once

// Interface texts of backups, the title import and the takeover of the previous version.
constexpr int kTextBackupDone = 174;
constexpr int kTextRestoreQuestion = 175;
constexpr int kTextRestoreDone = 176;
constexpr int kTextBackupFileName = 173;
constexpr int kTextBackupFilter = 144;
constexpr int kTextTakeoverDone = 142;
constexpr int kTextTakeoverRestored = 143;
constexpr int kTextNoOldVersion = 137;
constexpr int kTextAllDisks = 138;
constexpr int kTextSearchDone = 139;
constexpr int kTextTakeoverQuestion = 141;
constexpr int kTextImportOpenError = 239;
constexpr int kTextImportEmpty = 240;
constexpr int kTextImportFilter = 241;
constexpr int kTextImportProgress = 242;
constexpr int kTextImportNotFound = 243;
constexpr int kTextImportPrintNotFound = 244;
constexpr int kTextAllFiles = 29081;

// Texts of this program.
constexpr int kTextBackupFailed = 61501;
constexpr int kTextArchiveDamaged = 61502;
constexpr int kTextRestoreFailed = 61503;
constexpr int kTextAutoBackupBeforeRestoreFailed = 61504;
constexpr int kTextAutoBackupBeforeTakeoverFailed = 61505;
constexpr int kTextBackupSkipped = 61506;
constexpr int kTextSaveNotFound = 61507;
constexpr int kTextUncertain = 61508;
constexpr int kTextTakeoverReport = 61509;
// The title import: the year column's "none", the summary at its end and the headings of
// the list of titles not entered (one per outcome).
constexpr int kTextNoYearColumn = 61510;
constexpr int kTextImportSummary = 61511;
constexpr int kTextListNotFound = 61512;
constexpr int kTextListUncertain = 61513;
constexpr int kTextListIndexed = 61514;
constexpr int kTextListNotStored = 61515;
constexpr int kTextListConnectionFailed = 61516;
constexpr int kTextListCancelled = 61517;
constexpr int kTextRestoreCompleted = 61520;
constexpr int kTextRestoreUndone = 61521;
constexpr int kTextRestoreUnfinished = 61522;
constexpr int kTextBackupLinksSkipped = 61523;
