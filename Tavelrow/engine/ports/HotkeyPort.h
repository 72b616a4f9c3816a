#pragma once

#include <QtGlobal>
#include <functional>

namespace tavelrow {

// The one global shortcut that toggles recording.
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
