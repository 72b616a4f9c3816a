#pragma once

// Small helpers for talking to X through xcb: owned replies and errors, and
// the XKB header, which uses a C++ keyword as a field name.

#include <xcb/xcb.h>
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <memory>

namespace tavelrow::xcbutil {

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

// xcb hands out replies, errors and events allocated with malloc.
template<typename T>
using Owned = std::unique_ptr<T, FreeDeleter>;

template<typename T>
Owned<T> own(T *p)
{
    return Owned<T>(p);
}

// A connection of our own to the display in DISPLAY; empty when there is
// none.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool isValid() const { return m_connection != nullptr; }
    xcb_connection_t *get() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    int fd() const;

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

// Switches XKB on for the connection; the first event code of XKB events on
// success, -1 when the server has no usable XKB.
int enableXkb(xcb_connection_t *connection);

} // namespace tavelrow::xcbutil
