/*
 * Switches the interface language through a table of cases and checks a standard Cancel button's
 * text and the default locale's decimal point after each switch; the locale found at the start is
 * put back at the end.
 */
#include "platform/gui/QtTranslations.h"
#include "texts/Language.h"

#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The text Qt gives a standard Cancel button.
QString CancelText()
{
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

TEST(QtTranslations, StandardButtonsSpeakTheInterfaceLanguage)
{
    const QLocale before;
    const struct
    {
        int language;
        bool installed;
        const char* cancel;
        QChar decimalPoint;
    } cases[] = {
        {kFrench, true, "&Annuler", ','},
        {kGerman, true, "&Abbrechen", ','},
        {kDutch, true, "&Annuleren", ','},
        // English is Qt's own; the translations of the language before are gone.
        {kEnglish, false, "&Cancel", '.'},
        {kFrench, true, "&Annuler", ','},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(InstallQtTranslations(c.language), c.installed);
        // The ampersand marks the keyboard shortcut and is removed from both texts, so its place
        // in the word does not matter.
        EXPECT_EQ(CancelText().remove(QLatin1Char('&')), QString::fromUtf8(c.cancel).remove(QLatin1Char('&')));
        EXPECT_EQ(QLocale().decimalPoint(), QString(c.decimalPoint));
    }
    InstallQtTranslations(kEnglish);
    QLocale::setDefault(before);
}

} // namespace
