#pragma once

// The XKB extension through xcb. Its header uses a C++ keyword as a field
// name, so it is only ever included through this file.

#include <xcb/xcb.h>
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdint>

namespace tavelrow::x11 {

// Switches XKB on for the connection; the first event code of XKB events on
// success, -1 when the server has no usable XKB.
int enableXkb(xcb_connection_t *connection);

// Asks for the given XKB events of the core keyboard, with every detail of
// each; needs XKB switched on first.
void selectXkbEvents(xcb_connection_t *connection, uint16_t events);

} // namespace tavelrow::x11
