#pragma once

#include "platform/Messages.h"
#include "toolkit/TemplateDialog.h"

#include <functional>
#include <initializer_list>
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

class MarkupList;
class QWidget;

// Small pieces the editing dialogs share.

// Message box styles of the editing dialogs.
constexpr unsigned kInformation = MB_OK | MB_ICONINFORMATION;
constexpr unsigned kOkCancelQuestion = MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2;
constexpr unsigned kOkCancel = MB_OKCANCEL | MB_ICONQUESTION;
constexpr unsigned kYesNoCancelQuestion = MB_YESNOCANCEL | MB_ICONQUESTION;
constexpr unsigned kOkCancelWarning = MB_OKCANCEL | MB_ICONEXCLAMATION;

// Puts a control of type T in the place of the template's placeholder with that id.
template <class T> T* ReplacePlaceholder(TemplateDialog* dialog, int id);
QWidget* TakePlaceholder(TemplateDialog* dialog, int id, QWidget* replacement);

// The text of an entry field as it may be stored (zero characters dropped).
std::string TypedText(const TemplateDialog* dialog, int id);

// Gives a list its small and large picture strips, whichever list class the converter made.
void SetListStrips(MarkupList* list, const QImage& small16, const QImage& big32);

// The picture strips of the symbols of a master-data kind: 149/148, or 150/151 for languages.
QImage SmallSymbolStrip(int kind);
QImage BigSymbolStrip(int kind);

// Asks whether the master-data entries with those ids are to be deleted; when films other
// than exceptFilm use them, the question names how many. True on OK; false on Cancel or when
// the films could not be read (that error is shown).
bool AskDeleteGroupEntries(const std::vector<uint32_t>& ids, uint32_t exceptFilm);

// Asks about the master-data entries of the list's selected rows (AskDeleteGroupEntries),
// deletes them from the catalogue and every film, and removes the rows of those deleted.
// False when nothing was selected or the question was cancelled.
bool DeleteSelectedGroupEntries(MarkupList* list);

// Texts of that question: one entry or several, unused or used by films (%d of them).
constexpr int kTextDeleteOneEntry = 161;
constexpr int kTextDeleteSeveralEntries = 160;
constexpr int kTextDeleteOneUsedEntry = 61050;
constexpr int kTextDeleteSeveralUsedEntries = 61051;

// Shows or hides the controls with those ids.
void ShowControls(TemplateDialog* dialog, std::initializer_list<int> ids, bool show);

template <class T> T* ReplacePlaceholder(TemplateDialog* dialog, int id)
{
    auto* control = new T(static_cast<QWidget*>(dialog));
    TakePlaceholder(dialog, id, control);
    return control;
}
