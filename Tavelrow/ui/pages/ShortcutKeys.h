#pragma once

#include "TavelrowKit/Shortcut.h"

#include <Qt>
#include <QtGlobal>

namespace tavelrow::ShortcutKeys {

// What a key press means to the shortcut recorder while it waits.
enum class Verdict {
    ignore, // a modifier key on its own, or a key without a known position
    cancel, // Escape without modifiers: keep the shortcut
    refuse, // no Ctrl, Alt or Super: would swallow ordinary typing
    take, // a usable shortcut
};

struct Judgement {
    Verdict verdict = Verdict::ignore;
    // The pressed combination; meaningful for refuse and take.
    Shortcut shortcut;

    friend bool operator==(const Judgement &, const Judgement &) = default;
};

// Ctrl → control, Alt → option, Super (Qt's Meta) → command, Shift → shift;
// every other flag (keypad, group switch) is dropped.
Modifiers modifiersOf(Qt::KeyboardModifiers modifiers);

// Judges one key press from the X key code Qt reports as the native scan
// code (evdev number + 8) and Qt's key, which tells modifier keys apart.
// Positions, not symbols: Ctrl+Alt+Super+R is stored as the R position
// whatever letter the layout puts there.
Judgement judge(quint32 nativeScanCode, int qtKey, Qt::KeyboardModifiers modifiers);

} // namespace tavelrow::ShortcutKeys
