#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tavelrow {

// A set of modifier keys, one bit per key. Bits without a name (read from a
// hand-edited settings file) are kept: they have no text but make the value
// differ from one without them.
struct Modifiers {
    qint64 rawValue = 0;

    static const Modifiers shift;
    static const Modifiers control;
    static const Modifiers option;
    static const Modifiers command;

    constexpr bool contains(Modifiers other) const { return (rawValue & other.rawValue) == other.rawValue; }
    constexpr bool isEmpty() const { return rawValue == 0; }

    constexpr Modifiers operator|(Modifiers other) const { return Modifiers{rawValue | other.rawValue}; }
    constexpr Modifiers operator&(Modifiers other) const { return Modifiers{rawValue & other.rawValue}; }
    constexpr Modifiers &operator|=(Modifiers other)
    {
        rawValue |= other.rawValue;
        return *this;
    }

    // The glyph of each present key in the order ⌃ ⌥ ⇧ ⌘, nothing between.
    QString glyphs() const;
    // "Control", "Option", "Shift", "Command" for the present keys, in that order.
    QStringList names() const;
    // The keys as a Linux desktop names them, in the same order: "Ctrl",
    // "Alt", "Shift", "Super".
    QStringList linuxNames() const;

    friend constexpr bool operator==(Modifiers, Modifiers) = default;
};

inline constexpr Modifiers Modifiers::shift{1};
inline constexpr Modifiers Modifiers::control{2};
inline constexpr Modifiers Modifiers::option{4};
inline constexpr Modifiers Modifiers::command{8};

inline size_t qHash(Modifiers m, size_t seed = 0) noexcept
{
    return ::qHash(m.rawValue, seed);
}

} // namespace tavelrow
