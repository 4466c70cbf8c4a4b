#pragma once

#include "platform/Messages.h"

class QLineEdit;
class TemplateDialog;

// Small pieces the password and youth-protection dialogs share.

// Message box style of their notes.
constexpr unsigned kInformation = MB_OK | MB_ICONINFORMATION;

// Puts a picture (a resource name) in the place of the placeholder control with that id.
void ShowPicture(TemplateDialog* dialog, int id, const char* picture);

// The entry field with that id, or null.
QLineEdit* LineEdit(TemplateDialog* dialog, int id);
