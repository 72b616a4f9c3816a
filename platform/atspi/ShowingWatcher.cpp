#include "platform/atspi/ShowingWatcher.h"

#include "platform/atspi/PopupReader.h"
#include "platform/atspi/ShowingListener.h"

#include <QThread>

namespace tavelrow {

ShowingWatcher::ShowingWatcher()
    : m_popups(std::make_shared<PopupReader>())
    , m_thread(std::make_unique<QThread>())
    , m_listener(new ShowingListener(m_popups))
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
    if (!at && timeoutMs > 0 && hearAllFrom(bus, timeoutMs))
        at = m_listener->shownAt(bus, path);
    return at && *at > since;
}

bool ShowingWatcher::hearAllFrom(const QByteArray &bus, int timeoutMs)
{
    const quint64 request = m_listener->nextRequest();
    QMetaObject::invokeMethod(
        m_listener, [listener = m_listener, bus, request] { listener->askToAnswer(bus, request); },
        Qt::QueuedConnection);
    return m_listener->waitForAnswer(request, timeoutMs);
}

std::optional<ShownPopups::Found> ShowingWatcher::popupAt(qint32 pid, double x, double y,
                                                          const ScreenRect &window,
                                                          qint64 shownBefore, qint64 pressedAt,
                                                          int timeoutMs)
{
    std::optional<ShownPopups::Found> found =
        m_popups->at(pid, x, y, window, shownBefore, pressedAt);
    if (found && !found->hiddenAt && timeoutMs > 0 && hearAllFrom(found->snapshot->bus, timeoutMs))
        found = m_popups->at(pid, x, y, window, shownBefore, pressedAt);
    return found;
}

} // namespace tavelrow
