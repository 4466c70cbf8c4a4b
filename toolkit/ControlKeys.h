#pragma once

#include <QKeyCombination>
#include <span>

class QKeyEvent;

// The keys of the owner-drawn controls, one table. The commands' own keys (menus, pages)
// are in the shell's shortcut table; no key there may be one of these.
enum class ControlKey
{
    None,
    Follow,       // a link, a button of a bar, a badge: as a click
    NextTab,      // the next tab of a page's tab bar
    PreviousTab,  // the previous tab
    Next,         // the next button, option or tab of a bar (arrows)
    Previous,     // the previous one
    PageDown,     // the gallery: a page of cards further
    PageUp,
};

struct ControlKeyBinding
{
    ControlKey action;
    QKeyCombination key;
};

std::span<const ControlKeyBinding> ControlKeyBindings();

// The action of a key press, None for a key of no control. Keypad keys count as the
// main keys.
ControlKey ControlKeyOf(const QKeyEvent* event);
