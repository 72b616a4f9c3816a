#include "platform/atspi/FocusTracker.h"

#include <atspi/atspi.h>

namespace tavelrow {

namespace {
constexpr const char *focusEvent = "object:state-changed:focused";
}

FocusTracker::FocusTracker()
    : m_listener(focusEvent, [this](const AtspiEvent &event) { heard(event); })
{
}

FocusTracker::~FocusTracker()
{
    set(nullptr);
}

void FocusTracker::heard(const AtspiEvent &event)
{
    if (!event.source)
        return;
    if (event.detail1)
        set(event.source);
    else if (event.source == m_current)
        set(nullptr);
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
