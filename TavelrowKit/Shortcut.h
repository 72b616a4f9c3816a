#pragma once

#include "TavelrowKit/Modifiers.h"

#include <QString>
#include <optional>

namespace tavelrow {

// A key plus modifiers. The key code names a key position of the US layout
// (15 is R) whatever the user's keyboard layout; the platform layer maps it to
// and from the X server's key codes.
struct Shortcut {
    quint32 keyCode = 15;
    Modifiers modifiers = Modifiers::control | Modifiers::option | Modifiers::command;

    // R with control, option and command: ⌃⌥⌘R.
    static constexpr Shortcut standard() { return Shortcut{}; }

    // The modifier glyphs followed by the key's glyph, e.g. ⌃⌥⌘R or ⌘Space.
    QString displayText() const;
    // The glyph of a key, or "Key " + the code for keys without one.
    static QString keyGlyph(quint32 keyCode);
    // Words for reading aloud, e.g. "Control Option Command R".
    QString spokenText() const;
    // The text a Linux user reads: the modifier names and the key's Linux
    // name joined with "+", e.g. "Ctrl+Alt+Super+R" or "Ctrl+Page Up".
    QString linuxText() const;
    // A key as a Linux desktop names it: "Esc", "Backspace", "Page Up",
    // "Keypad 5"; other keys as keyGlyph gives them.
    static QString linuxKeyName(quint32 keyCode);
    // Shift alone (or nothing) would swallow ordinary typing.
    bool isUsable() const;
    // A warning for a few plain-command shortcuts other apps already use.
    std::optional<QString> conflictWarning() const;
    // The same for a Linux desktop: combinations the desktop or most of its
    // applications already use, e.g. "Ctrl+Q quits the app in front."
    std::optional<QString> linuxConflictWarning() const;

    friend constexpr bool operator==(const Shortcut &, const Shortcut &) = default;
};

inline size_t qHash(const Shortcut &s, size_t seed = 0) noexcept
{
    return ::qHashMulti(seed, s.keyCode, s.modifiers.rawValue);
}

} // namespace tavelrow
