#include "platform/atspi/FocusTracker.h"

#include "platform/atspi/AtSpiSession.h"

#include <atspi/atspi.h>

namespace tavelrow {

namespace {
constexpr const char *focusEvent = "object:state-changed:focused";
}

FocusTracker::FocusTracker()
{
    if (!AtSpiSession::ensureStarted())
        return;
    m_listener = atspi_event_listener_new(&FocusTracker::onEvent, this, nullptr);
    GError *error = nullptr;
    if (!atspi_event_listener_register(m_listener, focusEvent, &error))
        g_clear_error(&error);
}

FocusTracker::~FocusTracker()
{
    if (m_listener) {
        GError *error = nullptr;
        if (!atspi_event_listener_deregister(m_listener, focusEvent, &error))
            g_clear_error(&error);
        g_object_unref(m_listener);
    }
    set(nullptr);
}

void FocusTracker::onEvent(AtspiEvent *event, void *self)
{
    auto *tracker = static_cast<FocusTracker *>(self);
    if (event->source) {
        if (event->detail1)
            tracker->set(event->source);
        else if (event->source == tracker->m_current)
            tracker->set(nullptr);
    }
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

void FocusTracker::set(AtspiAccessible *element)
{
    if (element)
        g_object_ref(element);
    if (m_current)
        g_object_unref(m_current);
    m_current = element;
}

AtspiAccessible *FocusTracker::current() const
{
    return m_current ? static_cast<AtspiAccessible *>(g_object_ref(m_current)) : nullptr;
}

} // namespace tavelrow
