#include "platform/atspi/TextChangeWatcher.h"

#include "platform/atspi/AXNode.h"
#include "platform/atspi/AtSpiSession.h"

#include <atspi/atspi.h>

namespace tavelrow {

namespace {
// Both insertions and deletions.
constexpr const char *textEvent = "object:text-changed";
} // namespace

TextChangeWatcher::TextChangeWatcher()
{
    if (!AtSpiSession::ensureStarted())
        return;
    m_listener = atspi_event_listener_new(&TextChangeWatcher::onEvent, this, nullptr);
    GError *error = nullptr;
    if (!atspi_event_listener_register(m_listener, textEvent, &error))
        g_clear_error(&error);
}

TextChangeWatcher::~TextChangeWatcher()
{
    if (m_listener) {
        GError *error = nullptr;
        if (!atspi_event_listener_deregister(m_listener, textEvent, &error))
            g_clear_error(&error);
        g_object_unref(m_listener);
    }
}

void TextChangeWatcher::onEvent(AtspiEvent *event, void *self)
{
    auto *watcher = static_cast<TextChangeWatcher *>(self);
    if (AtspiAccessible *source = event->source) {
        const AtspiObject *object = ATSPI_OBJECT(source);
        const QByteArray bus =
            object->app && object->app->bus_name ? QByteArray(object->app->bus_name) : QByteArray();
        auto it = watcher->m_pids.constFind(bus);
        if (it == watcher->m_pids.constEnd()) {
            // Answered by the bus, not by the application.
            GError *error = nullptr;
            const guint pid = atspi_accessible_get_process_id(source, &error);
            if (error)
                g_clear_error(&error);
            else if (pid > 0)
                it = watcher->m_pids.insert(bus, qint32(pid));
        }
        if (it != watcher->m_pids.constEnd()) {
            GError *error = nullptr;
            AtspiAccessible *parent = atspi_accessible_get_parent(source, &error);
            if (error)
                g_clear_error(&error);
            watcher->m_log.add(AXNode::elementHash(source),
                               parent ? AXNode::elementHash(parent) : 0, *it);
            if (parent)
                g_object_unref(parent);
        }
    }
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

} // namespace tavelrow
