#include "Tavelrow/ui/pages/ShortcutKeys.h"

#include "platform/portable/KeyPositions.h"

namespace tavelrow::ShortcutKeys {

namespace {

constexpr quint32 escapeKeyCode = 53;

bool isModifierKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

// The stored key codes of the modifier keys' own positions (both Supers,
// Shifts, Alts, Ctrls and Caps Lock): a layout may give them other symbols.
bool isModifierPosition(quint32 keyCode)
{
    return keyCode >= 54 && keyCode <= 62;
}

} // namespace

Modifiers modifiersOf(Qt::KeyboardModifiers modifiers)
{
    Modifiers result;
    if (modifiers & Qt::ShiftModifier)
        result |= Modifiers::shift;
    if (modifiers & Qt::ControlModifier)
        result |= Modifiers::control;
    if (modifiers & Qt::AltModifier)
        result |= Modifiers::option;
    if (modifiers & Qt::MetaModifier)
        result |= Modifiers::command;
    return result;
}

Judgement judge(quint32 nativeScanCode, int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (isModifierKey(qtKey) || nativeScanCode < KeyPositions::evdevOffset
        || nativeScanCode > 0xffff)
        return {};
    const auto position =
        KeyPositions::forEvdevCode(quint16(nativeScanCode - KeyPositions::evdevOffset));
    if (!position || isModifierPosition(position->keyCode))
        return {};

    const Shortcut shortcut{position->keyCode, modifiersOf(modifiers)};
    if (shortcut.keyCode == escapeKeyCode && shortcut.modifiers.isEmpty())
        return {Verdict::cancel, shortcut};
    return {shortcut.isUsable() ? Verdict::take : Verdict::refuse, shortcut};
}

} // namespace tavelrow::ShortcutKeys
