/*
 * Puts Qt's file and folder dialogs behind plain functions that return UTF-8 paths. Every request
 * first goes to the hook, if one is set, and reaches a real dialog only when the hook gives no
 * answer. Qt returns a null string for a cancelled dialog, which arrives at the caller as an empty
 * path.
 */
#include "transfer/ui/FileChooser.h"

#include <QDir>
#include <QFileDialog>

namespace {

// A function-local static is built on first use, so the hook can be set or read at any time, even
// during static initialisation.
FileDialogHook& Hook()
{
    static FileDialogHook hook;
    return hook;
}

// Keeps the working directory across a file dialog.
class KeepWorkingDirectory
{
public:
    KeepWorkingDirectory() : m_folder(QDir::currentPath()) {}
    ~KeepWorkingDirectory() { QDir::setCurrent(m_folder); }

private:
    QString m_folder;
};

std::string Ask(QWidget* parent, bool save, const std::string& filter, const std::string& proposed)
{
    // Calling an empty std::function would throw, hence the test. An answer of "" counts as a
    // cancel and is returned; only nullopt goes on to the dialog.
    if (Hook()) {
        if (const std::optional<std::string> answer = Hook()(save, filter, proposed))
            return *answer;
    }
    KeepWorkingDirectory keep;
    const QString qfilter = QString::fromStdString(filter);
    const QString path =
        save ? QFileDialog::getSaveFileName(parent, QString(), QString::fromStdString(proposed), qfilter)
             : QFileDialog::getOpenFileName(parent, QString(), QString(), qfilter);
    return path.toStdString();
}

} // namespace

std::string AskSaveFileName(QWidget* parent, const std::string& filter, const std::string& proposed)
{
    return Ask(parent, true, filter, proposed);
}

std::string AskOpenFileName(QWidget* parent, const std::string& filter)
{
    return Ask(parent, false, filter, {});
}

std::string AskFolderName(QWidget* parent, const std::string& caption)
{
    if (Hook()) {
        if (const std::optional<std::string> answer = Hook()(true, std::string(), caption))
            return *answer;
    }
    KeepWorkingDirectory keep;
    return QFileDialog::getExistingDirectory(parent, QString::fromStdString(caption)).toStdString();
}

void SetFileDialogHook(FileDialogHook hook)
{
    Hook() = std::move(hook);
}
