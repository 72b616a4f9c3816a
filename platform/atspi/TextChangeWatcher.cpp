#include "platform/atspi/TextChangeWatcher.h"

#include "platform/atspi/AXNode.h"

#include <atspi/atspi.h>

namespace tavelrow {

namespace {
// Both insertions and deletions.
constexpr const char *textEvent = "object:text-changed";
} // namespace

TextChangeWatcher::TextChangeWatcher()
    : m_listener(textEvent, [this](const AtspiEvent &event) { heard(event); })
{
}

void TextChangeWatcher::heard(const AtspiEvent &event)
{
    AtspiAccessible *source = event.source;
    if (!source)
        return;
    const AtspiObject *object = ATSPI_OBJECT(source);
    const QByteArray bus =
        object->app && object->app->bus_name ? QByteArray(object->app->bus_name) : QByteArray();
    auto it = m_pids.constFind(bus);
    if (it == m_pids.constEnd()) {
        if (const qint32 pid = AXNode::processOf(source); pid > 0)
            it = m_pids.insert(bus, pid);
    }
    if (it == m_pids.constEnd())
        return;
    GError *error = nullptr;
    AtspiAccessible *parent = atspi_accessible_get_parent(source, &error);
    if (error)
        g_clear_error(&error);
    m_log.add(AXNode::elementHash(source), parent ? AXNode::elementHash(parent) : 0, *it);
    if (parent)
        g_object_unref(parent);
}

} // namespace tavelrow
