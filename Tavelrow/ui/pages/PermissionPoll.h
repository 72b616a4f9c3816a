#pragma once

#include <QObject>

#include <chrono>
#include <functional>

class QTimer;

namespace tavelrow {

// Runs a check at once on start, then again each interval after the last
// check ended, until stopped. A check may wait on D-Bus and let events run
// meanwhile; a second check never starts while one is running, and a
// stopped poll starts no further check.
class PermissionPoll : public QObject {
    Q_OBJECT
public:
    explicit PermissionPoll(std::function<void()> check,
                            std::chrono::milliseconds interval = std::chrono::seconds(2),
                            QObject *parent = nullptr);

    void start();
    void stop();
    bool isRunning() const { return m_running; }

    void setInterval(std::chrono::milliseconds interval);

private:
    void runCheck();

    std::function<void()> m_check;
    QTimer *m_timer = nullptr;
    bool m_running = false;
    bool m_checking = false;
};

} // namespace tavelrow
