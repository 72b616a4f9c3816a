#pragma once

#include <QtGlobal>
#include <functional>

namespace tavelrow {

// The one global shortcut that toggles recording, in the settings' terms.
// What it adds to the platform's key grab (GlobalKeyGrab): stored key codes
// and modifier bits instead of X key codes, one shortcut at a time, and a
// handler to run; Hotkeys is the real one.
class HotkeyPort {
public:
    virtual ~HotkeyPort() = default;

    // Replaces any registered shortcut with this one. `modifiers` holds the
    // bits of the settings' modifier set (shift 1, control 2, option 4,
    // command 8) and `keyCode` the stored key code. False when the shortcut
    // was refused; then no shortcut is registered at all.
    virtual bool registerHotkey(quint32 keyCode, quint32 modifiers,
                                std::function<void()> handler) = 0;
    // Takes the shortcut away and drops its handler.
    virtual void unregisterHotkey() = 0;
    // What runs when a registered shortcut stops working by itself (after a
    // keyboard change it could not be taken again); it is then unregistered.
    virtual void setLostHandler(std::function<void()> handler) = 0;
};

} // namespace tavelrow
