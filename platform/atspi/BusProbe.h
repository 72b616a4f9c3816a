#pragma once

#include <QString>

// Whether a D-Bus server answers, asked on a socket of our own with a time
// limit. The D-Bus library waits for a server's handshake with none: a bus
// that takes connections and stops answering anywhere in the handshake
// holds whoever connects to it for good, and with QtDBus every D-Bus call of
// the process, since they all go through the one thread that connects.
namespace tavelrow::BusProbe {

// Whether the server at `address` (a D-Bus address: entries separated by
// ';', tried in order as the D-Bus library tries them) takes a connection
// and goes through the whole handshake the D-Bus library makes, up to the
// answer to the first message, within `timeoutMs`. Only unix sockets (a
// path or an abstract name) are asked; an entry of another kind is taken to
// answer, and left to the library.
bool answers(const QString &address, int timeoutMs);

} // namespace tavelrow::BusProbe
