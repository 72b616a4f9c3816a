#pragma once

#include <QPoint>
#include <QtGlobal>

namespace tavelrow {

// Counts repeated clicks the way toolkits do, for input sources that report
// bare button presses: a press of the same button within the double-click
// interval and distance of the previous one raises the count, anything else
// starts again at 1.
struct ClickLimits {
    int intervalMs = 400;  // longest gap between two presses of one series
    int distance = 4;      // largest move, in pixels along each axis
};

class ClickCounter {
public:
    ClickCounter() = default;
    explicit ClickCounter(ClickLimits limits) : m_limits(limits) {}

    void setLimits(ClickLimits limits) { m_limits = limits; }

    // `timeMs` is a millisecond clock that may wrap around, like X server
    // time. Returns the click count of this press.
    int press(int button, quint32 timeMs, QPoint position);

    void reset() { m_count = 0; }

private:
    ClickLimits m_limits;
    int m_count = 0;
    int m_button = 0;
    quint32 m_time = 0;
    QPoint m_position;
};

} // namespace tavelrow
