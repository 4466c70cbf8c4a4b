/*
 * Exports the catalogue from two menu commands that differ only in what they ask for, a file or a
 * folder. Each hands its path and its export function to RunExport, which does the waiting and the
 * reporting. An empty path means the user cancelled, and nothing is exported or shown.
 */
#include "transfer/ui/ExportCommands.h"

#include "platform/MarkupText.h"
#include "platform/Messages.h"
#include "texts/Texts.h"
#include "toolkit/MessageBoxDialog.h"
#include "transfer/CatalogueExport.h"
#include "transfer/TransferTexts.h"
#include "transfer/ui/FileChooser.h"

#include <QApplication>
#include <QCursor>

namespace {

constexpr int kTextFilmCount = 227;

// Runs the export under the wait cursor and shows its result.
template <typename Export> void RunExport(const std::string& path, Export exportTo)
{
    int films = 0;
    Failure error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = exportTo(path, &films, &error);
    // The wait cursor goes before either message box opens; the override is application-wide and
    // would otherwise stay over the box.
    QApplication::restoreOverrideCursor();
    if (!done) {
        UniMessageBox(error.message, error.icon);
        return;
    }
    UniMessageBox(FormatText(kTextExportDone, EscapeMarkup(path), FormatCount(kTextFilmCount, films)),
                  MB_ICONINFORMATION);
}

} // namespace

void ExportCatalogueJson(QWidget* parent)
{
    std::string path = AskSaveFileName(parent, LoadText(kTextJsonFilter) + " (*.json)", "flimo3.json");
    if (path.empty())
        return;
    // The size test keeps size() - 5 from wrapping around for short names.
    if (path.size() < 5 || path.compare(path.size() - 5, 5, ".json") != 0)
        path += ".json";
    RunExport(path, ExportJson);
}

void ExportCatalogueHtml(QWidget* parent)
{
    const std::string folder = AskFolderName(parent, LoadText(kTextHtmlFolderCaption));
    if (folder.empty())
        return;
    RunExport(folder, ExportHtml);
}
