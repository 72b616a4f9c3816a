#include "platform/atspi/ShowingWatcher.h"

#include "platform/atspi/PopupReader.h"
#include "platform/atspi/ShowingListener.h"

#include <QDeadlineTimer>
#include <QThread>

namespace tavelrow {

namespace {

// How long letting go of the watcher waits for its thread to end. It ends
// at once unless it is still finding or connecting to the accessibility
// bus, which a slow bus may make last a while.
constexpr unsigned long endPatienceMs = 500;

// How long a press waits for popups that came before it to be read: the
// reader gets to them late on a busy machine.
constexpr int pendingReadPatienceMs = 1000;

} // namespace

ShowingWatcher::ShowingWatcher()
    : m_popups(PopupReader::start())
    , m_thread(std::make_unique<QThread>())
    , m_listener(new ShowingListener(m_popups))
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
    // A popup read under way ends on its own thread, unwaited for.
    m_popups->stop();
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

std::function<void(qint64)> ShowingWatcher::popupChangeListener() const
{
    return [popups = std::weak_ptr<PopupReader>(m_popups)](qint64 at) {
        if (const std::shared_ptr<PopupReader> reader = popups.lock())
            reader->readAgain(at);
    };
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
    const QDeadlineTimer deadline(std::max(timeoutMs, 0));
    return withEntryAsked(keptPopupAt(pid, x, y, window, shownBefore, pressedAt, deadline), x, y,
                          deadline);
}

std::optional<ShownPopups::Found> ShowingWatcher::gonePopupAt(qint32 pid, double x, double y,
                                                              const ScreenRect &window,
                                                              qint64 shownBefore, qint64 pressedAt,
                                                              int timeoutMs)
{
    // The display tells it went: whether it still shows is not asked.
    return withEntryAsked(keptPopupAt(pid, x, y, window, shownBefore, pressedAt, QDeadlineTimer(0)),
                          x, y, QDeadlineTimer(std::max(timeoutMs, 0)));
}

std::optional<ShownPopups::Found> ShowingWatcher::withEntryAsked(
    std::optional<ShownPopups::Found> found, double x, double y, const QDeadlineTimer &deadline)
{
    if (!found || deadline.hasExpired()
        || !ElementSnapshots::entriesLieElsewhere(*found->snapshot, found->element))
        return found;
    // Asked even once it closed: an application that keeps the menu answers
    // for it all the same.
    const ElementSnapshot &s = *found->snapshot;
    const std::optional<QByteArray> child = m_popups->childAt(
        s.bus, s.elements[size_t(found->element)].path, x, y, int(deadline.remainingTime()));
    if (const std::optional<int> entry =
            child ? ElementSnapshots::childWithPath(s, found->element, *child) : std::nullopt)
        found->element = *entry;
    return found;
}

std::optional<ShownPopups::Found> ShowingWatcher::keptPopupAt(qint32 pid, double x, double y,
                                                              const ScreenRect &window,
                                                              qint64 shownBefore, qint64 pressedAt,
                                                              const QDeadlineTimer &deadline)
{
    // A popup that came before the press may still be being read.
    m_popups->waitForReadsBefore(shownBefore, pendingReadPatienceMs);
    const auto kept = [&] { return m_popups->at(pid, x, y, window, shownBefore, pressedAt); };
    std::optional<ShownPopups::Found> found = kept();
    if (!found || found->hiddenAt || deadline.hasExpired())
        return found;
    // Not heard going: the application is asked whether the entry, and the
    // popup, still show.
    const ElementSnapshot &s = *found->snapshot;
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
