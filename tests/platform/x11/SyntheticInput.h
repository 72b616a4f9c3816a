#pragma once

#include "platform/x11/X11Connection.h"
#include "platform/x11/XKeyboardMap.h"

#include <QPoint>

namespace tavelrow::testing {

// Synthesised keyboard and mouse input for live tests, sent through XTest
// on a connection of its own: keys held and let go one by one and found by
// their position, buttons pressed and released apart. Every call is followed
// by a round trip, so the server has processed the input when it returns.
class SyntheticInput {
public:
    SyntheticInput();

    bool isValid() const;
    xcb_connection_t *connection() const { return m_connection.get(); }
    xcb_window_t root() const { return m_connection.root(); }
    const XKeyboardMap &keymap() const { return m_map; }

    // The X keycode at a stored key position (R = 15) or with an XKB name.
    xcb_keycode_t keycode(quint32 keyCode) const;
    xcb_keycode_t keycodeNamed(const char *xkbName) const;

    void keyDown(xcb_keycode_t keycode);
    void keyUp(xcb_keycode_t keycode);
    void tap(xcb_keycode_t keycode);
    // Left Ctrl, Alt and Super held, the key tapped, all let go: a global
    // shortcut as a person types it.
    void tapWithCtrlAltSuper(xcb_keycode_t keycode);

    void moveTo(QPoint p);
    void buttonDown(int button);
    void buttonUp(int button);
    void click(QPoint p, int button = 1);

    // Holds the X server for this connection alone until released: no
    // other client gets an answer meanwhile, as a reader on a busy machine
    // gets to a press only after the hand has moved on.
    void holdServer();
    void releaseServer();

    // Reads the keymap again, after a test changed it.
    void reloadKeymap();

private:
    void fake(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0);

    x11::X11Connection m_connection;
    bool m_xkb = false;
    XKeyboardMap m_map;
};

} // namespace tavelrow::testing
