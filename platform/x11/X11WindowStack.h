#pragma once

#include "platform/ScreenRect.h"
#include "platform/WindowHit.h"
#include "platform/WindowClassHints.h"
#include "platform/x11/X11Connection.h"

#include <QList>

#include <optional>

namespace tavelrow::x11 {

// A window the X server shows directly on the root: the window manager's
// frame of a managed window, or a window that bypasses the manager.
struct TopLevel {
    xcb_window_t window = XCB_NONE;
    ScreenRect bounds;
    bool overrideRedirect = false;
};

// What the properties of a top-level's application window say.
struct TopLevelDetails {
    // The window the application made (the frame's child carrying WM_STATE,
    // or the top-level itself).
    xcb_window_t client = XCB_NONE;
    std::optional<qint32> pid;
    std::optional<QString> title;
    int layer = 0;
    bool isDesktop = false;
    // _NET_WM_WINDOW_OPACITY as a fraction, when set.
    std::optional<double> opacity;
    WindowClassHints hints;
};

// Reads the window stack of the root window.
class X11WindowStack {
public:
    explicit X11WindowStack(X11Connection &connection);

    // Mapped, drawable top-levels, front-most first.
    QList<TopLevel> topToBottom();

    TopLevelDetails describe(const TopLevel &topLevel);

    // The top-level that holds the window with the keyboard focus.
    std::optional<TopLevel> activeTopLevel();

    // The process that made a window: _NET_WM_PID, else what the X server
    // knows about the client that created it.
    std::optional<qint32> pidOf(xcb_window_t window);

private:
    xcb_window_t findClient(xcb_window_t topLevel);
    std::optional<TopLevel> topLevelContaining(xcb_window_t window);

    X11Connection &m_x;
};

} // namespace tavelrow::x11
