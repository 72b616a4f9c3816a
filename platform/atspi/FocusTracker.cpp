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
    listener_ = atspi_event_listener_new(&FocusTracker::onEvent, this, nullptr);
    GError *error = nullptr;
    if (!atspi_event_listener_register(listener_, focusEvent, &error))
        g_clear_error(&error);
}

FocusTracker::~FocusTracker()
{
    if (listener_) {
        GError *error = nullptr;
        if (!atspi_event_listener_deregister(listener_, focusEvent, &error))
            g_clear_error(&error);
        g_object_unref(listener_);
    }
    set(nullptr);
}

void FocusTracker::onEvent(AtspiEvent *event, void *self)
{
    auto *tracker = static_cast<FocusTracker *>(self);
    if (event->source) {
        if (event->detail1)
            tracker->set(event->source);
        else if (event->source == tracker->current_)
            tracker->set(nullptr);
    }
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

void FocusTracker::set(AtspiAccessible *element)
{
    if (element)
        g_object_ref(element);
    if (current_)
        g_object_unref(current_);
    current_ = element;
}

AtspiAccessible *FocusTracker::current() const
{
    return current_ ? static_cast<AtspiAccessible *>(g_object_ref(current_)) : nullptr;
}

} // namespace tavelrow
