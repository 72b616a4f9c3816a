#include "platform/atspi/ShowingWatcher.h"

#include "platform/atspi/PopupReader.h"
#include "platform/atspi/ShowingListener.h"

#include <QDeadlineTimer>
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
    const auto kept = [&] { return m_popups->at(pid, x, y, window, shownBefore, pressedAt); };
    std::optional<ShownPopups::Found> found = kept();
    if (!found || found->hiddenAt || timeoutMs <= 0)
        return found;
    // Not heard going: the application is asked whether the entry, and the
    // popup, still show.
    const QDeadlineTimer deadline(timeoutMs);
    const PopupSnapshot &s = *found->snapshot;
    for (const int e : {found->element, s.root}) {
        const std::optional<bool> shows =
            m_popups->showsNow(s.bus, s.elements[size_t(e)].path, int(deadline.remainingTime()));
        if (!shows)
            return std::nullopt; // not known to be there
        if (!*shows) {
            // Gone: when, its word tells, which may still be on its way.
            // Once the application answered a ping, everything it said
            // before has been heard.
            if (!hearAllFrom(s.bus, int(deadline.remainingTime())))
                return std::nullopt;
            found = kept();
            return found && found->hiddenAt ? found : std::nullopt;
        }
    }
    return found;
}

} // namespace tavelrow
