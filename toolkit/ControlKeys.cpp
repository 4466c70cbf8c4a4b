/*
 * Maps key presses to the actions of the owner-drawn controls by searching one table. Each press
 * is stripped of its keypad mark and compared with the bindings in order.
 */
#include "toolkit/ControlKeys.h"

#include <array>
#include <QKeyEvent>

std::span<const ControlKeyBinding> ControlKeyBindings()
{
    // Static, because the returned span only points at the table. Qt usually reports Shift+Tab as
    // Backtab, so going back a tab is listed in several forms.
    static constexpr std::array<ControlKeyBinding, 15> kTable = {{
        {ControlKey::Follow, QKeyCombination(Qt::Key_Return)},
        {ControlKey::Follow, QKeyCombination(Qt::Key_Enter)},
        {ControlKey::Follow, QKeyCombination(Qt::Key_Space)},
        {ControlKey::NextTab, Qt::CTRL | Qt::Key_Tab},
        {ControlKey::PreviousTab, Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab},
        {ControlKey::PreviousTab, Qt::CTRL | Qt::Key_Backtab},
        {ControlKey::PreviousTab, Qt::CTRL | Qt::SHIFT | Qt::Key_Tab},
        {ControlKey::Next, QKeyCombination(Qt::Key_Right)},
        {ControlKey::Next, QKeyCombination(Qt::Key_Down)},
        {ControlKey::Previous, QKeyCombination(Qt::Key_Left)},
        {ControlKey::Previous, QKeyCombination(Qt::Key_Up)},
        {ControlKey::PageDown, QKeyCombination(Qt::Key_PageDown)},
        {ControlKey::PageUp, QKeyCombination(Qt::Key_PageUp)},
        {ControlKey::NextTab, Qt::CTRL | Qt::Key_PageDown},
        {ControlKey::PreviousTab, Qt::CTRL | Qt::Key_PageUp},
    }};
    return kTable;
}

ControlKey ControlKeyOf(const QKeyEvent* event)
{
    // The comparison is exact, so the keypad mark would keep keypad arrows from matching. Other
    // modifiers stay: Ctrl+PageDown means NextTab, while Ctrl+Right matches nothing.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const QKeyCombination pressed(modifiers, static_cast<Qt::Key>(event->key()));
    for (const ControlKeyBinding& binding : ControlKeyBindings()) {
        if (binding.key == pressed)
            return binding.action;
    }
    return ControlKey::None;
}
