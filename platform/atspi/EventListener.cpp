#include "platform/atspi/EventListener.h"

#include "platform/atspi/AtSpiSession.h"

#include <atspi/atspi.h>

namespace tavelrow {

EventListener::EventListener(const char *event, Handler handler)
    : m_event(event)
    , m_handler(std::move(handler))
{
    if (!AtSpiSession::ensureStarted())
        return;
    m_listener = atspi_event_listener_new(&EventListener::onEvent, this, nullptr);
    GError *error = nullptr;
    if (!atspi_event_listener_register(m_listener, m_event, &error))
        g_clear_error(&error);
}

EventListener::~EventListener()
{
    if (!m_listener)
        return;
    GError *error = nullptr;
    if (!atspi_event_listener_deregister(m_listener, m_event, &error))
        g_clear_error(&error);
    g_object_unref(m_listener);
}

void EventListener::onEvent(AtspiEvent *event, void *self)
{
    static_cast<EventListener *>(self)->m_handler(*event);
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

} // namespace tavelrow
