#pragma once

#include <QString>

// Qt's own texts (file and print dialogs, standard buttons, page setup) in an interface
// language: the translations "qtbase_<code>.qm" from Qt's translations folder, installed
// into the application. Installing again replaces the translations installed before;
// German ... French by language index (0..6). Needs an application object.
//
// Returns false when Qt has no translations for the language (English, or the package
// with Qt's translations is missing); Qt then speaks English.
bool InstallQtTranslations(int language);

// The Qt locale name of an interface language: "de", "nl", "en", "fr", "es", "it", "pl";
// "de" outside 0..6.
QString QtLanguageName(int language);
