#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

namespace tavelrow {

// The stored key codes name key positions of a US keyboard (R = 15). X names
// the same positions with XKB key names ("AD04") and, on evdev keymaps, with
// the kernel's key numbers; these tables translate between them.
namespace KeyPositions {

struct Position {
    quint32 keyCode;      // stored key code
    const char *xkbName;  // XKB key name, at most four characters
    quint16 evdevCode;    // kernel key number; X keycode = evdevCode + 8

    friend bool operator==(const Position &a, const Position &b)
    {
        return a.keyCode == b.keyCode && QByteArray(a.xkbName) == QByteArray(b.xkbName)
            && a.evdevCode == b.evdevCode;
    }
};

// Offset between kernel key numbers and X keycodes on evdev keymaps.
inline constexpr quint16 evdevOffset = 8;

std::optional<Position> forKeyCode(quint32 keyCode);
std::optional<Position> forXkbName(const QByteArray &name);
std::optional<Position> forEvdevCode(quint16 evdevCode);

} // namespace KeyPositions
} // namespace tavelrow
