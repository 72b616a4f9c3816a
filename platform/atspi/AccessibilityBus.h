#pragma once

#include <QDBusConnection>
#include <QString>

#include <optional>

namespace tavelrow::AccessibilityBus {

// Where the accessibility bus is: named in the environment, else told by
// the session's accessibility service, as every toolkit finds it. Empty
// when neither tells. Blocks the calling thread for at most two seconds.
QString address();

// A connection of its own to the accessibility bus, named `name`, made only
// when the bus answers within `patienceMs`: a connection to a bus that does
// not answer waits for it for good, and holds up every D-Bus call of the
// program. Not connected when it cannot be made.
QDBusConnection connect(const QString &name, int patienceMs);

// The process behind a connection's name on the bus, as the bus itself
// tells it (the application could say anything); absent when the bus does
// not answer with one within `timeoutMs`.
std::optional<qint32> processOf(const QDBusConnection &connection, const QByteArray &name,
                                int timeoutMs);

} // namespace tavelrow::AccessibilityBus
