/*
 * Runs a single-line search field that reports text changes and the Enter key to its parent.
 * TakeOver swaps it in for an existing entry field: it copies the settings first, then takes over
 * the stacking and tab position, and deletes the old field last. Callers must go on with the
 * returned pointer.
 */
#include "toolkit/SearchEdit.h"

#include "platform/gui/StandardControls.h"
#include "toolkit/TemplateDialog.h"

#include <QKeyEvent>
#include <QWidget>

SearchEdit::SearchEdit(QWidget* parent) : MessageWindow<QLineEdit>(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (parentWidget())
            NotifyParent(this, kEditChanged);
    });
}

SearchEdit* SearchEdit::TakeOver(QWidget* edit, int command)
{
    if (!edit)
        return nullptr;
    if (auto* search = dynamic_cast<SearchEdit*>(edit)) {
        search->command = command;
        return search;
    }
    QWidget* parent = edit->parentWidget();
    auto* search = new SearchEdit(parent);
    search->command = command;
    SetControlId(search, ControlId(edit));
    SetControlStyle(search, ControlStyle(edit));
    search->setGeometry(edit->geometry());
    search->setFont(edit->font());
    search->setFocusPolicy(edit->focusPolicy());
    search->setEnabled(edit->isEnabled());
    {
        // Copying the text is no user change, so the parent gets no kEditChanged for it.
        const QSignalBlocker block(search);
        search->setText(QString::fromStdString(WindowText(edit)));
    }
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        search->setReadOnly(line->isReadOnly());
        search->setMaxLength(line->maxLength());
    }
    // A dialog colours its focused entry fields through its event filter.
    if (dynamic_cast<TemplateDialog*>(parent))
        search->installEventFilter(parent);
    search->stackUnder(edit);
    QWidget::setTabOrder(edit, search);
    // isHidden() is also false for a field whose dialog is not shown yet, so such a field appears
    // with its dialog.
    search->setVisible(!edit->isHidden());
    delete edit;
    return search;
}

void SearchEdit::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && command != 0)
        PostMessage(parentWidget(), WM_COMMAND, MakeWParam(static_cast<unsigned>(command), 0));
    MessageWindow<QLineEdit>::keyPressEvent(e);
}
