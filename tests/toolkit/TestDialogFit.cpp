/*
 * Builds the dialogs from the resource folder, apart from the toolkit's own fixtures, in four
 * languages and measures the result. The template is loaded a second time beside each built
 * dialog, so that a control's widget can be compared with its designed rectangle; the control id
 * ties the two together. Program folder, language table and current language are shared by the
 * process, set before the dialogs are built and reset at the end.
 */
#include "catalogue/Folders.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/StandardControls.h"
#include "platform/gui/WindowMessage.h"
#include "texts/Language.h"
#include "toolkit/HelpBox.h"
#include "toolkit/TemplateDialog.h"

#include <QDir>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

// Both ends of the range belong to it; TestDialog.cpp builds its dialogs from ids within it.
bool IsToolkitFixture(int id)
{
    return id >= 39990 && id <= 39993;
}

// Every dialog built in every interface language: a one-line caption fits its control,
// and controls that stand apart in the template do not run into each other once their
// translated captions have widened them.
TEST(DialogFit, CaptionsFitAndWidenedControlsKeepApartInEveryLanguage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkpath("daten");
    SetProgramFolder(folder.path().toStdString());
    ASSERT_TRUE(LoadLanguageFile(std::string(FLIMO_SOURCE_DIR) + "/resources/lang_flm3.ini", ""));

    // Stops at the first closing bracket, so "<b>Neu</b>" leaves "Neu" and not an empty text.
    const QRegularExpression tags("<[^>]*>");
    std::vector<int> ids;
    // The extension is tested first, so other files never reach stoi, which throws on a name that
    // is not a number.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(FLIMO_SOURCE_DIR) + "/resources/dialogs"))
        if (entry.path().extension() == ".dlg" && !IsToolkitFixture(std::stoi(entry.path().stem().string())))
            ids.push_back(std::stoi(entry.path().stem().string()));
    // A directory is listed in no particular order; sorting keeps the order of runs and failures
    // the same everywhere.
    std::sort(ids.begin(), ids.end());

    for (int language : {kGerman, kDutch, kEnglish, kFrench}) {
        SetCurrentLanguage(language);
        for (int id : ids) {
            TemplateDialog dialog(id);
            ASSERT_TRUE(dialog.Create()) << id;
            const std::optional<DialogTemplate> loaded = DialogTemplate::Load(id, nullptr);
            ASSERT_TRUE(loaded) << id;
            const DialogTemplate& t = *loaded;
            // Controls whose id is unique in the template can be found again.
            std::map<int, int> count;
            for (const ControlTemplate& c : t.controls)
                ++count[c.id];
            struct Placed
            {
                const ControlTemplate* c;
                QRect designed;
                QWidget* w;
            };
            std::vector<Placed> placed;
            for (const ControlTemplate& c : t.controls) {
                QWidget* w = count[c.id] == 1 ? dialog.Item(c.id) : nullptr;
                // Asks isHidden and not isVisible: the dialog is never shown, so isVisible would
                // be false for every control.
                if (w && (c.style & Style::WS_VISIBLE) && !w->isHidden())
                    placed.push_back({&c, dialog.Units().Rect(c.rect), w});
            }
            // A fixed help text speaks the interface language too.
            for (const ControlTemplate& c : t.controls) {
                std::string german = c.caption;
                if (c.id != TemplateDialog::kHelpPanel || language == kGerman)
                    continue;
                // Cuts off the six characters of the marker, so "<help>Text" is compared as
                // "Text". The check only asks that the panel differs from the German text.
                if (german.rfind("<help>", 0) == 0)
                    german.erase(0, 6);
                if (!german.empty())
                    EXPECT_NE(WindowText(dialog.HelpPanel()), german) << "dialog " << id << " language " << language;
            }
            const QFontMetrics plain(dialog.DialogFont());
            QFont boldFont = dialog.DialogFont();
            boldFont.setBold(true);
            const QFontMetrics bold(boldFont);
            for (const Placed& p : placed) {
                const std::string text = WindowText(p.w);
                // Lower than two lines counts as one line: with a line height of 15 px, a control
                // of 29 px is measured and one of 30 px is left out, as its text may wrap.
                const bool oneLine = p.w->height() < 2 * plain.height();
                const bool textual = p.c->IsClass("Static") || p.c->IsClass("Button");
                if (!oneLine || !textual || text.find("<br>") != std::string::npos || text.find("<html>") == 0)
                    continue;
                QString shown = QString::fromStdString(text).remove(tags).trimmed();
                if (shown.isEmpty())
                    continue;
                // One bold tag is enough to measure the whole caption in bold, which usually errs
                // on the wide side.
                const int width = (text.find("<b>") != std::string::npos ? bold : plain).horizontalAdvance(shown);
                EXPECT_LE(width, p.w->width()) << "dialog " << id << " language " << language << ": \""
                                               << shown.toStdString() << "\" needs " << width << " px, has "
                                               << p.w->width();
            }
            for (size_t i = 0; i < placed.size(); ++i)
                for (size_t j = i + 1; j < placed.size(); ++j) {
                    const Placed& a = placed[i];
                    const Placed& b = placed[j];
                    // Controls that overlap by design, such as a frame around fields, are left
                    // out. So are controls with different parents, because geometry() is relative
                    // to the parent.
                    if (a.designed.intersects(b.designed) || a.w->parentWidget() != b.w->parentWidget())
                        continue;
                    EXPECT_FALSE(a.w->geometry().intersects(b.w->geometry()))
                        << "dialog " << id << " language " << language << ": \"" << WindowText(a.w)
                        << "\" runs into \"" << WindowText(b.w) << "\"";
                }
        }
    }
    SetCurrentLanguage(kGerman);
    TheLanguageTable().Clear();
    SetProgramFolder("");
}

} // namespace
