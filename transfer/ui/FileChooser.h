#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

// The file dialogs of backups and the import. The program's working directory is the
// same after the dialog as before it, whether the user confirmed or not.

// A file to write; empty when the user cancelled. filter is a Qt name filter
// ("Sicherungen (*.bk3)"), proposed the file name offered.
std::string AskSaveFileName(QWidget* parent, const std::string& filter, const std::string& proposed);
// A file to read; empty when the user cancelled.
std::string AskOpenFileName(QWidget* parent, const std::string& filter);
// A folder to write into (the dialog can make a new one); empty when the user cancelled.
std::string AskFolderName(QWidget* parent, const std::string& caption);

// Tests answer the file dialogs through this hook: it receives whether a file is saved,
// the filter and the proposed name and returns the chosen path ("" for cancel), or nothing
// to show the dialog after all. A folder is asked for with save true, an empty filter and
// the caption as the proposed name.
using FileDialogHook = std::function<std::optional<std::string>(bool save, const std::string& filter,
                                                                const std::string& proposed)>;
void SetFileDialogHook(FileDialogHook hook);
