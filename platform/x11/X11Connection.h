#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace tavelrow::x11 {

struct FreeReply {
    void operator()(void *p) const { std::free(p); }
};

// A reply, error or event owned the way xcb hands it out (malloc'ed).
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

template <typename T>
Reply<T> reply(T *raw)
{
    return Reply<T>(raw);
}

// One connection to the X server of $DISPLAY, owned by one thread at a time.
class X11Connection {
public:
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection &) = delete;
    X11Connection &operator=(const X11Connection &) = delete;

    bool isValid() const;
    xcb_connection_t *get() const { return m_connection; }
    xcb_screen_t *screen() const { return m_screen; }
    xcb_window_t root() const { return m_screen ? m_screen->root : XCB_NONE; }
    int screenNumber() const { return m_screenNumber; }
    // The socket, for watching it for events; -1 once the connection failed.
    int fd() const { return m_connection ? xcb_get_file_descriptor(m_connection) : -1; }

    // The atom of a name, asked once and remembered.
    xcb_atom_t atom(const char *name);

    // Property readers; absent when the property is missing or of another
    // format.
    std::optional<quint32> cardinal(xcb_window_t window, xcb_atom_t property);
    QList<quint32> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);
    // UTF8_STRING or STRING (Latin-1) text.
    std::optional<QString> text(xcb_window_t window, xcb_atom_t property);
    // The raw bytes of a property of any type.
    std::optional<QByteArray> bytes(xcb_window_t window, xcb_atom_t property);
    bool hasProperty(xcb_window_t window, xcb_atom_t property);

    // Drops queued events and errors of requests whose replies were not
    // wanted; for a connection that listens for no events.
    void drainEvents();

    // The process id the X server knows for the client owning the window
    // (X-Resource); absent when the server cannot tell.
    std::optional<qint32> clientPid(xcb_window_t window);

    // Whether a client owns the selection (for example _NET_WM_CM_S0).
    bool selectionOwned(const QByteArray &name);

private:
    Reply<xcb_get_property_reply_t> property(xcb_window_t window, xcb_atom_t property,
                                             xcb_atom_t type);

    xcb_connection_t *m_connection = nullptr;
    xcb_screen_t *m_screen = nullptr;
    int m_screenNumber = 0;
    QHash<QByteArray, xcb_atom_t> m_atoms;
};

} // namespace tavelrow::x11
