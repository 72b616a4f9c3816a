#pragma once

#include <QString>

// Whether a D-Bus server answers at all, asked on a socket of our own with a
// time limit. The D-Bus library waits for a server's handshake with none: a
// bus that takes connections and never answers holds whoever connects to it
// for good, and with QtDBus every D-Bus call of the process, since they all
// go through the one thread that connects.
namespace tavelrow::BusProbe {

// Whether the server at `address` (a D-Bus address: entries separated by
// ';', tried in order as the D-Bus library tries them) takes a connection
// and replies to the start of the handshake within `timeoutMs`. Only unix
// sockets (a path or an abstract name) are asked; an entry of another kind
// is taken to answer, and left to the library.
bool answers(const QString &address, int timeoutMs);

} // namespace tavelrow::BusProbe
