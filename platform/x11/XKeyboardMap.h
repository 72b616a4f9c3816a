#pragma once

#include <QByteArray>
#include <array>
#include <bitset>
#include <optional>

#include <xcb/xcb.h>

namespace tavelrow {

// What the X server's current keymap says about key positions and
// modifiers: which X keycode sits at a stored key position and back, which
// X modifier bits stand for Ctrl, Alt, Super and Num Lock, and which keys are
// modifier keys. Read again after every keyboard mapping change.
class XKeyboardMap {
public:
    // Reads the keymap of the server behind `connection`. Key names are read
    // through XKB when `xkbEnabled`; otherwise positions follow the evdev
    // numbering.
    void load(xcb_connection_t *connection, bool xkbEnabled);

    std::optional<xcb_keycode_t> keycodeFor(quint32 keyCode) const;
    std::optional<quint32> keyCodeFor(xcb_keycode_t keycode) const;

    // The X modifier mask for a set of InputModifier bits, and back.
    quint16 modifierMask(quint32 modifiers) const;
    quint32 modifiersFromMask(quint16 mask) const;

    quint16 numLockMask() const { return m_numLock; }
    bool isModifierKey(xcb_keycode_t keycode) const { return m_modifierKeys.test(keycode); }

private:
    std::array<QByteArray, 256> m_names;  // XKB key name by keycode, when known
    bool m_haveNames = false;
    quint16 m_alt = XCB_MOD_MASK_1;
    quint16 m_super = XCB_MOD_MASK_4;
    quint16 m_numLock = 0;
    std::bitset<256> m_modifierKeys;
};

} // namespace tavelrow
