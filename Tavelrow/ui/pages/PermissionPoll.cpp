#include "Tavelrow/ui/pages/PermissionPoll.h"

#include <QPointer>
#include <QTimer>

namespace tavelrow {

PermissionPoll::PermissionPoll(std::function<void()> check, std::chrono::milliseconds interval,
                               QObject *parent)
    : QObject(parent)
    , m_check(std::move(check))
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(interval);
    connect(m_timer, &QTimer::timeout, this, &PermissionPoll::runCheck);
}

void PermissionPoll::setInterval(std::chrono::milliseconds interval)
{
    m_timer->setInterval(interval);
}

void PermissionPoll::start()
{
    if (m_running)
        return;
    m_running = true;
    runCheck();
}

void PermissionPoll::stop()
{
    m_running = false;
    m_timer->stop();
}

void PermissionPoll::runCheck()
{
    // A restart while a check waits: the running check schedules the next.
    if (!m_running || m_checking)
        return;
    m_checking = true;
    const QPointer<PermissionPoll> self(this);
    if (m_check)
        m_check();
    // The page may have gone while the check let events run.
    if (!self)
        return;
    m_checking = false;
    // The pause counts from the end of the check, so slow checks never pile up.
    if (m_running)
        m_timer->start();
}

} // namespace tavelrow
