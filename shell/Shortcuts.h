#pragma once

#include <QKeySequence>
#include <QList>
#include <span>

// The keys of the commands, one table for the menus (which show the first key beside the
// item) and the pages. Return on a row of the film list or on a gallery card edits the film
// as F2 does; the list and the gallery handle it themselves, so that Return in a text
// field keeps its own meaning. Delete in a text field deletes text: a text field takes its
// editing keys before the menu's shortcut.
struct CommandShortcut
{
    int command;
    QKeyCombination key;
};

std::span<const CommandShortcut> CommandShortcuts();

// The keys of a command (empty for a command without one).
QList<QKeySequence> ShortcutsOf(int command);
