#pragma once

#include "platform/gui/WindowMessage.h"

#include <QLineEdit>

// The notification code of an entry field whose text changed.
constexpr unsigned kEditChanged = 0x0300;

// A single-line search field: Enter posts WM_COMMAND(command) to the parent and is then
// processed as usual; every change of the text notifies the parent with kEditChanged.
class SearchEdit : public MessageWindow<QLineEdit>
{
public:
    explicit SearchEdit(QWidget* parent = nullptr);

    // Puts a search field in the place of an entry field created from a template (same
    // identifier, style, geometry, text and stacking) and deletes that field. A field
    // that already is a search field only gets the command.
    static SearchEdit* TakeOver(QWidget* edit, int command);

    int command = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
