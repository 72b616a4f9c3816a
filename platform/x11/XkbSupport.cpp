#include "platform/x11/XkbSupport.h"

#include "platform/x11/X11Connection.h"

namespace tavelrow::x11 {

int enableXkb(xcb_connection_t *connection)
{
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (!ext || !ext->present)
        return -1;
    auto r = reply(xcb_xkb_use_extension_reply(
        connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
        nullptr));
    if (!r || !r->supported)
        return -1;
    return ext->first_event;
}

void selectXkbEvents(xcb_connection_t *connection, uint16_t events)
{
    const uint16_t mapParts = 0xff;
    xcb_xkb_select_events_details_t details{};
    xcb_xkb_select_events_aux(connection, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, mapParts,
                              mapParts, &details);
}

} // namespace tavelrow::x11
