/*
 * Holds the fixed table of command keys and looks up the keys of one command by a linear search.
 */
#include "shell/Shortcuts.h"

#include "shell/Commands.h"

#include <array>

std::span<const CommandShortcut> CommandShortcuts()
{
    // Static storage keeps the returned span valid for the whole run.
    static constexpr std::array<CommandShortcut, 8> kTable = {{
        {cmd::kNewFilm, Qt::CTRL | Qt::Key_N},
        {cmd::kEditFilm, QKeyCombination(Qt::Key_F2)},
        {cmd::kDeleteFilm, QKeyCombination(Qt::Key_Delete)},
        {cmd::kSearch, Qt::CTRL | Qt::Key_F},
        {cmd::kPrint, Qt::CTRL | Qt::Key_P},
        {cmd::kManual, QKeyCombination(Qt::Key_F1)},
        {cmd::kExit, Qt::CTRL | Qt::Key_Q},
        {cmd::kBack, Qt::ALT | Qt::Key_Left},
    }};
    return kTable;
}

QList<QKeySequence> ShortcutsOf(int command)
{
    // Keys come out in table order, so with several rows for a command the upper one is its first
    // key.
    QList<QKeySequence> keys;
    for (const CommandShortcut& entry : CommandShortcuts()) {
        if (entry.command == command)
            keys.append(QKeySequence(entry.key));
    }
    return keys;
}
