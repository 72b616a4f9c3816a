#pragma once

#include "platform/atspi/EventListener.h"

typedef struct _AtspiAccessible AtspiAccessible;

namespace tavelrow {

// Remembers the element that last announced it took the keyboard focus.
// The announcements arrive through the GLib main context, which the Qt event
// loop runs on the GUI thread.
class FocusTracker {
public:
    FocusTracker();
    ~FocusTracker();
    FocusTracker(const FocusTracker &) = delete;
    FocusTracker &operator=(const FocusTracker &) = delete;

    // A new reference to the last focused element, or null. The caller
    // unrefs it.
    AtspiAccessible *current() const;

private:
    void heard(const AtspiEvent &event);
    void set(AtspiAccessible *element);

    AtspiAccessible *m_current = nullptr;
    EventListener m_listener;
};

} // namespace tavelrow
