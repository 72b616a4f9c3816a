#pragma once

#include "platform/WindowLookup.h"

#include <QList>

namespace tavelrow {

// Windows made up by a test, front-most first.
class FakeWindowLookup : public WindowLookup {
public:
    QList<WindowHit> windows;
    // Windows whose pid equals this are "ours".
    qint32 ownPid = -1;
    std::optional<WindowHit> active;
    int lookups = 0;

    std::optional<WindowHit> windowUnderPoint(double x, double y) override;
    // Leaves out the windows whose id is in `leftOut`.
    std::optional<WindowHit> windowUnderPointWithout(double x, double y,
                                                     const QList<quint32> &leftOut) override;
    bool isOwnWindowAt(double x, double y) override;
    std::optional<WindowHit> activeWindow() override { return active; }
};

} // namespace tavelrow
