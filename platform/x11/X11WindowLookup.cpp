#include "platform/x11/X11WindowLookup.h"

#include "platform/desktop/DesktopEntries.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11WindowStack.h"

#include <QCoreApplication>

namespace tavelrow {

namespace {

// Windows at or below this opacity are taken as invisible.
constexpr double lowestOpacity = 0.05;

WindowHit makeHit(const x11::TopLevel &t, const x11::TopLevelDetails &d, const DesktopEntries &entries)
{
    WindowHit hit;
    hit.id = t.window;
    hit.pid = d.pid.value_or(0);
    hit.bounds = t.bounds;
    hit.layer = d.layer;
    hit.title = d.title;
    if (auto app = nameApplication(hit.pid, d.hints, entries); app && !app->name.isEmpty())
        hit.owner = app->name;
    else if (!d.hints.windowClass.isEmpty())
        hit.owner = d.hints.windowClass;
    return hit;
}

} // namespace

X11WindowLookup::X11WindowLookup(const DesktopEntries &entries)
    : m_entries(entries)
    , m_connection(std::make_unique<x11::X11Connection>())
{
}

X11WindowLookup::~X11WindowLookup() = default;

std::optional<WindowHit> X11WindowLookup::frontMost(double x, double y, Own own,
                                                    const QList<quint32> &leftOut)
{
    if (!m_connection->isValid())
        return std::nullopt;
    m_connection->drainEvents();
    x11::X11WindowStack stack(*m_connection);
    const qint32 self = qint32(QCoreApplication::applicationPid());
    for (const x11::TopLevel &t : stack.topToBottom()) {
        if (!t.bounds.contains(x, y) || leftOut.contains(t.window))
            continue;
        const x11::TopLevelDetails d = stack.describe(t);
        if (leftOut.contains(d.client))
            continue;
        if (!d.pid || d.isDesktop || d.layer > WindowLayer::highest)
            continue;
        if (d.opacity && *d.opacity <= lowestOpacity)
            continue;
        if (own == Own::skip && *d.pid == self)
            continue;
        return makeHit(t, d, m_entries);
    }
    return std::nullopt;
}

std::optional<WindowHit> X11WindowLookup::windowUnderPoint(double x, double y)
{
    return frontMost(x, y, Own::skip);
}

std::optional<WindowHit> X11WindowLookup::windowUnderPointWithout(double x, double y,
                                                                  const QList<quint32> &leftOut)
{
    return frontMost(x, y, Own::skip, leftOut);
}

bool X11WindowLookup::isOwnWindowAt(double x, double y)
{
    const std::optional<WindowHit> front = frontMost(x, y, Own::keep);
    return front && front->pid == qint32(QCoreApplication::applicationPid());
}

std::optional<WindowHit> X11WindowLookup::activeWindow()
{
    if (!m_connection->isValid())
        return std::nullopt;
    m_connection->drainEvents();
    x11::X11WindowStack stack(*m_connection);
    const std::optional<x11::TopLevel> active = stack.activeTopLevel();
    if (!active)
        return std::nullopt;
    return makeHit(*active, stack.describe(*active), m_entries);
}

} // namespace tavelrow
