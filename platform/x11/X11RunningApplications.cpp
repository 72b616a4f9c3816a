#include "platform/x11/X11RunningApplications.h"

#include "platform/desktop/DesktopEntries.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11WindowStack.h"

#include <QFile>

namespace tavelrow {

namespace {

// Field 22 of /proc/PID/stat: when the process started, in clock ticks.
QByteArray startTime(qint32 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The command name may hold spaces and parentheses; fields follow the
    // last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.value(19);
}

} // namespace

X11RunningApplications::X11RunningApplications(const DesktopEntries &entries)
    : m_entries(entries)
    , m_connection(std::make_unique<x11::X11Connection>())
{
}

X11RunningApplications::~X11RunningApplications() = default;

std::optional<RunningApplication> X11RunningApplications::application(qint32 pid)
{
    if (pid <= 0)
        return std::nullopt;
    const QByteArray started = startTime(pid);
    if (started.isEmpty())
        return std::nullopt;
    const auto key = qMakePair(pid, started);
    if (auto it = m_known.constFind(key); it != m_known.constEnd())
        return *it;

    // The hints of the process's front-most window name it.
    WindowClassHints hints;
    if (m_connection->isValid()) {
        m_connection->drainEvents();
        x11::X11WindowStack stack(*m_connection);
        for (const x11::TopLevel &t : stack.topToBottom()) {
            const x11::TopLevelDetails d = stack.describe(t);
            if (d.pid == pid && !t.overrideRedirect) {
                hints = d.hints;
                break;
            }
        }
    }
    std::optional<RunningApplication> app = nameApplication(pid, hints, m_entries);
    if (app && (hints != WindowClassHints{}))
        m_known.insert(key, *app); // without a window, look again next time
    return app;
}

std::optional<RunningApplication> X11RunningApplications::frontmost()
{
    if (!m_connection->isValid())
        return std::nullopt;
    m_connection->drainEvents();
    x11::X11WindowStack stack(*m_connection);
    const std::optional<x11::TopLevel> active = stack.activeTopLevel();
    if (!active)
        return std::nullopt;
    const x11::TopLevelDetails d = stack.describe(*active);
    if (!d.pid)
        return std::nullopt;
    return nameApplication(*d.pid, d.hints, m_entries);
}

} // namespace tavelrow
