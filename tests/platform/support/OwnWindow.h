#pragma once

#include "LiveSession.h"

#include <QColor>
#include <QRect>
#include <QWidget>

namespace tavelrow::live {

// A plain window of the test process itself, shown at a fixed place (use it
// without a window manager so the place holds).
class OwnWindow {
public:
    OwnWindow(const QRect &geometry, const QColor &colour);

    // Waits until the X server shows the window.
    bool waitShown(int timeoutMs = patienceMs);

private:
    QWidget m_widget;
};

} // namespace tavelrow::live
