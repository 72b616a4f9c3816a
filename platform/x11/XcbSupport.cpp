#include "platform/x11/XcbSupport.h"

namespace tavelrow::xcbutil {

Connection::Connection()
{
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return;
    }
    m_connection = c;
    m_root = it.data->root;
}

Connection::~Connection()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

int Connection::fd() const
{
    return m_connection ? xcb_get_file_descriptor(m_connection) : -1;
}

int enableXkb(xcb_connection_t *connection)
{
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (!ext || !ext->present)
        return -1;
    auto reply = own(xcb_xkb_use_extension_reply(
        connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
        nullptr));
    if (!reply || !reply->supported)
        return -1;
    return ext->first_event;
}

} // namespace tavelrow::xcbutil
