#pragma once

#include <QByteArray>
#include <QDBusConnection>

#include <optional>

namespace tavelrow::PopupHitTest {

// The child of the element that lies under the point (screen coordinates),
// as the element's own application answers: that child's path in the same
// application. Absent when it names none, names an element of another
// application, answers something else, or does not answer within
// `timeoutMs`. Blocks the calling thread.
std::optional<QByteArray> childAt(const QDBusConnection &connection, const QByteArray &bus,
                                  const QByteArray &path, double x, double y, int timeoutMs);

} // namespace tavelrow::PopupHitTest
