#pragma once

#include <QDBusConnection>
#include <QString>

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

} // namespace tavelrow::AccessibilityBus
