#pragma once

#include "Tavelrow/engine/ports/HotkeyPort.h"

#include <functional>

namespace tavelrow {

class GlobalKeyGrab;

// The global shortcut that starts and stops recording. At most one
// combination is registered at a time; a press runs the stored handler on
// the GUI thread.
class Hotkeys final : public HotkeyPort {
public:
    explicit Hotkeys(GlobalKeyGrab &grab);
    ~Hotkeys() override;

    // The one instance of the process, grabbing on the X display. Created on
    // first use and never destroyed.
    static Hotkeys &shared();

    // Any earlier shortcut is taken away first, so a refused registration
    // leaves no shortcut at all and no handler.
    bool registerHotkey(quint32 keyCode, quint32 modifiers,
                        std::function<void()> handler) override;
    void unregisterHotkey() override;
    void setLostHandler(std::function<void()> handler) override;

    // Runs the handler for a press of the registered combination; a press
    // without a stored handler does nothing.
    void handlePress();

    // The grab was lost by itself: the shortcut counts as unregistered and
    // the lost handler hears of it.
    void handleLost();

    bool isRegistered() const { return m_registered; }

private:
    GlobalKeyGrab &m_grab;
    bool m_registered = false;
    std::function<void()> m_handler;
    std::function<void()> m_lostHandler;
    bool m_installed = false;
};

} // namespace tavelrow
