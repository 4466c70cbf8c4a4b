/*
 * Swaps placeholder controls for pictures and finds entry fields by id.
 */
#include "options/ui/OptionsDialogParts.h"

#include "platform/gui/StandardControls.h"
#include "toolkit/ImageView.h"
#include "toolkit/Palette.h"
#include "toolkit/TemplateDialog.h"

#include <QLineEdit>

void ShowPicture(TemplateDialog* dialog, int id, const char* picture)
{
    QWidget* old = dialog->Item(id);
    if (!old)
        return;
    auto* control = new ImageView(dialog);
    control->setGeometry(old->geometry());
    // deleteLater keeps the old control alive until the event loop runs, so its id is cleared
    // first and Item(id) finds the picture.
    SetControlId(old, 0);
    old->hide();
    old->deleteLater();
    SetControlId(control, id);
    control->SetPicture(LoadPicture(QString::fromLatin1(picture)));
    control->show();
}

QLineEdit* LineEdit(TemplateDialog* dialog, int id)
{
    return qobject_cast<QLineEdit*>(dialog->Item(id));
}
