#include "platform/atspi/BusElementReader.h"

#include "TavelrowKit/ElementReader.h"
#include "platform/atspi/AXNode.h"
#include "platform/atspi/AccessibilityBus.h"
#include "platform/atspi/AtSpiSession.h"
#include "platform/atspi/BusAnswer.h"
#include "platform/atspi/ElementBusRead.h"
#include "platform/atspi/PopupHitTest.h"
#include "platform/portable/SnapshotNode.h"
#include "platform/portable/TopLevelFit.h"

#include <QAtomicInteger>
#include <QDBusMessage>
#include <QDeadlineTimer>

#include <atspi/atspi-constants.h>

#include <limits>

namespace tavelrow {

namespace {

constexpr int busPatienceMs = 2000;
// A button's label may be a text inside it.
constexpr int depthBelow = 2;

int remaining(const QDeadlineTimer &deadline)
{
    return int(std::min<qint64>(deadline.remainingTime(), AtSpiSession::messageTimeoutMs));
}

} // namespace

BusElementReader::BusElementReader()
{
    static QAtomicInteger<quint32> count;
    m_name = QStringLiteral("tavelrow-rest-%1").arg(count.fetchAndAddRelaxed(1));
}

BusElementReader::~BusElementReader()
{
    if (m_connection.isConnected()) {
        m_connection = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(m_name);
    }
}

QDBusConnection BusElementReader::connection()
{
    const QMutexLocker locker(&m_lock);
    if (!m_tried) {
        m_tried = true;
        m_connection = AccessibilityBus::connect(m_name, busPatienceMs);
    }
    return m_connection;
}

std::vector<QByteArray> BusElementReader::applicationsOf(const QDBusConnection &c, qint32 pid,
                                                         int timeoutMs)
{
    const QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.atspi.Registry"),
        QStringLiteral("/org/a11y/atspi/accessible/root"),
        QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
    std::vector<QByteArray> result;
    for (const BusAnswer::Reference &app :
         BusAnswer::references(c.call(ask, QDBus::Block, timeoutMs), maxApplications)) {
        const QByteArray bus = app.bus.toUtf8();
        if (bus.isEmpty())
            continue;
        qint32 appPid = 0;
        {
            const QMutexLocker locker(&m_lock);
            appPid = m_pids.value(bus);
        }
        if (appPid == 0) {
            const std::optional<qint32> asked = AccessibilityBus::processOf(c, bus, timeoutMs);
            if (!asked)
                continue;
            appPid = *asked;
            const QMutexLocker locker(&m_lock);
            if (m_pids.size() >= maxApplications)
                m_pids.clear();
            m_pids.insert(bus, appPid);
        }
        if (appPid == pid)
            result.push_back(bus);
    }
    return result;
}

std::optional<BusElement> BusElementReader::elementAt(const WindowHit &window, double x, double y,
                                                      const QDeadlineTimer &deadline,
                                                      const std::function<bool()> &stopped)
{
    if (stopped())
        return std::nullopt;
    const QDBusConnection c = connection();
    if (!c.isConnected() || window.pid <= 0 || deadline.hasExpired())
        return std::nullopt;
    const auto stopping = [&] { return deadline.hasExpired() || stopped(); };
    ElementBusRead::Outcome outcome;

    // The application's showing top-level that holds the point and fits the
    // window best; one that reaches out of the window is some other one.
    QByteArray bus;
    QByteArray top;
    double bestMisfit = TopLevelFit::outside;
    for (const QByteArray &app : applicationsOf(c, window.pid, remaining(deadline))) {
        if (stopping())
            return std::nullopt;
        const QByteArray root = QByteArrayLiteral("/org/a11y/atspi/accessible/root");
        const std::vector<QByteArray> tops =
            ElementBusRead::childrenOf(c, app, root, maxTopLevels, &outcome);
        const std::vector<ElementBusRead::Place> places =
            ElementBusRead::placesOf(c, app, tops, &outcome);
        for (size_t i = 0; i < tops.size() && i < places.size(); ++i) {
            const ElementBusRead::Place &p = places[i];
            if (!p.showing || !p.extents || !p.extents->contains(x, y))
                continue;
            const double m = TopLevelFit::misfit(*p.extents, window.bounds);
            if (m < bestMisfit) {
                bestMisfit = m;
                bus = app;
                top = tops[i];
            }
        }
    }
    if (top.isEmpty())
        return std::nullopt;

    // Down by each element's own hit test to the deepest one at the point.
    QByteArray path = top;
    for (int depth = 0; depth < maxDepth && !stopping(); ++depth) {
        const std::optional<QByteArray> child =
            PopupHitTest::childAt(c, bus, path, x, y, remaining(deadline));
        if (!child)
            break;
        path = *child;
    }
    if (stopping())
        return std::nullopt;
    std::optional<ElementSnapshot> read =
        ElementBusRead::readElement(c, bus, path, depthBelow, stopping, &outcome);
    if (!read)
        return std::nullopt;
    read->pid = window.pid;
    const auto snapshot = std::make_shared<const ElementSnapshot>(std::move(*read));
    const SnapshotNode node(snapshot, snapshot->root);
    const SnapshotElement &e = snapshot->elements[size_t(snapshot->root)];
    return BusElement{ElementHit{ElementReader::read(node, QPointF(x, y)), window.pid,
                                 elementIdentity(AXNode::elementHash(bus, path), window.pid),
                                 e.editable},
                      bus, path};
}

std::optional<bool> BusElementReader::showsNow(const QByteArray &bus, const QByteArray &path,
                                               int timeoutMs)
{
    QDBusConnection c(QString{});
    {
        const QMutexLocker locker(&m_lock);
        c = m_connection;
    }
    if (!c.isConnected() || timeoutMs <= 0)
        return std::nullopt;
    const QDBusMessage ask = QDBusMessage::createMethodCall(
        QString::fromUtf8(bus), QString::fromUtf8(path),
        QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState"));
    const QDBusMessage answer = c.call(ask, QDBus::Block, timeoutMs);
    // An element its application no longer keeps is not on the screen.
    static const QStringList gone{QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
                                  QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                  QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
                                  QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner")};
    if (answer.type() == QDBusMessage::ErrorMessage && gone.contains(answer.errorName()))
        return false;
    const std::optional<StateSet> states = BusAnswer::states(answer);
    if (!states)
        return std::nullopt;
    return states->has(ATSPI_STATE_SHOWING);
}

} // namespace tavelrow
