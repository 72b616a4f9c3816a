#include "platform/atspi/ShowingWatcher.h"

#include "platform/atspi/ShowingListener.h"

#include <QThread>

namespace tavelrow {

namespace {

// How long letting go of the watcher waits for its thread to end. It ends
// at once unless it is still finding or connecting to the accessibility
// bus, which a slow bus may make last a while.
constexpr unsigned long endPatienceMs = 500;

} // namespace

ShowingWatcher::ShowingWatcher()
    : m_thread(std::make_unique<QThread>())
    , m_listener(new ShowingListener)
{
    m_thread->setObjectName(QStringLiteral("ShowingWatcher"));
    m_listener->moveToThread(m_thread.get());
    // The listener goes when its thread ends, on that thread, however late;
    // so does the thread, when the watcher has let go of it (see the
    // destructor; one still held is deleted there, with what it had posted).
    QObject::connect(m_thread.get(), &QThread::finished, m_listener, &QObject::deleteLater);
    QObject::connect(m_thread.get(), &QThread::finished, m_thread.get(), &QObject::deleteLater);
    m_thread->start();
    // Not waited for: until applications heard that somebody listens, each
    // element reads as one that was there before.
    QMetaObject::invokeMethod(
        m_listener, [listener = m_listener] { listener->start(); }, Qt::QueuedConnection);
}

ShowingWatcher::~ShowingWatcher()
{
    // A listener still finding the bus connects no more.
    m_thread->requestInterruption();
    m_thread->quit();
    if (m_thread->wait(endPatienceMs))
        return;
    // Still connecting: the window is not held up for it. The thread ends
    // on its own once the connection is made or refused, its listener drops
    // the connection, and the thread then goes too. Nothing else refers to
    // either.
    m_thread.release();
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
