#include "platform/atspi/ShowingWatcher.h"

#include "platform/atspi/ShowingListener.h"

#include <QThread>

namespace tavelrow {

ShowingWatcher::ShowingWatcher()
    : m_thread(std::make_unique<QThread>())
    , m_listener(new ShowingListener)
{
    m_thread->setObjectName(QStringLiteral("ShowingWatcher"));
    m_listener->moveToThread(m_thread.get());
    m_thread->start();
    // Not waited for: until applications heard that somebody listens, each
    // element reads as one that was there before.
    QMetaObject::invokeMethod(
        m_listener, [listener = m_listener] { listener->start(); }, Qt::QueuedConnection);
}

ShowingWatcher::~ShowingWatcher()
{
    QMetaObject::invokeMethod(
        m_listener,
        [listener = m_listener] {
            listener->stop();
            delete listener;
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

bool ShowingWatcher::cameAfter(const QByteArray &bus, const QByteArray &path, qint64 since,
                               int timeoutMs)
{
    std::optional<qint64> at = m_listener->shownAt(bus, path);
    if (!at && timeoutMs > 0) {
        const quint64 request = m_listener->nextRequest();
        QMetaObject::invokeMethod(
            m_listener,
            [listener = m_listener, bus, request] { listener->askToAnswer(bus, request); },
            Qt::QueuedConnection);
        if (m_listener->waitForAnswer(request, timeoutMs))
            at = m_listener->shownAt(bus, path);
    }
    return at && *at > since;
}

} // namespace tavelrow
