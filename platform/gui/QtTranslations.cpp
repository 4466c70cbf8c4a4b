/*
 * Switches Qt's own texts and the default locale to an interface language. One translator is held
 * for the whole program, and each install first takes out the one before it.
 */
#include "platform/gui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace {

std::unique_ptr<QTranslator>& Installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

QString QtLanguageName(int language)
{
    static const char* const names[] = {"de", "nl", "en", "fr", "es", "it", "pl"};
    return QString::fromLatin1(language >= 0 && language < 7 ? names[language] : names[0]);
}

bool InstallQtTranslations(int language)
{
    std::unique_ptr<QTranslator>& installed = Installed();
    // The translator is removed from the application before it is deleted. If the load below then
    // fails, none stays installed, but the new default locale remains.
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const QString name = QtLanguageName(language);
    // Dialogs that format numbers and dates themselves (print ranges, page sizes) follow too.
    QLocale::setDefault(QLocale(name));
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (!QCoreApplication::installTranslator(translator.get()))
        return false;
    // installTranslator does not take ownership, so the object is kept alive here.
    installed = std::move(translator);
    return true;
}
