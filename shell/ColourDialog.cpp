/*
 * Lets the user pick a colour set by clicking its preview or its link. OnInitDialog swaps the
 * template's picture controls for LabelledImage widgets that take over their place and id, so
 * OnCommand can treat picture and link alike. OnCommand stores the set and ends the dialog;
 * ChooseColourSet turns the outcome into one number and leaves applying it to the caller.
 */
#include "shell/ColourDialog.h"

#include "platform/gui/StandardControls.h"
#include "platform/Messages.h"
#include "shell/ColourSets.h"
#include "shell/MainWindow.h"
#include "texts/Texts.h"
#include "toolkit/LabelledImage.h"
#include "toolkit/Palette.h"

namespace {
constexpr int kTextCurrentSet = 61230; // "aktuell"
} // namespace

ColourDialog::ColourDialog(int current, QWidget* parent) : TemplateDialog(kTemplate, parent), m_current(current) {}

LabelledImage* ColourDialog::Picture(int set) const
{
    // Also null for a valid set whose control was not found in the template.
    return set >= 0 && set < kColourSetCount ? m_pictures[set] : nullptr;
}

void ColourDialog::OnInitDialog()
{
    for (int set = 0; set < kColourSetCount; ++set) {
        QWidget* old = Item(kPictures[set]);
        if (!old)
            continue;
        auto* picture = new LabelledImage(this);
        picture->setGeometry(old->geometry());
        // deleteLater leaves the old control a child until the event loop runs, and a search in
        // child order such as GetDlgItem's would find it before the new picture if it kept the id.
        SetControlId(old, 0);
        old->hide();
        old->deleteLater();
        SetControlId(picture, kPictures[set]);
        picture->background = panelBackground.isValid() ? panelBackground : QColor(255, 255, 255);
        picture->textColour = panelText.isValid() ? panelText : QColor(40, 40, 40);
        picture->hoverColour = Palette().linkColour;
        picture->setFont(DialogFont());
        // The set in use says so below its picture.
        const bool current = set == m_current;
        // Only the current set gives up height for a line of text: with a font height of 16, label
        // is 18 and a picture 120 pixels high gets a preview of 98.
        const int label = current ? QFontMetrics(DialogFont()).height() + 2 : 0;
        picture->SetPicture(
            ColourSetPreview(set, QSize(picture->width() - 4, picture->height() - 4 - label)));
        if (current)
            SetWindowText(picture, LoadText(kTextCurrentSet));
        picture->show();
        m_pictures[set] = picture;
    }
}

bool ColourDialog::OnCommand(int id, unsigned code, QWidget* control)
{
    if (code == BN_CLICKED) {
        for (int set = 0; set < kColourSetCount; ++set) {
            // The index is the same in both arrays, so 1104 and 1099 both choose set 2.
            if (id == kLinks[set] || id == kPictures[set]) {
                m_chosen = set;
                EndDialog(IDOK);
                return true;
            }
        }
    }
    return TemplateDialog::OnCommand(id, code, control);
}

int ChooseColourSet(QWidget* parent, int current)
{
    ColourDialog dialog(current, parent);
    const int result = dialog.DoModal();
    if (result < 0)
        return MainWindow::kColourDialogNotShown;
    return result == IDOK ? dialog.Chosen() : -1;
}
